#include "host_assign.h"

#include "zrai_host.h"

#include "orvane/net/link.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orvane::host {
namespace {

bool typeCanBeAddressed(int32_t type) {
    return type == ADAPTER_TYPE_ETHERNET || type == ADAPTER_TYPE_IEEE80211;
}

// What the last assignment on this thread said about its back end, for the
// caller's session log.
thread_local std::string lastNote;

void note(const std::string &text) {
    lastNote = text;
    std::fprintf(stderr, "host address: %s\n", text.c_str());
}

const char *backendName(net::BackendKind kind) {
    switch (kind) {
    case net::BackendKind::NetworkManager:
        return "NetworkManager";
    case net::BackendKind::IpRoute:
        return "iproute2";
    case net::BackendKind::Helper:
        return "iproute2 through the privileged helper";
    case net::BackendKind::None:
        break;
    }
    return "none";
}

std::unique_ptr<net::HostConfigurator> configuratorFor(HostSystem &system,
                                                       const std::string &ifname, int ifindex) {
    auto configurator = net::chooseConfigurator(system.runner, system.tools, ifname, ifindex);
    lastNote = std::string("configuration backend ") +
               backendName(configurator ? configurator->kind() : net::BackendKind::None);
    std::printf("host address: %s\n", lastNote.c_str());
    return configurator;
}

// Runs step with the chosen back end; when that was NetworkManager and it
// turned out to be out of reach, once more with the privileged one.
template <typename Step>
bool withFallback(std::unique_ptr<net::HostConfigurator> &configurator, HostSystem &system,
                  const std::string &ifname, int ifindex, Step step) {
    if (step(*configurator)) {
        return true;
    }
    std::string why;
    if (configurator->kind() != net::BackendKind::NetworkManager ||
        !configurator->unavailable(why)) {
        return false;
    }
    auto fallback = net::chooseElevatedConfigurator(system.runner, system.tools, ifname, ifindex);
    note(why + "; " +
         (fallback ? std::string("falling back to ") + backendName(fallback->kind())
                   : std::string("no other back end")));
    if (!fallback) {
        return false;
    }
    configurator = std::move(fallback);
    return step(*configurator);
}

int32_t assignStatic(const AdapterRecord &record, HostSystem &system) {
    std::string ifname = fieldText(record.adapterName, sizeof record.adapterName);
    auto configurator = configuratorFor(system, ifname, record.interfaceIndex);
    if (!configurator) {
        return ZRAI_ASSIGN_NO_BACKEND;
    }
    net::StaticConfig config;
    config.address = fieldText(record.ipAddress, sizeof record.ipAddress);
    config.mask = fieldText(record.subnetMask, sizeof record.subnetMask);
    config.gateway = fieldText(record.gateway, sizeof record.gateway);
    config.dns = fieldText(record.dnsServer, sizeof record.dnsServer);
    return withFallback(configurator, system, ifname, record.interfaceIndex,
                        [&](net::HostConfigurator &c) { return c.setStatic(ifname, config); })
               ? ZRAI_ASSIGN_DONE
               : ZRAI_ASSIGN_FAILED;
}

// Overwrites what the system reports afresh; the flags the wizard set from its
// own inventory (wireless, virtual, PnP id) and the DNS server stay.
void refreshRecord(const net::Adapter &fresh, AdapterRecord &record) {
    net::copyRecordText(record.macText, sizeof record.macText, fresh.macText);
    record.dhcpEnabled = fresh.dhcpEnabled ? 1 : 0;
    record.interfaceIndex = fresh.index;
    record.interfaceType = fresh.type;
    net::copyRecordText(record.adapterName, sizeof record.adapterName, fresh.name);
    net::copyRecordText(record.description, sizeof record.description, fresh.description);
    net::copyRecordText(record.ipAddress, sizeof record.ipAddress, fresh.ipAddress);
    net::copyRecordText(record.subnetMask, sizeof record.subnetMask, fresh.subnetMask);
    net::copyRecordText(record.gateway, sizeof record.gateway, fresh.gateway);
    net::copyRecordText(record.dhcpServer, sizeof record.dhcpServer, fresh.dhcpServer);
    record.valid = 1;
}

// listed: the adapters as they were when the request was checked.
int32_t assignDhcp(AdapterRecord &record, const std::vector<net::Adapter> &listed,
                   HostSystem &system) {
    std::string ifname = fieldText(record.adapterName, sizeof record.adapterName);
    if (auto configurator = configuratorFor(system, ifname, record.interfaceIndex)) {
        // Handing the adapter to DHCP takes its addresses away; without a
        // client to bring a lease it would be left with none.
        if (!configurator->canRenew()) {
            std::printf("host address: no DHCP client on this system\n");
            return ZRAI_ASSIGN_FAILED;
        }
        // A failure to hand over shows in the renewal and the refreshed
        // record; only a NetworkManager out of reach changes the back end.
        withFallback(configurator, system, ifname, record.interfaceIndex,
                     [&](net::HostConfigurator &c) { return c.canRenew() && c.setDhcp(ifname); });
        // Every entry of the adapter is renewed; when several match, the
        // last one decides.
        int32_t result = ZRAI_ASSIGN_DONE;
        for (const net::Adapter &a : listed) {
            if (a.index != record.interfaceIndex || a.name != ifname) {
                continue;
            }
            switch (configurator->renew(a.name, system.tools.leaseWait)) {
            case net::RenewOutcome::Done:
                result = ZRAI_ASSIGN_DONE;
                break;
            case net::RenewOutcome::TimedOut:
                result = ZRAI_ASSIGN_RENEW_TIMEOUT;
                break;
            case net::RenewOutcome::Failed:
                result = ZRAI_ASSIGN_FAILED;
                break;
            }
        }
        if (result != ZRAI_ASSIGN_DONE) {
            return result;
        }
    }

    record.valid = 0;
    std::vector<net::Adapter> adapters;
    if (!system.adapters.list(adapters) || adapters.empty()) {
        return ZRAI_ASSIGN_NO_ADAPTER;
    }
    for (const net::Adapter &a : adapters) {
        if (a.type > net::kLastWalkedType) {
            break; // the system's list ends its wired part at a mobile-broadband modem
        }
        if (a.type == net::kTypeEthernet && a.index == record.interfaceIndex) {
            refreshRecord(a, record);
            return ZRAI_ASSIGN_DONE;
        }
    }
    return ZRAI_ASSIGN_ADAPTER_GONE;
}

} // namespace

