/*
 * Turns the command-line words into Options, starting from the defaults in the struct. Each word
 * is either a switch or a flag that consumes the next word as its value, and that value is checked
 * by one of the small parsers above it. The first bad word stops parsing and returns an error
 * message. A repeated flag overwrites the earlier value, except --set, which accumulates. --help
 * does not stop the scan, so a bad word after it still fails.
 */
#include "options.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace routersim {
namespace {

// Base 0 accepts decimal, 0x hex and leading-0 octal: "0x10" gives 16 and "010" gives 8. The whole
// text must be consumed, so "12ms" fails, and errno catches values beyond long. The bounds are
// inclusive, and *out is untouched on failure.
bool ParseInt(const std::string &text, long min, long max, long *out) {
    if (text.empty()) {
        return false;
    }
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value < min || value > max) {
        return false;
    }
    *out = value;
    return true;
}

// The leading '-' is refused because strtoull would negate it, turning "-1" into the largest
// value. Anything above 32 bits fails; "0x00030101" passes.
bool ParseU32(const std::string &text, std::uint32_t *out) {
    if (text.empty() || text[0] == '-') {
        return false;
    }
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull) {
        return false;
    }
    *out = static_cast<std::uint32_t>(value);
    return true;
}

// "connect" is accepted only when allowConnect is set, which is the logical link alone; *out is
// untouched on failure.
bool ParseLink(const std::string &text, bool allowConnect, LinkMode *out) {
    if (text == "up") {
        *out = LinkMode::Up;
    } else if (text == "down") {
        *out = LinkMode::Down;
    } else if (allowConnect && text == "connect") {
        *out = LinkMode::Connect;
    } else {
        return false;
    }
    return true;
}

} // namespace

