// The session log: where it goes, that it keeps the last runs and no more,
// that only its owner can read it, and that lines of many threads stay whole.
#include "session_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace orvane::tasks {
namespace {

namespace fs = std::filesystem;

// Reads the whole file into one string; a file that cannot be opened gives an empty string, so the
// find checks below fail instead of throwing.
std::string readAll(const fs::path &file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps only the permission bits and drops the file type bits; the result of stat is not checked,
// so a path that cannot be read comes back as 0 from the zeroed struct.
mode_t modeOf(const fs::path &path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class SessionLog : public ::testing::Test {
protected:
    // mkdtemp writes the created name over the XXXXXX in place, so folder_ takes the real folder
    // name that TearDown removes.
    void SetUp() override {
        char pattern[] = "/tmp/orvane-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        setSessionLogToStandardError(false);
    }
    // The log is closed before the folder is removed, so no test leaves an open log in a deleted
    // tree or for the next test.
    void TearDown() override {
        closeSessionLog();
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

// Seven opens of one file with no close in between: run 7 stays in the base file, run 6 moves to
// .1 and run 3 to .4, so each open shifts older files down by one, .5 never exists and runs 1 and
// 2 are gone.
TEST_F(SessionLog, KeepsTheLastRunsPrivately) {
    const fs::path logFolder = folder_ / "state" / "orvane";
    fs::create_directories(logFolder);
    // The folder starts at 0755, so the 0700 check below proves that open tightens a folder that
    // already exists.
    fs::permissions(logFolder, fs::perms(0755));
    const fs::path file = logFolder / "orvane.log";
    for (int run = 1; run <= 7; ++run) {
        ASSERT_TRUE(openSessionLog(file));
        logEvent("run", run);
    }
    closeSessionLog();
    EXPECT_NE(readAll(file).find("event run 7\n"), std::string::npos);
    EXPECT_NE(readAll(logFolder / "orvane.log.1").find("event run 6\n"), std::string::npos);
    EXPECT_NE(readAll(logFolder / "orvane.log.4").find("event run 3\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(logFolder / "orvane.log.5"));
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(logFolder), 0700u) << "an existing folder is made private";

    // Both levels that open has to create must come out as 0700, not just the last one.
    const fs::path fresh = folder_ / "new" / "deeper" / "orvane.log";
    ASSERT_TRUE(openSessionLog(fresh));
    EXPECT_EQ(modeOf(folder_ / "new"), 0700u);
    EXPECT_EQ(modeOf(fresh.parent_path()), 0700u);
}

TEST_F(SessionLog, LocationFollowsTheStateFolder) {
    // The values are copied into strings because setenv may invalidate a pointer that getenv
    // returned.
    const char *savedState = std::getenv("XDG_STATE_HOME");
    const std::string saved = savedState ? savedState : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_STATE_HOME", "/srv/state", 1);
    EXPECT_EQ(defaultSessionLogPath(), fs::path("/srv/state/orvane/orvane.log"));
    setenv("XDG_STATE_HOME", "relative/state", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(defaultSessionLogPath(), fs::path("/home/someone/.local/state/orvane/orvane.log"))
        << "a relative state folder is ignored";
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(defaultSessionLogPath(), fs::path("/home/someone/.local/state/orvane/orvane.log"));
    // If the variable was unset it already is again after the unsetenv above, so only a saved
    // value needs restoring.
    if (savedState) {
        setenv("XDG_STATE_HOME", saved.c_str(), 1);
    }
    setenv("HOME", savedHome.c_str(), 1);
}

// Six single entries plus 4 threads times 100 lines gives the 406 lines expected; a line split by
// another thread's write would break either the count or the stamp check.
TEST_F(SessionLog, OneStampedLinePerEntryFromAnyThread) {
    const fs::path file = folder_ / "orvane.log";
    ASSERT_TRUE(openSessionLog(file));
    logPageEntered(181);
    logTaskStep("network check", "host address");
    logNotification(9301, 1, 2, false);
    logNotification(9310, 1, 0, true);
    logRouterOperation("GetLanStatus", 0, 9);
    logRouterOperation("GetBasicInfo", 1);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < 100; ++i) {
                logEvent("writer line", t, i);
            }
        });
    }
    for (std::thread &w : writers) {
        w.join();
    }
    closeSessionLog();

    const std::string text = readAll(file);
    // A stamp such as 2024-01-31 12:34:56.789 followed by one space.
    const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_TRUE(std::regex_search(line, stamp)) << line;
    }
    EXPECT_EQ(count, 406);
    for (const char *expected : {" page entered 181\n", " task network check: host address\n",
                                 " notify sent 9301 (1, 2)\n", " notify posted 9310 (1, 0)\n",
                                 " router GetLanStatus -> 0, error 9\n",
                                 " router GetBasicInfo -> 1\n", " event writer line 3 99\n"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
}

// A regular file where a folder should be makes the open fail, as does an empty path; logging
// after both failures must still not crash.
TEST_F(SessionLog, UnwritableFolderLeavesStandardErrorOnly) {
    const fs::path blocker = folder_ / "file";
    std::ofstream(blocker) << "x";
    EXPECT_FALSE(openSessionLog(blocker / "orvane.log"));
    EXPECT_FALSE(openSessionLog(fs::path()));
    logEvent("still fine");
}

} // namespace
} // namespace orvane::tasks
