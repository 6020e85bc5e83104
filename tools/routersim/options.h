// The emulator's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace routersim {

enum class LinkMode { Up, Down, Connect };

struct Options {
    std::string address = "192.168.2.1";
    std::uint16_t port = 1040;
    std::string device; // empty: the device that holds the address
    std::string stateFile;
    std::string loginUser = "pakorvintelum";
    std::string loginPassword;
    // A login the router switches to once it has answered its first write,
    // as if its owner had changed it from another computer meanwhile.
    std::string loginAfterWriteUser;
    std::string loginAfterWritePassword;
    std::uint32_t productId = 0x00030101u;
    std::optional<std::uint32_t> productAfterReboot;
    int rebootMs = 3000;
    int connectMs = 500;
    LinkMode physicalLink = LinkMode::Up;
    LinkMode logicalLink = LinkMode::Up;
    int lossInPercent = 0;
    int lossOutPercent = 0;
    int duplicatePercent = 0;
    int foreignSerialPercent = 0;
    int delayMs = 0;
    std::uint64_t seed = 1;
    // Key lines ("key value" or "key index value") applied over the factory
    // settings or the state file at start: a router in a given state.
    std::vector<std::string> presets;
    bool quiet = false;
    bool help = false;
};

// Parses argv[1..]; on failure returns nullopt and sets *error.
std::optional<Options> ParseOptions(const std::vector<std::string> &args, std::string *error);

const char *UsageText();

} // namespace routersim