// Returns a string literal that lives for the whole run. main prints it to stdout for --help, and
// to stderr after a parse error.
const char *UsageText() {
    return "usage: routersim [options]\n"
           "  --address ADDR          LAN address the router answers from (192.168.2.1)\n"
           "  --port N                UDP port (1040)\n"
           "  --device IF             listen on this device (default: the one holding ADDR)\n"
           "  --state FILE            settings saved by 'save' and loaded at start and reboot\n"
           "  --login USER:PASSWORD   the login whose key requests must carry (factory login)\n"
           "  --product ID            product identifier in discovery replies (0x00030101);\n"
           "                          0x00040101 and 0x00040102 make a DSL router of style A\n"
           "                          and B, which also holds the dsl_ keys of its circuit\n"
           "  --product-after-reboot ID   another identifier once the router has rebooted\n"
           "  --login-after-write USER:PASSWORD   switch to this login after answering the "
           "first write\n"
           "  --set 'KEY [INDEX] VALUE'   a setting at start, over the factory or saved ones "
           "(repeatable)\n"
           "  --reboot-time MS        silence after a reboot request (3000)\n"
           "  --connect-time MS       WAN connect to logical link up (500)\n"
           "  --ph-link up|down       physical WAN link (up)\n"
           "  --logic-link up|down|connect   logical WAN link; connect: down until a WAN connect "
           "(up)\n"
           "  --loss-in PCT           drop this percentage of requests\n"
           "  --loss-out PCT          drop this percentage of replies\n"
           "  --duplicate PCT         send this percentage of replies twice\n"
           "  --foreign-serial PCT    answer this percentage of requests with another serial\n"
           "  --delay MS              hold every reply this long\n"
           "  --seed N                seed of the fault injection (1)\n"
           "  --quiet                 no log line per request\n"
           "  --help                  this text\n"
           "Exit codes: 0 stopped by SIGTERM or SIGINT, 1 a run-time failure (socket),\n"
           "2 a bad command line or an unreadable state file.\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string> &args, std::string *error) {
    Options options;
    // Stores the message and yields nullopt, so each failure is a single return.
    auto fail = [error](const std::string &why) -> std::optional<Options> {
        *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &option = args[i];
        // -h is the only short form; every other flag must be spelled in full.
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--quiet") {
            options.quiet = true;
            continue;
        }
        // Built once; a word in this list always consumes the next word as its value, whichever
        // branch below handles it.
        static const std::vector<std::string> kValueOptions = {"--address",
                                                               "--port",
                                                               "--device",
                                                               "--state",
                                                               "--login",
                                                               "--product",
                                                               "--product-after-reboot",
                                                               "--set",
                                                               "--login-after-write",
                                                               "--reboot-time",
                                                               "--connect-time",
                                                               "--delay",
                                                               "--ph-link",
                                                               "--logic-link",
                                                               "--loss-in",
                                                               "--loss-out",
                                                               "--duplicate",
                                                               "--foreign-serial",
                                                               "--seed"};
        if (std::find(kValueOptions.begin(), kValueOptions.end(), option) == kValueOptions.end()) {
            return fail("unknown option: " + option);
        }
        // The value is taken even if it starts with "--": "--device --quiet" names the device
        // "--quiet".
        if (i + 1 >= args.size()) {
            return fail(option + " needs a value");
        }
        const std::string &value = args[++i];
        long number = 0;
        // Both helpers parse into the shared `number` and assign the field only on success; the
        // percentage range 0 to 100 is inclusive.
        auto percent = [&](int *field) {
            if (!ParseInt(value, 0, 100, &number)) {
                return false;
            }
            *field = static_cast<int>(number);
            return true;
        };
        // Durations from 0 up to 3600000 ms, one hour.
        auto millis = [&](int *field) {
            if (!ParseInt(value, 0, 3600000, &number)) {
                return false;
            }
            *field = static_cast<int>(number);
            return true;
        };
        bool ok = true;
        if (option == "--address") {
            in_addr parsed{};
            ok = inet_pton(AF_INET, value.c_str(), &parsed) == 1;
            // The text is stored before the check, but a failed check returns an error, so the
            // stored value is never used.
            options.address = value;
        } else if (option == "--port") {
            // Port 0 is outside the range and fails.
            ok = ParseInt(value, 1, 65535, &number);
            options.port = static_cast<std::uint16_t>(number);
        } else if (option == "--device") {
            ok = !value.empty();
            options.device = value;
        } else if (option == "--state") {
            ok = !value.empty();
            options.stateFile = value;
        } else if (option == "--login") {
            // Only the first colon splits, and the user may not be empty: "u:p:q" gives user "u"
            // and password "p:q", and "u:" gives an empty password.
            const std::size_t colon = value.find(':');
            ok = colon != std::string::npos && colon > 0;
            if (ok) {
                options.loginUser = value.substr(0, colon);
                options.loginPassword = value.substr(colon + 1);
            }
        } else if (option == "--product") {
            ok = ParseU32(value, &options.productId);
        } else if (option == "--login-after-write") {
            const std::size_t colon = value.find(':');
            ok = colon != std::string::npos && colon > 0;
            if (ok) {
                options.loginAfterWriteUser = value.substr(0, colon);
                options.loginAfterWritePassword = value.substr(colon + 1);
            }
        } else if (option == "--set") {
            // Only emptiness is checked here; Run parses the line and rejects it if it does not
            // apply as one line.
            ok = !value.empty();
            options.presets.push_back(value);
        } else if (option == "--product-after-reboot") {
            std::uint32_t id = 0;
            ok = ParseU32(value, &id);
            // Assigned even after a failed parse, but that case returns an error on the next
            // check.
            options.productAfterReboot = id;
        } else if (option == "--reboot-time") {
            ok = millis(&options.rebootMs);
        } else if (option == "--connect-time") {
            ok = millis(&options.connectMs);
        } else if (option == "--delay") {
            ok = millis(&options.delayMs);
        } else if (option == "--ph-link") {
            ok = ParseLink(value, false, &options.physicalLink);
        } else if (option == "--logic-link") {
            ok = ParseLink(value, true, &options.logicalLink);
        } else if (option == "--loss-in") {
            ok = percent(&options.lossInPercent);
        } else if (option == "--loss-out") {
            ok = percent(&options.lossOutPercent);
        } else if (option == "--duplicate") {
            ok = percent(&options.duplicatePercent);
        } else if (option == "--foreign-serial") {
            ok = percent(&options.foreignSerialPercent);
        } else if (option == "--seed") {
            std::uint32_t seed = 0;
            // Read as a 32-bit value, though the field is 64 bits wide.
            ok = ParseU32(value, &seed);
            options.seed = seed;
        }
        if (!ok) {
            return fail("bad value for " + option + ": " + value);
        }
    }
    return options;
}

} // namespace routersim
