/*
 * Maps the machine name from uname to the one architecture word the rest of the program uses. Any
 * name not in the table, or a failed uname, gives "x86" and a false result.
 */
#include <array>
#include <cctype>
#include <sys/utsname.h>

#include "orvane/process/process.h"

namespace orvane::process {

namespace {

struct MachineWord {
    std::string_view machine;
    std::string_view word;
};

// uname's machine names, several per architecture, to the one word each.
constexpr std::array kMachines = {
    MachineWord{"x86_64", "x86_64"}, MachineWord{"amd64", "x86_64"},
    MachineWord{"i386", "x86"},      MachineWord{"i486", "x86"},
    MachineWord{"i586", "x86"},      MachineWord{"i686", "x86"},
    MachineWord{"x86", "x86"},       MachineWord{"aarch64", "aarch64"},
    MachineWord{"arm64", "aarch64"},
};

constexpr std::string_view kFallbackWord = "x86";

// Compares byte by byte after lowercasing, so a differing length fails at once and "AMD64" matches
// "amd64".
bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

bool architectureWord(std::string_view machine, std::string &word) {
    // The first table entry whose name matches wins. Several names share a word, so "i686" and
    // "x86" both give "x86".
    for (const MachineWord &m : kMachines) {
        if (sameLetters(machine, m.machine)) {
            word = m.word;
            return true;
        }
    }
    word = kFallbackWord;
    return false;
}

bool processorArchitecture(std::string &word) {
    utsname name{};
    if (uname(&name) != 0) {
        word = kFallbackWord;
        return false;
    }
    return architectureWord(name.machine, word);
}

} // namespace orvane::process
