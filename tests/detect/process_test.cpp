// Starting programs detached or running them to a bounded end, finding them
// by name in /proc, ending the ones that overstay, and the architecture word
// of the tool's file name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "netns.h"
#include "orvane/process/coprocess.h"
#include "orvane/process/process.h"
#include "orvane/process/program_runner.h"

namespace fs = std::filesystem;
using namespace orvane::process;

namespace {

// Each instance creates a fresh directory and removes it recursively when destroyed. The
// error_code overload keeps the destructor from throwing.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/orvane-process-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

// Parent directories are created first, so a nested fake /proc entry can be written in a single
// call.
void writeText(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Polls every 20 ms for up to 5 s. It returns true as soon as the condition holds and false at the
// deadline. The detached programs below cannot be waited on directly, so the tests use this
// instead.
bool waitUntil(const std::function<bool()> &condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Names are compared for exact equality, against the system's process list.
bool anyLiveNamed(const std::string &name) {
    for (const ProcessEntry &p : listProcesses()) {
        if (p.name == name) {
            return true;
        }
    }
    return false;
}

// Machine names map to a word, case-insensitively, as AMD64 shows. An unknown machine returns
// false but still overwrites the word with "x86", which is why each row starts from "stale". The
// host's own architecture must yield a non-empty word.
TEST(ArchitectureWord, MapsMachineNames) {
    struct Row {
        const char *machine;
        const char *word;
        bool known;
    };
    const Row rows[] = {
        {"x86_64", "x86_64", true}, {"AMD64", "x86_64", true},    {"i686", "x86", true},
        {"i386", "x86", true},      {"aarch64", "aarch64", true}, {"arm64", "aarch64", true},
        {"riscv64", "x86", false},  {"", "x86", false},
    };
    for (const Row &row : rows) {
        std::string word = "stale";
        EXPECT_EQ(architectureWord(row.machine, word), row.known) << row.machine;
        EXPECT_EQ(word, row.word) << row.machine;
    }
    std::string word;
    processorArchitecture(word);
    EXPECT_FALSE(word.empty());
}

// The first name is the one the kernel keeps, and case is ignored. "devcon_aarch64_" is 15
// characters, the most the kernel stores, so it matches a longer full name by prefix. A shorter
// name such as "devcon" must match the whole name.
TEST(ProcessName, MatchesAsTheKernelKeepsIt) {
    EXPECT_TRUE(processNameMatches("devcon_x86_64", "DEVCON_X86_64"));
    EXPECT_TRUE(processNameMatches("devcon_aarch64_", "devcon_aarch64_longer"));
    EXPECT_FALSE(processNameMatches("devcon", "devcon_x86"));
    EXPECT_FALSE(processNameMatches("devcon_x86_64", "devcon"));
}

// In this fake /proc, 12 is alive, while 13 has state Z and is dropped. 14 has no comm file and is
// reported as "unknown". The name of 15 itself contains ") Z", so its state must be taken after
// the last ')' of stat, which makes it S, alive. The entry "self" is not numeric and is skipped.
// The results are sorted because directory order is unspecified.
TEST(ProcessList, ReadsNamesAndLeavesZombiesOut) {
    TempDir proc;
    writeText(proc.path() / "12/comm", "devcon_x86_64\n");
    writeText(proc.path() / "12/stat", "12 (devcon_x86_64) S 1 12 12 0\n");
    writeText(proc.path() / "13/comm", "devcon_x86_64\n");
    writeText(proc.path() / "13/stat", "13 (devcon_x86_64) Z 1 13 13 0\n");
    writeText(proc.path() / "14/stat", "14 (x) S 1 14 14 0\n"); // name unreadable
    writeText(proc.path() / "15/comm", "a) Z\n");
    writeText(proc.path() / "15/stat", "15 (a) Z) S 1 15 15 0\n"); // tricky name, alive
    writeText(proc.path() / "self/comm", "not a process\n");

    std::vector<ProcessEntry> found = listProcesses(proc.path().string());
    std::sort(found.begin(), found.end(),
              [](const ProcessEntry &a, const ProcessEntry &b) { return a.pid < b.pid; });
    // That leaves three entries: 12, 14 and 15.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].pid, 12);
    EXPECT_EQ(found[0].name, "devcon_x86_64");
    EXPECT_EQ(found[1].pid, 14);
    EXPECT_EQ(found[1].name, "unknown");
    EXPECT_EQ(found[2].pid, 15);
}

// The limit is passed to waitForProcessEnd, and outcome and sleeps are the results expected from
// it.
struct WaitScript {
    int looksWithProcess; // how many looks still find the process
    int limit;
    WaitOutcome outcome;
    int sleeps;
};

// The lister always reports init, and it adds the tool while fewer than looksWithProcess looks
// have been made. The sleeper checks for one-second pauses and counts them. In the second row the
// process is seen twice and then found gone, after three sleeps in all.
TEST(WaitForProcessEnd, SleepsAndLooksAsScripted) {
    const WaitScript scripts[] = {
        {0, 30, WaitOutcome::Ended, 1}, // gone at the first look
        {2, 30, WaitOutcome::Ended, 3}, // seen twice, then gone
        {0, 1, WaitOutcome::Ended, 1},  // a limit of one never looks
    };
    for (const WaitScript &s : scripts) {
        int looks = 0;
        int sleeps = 0;
        auto lister = [&] {
            std::vector<ProcessEntry> list = {{1, "init"}};
            if (looks++ < s.looksWithProcess) {
                list.push_back({999999, "devcon_x86_64"});
            }
            return list;
        };
        auto sleeper = [&](std::chrono::milliseconds d) {
            EXPECT_EQ(d, std::chrono::seconds(1));
            ++sleeps;
        };
        EXPECT_EQ(waitForProcessEnd("devcon_x86_64", s.limit, sleeper, lister), s.outcome);
        EXPECT_EQ(sleeps, s.sleeps);
    }
}

// /bin/sleep is copied under a pid-based name so that only this test's process matches. "orvslp"
// plus at most five digits is at most 11 characters, so the kernel does not truncate the name. The
// process outlives the three-sleep limit and is killed, giving Terminated. The fast sleeper skips
// the real waiting.
TEST(WaitForProcessEnd, KillsTheToolThatOverstays) {
    TempDir dir;
    std::string name = "orvslp" + std::to_string(getpid() % 100000);
    fs::path program = dir.path() / name;
    fs::copy_file("/bin/sleep", program);
    StartResult started = startDetached(program.string(), {"60"});
    ASSERT_TRUE(started.started) << started.error;
    ASSERT_TRUE(waitUntil([&] { return anyLiveNamed(name); }));

    int sleeps = 0;
    auto fast = [&](std::chrono::milliseconds) { ++sleeps; };
    EXPECT_EQ(waitForProcessEnd(name, 3, fast), WaitOutcome::Terminated);
    EXPECT_EQ(sleeps, 3);
    EXPECT_TRUE(waitUntil([&] { return !anyLiveNamed(name); }));
}

// A missing file gives ENOENT, a file without an execute bit (0644) gives EACCES, and a relative
// path through absent directories gives ENOENT. r.error holds the errno value.
TEST(StartDetached, ReportsWhatCouldNotStart) {
    TempDir dir;
    fs::path plain = dir.path() / "plain";
    writeText(plain, "#!/bin/sh\n");
    chmod(plain.c_str(), 0644);
    struct Row {
        std::string program;
        int error;
    };
    const Row rows[] = {
        {(dir.path() / "missing").string(), ENOENT},
        {plain.string(), EACCES},
        {"./no/such/tool", ENOENT},
    };
    for (const Row &row : rows) {
        StartResult r = startDetached(row.program, {"disable"});
        EXPECT_FALSE(r.started) << row.program;
        EXPECT_EQ(r.error, row.error) << row.program;
    }
}

// The script writes its $1 and its working directory to $2. If the arguments had passed through a
// shell, the ';' and $(id) inside `hostile` would have run touch. The verbatim text and the absent
// trap file show they did not, and the program runs in the test's current directory.
TEST(StartDetached, PassesArgumentsVerbatimAndLeavesNoChild) {
    TempDir dir;
    fs::path out = dir.path() / "out";
    fs::path trap = dir.path() / "trap";
    std::string hostile = "@\"a b\"; touch " + trap.string() + " $(id)";
    StartResult r = startDetached(
        "/bin/sh", {"-c", "printf '%s|%s' \"$1\" \"$(pwd)\" > \"$2\"", "sh", hostile, out.string()},
        // As root, elevation means starting the program directly.
        StartOptions{geteuid() == 0});
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_GT(r.pid, 0);
    // The redirect creates the file before printf writes to it, so the wait is for the '|' rather
    // than for the file to exist.
    ASSERT_TRUE(waitUntil([&] {
        std::ifstream in(out);
        std::string text;
        return std::getline(in, text) && text.find('|') != std::string::npos;
    }));
    std::ifstream in(out);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, hostile + "|" + fs::current_path().string());
    EXPECT_FALSE(fs::exists(trap));
    errno = 0;
    // WNOHANG returning -1 with ECHILD shows that the pid is not a child of this process.
    EXPECT_EQ(waitpid(r.pid, nullptr, WNOHANG), -1) << "the program must not be our child";
    EXPECT_EQ(errno, ECHILD);
}

// The shell lists its own descriptors into a .part file and renames it when done. The existence
// check therefore never sees a half-written list.
TEST(StartDetached, ProgramInheritsNoDescriptors) {
    TempDir dir;
    fs::path out = dir.path() / "fds";
    int fd = ::open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    // A number of 3 or more ensures it is not one of the standard descriptors, which the child
    // keeps legitimately.
    ASSERT_GE(fd, 3);
    StartResult r =
        startDetached("/bin/sh", {"-c", "ls /proc/$$/fd > \"$1.part\"; mv \"$1.part\" \"$1\"", "sh",
                                  out.string()});
    ::close(fd);
    ASSERT_TRUE(r.started) << r.error;
    ASSERT_TRUE(waitUntil([&] { return fs::exists(out); }));
    std::ifstream in(out);
    std::vector<std::string> listed;
    for (std::string line; std::getline(in, line);) {
        listed.push_back(line);
    }
    // The shell's own script descriptor may come and go; ours must not be there.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), std::to_string(fd)), 0);
}

// Arguments go straight to the program, and echo prints them joined by spaces plus a newline.
// /bin/false exits with code 1. A missing program or an empty vector gives NotStarted and no exit
// code.
TEST(ProgramRunner, ExitCodesOutputAndMissingPrograms) {
    auto runner = makeSystemProgramRunner();
    RunResult r = runner->run({"/bin/echo", "a b", ";", "$(id)"}, std::chrono::milliseconds(5000));
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.output, "a b ; $(id)\n") << "arguments reach the program untouched";
    r = runner->run({"/bin/false"}, std::chrono::milliseconds(5000));
    EXPECT_EQ(r.outcome, RunResult::Outcome::Exited);
    EXPECT_EQ(r.exitCode, 1);
    r = runner->run({"/nonexistent/program"}, std::chrono::milliseconds(5000));
    EXPECT_EQ(r.outcome, RunResult::Outcome::NotStarted);
    EXPECT_EQ(runner->run({}, std::chrono::milliseconds(5000)).outcome,
              RunResult::Outcome::NotStarted);
}

// The script produces 100000 bytes, and only the first 65536 are kept.
TEST(ProgramRunner, KeepsTheFirst64KiBOfOutput) {
    RunResult r = makeSystemProgramRunner()->run(
        {"/bin/sh", "-c", "head -c 100000 /dev/zero | tr '\\0' a"}, std::chrono::seconds(10));
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.output, std::string(64 * 1024, 'a'));
}

