// One run of the lab for a test: up in the constructor, down in the
// destructor, commands inside its namespaces in between.
#ifndef ORVANE_TESTS_HOST_LAB_FIXTURE_H
#define ORVANE_TESTS_HOST_LAB_FIXTURE_H

#include "orvane/process/program_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace orvane::testing {

// key=value lines into a map; other lines are ignored.
inline std::map<std::string, std::string> keyValues(const std::string &text) {
    // Each qualifying line is assigned into the map, so when a key repeats the last line's value
    // wins.
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t eq = line.find('=');
        // A line counts only if '=' is not its first character and no space comes before it: "X=a
        // b" has its space at 3, after '=' at 1, so it is kept with value "a b"; "note: x=1" is
        // skipped because its space at 5 precedes '=' at 8. A line with no space gives npos, which
        // is larger than any position.
        if (eq != std::string::npos && eq > 0 && line.find(' ') > eq) {
            std::string value = line.substr(eq + 1);
            // Only one enclosing pair of double quotes is removed: "\"ab\"" becomes ab, while a
            // value that is a single quote character stays as it is.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            values[line.substr(0, eq)] = value;
        }
    }
    return values;
}

inline std::string readFile(const std::string &path) {
    std::ifstream in(path);
    std::ostringstream s;
    // Copies the whole file in one step; a file that cannot be opened gives an empty string.
    s << in.rdbuf();
    return s.str();
}

// The lab builds namespaces and links, which only root may.
class RootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp ends the test before its body runs, so every fixture built on this
        // class skips when not run as root.
        if (::geteuid() != 0) {
            GTEST_SKIP() << "the lab needs root";
        }
    }
};

class LabRun {
public:
    explicit LabRun(std::vector<std::string> options = {}) {
        // serial is shared by every LabRun in the process and grows by one per construction, so
        // with pid 4321 the first run is h4321n1 and the next h4321n2, keeping runs side by side
        // apart.
        static int serial = 0;
        run_ = "h" + std::to_string(::getpid()) + "n" + std::to_string(++serial);
        std::vector<std::string> argv = {std::string(ORVANE_LAB_DIR) + "/up", "--run", run_};
        argv.insert(argv.end(), options.begin(), options.end());
        process::RunResult r = runner_->run(argv, std::chrono::seconds(60));
        // vars_ is filled from the output even when up failed; var() then returns whatever was
        // printed, or empty strings.
        up_ = r.succeeded();
        vars_ = keyValues(r.output);
    }
    ~LabRun() {
        // down runs whether or not up succeeded, and its result is ignored, so a half-built run is
        // still torn down.
        runner_->run({std::string(ORVANE_LAB_DIR) + "/down", run_}, std::chrono::seconds(60));
    }
    LabRun(const LabRun &) = delete;
    LabRun &operator=(const LabRun &) = delete;

    bool up() const { return up_; }
    std::string var(const std::string &key) const {
        auto it = vars_.find(key);
        // An unknown key yields an empty string rather than an error.
        return it == vars_.end() ? std::string{} : it->second;
    }

    process::RunResult exec(const std::string &role, std::vector<std::string> argv,
                            std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        // The command runs through the lab's exec script, which is given the run name and the role
        // ahead of the caller's arguments.
        argv.insert(argv.begin(), {std::string(ORVANE_LAB_DIR) + "/exec", run_, role});
        return runner_->run(argv, limit);
    }

    process::RunResult host(std::vector<std::string> argv) {
        // Runs the command directly on the machine, outside any of the run's namespaces.
        return runner_->run(argv, std::chrono::seconds(30));
    }

private:
    // Declared first so it is built before the constructor body, which calls it.
    std::unique_ptr<process::ProgramRunner> runner_ = process::makeSystemProgramRunner();
    std::string run_;
    bool up_ = false;
    std::map<std::string, std::string> vars_;
};

} // namespace orvane::testing

#endif
