#include "state.h"

#include "vkcp2.h"

#include <atomic>
#include <mutex>
#include <sodium.h>

namespace vkcp2 {
namespace {

struct KeyStore {
    std::mutex mutex;
    AeadKey key{};
    bool set = false;
};

KeyStore &keyStore() {
    static KeyStore store;
    return store;
}

thread_local int tlsLastError = VKCP2_OK;

} // namespace

bool cryptoReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void storeKey(const AeadKey &key) {
    KeyStore &s = keyStore();
    std::lock_guard lock(s.mutex);
    s.key = key;
    s.set = true;
}

bool loadKey(AeadKey &out) {
    KeyStore &s = keyStore();
    std::lock_guard lock(s.mutex);
    out = s.key;
    return s.set;
}

uint16_t nextSerial() {
    // A random start keeps a restarted program from reusing the serials the
    // router may still associate with the previous run's requests.
    static std::atomic<uint16_t> counter{
        static_cast<uint16_t>(cryptoReady() ? randombytes_uniform(0x10000) : 0)};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

void setLastError(int code) {
    tlsLastError = code;
}
int lastError() {
    return tlsLastError;
}

} // namespace vkcp2
