/*
 * Emulates the router's side of the protocol. Handle decodes one datagram and dispatches on its
 * type to a key read, a write, or a command, and Reply encodes the answer and appends Outgoing
 * entries with their due times. Requests act on the running settings; a save copies them to the
 * saved settings, and the end of a reboot copies them back. Two deadlines, reboot and WAN connect,
 * are reported by NextEvent and advanced by Tick, which the caller must run before handling.
 * Faults are drawn from a random engine seeded by --seed.
 */
#include "router.h"

#include "md5.h"
#include "vkcp2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace routersim {
namespace {

// The link and connect keys are written for slots 1 through this count.
constexpr int kSlotsOfLinkKeys = 8;
// Added to the request's serial for a foreign-serial reply, wrapping at 16 bits.
constexpr std::uint16_t kForeignSerialOffset = 0x5A5A;

// The client never asks for the radio mode or the WPA version it reads back:
// it takes them from whatever reply carried them, so they travel with the
// read of a related key.
constexpr std::pair<std::string_view, std::string_view> kCompanionKeys[] = {
    {"wlan_ap_mode", "wlan_mode"},
    {"wlan_secSubType2", "wlan_secSubType3"},
};

// Reads four bytes most significant first: 00 00 01 2C gives 300.
std::uint32_t ReadBig32(const unsigned char *p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// For log lines: CR and LF are escaped so a request stays on one line, and every other character,
// quotes included, is kept as is.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Eight uppercase hex digits after 0x, as in 0x00030101; the 16-byte buffer holds those 10
// characters and the terminator.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

} // namespace

// Both setting sets start as the start-up settings. ApplyLinks then rewrites the link keys in the
// running set alone. The same seed gives the same faults for the same sequence of requests.
Router::Router(const Options &options, SettingsStore startup, SaveFn save)
    : options_(options), running_(startup), saved_(std::move(startup)), save_(std::move(save)),
      random_(options.seed), productId_(options.productId), describe_(!options.quiet) {
    ApplyLinks();
}

// No number is drawn for zero or negative percentages, so disabled faults do not shift the
// sequence. At 100 every draw from 0 to 99 passes.
bool Router::Chance(int percent) {
    if (percent <= 0) {
        return false;
    }
    return std::uniform_int_distribution<int>(0, 99)(random_) < percent;
}

// The physical link follows --ph-link. The logical link follows it in Up mode, stays 0 in Down
// mode, and in Connect mode also needs a completed WAN connect.
void Router::ApplyLinks() {
    const bool physical = options_.physicalLink == LinkMode::Up;
    bool logical = false;
    switch (options_.logicalLink) {
    case LinkMode::Up:
        logical = physical;
        break;
    case LinkMode::Down:
        logical = false;
        break;
    case LinkMode::Connect:
        logical = physical && connected_;
        break;
    }
    for (int i = 1; i <= kSlotsOfLinkKeys; ++i) {
        running_.Set(*FindKey("wan_ph_link"), i, physical ? "1" : "0");
        running_.Set(*FindKey("wan_logic_link"), i, logical ? "1" : "0");
    }
}

// The earlier of the two pending deadlines, or nullopt when neither is set, in which case the main
// loop waits with no timeout.
std::optional<Clock::time_point> Router::NextEvent() const {
    if (rebootUntil_ && connectAt_) {
        return std::min(*rebootUntil_, *connectAt_);
    }
    return rebootUntil_ ? rebootUntil_ : connectAt_;
}

// The end of a reboot discards a pending connect, restores the saved settings, clears every WAN
// connect slot, switches the product if --product-after-reboot was given, and recomputes the
// links. A due connect then sets the logical link. Returns an empty string when nothing happened.
std::string Router::Tick(Clock::time_point now) {
    std::string log;
    if (rebootUntil_ && now >= *rebootUntil_) {
        rebootUntil_.reset();
        connectAt_.reset();
        connected_ = false;
        running_ = saved_;
        // A WAN connect lasts until the reboot, as it would after a restart from the state file.
        for (int i = 1; i <= kSlotsOfLinkKeys; ++i) {
            running_.Set(*FindKey("wan_conn"), i, "0");
        }
        if (options_.productAfterReboot) {
            productId_ = *options_.productAfterReboot;
        }
        ApplyLinks();
        log = "back from reboot with the saved settings, product " + Hex(productId_);
    }
    if (connectAt_ && now >= *connectAt_) {
        connectAt_.reset();
        connected_ = true;
        ApplyLinks();
        log += std::string(log.empty() ? "" : "; ") + "WAN connected, logical link " +
               running_.Get("wan_logic_link", 1);
    }
    return log;
}

// Faults are drawn in a fixed order: foreign serial, duplicate, then loss separately for each
// copy, so one copy of a duplicate can be lost on its own. Each kept copy is due after the reply
// delay. The returned log suffix is empty when logging is off.
std::string Router::Reply(unsigned char *request, std::string_view payload, Clock::time_point now,
                          std::vector<Outgoing> *out) {
    std::string faults;
    if (Chance(options_.foreignSerialPercent)) {
        // Answers as if to another request; the client must not take it for this one.
        const std::uint16_t serial = static_cast<std::uint16_t>(
            ((request[VKCP2_OFFSET_SERIAL] << 8) | request[VKCP2_OFFSET_SERIAL + 1]) +
            kForeignSerialOffset);
        request[VKCP2_OFFSET_SERIAL] = static_cast<unsigned char>(serial >> 8);
        request[VKCP2_OFFSET_SERIAL + 1] = static_cast<unsigned char>(serial & 0xFF);
        faults += " [foreign serial]";
    }
    int length = 0;
    if (enVkcpReplyPacket(scratch_.data(), request,
                          reinterpret_cast<const unsigned char *>(payload.data()),
                          static_cast<int>(payload.size()), &length) == 0) {
        return " -> reply not built (codec error " + std::to_string(GetVkcpLastError()) + ")";
    }
    const std::span<const unsigned char> packet(scratch_.data(), static_cast<std::size_t>(length));
    const int copies = Chance(options_.duplicatePercent) ? 2 : 1;
    if (copies == 2) {
        faults += " [duplicate]";
    }
    for (int i = 0; i < copies; ++i) {
        if (Chance(options_.lossOutPercent)) {
            faults += " [reply dropped]";
            continue;
        }
        out->emplace_back().Assign(packet, now + std::chrono::milliseconds(options_.delayMs));
    }
    if (!describe_) {
        return {};
    }
    return " -> reply " + std::to_string(payload.size()) + " bytes" + faults;
}

std::string Router::Command(unsigned char *request, int subType, std::string_view payload,
                            Clock::time_point now, std::vector<Outgoing> *out) {
    switch (subType) {
    case VKCP2_CMD_DISCOVER: {
        // The product identifier as four bytes, most significant first.
        const std::string id{
            static_cast<char>(productId_ >> 24), static_cast<char>((productId_ >> 16) & 0xFF),
            static_cast<char>((productId_ >> 8) & 0xFF), static_cast<char>(productId_ & 0xFF)};
        return "discover, product " + Hex(productId_) + Reply(request, id, now, out);
    }
    case VKCP2_CMD_REBOOT_OR_SAVE:
        if (payload == "save") {
            std::string error;
            // The saved settings change only after the save function succeeds.
            if (!save_(running_, &error)) {
                // No answer: the client must see the save fail, not succeed.
                return "save failed: " + error + " -> no reply";
            }
            saved_ = running_;
            return "save" + Reply(request, "", now, out);
        }
        if (payload == "reboot") {
            const std::string log = "reboot" + Reply(request, "", now, out);
            // The reply was queued before the deadline was set. Silence is counted from when that
            // reply is due: with a 200 ms delay and 3000 ms reboot, requests are ignored for 3200
            // ms.
            rebootUntil_ = now + std::chrono::milliseconds(options_.delayMs + options_.rebootMs);
            return log + ", silent for " + std::to_string(options_.rebootMs) + " ms";
        }
        return "unknown control " + Quoted(payload) + " -> no reply";
    case VKCP2_CMD_CONFIG_END:
        return "end of configuration" + Reply(request, "", now, out);
    case VKCP2_CMD_PH_LINK:
    case VKCP2_CMD_LOGIC_LINK: {
        // Both link commands answer with the key's lines for all of its slots, built in the reused
        // lines_ buffer.
        const KeySpec *key =
            FindKey(subType == VKCP2_CMD_PH_LINK ? "wan_ph_link" : "wan_logic_link");
        lines_.clear();
        running_.AppendKey(*key, &lines_);
        if (!describe_) {
            return Reply(request, lines_, now, out);
        }
        return std::string(key->name) + " " + running_.Get(key->name, 1) +
               Reply(request, lines_, now, out);
    }
    case VKCP2_CMD_WAN_CONNECT: {
        KeyLine line;
        const auto lines = SplitLines(payload);
        // The payload must be exactly one valid key line for wan_conn; anything else is left
        // unanswered.
        if (lines.size() != 1 || ParseKeyLine(lines[0], line) != LineResult::Ok ||
            line.key->name != "wan_conn") {
            return "WAN connect with " + Quoted(payload) + " -> no reply";
        }
        running_.Set(*line.key, line.index, line.value);
        std::string log = "WAN connect " + Quoted(payload);
        // A nonzero value starts the connect timer only in Connect mode before the link has come
        // up; a repeat before then restarts the timer.
        if (running_.Get("wan_conn", line.index) != "0" &&
            options_.logicalLink == LinkMode::Connect && !connected_) {
            connectAt_ = now + std::chrono::milliseconds(options_.connectMs);
        }
        return log + Reply(request, running_.RenderKey(*line.key), now, out);
    }
    default:
        return "unknown command " + std::to_string(subType) + " -> no reply";
    }
}

std::string Router::Handle(unsigned char *datagram, int length, Clock::time_point now,
                           std::vector<Outgoing> *out) {
    // While rebooting, every datagram is ignored before any loss is drawn.
    if (rebootUntil_) {
        return "rebooting: ignored " + std::to_string(length) + " bytes";
    }
    if (Chance(options_.lossInPercent)) {
        return "request dropped [loss]";
    }
    // The refusal needs the header as it came, before decoding touches it.
    std::array<unsigned char, VKCP2_HEADER_SIZE> header{};
    // Copies at most the header's size, so a short datagram fills only part of it and the rest
    // stays zero.
    std::copy_n(datagram, std::min<std::size_t>(header.size(), static_cast<std::size_t>(length)),
                header.begin());
    if (deVkcpReqPacket(datagram, length) == 0) {
        const int error = GetVkcpLastError();
        // Only a key mismatch earns a refusal; any other decode error is dropped unanswered.
        if (error != VKCP2_ERR_AUTH) {
            return "undecodable request (codec error " + std::to_string(error) + ") -> dropped";
        }
        int replyLength = 0;
        if (enVkcpRefusePacket(scratch_.data(), header.data(), &replyLength) == 0) {
            return "request under another key -> refusal not built";
        }
        if (Chance(options_.lossOutPercent)) {
            return "request under another key -> refused [reply dropped]";
        }
        // The refusal gets the reply delay and the loss draw, but never the foreign serial or
        // duplicate faults.
        out->emplace_back().Assign({scratch_.data(), static_cast<std::size_t>(replyLength)},
                                   now + std::chrono::milliseconds(options_.delayMs));
        return "request under another key -> refused";
    }
    const int type = datagram[VKCP2_OFFSET_TYPE];
    const int subType = datagram[VKCP2_OFFSET_SUBTYPE];
    // Big-endian payload length from the header.
    const std::uint32_t payloadLength = ReadBig32(datagram + VKCP2_OFFSET_LENGTH);
    // The decoder checked the length against the datagram.
    const std::string_view payload(reinterpret_cast<const char *>(datagram + VKCP2_HEADER_SIZE),
                                   payloadLength);
    switch (type) {
    case VKCP2_TYPE_READ: {
        // A router answers only for the keys of its own kind.
        const KeySpec *key = running_.Find(payload);
        if (key == nullptr) {
            // An unknown key still gets a reply, with an empty payload.
            return "read of unknown key " + Quoted(payload) + Reply(datagram, "", now, out);
        }
        lines_.clear();
        running_.AppendKey(*key, &lines_);
        for (const auto &[asked, companion] : kCompanionKeys) {
            if (key->name == asked) {
                lines_ += "\r\n";
                running_.AppendKey(*FindKey(companion), &lines_);
            }
        }
        if (!describe_) {
            return Reply(datagram, lines_, now, out);
        }
        return "read " + std::string(payload) + Reply(datagram, lines_, now, out);
    }
    case VKCP2_TYPE_WRITE: {
        std::vector<std::string> rejected;
        const int applied = running_.ApplyWrite(payload, &rejected);
        // A refused write gets no reply at all; a write with some rejected lines is answered, and
        // the rejected lines are only logged.
        if (applied == kWriteRefused) {
            // Unanswered, the write fails on the client's side; the protocol
            // has no refusal but the one for a wrong key.
            return "write refused, " + rejected.front() + " -> no reply";
        }
        std::string log = "write " + std::to_string(applied) + " lines";
        for (const std::string &why : rejected) {
            log += ", ignored " + Quoted(why);
        }
        log += Reply(datagram, "", now, out);
        // The switch happens once, on the first write that was answered or lost after encoding,
        // and only when --login-after-write was given.
        if (!loginSwitched_ && !options_.loginAfterWriteUser.empty()) {
            // The reply above is sealed under the old key; from the next
            // request on only the new login's key is accepted.
            loginSwitched_ = true;
            const std::string login =
                options_.loginAfterWriteUser + options_.loginAfterWritePassword;
            unsigned char digest[ORV_MD5_DIGEST_SIZE];
            // If the hash fails, the old key stays, and since loginSwitched_ is already set, the
            // switch is never tried again.
            if (OrvMd5(login.data(), login.size(), digest, sizeof digest) != 0) {
                SetKey(digest, 8);
                log += ", login changed";
            }
        }
        return log;
    }
    case VKCP2_TYPE_COMMAND:
        return Command(datagram, subType, payload, now, out);
    case VKCP2_TYPE_HEARTBEAT:
        // A heartbeat is logged but never answered.
        return "heartbeat";
    default:
        return "unknown request type " + std::to_string(type) + " -> no reply";
    }
}

} // namespace routersim
