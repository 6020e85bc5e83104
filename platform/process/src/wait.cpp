/*
 * Lists live processes from /proc and matches names the way the kernel shortens them.
 * waitForProcessEnd polls that listing until a named process is gone. It takes an injected sleeper
 * and lister, falling back to real sleeps and listProcesses, and kills the last match still
 * present when its looks run out.
 */
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <signal.h>
#include <thread>

#include "orvane/process/process.h"

namespace orvane::process {

namespace {

// The kernel keeps process names to this many bytes.
constexpr size_t kCommLength = 15;
constexpr auto kPollInterval = std::chrono::seconds(1);

bool allDigits(const char *text) {
    // An empty name is rejected, and names such as "self" or "." fail at their first non-digit, so
    // only process directories count.
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        if (!std::isdigit(static_cast<unsigned char>(*text))) {
            return false;
        }
    }
    return true;
}

// The state letter follows the name in parentheses, which may itself hold
// spaces and parentheses; the last ")" ends it.
bool isZombie(const std::string &statPath) {
    std::ifstream in(statPath);
    std::string line;
    if (!std::getline(in, line)) {
        return false;
    }
    // For "12 (a) b) Z 1", rfind finds the last ")", and two places on, past the space, is "Z". An
    // unreadable stat counts as not a zombie.
    size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

} // namespace

std::vector<ProcessEntry> listProcesses(const std::string &procRoot) {
    std::vector<ProcessEntry> entries;
    DIR *dir = opendir(procRoot.c_str());
    if (dir == nullptr) {
        return entries;
    }
    while (dirent *entry = readdir(dir)) {
        if (!allDigits(entry->d_name)) {
            continue;
        }
        std::string base = procRoot + "/" + entry->d_name;
        if (isZombie(base + "/stat")) {
            continue;
        }
        ProcessEntry process;
        process.pid = static_cast<pid_t>(std::atol(entry->d_name));
        std::ifstream comm(base + "/comm");
        // getline drops the trailing newline of comm; an unreadable or empty name becomes
        // "unknown".
        if (!std::getline(comm, process.name) || process.name.empty()) {
            process.name = "unknown";
        }
        entries.push_back(std::move(process));
    }
    closedir(dir);
    return entries;
}

bool processNameMatches(std::string_view kernelName, std::string_view wanted) {
    // A 17-letter wanted name, for example, is cut to its first 15 letters before comparing, as
    // the kernel stores it.
    if (wanted.size() > kCommLength) {
        wanted = wanted.substr(0, kCommLength);
    }
    if (kernelName.size() != wanted.size()) {
        return false;
    }
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(kernelName[i])) !=
            std::tolower(static_cast<unsigned char>(wanted[i]))) {
            return false;
        }
    }
    return true;
}

WaitOutcome waitForProcessEnd(std::string_view name, int limitSeconds, const Sleeper &sleeper,
                              const std::function<std::vector<ProcessEntry>()> &lister) {
    auto sleep = [&sleeper](std::chrono::milliseconds d) {
        if (sleeper) {
            sleeper(d);
        } else {
            std::this_thread::sleep_for(d);
        }
    };
    auto list = [&lister] { return lister ? lister() : listProcesses(); };

    sleep(kPollInterval);
    pid_t lastFound = 0;
    // With limitSeconds 5 there are four looks, at i 1 to 4, each after a one-second sleep. A
    // limit of 1 or less makes no look and reports Ended.
    for (int i = 1; i < limitSeconds; ++i) {
        lastFound = 0;
        for (const ProcessEntry &process : list()) {
            if (processNameMatches(process.name, name)) {
                // The last matching entry in listing order is kept, so with several matches only
                // that one is killed.
                lastFound = process.pid;
            }
        }
        if (lastFound == 0) {
            return WaitOutcome::Ended;
        }
        sleep(kPollInterval);
    }
    if (lastFound == 0) {
        return WaitOutcome::Ended;
    }
    // Terminated is reported whatever kill returns.
    kill(lastFound, SIGKILL);
    return WaitOutcome::Terminated;
}

} // namespace orvane::process
