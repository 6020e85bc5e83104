// A program we keep talking to for as long as we run: requests go to its
// standard input as lines, answers come back from its standard output as
// lines. Both ends are one socket, so a write to a program that has gone
// fails instead of raising SIGPIPE in us, and the program sees the end of its
// input when we close or end.
#ifndef ORVANE_PROCESS_COPROCESS_H
#define ORVANE_PROCESS_COPROCESS_H

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orvane::process {

class Coprocess {
public:
    using Clock = std::chrono::steady_clock;

    Coprocess() = default;
    ~Coprocess();
    Coprocess(const Coprocess &) = delete;
    Coprocess &operator=(const Coprocess &) = delete;

    // argv[0] is the program's path; started means the program image runs.
    // Standard error goes to /dev/null, no other descriptor of ours is inherited.
    bool start(const std::vector<std::string> &argv);
    bool running() const { return fd_ >= 0; }
    pid_t pid() const { return pid_; }

    bool writeLine(const std::string &line);
    // The next line without its newline; none at the end of the output, at
    // the deadline (timedOut() is then true) or for a line longer than 4 KiB.
    std::optional<std::string> readLine(Clock::time_point deadline);
    bool timedOut() const { return timedOut_; }

    // Closes our end, so the program sees the end of its input, and waits up
    // to grace for it to end. A program that outlives the grace is killed
    // when we may (one that runs as another user cannot be, and is left to
    // end by itself at its end of input).
    void close(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

private:
    int fd_ = -1;
    pid_t pid_ = -1;
    std::string buffer_;
    bool timedOut_ = false;
};

} // namespace orvane::process

#endif
