/*
 * Turns the caller's records into write payloads, one line per router key, named as in the reply
 * key table. Most lines carry the WAN or SSID index before the value. Each full builder picks the
 * block to send from a type field: the WAN connection type, the DSL connection group or the
 * wireless security type. It returns out.ok() as its result, and the WAN and DSL builders refuse a
 * type they cannot send before adding any line. The helpers only append lines, and the single-line
 * builders return the result of out.add directly.
 */
#include "write_payloads.h"

#include "bounded_text.h"

namespace orvane::wlsg {
namespace {

// The security lines always address the first SSID's security block.
constexpr int kSecurityIndex = 1;
// The WEP builder maps the caller's automatic authentication value 0 to the router's automatic
// value 3.
constexpr std::int32_t kAuthWep = 1;
constexpr std::int32_t kAuthWpaPsk = 3;
constexpr std::int32_t kWepAuthAuto = 0;
constexpr std::int32_t kWepAuthRouterAuto = 3;
constexpr int kWepKeySlots = 4;
// Inclusive upper bounds for the circuit fields; each lower bound is 0.
constexpr std::int32_t kVpiMax = 255;
constexpr std::int32_t kVciMax = 65535;
constexpr std::int32_t kEncapsulationMax = 5;

// Each connection type sends only its own block, so lines of the other types are not sent.
bool addPppoe(int index, const BasicInfo &info, Payload &out) {
    out.add(Line("wan_ppp_mtu").number(index).number(info.pppMtu));
    out.add(Line("wan_ppp_usr").number(index).text(fieldText(info.pppUser)));
    out.add(Line("wan_ppp_pwd").number(index).text(fieldText(info.pppPassword)));
    out.add(Line("wan_ppp_svNm").number(index).text(fieldText(info.pppServiceName)));
    out.add(Line("wan_ppp_acNm").number(index).text(fieldText(info.pppAcName)));
    out.add(Line("wan_ppp_isp_en").number(index).number(info.pppIspIpEnable));
    out.add(Line("wan_ppp_isp_ip").number(index).ipv4(info.pppIspIp));
    out.add(Line("wan_ppp_dns_auto").number(index).number(info.pppDnsAuto));
    out.add(Line("wan_ppp_dns1").number(index).ipv4(info.pppDns1));
    out.add(Line("wan_ppp_dns2").number(index).ipv4(info.pppDns2));
    out.add(Line("wan_ppp_ecRq").number(index).number(info.pppEchoRequest));
    return out.ok();
}

bool addStatic(int index, const BasicInfo &info, Payload &out) {
    out.add(Line("wan_stc_mtu").number(index).number(info.staticMtu));
    out.add(Line("wan_stc_ip").number(index).ipv4(info.staticIp));
    out.add(Line("wan_stc_msk").number(index).ipv4(info.staticMask));
    out.add(Line("wan_stc_gw").number(index).ipv4(info.staticGateway));
    out.add(Line("wan_stc_dns1").number(index).ipv4(info.staticDns1));
    out.add(Line("wan_stc_dns2").number(index).ipv4(info.staticDns2));
    return out.ok();
}

bool addDynamic(int index, const BasicInfo &info, Payload &out) {
    out.add(Line("wan_dyn_mtu").number(index).number(info.dynMtu));
    out.add(Line("wan_dyn_ucst").number(index).number(info.dynUnicast));
    out.add(Line("wan_dns_auto").number(index).number(info.dynDnsAuto));
    out.add(Line("wan_dns1").number(index).ipv4(info.dynDns1));
    out.add(Line("wan_dns2").number(index).ipv4(info.dynDns2));
    return out.ok();
}

// The static address goes with the PPP types too: the PPP pages ask for one
// and write it whether or not its box is ticked.
void addPvcPpp(int index, const PvcInfo &pvc, Payload &out) {
    out.add(Line("dsl_ppp_usr").number(index).text(fieldText(pvc.pppUser)));
    out.add(Line("dsl_ppp_pwd").number(index).text(fieldText(pvc.pppPassword)));
    out.add(Line("dsl_ppp_svNm").number(index).text(fieldText(pvc.pppServiceName)));
    out.add(Line("dsl_ppp_dod").number(index).number(pvc.dialOnDemand));
    out.add(Line("dsl_ppp_idle").number(index).number(pvc.idleMinutes));
    out.add(Line("dsl_stc_en").number(index).number(pvc.useStaticIp));
    out.add(Line("dsl_ip").number(index).ipv4(pvc.ipAddress));
}

// The IP group sends the static flag together with the full address set, whatever the flag says.
void addPvcIp(int index, const PvcInfo &pvc, Payload &out) {
    out.add(Line("dsl_stc_en").number(index).number(pvc.useStaticIp));
    out.add(Line("dsl_ip").number(index).ipv4(pvc.ipAddress));
    out.add(Line("dsl_msk").number(index).ipv4(pvc.subnetMask));
    out.add(Line("dsl_gw").number(index).ipv4(pvc.gateway));
    out.add(Line("dsl_dns1").number(index).ipv4(pvc.dns1));
    out.add(Line("dsl_dns2").number(index).ipv4(pvc.dns2));
}

// Takes info by reference: an automatic wepAuth of 0 is rewritten to the router's automatic value
// in the caller's record before it is written.
void addWep(WlsBasicInfo &info, Payload &out) {
    out.add(Line("wlan_Auth").number(kSecurityIndex).number(kAuthWep));
    if (info.wepAuth == kWepAuthAuto) {
        info.wepAuth = kWepAuthRouterAuto;
    }
    // These are single keys, so the value follows the name with no index.
    out.add(Line("wlan_secSubType1").number(info.wepAuth));
    out.add(Line("wlan_Pirv_key").number(info.wepKeyFormat));
    out.add(Line("wlan_priv_defkey").number(info.wepDefaultKey));
    // The key text always goes to key slot 1 and the other slots are emptied,
    // whatever the default key number says.
    out.add(Line("wlan_key_len").number(kSecurityIndex).number(info.wepKeyLength));
    out.add(Line("wlan_key_val").number(kSecurityIndex).text(fieldText(info.wepKey)));
    // Slots 2 to 4 are each given length 0 and empty text.
    for (int slot = 2; slot <= kWepKeySlots; ++slot) {
        out.add(Line("wlan_key_len").number(slot).number(0));
        out.add(Line("wlan_key_val").number(slot).text(""));
    }
}

// wpaVersion is written as secSubType3 of the first security block.
void addWpaPsk(const WlsBasicInfo &info, Payload &out) {
    out.add(Line("wlan_Auth").number(kSecurityIndex).number(kAuthWpaPsk));
    out.add(Line("wlan_secSubType3").number(kSecurityIndex).number(info.wpaVersion));
    out.add(Line("wlan_PskSecret").number(kSecurityIndex).text(fieldText(info.pskSecret)));
}

} // namespace

bool buildBasicInfoPayload(int index, const BasicInfo &info, Payload &out) {
    // Any other connection type returns false before a line is added, so the default case below
    // can only be dynamic IP.
    if (info.connType != CONN_TYPE_DYNAMIC_IP && info.connType != CONN_TYPE_STATIC_IP &&
        info.connType != CONN_TYPE_PPPOE) {
        return false;
    }
    // The type line comes first, ahead of the block it selects.
    out.add(Line("wan_typ").number(index).number(info.connType));
    switch (info.connType) {
    case CONN_TYPE_PPPOE:
        return addPppoe(index, info, out);
    case CONN_TYPE_STATIC_IP:
        return addStatic(index, info, out);
    default:
        return addDynamic(index, info, out);
    }
}

// Maps a DSL connection type to the block of lines it needs. An unlisted type is Unknown and makes
// buildPvcPayload fail.
DslGroup dslGroupOf(std::int32_t dslConnType) {
    switch (dslConnType) {
    case 0: // PPPoE, style A
    case 1: // PPPoA, style A
    case 6: // PPPoE, style B
    case 7: // PPPoA, style B
        return DslGroup::Ppp;
    case 2: // MER
    case 5: // IPoA
    case 8: // static IP
    case 9: // dynamic IP
        return DslGroup::Ip;
    case 3:  // bridging, style A
    case 10: // bridge, style B
        return DslGroup::Bridge;
    default:
        return DslGroup::Unknown;
    }
}

bool buildPvcPayload(int index, const PvcInfo &pvc, Payload &out) {
    const DslGroup group = dslGroupOf(pvc.dslConnType);
    // The range checks run before any line is added. For example, vpi 256 or vci 70000 returns
    // false with the payload unchanged.
    if (group == DslGroup::Unknown || pvc.vpi < 0 || pvc.vpi > kVpiMax || pvc.vci < 0 ||
        pvc.vci > kVciMax || pvc.encapsulation < 0 || pvc.encapsulation > kEncapsulationMax) {
        return false;
    }
    out.add(Line("dsl_vpi").number(index).number(pvc.vpi));
    out.add(Line("dsl_vci").number(index).number(pvc.vci));
    out.add(Line("dsl_typ").number(index).number(pvc.dslConnType));
    out.add(Line("dsl_encap").number(index).number(pvc.encapsulation));
    // A bridge circuit writes only the four circuit lines above.
    if (group == DslGroup::Ppp) {
        addPvcPpp(index, pvc, out);
    } else if (group == DslGroup::Ip) {
        addPvcIp(index, pvc, out);
    }
    return out.ok();
}

bool buildWlsBasicInfoPayload(int index, WlsBasicInfo &info, Payload &out) {
    // The radio settings are single keys and carry no index; only the SSID text is addressed by
    // index.
    out.add(Line("wlan_ap_mode").number(info.apMode));
    out.add(Line("wlan_mbssid_str").number(index).text(fieldText(info.ssid)));
    out.add(Line("wlan_ssid_brd").number(info.ssidBroadcast));
    out.add(Line("wlan_mode_mptAp").number(info.multiPointMode));
    out.add(Line("wlan_rgn_ind").number(info.region));
    out.add(Line("wlan_chnnl").number(info.channel));
    // With no security, only the disabled flag is written. A type other than WEP or WPA-PSK writes
    // the enabled flag and no key lines.
    if (info.secType == SEC_TYPE_NONE) {
        out.add(Line("wlan_security_en").number(kSecurityIndex).number(0));
        return out.ok();
    }
    out.add(Line("wlan_security_en").number(kSecurityIndex).number(1));
    if (info.secType == SEC_TYPE_WEP) {
        addWep(info, out);
    } else if (info.secType == SEC_TYPE_WPA_PSK) {
        addWpaPsk(info, out);
    }
    return out.ok();
}

// The MAC text is not checked here; cloneMacAddr checks its terminator before calling this
// builder.
bool buildCloneMacPayload(int index, std::string_view mac, Payload &out) {
    return out.add(Line("wan_mac").number(index).text(mac));
}

bool buildWanConnPayload(int index, std::int32_t value, Payload &out) {
    return out.add(Line("wan_conn").number(index).number(value));
}

} // namespace orvane::wlsg
