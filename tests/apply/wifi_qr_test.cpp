// The wireless network as a QR code: its text for each security type, hidden
// networks and the characters the format escapes; the drawn code's quiet zone
// and module size; and the code read back by an outside decoder (zbarimg).
#include "wifi_qr.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::apply {
namespace {

// Copies the text into the field; a text as long as the field leaves it
// without a terminator, as a router's reply can.
template <size_t N>
void put(char (&field)[N], std::string_view text) {
    ASSERT_LE(text.size(), N);
    std::memcpy(field, text.data(), text.size());
}

struct Network {
    std::string_view ssid;
    int32_t secType = 2;
    std::string_view key; // into the field the security type reads
    bool hidden = false;
    std::string_view otherKey = "stale-other-key"; // into the other key field
};

WlsBasicInfo record(const Network &n) {
    WlsBasicInfo r{};
    put(r.ssid, n.ssid);
    r.secType = n.secType;
    r.ssidBroadcast = n.hidden ? 0 : 1;
    r.wepKeyFormat = 2;
    r.wepKeyLength = 13;
    if (n.secType == 1) {
        put(r.wepKey, n.key);
        put(r.pskSecret, n.otherKey);
    } else {
        put(r.wepKey, n.otherKey);
        put(r.pskSecret, n.key);
    }
    return r;
}

struct PayloadCase {
    const char *name;
    WlsBasicInfo record;
    std::string payload; // written out by hand from the format
};

std::vector<PayloadCase> payloadCases() {
    WlsBasicInfo hexWep = record({"Office", 1, "0123456789"});
    hexWep.wepKeyFormat = 1;
    hexWep.wepKeyLength = 10;
    const std::string hexPsk(64, 'a');
    const std::string fullSsid(50, 'S');
    return {
        {"WPA2-PSK", record({"Home", 2, "secret123"}), "WIFI:T:WPA;S:Home;P:secret123;;"},
        {"WEP: the key as typed", record({"Office", 1, "abcdefghijklm"}),
         "WIFI:T:WEP;S:Office;P:abcdefghijklm;;"},
        {"WEP: a key of another format passes unchanged", hexWep,
         "WIFI:T:WEP;S:Office;P:0123456789;;"},
        {"no security: no password field, whatever the key fields hold",
         record({"Guest", 0, "stale-psk"}), "WIFI:T:nopass;S:Guest;;"},
        {"a hidden network", record({"Attic", 2, "password1", true}),
         "WIFI:T:WPA;S:Attic;P:password1;H:true;;"},
        {"a hidden open network", record({"Attic", 0, "", true}), "WIFI:T:nopass;S:Attic;H:true;;"},
        {"every special character in SSID and key", record({"a\\b;c,d\"e:f", 2, "\\;,\":\\\\;;"}),
         "WIFI:T:WPA;S:a\\\\b\\;c\\,d\\\"e\\:f;P:\\\\\\;\\,\\\"\\:\\\\\\\\\\;\\;;;"},
        {"WEP key with special characters", record({"x", 1, "a;b,c:d\"e\\f;g"}),
         "WIFI:T:WEP;S:x;P:a\\;b\\,c\\:d\\\"e\\\\f\\;g;;"},
        {"an SSID beyond ASCII stays UTF-8",
         record({"Caf\xC3\xA9 Stra\xC3\x9F"
                 "e \xE2\x82\xAC",
                 2, "k\xC3\xBCssen!"}),
         "WIFI:T:WPA;S:Caf\xC3\xA9 Stra\xC3\x9F"
         "e \xE2\x82\xAC;P:k\xC3\xBCssen!;;"},
        {"a pre-shared key of 64 digits fills its field and is read no further",
         record({"Home", 2, hexPsk}), "WIFI:T:WPA;S:Home;P:" + hexPsk + ";;"},
        {"an SSID filling its field is read no further", record({fullSsid, 0, ""}),
         "WIFI:T:nopass;S:" + fullSsid + ";;"},
        {"no SSID: nothing to join", record({"", 2, "secret123"}), ""},
        {"an unknown security type: no code", record({"Home", 3, "secret123"}), ""},
        {"WPA2-PSK without a key: no code", record({"Home", 2, ""}), ""},
        {"WEP without a key: no code", record({"Home", 1, ""}), ""},
    };
}

TEST(WifiPayload, FollowsTheFormatForEveryNetwork) {
    for (const PayloadCase &c : payloadCases()) {
        EXPECT_EQ(wifiPayload(c.record), c.payload) << c.name;
    }
}

bool dark(const QImage &image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// The module size from the top-left finder pattern: seven dark modules in a
// row after the quiet zone.
struct Measured {
    int quiet = 0;  // pixels before the first dark one, on the diagonal
    int module = 0; // pixels per module
};
Measured measure(const QImage &image) {
    Measured m;
    while (m.quiet < image.width() && !dark(image, m.quiet, m.quiet)) {
        ++m.quiet;
    }
    int run = 0;
    while (m.quiet + run < image.width() && dark(image, m.quiet + run, m.quiet)) {
        ++run;
    }
    m.module = run / 7;
    return m;
}

TEST(WifiQrImage, HasAQuietZoneOfFourModulesAndTheLargestWholeModuleThatFits) {
    // 29 pixels: smaller than the symbol; two pixels a module all the same.
    const std::string payload = "WIFI:T:WPA;S:Home;P:secret123;;";
    for (int pixels : {29, 37, 124, 200, 301}) {
        SCOPED_TRACE(pixels);
        const QImage image = wifiQrImage(payload, pixels);
        ASSERT_FALSE(image.isNull());
        const Measured m = measure(image);
        ASSERT_GT(m.module, 0);
        EXPECT_EQ(m.quiet, 4 * m.module);
        EXPECT_EQ(image.width(), image.height());
        ASSERT_EQ(image.width() % m.module, 0);
        const int modules = image.width() / m.module;
        EXPECT_EQ((modules - 8 - 17) % 4, 0) << "a QR symbol is 17 + 4 x version modules wide";
        EXPECT_EQ(m.module, std::max(2, pixels / modules));
        // Nothing dark anywhere in the quiet zone.
        int darkInQuietZone = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool inZone = x < m.quiet || y < m.quiet || x >= image.width() - m.quiet ||
                                    y >= image.height() - m.quiet;
                darkInQuietZone += inZone && dark(image, x, y);
            }
        }
        EXPECT_EQ(darkInQuietZone, 0);
    }
}

