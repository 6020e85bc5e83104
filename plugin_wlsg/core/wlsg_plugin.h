// The plug-in's state and operations behind the C exports: the session copy,
// the reply store and the lock that serialises exchanges and store access.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string_view>

#include "exchange.h"
#include "family.h"
#include "packet_io.h"
#include "reply_store.h"
#include "router_records.h"

namespace orvane::wlsg {

class Plugin {
public:
    // Diagnostics go to `diagnostics` (standard output in the module). The
    // first form is the wireless family's plug-in.
    explicit Plugin(PacketIo &io, std::FILE *diagnostics = stdout);
    Plugin(PacketIo &io, const Family &family, std::FILE *diagnostics = stdout);

    // Static: the registry probes a module without starting it.
    static int getDllInfo(NetDllInfo *entry, const Family &family = kWlsgFamily);

    const Family &family() const { return family_; }

    int initModule();
    int setNetWorkStatus(const Session &session);

    int heartBeat();
    int reboot(int timeoutMs);
    int save(int timeoutMs);
    int setConfigEnd(int timeoutMs);

    int getBasicInfo(int index, BasicInfo *info, int timeoutMs);
    int getWlsBasicInfo(int index, WlsBasicInfo *info, int timeoutMs);
    int getWlsAdvInfo(int index, WlsAdvInfo *info, int timeoutMs);
    int getWlsAllInfo(int index, WlsAllInfo *info, int timeoutMs);
    int getWanStatus(int index, std::int32_t *connType, int timeoutMs);
    int getLanStatus(LanStatus *status, int timeoutMs);
    int getMacAddr(int index, int factory, char *mac, int timeoutMs);
    int getPhLinkStatus(int index, std::int32_t *link, int timeoutMs);
    int getLogicLinkStatus(int index, std::int32_t *link, int timeoutMs);

    int setBasicInfo(int index, const BasicInfo *info, int timeoutMs);
    int setWlsBasicInfo(int index, WlsBasicInfo *info, int timeoutMs);
    int setWlsAllInfo(int index, WlsAllInfo *info, int timeoutMs);
    int cloneMacAddr(int index, const char *mac, int timeoutMs);
    int setWanConn(int index, int value, int timeoutMs);

    // A snapshot of one store value, for tests and tools.
    std::int32_t storedNumber(Key key, int index) const;

private:
    enum class Reply { Ignore, Parse };

    Session session() const;
    void parameterError(std::string_view prefix) const;
    // Build, exchange, decode and, for reads and commands, parse.
    bool request(int type, int subType, const char *payload, Reply reply, int timeoutMs);
    bool readKeys(std::initializer_list<Key> keys, int timeoutMs);
    int readLinkValue(Key key, int subType, int index, std::int32_t *out, int timeoutMs);
    int readBasic(int index, BasicInfo &info, int timeoutMs);
    int readWlsBasic(int index, WlsBasicInfo &info, int timeoutMs);
    int readWlsAdv(WlsAdvInfo &info, int timeoutMs);

    PacketIo &io_;
    const Family &family_;
    std::FILE *diagnostics_;
    mutable std::mutex sessionLock_;
    Session session_;
    // The plug-in lock: exchanges and every access to the store.
    mutable std::mutex lock_;
    ReplyStore store_;
};

} // namespace orvane::wlsg
