// Scripted stand-ins for the system: an adapter list that answers what the
// test says, and a program runner that records every command and answers each
// from a script.
#ifndef ORVANE_TESTS_HOST_FAKES_H
#define ORVANE_TESTS_HOST_FAKES_H

#include "orvane/net/adapter_list.h"
#include "orvane/process/program_runner.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {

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
