/*
 * Holds the two PPP page dialects and the logic that the PPP page of either dialect shares.
 * dslPppDialectFor picks the dialect by connection type code, and enter chooses the picture. next
 * checks the form, puts a non-warning issue to the user, then writes the user, password, service
 * name, address, dial-on-demand and idle time into the circuit block.
 */
#include "pvc_ppp_logic.h"

#include "messages.h"
#include "record_text.h"

#include <arpa/inet.h>

namespace orvane::settings {

// This dialect is chosen for codes 0 and 1, DslPppoeA and DslPppoaA.
const DslPppDialect kPvcPppDialect{
    engine::kPagePvcPpp,
    {0, 1},
    false,
    {{{0, 10253}, {1, 10252}, {6, 10256}, {7, 10255}}},
    10253,
    {10362, 10363, 10364, 10365, 10366, 10367, 10368, 10369, 10370, 10412, 10413},
    {1320, 1319, 1318},
};

// This dialect is chosen for codes 6 and 7; its unused picture slots hold type -1, which enter
// skips.
const DslPppDialect kTcPppDialect{
    engine::kPageTcPpp,
    {6, 7},
    true,
    {{{7, 10255}, {-1, 0}, {-1, 0}, {-1, 0}}},
    10256,
    {10420, 10421, 10425, 10426, 10427, 10428, 10429, 10430, 10431, 10432, 10433},
    {1351, 1352, 1353},
};

// Returns nullptr for any other code, for example 2 (DslMer).
const DslPppDialect *dslPppDialectFor(int32_t dslConnType) {
    for (const DslPppDialect *d : {&kPvcPppDialect, &kTcPppDialect}) {
        if (dslConnType == d->typeCodes[0] || dslConnType == d->typeCodes[1]) {
            return d;
        }
    }
    return nullptr;
}

PvcPppLogic::PvcPppLogic(const DslPppDialect &dialect, std::u16string initialTimeout)
    : dialect_(dialect), picture_(dialect.otherPicture) {
    last_.idleTimeout = std::move(initialTimeout);
}

void PvcPppLogic::enter(int32_t dslConnType) {
    picture_ = dialect_.otherPicture;
    for (const DslPppDialect::Picture &p : dialect_.pictures) {
        // p.type >= 0 stops a -1 code (no type selected) from matching the -1 filler slots.
        if (p.type >= 0 && p.type == dslConnType) {
            picture_ = p.id;
            break;
        }
    }
}

FormVerdict<DslPppField> PvcPppLogic::next(const DslPppForm &form, const FieldLimits &limits,
                                           const LanGuard &lan, const Ask &ask, PvcInfo &pvc) {
    using F = DslPppField;
    // The form is stored before any check, whether Next then passes or not.
    last_ = form;
    const FormVerdict<F> issue = CheckDslPppForm(form, charClass(), limits, lan);
    // The timeout is checked first: any other outcome means it passed.
    if (form.dialOnDemandTicked && !(issue && issue->focus == F::IdleTimeout)) {
        // The timeout is parsed only when dial-on-demand is ticked; otherwise idleMinutes_ keeps
        // its earlier value and is written below as it is.
        idleMinutes_ = static_cast<int32_t>(
            ParseInRange(form.idleTimeout, static_cast<uint32_t>(limits.idleLowest),
                         static_cast<uint32_t>(limits.idleHighest)));
    }
    if (issue && issue->kind == IssueKind::Warning) {
        return issue;
    }
    // Only a pack whose limits exceed the record's width lets these through.
    if (!fitsRecordField(form.userName, sizeof pvc.pppUser)) {
        return FormIssue<F>{IssueKind::Warning, MsgUserNameTooLong, F::UserName};
    }
    if (!fitsRecordField(form.password, sizeof pvc.pppPassword)) {
        return FormIssue<F>{IssueKind::Warning, MsgPasswordTooLong, F::Password};
    }
    if (form.serviceNameTicked && !fitsRecordField(form.serviceName, sizeof pvc.pppServiceName)) {
        return FormIssue<F>{IssueKind::Warning, MsgServiceNameCharacters, F::ServiceName};
    }
    // A non-warning issue is put to the user: declining returns it and writes nothing, and
    // accepting goes on to write.
    if (issue && !ask(issue->message, issue->focus)) {
        return issue;
    }
    toRecordField(form.userName, pvc.pppUser);
    toRecordField(form.password, pvc.pppPassword);
    // An unticked service name is written as an empty field.
    toRecordField(form.serviceNameTicked ? std::u16string_view(form.serviceName) : u"",
                  pvc.pppServiceName);
    pvc.useStaticIp = form.staticIpTicked ? 1 : 0;
    // The address is written whether or not the static address is ticked; an unreadable text
    // becomes 0.
    pvc.ipAddress = htonl(DottedValue(form.staticAddress).value_or(0));
    pvc.dialOnDemand = form.dialOnDemandTicked ? 1 : 0;
    pvc.idleMinutes = idleMinutes_;
    return std::nullopt;
}

} // namespace orvane::settings
