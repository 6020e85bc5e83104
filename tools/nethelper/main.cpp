// orvane-nethelper: the wizard's one elevated process, started once per run
// through pkexec. Reads requests from standard input, one a line, and answers
// each with one line (see orvane/net/nethelper.h); ends at the end of its
// input, which comes when the wizard ends, however it ends.
#include "orvane/net/nethelper.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A line longer than this is refused whole.
constexpr std::size_t kLineLimit = 1024;

// One line from standard input without its newline; false at the end of input.
bool readLine(std::string &line) {
    line.clear();
    bool tooLong = false;
    for (;;) {
        const int c = std::getchar();
        if (c == EOF) {
            return !line.empty() || tooLong;
        }
        if (c == '\n') {
            if (tooLong) {
                line.assign(kLineLimit + 1, 'x');
            }
            return true;
        }
        if (line.size() < kLineLimit) {
            line += static_cast<char>(c);
        } else {
            tooLong = true;
        }
    }
}

} // namespace

int main(int argc, char ** /*argv*/) {
    if (argc != 1) {
        std::fputs("usage: orvane-nethelper (requests on standard input)\n", stderr);
        return 2;
    }
    if (::geteuid() != 0) {
        std::fputs("orvane-nethelper: needs root; the wizard starts it through pkexec\n", stderr);
        return 1;
    }
    // A wizard that is gone must not take us down mid-command.
    std::signal(SIGPIPE, SIG_IGN);
    ::setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
    auto runner = orvane::process::makeSystemProgramRunner();
    const orvane::net::HostTools tools = orvane::net::helperHostTools();
    orvane::net::HelperService service(*runner, tools);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    std::string line;
    while (readLine(line)) {
        std::fputs((service.handleLine(line) + "\n").c_str(), stdout);
        if (std::fflush(stdout) != 0) {
            break;
        }
    }
    return 0;
}
