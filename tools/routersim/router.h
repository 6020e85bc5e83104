// The router side of the configuration protocol: what the emulated router
// does with each datagram, and what it sends back when. No sockets here: the
// server hands in datagrams and sends what comes out, so the behaviour can be
// driven with a fake clock.
#pragma once

#include "options.h"
#include "settings_store.h"

#include "vkcp2.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace routersim {

using Clock = std::chrono::steady_clock;

// A datagram to send. The room is kept inline, so the list of replies a
// server reuses costs no allocation per packet; only `size` bytes count.
struct Outgoing {
    Outgoing() {} // leaves the room uninitialised: Assign writes what counts
    void Assign(std::span<const unsigned char> packet, Clock::time_point when) {
        size = std::min(packet.size(), bytes.size());
        std::copy_n(packet.begin(), size, bytes.begin());
        due = when;
    }
    std::span<const unsigned char> Packet() const { return {bytes.data(), size}; }

    std::array<unsigned char, VKCP2_PACKET_SIZE> bytes;
    std::size_t size = 0;
    Clock::time_point due;
};

class Router {
public:
    // save writes the state file (or does nothing without one); false with
    // *error set when it could not.
    using SaveFn = std::function<bool(const SettingsStore &, std::string *error)>;

    Router(const Options &options, SettingsStore startup, SaveFn save);

    // Handles one received datagram (decoded in place). Appends what to send
    // to *out and returns the log line that describes it.
    std::string Handle(unsigned char *datagram, int length, Clock::time_point now,
                       std::vector<Outgoing> *out);

    // Advances the timers (end of a reboot, a WAN connect coming up). Returns
    // a log line when something happened, else an empty text.
    std::string Tick(Clock::time_point now);
    // When Tick has something to do next, if ever.
    std::optional<Clock::time_point> NextEvent() const;

    const SettingsStore &Running() const { return running_; }
    std::uint32_t ProductId() const { return productId_; }

private:
    bool Chance(int percent);
    std::string Reply(unsigned char *request, std::string_view payload, Clock::time_point now,
                      std::vector<Outgoing> *out);
    std::string Command(unsigned char *request, int subType, std::string_view payload,
                        Clock::time_point now, std::vector<Outgoing> *out);
    void ApplyLinks();

    Options options_;
    SettingsStore running_;
    SettingsStore saved_;
    SaveFn save_;
    std::mt19937_64 random_;
    std::uint32_t productId_;
    std::optional<Clock::time_point> rebootUntil_;
    std::optional<Clock::time_point> connectAt_;
    bool connected_ = false;
    bool loginSwitched_ = false;
    std::array<unsigned char, VKCP2_PACKET_SIZE> scratch_{}; // replies are sealed here
    std::string lines_; // reply lines of a read, rendered here to keep their storage
    // A quiet router builds no log lines: nobody would read them.
    bool describe_;
};

} // namespace routersim
