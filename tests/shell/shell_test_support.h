// Shared pieces of the shell tests: fatal errors turned into exceptions so a
// test can read the text instead of losing the process.
#ifndef ORVANE_TESTS_SHELL_TEST_SUPPORT_H
#define ORVANE_TESTS_SHELL_TEST_SUPPORT_H

#include "fatal.h"

#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace orvane::test {

struct FatalCalled : std::runtime_error {
    explicit FatalCalled(const QString &text) : std::runtime_error(text.toStdString()) {}
};

class FatalAsException : public ::testing::Environment {
public:
    void SetUp() override {
        shell::setFatalHandler(
            [](const QString &text, const QString &) { throw FatalCalled(text); });
    }
    void TearDown() override { shell::setFatalHandler({}); }
};

// Runs fn and returns the text of the fatal error it raised ("" if none).
template <typename Fn>
std::string fatalText(Fn &&fn) {
    try {
        fn();
    } catch (const FatalCalled &e) {
        return e.what();
    }
    return {};
}

} // namespace orvane::test

#endif
