/*
 * Carries network changes between an unprivileged process and a privileged helper over a one-line
 * text protocol. formatRequest turns a HelperRequest into a line, and parseRequest checks it and
 * rebuilds it. HelperService::handle runs the request through setLinkUp or an iproute2
 * configurator, and replyWord and parseReply carry the one-word answer back. HelperProcess starts
 * the helper once through pkexec and exchanges lines with it under a deadline. InProcessElevation
 * calls HelperService directly, and sharedElevation picks it when the process already runs as
 * root.
 */
#include "orvane/net/nethelper.h"

#include "orvane/net/link.h"
#include "orvane/process/process.h"

#include <arpa/inet.h>
#include <climits>
#include <cstdio>
#include <net/if.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace orvane::net {
namespace {

using std::chrono::milliseconds;

constexpr std::size_t kLineLimit = 512;
// Commands one request may run at most (static: stop two DHCP clients, four
// iproute2 commands and the resolver), each within the command limit.
constexpr int kCommandsPerRequest = 8;

// Accepts only dotted IPv4 text that inet_ntop prints back identically, so any spelling that
// round-trips to different text is refused.
bool isCanonicalAddress(const std::string &text) {
    in_addr a{};
    char back[INET_ADDRSTRLEN];
    return ::inet_pton(AF_INET, text.c_str(), &a) == 1 &&
           ::inet_ntop(AF_INET, &a, back, sizeof back) != nullptr && text == back;
}

bool optionalAddress(const std::string &text) {
    return text.empty() || isCanonicalAddress(text);
}

// Positive decimal with no sign or leading zero, at most 12 digits so the value cannot overflow
// long long before the max check; '0' itself is refused.
std::optional<long long> digits(const std::string &word, long long max) {
    if (word.empty() || word.size() > 12 || word.front() == '0') {
        return std::nullopt;
    }
    long long value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value <= max ? std::optional<long long>(value) : std::nullopt;
}

std::string orDash(const std::string &text) {
    return text.empty() ? "-" : text;
}

std::string fromDash(const std::string &text) {
    return text == "-" ? std::string{} : text;
}

// Splits on each single space and keeps empty words: 'a  b' gives a, empty, b, and a trailing
// space gives a final empty word.
std::vector<std::string> splitWords(const std::string &line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at <= line.size()) {
        std::size_t space = line.find(' ', at);
        if (space == std::string::npos) {
            space = line.size();
        }
        words.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    return words;
}

// Directory of the running executable taken from /proc/self/exe; empty if the link can't be read.
std::string ownFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return {};
    }
    std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

} // namespace

bool requestIsWellFormed(const HelperRequest &r) {
    if (!isInterfaceName(r.ifname) || r.index <= 0) {
        return false;
    }
    switch (r.kind) {
    case HelperRequest::Kind::Static:
        // The mask must give a prefixLength above zero; gateway and DNS may be empty.
        return isCanonicalAddress(r.config.address) && isCanonicalAddress(r.config.mask) &&
               prefixLength(r.config.mask) > 0 && optionalAddress(r.config.gateway) &&
               optionalAddress(r.config.dns);
    case HelperRequest::Kind::Renew:
        // Renew needs a wait in (0, kHelperMaxLeaseWait]; the other kinds need nothing beyond a
        // valid name and index.
        return r.leaseWait.count() > 0 && r.leaseWait <= kHelperMaxLeaseWait;
    case HelperRequest::Kind::Dhcp:
    case HelperRequest::Kind::LinkUp:
    case HelperRequest::Kind::LinkDown:
        return true;
    }
    return false;
}

std::string formatRequest(const HelperRequest &r) {
    const std::string head = r.ifname + " " + std::to_string(r.index);
    switch (r.kind) {
    case HelperRequest::Kind::Dhcp:
        return "dhcp " + head;
    case HelperRequest::Kind::Static:
        return "static " + head + " " + r.config.address + " " + r.config.mask + " " +
               orDash(r.config.gateway) + " " + orDash(r.config.dns);
    case HelperRequest::Kind::Renew:
        return "renew " + head + " " + std::to_string(r.leaseWait.count());
    case HelperRequest::Kind::LinkUp:
        return "link " + head + " up";
    case HelperRequest::Kind::LinkDown:
        return "link " + head + " down";
    }
    return {};
}

