// orvanectl: drives the access library from a shell. It opens the session on
// a local address, finds the router by broadcast and reads its settings, the
// same road the wizard's network check takes.
#include "md5.h"
#include "vkcp2.h"
#include "zrai_api.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum ExitCode {
    kExitOk = 0,
    kExitFailed = 1,
    kExitUsage = 2,
    kExitNoSession = 3,
    kExitNotFound = 4,
    kExitNoPlugin = 5,
    kExitRefused = 6,
};

constexpr const char *kFactoryLogin = "pakorvintelum";
constexpr std::uint16_t kLocalPort = VKCP2_LOCAL_PORT;
constexpr std::int32_t kDefaultFamily = 3;
constexpr std::int32_t kConnection = 1;

const char kUsage[] =
    "usage: orvanectl --local ADDR [--login USER:PASSWORD] [--timeout MS] [--family N]\n"
    "                 discover|show\n"
    "  discover   find the router by broadcast; print its product identifier and address\n"
    "  show       find the router and print its LAN, WAN, MAC, wireless and link state\n"
    "  --local ADDR          address of this PC on the router's network (required)\n"
    "  --login USER:PASSWORD the router's login, if not the factory one\n"
    "  --timeout MS          wait for each reply (2000)\n"
    "  --family N            plug-in family to load for show (3)\n"
    "Run it from the program folder: plug-ins are found in ./Lib.\n"
    "Exit codes: 0 done; 1 a read failed; 2 bad command line; 3 no session on ADDR;\n"
    "4 no router answered; 5 no plug-in for the family; 6 the router refused the login.\n";

struct Args {
    std::string command;
    std::string local;
    std::string login = kFactoryLogin;
    int timeoutMs = 2000;
    int family = kDefaultFamily;
};

bool ParseNumber(const char *text, long min, long max, int *out) {
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < min || value > max) {
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

bool ParseArgs(int argc, char **argv, Args *args, std::string *error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option.rfind("--", 0) != 0) {
            if (!args->command.empty()) {
                *error = "more than one command";
                return false;
            }
            args->command = option;
            continue;
        }
        if (i + 1 >= argc) {
            *error = option + " needs a value";
            return false;
        }
        const char *value = argv[++i];
        if (option == "--local") {
            args->local = value;
        } else if (option == "--login") {
            const std::string text = value;
            const std::size_t colon = text.find(':');
            if (colon == std::string::npos || colon == 0) {
                *error = "--login wants USER:PASSWORD";
                return false;
            }
            args->login = text.substr(0, colon) + text.substr(colon + 1);
        } else if (option == "--timeout") {
            if (!ParseNumber(value, 1, 600000, &args->timeoutMs)) {
                *error = std::string("bad time-out: ") + value;
                return false;
            }
        } else if (option == "--family") {
            if (!ParseNumber(value, 0, 1000, &args->family)) {
                *error = std::string("bad family: ") + value;
                return false;
            }
        } else {
            *error = "unknown option: " + option;
            return false;
        }
    }
    if (args->command != "discover" && args->command != "show") {
        *error = args->command.empty() ? "no command" : "unknown command: " + args->command;
        return false;
    }
    if (args->local.empty()) {
        *error = "--local ADDR is required";
        return false;
    }
    return true;
}

std::string Dotted(Ipv4Value value) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = value;
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

const char *ConnTypeName(std::int32_t type) {
    switch (type) {
    case CONN_TYPE_DYNAMIC_IP:
        return "Dynamic IP";
    case CONN_TYPE_STATIC_IP:
        return "Static IP";
    case CONN_TYPE_PPPOE:
        return "PPPoE";
    default:
        return "unknown";
    }
}

const char *LinkName(std::int32_t link) {
    return link == LINK_UP ? "up" : "down";
}

std::string Dns(std::int32_t automatic, Ipv4Value dns1, Ipv4Value dns2) {
    if (automatic == 1) {
        return "automatic";
    }
    return Dotted(dns1) + ", " + Dotted(dns2);
}

std::string Security(const WlsBasicInfo &w) {
    switch (w.secType) {
    case SEC_TYPE_NONE:
        return "none";
    case SEC_TYPE_WEP:
        return "WEP, key " + std::to_string(w.wepDefaultKey) + " of " +
               std::to_string(w.wepKeyLength) + " characters";
    case SEC_TYPE_WPA_PSK:
        return std::string("WPA pre-shared key (") +
               (w.wpaVersion == 4   ? "WPA2"
                : w.wpaVersion == 3 ? "WPA"
                                    : "automatic") +
               ")";
    default:
        return "code " + std::to_string(w.secType);
    }
}

class Session {
public:
    ~Session() {
        if (IsNetWorkInit() != 0) {
            SetConfigEnd(1000);
            NetWorkClean();
        }
        if (IsLibraryLoaded() != 0) {
            UnloadLibrary();
        }
    }
};

int ReadFailed(const char *what) {
    const int code = GetQvLastError();
    if (code == VKCP2_ERR_REFUSED) {
        std::fprintf(stderr, "orvanectl: the router refused the login (try --login)\n");
        return kExitRefused;
    }
    std::fprintf(stderr, "orvanectl: reading %s failed (error %d)\n", what, code);
    return kExitFailed;
}

