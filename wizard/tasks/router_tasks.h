// The router tasks the pages start, and the routines they are made of. Each
// runs on a worker thread, talks to the router only through the context's
// access library, waits only through its clock, and reports to its page only
// through the notifier (synchronously, in the order documented per routine).
// Routines return 0 on success and -1 on failure; a missing notifier (no page
// to report to) and a wizard that began closing are failures, and once
// closing nothing more is sent.
#ifndef ORVANE_TASKS_ROUTER_TASKS_H
#define ORVANE_TASKS_ROUTER_TASKS_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "notifications.h"
#include "protocol_key.h"
#include "router_session.h"

namespace orvane::tasks {

// What the tasks need of the settings file, the product switches and the
// adapter page. The page that starts a task fills it.
struct TaskSettings {
    // Settings file: 1 talks to the router; anything else is the
    // demonstration run, which touches no network.
    int32_t enableNtw = 1;
    // Settings file: the family of the plug-in to load.
    int32_t commId = 3;
    // Product switches.
    bool adapterCheck = false;
    bool macClone = false;
    bool wireless = false;
    bool dslStyleA = false;
    // The adapter page's automatic-address flag: 1 asks for DHCP, anything
    // else for the static values of the second selected-adapter copy.
    int32_t automaticAddress = 1;
    // Settings file: 1 reboots the router after the submit's writes.
    int32_t reboot = 1;
    // Settings file: 1 pings the hosts below once the submit has verified the
    // WAN link; the first host alone is pinged before that with DslStyleA.
    int32_t inetCheck = 0;
    std::array<std::string, 3> domains;
    // The key of the built-in login, handed to the codec at the start of every
    // network check (the shell derives it at start-up: Shell::protocolKey()).
    ProtocolKey defaultKey{};
};

// The router operations, each one access-library call with fixed arguments.
enum class RouterOperation {
    ReadLanStatus,    // GetLanStatus(8000) into the LAN status
    ReadWanStatus,    // GetWanStatus(1, 8000) into the read copy's connType
    ReadWanMac,       // GetMacAddr(1, 0, 8000) into the current WAN MAC
    ReadFactoryMac,   // GetMacAddr(1, 1, 8000) into the factory MAC
    ReadBasic,        // GetBasicInfo(1, 8000) into the read copy, copied to the working copy
    ReadWireless,     // GetWlsBasicInfo(1, 8000) likewise
    ReadPhysicalLink, // GetPhLinkStatus(1, 8000)
    ReadLogicalLink,  // GetLogicLinkStatus(1, 8000)
    IdentifyRouter,   // identifier set to -1, then GetRouterID(8000)
    WriteMacClone,    // CloneMacAddr(1, clone MAC, 8000)
    WriteBasic,       // SetBasicInfo(1, working copy, 8000)
    WriteWireless,    // SetWlsBasicInfo(1, working copy, 8000)
    Save,             // RouterSave(5000)
    Reboot,           // RouterReboot(5000)
    ConnectWan,       // SetWanConn(1, 1, 8000)
    EndConfiguration, // SetConfigEnd(8000)
    // A restore after a failed submit: what was read, written back.
    RestoreMac,      // CloneMacAddr(1, current WAN MAC as read, 8000)
    RestoreBasic,    // SetBasicInfo(1, read copy, 8000)
    RestoreWireless, // SetWlsBasicInfo(1, read copy, 8000)
};

// One try of the operation: 0, or -1 (also when the export is missing).
int runOperation(RouterContext &context, RouterOperation operation);

// The operation with the router login: after each of the first three
// refusals of the key it sends kNotifyLoginNeeded (the page's login box sets
// a new key before it returns) and tries again. A fourth refusal closes the
// session and sends kNotifyLoginRefused, then (message, 0, step) when both
// are given. Any other failure, when message, step and failureMessage are all
// given, closes the session and sends (failureMessage, 0, 0) then
// (message, 0, step). Zero means "not given".
int RunWithLogin(RouterContext &context, Notifier *notifier, RouterOperation operation,
                 int message = 0, int step = 0, int failureMessage = 0);

// The router login box's work: stores the login, derives the key and hands it
// to the codec. The access library's SetEncryptKey result (1 when set).
int32_t applyLogin(RouterContext &context, std::string_view login, std::string_view password);

// Gives the PC its address: the second selected-adapter copy with
// AdapterCheck, otherwise every wired adapter of a freshly taken table. On
// failure sends (kNotifyHostAddress, 0, reason).
int AssignHostAddress(RouterContext &context, const TaskSettings &settings, Notifier *notifier);

// The router search: opens the session on the selected adapter (with
// AdapterCheck) or on each wired adapter with link in turn, finds the router,
// loads the plug-in; the adapter it worked on becomes both selected copies.
int OpenRouterSession(RouterContext &context, const TaskSettings &settings, Notifier *notifier,
                      int message = 0, int step = 0, int failureMessage = 0);

// The network check page's task (real run with enableNtw 1, else the
// demonstration). The notifier is kept by the heartbeat it starts.
void NetworkCheckTask(RouterContext &context, const TaskSettings &settings,
                      std::shared_ptr<Notifier> notifier);
// NetworkCheckTask on a worker of the context.
void startNetworkCheckTask(RouterContext &context, const TaskSettings &settings,
                           std::shared_ptr<Notifier> notifier);

// After a reboot: up to 20 passes 3 s apart until the selected adapter has
// link and a usable address in two passes. 0 found, -1 not (or closing).
int WaitForAdapter(RouterContext &context);

// Pauses of the network check, also the benchmark's reference.
inline constexpr std::chrono::milliseconds kCheckStartWait{5000};
inline constexpr std::chrono::milliseconds kCheckSearchWait{10000};
inline constexpr std::chrono::milliseconds kCheckReadWait{3000};
inline constexpr std::chrono::milliseconds kLinkPollWait{3000};
inline constexpr int kLinkPollsDslStyleA = 30;
inline constexpr std::chrono::milliseconds kDemonstrationStep{1000};
inline constexpr uint16_t kLocalPort = 61000;
inline constexpr int kLoginTries = 4;
inline constexpr int kWaitForAdapterPasses = 20;
inline constexpr std::chrono::milliseconds kWaitForAdapterPause{3000};

// Host address reasons the task adds to those of AssignPcIpAddr.
inline constexpr int kReasonNoLink = 4;
inline constexpr int kReasonNoUsableAdapter = 16;

} // namespace orvane::tasks

#endif
