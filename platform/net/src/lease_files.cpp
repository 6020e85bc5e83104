#include "orvane/net/adapter_list.h"

#include <dirent.h>
#include <fstream>

namespace orvane::net {
namespace {

std::string trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) {
        return {};
    }
    std::size_t e = s.find_last_not_of(" \t\r;");
    return std::string(s.substr(b, e - b + 1));
}

// dhclient appends a lease block per lease, so the last block for the
// interface that names the address is the one in force.
std::string fromDhclientFile(const std::string &path, const std::string &interfaceName,
                             const std::string &address) {
    std::ifstream in(path);
    if (!in) {
        return {};
    }
    std::string found;
    std::string line;
    bool inLease = false;
    std::string leaseInterface;
    std::string leaseAddress;
    std::string leaseServer;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.rfind("lease", 0) == 0 && t.find('{') != std::string::npos) {
            inLease = true;
            leaseInterface.clear();
            leaseAddress.clear();
            leaseServer.clear();
        } else if (inLease && t == "}") {
            inLease = false;
            if (leaseInterface == interfaceName && leaseAddress == address &&
                !leaseServer.empty()) {
                found = leaseServer;
            }
        } else if (inLease && t.rfind("interface ", 0) == 0) {
            std::string v = trim(t.substr(10));
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
                v = v.substr(1, v.size() - 2);
            }
            leaseInterface = v;
        } else if (inLease && t.rfind("fixed-address ", 0) == 0) {
            leaseAddress = trim(t.substr(14));
        } else if (inLease && t.rfind("option dhcp-server-identifier ", 0) == 0) {
            leaseServer = trim(t.substr(30));
        }
    }
    return found;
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
        if (name.rfind("internal-", 0) != 0 || name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        std::ifstream in(dir + "/" + name);
        std::string line;
        std::string leaseAddress;
        std::string server;
        while (std::getline(in, line)) {
            if (line.rfind("ADDRESS=", 0) == 0) {
                leaseAddress = trim(line.substr(8));
            } else if (line.rfind("SERVER_ADDRESS=", 0) == 0) {
                server = trim(line.substr(15));
            }
        }
        if (leaseAddress == address && !server.empty()) {
            found = server;
            break;
        }
    }
    ::closedir(d);
    return found;
}

} // namespace

std::string dhcpServerFromLeases(const std::string &interfaceName, const std::string &address,
                                 const std::string &dhclientDir,
                                 const std::string &networkManagerDir) {
    if (interfaceName.empty() || address.empty()) {
        return {};
    }
    std::string server = fromDhclientFile(dhclientDir + "/dhclient." + interfaceName + ".leases",
                                          interfaceName, address);
    if (server.empty()) {
        server = fromDhclientFile(dhclientDir + "/dhclient.leases", interfaceName, address);
    }
    if (server.empty()) {
        server = fromNetworkManagerDir(networkManagerDir, interfaceName, address);
    }
    return server;
}

} // namespace orvane::net