int Show(const Args &args) {
    if (InitDllInfos() == 0 || SearchSupportedProID() == 0 ||
        LoadLibraryByCommID(args.family) == 0) {
        std::fprintf(stderr, "orvanectl: no plug-in of family %d in ./Lib\n", args.family);
        return kExitNoPlugin;
    }
    const int t = args.timeoutMs;
    LanStatus lan{};
    std::int32_t wanType = 0;
    char mac[MAC_TEXT_SIZE] = {};
    char factoryMac[MAC_TEXT_SIZE] = {};
    BasicInfo basic{};
    WlsBasicInfo wls{};
    std::int32_t physical = 0;
    std::int32_t logical = 0;
    if (GetLanStatus(&lan, t) == 0) {
        return ReadFailed("the LAN status");
    }
    if (GetWanStatus(kConnection, &wanType, t) == 0) {
        return ReadFailed("the WAN status");
    }
    if (GetMacAddr(kConnection, 0, mac, t) == 0 || GetMacAddr(kConnection, 1, factoryMac, t) == 0) {
        return ReadFailed("the MAC addresses");
    }
    if (GetBasicInfo(kConnection, &basic, t) == 0) {
        return ReadFailed("the WAN settings");
    }
    if (GetWlsBasicInfo(kConnection, &wls, t) == 0) {
        return ReadFailed("the wireless settings");
    }
    if (GetPhLinkStatus(kConnection, &physical, t) == 0 ||
        GetLogicLinkStatus(kConnection, &logical, t) == 0) {
        return ReadFailed("the WAN link");
    }
    std::printf("LAN          %s / %s\n", Dotted(lan.lanIp).c_str(), Dotted(lan.lanMask).c_str());
    std::printf("WAN type     %d (%s)\n", wanType, ConnTypeName(wanType));
    std::printf("WAN MAC      %s (factory %s)\n", mac, factoryMac);
    std::printf("Dynamic IP   MTU %d, DNS %s\n", basic.dynMtu,
                Dns(basic.dynDnsAuto, basic.dynDns1, basic.dynDns2).c_str());
    std::printf("Static IP    %s mask %s gateway %s, DNS %s, %s, MTU %d\n",
                Dotted(basic.staticIp).c_str(), Dotted(basic.staticMask).c_str(),
                Dotted(basic.staticGateway).c_str(), Dotted(basic.staticDns1).c_str(),
                Dotted(basic.staticDns2).c_str(), basic.staticMtu);
    std::printf(
        "PPPoE        user \"%s\", password %s, service \"%s\", AC \"%s\", MTU %d, DNS %s\n",
        basic.pppUser, basic.pppPassword[0] != '\0' ? "set" : "empty", basic.pppServiceName,
        basic.pppAcName, basic.pppMtu, Dns(basic.pppDnsAuto, basic.pppDns1, basic.pppDns2).c_str());
    std::printf("Wireless     SSID \"%s\" (%s), channel %d, region %d, mode %d\n", wls.ssid,
                wls.ssidBroadcast == 1 ? "broadcast" : "hidden", wls.channel, wls.region,
                wls.wlanMode);
    std::printf("Security     %s\n", Security(wls).c_str());
    std::printf("WAN link     physical %s, logical %s\n", LinkName(physical), LinkName(logical));
    return kExitOk;
}

} // namespace

int main(int argc, char **argv) {
    Args args;
    std::string error;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (!ParseArgs(argc, argv, &args, &error)) {
        std::fprintf(stderr, "orvanectl: %s\n%s", error.c_str(), kUsage);
        return kExitUsage;
    }
    in_addr local{};
    if (inet_pton(AF_INET, args.local.c_str(), &local) != 1) {
        std::fprintf(stderr, "orvanectl: not an IPv4 address: %s\n", args.local.c_str());
        return kExitUsage;
    }

    unsigned char digest[ORV_MD5_DIGEST_SIZE];
    OrvMd5(args.login.data(), args.login.size(), digest, sizeof digest);
    SetEncryptKey(digest, VKCP2_KEY_SIZE);

    Session session;
    if (NetWorkInit(local.s_addr, htons(kLocalPort)) == 0) {
        std::fprintf(stderr, "orvanectl: cannot open a session on %s (error %d)\n",
                     args.local.c_str(), GetQvLastError());
        return kExitNoSession;
    }
    std::uint32_t productId = 0;
    if (GetRouterID(&productId, args.timeoutMs) == 0) {
        if (GetQvLastError() == VKCP2_ERR_REFUSED) {
            std::fprintf(stderr, "orvanectl: the router refused the login (try --login)\n");
            return kExitRefused;
        }
        std::fprintf(stderr, "orvanectl: no router answered on %s\n", args.local.c_str());
        return kExitNotFound;
    }
    std::uint32_t routerAddr = 0;
    GetRouterIp(&routerAddr);
    std::int32_t family = -1;
    const bool known = GetDllIdByProId(productId, &family) != 0;
    std::printf("Router       0x%08X at %s, family %s\n", productId, Dotted(routerAddr).c_str(),
                known ? std::to_string(family).c_str() : "unknown");
    if (args.command == "discover") {
        return kExitOk;
    }
    return Show(args);
}
