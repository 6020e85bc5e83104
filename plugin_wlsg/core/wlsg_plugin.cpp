/*
 * Carries out each exported router operation as one or more request and reply exchanges over the
 * held session. A read sends one read request per key, with the key name as payload, and request
 * parses each reply into the shared store. Only after that does the read lock the store and copy
 * the values into the caller's record. A write builds a text payload, sends it and ignores the
 * reply. Two mutexes split the state: sessionLock_ guards the session copy, and lock_ is passed to
 * the exchange and guards every store access. request takes lock_ itself in order to parse, so it
 * must never be called while lock_ is held.
 */
#include "wlsg_plugin.h"

#include <array>
#include <cstring>

#include "copy_steps.h"
#include "payload_lines.h"
#include "write_payloads.h"

namespace orvane::wlsg {
namespace {

// The request types passed to the encoder; the kCmd values are sub-types of command requests.
constexpr int kTypeWrite = 1;
constexpr int kTypeRead = 2;
constexpr int kTypeCommand = 3;
constexpr int kTypeHeartbeat = 4;
constexpr int kCmdRebootOrSave = 3;
constexpr int kCmdConfigEnd = 7;
constexpr int kCmdPhLink = 14;
constexpr int kCmdLogicLink = 15;
constexpr int kCmdWanConnect = 16;

// "Parameter error" in the GBK code page, as the diagnostics have always read.
constexpr std::string_view kParameterError = "\xB2\xCE\xCA\xFD\xB3\xF6\xB4\xED";

// The range is 1-based and inclusive: with max 4, indexes 1 to 4 pass and 0 or 5 fail.
bool indexIn(int index, int max) {
    return index >= 1 && index <= max;
}

} // namespace

// Delegates with kWlsgFamily, whose dslCircuit flag then decides whether the store also holds the
// DSL keys.
Plugin::Plugin(PacketIo &io, std::FILE *diagnostics) : Plugin(io, kWlsgFamily, diagnostics) {}

// The store takes the family's dslCircuit flag, so only a DSL family's store accepts the circuit
// keys from replies.
Plugin::Plugin(PacketIo &io, const Family &family, std::FILE *diagnostics)
    : io_(io), family_(family), diagnostics_(diagnostics), store_(family.dslCircuit) {}

// Fills the registry entry without touching any plug-in state: the family id, a loaded flag of 0
// and no module handle. A null entry returns 0.
int Plugin::getDllInfo(NetDllInfo *entry, const Family &family) {
    if (entry == nullptr) {
        return 0;
    }
    entry->dllId = family.id;
    entry->loaded = 0;
    entry->module = nullptr;
    return 1;
}

// Clears the store under lock_, so values from earlier replies do not carry into later reads.
// Always returns 1.
int Plugin::initModule() {
    std::lock_guard guard(lock_);
    store_.clear();
    return 1;
}

int Plugin::setNetWorkStatus(const Session &session) {
    std::lock_guard guard(sessionLock_);
    // A session without a socket is refused, but the one held goes all the
    // same: its socket is closed, and the number it had may already belong
    // to another socket of the process.
    if (session.socket == -1) {
        session_ = Session{};
        return 0;
    }
    // The session is kept by value and session() hands out copies, so an exchange keeps the
    // session it started with even if another thread replaces it.
    session_ = session;
    return 1;
}

Session Plugin::session() const {
    std::lock_guard guard(sessionLock_);
    return session_;
}

// Writes the prefix, a colon, the fixed error text and a newline, then flushes at once. With no
// diagnostics stream, nothing is written.
void Plugin::parameterError(std::string_view prefix) const {
    if (diagnostics_ == nullptr) {
        return;
    }
    std::fwrite(prefix.data(), 1, prefix.size(), diagnostics_);
    std::fputc(':', diagnostics_);
    std::fwrite(kParameterError.data(), 1, kParameterError.size(), diagnostics_);
    std::fputc('\n', diagnostics_);
    std::fflush(diagnostics_);
}

// Encodes, exchanges, decodes, and parses only for Reply::Parse. A failing stage returns false and
// leaves the store untouched. The parse takes lock_ only after the exchange has returned.
bool Plugin::request(int type, int subType, const char *payload, Reply reply, int timeoutMs) {
    // Left uninitialised: the encoder writes every byte that is sent, and the
    // exchange clears the reply buffer before each receive.
    std::array<unsigned char, kPacketSize> requestPacket;
    std::array<unsigned char, kPacketSize> replyPacket;
    int requestLength = 0;
    if (io_.encodeRequest(requestPacket.data(), type, subType, payload, &requestLength) == 0) {
        return false;
    }
    int replyLength = 0;
    if (!exchange(io_, session(), lock_, requestPacket.data(), requestLength, replyPacket.data(),
                  replyLength, timeoutMs)) {
        return false;
    }
    if (io_.decode(replyPacket.data(), replyLength) == 0) {
        return false;
    }
    if (reply == Reply::Parse) {
        std::string_view text = replyPayload(replyPacket.data(), replyLength);
        std::lock_guard guard(lock_);
        parseReply(text.data(), text.size(), store_);
    }
    return true;
}

bool Plugin::readKeys(std::initializer_list<Key> keys, int timeoutMs) {
    // Keys are requested one at a time, in the list's order, and the first failure stops the loop.
    // Replies parsed before that point stay in the store.
    for (Key key : keys) {
        // Key names are short literals; the array copy gives them a terminator.
        std::array<char, kMaxKeyLength + 1> name{};
        copyField(keySpec(key).name, name.data(), name.size());
        if (!request(kTypeRead, 0, name.data(), Reply::Parse, timeoutMs)) {
            return false;
        }
    }
    return true;
}

// Sent directly rather than through exchange: no reply is awaited, nothing is decoded and lock_ is
// not taken. Only a positive send result counts as success.
int Plugin::heartBeat() {
    std::array<unsigned char, kPacketSize> packet{};
    int length = 0;
    if (io_.encodeRequest(packet.data(), kTypeHeartbeat, 0, nullptr, &length) == 0) {
        return 0;
    }
    Session s = session();
    return io_.send(s.socket, s.routerAddr, static_cast<std::uint16_t>(s.routerPort), packet.data(),
                    length) > 0
               ? 1
               : 0;
}

// Reboot and save share one command sub-type; the payload text tells them apart.
int Plugin::reboot(int timeoutMs) {
    return request(kTypeCommand, kCmdRebootOrSave, "reboot", Reply::Ignore, timeoutMs) ? 1 : 0;
}

int Plugin::save(int timeoutMs) {
    return request(kTypeCommand, kCmdRebootOrSave, "save", Reply::Ignore, timeoutMs) ? 1 : 0;
}

int Plugin::setConfigEnd(int timeoutMs) {
    return request(kTypeCommand, kCmdConfigEnd, nullptr, Reply::Ignore, timeoutMs) ? 1 : 0;
}

// The index is used only in the copy. Each request names a whole key, and the copy picks slot
// index out of the store. The DSL keys are requested, and the circuit part of info is filled, only
// for a family with the circuit.
int Plugin::readBasic(int index, BasicInfo &info, int timeoutMs) {
    if (!readKeys({Key::WanDynMtu,   Key::WanDynUcst,    Key::WanDnsAuto, Key::WanDns1,
                   Key::WanDns2,     Key::WanStcMtu,     Key::WanStcIp,   Key::WanStcMsk,
                   Key::WanStcGw,    Key::WanStcDns1,    Key::WanStcDns2, Key::WanPppUsr,
                   Key::WanPppPwd,   Key::WanPppDnsAuto, Key::WanPppDns1, Key::WanPppDns2,
                   Key::WanPppMtu,   Key::WanPppSvNm,    Key::WanPppAcNm, Key::WanPppIspEn,
                   Key::WanPppIspIp, Key::WanPppEcRq},
                  timeoutMs)) {
        return 0;
    }
    // Every request comes before the copy: a read that fails leaves the
    // whole record as it was.
    if (family_.dslCircuit &&
        !readKeys({Key::DslVpi, Key::DslVci, Key::DslTyp, Key::DslEncap, Key::DslPppUsr,
                   Key::DslPppPwd, Key::DslPppSvNm, Key::DslPppDod, Key::DslPppIdle, Key::DslStcEn,
                   Key::DslIp, Key::DslMsk, Key::DslGw, Key::DslDns1, Key::DslDns2},
                  timeoutMs)) {
        return 0;
    }
    std::lock_guard guard(lock_);
    copyBasicInfo(store_, index, info);
    if (family_.dslCircuit) {
        copyPvcInfo(store_, index, info.pvc);
    }
    return 1;
}

int Plugin::readWlsBasic(int index, WlsBasicInfo &info, int timeoutMs) {
    if (!readKeys({Key::WlanApMode, Key::WlanModeMptAp, Key::WlanMbssidEn, Key::WlanMbssidStr,
                   Key::WlanSsidBrd, Key::WlanRgnInd, Key::WlanChnnl, Key::WlanSecurityEn,
                   Key::WlanAuth, Key::WlanSecSubType1, Key::WlanPirvKey, Key::WlanPrivDefkey,
                   Key::WlanKeyLen, Key::WlanKeyVal, Key::WlanSecSubType2, Key::WlanPskSecret},
                  timeoutMs)) {
        return 0;
    }
    std::lock_guard guard(lock_);
    // The result comes from the copy itself here, so the record can still be refused after all
    // sixteen reads succeeded.
    return copyWlsBasicInfo(store_, index, info) ? 1 : 0;
}

// The advanced settings are all single keys, so no index is involved.
int Plugin::readWlsAdv(WlsAdvInfo &info, int timeoutMs) {
    if (!readKeys({Key::WlanBeaconIntv, Key::WlanRtsThrh, Key::WlanFragThrh, Key::WlanWmeEn,
                   Key::WlanShortPrmDis},
                  timeoutMs)) {
        return 0;
    }
    std::lock_guard guard(lock_);
    copyWlsAdvInfo(store_, info);
    return 1;
}

// A null record writes a diagnostic. An index out of range fails quietly, before any request is
// sent.
int Plugin::getBasicInfo(int index, BasicInfo *info, int timeoutMs) {
    if (info == nullptr) {
        parameterError("VkcpGetDefaultConnectTypePara");
        return 0;
    }
    if (!indexIn(index, kWanIndexMax)) {
        return 0;
    }
    return readBasic(index, *info, timeoutMs);
}

int Plugin::getWlsBasicInfo(int index, WlsBasicInfo *info, int timeoutMs) {
    if (info == nullptr) {
        parameterError("VkcpGetWlsBasicInfo");
        return 0;
    }
    if (!indexIn(index, kWlanIndexMax)) {
        return 0;
    }
    return readWlsBasic(index, *info, timeoutMs);
}

// The index is not used, because readWlsAdv reads only single keys.
int Plugin::getWlsAdvInfo(int /*index*/, WlsAdvInfo *info, int timeoutMs) {
    if (info == nullptr) {
        parameterError("VkcpGetWlsAdvInfo");
        return 0;
    }
    return readWlsAdv(*info, timeoutMs);
}

int Plugin::getWlsAllInfo(int index, WlsAllInfo *info, int timeoutMs) {
    if (info == nullptr) {
        parameterError("VkcpGetWlsRouterStatus");
        return 0;
    }
    // The wireless part limits the index; checking it first spares the
    // router the WAN reads of an operation that cannot succeed.
    if (!indexIn(index, kWlanIndexMax)) {
        return 0;
    }
    // The three reads run in order and stop at the first failure. Any part of info already copied
    // stays written.
    if (readBasic(index, info->basic, timeoutMs) == 0 ||
        readWlsBasic(index, info->wlsBasic, timeoutMs) == 0) {
        return 0;
    }
    return readWlsAdv(info->wlsAdv, timeoutMs);
}

int Plugin::getWanStatus(int index, std::int32_t *connType, int timeoutMs) {
    if (connType == nullptr) {
        parameterError("VkcpGetWanStatus");
        return 0;
    }
    if (!indexIn(index, kWanIndexMax)) {
        return 0;
    }
    // Reads the whole key and then picks slot index. An index beyond the key's slots reads 0
    // through the store's range check.
    if (!readKeys({Key::WanTyp}, timeoutMs)) {
        return 0;
    }
    std::lock_guard guard(lock_);
    *connType = store_.number(Key::WanTyp, index);
    return 1;
}

int Plugin::getLanStatus(LanStatus *status, int timeoutMs) {
    if (status == nullptr) {
        parameterError("VkcpGetLanStatus");
        return 0;
    }
    if (!readKeys({Key::LanIp, Key::LanMsk}, timeoutMs)) {
        return 0;
    }
    std::lock_guard guard(lock_);
    copyLanStatus(store_, *status);
    return 1;
}

int Plugin::getMacAddr(int index, int factory, char *mac, int timeoutMs) {
    if (mac == nullptr) {
        parameterError("VkcpGetMacAddr");
        return 0;
    }
    if (!indexIn(index, kWanIndexMax)) {
        return 0;
    }
    // factory chooses which of the two MAC keys is requested and copied; any nonzero value selects
    // the factory key.
    if (!readKeys({factory != 0 ? Key::FactoryWanMac : Key::WanMac}, timeoutMs)) {
        return 0;
    }
    std::lock_guard guard(lock_);
    copyMacAddr(store_, index, factory != 0, mac);
    return 1;
}

// Sends the key name as a command payload with the caller's sub-type and parses the reply, then
// reads slot index of the same key. The index is checked before anything is sent.
int Plugin::readLinkValue(Key key, int subType, int index, std::int32_t *out, int timeoutMs) {
    if (!indexIn(index, kWanIndexMax)) {
        return 0;
    }
    std::array<char, kMaxKeyLength + 1> name{};
    copyField(keySpec(key).name, name.data(), name.size());
    if (!request(kTypeCommand, subType, name.data(), Reply::Parse, timeoutMs)) {
        return 0;
    }
    std::lock_guard guard(lock_);
    *out = store_.number(key, index);
    return 1;
}

int Plugin::getPhLinkStatus(int index, std::int32_t *link, int timeoutMs) {
    if (link == nullptr) {
        parameterError("VkcpGetPhLinkStatus");
        return 0;
    }
    return readLinkValue(Key::WanPhLink, kCmdPhLink, index, link, timeoutMs);
}

int Plugin::getLogicLinkStatus(int index, std::int32_t *link, int timeoutMs) {
    if (link == nullptr) {
        parameterError("VkcpGetLogicLinkStatus");
        return 0;
    }
    return readLinkValue(Key::WanLogicLink, kCmdLogicLink, index, link, timeoutMs);
}

int Plugin::setBasicInfo(int index, const BasicInfo *info, int timeoutMs) {
    if (info == nullptr) {
        parameterError("VkcpConfigWlsRouter");
        return 0;
    }
    // A DSL router has no Ethernet WAN to write: its basic settings are the
    // circuit block.
    Payload payload;
    // A builder that rejects the record returns 0 before anything is sent. The reply to the write
    // is not parsed.
    if (family_.dslCircuit ? !buildPvcPayload(index, info->pvc, payload)
                           : !buildBasicInfoPayload(index, *info, payload)) {
        return 0;
    }
    return request(kTypeWrite, 0, payload.c_str(), Reply::Ignore, timeoutMs) ? 1 : 0;
}

// info is not const because the WEP builder can rewrite its authentication field, and that change
// stays in the caller's record.
int Plugin::setWlsBasicInfo(int index, WlsBasicInfo *info, int timeoutMs) {
    if (info == nullptr) {
        parameterError("VkcpSetWlsBasicInfo");
        return 0;
    }
    Payload payload;
    if (!buildWlsBasicInfoPayload(index, *info, payload)) {
        return 0;
    }
    return request(kTypeWrite, 0, payload.c_str(), Reply::Ignore, timeoutMs) ? 1 : 0;
}

int Plugin::setWlsAllInfo(int /*index*/, WlsAllInfo * /*info*/, int /*timeoutMs*/) {
    // This family has no combined write.
    return 0;
}

int Plugin::cloneMacAddr(int index, const char *mac, int timeoutMs) {
    // The text is a MAC field: a terminator must come within its width.
    if (mac == nullptr || strnlen(mac, MAC_TEXT_SIZE) == MAC_TEXT_SIZE) {
        parameterError("VkcpCloneMacAddr");
        return 0;
    }
    Payload payload;
    if (!buildCloneMacPayload(index, mac, payload)) {
        return 0;
    }
    return request(kTypeWrite, 0, payload.c_str(), Reply::Ignore, timeoutMs) ? 1 : 0;
}

// A value of 0 is refused with a diagnostic. This command's reply is parsed, so any lines it
// carries update the store.
int Plugin::setWanConn(int index, int value, int timeoutMs) {
    if (value == 0) {
        parameterError("VkcpSetWanConn");
        return 0;
    }
    Payload payload;
    if (!buildWanConnPayload(index, value, payload)) {
        return 0;
    }
    return request(kTypeCommand, kCmdWanConnect, payload.c_str(), Reply::Parse, timeoutMs) ? 1 : 0;
}

// Takes lock_ so this read cannot interleave with a parse inside request.
std::int32_t Plugin::storedNumber(Key key, int index) const {
    std::lock_guard guard(lock_);
    return store_.number(key, index);
}

} // namespace orvane::wlsg
