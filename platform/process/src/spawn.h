// The one way this library starts a program: fork, set the child up, exec,
// and learn through a close-on-exec pipe whether the exec happened. The
// detached start and the bounded run differ only in the child's setup.
#ifndef ORVANE_PROCESS_SPAWN_H
#define ORVANE_PROCESS_SPAWN_H

#include <string>
#include <sys/types.h>
#include <vector>

namespace orvane::process::detail {

// argv as exec wants it, built before fork: after fork, in a threaded
// process, the child may not allocate.
class ArgumentVector {
public:
    explicit ArgumentVector(std::vector<std::string> words);
    const char *path() const { return words_.front().c_str(); }
    char *const *argv() const { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char *> pointers_;
};

// The highest descriptor number a process can have open, for closing them
// one by one where the kernel cannot close a range.
int openDescriptorBound();

struct ChildSetup {
    // A session of its own (nothing of ours can signal it, no terminal), or
    // else a process group of its own (a time-out can end what it forked).
    bool newSession = false;
    // Where standard input and output go; -1 is /dev/null. Error is /dev/null.
    int stdinFd = -1;
    int stdoutFd = -1;
    int maxFd = openDescriptorBound(); // taken before fork
};

// Runs in the child after fork and never returns: async-signal-safe calls
// only. Closes every descriptor but the standard three and report (which is
// close-on-exec), clears the signal mask, execs; on failure writes errno to
// report and exits with 127.
[[noreturn]] void execChild(const ArgumentVector &args, const ChildSetup &setup, int report);

// The report pipe's answer, read in the parent once the child's write end is
// closed: 0 when the program image runs, else the errno of the failed exec.
int readExecReport(int report);

bool readAll(int fd, void *out, size_t size);
void writeAll(int fd, const void *data, size_t size);

} // namespace orvane::process::detail

#endif
