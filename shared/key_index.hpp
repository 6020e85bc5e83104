// A lookup from a protocol key name to its place in a fixed table of keys:
// one hash of the name's length and three of its last characters, then one
// comparison. Both sides of the protocol look up every key of every line, so
// a walk over the whole table would be most of their work per packet.
//
// The hash seed is searched when the index is built at compile time: a table
// whose names the sampled characters cannot tell apart does not compile,
// instead of looking keys up wrongly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvane {

template <std::size_t N>
class KeyIndex {
public:
    static constexpr std::size_t kNotFound = N;

    // table[i].name is the name of key i; names are at least six characters.
    template <class Table>
    consteval explicit KeyIndex(const Table &table) {
        for (std::size_t i = 0; i < N; ++i) {
            names_[i] = table[i].name;
            shortest_ = names_[i].size() < shortest_ ? names_[i].size() : shortest_;
            longest_ = names_[i].size() > longest_ ? names_[i].size() : longest_;
        }
        if (shortest_ < kSampleReach) {
            throw "every key name needs the sampled characters";
        }
        seed_ = findSeed();
        buckets_.fill(kEmpty);
        for (std::size_t i = 0; i < N; ++i) {
            buckets_[bucket(names_[i], seed_)] = static_cast<std::uint8_t>(i);
        }
    }

    // The key's place in the table, or kNotFound.
    constexpr std::size_t find(std::string_view name) const {
        // Text of another length than any key's cannot name one and is not hashed.
        if (name.size() < shortest_ || name.size() > longest_) {
            return kNotFound;
        }
        const std::uint8_t i = buckets_[bucket(name, seed_)];
        return i != kEmpty && names_[i] == name ? i : kNotFound;
    }

    constexpr std::size_t shortest() const { return shortest_; }
    constexpr std::size_t longest() const { return longest_; }

private:
    static constexpr std::size_t kBuckets = 256;
    static constexpr std::uint8_t kEmpty = 0xFF;
    static constexpr std::size_t kSampleReach = 6; // the farthest character from the end read
    static_assert(N < kEmpty, "key numbers fit a bucket");

    static constexpr std::size_t bucket(std::string_view name, std::uint32_t seed) {
        const auto fromEnd = [name](std::size_t n) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(name[name.size() - n]));
        };
        std::uint32_t h = 2166136261u ^ seed; // FNV-1a steps over the samples
        for (const std::uint32_t sample : {static_cast<std::uint32_t>(name.size()), fromEnd(1),
                                           fromEnd(3), fromEnd(kSampleReach)}) {
            h = (h ^ sample) * 16777619u;
        }
        return (h ^ (h >> 16)) % kBuckets;
    }

    // Stops at the first collision: compilers limit the steps of a constant
    // evaluation, and most seeds fail early.
    consteval bool isPerfect(std::uint32_t seed) const {
        std::array<bool, kBuckets> used{};
        for (const std::string_view name : names_) {
            const std::size_t b = bucket(name, seed);
            if (used[b]) {
                return false;
            }
            used[b] = true;
        }
        return true;
    }

    consteval std::uint32_t findSeed() const {
        for (std::uint32_t seed = 0; seed < 4096; ++seed) {
            if (isPerfect(seed)) {
                return seed;
            }
        }
        throw "no collision-free seed for the key table";
    }

    std::array<std::string_view, N> names_{};
    std::array<std::uint8_t, kBuckets> buckets_{};
    std::size_t shortest_ = SIZE_MAX;
    std::size_t longest_ = 0;
    std::uint32_t seed_ = 0;
};

} // namespace orvane
