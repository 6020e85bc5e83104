// The C exports of a plug-in module: one Plugin of the module's family for
// the life of the loaded module, bound to the codec library the whole process
// shares.
#include "vkcp_wlsg.h"

#include "module_family.h"
#include "vkcp2.h"
#include "wlsg_plugin.h"

namespace {

using orvane::wlsg::moduleFamily;
using orvane::wlsg::PacketIo;
using orvane::wlsg::Plugin;
using orvane::wlsg::Session;

// Adapts the PacketIo interface to the C functions of the shared codec library; each override
// hands its arguments through and returns the codec's result.
class CodecPacketIo final : public PacketIo {
public:
    int encodeRequest(unsigned char *buffer, int type, int subType, const char *payload,
                      int *outLength) override {
        // Only the low 8 bits of subType reach the encoder, so a subtype of 0x1A3 is encoded as
        // 0xA3.
        return enVkcpReqPacket(buffer, type, subType & 0xFF, payload, outLength);
    }
    int send(int socket, std::uint32_t addr, std::uint16_t port, const unsigned char *buffer,
             int length) override {
        return SendPacket(socket, addr, port, buffer, length);
    }
    int receive(int socket, int timeoutMs, unsigned char *buffer, int *outLength) override {
        return RecvPacket(socket, timeoutMs, buffer, outLength);
    }
    int decode(unsigned char *buffer, int length) override { return deVkcpPacket(buffer, length); }
};

// Both objects are built on the first call from any export, io before instance, so the Plugin
// never sees an unbuilt PacketIo; being function statics, they are destroyed in reverse order at
// unload, io last.
Plugin &plugin() {
    static CodecPacketIo io;
    static Plugin instance(io, moduleFamily());
    return instance;
}

} // namespace

extern "C" {

// Calls a static of Plugin with the family alone, so answering this query does not build the
// Plugin.
WLSG_API int GetDllInfo(NetDllInfo *entry) {
    return Plugin::getDllInfo(entry, moduleFamily());
}

WLSG_API int InitModule(void) {
    return plugin().initModule();
}

// Packs the six C arguments into a fresh Session for each call; port and address values pass on
// exactly as received, in the byte order the caller used.
WLSG_API int VkcpSetNetWorkStatus(int32_t initialised, uint32_t routerPort, uint32_t routerAddr,
                                  uint32_t localPort, uint32_t localAddr, int32_t socket) {
    Session session;
    session.initialised = initialised;
    session.routerPort = routerPort;
    session.routerAddr = routerAddr;
    session.localPort = localPort;
    session.localAddr = localAddr;
    session.socket = socket;
    return plugin().setNetWorkStatus(session);
}

// The wait argument is dropped, since heartBeat takes none.
WLSG_API int VkcpHeartBeat(int /*timeoutMs*/) {
    return plugin().heartBeat();
}
WLSG_API int VkcpReboot(int timeoutMs) {
    return plugin().reboot(timeoutMs);
}
WLSG_API int VkcpSave(int timeoutMs) {
    return plugin().save(timeoutMs);
}
WLSG_API int VkcpSetConfigEnd(int timeoutMs) {
    return plugin().setConfigEnd(timeoutMs);
}

// Every remaining export forwards its arguments as given to the Plugin method of the same name and
// returns that method's result unchanged.
WLSG_API int VkcpGetBasicInfo(int index, BasicInfo *info, int timeoutMs) {
    return plugin().getBasicInfo(index, info, timeoutMs);
}
WLSG_API int VkcpGetWlsBasicInfo(int index, WlsBasicInfo *info, int timeoutMs) {
    return plugin().getWlsBasicInfo(index, info, timeoutMs);
}
WLSG_API int VkcpGetWlsAdvInfo(int index, WlsAdvInfo *info, int timeoutMs) {
    return plugin().getWlsAdvInfo(index, info, timeoutMs);
}
WLSG_API int VkcpGetWlsAllInfo(int index, WlsAllInfo *info, int timeoutMs) {
    return plugin().getWlsAllInfo(index, info, timeoutMs);
}
WLSG_API int VkcpGetWanStatus(int index, int32_t *connType, int timeoutMs) {
    return plugin().getWanStatus(index, connType, timeoutMs);
}
WLSG_API int VkcpGetLanStatus(LanStatus *status, int timeoutMs) {
    return plugin().getLanStatus(status, timeoutMs);
}
WLSG_API int VkcpGetMacAddr(int index, int factory, char *mac, int timeoutMs) {
    return plugin().getMacAddr(index, factory, mac, timeoutMs);
}
WLSG_API int VkcpGetPhLinkStatus(int index, int32_t *link, int timeoutMs) {
    return plugin().getPhLinkStatus(index, link, timeoutMs);
}
WLSG_API int VkcpGetLogicLinkStatus(int index, int32_t *link, int timeoutMs) {
    return plugin().getLogicLinkStatus(index, link, timeoutMs);
}

WLSG_API int VkcpSetBasicInfo(int index, BasicInfo *info, int timeoutMs) {
    return plugin().setBasicInfo(index, info, timeoutMs);
}
WLSG_API int VkcpSetWlsBasicInfo(int index, WlsBasicInfo *info, int timeoutMs) {
    return plugin().setWlsBasicInfo(index, info, timeoutMs);
}
WLSG_API int VkcpSetWlsAllInfo(int index, WlsAllInfo *info, int timeoutMs) {
    return plugin().setWlsAllInfo(index, info, timeoutMs);
}
WLSG_API int VkcpCloneMacAddr(int index, const char *mac, int timeoutMs) {
    return plugin().cloneMacAddr(index, mac, timeoutMs);
}
WLSG_API int VkcpSetWanConn(int index, int value, int timeoutMs) {
    return plugin().setWanConn(index, value, timeoutMs);
}

} // extern "C"
