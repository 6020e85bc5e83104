// Drives the host exports of ZrAi from the command line, so the lab tests can
// run them inside the lab's pc namespace and read the outcome as key=value lines.
//
//   zrai_host_cli list
//   zrai_host_cli dhcp IFNAME [LEASE_WAIT_MS]   (the export's own wait without it)
//   zrai_host_cli static IFNAME ADDR MASK GATEWAY DNS
//   zrai_host_cli alive IFNAME
//   zrai_host_cli restore                  (ZrAiRestoreHostNetwork)
//   zrai_host_cli wireless IFNAME on|off   (what the wizard's wireless switching does per adapter)
#include "host_assign.h"
#include "orvane/net/adapter_list.h"
#include "zrai_api.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using orvane::net::Adapter;

bool findAdapter(const std::string &name, Adapter &out) {
    std::vector<Adapter> adapters;
    if (!orvane::net::makeSystemAdapterSource()->list(adapters)) {
        return false;
    }
    for (const Adapter &a : adapters) {
        if (a.name == name) {
            out = a;
            return true;
        }
    }
    return false;
}

void printRecord(const AdapterRecord &r) {
    std::printf("valid=%d\nwireless=%d\nvirtual=%d\npresent=%d\ndhcp=%d\nindex=%d\ntype=%d\n",
                r.valid, r.wireless, r.isVirtual, r.present, r.dhcpEnabled, r.interfaceIndex,
                r.interfaceType);
    std::printf("mac=%s\nname=%s\ndescription=%s\naddress=%s\nmask=%s\ngateway=%s\n"
                "dhcpServer=%s\ndns=%s\n",
                r.macText, r.adapterName, r.description, r.ipAddress, r.subnetMask, r.gateway,
                r.dhcpServer, r.dnsServer);
}

int usage() {
    std::fputs("usage: zrai_host_cli list | dhcp IF [MS] | static IF ADDR MASK GW DNS | alive IF"
               " | restore | wireless IF on|off\n",
               stderr);
    return 2;
}

void printNote() {
    char note[256];
    ZrAiHostAssignNote(note, sizeof note);
    std::printf("note=%s\n", note);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        return usage();
    }
    std::string command = argv[1];
    if (command == "restore") {
        std::printf("restored=%d\n", ZrAiRestoreHostNetwork());
        return 0;
    }
    if (command == "list") {
        std::vector<Adapter> adapters;
        if (!orvane::net::makeSystemAdapterSource()->list(adapters)) {
            return 1;
        }
        for (const Adapter &a : adapters) {
            std::printf("%s index=%d type=%d virtual=%d wireless=%d kind=%s address=%s link=%d\n",
                        a.name.c_str(), a.index, a.type, a.isVirtual ? 1 : 0, a.wireless ? 1 : 0,
                        a.kind.c_str(), a.ipAddress.c_str(), a.hasLink() ? 1 : 0);
        }
        return 0;
    }
    if (argc < 3) {
        return usage();
    }
    Adapter adapter;
    if (!findAdapter(argv[2], adapter)) {
        std::fprintf(stderr, "no adapter %s\n", argv[2]);
        return 1;
    }
    if (command == "alive") {
        std::printf("alive=%d\n", CheckNetworkAliveByIndex(adapter.index));
        return 0;
    }
    if (command == "wireless" && argc == 4) {
        auto runner = orvane::process::makeSystemProgramRunner();
        const orvane::net::HostTools tools = orvane::net::systemHostTools();
        const bool on = std::string(argv[3]) == "on";
        std::printf(
            "switched=%d\n",
            orvane::net::switchWireless(*runner, tools, adapter.name, adapter.index, on) ? 1 : 0);
        return 0;
    }
    AdapterRecord record;
    std::memset(&record, 0, sizeof record);
    orvane::net::fillAdapterRecord(adapter, record);
    int32_t result = 0;
    if (command == "dhcp" && argc > 3) {
        // The export always waits what a system client would; a test that
        // expects no lease shortens the wait on the same code path below it.
        auto adapters = orvane::net::makeSystemAdapterSource();
        auto runner = orvane::process::makeSystemProgramRunner();
        orvane::net::HostTools tools = orvane::net::systemHostTools();
        tools.leaseWait = std::chrono::milliseconds(std::atoi(argv[3]));
        orvane::host::HostSystem system{*adapters, *runner, tools};
        result = orvane::host::assignPcIpAddr(0, &record, system);
    } else if (command == "dhcp") {
        result = AssignPcIpAddr(0, &record, 8000);
    } else if (command == "static" && argc == 7) {
        orvane::net::copyRecordText(record.ipAddress, sizeof record.ipAddress, argv[3]);
        orvane::net::copyRecordText(record.subnetMask, sizeof record.subnetMask, argv[4]);
        orvane::net::copyRecordText(record.gateway, sizeof record.gateway, argv[5]);
        orvane::net::copyRecordText(record.dnsServer, sizeof record.dnsServer, argv[6]);
        result = AssignPcIpAddr(1, &record, 8000);
    } else {
        return usage();
    }
    std::printf("result=%d\n", result);
    printNote();
    printRecord(record);
    return 0;
}
