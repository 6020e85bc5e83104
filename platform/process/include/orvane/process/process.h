// Starting outside programs, waiting for them by name and naming the
// processor architecture. Argument vectors only: nothing here ever goes
// through a shell command line.
#ifndef ORVANE_PROCESS_PROCESS_H
#define ORVANE_PROCESS_PROCESS_H

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace orvane::process {

struct StartOptions {
    // Run with administrator rights: directly when we are root, else through pkexec.
    bool elevate = false;
};

struct StartResult {
    bool started = false;
    pid_t pid = -1; // the started program's process id
    int error = 0;  // errno of the failed step when not started
};

// Starts program with args, detached from us (its own session, standard
// streams on /dev/null, none of our descriptors), so it outlives a wizard
// that ends and never stays behind as our zombie. A relative program path is
// taken from the current folder, as the caller wrote it. Started means the
// program image was executed.
StartResult startDetached(const std::string &program, const std::vector<std::string> &args,
                          const StartOptions &options = {});

// Where pkexec is, or empty.
std::string findPkexec();

using Sleeper = std::function<void(std::chrono::milliseconds)>;

struct ProcessEntry {
    pid_t pid = 0;
    std::string name; // /proc/<pid>/comm, "unknown" when unreadable
};

// Lists the live processes (zombies left out) of this machine's /proc, or of
// procRoot for tests.
std::vector<ProcessEntry> listProcesses(const std::string &procRoot = "/proc");

// Whether a process name as the kernel keeps it (cut to 15 bytes) is wanted,
// without regard to case.
bool processNameMatches(std::string_view kernelName, std::string_view wanted);

enum class WaitOutcome { Ended, Terminated };

// Sleeps a second, then looks once a second (fewer than limitSeconds looks in
// all) for a live process of that name. When one is still there at the end,
// the last one found is killed.
WaitOutcome waitForProcessEnd(std::string_view name, int limitSeconds, const Sleeper &sleeper = {},
                              const std::function<std::vector<ProcessEntry>()> &lister = {});

// The architecture word the device console tool's file name carries: "x86",
// "x86_64" or "aarch64". Returns true for a machine it knows; otherwise the
// word is "x86" and the result false.
bool processorArchitecture(std::string &word);

// The same mapping over a machine name as uname reports it.
bool architectureWord(std::string_view machine, std::string &word);

} // namespace orvane::process

#endif
