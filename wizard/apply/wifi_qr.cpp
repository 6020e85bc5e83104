#include "wifi_qr.h"

#include <QImage>

#include <qrencode.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace orvane::apply {
namespace {

// Security types of the record.
constexpr int32_t kSecNone = 0;
constexpr int32_t kSecWep = 1;
constexpr int32_t kSecWpa = 2;
// The SSID is broadcast unless this field is 0.
constexpr int32_t kSsidHidden = 0;

constexpr int kQuietModules = 4;
constexpr int kSmallestModule = 2; // pixels
// More than any code holds: refused before a size reaches the library.
constexpr size_t kLongestPayload = 4096;
// The extended channel of UTF-8.
constexpr unsigned int kEciUtf8 = 26;

template <size_t N>
std::string_view fieldOf(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

std::string escapeWifiText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == ';' || c == ',' || c == '"' || c == ':') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

} // namespace

std::string wifiPayload(const WlsBasicInfo &wireless) {
    const std::string_view ssid = fieldOf(wireless.ssid);
    std::string_view type;
    std::string_view key;
    switch (wireless.secType) {
    case kSecNone:
        type = "nopass";
        break;
    case kSecWep:
        type = "WEP";
        key = fieldOf(wireless.wepKey);
        break;
    case kSecWpa:
        type = "WPA";
        key = fieldOf(wireless.pskSecret);
        break;
    default:
        return {};
    }
    if (ssid.empty() || (wireless.secType != kSecNone && key.empty())) {
        return {};
    }
    std::string payload = "WIFI:T:";
    payload += type;
    payload += ";S:" + escapeWifiText(ssid) + ";";
    if (wireless.secType != kSecNone) {
        payload += "P:" + escapeWifiText(key) + ";";
    }
    if (wireless.ssidBroadcast == kSsidHidden) {
        payload += "H:true;";
    }
    payload += ";";
    return payload;
}

QImage wifiQrImage(std::string_view payload, int pixelSize) {
    if (payload.empty() || payload.size() > kLongestPayload) {
        return {};
    }
    const std::unique_ptr<QRinput, void (*)(QRinput *)> input(QRinput_new2(0, QR_ECLEVEL_M),
                                                              QRinput_free);
    if (!input) {
        return {};
    }
    // Without a mark, readers guess the bytes' character set, and some take
    // UTF-8 for Shift JIS. A plain ASCII payload stays unmarked, as every
    // reader knows it.
    const bool ascii = std::all_of(payload.begin(), payload.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && QRinput_appendECIheader(input.get(), kEciUtf8) != 0) {
        return {};
    }
    if (QRinput_append(input.get(), QR_MODE_8, static_cast<int>(payload.size()),
                       reinterpret_cast<const unsigned char *>(payload.data())) != 0) {
        return {};
    }
    const std::unique_ptr<QRcode, void (*)(QRcode *)> code(QRcode_encodeInput(input.get()),
                                                           QRcode_free);
    if (!code) {
        return {};
    }
    const int modules = code->width + 2 * kQuietModules;
    const int scale = std::max(kSmallestModule, pixelSize / modules);
    QImage image(modules * scale, modules * scale, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The low bit of each byte is the module's colour; the others
            // say what part of the symbol it belongs to.
            if ((code->data[y * code->width + x] & 1) == 0) {
                continue;
            }
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    image.setPixel((x + kQuietModules) * scale + dx,
                                   (y + kQuietModules) * scale + dy, 1);
                }
            }
        }
    }
    return image;
}

} // namespace orvane::apply
