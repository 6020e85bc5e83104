// Scripted stand-ins for the system: an adapter list that answers what the
// test says, and a program runner that records every command and answers each
// from a script.
#ifndef ORVANE_TESTS_HOST_FAKES_H
#define ORVANE_TESTS_HOST_FAKES_H

#include "orvane/net/adapter_list.h"
#include "orvane/process/program_runner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {

// A folder of the test's own, gone with it; scripts in it stand in for programs.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/orvane-host-test.XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }

    std::string script(const std::string &name, const std::string &body) const {
        const std::string file = path_ + "/" + name;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        return file;
    }

    int lines(const std::string &name) const {
        std::ifstream in(path_ + "/" + name);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
        }
        return n;
    }

private:
    std::string path_;
};

class FakeAdapters final : public net::AdapterSource {
public:
    bool list(std::vector<net::Adapter> &out) override {
        ++calls;
        // The list after the first call may differ: an adapter can vanish during a renewal.
        out = (calls > 1 && later) ? *later : adapters;
        return answers;
    }
    std::vector<net::Adapter> adapters;
    std::optional<std::vector<net::Adapter>> later;
    bool answers = true;
    int calls = 0;
};

class ScriptedRunner final : public process::ProgramRunner {
public:
    using Rule = std::function<bool(const std::vector<std::string> &, process::RunResult &)>;

    process::RunResult run(const std::vector<std::string> &argv,
                           std::chrono::milliseconds limit) override {
        commands.push_back(argv);
        limits.push_back(limit);
        for (const Rule &rule : rules) {
            process::RunResult r;
            if (rule(argv, r)) {
                return r;
            }
        }
        process::RunResult ok;
        ok.outcome = process::RunResult::Outcome::Exited;
        ok.exitCode = 0;
        return ok;
    }

    // Commands whose words include all of the given ones answer with this result.
    void answer(std::vector<std::string> words, process::RunResult::Outcome outcome,
                int exitCode = 0, std::string output = {}) {
        rules.push_back([=](const std::vector<std::string> &argv, process::RunResult &r) {
            for (const std::string &w : words) {
                bool found = false;
                for (const std::string &a : argv) {
                    found = found || a == w;
                }
                if (!found) {
                    return false;
                }
            }
            r.outcome = outcome;
            r.exitCode = exitCode;
            r.output = output;
            return true;
        });
    }

    // Every command so far, each as joined() has it.
    std::vector<std::string> all() const {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            lines.push_back(joined(i));
        }
        return lines;
    }

    std::string joined(std::size_t i) const {
        std::string s;
        for (const std::string &a : commands.at(i)) {
            s += (s.empty() ? "" : " ") + a;
        }
        return s;
    }

    std::vector<Rule> rules;
    std::vector<std::vector<std::string>> commands;
    std::vector<std::chrono::milliseconds> limits;
};

} // namespace orvane::testing

#endif
