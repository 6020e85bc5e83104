/*
 * Decides, without widgets, which address, gateway and DNS radio buttons the DSL address page
 * offers and ticks, and turns Next into the circuit block. enter resets the view from the
 * connection type and product style, then runs chooseAddress as for a manual click. choose sends
 * each later click through the same rules. next reads the five dotted texts, runs the form check
 * and writes the block only when the check passes.
 */
#include "pvc_ip_logic.h"

#include "stc_ip_logic.h"

#include <arpa/inet.h>

namespace orvane::settings {

PvcIpLogic::PvcIpLogic() {
    view_.picture = kPictureOther;
}

void PvcIpLogic::enter(int32_t dslConnType, bool dslStyleB) {
    dslStyleB_ = dslStyleB;
    view_ = PvcIpView{};
    view_.ticked = true;
    // IPoA and a static IP circuit have no address to obtain. What the
    // gateway and DNS buttons offer follows from the address choice.
    view_.picture = dslConnType == kTypeIpoa       ? kPictureIpoa
                    : dslConnType == kTypeStaticIp ? kPictureStaticIp
                                                   : kPictureOther;
    // So for IPoA and static IP the automatic address button is not usable, and choose(Address,
    // false) returns false.
    view_.address.automaticUsable = view_.picture == kPictureOther;
    chooseAddress(true);
}

bool PvcIpLogic::choose(IpChoice choice, bool manual) {
    RadioPair &pair = choice == IpChoice::Address   ? view_.address
                      : choice == IpChoice::Gateway ? view_.gateway
                                                    : view_.dns;
    if (!(manual ? pair.manualUsable : pair.automaticUsable)) {
        return false;
    }
    if (choice == IpChoice::Address) {
        chooseAddress(manual);
    } else {
        pair.manual = manual;
    }
    view_.ticked = true;
    return true;
}

void PvcIpLogic::chooseAddress(bool manual) {
    // The gateway follows the address; DNS by the product's style: style B
    // never lets DNS be entered once an address is entered by hand.
    view_.address.manual = manual;
    // The fields are {manual, automaticUsable, manualUsable}: a manual address forces a manual
    // gateway, and an automatic one forces an automatic gateway.
    view_.gateway = {manual, !manual, manual};
    if (manual) {
        view_.dns = dslStyleB_ ? RadioPair{false, true, false} : RadioPair{true, false, true};
    } else {
        // An automatic address leaves the DNS tick as it was and only resets which DNS buttons are
        // usable.
        view_.dns.automaticUsable = true;
        view_.dns.manualUsable = !dslStyleB_;
    }
}

FormVerdict<AddressField> PvcIpLogic::next(const AddressFormText &texts, const LanStatus &lan,
                                           const SettingsSwitches &switches, PvcInfo &pvc) {
    const std::string *fields[] = {&texts.address, &texts.mask, &texts.gateway, &texts.primaryDns,
                                   &texts.secondaryDns};
    for (size_t i = 0; i < values_.size(); ++i) {
        // The values are stored before any check, so Back shows them even when Next is refused; a
        // blank or unreadable text becomes 0.
        values_[i] = DottedValue(*fields[i]).value_or(0);
    }
    const DslIpChoices choices{view_.address.manual, view_.gateway.manual, view_.dns.manual};
    if (FormVerdict<AddressField> issue =
            CheckDslIpForm(texts, choices, lanGuard(lan, switches.enableNtw))) {
        return issue;
    }
    const bool address = choices.manualAddress;
    pvc.useStaticIp = address ? 1 : 0;
    // The values are kept in host order and written to the block in network order.
    pvc.ipAddress = address ? htonl(values_[0]) : 0;
    pvc.subnetMask = address ? htonl(values_[1]) : 0;
    pvc.gateway = choices.manualGateway ? htonl(values_[2]) : 0;
    pvc.dns1 = choices.manualDns ? htonl(values_[3]) : 0;
    pvc.dns2 = choices.manualDns ? htonl(values_[4]) : 0;
    return std::nullopt;
}

void PvcIpLogic::back() {
    view_.ticked = false;
}

} // namespace orvane::settings
