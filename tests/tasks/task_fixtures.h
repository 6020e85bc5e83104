// What the task tests share: a page that records every notification and
// answers the login box, a clock whose pauses are short, and a scripted
// router behind the access-library table.
#pragma once

#include "router_tasks.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane::tasks::testing {

// One notification as the page received it. Defaulted equality lets tests compare whole recorded
// vectors against expected ones.
struct Note {
    int message;
    intptr_t wParam;
    intptr_t lParam;
    bool operator==(const Note &) const = default;
};

// Lets gtest print a mismatched note as {message, wParam, lParam}.
inline std::ostream &operator<<(std::ostream &out, const Note &n) {
    return out << "{" << n.message << ", " << n.wParam << ", " << n.lParam << "}";
}

// The page: records what it is sent and posted; on the login notification it
// types the next login of its script (as the login box would) into the
// context. A gate can hold a send until the test releases it.
class RecordingPage final : public Notifier {
public:
    struct Login {
        std::string name;
        std::string password;
    };

    // With a null context, login notifications are recorded but never answered.
    explicit RecordingPage(RouterContext *context = nullptr) : context_(context) {}

    // Replaces any logins still queued. Each login notification takes one from the front, so a
    // test that expects a refused first login scripts two.
    void answerLoginWith(std::vector<Login> logins) {
        std::lock_guard lock(mutex_);
        logins_.assign(logins.begin(), logins.end());
    }