std::optional<HelperRequest> parseRequest(const std::string &line) {
    // Over-long lines and any control character or DEL are refused before splitting, so a request
    // is always a single printable line.
    if (line.size() > kLineLimit) {
        return std::nullopt;
    }
    for (unsigned char c : line) {
        if (c < ' ' || c == 0x7F) {
            return std::nullopt;
        }
    }
    const std::vector<std::string> w = splitWords(line);
    if (w.size() < 3) {
        return std::nullopt;
    }
    HelperRequest r;
    r.ifname = w[1];
    const auto index = digits(w[2], INT_MAX);
    if (!index) {
        return std::nullopt;
    }
    r.index = static_cast<int>(*index);
    if (w[0] == "dhcp" && w.size() == 3) {
        r.kind = HelperRequest::Kind::Dhcp;
    } else if (w[0] == "static" && w.size() == 7) {
        r.kind = HelperRequest::Kind::Static;
        r.config = {w[3], w[4], fromDash(w[5]), fromDash(w[6])};
    } else if (w[0] == "renew" && w.size() == 4) {
        const auto wait = digits(w[3], kHelperMaxLeaseWait.count());
        if (!wait) {
            return std::nullopt;
        }
        r.kind = HelperRequest::Kind::Renew;
        r.leaseWait = milliseconds(*wait);
    } else if (w[0] == "link" && w.size() == 4 && (w[3] == "up" || w[3] == "down")) {
        r.kind = w[3] == "up" ? HelperRequest::Kind::LinkUp : HelperRequest::Kind::LinkDown;
    } else {
        return std::nullopt;
    }
    // Rechecks the whole request, so a parsed line is held to the same rules the sender applied.
    if (!requestIsWellFormed(r)) {
        return std::nullopt;
    }
    return r;
}

std::string replyWord(HelperReply reply) {
    switch (reply) {
    case HelperReply::Done:
        return "done";
    case HelperReply::TimedOut:
        return "timeout";
    case HelperReply::Failed:
        return "failed";
    case HelperReply::Refused:
        return "refused";
    }
    return "failed";
}

std::optional<HelperReply> parseReply(const std::string &line) {
    for (HelperReply r :
         {HelperReply::Done, HelperReply::TimedOut, HelperReply::Failed, HelperReply::Refused}) {
        if (line == replyWord(r)) {
            return r;
        }
    }
    return std::nullopt;
}

// Upper bound for one reply: every command may use its full limit, plus the lease wait and a
// margin; e.g. 5 s commands, a 10 s wait and a 2 s margin give 8*5 + 10 + 2 = 52 s.
milliseconds requestBound(const HelperRequest &request, milliseconds commandLimit,
                          milliseconds margin) {
    return commandLimit * kCommandsPerRequest + request.leaseWait + margin;
}

HelperService::HelperService(process::ProgramRunner &runner, const HostTools &tools,
                             IndexLookup lookup)
    : runner_(runner), tools_(tools), lookup_(std::move(lookup)) {
    // Without a lookup, names resolve through if_nametoindex, which gives 0 for an unknown
    // interface and so never matches a valid index.
    if (!lookup_) {
        lookup_ = [](const std::string &name) {
            return static_cast<int>(::if_nametoindex(name.c_str()));
        };
    }
}

HelperReply HelperService::handle(const HelperRequest &r) {
    // The interface must still have the index the caller saw, so a name that now belongs to
    // another interface is refused.
    if (!requestIsWellFormed(r) || lookup_(r.ifname) != r.index) {
        return HelperReply::Refused;
    }
    if (r.kind == HelperRequest::Kind::LinkUp || r.kind == HelperRequest::Kind::LinkDown) {
        return setLinkUp(r.ifname, r.kind == HelperRequest::Kind::LinkUp) == 0
                   ? HelperReply::Done
                   : HelperReply::Failed;
    }
    // A fresh configurator is built for each request from the runner and tools given at
    // construction.
    auto configurator = makeIpRouteConfigurator(runner_, tools_);
    switch (r.kind) {
    case HelperRequest::Kind::Dhcp:
        return configurator->setDhcp(r.ifname) ? HelperReply::Done : HelperReply::Failed;
    case HelperRequest::Kind::Static:
        return configurator->setStatic(r.ifname, r.config) ? HelperReply::Done
                                                           : HelperReply::Failed;
    case HelperRequest::Kind::Renew:
        switch (configurator->renew(r.ifname, r.leaseWait)) {
        case RenewOutcome::Done:
            return HelperReply::Done;
        case RenewOutcome::TimedOut:
            return HelperReply::TimedOut;
        case RenewOutcome::Failed:
            return HelperReply::Failed;
        }
        break;
    default:
        break;
    }
    return HelperReply::Failed;
}

