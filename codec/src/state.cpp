#include "state.h"

#include "vkcp2.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sodium.h>

namespace vkcp2 {
namespace {

struct KeyStore {
    std::mutex mutex;
    AeadKey key{};
    // Bumped by every store; 0 while no key was ever set.
    std::atomic<std::uint64_t> version{0};
};

// Each thread keeps a copy of the key it seals with, so a packet pays for the
// lock and the copy only after the key changed.
struct KeyCopy {
    AeadKey key{};
    std::uint64_t version = 0;

    ~KeyCopy() { sodium_memzero(key.data(), key.size()); }
};

thread_local KeyCopy tlsKey;

KeyStore &keyStore() {
    static KeyStore store;
    return store;
}

thread_local int tlsLastError = VKCP2_OK;

// Bumped in a forked child: a pool filled before the fork belongs to the
// parent, and handing its bytes out again would repeat nonces under one key.
std::atomic<unsigned> gForkGeneration{0};

void onForkChild() {
    gForkGeneration.fetch_add(1, std::memory_order_relaxed);
}

struct RandomPool {
    static constexpr std::size_t kSize = 4096;
    uint8_t bytes[kSize];
    std::size_t used = kSize;
    unsigned generation = 0;

    ~RandomPool() { sodium_memzero(bytes, sizeof bytes); }
};

thread_local RandomPool tlsPool;

} // namespace

bool cryptoReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void storeKey(const AeadKey &key) {
    KeyStore &s = keyStore();
    std::lock_guard lock(s.mutex);
    s.key = key;
    s.version.store(s.version.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

const AeadKey *currentKey() {
    KeyStore &s = keyStore();
    KeyCopy &copy = tlsKey;
    if (s.version.load(std::memory_order_acquire) != copy.version) {
        std::lock_guard lock(s.mutex);
        copy.key = s.key;
        copy.version = s.version.load(std::memory_order_relaxed);
    }
    return copy.version == 0 ? nullptr : &copy.key;
}

uint16_t nextSerial() {
    // A random start keeps a restarted program from reusing the serials the
    // router may still associate with the previous run's requests.
    static std::atomic<uint16_t> counter{
        static_cast<uint16_t>(cryptoReady() ? randombytes_uniform(0x10000) : 0)};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

void randomBytes(uint8_t *out, std::size_t size) {
    static const bool forkHandler = pthread_atfork(nullptr, nullptr, onForkChild) == 0;
    RandomPool &pool = tlsPool;
    const unsigned generation = gForkGeneration.load(std::memory_order_relaxed);
    if (!forkHandler || pool.generation != generation) {
        pool.used = RandomPool::kSize;
        pool.generation = generation;
    }
    while (size > 0) {
        if (pool.used == RandomPool::kSize) {
            randombytes_buf(pool.bytes, RandomPool::kSize);
            pool.used = 0;
        }
        const std::size_t take = std::min(size, RandomPool::kSize - pool.used);
        std::memcpy(out, pool.bytes + pool.used, take);
        // Spent bytes are wiped so nothing in memory can repeat a nonce.
        sodium_memzero(pool.bytes + pool.used, take);
        pool.used += take;
        out += take;
        size -= take;
    }
}

void setLastError(int code) {
    tlsLastError = code;
}
int lastError() {
    return tlsLastError;
}

} // namespace vkcp2
