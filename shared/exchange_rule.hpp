// The attempt rule of one request and its reply, shared by the router
// discovery of the access library and every exchange of the plug-ins, so the
// two can never again disagree on what counts as an answer.
#pragma once

namespace orvane {

inline constexpr int kExchangeAttempts = 4;

// send(): above 0 sent, 0 not sent (the attempt is used up without a
// receive), below 0 a socket error that ends the exchange.
// receive(): above 0 a reply is in the caller's buffer, 0 none within the
// time-out, below 0 a socket error that ends the exchange.
// sameSerial(): whether the reply just received carries the request's serial.
//
// True when an attempt received the reply to this request, or when the last
// attempt received any reply: after it nothing else can come, so a foreign
// serial is taken as the answer there and only there. A foreign reply of an
// earlier attempt is never the answer, whatever the later attempts did.
template <class Send, class Receive, class SameSerial>
bool exchangeAttempts(Send &&send, Receive &&receive, SameSerial &&sameSerial) {
    for (int attempt = 1; attempt <= kExchangeAttempts; ++attempt) {
        const int sent = send();
        if (sent < 0) {
            return false;
        }
        if (sent == 0) {
            continue;
        }
        const int received = receive();
        if (received < 0) {
            return false;
        }
        if (received == 0) {
            continue;
        }
        if (sameSerial() || attempt == kExchangeAttempts) {
            return true;
        }
    }
    return false;
}

} // namespace orvane
