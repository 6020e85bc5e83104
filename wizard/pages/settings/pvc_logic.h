// The DSL circuit page without widgets: the country, ISP, connection type and
// encapsulation lists built from the ISP profiles and the DSL connection
// types, what each choice fills in, the checks of Next, what lands in the
// working copy's circuit block, and where the page leads.
#ifndef ORVANE_SETTINGS_PVC_LOGIC_H
#define ORVANE_SETTINGS_PVC_LOGIC_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "router_records.h"
#include "validation.h"

namespace orvane::settings {

// One entry of the product's DSL connection type table, as the page reads it.
struct PvcConnType {
    bool selectable = false;
    int32_t typeCode = 0;
    std::u16string name;
    // Up to the first empty name; the page offers at most five.
    std::vector<std::u16string> encapsulations;
};

// One ISP of the profile list in use, in file order.
struct PvcIsp {
    int32_t countryIndex = 0; // the k of "Country<k>"
    std::u16string country;
    std::u16string isp;
    int32_t connTypeIndex = 0; // position in the connection type list
    int32_t vpi = 0;
    int32_t vci = 32;
    int32_t encapIndex = 0; // position in that type's encapsulation list
};

// The order of the country and ISP lists: true when a sorts before b. The
// page passes the user's locale, case-insensitive.
using PvcCollate = std::function<bool(std::u16string_view a, std::u16string_view b)>;

// The switches the page decides by.
struct PvcSwitches {
    bool adapterCheck = false;
    bool macClone = false;
    bool wireless = true;
};

// What the page shows. A selection of -1 is none.
struct PvcView {
    std::vector<std::u16string> countries; // sorted
    std::vector<std::u16string> isps;      // sorted
    std::vector<std::u16string> connTypes; // table order
    std::vector<std::u16string> encapsulations;
    int country = -1;
    int isp = -1;
    int connType = -1;
    int encapsulation = -1;
    std::u16string vpiText;
    std::u16string vciText;
};

// The type codes of the two DSL vocabularies.
enum DslTypeCode : int32_t {
    DslPppoeA = 0,
    DslPppoaA = 1,
    DslMer = 2,
    DslBridging = 3,
    DslIpoa = 5,
    DslPppoeB = 6,
    DslPppoaB = 7,
    DslStaticIp = 8,
    DslDynamicIp = 9,
    DslBridge = 10,
};

// The page after the circuit page for a type code: the PPP page of its
// style, the address page, or for the types without parameters the MAC clone
// page, the wireless name page or the submit page, by the switches.
int32_t pageAfterPvc(int32_t typeCode, const PvcSwitches &switches);

class PvcLogic {
public:
    explicit PvcLogic(PvcCollate collate = {});

    // Empties and fills every list: connection types, countries, the ISPs of
    // the first country, and applies the first ISP. Also after a language
    // change, so the selections start over.
    void build(std::vector<PvcConnType> table, std::vector<PvcIsp> isps, const FieldLimits &limits);

    // The user's choices (an index of the shown list).
    void chooseCountry(int index);
    void chooseIsp(int index);
    void chooseConnType(int index);
    void chooseEncapsulation(int index);
    // The fields as the user edits them.
    void editVpi(std::u16string text) { view_.vpiText = std::move(text); }
    void editVci(std::u16string text) { view_.vciText = std::move(text); }

    const PvcView &view() const { return view_; }
    const PvcIsp &selectedIsp() const { return selected_; }
    // The code of the selected connection type; -1 when none is selected.
    int32_t typeCode() const;

    // Next: VPI, VCI, then the encapsulation; once all pass, the type,
    // circuit and encapsulation are written into pvc.
    FormVerdict<PvcField> next(const FieldLimits &limits, PvcInfo &pvc);

    // Back: with AdapterCheck the adapters are taken afresh (retakeAdapters);
    // gives the page to go back to.
    static int32_t back(const PvcSwitches &switches, const std::function<void()> &retakeAdapters);

private:
    void fillIsps();
    void applyIsp();
    void fillEncapsulations();
    void showCircuit(const FieldLimits &limits);
    std::vector<std::u16string> sorted(std::vector<std::u16string> names) const;

    PvcCollate collate_;
    std::vector<PvcConnType> table_;
    std::vector<PvcIsp> isps_;
    PvcIsp selected_{0, u"Other", u"Other", 0, 0, 32, 0};
    int32_t vpi_ = 0;
    int32_t vci_ = 32;
    PvcView view_;
};

} // namespace orvane::settings

#endif
