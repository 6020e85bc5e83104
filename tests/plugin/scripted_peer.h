// A scripted stand-in for the codec and the router: it frames requests with
// a serial, records what the plug-in sent, and answers each receive from a
// script (time-outs, socket errors, replies with the right, a stale or a
// foreign serial, replies that do not decode) or from a responder that plays a
// well-behaved router.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "packet_io.h"

namespace orvane::wlsg::test {

// hasPayload tells a null payload apart from an empty one, since both are stored as "".
struct SentRequest {
    int type = 0;
    int subType = 0;
    std::string payload;
    bool hasPayload = false;
};

enum class SerialIs { Match, Stale, Foreign };

struct Step {
    // A result of 0 is a time-out and a negative result is a socket error. In both cases the
    // buffer is left untouched.
    int result = 1; // what receive returns; a reply only when > 0
    std::string payload;
    SerialIs serial = SerialIs::Match;
    bool decodes = true;
};

inline Step timeout() {
    return {0, {}, SerialIs::Match, true};
}
inline Step socketError() {
    return {-1, {}, SerialIs::Match, true};
}
inline Step reply(std::string payload, SerialIs serial = SerialIs::Match) {
    return {1, std::move(payload), serial, true};
}
inline Step garbled(std::string payload) {
    return {1, std::move(payload), SerialIs::Match, false};
}

class ScriptedPeer final : public PacketIo {
public:
    std::deque<int> sendResults;                               // default: the length
    std::deque<Step> steps;                                    // default: responder, else time-out
    std::function<std::string(const SentRequest &)> responder; // replies with the right serial
    std::vector<SentRequest> requests;                         // every request built
    int sends = 0;
    int receives = 0;
    std::vector<int> sendSockets;
    std::vector<int> timeouts;
    std::uint32_t lastAddr = 0;
    std::uint16_t lastPort = 0;

    // An over-long payload is refused before the serial moves on, so a refused request uses no
    // serial and is not recorded.
    int encodeRequest(unsigned char *buffer, int type, int subType, const char *payload,
                      int *outLength) override {
        std::size_t length = payload != nullptr ? std::strlen(payload) : 0;
        if (length > kPacketSize - kHeaderSize) {
            return 0;
        }
        // The serial wraps at 16 bits. The first request after 0x1200 carries 0x1201.
        serial_ = static_cast<std::uint16_t>(serial_ + 1);
        frame(buffer, kRequestMark, type, subType, serial_, payload, length);
        *outLength = static_cast<int>(kHeaderSize + length);
        requests.push_back({type, subType, payload != nullptr ? payload : "", payload != nullptr});
        return 1;
    }

    int send(int socket, std::uint32_t addr, std::uint16_t port, const unsigned char *buffer,
             int length) override {
        ++sends;
        sendSockets.push_back(socket);
        lastAddr = addr;
        lastPort = port;
        if (socket < 0) {
            return -1;
        }
        // Only the header is kept, so that replies can echo the serial of the last request
        // actually sent.
        std::memcpy(lastRequest_, buffer, kHeaderSize);
        if (!sendResults.empty()) {
            int result = sendResults.front();
            sendResults.pop_front();
            return result;
        }
        return length;
    }

    // Each receive takes a scripted step first. Once the script is empty it asks the responder
    // about the last built request, and without a responder it times out.
    int receive(int /*socket*/, int timeoutMs, unsigned char *buffer, int *outLength) override {
        ++receives;
        timeouts.push_back(timeoutMs);
        Step step;
        if (!steps.empty()) {
            step = steps.front();
            steps.pop_front();
        } else if (responder && !requests.empty()) {
            step = reply(responder(requests.back()));
        } else {
            step = timeout();
        }
        if (step.result <= 0) {
            return step.result;
        }
        // For a stale reply, 0x1201 becomes 0x1200. The exclusive-or with a nonzero constant
        // always changes the serial, so a foreign reply can never match.
        std::uint16_t serial = requestSerial();
        if (step.serial == SerialIs::Stale) {
            serial = static_cast<std::uint16_t>(serial - 1);
        } else if (step.serial == SerialIs::Foreign) {
            serial = static_cast<std::uint16_t>(serial ^ 0x5A5A);
        }
        // A garbled step gets its own first byte, which decode refuses.
        frame(buffer, step.decodes ? kReplyMark : kGarbledMark, 0, 0, serial, step.payload.data(),
              step.payload.size());
        *outLength = static_cast<int>(kHeaderSize + step.payload.size());
        return step.result;
    }

    int decode(unsigned char *buffer, int length) override {
        // The header length is checked before the mark byte is read.
        return length >= kHeaderSize && buffer[0] == kReplyMark ? 1 : 0;
    }

    // Payload texts of the requests, in order.
    std::vector<std::string> payloads() const {
        std::vector<std::string> out;
        for (const SentRequest &r : requests) {
            out.push_back(r.payload);
        }
        return out;
    }

private:
    static constexpr unsigned char kRequestMark = 'Q';
    static constexpr unsigned char kReplyMark = 'R';
    static constexpr unsigned char kGarbledMark = 'X';

    // Byte 1 stays zero, and type and subType are cut to one byte each. The length is written
    // big-endian in four bytes, so 300 becomes 00 00 01 2C. The serial takes two bytes, high byte
    // first.
    static void frame(unsigned char *buffer, unsigned char mark, int type, int subType,
                      std::uint16_t serial, const char *payload, std::size_t length) {
        std::memset(buffer, 0, kHeaderSize);
        buffer[0] = mark;
        buffer[2] = static_cast<unsigned char>(type);
        buffer[3] = static_cast<unsigned char>(subType);
        for (int i = 0; i < 4; ++i) {
            buffer[kOffsetLength + i] = static_cast<unsigned char>(length >> (24 - 8 * i));
        }
        buffer[kOffsetSerial] = static_cast<unsigned char>(serial >> 8);
        buffer[kOffsetSerial + 1] = static_cast<unsigned char>(serial);
        if (length > 0) {
            std::memcpy(buffer + kHeaderSize, payload, length);
        }
    }

    // Reads back the two big-endian serial bytes of the last header copied in send.
    std::uint16_t requestSerial() const {
        return static_cast<std::uint16_t>((lastRequest_[kOffsetSerial] << 8) |
                                          lastRequest_[kOffsetSerial + 1]);
    }

    std::uint16_t serial_ = 0x1200;
    unsigned char lastRequest_[kHeaderSize] = {};
};

} // namespace orvane::wlsg::test
