/*
 * Moves the static IP page's values between host order and the router records, which keep
 * addresses in network order: ntohl when reading and htonl when writing. enter copies the router's
 * five values only while reload_ is set, so edited fields survive forward moves until back() sets
 * the flag again. next writes the working copy only after CheckStaticWanForm passes against the
 * LAN guard.
 */
#include "stc_ip_logic.h"

#include <arpa/inet.h>

namespace orvane::settings {

LanGuard lanGuard(const LanStatus &lan, bool enableNtw) {
    return LanGuard{enableNtw, ntohl(lan.lanIp), ntohl(lan.lanMask)};
}

bool StcIpLogic::enter(const BasicInfo &read) {
    if (!reload_) {
        return false;
    }
    values_ = {ntohl(read.staticIp), ntohl(read.staticMask), ntohl(read.staticGateway),
               ntohl(read.staticDns1), ntohl(read.staticDns2)};
    reload_ = false;
    return true;
}

FormVerdict<AddressField> StcIpLogic::next(const AddressFormText &texts, const LanStatus &lan,
                                           const SettingsSwitches &switches, BasicInfo &work) {
    if (FormVerdict<AddressField> issue =
            CheckStaticWanForm(texts, lanGuard(lan, switches.enableNtw))) {
        return issue;
    }
    const std::string *fields[] = {&texts.address, &texts.mask, &texts.gateway, &texts.primaryDns,
                                   &texts.secondaryDns};
    for (size_t i = 0; i < values_.size(); ++i) {
        values_[i] = DottedValue(*fields[i]).value_or(0);
    }
    work.staticIp = htonl(values_[0]);
    work.staticMask = htonl(values_[1]);
    work.staticGateway = htonl(values_[2]);
    work.staticDns1 = htonl(values_[3]);
    work.staticDns2 = htonl(values_[4]);
    return std::nullopt;
}

} // namespace orvane::settings
