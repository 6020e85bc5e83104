/*
 * Implements the PPPoE page's logic on plain records. enter fills the fields only after
 * construction or back(), taking the user name and password from the router's copy, or else from
 * the working copy, when one is in PPPoE mode. next sets the working copy's type to PPPoE, runs
 * the form checks and the character and size checks, and writes name and password only when all of
 * them pass.
 */
#include "pppoe_logic.h"

#include "record_text.h"

namespace orvane::settings {

std::optional<PppoeTexts> PppoeLogic::enter(const BasicInfo &read, const BasicInfo &work) {
    if (!reload_) {
        return std::nullopt;
    }
    reload_ = false;
    // The router's copy wins when both are in PPPoE mode.
    const BasicInfo *source = read.connType == kConnTypePppoe   ? &read
                              : work.connType == kConnTypePppoe ? &work
                                                                : nullptr;
    if (source == nullptr) {
        return std::nullopt;
    }
    const std::u16string password = fromRecordField(source->pppPassword);
    // The stored password fills both the password and the confirmation field.
    return PppoeTexts{fromRecordField(source->pppUser), password, password};
}

FormVerdict<PppoeField> PppoeLogic::next(const PppoeTexts &texts, const FieldLimits &limits,
                                         BasicInfo &work) {
    using F = PppoeField;
    // Set before the checks, so even a refused Next leaves the working copy in PPPoE mode.
    work.connType = kConnTypePppoe;
    if (FormVerdict<F> issue =
            CheckPppoeForm(texts.userName, texts.password, texts.confirmation, limits)) {
        return issue;
    }
    // The confirmation equals the password by now; judging the password judges both.
    if (hasUnsafeCharacters(texts.userName)) {
        return FormIssue<F>{IssueKind::Warning, MsgPppCharacters, F::UserName};
    }
    // The size check measures the text against the whole record field, sizeof work.pppUser.
    if (!fitsRecordField(texts.userName, sizeof work.pppUser)) {
        return FormIssue<F>{IssueKind::Warning, MsgUserNameTooLong, F::UserName};
    }
    if (hasUnsafeCharacters(texts.password)) {
        return FormIssue<F>{IssueKind::Warning, MsgPppCharacters, F::Password};
    }
    if (!fitsRecordField(texts.password, sizeof work.pppPassword)) {
        return FormIssue<F>{IssueKind::Warning, MsgPasswordTooLong, F::Password};
    }
    // Reached only when every check passed, so a refusal leaves both record fields as they were.
    toRecordField(texts.userName, work.pppUser);
    toRecordField(texts.password, work.pppPassword);
    return std::nullopt;
}

} // namespace orvane::settings