std::string fieldText(const char *field, std::size_t width) {
    return std::string(field, strnlen(field, width));
}

bool isInterfaceName(const std::string &text) {
    return net::isInterfaceName(text);
}

std::string lastAssignNote() {
    return lastNote;
}

int32_t assignPcIpAddr(int32_t staticForm, AdapterRecord *record, HostSystem &system) {
    if (record == nullptr) {
        return ZRAI_ASSIGN_NO_ADAPTER;
    }
    // Only wired and wireless adapters can be given an address; anything else
    // is refused rather than reported as done.
    if (!typeCanBeAddressed(record->interfaceType)) {
        return ZRAI_ASSIGN_FAILED;
    }
    // The name comes from the caller and goes into argument lists and file
    // paths of commands that run as root: it must be the name of the very
    // adapter the record's index names.
    const std::string ifname = fieldText(record->adapterName, sizeof record->adapterName);
    if (!isInterfaceName(ifname)) {
        return ZRAI_ASSIGN_FAILED;
    }
    std::vector<net::Adapter> adapters;
    if (!system.adapters.list(adapters) || adapters.empty()) {
        if (staticForm != 0) {
            return ZRAI_ASSIGN_FAILED;
        }
        record->valid = 0;
        return ZRAI_ASSIGN_NO_ADAPTER;
    }
    const bool named = std::any_of(adapters.begin(), adapters.end(), [&](const net::Adapter &a) {
        return a.name == ifname && a.index == record->interfaceIndex;
    });
    if (!named) {
        return ZRAI_ASSIGN_FAILED;
    }
    if (staticForm != 0) {
        return assignStatic(*record, system);
    }
    return assignDhcp(*record, adapters, system);
}

int32_t checkNetworkAlive(int32_t interfaceIndex, net::AdapterSource &adapters) {
    std::vector<net::Adapter> list;
    if (!adapters.list(list)) {
        return 0;
    }
    for (const net::Adapter &a : list) {
        if (a.type == net::kTypeEthernet && a.index == interfaceIndex && a.hasLink()) {
            return 1;
        }
    }
    return 0;
}

} // namespace orvane::host
