// The two DSL PPP pages without widgets. They are one page in two dialects
// (one per DSL style) that differ only in the table below: page id, the
// connection types that lead there, the character class, the pictures,
// the layout rectangles and the tick box ids. The logic decides the picture
// on entry, the checks of Next with their questions, what lands in the
// circuit block, and what Back puts back.
#ifndef ORVANE_SETTINGS_PVC_PPP_LOGIC_H
#define ORVANE_SETTINGS_PVC_PPP_LOGIC_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "router_records.h"
#include "settings_logic.h"

namespace orvane::settings {

struct DslPppDialect {
    int32_t pageId;
    std::array<int32_t, 2> typeCodes; // PPPoE, PPPoA
    bool dslStyleB;                   // names and password in DslPppCharClass(dslStyleB)
    // Pictures by connection type (type -1 ends the list), else otherPicture.
    struct Picture {
        int32_t type;
        int id;
    };
    std::array<Picture, 4> pictures;
    int otherPicture;
    // Rectangles in screen order: user name label and field, password label
    // and field, service name box and field, static IP box and field, dial
    // on demand box, timeout label and field.
    std::array<int, 11> rects;
    // Control ids of the service name, static IP and dial on demand boxes.
    std::array<int, 3> tickBoxIds;
};

// Style A (page CPvcPpp) and style B (page CTcPpp).
extern const DslPppDialect kPvcPppDialect;
extern const DslPppDialect kTcPppDialect;

// The dialect whose page a circuit of this type leads to, or null.
const DslPppDialect *dslPppDialectFor(int32_t dslConnType);

class PvcPppLogic {
public:
    // initialTimeout: the timeout field's first text (string 10460).
    PvcPppLogic(const DslPppDialect &dialect, std::u16string initialTimeout);

    const DslPppDialect &dialect() const { return dialect_; }
    int charClass() const { return DslPppCharClass(dialect_.dslStyleB); }

    // Entered by a forward move: the picture follows the circuit's type.
    void enter(int32_t dslConnType);
    int picture() const { return picture_; }

    // The values and box states of the last Next attempt; before the first
    // one the fields as the page starts (empty, the initial timeout, no box
    // ticked). Back puts these into the controls.
    const DslPppForm &lastAttempt() const { return last_; }
    // The timeout in minutes as last parsed from a ticked box (0 before).
    int32_t idleMinutes() const { return idleMinutes_; }

    // Asks a blank-credential question; true for Yes.
    using Ask = std::function<bool(int message, DslPppField focus)>;

    // Next: the checks in the page's order; a blank user name or password
    // is asked about last. The block is written only when every check
    // passed (and a question was answered Yes); otherwise the refusal or
    // the question answered No comes back. Beyond the page's own checks a
    // text whose UTF-8 form does not fit its record field is refused (the
    // character classes already keep control characters out).
    FormVerdict<DslPppField> next(const DslPppForm &form, const FieldLimits &limits,
                                  const LanGuard &lan, const Ask &ask, PvcInfo &pvc);

private:
    const DslPppDialect &dialect_;
    int picture_;
    DslPppForm last_;
    int32_t idleMinutes_ = 0;
};

} // namespace orvane::settings

#endif
