/*
 * Finds which DHCP server handed a given IPv4 address to an interface by reading lease files.
 * dhcpServerFromLeases tries the per-interface dhclient file, then the shared dhclient.leases,
 * then NetworkManager's internal lease files, and stops at the first non-empty answer. Each file
 * is read into a string, and the parsers work on string_view slices of that string. Results are
 * copied out as std::string, and an empty string means no match.
 */
#include "orvane/net/adapter_list.h"

#include <dirent.h>
#include <fstream>

namespace orvane::net {
namespace {

constexpr std::size_t kLeaseFileLimit = 1024 * 1024;

std::string_view trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) {
        return {};
    }
    std::size_t e = s.find_last_not_of(" \t\r;");
    return s.substr(b, e - b + 1);
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Calls visit for each line of text, without the line end.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        visit(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

// Lease files are small; a huge one is not a lease file and is not read whole.
std::string readSmallFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    // Reads at most kLeaseFileLimit bytes and shrinks to what was read, so a missing file gives
    // empty text and a larger file gives only its first megabyte.
    std::string text(kLeaseFileLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string fromNetworkManagerDir(const std::string &dir, const std::string &interfaceName,
                                  const std::string &address) {
    DIR *d = ::opendir(dir.c_str());
    if (d == nullptr) {
        return {};
    }
    const std::string suffix = "-" + interfaceName + ".lease";
    std::string found;
    while (const dirent *entry = ::readdir(d)) {
        std::string name = entry->d_name;
        // Only names of the form internal-<anything>-<ifname>.lease qualify; readdir order is
        // unspecified, so when several match, which one answers first depends on the directory.
        if (!startsWith(name, "internal-") || name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        found = dhcpServerInNetworkManagerLease(readSmallFile(dir + "/" + name), address);
        if (!found.empty()) {
            break;
        }
    }
    ::closedir(d);
    return found;
}

} // namespace

// dhclient appends a block per lease, so the last block for the interface
// that names the address is the one in force.
std::string dhcpServerInDhclientLeases(std::string_view text, std::string_view interfaceName,
                                       std::string_view address) {
    std::string found;
    bool inLease = false;
    std::string_view leaseInterface;
    std::string_view leaseAddress;
    std::string_view leaseServer;
    forEachLine(text, [&](std::string_view line) {
        std::string_view t = trim(line);
        if (startsWith(t, "lease") && t.find('{') != std::string_view::npos) {
            inLease = true;
            leaseInterface = leaseAddress = leaseServer = {};
        } else if (inLease && t == "}") {
            inLease = false;
            if (!address.empty() && leaseInterface == interfaceName && leaseAddress == address &&
                !leaseServer.empty()) {
                found = std::string(leaseServer);
            }
        } else if (inLease && startsWith(t, "interface ")) {
            // 10 is the length of 'interface '; the line was already trimmed of its ';', so the
            // quoted name loses only its quotes here.
            std::string_view v = trim(t.substr(10));
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
                v = v.substr(1, v.size() - 2);
            }
            leaseInterface = v;
        } else if (inLease && startsWith(t, "fixed-address ")) {
            leaseAddress = trim(t.substr(14));
        } else if (inLease && startsWith(t, "option dhcp-server-identifier ")) {
            leaseServer = trim(t.substr(30));
        }
    });
    return found;
}

std::string dhcpServerInNetworkManagerLease(std::string_view text, std::string_view address) {
    std::string_view leaseAddress;
    std::string_view server;
    // Keys must start the line, and a repeated key keeps its last value; the server is returned
    // only when ADDRESS equals the wanted address, and an empty address never matches.
    forEachLine(text, [&](std::string_view line) {
        if (startsWith(line, "ADDRESS=")) {
            leaseAddress = trim(line.substr(8));
        } else if (startsWith(line, "SERVER_ADDRESS=")) {
            server = trim(line.substr(15));
        }
    });
    return !address.empty() && leaseAddress == address ? std::string(server) : std::string{};
}

std::string dhcpServerFromLeases(const std::string &interfaceName, const std::string &address,
                                 const std::string &dhclientDir,
                                 const std::string &networkManagerDir) {
    if (interfaceName.empty() || address.empty()) {
        return {};
    }
    std::string server = dhcpServerInDhclientLeases(
        readSmallFile(dhclientDir + "/dhclient." + interfaceName + ".leases"), interfaceName,
        address);
    if (server.empty()) {
        server = dhcpServerInDhclientLeases(readSmallFile(dhclientDir + "/dhclient.leases"),
                                            interfaceName, address);
    }
    if (server.empty()) {
        server = fromNetworkManagerDir(networkManagerDir, interfaceName, address);
    }
    return server;
}

} // namespace orvane::net