TEST(ProgramRunner, UnknownExitIsNoSuccess) {
    // With SIGCHLD ignored the kernel reaps children itself and the exit code is lost.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGCHLD, &ignore, &previous);
    RunResult r = makeSystemProgramRunner()->run({"/bin/true"}, std::chrono::milliseconds(5000));
    ::sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_FALSE(r.succeeded());
}

// A 30 s sleep under a 200 ms limit must return TimedOut well within 5 s, which shows it was
// stopped rather than awaited.
TEST(ProgramRunner, StopsAProgramAtTheLimit) {
    auto runner = makeSystemProgramRunner();
    auto start = std::chrono::steady_clock::now();
    RunResult r = runner->run({"/bin/sleep", "30"}, std::chrono::milliseconds(200));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.outcome, RunResult::Outcome::TimedOut);
    EXPECT_LT(took, std::chrono::seconds(5));
}

// The shell prints the pid of its background sleep and then waits. After the time-out that
// grandchild must be gone too, so ending the direct child alone is not enough.
TEST(ProgramRunner, TimeOutAlsoEndsWhatTheProgramForked) {
    auto runner = makeSystemProgramRunner();
    RunResult r =
        runner->run({"/bin/sh", "-c", "sleep 30 & echo $!; wait"}, std::chrono::milliseconds(300));
    EXPECT_EQ(r.outcome, RunResult::Outcome::TimedOut);
    pid_t forked = std::atoi(r.output.c_str());
    ASSERT_GT(forked, 1) << r.output;
    EXPECT_TRUE(test_support::processGone(forked));
}