std::string HelperService::handleLine(const std::string &line) {
    const std::optional<HelperRequest> request = parseRequest(line);
    return replyWord(request ? handle(*request) : HelperReply::Refused);
}

HostTools helperHostTools() {
    // Clears elevation and user so commands built from these tools run as the calling process with
    // no further elevation step.
    HostTools t = systemHostTools();
    t.elevation = nullptr;
    t.user.clear();
    return t;
}

HelperProcess::HelperProcess(Options options) : options_(std::move(options)) {}

int HelperProcess::starts() const {
    std::lock_guard lock(mutex_);
    return starts_;
}

bool HelperProcess::ensureStarted() {
    if (helper_.running()) {
        return true;
    }
    // A relative helper path, a missing pkexec or any earlier attempt all end here without
    // starting anything.
    if (given_up_ || options_.pkexec.empty() || options_.helperPath.empty() ||
        options_.helperPath.front() != '/') {
        given_up_ = true;
        return false;
    }
    given_up_ = true; // one prompt per run, whatever comes of it
    ++starts_;
    if (!helper_.start({options_.pkexec, options_.helperPath})) {
        std::fprintf(stderr, "host address: the privileged helper could not be started\n");
        return false;
    }
    // The helper must print 'ready' within promptLimit, which also covers the time spent at the
    // password prompt.
    const auto ready = helper_.readLine(process::Coprocess::Clock::now() + options_.promptLimit);
    if (!ready || *ready != "ready") {
        std::fprintf(stderr, "host address: no elevation (password declined or helper missing)\n");
        helper_.close();
        return false;
    }
    return true;
}

HelperReply HelperProcess::request(const HelperRequest &request) {
    if (!requestIsWellFormed(request)) {
        return HelperReply::Refused;
    }
    // The lock covers start-up and the write/read pair, so concurrent callers never interleave
    // lines on the helper's pipes.
    std::lock_guard lock(mutex_);
    if (!ensureStarted()) {
        return HelperReply::Failed;
    }
    const auto deadline = process::Coprocess::Clock::now() +
                          requestBound(request, options_.commandLimit, options_.replyMargin);
    std::optional<std::string> line;
    if (helper_.writeLine(formatRequest(request))) {
        line = helper_.readLine(deadline);
    }
    const std::optional<HelperReply> reply = line ? parseReply(*line) : std::nullopt;
    if (!reply) {
        // Gone, or not answering within every bound it has: given up for the
        // run, since a new one would ask for the password again.
        const bool timedOut = helper_.timedOut();
        // Closed at once; given_up_ stays set, so later requests fail in ensureStarted without
        // starting the helper again.
        helper_.close(milliseconds(0));
        return timedOut ? HelperReply::TimedOut : HelperReply::Failed;
    }
    return *reply;
}

InProcessElevation::InProcessElevation()
    : runner_(process::makeSystemProgramRunner()), tools_(helperHostTools()),
      service_(*runner_, tools_) {}

HelperReply InProcessElevation::request(const HelperRequest &request) {
    // Serialises requests, so only one configurator runs at a time in this process.
    std::lock_guard lock(mutex_);
    return service_.handle(request);
}

Elevation &sharedElevation() {
    // Each branch keeps one function-local static, created on first use; the helper is expected
    // beside the running executable.
    if (::geteuid() == 0) {
        static InProcessElevation inProcess;
        return inProcess;
    }
    static HelperProcess helper({process::findPkexec(), ownFolder() + "/orvane-nethelper"});
    return helper;
}

} // namespace orvane::net