    // The next send of this message blocks (inside the page) until release().
    void blockOn(int message) {
        // Only one message can be gated; a later call replaces it. After release() no send blocks
        // again, because released_ is never cleared.
        std::lock_guard lock(mutex_);
        blockOn_ = message;
    }
    // True once some send has stopped at the gate, false when the limit passes first. blocked_ is
    // never reset, so later calls return true at once.
    bool waitUntilBlocked(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return blocked_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    void send(int message, intptr_t w, intptr_t l) override {
        std::unique_lock lock(mutex_);
        // The note is recorded before any blocking, so sent() already shows it while the sender is
        // held.
        sent_.push_back({message, w, l});
        if (message == blockOn_ && !released_) {
            blocked_ = true;
            changed_.notify_all();
            // The wait gives up the mutex, so the test thread can call release(), sent() or
            // posted() while the sender is held.
            changed_.wait(lock, [this] { return released_; });
        }
        // Checked after the gate, so a held login notification is answered only once released.
        // With no scripted login left, the context is not touched.
        if (message == kNotifyLoginNeeded && context_ != nullptr && !logins_.empty()) {
            Login login = logins_.front();
            logins_.pop_front();
            // The login is taken from the queue under the lock, and the mutex is dropped before
            // applyLogin changes the context.
            lock.unlock();
            applyLogin(*context_, login.name, login.password);
        }
    }
    // Posts are never gated. Waking changed_ here does not satisfy waitUntilBlocked, whose
    // predicate only looks at blocked_.
    void post(int message, intptr_t w, intptr_t l) override {
        std::lock_guard lock(mutex_);
        posted_.push_back({message, w, l});
        changed_.notify_all();
    }

    // Returns a copy, so a test can inspect it while tasks keep sending.
    std::vector<Note> sent() {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    // Without the heartbeat's reports, which come at times of their own.
    std::vector<Note> sentByTask() {
        std::lock_guard lock(mutex_);
        std::vector<Note> out;
        for (const Note &n : sent_) {
            if (n.message != kNotifyHeartbeat) {
                out.push_back(n);
            }
        }
        return out;
    }
    // Counts every recorded send of the message, heartbeat reports included.
    int count(int message) {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const Note &note : sent_) {
            n += note.message == message ? 1 : 0;
        }
        return n;
    }
    std::vector<Note> posted() {
        std::lock_guard lock(mutex_);
        return posted_;
    }

private:
    RouterContext *context_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Note> sent_;
    std::vector<Note> posted_;
    std::deque<Login> logins_;
    int blockOn_ = 0;
    // Set by send when it stops at the gate; read by waitUntilBlocked.
    bool blocked_ = false;
    bool released_ = false;
};

// Pauses divided (5 s become 5 ms with 1000), reply time-outs as given, so a
// scripted router sees the task's real arguments.
class ShortPauses final : public Clock {
public:
    explicit ShortPauses(int divisor = 1000) : divisor_(divisor) {}
    // Duration division truncates: with 1000, a 5000 ms pause becomes 5 ms, and anything under
    // 1000 ms becomes 0 ms.
    void sleep(std::chrono::milliseconds d) override { std::this_thread::sleep_for(d / divisor_); }
    bool waitFor(Event &event, std::chrono::milliseconds d) override {
        // Event waits are shortened the same way, and their result is passed through unchanged.
        return event.waitFor(d / divisor_);
    }

private:
    int divisor_;
};

// The value stays in network byte order as inet_pton stores it. Text that does not parse gives 0,
// because address starts zeroed and the result of inet_pton is ignored.
inline uint32_t ipValue(const char *dotted) {
    in_addr address{};
    inet_pton(AF_INET, dotted, &address);
    return address.s_addr;
}

// Inverse of ipValue; value is taken in network byte order.
inline std::string dotted(uint32_t value) {
    in_addr address{};
    address.s_addr = value;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// A valid, present Ethernet adapter with a /24 mask. snprintf cuts names that do not fit the fixed
// fields.
inline AdapterRecord wiredAdapter(int index, const char *name, const char *address) {
    AdapterRecord r{};
    r.valid = 1;
    r.present = 1;
    r.interfaceIndex = index;
    r.interfaceType = ADAPTER_TYPE_ETHERNET;
    std::snprintf(r.adapterName, sizeof r.adapterName, "%s", name);
    std::snprintf(r.description, sizeof r.description, "Wired %s", name);
    std::snprintf(r.ipAddress, sizeof r.ipAddress, "%s", address);
    std::snprintf(r.subnetMask, sizeof r.subnetMask, "255.255.255.0");
    return r;
}

// A router that answers only on some local addresses, accepts one key, and
// fails named calls on demand. Every call but HeartBeat is recorded with its
// arguments, in order.
class ScriptedRouter {
public:
    // The only key answer() lets through; it is compared with the last key given to SetEncryptKey.
    ProtocolKey acceptedKey = deriveProtocolKey("factory", "");
    // GetRouterID succeeds only when the session was opened from one of these local addresses.
    std::set<std::string> reachableFrom{"192.168.2.100"};
    // Per call name, error codes of failures still to come (one per call).
    std::map<std::string, std::deque<int32_t>> failures;
    // Physical link readings still to come; then 1.
    std::deque<int32_t> linkReadings;
    // The default adapter has the reachable address, so a task that opens its session on it finds
    // the router.
    std::vector<AdapterRecord> adapters{wiredAdapter(2, "eth0", "192.168.2.100")};
    // Interface indexes for which checkNetworkAliveByIndex reports no link.
    std::set<int> withoutLink;
    // Results of AssignPcIpAddr, in order. Once empty, every call returns 0.
    std::deque<int32_t> assignResults;
    // What a successful GetRouterID writes to its output.
    uint32_t productId = 0x00030101u;
    // The identifier a reboot leaves behind (another router answers then).
    std::optional<uint32_t> productAfterReboot;
    // Logical link readings still to come; then 1. A WAN connect brings the
    // link up at once when connectBringsLinkUp is set.
    std::deque<int32_t> logicReadings;
    // Set: the first SetWanConn that succeeds drops any logical readings still queued, so the next
    // reading is 1.
    bool connectBringsLinkUp = false;
    // The ping probe: whether its socket opens, and what a walk gives.
    bool pingOpens = true;
    // Result of a ping walk whose first name has no entry in pingResultFor, an empty list
    // included.
    int32_t pingResult = 0;
    // A walk whose first name is listed here gives this result instead.
    std::map<std::string, int32_t> pingResultFor;
    // The HTTP probe, when set: what a fetch gives.
    std::optional<int32_t> httpResult;
    // What the writes left in the router.
    BasicInfo writtenBasic{};
    WlsBasicInfo writtenWireless{};
    std::string clonedMac;
    // Called inside HeartBeat, before it answers.
    std::function<void()> inHeartbeat;

    // Each entry is the call name followed by its arguments as decimal text. For example,
    // GetWanStatus for WAN 1 with a 3000 time-out is recorded as "GetWanStatus 1 3000".
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void clearCalls() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }
    // Heartbeats are counted here because they are kept out of calls().
    int heartbeats() {
        std::lock_guard lock(mutex_);
        return heartbeats_;
    }
    bool sessionOpen() {
        std::lock_guard lock(mutex_);
        return session_;
    }
    bool pluginLoaded() {
        std::lock_guard lock(mutex_);
        return plugin_;
    }

    // Every lambda captures this, so the router must outlive every copy of the table. httpResult
    // is read now: setting it after api() does not install the HTTP probe.
    RouterApi api() {
        RouterApi a;
        a.netWorkInit = [this](uint32_t addr, uint16_t port) {
            std::lock_guard lock(mutex_);
            // The port arrives in network byte order and is recorded in host order.
            record("NetWorkInit " + dotted(addr) + ":" + std::to_string(ntohs(port)));
            // A second init while a session is open keeps the first local address.
            if (!session_) {
                session_ = true;
                local_ = dotted(addr);
            }
            return int32_t{1};
        };
        // Ends the session and forgets the found router, so reads fail until GetRouterID succeeds
        // again. The plugin stays loaded.
        a.netWorkClean = [this] {
            std::lock_guard lock(mutex_);
            record("NetWorkClean");
            session_ = false;
            found_ = false;
            return int32_t{1};
        };
        a.isNetWorkInit = [this] {
            std::lock_guard lock(mutex_);
            return int32_t{session_ ? 1 : 0};
        };
        a.getRouterID = [this](uint32_t *id, int32_t t) {
            std::lock_guard lock(mutex_);
            record("GetRouterID " + std::to_string(t));
            // Reachability is checked before the key and scripted failures, so an unreachable
            // address fails even with the right key and consumes no failure.
            if (!session_ || reachableFrom.count(local_) == 0) {
                error_ = 3;
                return int32_t{0};
            }
            if (!answer("GetRouterID")) {
                return int32_t{0};
            }
            // Only a successful GetRouterID sets found_, which every read requires.
            found_ = true;
            *id = productId;
            return int32_t{1};
        };
        a.setEncryptKey = [this](const unsigned char *key, int32_t length) {
            std::lock_guard lock(mutex_);
            // Only the length is recorded; the stored key is used by every later answer() check.
            record("SetEncryptKey " + std::to_string(length));
            std::memcpy(key_.data(), key, key_.size());
            return int32_t{1};
        };
        // Nothing clears error_, so after a success it still holds the previous failure's code.
        a.getQvLastError = [this] {
            std::lock_guard lock(mutex_);
            return error_;
        };
        // These two need no session; a scripted failure returns 0 without setting error_.
        a.initDllInfos = simple("InitDllInfos");
        a.searchSupportedProID = simple("SearchSupportedProID");
        // The family is only recorded; loading needs no session, only no scripted failure.
        a.loadLibraryByCommID = [this](int32_t family) {
            std::lock_guard lock(mutex_);
            record("LoadLibraryByCommID " + std::to_string(family));
            if (!local("LoadLibraryByCommID")) {
                return int32_t{0};
            }
            plugin_ = true;
            return int32_t{1};
        };
        a.unloadLibrary = [this] {
            std::lock_guard lock(mutex_);
            record("UnloadLibrary");
            plugin_ = false;
            return int32_t{1};
        };
        a.isLibraryLoaded = [this] {
            std::lock_guard lock(mutex_);
            return int32_t{plugin_ ? 1 : 0};
        };
        // Needs no session or key; the adapter's name is recorded along with the form and
        // time-out.
        a.assignPcIpAddr = [this](int32_t staticForm, AdapterRecord *r, int32_t t) {
            std::lock_guard lock(mutex_);
            record("AssignPcIpAddr " + std::to_string(staticForm) + " " + r->adapterName + " " +
                   std::to_string(t));
            if (assignResults.empty()) {
                return int32_t{0};
            }
            int32_t result = assignResults.front();
            assignResults.pop_front();
            return result;
        };
        // Not recorded in calls().
        a.checkNetworkAliveByIndex = [this](int32_t index) {
            std::lock_guard lock(mutex_);
            return int32_t{withoutLink.count(index) != 0 ? 0 : 1};
        };
        // Not recorded; the table is rebuilt from adapters on every call, and 1 means at least one
        // adapter.
        a.takeAdapterTable = [this](detect::AdapterTable &table) {
            std::lock_guard lock(mutex_);
            table = detect::AdapterTable{};
            for (const AdapterRecord &r : adapters) {
                table.entries[table.count++] = r;
            }
            return table.count > 0 ? 1 : 0;
        };
        // The hook runs before the mutex is taken, so it may call other router methods without
        // deadlocking. The result is alive only while both session and plugin are up.
        a.heartBeat = [this](int32_t) {
            if (inHeartbeat) {
                inHeartbeat();
            }
            std::lock_guard lock(mutex_);
            ++heartbeats_;
            return int32_t{session_ && plugin_ ? 1 : 0};
        };
        // These need session and plugin but not a found router.
        a.setConfigEnd = op<int32_t>("SetConfigEnd");
        a.routerSave = op<int32_t>("RouterSave");
        a.routerReboot = op<int32_t>("RouterReboot");
        a.getLanStatus = [this](LanStatus *s, int32_t t) {
            // Every read is recorded before its checks, so refused calls still show in calls().
            // The outputs are filled only on success.
            return read("GetLanStatus " + std::to_string(t), "GetLanStatus", [s] {
                s->lanIp = ipValue("192.168.2.1");
                s->lanMask = ipValue("255.255.255.0");
            });
        };
        a.getWanStatus = [this](int32_t i, int32_t *type, int32_t t) {
            return read("GetWanStatus " + std::to_string(i) + " " + std::to_string(t),
                        "GetWanStatus", [type] { *type = CONN_TYPE_PPPOE; });
        };
        a.getMacAddr = [this](int32_t i, int32_t factory, char *mac, int32_t t) {
            return read("GetMacAddr " + std::to_string(i) + " " + std::to_string(factory) + " " +
                            std::to_string(t),
                        "GetMacAddr", [mac, factory] {
                            std::strcpy(mac, factory ? "00-1A-2B-3C-4D-5F" : "00-1A-2B-3C-4D-5E");
                        });
        };
        a.getBasicInfo = [this](int32_t i, BasicInfo *b, int32_t t) {
            return read("GetBasicInfo " + std::to_string(i) + " " + std::to_string(t),
                        "GetBasicInfo", [b] {
                            b->connType = CONN_TYPE_PPPOE;
                            std::strcpy(b->pppUser, "isp-user");
                        });
        };
        a.getWlsBasicInfo = [this](int32_t i, WlsBasicInfo *w, int32_t t) {
            return read("GetWlsBasicInfo " + std::to_string(i) + " " + std::to_string(t),
                        "GetWlsBasicInfo", [w] { std::strcpy(w->ssid, "Scripted"); });
        };
        // Scripted readings are used one per successful call: linkReadings {0, 0} gives 0, 0 and
        // then 1 on every later call. Failed calls leave the queue as it is.
        a.getPhLinkStatus = [this](int32_t i, int32_t *link, int32_t t) {
            return read("GetPhLinkStatus " + std::to_string(i) + " " + std::to_string(t),
                        "GetPhLinkStatus", [this, link] {
                            *link = 1;
                            if (!linkReadings.empty()) {
                                *link = linkReadings.front();
                                linkReadings.pop_front();
                            }
                        });
        };
        a.getLogicLinkStatus = [this](int32_t i, int32_t *link, int32_t t) {
            return read("GetLogicLinkStatus " + std::to_string(i) + " " + std::to_string(t),
                        "GetLogicLinkStatus", [this, link] {
                            *link = 1;
                            if (!logicReadings.empty()) {
                                *link = logicReadings.front();
                                logicReadings.pop_front();
                            }
                        });
        };
        a.setBasicInfo = [this](int32_t i, BasicInfo *b, int32_t t) {
            return read("SetBasicInfo " + std::to_string(i) + " " + std::to_string(t),
                        "SetBasicInfo", [this, b] { writtenBasic = *b; });
        };
        a.setWlsBasicInfo = [this](int32_t i, WlsBasicInfo *w, int32_t t) {
            return read("SetWlsBasicInfo " + std::to_string(i) + " " + std::to_string(t),
                        "SetWlsBasicInfo", [this, w] { writtenWireless = *w; });
        };
        a.cloneMacAddr = [this](int32_t i, const char *mac, int32_t t) {
            return read("CloneMacAddr " + std::to_string(i) + " " + mac + " " + std::to_string(t),
                        "CloneMacAddr", [this, mac] { clonedMac = mac; });
        };
        // The value is only recorded; the link effect depends solely on connectBringsLinkUp.
        a.setWanConn = [this](int32_t i, int32_t value, int32_t t) {
            return read("SetWanConn " + std::to_string(i) + " " + std::to_string(value) + " " +
                            std::to_string(t),
                        "SetWanConn", [this] {
                            if (connectBringsLinkUp) {
                                logicReadings.clear();
                            }
                        });
        };
        // The wrapped reboot keeps the recording and the checks of op. The identifier changes only
        // when it reports success, and productAfterReboot stays set for later reboots.
        auto reboot = a.routerReboot;
        a.routerReboot = [this, reboot](int32_t t) {
            const int32_t result = reboot(t);
            std::lock_guard lock(mutex_);
            if (result == 1 && productAfterReboot) {
                productId = *productAfterReboot;
            }
            return result;
        };
        a.chkInitCheckInetByPing = [this](int32_t *handle) {
            std::lock_guard lock(mutex_);
            record("ChkInitCheckInetByPing");
            *handle = pingOpens ? 5 : -1;
            return int32_t{pingOpens ? 1 : 0};
        };
        a.chkConnectInetByPing = [this](int32_t handle, const DomainList *list) {
            std::lock_guard lock(mutex_);
            std::string names;
            // Names are joined with commas, so a walk over a and b is recorded as
            // "ChkConnectInetByPing 5 a,b".
            for (int32_t i = 0; i < list->count; ++i) {
                names += std::string(i > 0 ? "," : "") + list->names[i];
            }
            record("ChkConnectInetByPing " + std::to_string(handle) + " " + names);
            const auto special =
                list->count > 0 ? pingResultFor.find(list->names[0]) : pingResultFor.end();
            return special != pingResultFor.end() ? special->second : pingResult;
        };
        a.chkCleanCheckInetByPing = [this](int32_t handle) {
            std::lock_guard lock(mutex_);
            record("ChkCleanCheckInetByPing " + std::to_string(handle));
            return int32_t{1};
        };
        // Left as RouterApi's default when no HTTP result was set before api() was called.
        if (httpResult) {
            a.chkConnectInetByHttp = [this](const DomainList *list) {
                std::lock_guard lock(mutex_);
                record("ChkConnectInetByHttp " + std::to_string(list->count));
                return *httpResult;
            };
        }
        return a;
    }

private:
    // The caller holds the mutex.
    void record(std::string call) { calls_.push_back(std::move(call)); }

    // False (with the error set) when the router refuses the key or a failure
    // of this call is scripted. Called with the lock held.
    bool answer(const std::string &name) {
        // The key is checked before scripted failures, so a refused key consumes no scripted
        // failure.
        if (key_ != acceptedKey) {
            error_ = kErrorKeyRefused;
            return false;
        }
        auto it = failures.find(name);
        if (it != failures.end() && !it->second.empty()) {
            error_ = it->second.front();
            it->second.pop_front();
            return false;
        }
        return true;
    }

    int32_t read(const std::string &call, const std::string &name,
                 const std::function<void()> &fill) {
        std::lock_guard lock(mutex_);
        record(call);
        // A read needs an open session, a loaded plugin and a found router; otherwise it fails
        // with error 3.
        if (!session_ || !plugin_ || !found_) {
            error_ = 3;
            return 0;
        }
        if (!answer(name)) {
            return 0;
        }
        fill();
        return 1;
    }

    // Calls that stay inside the PC: no key involved.
    bool local(const std::string &name) {
        auto it = failures.find(name);
        if (it != failures.end() && !it->second.empty()) {
            it->second.pop_front();
            return false;
        }
        return true;
    }

    // The name pointer is captured, so it must outlive the lambda; callers pass string literals.
    std::function<int32_t()> simple(const char *name) {
        return [this, name] {
            std::lock_guard lock(mutex_);
            record(name);
            return int32_t{local(name) ? 1 : 0};
        };
    }

    // Arg must be a type std::to_string accepts, since it is recorded after the name.
    template <typename Arg>
    std::function<int32_t(Arg)> op(const char *name) {
        return [this, name](Arg t) {
            std::lock_guard lock(mutex_);
            record(std::string(name) + " " + std::to_string(t));
            if (!session_ || !plugin_) {
                error_ = 3;
                return int32_t{0};
            }
            return int32_t{answer(name) ? 1 : 0};
        };
    }

    std::mutex mutex_;
    std::vector<std::string> calls_;
    int heartbeats_ = 0;
    bool session_ = false;
    bool plugin_ = false;
    // Set by a successful GetRouterID, cleared by NetWorkClean.
    bool found_ = false;
    // The address of the first NetWorkInit of the current session; GetRouterID checks it against
    // reachableFrom.
    std::string local_;
    ProtocolKey key_{};
    int32_t error_ = 0;
};

} // namespace orvane::tasks::testing