// readlink on /proc/self/fd/N fails with a non-zero exit unless descriptor N is open in the child.
// If it leaked, the output would show /dev/null.
TEST(ProgramRunner, ProgramsInheritNoDescriptors) {
    int fd = ::open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    ASSERT_GE(fd, 3);
    auto runner = makeSystemProgramRunner();
    RunResult r = runner->run({"/bin/readlink", "/proc/self/fd/" + std::to_string(fd)},
                              std::chrono::milliseconds(5000));
    ::close(fd);
    EXPECT_EQ(r.outcome, RunResult::Outcome::Exited);
    EXPECT_NE(r.exitCode, 0) << "descriptor " << fd << " leaked into the child: " << r.output;
}

TEST(ProgramRunner, FindsSystemPrograms) {
    EXPECT_FALSE(findProgram("sh").empty());
    EXPECT_EQ(findProgram("no-such-program-orvane"), "");
    EXPECT_EQ(findProgram("../sh"), "") << "a path is not a program name";
}

// findProgram follows PATH and returns the planted script. findSystemProgram ignores PATH and
// returns only one of the fixed system locations. PATH is restored before the checks run.
TEST(ProgramRunner, WhatRunsAsRootIsNeverTakenFromPath) {
    // A user's own folder first in PATH, with a program of the same name.
    TempDir dir;
    writeText(dir.path() / "ip", "#!/bin/sh\n");
    fs::permissions(dir.path() / "ip", fs::perms::owner_all);
    const char *old = std::getenv("PATH");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("PATH", (dir.path().string() + ":" + saved).c_str(), 1);
    const std::string fromPath = findProgram("ip");
    const std::string fromSystem = findSystemProgram("ip");
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(fromPath, (dir.path() / "ip").string());
    EXPECT_TRUE(fromSystem == "/usr/sbin/ip" || fromSystem == "/sbin/ip" ||
                fromSystem == "/usr/bin/ip" || fromSystem == "/bin/ip")
        << fromSystem;
    EXPECT_EQ(findSystemProgram("../sh"), "");
    const std::string pkexec = findPkexec();
    EXPECT_TRUE(pkexec.empty() || pkexec == "/usr/bin/pkexec" || pkexec == "/bin/pkexec") << pkexec;
}