TEST(WifiQrImage, NothingToDrawGivesNoImage) {
    EXPECT_TRUE(wifiQrImage("", 124).isNull());
    EXPECT_TRUE(wifiQrImage(std::string(4000, 'x'), 124).isNull()) << "more than a code holds";
}

// The text an outside decoder reads from the image, or nothing.
QByteArray decode(const QString &zbarimg, const QImage &image, const QString &path) {
    if (!image.save(path, "PNG")) {
        return "(not saved)";
    }
    QProcess p;
    p.start(zbarimg,
            {QStringLiteral("--nodbus"), QStringLiteral("--raw"), QStringLiteral("-q"), path});
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return "(timed out)";
    }
    QByteArray out = p.readAllStandardOutput();
    if (out.endsWith('\n')) {
        out.chop(1);
    }
    return out;
}

TEST(WifiQrImage, AnOutsideDecoderReadsThePayloadBack) {
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty()) {
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<PayloadCase> cases = payloadCases();
    std::vector<std::pair<std::string, WlsBasicInfo>> rows;
    for (size_t i : {0u, 1u, 4u, 6u, 8u}) {
        rows.emplace_back(cases[i].name, cases[i].record);
    }
    // The largest code the wizard can make: the longest SSID and key it
    // takes, every character escaped, hidden.
    rows.emplace_back("largest", record({std::string(32, ';'), 2, std::string(63, '\\'), true}));
    int n = 0;
    for (const auto &[name, wireless] : rows) {
        SCOPED_TRACE(name);
        const std::string payload = wifiPayload(wireless);
        ASSERT_FALSE(payload.empty());
        // The pages' size, and a larger one.
        for (int pixels : {124, 300}) {
            const QString path = dir.filePath(QStringLiteral("code%1.png").arg(++n));
            EXPECT_EQ(decode(zbarimg, wifiQrImage(payload, pixels), path).toStdString(), payload)
                << pixels << " pixels";
        }
    }
}

} // namespace
} // namespace orvane::apply
