// Reply payloads as a router may send them, through the parser and then
// through every copy step, so that an out-of-bounds read or write anywhere on
// the way from the wire to a record shows up.
#include <cstddef>
#include <cstdint>

#include "copy_steps.h"
#include "reply_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace orvane::wlsg;
    ReplyStore store;
    parseReply(reinterpret_cast<const char *>(data), size, store);
    // The DSL family's store: the same parser with the circuit keys known.
    ReplyStore dslStore(true);
    parseReply(reinterpret_cast<const char *>(data), size, dslStore);
    for (int index = 1; index <= kWanIndexMax; ++index) {
        PvcInfo pvc{};
        copyPvcInfo(dslStore, index, pvc);
    }
    for (int index = 1; index <= kWlanIndexMax; ++index) {
        WlsAllInfo all{};
        copyBasicInfo(store, index, all.basic);
        copyWlsBasicInfo(store, index, all.wlsBasic);
        copyWlsAdvInfo(store, all.wlsAdv);
        LanStatus lan{};
        copyLanStatus(store, lan);
        char mac[MAC_TEXT_SIZE];
        copyMacAddr(store, index, index % 2 == 0, mac);
    }
    return 0;
}