// cat echoes each line back. A third read with a 50 ms deadline gets nothing and sets timedOut.
// After close ends cat's input, kill(pid, 0) failing shows the process was also reaped, because a
// zombie would still accept signal 0.
TEST(Coprocess, LinesBothWaysAndTheEndOfInput) {
    Coprocess cat;
    ASSERT_TRUE(cat.start({"/bin/cat"}));
    const auto soon = [] { return Coprocess::Clock::now() + std::chrono::seconds(5); };
    ASSERT_TRUE(cat.writeLine("first"));
    ASSERT_TRUE(cat.writeLine("second"));
    EXPECT_EQ(cat.readLine(soon()), "first");
    EXPECT_EQ(cat.readLine(soon()), "second");
    EXPECT_FALSE(cat.readLine(Coprocess::Clock::now() + std::chrono::milliseconds(50)));
    EXPECT_TRUE(cat.timedOut());
    const pid_t pid = cat.pid();
    cat.close();
    EXPECT_NE(::kill(pid, 0), 0) << "ended at the end of its input and reaped";

    // A program that is gone: the write fails, we are not killed by SIGPIPE.
    Coprocess gone;
    // /bin/true exits at once, so its output ends without a time-out. Writes are retried up to 100
    // times, since the first ones may land in the pipe before the program is gone. They must fail
    // rather than raise SIGPIPE.
    ASSERT_TRUE(gone.start({"/bin/true"}));
    EXPECT_FALSE(gone.readLine(soon())) << "end of output";
    EXPECT_FALSE(gone.timedOut());
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) {
        failed = !gone.writeLine(std::string(1024, 'x'));
    }
    EXPECT_TRUE(failed);
    // Starting a program that does not exist returns false.
    EXPECT_FALSE(Coprocess().start({"/no/such/program"}));
}

} // namespace
