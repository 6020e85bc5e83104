// The DSL address page without widgets: which choices it offers for the
// circuit's connection type and product style, what each radio button does
// to the others, the checks of Next and what lands in the circuit block.
#ifndef ORVANE_SETTINGS_PVC_IP_LOGIC_H
#define ORVANE_SETTINGS_PVC_IP_LOGIC_H

#include <array>
#include <cstdint>

#include "router_records.h"
#include "settings_logic.h"

namespace orvane::settings {

// One choice of the page: a pair of radio buttons, automatic and manual.
struct RadioPair {
    bool manual = false;
    bool automaticUsable = true;
    bool manualUsable = true;
    bool operator==(const RadioPair &) const = default;
};

struct PvcIpView {
    int picture = 0;
    // False after Back until the next forward entry: no button is ticked.
    bool ticked = false;
    RadioPair address;
    RadioPair gateway;
    RadioPair dns;
    // The address and mask fields show with a manual address, the gateway
    // field with a manual gateway, both DNS fields with manual DNS.
};

enum class IpChoice { Address, Gateway, Dns };

class PvcIpLogic {
public:
    // Connection type codes this page treats apart, and its pictures.
    static constexpr int32_t kTypeIpoa = 5;
    static constexpr int32_t kTypeStaticIp = 8;
    static constexpr int kPictureIpoa = 10250;
    static constexpr int kPictureOther = 10251;
    static constexpr int kPictureStaticIp = 10254;

    PvcIpLogic();

    // Entered by a forward move with the circuit's type code: picture and
    // usable buttons by the type, then "use the following address" as if
    // clicked.
    void enter(int32_t dslConnType, bool dslStyleB);
    // A radio button clicked (the ticked one too: its rule runs again). A
    // button that is not usable does nothing: false.
    bool choose(IpChoice choice, bool manual);
    const PvcIpView &view() const { return view_; }

    // The five field values (address, mask, gateway, primary and secondary
    // DNS; host order, 0 blank) as the last Next read them.
    const std::array<uint32_t, 5> &values() const { return values_; }

    // Next with the fields' dotted texts (blank is ""): the values are
    // remembered at once, the block is written only when every check of
    // what is entered by hand passed. An automatic address is written as
    // no static address at all (useStaticIp 0, address and mask 0), never
    // as the hidden fields' unchecked values.
    FormVerdict<AddressField> next(const AddressFormText &texts, const LanStatus &lan,
                                   const SettingsSwitches &switches, PvcInfo &pvc);

    // Back: the fields show the remembered values again and no button is
    // ticked until the next forward entry.
    void back();

private:
    void chooseAddress(bool manual);

    PvcIpView view_;
    bool dslStyleB_ = false;
    std::array<uint32_t, 5> values_{};
};

} // namespace orvane::settings

#endif
