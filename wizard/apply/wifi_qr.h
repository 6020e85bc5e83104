// The new wireless network as the "WIFI:" text that phone cameras read as
// "join this network", and that text drawn as a QR code.
#ifndef ORVANE_APPLY_WIFI_QR_H
#define ORVANE_APPLY_WIFI_QR_H

#include <string>
#include <string_view>

#include "router_records.h"

class QImage;

namespace orvane::apply {

// "WIFI:T:<WPA|WEP>;S:<ssid>;P:<key>;H:true;;" from a wireless record: T:WPA
// with the pre-shared key, T:WEP with the WEP key as it was typed, T:nopass
// without a P field; H:true only when the SSID is not broadcast. Texts are
// the record's UTF-8, up to the first zero byte and never past the field,
// with a backslash before each \ ; , " and : (the characters the format
// gives a meaning of its own); other bytes pass unchanged.
// Empty when there is nothing a phone could join: no SSID, an unknown
// security type, or a secured network without a key.
std::string wifiPayload(const WlsBasicInfo &wireless);

// The payload as a QR code (error correction M, 8-bit mode, the smallest
// version that holds it; a payload with bytes beyond ASCII is marked as UTF-8
// by its extended channel, ECI 26): black modules on white with a quiet zone
// of four modules, each module a whole number of pixels, as large as fits
// into pixelSize but two pixels at least, as readers lose codes of one pixel
// a module; so the largest codes can be a little larger than pixelSize. A
// null image for an empty payload or one the code cannot hold.
QImage wifiQrImage(std::string_view payload, int pixelSize);

} // namespace orvane::apply

#endif
