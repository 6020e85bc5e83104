/*
 * Builds and keeps the DSL circuit page's lists and fields without widgets. build stores the
 * connection type table and the ISP profiles, then fills the type list, the sorted country list
 * and, through fillIsps, the ISP list. fillIsps calls applyIsp, which copies the chosen profile's
 * circuit and type and then calls fillEncapsulations, so each choice refreshes every list below
 * it. next checks the edited texts and writes the type, VPI, VCI and encapsulation into the
 * circuit block; pageAfterPvc and back give the neighbouring pages.
 */
#include "pvc_logic.h"

#include "messages.h"

#include <algorithm>

namespace orvane::settings {
namespace {

// This caps the encapsulation list shown for one type: a type's sixth and later names are dropped.
constexpr size_t kMostEncapsulations = 5;

// Turns a number into the UTF-16 digits shown in a field, e.g. 32 becomes u"32"; a negative value
// keeps its minus sign.
std::u16string decimal(int32_t value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// Rejects -1 (no selection) and anything past the end, so each choose call and lookup below
// ignores a stale index.
bool validIndex(int index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

} // namespace

// Any code not listed, including -1 for no selection, takes the default branch.
int32_t pageAfterPvc(int32_t typeCode, const PvcSwitches &switches) {
    switch (typeCode) {
    case DslPppoeA:
    case DslPppoaA:
        return engine::kPagePvcPpp;
    case DslPppoeB:
    case DslPppoaB:
        return engine::kPageTcPpp;
    case DslMer:
    case DslIpoa:
    case DslStaticIp:
        return engine::kPagePvcIp;
    default:
        // Bridging, Dynamic IP and Bridge need no parameters.
        if (switches.macClone) {
            return engine::kPageMacClone;
        }
        return switches.wireless ? engine::kPageSsid : engine::kPageCfgSubmit;
    }
}

// An empty collate falls back to plain code-unit order, so sorted never calls an empty function.
PvcLogic::PvcLogic(PvcCollate collate) : collate_(std::move(collate)) {
    if (!collate_) {
        collate_ = [](std::u16string_view a, std::u16string_view b) { return a < b; };
    }
}

std::vector<std::u16string> PvcLogic::sorted(std::vector<std::u16string> names) const {
    // The sort is stable, so names that the collate ranks equal keep their input order.
    std::stable_sort(names.begin(), names.end(), collate_);
    return names;
}

void PvcLogic::build(std::vector<PvcConnType> table, std::vector<PvcIsp> isps,
                     const FieldLimits &limits) {
    table_ = std::move(table);
    isps_ = std::move(isps);

    view_.connTypes.clear();
    for (const PvcConnType &type : table_) {
        // The list stops at the first entry that is not selectable, so the type list is a prefix
        // of table_ and its indexes are table_ positions.
        if (!type.selectable) {
            break;
        }
        view_.connTypes.push_back(type.name);
    }
    view_.connType = view_.connTypes.empty() ? -1 : 0;
    fillEncapsulations();
    showCircuit(limits);

    std::vector<std::u16string> countries;
    for (size_t i = 0; i < isps_.size(); ++i) {
        // Neighbouring profiles with the same number count as one country: the indexes 1, 1, 2, 2
        // give two countries.
        if (i == 0 || isps_[i].countryIndex != isps_[i - 1].countryIndex) {
            countries.push_back(isps_[i].country);
        }
    }
    view_.countries = sorted(std::move(countries));
    view_.country = view_.countries.empty() ? -1 : 0;
    fillIsps();
}

void PvcLogic::chooseCountry(int index) {
    if (validIndex(index, view_.countries.size())) {
        view_.country = index;
        fillIsps();
    }
}

void PvcLogic::chooseIsp(int index) {
    if (validIndex(index, view_.isps.size())) {
        view_.isp = index;
        applyIsp();
    }
}

void PvcLogic::chooseConnType(int index) {
    if (validIndex(index, view_.connTypes.size())) {
        view_.connType = index;
        fillEncapsulations();
    }
}

void PvcLogic::chooseEncapsulation(int index) {
    if (validIndex(index, view_.encapsulations.size())) {
        view_.encapsulation = index;
    }
}

int32_t PvcLogic::typeCode() const {
    if (!validIndex(view_.connType, view_.connTypes.size())) {
        return -1;
    }
    // This is valid because the type list is a prefix of table_.
    return table_[static_cast<size_t>(view_.connType)].typeCode;
}

// The ISPs of the selected country. A country name that stands under two
// numbers lists the ISPs of both: the number is taken again at each entry of
// that name.
void PvcLogic::fillIsps() {
    std::vector<std::u16string> names;
    if (validIndex(view_.country, view_.countries.size())) {
        const std::u16string &country = view_.countries[static_cast<size_t>(view_.country)];
        bool found = false;
        int32_t taken = 0;
        for (const PvcIsp &entry : isps_) {
            if (entry.country == country) {
                taken = entry.countryIndex;
                found = true;
            }
            // Once the name has been met, every later entry with the taken number is listed,
            // whatever its country name.
            if (found && entry.countryIndex == taken) {
                names.push_back(entry.isp);
            }
        }
    }
    view_.isps = sorted(std::move(names));
    // The first sorted ISP is selected and applied at once.
    view_.isp = view_.isps.empty() ? -1 : 0;
    applyIsp();
}

// The first entry of the two selected names; without one the previous ISP
// stays. Its circuit is shown as the profile gives it, without the range
// rule, so Next reports a profile value out of range.
void PvcLogic::applyIsp() {
    if (validIndex(view_.country, view_.countries.size()) &&
        validIndex(view_.isp, view_.isps.size())) {
        const std::u16string &country = view_.countries[static_cast<size_t>(view_.country)];
        const std::u16string &isp = view_.isps[static_cast<size_t>(view_.isp)];
        const auto match = std::find_if(isps_.begin(), isps_.end(), [&](const PvcIsp &entry) {
            return entry.country == country && entry.isp == isp;
        });
        if (match != isps_.end()) {
            selected_ = *match;
        }
    }
    vpi_ = selected_.vpi;
    vci_ = selected_.vci;
    view_.vpiText = decimal(vpi_);
    view_.vciText = decimal(vci_);
    // A profile's type beyond the offered list leaves the list without a
    // selection; the empty encapsulation list then stops Next.
    view_.connType =
        validIndex(selected_.connTypeIndex, view_.connTypes.size()) ? selected_.connTypeIndex : -1;
    fillEncapsulations();
}

// The encapsulations of the selected type, found by its name, with the ISP's
// encapsulation selected (none when the type offers fewer).
void PvcLogic::fillEncapsulations() {
    view_.encapsulations.clear();
    if (validIndex(view_.connType, view_.connTypes.size())) {
        const std::u16string &name = view_.connTypes[static_cast<size_t>(view_.connType)];
        const auto type = std::find_if(table_.begin(), table_.end(),
                                       [&](const PvcConnType &t) { return t.name == name; });
        if (type != table_.end()) {
            for (const std::u16string &encapsulation : type->encapsulations) {
                // An empty name ends the list, and so does the cap of five.
                if (encapsulation.empty() || view_.encapsulations.size() == kMostEncapsulations) {
                    break;
                }
                view_.encapsulations.push_back(encapsulation);
            }
        }
    }
    // For example, an encapIndex of 2 with only two names offered gives -1, so no encapsulation is
    // selected.
    view_.encapsulation =
        validIndex(selected_.encapIndex, view_.encapsulations.size()) ? selected_.encapIndex : -1;
}

void PvcLogic::showCircuit(const FieldLimits &limits) {
    if (vpi_ < limits.vpiLowest || vpi_ > limits.vpiHighest) {
        vpi_ = limits.vpiLowest;
    }
    if (vci_ < limits.vciLowest || vci_ > limits.vciHighest) {
        vci_ = limits.vciLowest;
    }
    view_.vpiText = decimal(vpi_);
    view_.vciText = decimal(vci_);
}

FormVerdict<PvcField> PvcLogic::next(const FieldLimits &limits, PvcInfo &pvc) {
    // The code is taken before the checks; a refused form writes nothing to pvc.
    const int32_t code = typeCode();
    if (FormVerdict<PvcField> issue =
            CheckPvcForm(view_.vpiText, view_.vciText, view_.encapsulation, limits)) {
        return issue;
    }
    // This is reached only after CheckPvcForm has passed, so the texts are read as numbers within
    // the limits.
    vpi_ = static_cast<int32_t>(ParseInRange(view_.vpiText, static_cast<uint32_t>(limits.vpiLowest),
                                             static_cast<uint32_t>(limits.vpiHighest)));
    vci_ = static_cast<int32_t>(ParseInRange(view_.vciText, static_cast<uint32_t>(limits.vciLowest),
                                             static_cast<uint32_t>(limits.vciHighest)));
    pvc.dslConnType = code;
    pvc.vpi = vpi_;
    pvc.vci = vci_;
    // This is the position within the type's encapsulation list, not a code.
    pvc.encapsulation = view_.encapsulation;
    return std::nullopt;
}

int32_t PvcLogic::back(const PvcSwitches &switches, const std::function<void()> &retakeAdapters) {
    // retakeAdapters runs only with AdapterCheck on and a non-empty function; the returned page is
    // the same either way.
    if (switches.adapterCheck && retakeAdapters) {
        retakeAdapters();
    }
    return engine::kPageWelcome;
}

} // namespace orvane::settings
