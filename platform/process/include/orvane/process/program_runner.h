// Running a system program to its end and reading what it printed: always an
// argument vector, never a shell command line, and never an unbounded wait.
#ifndef ORVANE_PROCESS_PROGRAM_RUNNER_H
#define ORVANE_PROCESS_PROGRAM_RUNNER_H

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace orvane::process {

struct RunResult {
    enum class Outcome { Exited, TimedOut, NotStarted };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;  // meaningful for Exited; a signal death reads as 128 + signal
    std::string output; // standard output, first 64 KiB

    bool succeeded() const { return outcome == Outcome::Exited && exitCode == 0; }
};

class ProgramRunner {
public:
    virtual ~ProgramRunner() = default;
    // argv[0] is the program's path. A program still running at the limit is
    // terminated with everything it forked (SIGTERM, then SIGKILL) and
    // reported as TimedOut.
    virtual RunResult run(const std::vector<std::string> &argv,
                          std::chrono::milliseconds limit) = 0;
};

// Standard input and error from /dev/null, no descriptor of the caller
// inherited, a process group of its own.
std::unique_ptr<ProgramRunner> makeSystemProgramRunner();

// The full path of an executable found in PATH or the system's sbin and bin
// folders (configuration tools live in sbin, which a user's PATH may lack);
// empty when there is none.
std::string findProgram(const std::string &name);

// The same from the system's own folders only (/usr/sbin, /usr/bin, /sbin,
// /bin), never from PATH: what runs as root must not be a user's ~/bin/ip.
std::string findSystemProgram(const std::string &name);

} // namespace orvane::process

#endif
