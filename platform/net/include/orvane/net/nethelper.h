// The one elevation of a run: the privileged helper orvane-nethelper, started
// once through pkexec, takes a fixed set of requests, one a line, over its
// standard input and answers each with one line. Every argument is checked on
// both sides of the pipe; the helper runs only programs from the system's own
// folders, ends each of them within its bound, and ends itself when its input
// closes (with us). As root the same service runs in-process.
//
//   dhcp IF INDEX                         hand the adapter over to DHCP
//   static IF INDEX ADDR MASK GW|- DNS|-  the static form
//   renew IF INDEX WAIT_MS                release and wait for a new lease
//   link IF INDEX up|down                 the wireless switching
//
// Answers: done, timeout (renew: no lease in time), failed, refused (the
// request did not pass the checks and nothing ran). The helper's first line
// is "ready", written once the password prompt is behind it.
#ifndef ORVANE_NET_NETHELPER_H
#define ORVANE_NET_NETHELPER_H

#include "orvane/net/host_config.h"
#include "orvane/process/coprocess.h"
#include "orvane/process/program_runner.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace orvane::net {

struct HelperRequest {
    enum class Kind { Dhcp, Static, Renew, LinkUp, LinkDown };
    Kind kind = Kind::Dhcp;
    std::string ifname;
    int index = 0;
    StaticConfig config;                   // static
    std::chrono::milliseconds leaseWait{}; // renew
};

enum class HelperReply { Done, TimedOut, Failed, Refused };

// The longest lease wait a request may ask for.
inline constexpr std::chrono::milliseconds kHelperMaxLeaseWait{300000};

// Syntax and values: an interface name that isInterfaceName accepts, an index
// of digits only, dotted addresses in their one canonical form, a contiguous
// mask, a lease wait of 1 ms to kHelperMaxLeaseWait. Nothing else passes, so
// no word can reach a command as an option.
bool requestIsWellFormed(const HelperRequest &request);
std::string formatRequest(const HelperRequest &request);
// None when the line is not a well-formed request.
std::optional<HelperRequest> parseRequest(const std::string &line);
std::string replyWord(HelperReply reply);
std::optional<HelperReply> parseReply(const std::string &line);

// Carries out requests with the system's programs. The name and the index
// must name one adapter here (lookup: if_nametoindex, a test's table).
class HelperService {
public:
    using IndexLookup = std::function<int(const std::string &)>;
    HelperService(process::ProgramRunner &runner, const HostTools &tools, IndexLookup lookup = {});

    HelperReply handle(const HelperRequest &request);
    // One request line in, one answer word out.
    std::string handleLine(const std::string &line);

private:
    process::ProgramRunner &runner_;
    const HostTools &tools_;
    IndexLookup lookup_;
};

// The tools as the helper uses them: the system's own folders, no elevation.
HostTools helperHostTools();

// The way to root.
class Elevation {
public:
    virtual ~Elevation() = default;
    virtual HelperReply request(const HelperRequest &request) = 0;
};

// The helper through pkexec, started at the first request and kept for the
// run. The helper is asked at most once per run: when it cannot be started or
// the user declines the password, every later request fails without asking
// again; a helper that overstays its answer is given up the same way.
class HelperProcess final : public Elevation {
public:
    struct Options {
        std::string pkexec;     // from the system's folders only (findPkexec)
        std::string helperPath; // absolute
        // How long the password prompt may take; it is no command's time.
        std::chrono::milliseconds promptLimit{std::chrono::minutes(10)};
        // The helper bounds each of its commands; the backstop on top of a
        // request is every command at this limit plus the margin.
        std::chrono::milliseconds commandLimit{30000};
        std::chrono::milliseconds replyMargin{5000};
    };
    explicit HelperProcess(Options options);

    HelperReply request(const HelperRequest &request) override;
    // Whether a helper was ever started (the one prompt of the run).
    int starts() const;

private:
    bool ensureStarted();

    Options options_;
    mutable std::mutex mutex_;
    process::Coprocess helper_;
    bool given_up_ = false;
    int starts_ = 0;
};

// Runs the service directly: as root.
class InProcessElevation final : public Elevation {
public:
    InProcessElevation();
    HelperReply request(const HelperRequest &request) override;

private:
    std::mutex mutex_;
    std::unique_ptr<process::ProgramRunner> runner_;
    HostTools tools_;
    HelperService service_;
};

// The process-wide elevation: in-process as root, else the helper beside the
// running program (orvane-nethelper in the folder of /proc/self/exe) through
// pkexec.
Elevation &sharedElevation();

// How long a request may take at most, every command of it at its bound.
std::chrono::milliseconds requestBound(const HelperRequest &request,
                                       std::chrono::milliseconds commandLimit,
                                       std::chrono::milliseconds margin);

} // namespace orvane::net

#endif
