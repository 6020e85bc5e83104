#include "copy_steps.h"

#include <algorithm>

#include "bounded_text.h"

namespace orvane::wlsg {
namespace {

// Router codes of wlan_Auth and of the WEP and WPA sub-types.
constexpr std::int32_t kAuthWep = 1;
constexpr std::int32_t kAuthOpen = 2;
constexpr std::int32_t kAuthWpaPsk = 3;
constexpr std::int32_t kWepAuthRouterAuto = 3;
constexpr std::int32_t kWpaRouterWpa = 1;
constexpr std::int32_t kWpaRouterWpa2 = 2;
constexpr std::int32_t kWpaRouterAuto = 3;
// The record's own codes for the WPA version after a read.
constexpr std::int32_t kWpaReadAuto = 0;
constexpr std::int32_t kWpaReadWpa = 3;
constexpr std::int32_t kWpaReadWpa2 = 4;
constexpr int kWepKeySlots = 4;

// Every address field of the records is taken through this, in network order.
std::uint32_t address(const ReplyStore &store, Key key, int index) {
    return ipv4FromText(store.text(key, index));
}

} // namespace

void copyBasicInfo(const ReplyStore &store, int index, BasicInfo &info) {
    info.dynMtu = store.number(Key::WanDynMtu, index);
    info.dynUnicast = store.number(Key::WanDynUcst, index);
    info.dynDnsAuto = store.number(Key::WanDnsAuto, index);
    info.dynDns1 = address(store, Key::WanDns1, index);
    info.dynDns2 = address(store, Key::WanDns2, index);
    info.staticMtu = store.number(Key::WanStcMtu, index);
    info.staticIp = address(store, Key::WanStcIp, index);
    info.staticMask = address(store, Key::WanStcMsk, index);
    info.staticGateway = address(store, Key::WanStcGw, index);
    info.staticDns1 = address(store, Key::WanStcDns1, index);
    info.staticDns2 = address(store, Key::WanStcDns2, index);
    info.pppMtu = store.number(Key::WanPppMtu, index);
    copyField(store.text(Key::WanPppUsr, index), info.pppUser);
    copyField(store.text(Key::WanPppPwd, index), info.pppPassword);
    copyField(store.text(Key::WanPppSvNm, index), info.pppServiceName);
    copyField(store.text(Key::WanPppAcNm, index), info.pppAcName);
    info.pppIspIpEnable = store.number(Key::WanPppIspEn, index);
    info.pppIspIp = address(store, Key::WanPppIspIp, index);
    info.pppDnsAuto = store.number(Key::WanPppDnsAuto, index);
    info.pppDns1 = address(store, Key::WanPppDns1, index);
    info.pppDns2 = address(store, Key::WanPppDns2, index);
    info.pppEchoRequest = store.number(Key::WanPppEcRq, index);
}

void copyPvcInfo(const ReplyStore &store, int index, PvcInfo &pvc) {
    pvc.vpi = store.number(Key::DslVpi, index);
    pvc.vci = store.number(Key::DslVci, index);
    pvc.dslConnType = store.number(Key::DslTyp, index);
    pvc.encapsulation = store.number(Key::DslEncap, index);
    copyField(store.text(Key::DslPppSvNm, index), pvc.pppServiceName);
    pvc.dialOnDemand = store.number(Key::DslPppDod, index);
    pvc.idleMinutes = store.number(Key::DslPppIdle, index);
    copyField(store.text(Key::DslPppUsr, index), pvc.pppUser);
    copyField(store.text(Key::DslPppPwd, index), pvc.pppPassword);
    pvc.useStaticIp = store.number(Key::DslStcEn, index);
    pvc.ipAddress = address(store, Key::DslIp, index);
    pvc.subnetMask = address(store, Key::DslMsk, index);
    pvc.gateway = address(store, Key::DslGw, index);
    pvc.dns1 = address(store, Key::DslDns1, index);
    pvc.dns2 = address(store, Key::DslDns2, index);
}

bool copyWlsBasicInfo(const ReplyStore &store, int index, WlsBasicInfo &info) {
    // These radio-wide keys are read without the caller's index; the SSID and security keys below
    // use it.
    info.apMode = store.number(Key::WlanApMode);
    info.multiPointMode = store.number(Key::WlanModeMptAp);
    info.ssidBroadcast = store.number(Key::WlanSsidBrd);
    // Not asked for by the read: whatever an earlier reply carried, else 0.
    info.wlanMode = store.number(Key::WlanMode);
    info.channel = store.number(Key::WlanChnnl);
    info.region = store.number(Key::WlanRgnInd);
    info.wepKeyFormat = store.number(Key::WlanPirvKey);
    info.wepDefaultKey = store.number(Key::WlanPrivDefkey);

    copyField(store.text(Key::WlanMbssidStr, index), info.ssid);

    info.multiSsid = 0;
    // Only slots 2 to 4 are checked; any one of them set to 1 makes multiSsid 1.
    for (int slot = 2; slot <= 4; ++slot) {
        if (store.number(Key::WlanMbssidEn, slot) == 1) {
            info.multiSsid = 1;
        }
    }

    bool known = true;
    // Security switched off wins over whatever wlan_Auth holds.
    if (store.number(Key::WlanSecurityEn, index) == 0) {
        info.secType = SEC_TYPE_NONE;
    } else {
        switch (store.number(Key::WlanAuth, index)) {
        case kAuthWep:
            // WEP is not offered beside a second SSID, so such a router reads
            // as open and the wizard asks for a new choice.
            info.secType = info.multiSsid == 1 ? SEC_TYPE_NONE : SEC_TYPE_WEP;
            break;
        case kAuthOpen:
            info.secType = SEC_TYPE_NONE;
            break;
        case kAuthWpaPsk:
            info.secType = SEC_TYPE_WPA_PSK;
            break;
        default:
            // secType keeps the caller's value here, and the false return tells the caller that
            // the router's setting could not be expressed.
            known = false;
            break;
        }
    }

    switch (store.number(Key::WlanSecSubType1)) {
    // Router code 3 becomes record code 0; codes 1 and 2 map to themselves and any other code
    // leaves wepAuth as it was.
    case kWepAuthRouterAuto:
        info.wepAuth = 0;
        break;
    case 1:
        info.wepAuth = 1;
        break;
    case 2:
        info.wepAuth = 2;
        break;
    default:
        break;
    }

    // wepDefaultKey has just been read from the router, so the key slot follows the router's
    // default key; a value outside 1 to 4 clears the key.
    int k = info.wepDefaultKey;
    if (k >= 1 && k <= kWepKeySlots) {
        info.wepKeyLength = store.number(Key::WlanKeyLen, k);
        std::string_view key = store.text(Key::WlanKeyVal, k);
        // A negative length counts as 0. The key text is cut to the reported length before
        // copyField cuts it to the field: length 5 and the text abcdefghij give abcde.
        std::size_t wanted = static_cast<std::size_t>(std::max(info.wepKeyLength, 0));
        copyField(key.substr(0, std::min(wanted, key.size())), info.wepKey);
    } else {
        info.wepKeyLength = 0;
        info.wepKey[0] = '\0';
    }

    switch (store.number(Key::WlanSecSubType3, index)) {
    // The record uses 0, 3 and 4 for automatic, WPA and WPA2; any other router code leaves
    // wpaVersion unchanged.
    case kWpaRouterAuto:
        info.wpaVersion = kWpaReadAuto;
        break;
    case kWpaRouterWpa:
        info.wpaVersion = kWpaReadWpa;
        break;
    case kWpaRouterWpa2:
        info.wpaVersion = kWpaReadWpa2;
        break;
    default:
        break;
    }

    copyField(store.text(Key::WlanPskSecret, index), info.pskSecret);
    return known;
}

void copyWlsAdvInfo(const ReplyStore &store, WlsAdvInfo &info) {
    info.beaconInterval = store.number(Key::WlanBeaconIntv);
    info.rtsThreshold = store.number(Key::WlanRtsThrh);
    info.fragThreshold = store.number(Key::WlanFragThrh);
    // The reserved field is zeroed rather than left as the caller had it.
    info.advReserved = 0;
    info.wmmEnable = store.number(Key::WlanWmeEn);
    info.shortPreambleOff = store.number(Key::WlanShortPrmDis);
}

void copyLanStatus(const ReplyStore &store, LanStatus &status) {
    // The LAN address and mask are always read at index 1.
    status.lanIp = address(store, Key::LanIp, 1);
    status.lanMask = address(store, Key::LanMsk, 1);
}

void copyMacAddr(const ReplyStore &store, int index, bool factory, char *mac) {
    // factory picks the factory MAC key instead of the current WAN MAC; the caller's buffer must
    // hold MAC_TEXT_SIZE bytes.
    copyField(store.text(factory ? Key::FactoryWanMac : Key::WanMac, index), mac, MAC_TEXT_SIZE);
}

} // namespace orvane::wlsg
