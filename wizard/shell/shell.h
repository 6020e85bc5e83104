// The application object: everything start-up creates and shutdown frees,
// and the start-up and shutdown sequences themselves.
//
// Pages reach the process-wide objects through Shell::instance() (or the
// reference handed to the frame factory): the current pack and its readers,
// the image cache, the product switches, the DSL connection types and the
// ISP lists.
#ifndef ORVANE_SHELL_SHELL_H
#define ORVANE_SHELL_SHELL_H

#include "app_settings.h"
#include "image_cache.h"
#include "isp_profiles.h"
#include "language_packs.h"
#include "product_features.h"
#include "resource_pack.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>
#include <memory>

#include "router_records.h"

namespace orvane::profile {
class ProfileFile;
}

namespace orvane::shell {

class Shell;

// What the shell needs from the router side; empty functions are skipped.
struct RouterHooks {
    // The access library's SetEncryptKey.
    std::function<int32_t(const unsigned char *key, int32_t length)> setEncryptKey;
    // Closes the router session (ends the configuration first) if one is open.
    std::function<void()> closeRouterSession;
    // Receives the LAN address and mask assumed until the router reports its own.
    std::function<void(const LanStatus &)> presetLanStatus;
    // Clears the router records whose texts depend on the language (the
    // router tasks hold them); called whenever the product tables are rebuilt,
    // at start-up and at every change of language.
    std::function<void()> clearLanguageRecords;
    // This copy is the only one running: its run begins (the session log of
    // the run is started here, so a second copy never rotates the log of
    // the first).
    std::function<void()> runStarted;
};

// Shows a message with the stop icon and returns when it was acknowledged.
using StopMessageBox = std::function<void(const QString &text, const QString &caption)>;

// Builds the wizard frame. Without one, a plain window titled with string
// 10001 stands in.
using FrameFactory = std::function<std::unique_ptr<QDialog>(Shell &)>;

inline constexpr int kProtocolKeySize = 8;
using ProtocolKey = std::array<unsigned char, kProtocolKeySize>;
// The router's factory login name followed by its password.
inline constexpr char kDefaultCredential[] = "pakorvintelum";
// First 8 bytes of the MD5 digest of login name and password, joined.
ProtocolKey deriveProtocolKey(const QByteArray &loginAndPassword);

class Shell {
public:
    explicit Shell(RouterHooks hooks = {}, QString zrresDir = QStringLiteral("./zrres"),
                   QString builtinRoot = QStringLiteral(":") + QLatin1String(kBuiltinRoot));
    ~Shell();
    Shell(const Shell &) = delete;
    Shell &operator=(const Shell &) = delete;

    // The shell of this process (the one constructed last), or null.
    static Shell *instance();

    // Start-up without any window: settings (validated), image cache,
    // language packs, product switches, DSL and ISP tables, protocol key,
    // preset LAN status. Fatal errors end the process.
    void initialise(const profile::ProfileFile &settingsFile, uint16_t systemLangId);
    // Frees what start-up created (safe to call twice) and closes the router
    // session.
    void shutdown();

    // The run-time language change of the welcome page: false (and nothing
    // changed) for an empty name, after the stop message 10204 "Failed to load
    // string table." with caption 10000; true otherwise. A name that is the
    // current language changes nothing.
    bool changeLanguage(const QString &displayName);
    // Where changeLanguage shows its message; a message box by default.
    void setStopMessageBox(StopMessageBox box) { stopMessageBox_ = std::move(box); }

    const AppSettings &settings() const { return settings_; }
    uint16_t currentLangId() const { return settings_.currentLangId; }
    ResourcePack &pack() { return pack_; }
    const ResourcePack &pack() const { return pack_; }
    ImageCache &images() { return images_; }
    // An image of the current language through the cache (fatal when missing).
    QImage image(int id, const char *type = kTypePng) {
        return images_.image(pack_, settings_.currentLangId, id, type);
    }
    const LanguagePacks &languages() const { return languages_; }
    const ProductFeatures &features() const { return features_; }
    const DslConnTypeTable &dslConnTypes() const { return dslConnTypes_; }
    // List 0: section "ISP" (DSL style A), list 1: "ISP_TC" (style B).
    const std::vector<IspDesc> &ispProfiles(int list) const { return ispProfiles_.at(list); }
    const ProtocolKey &protocolKey() const { return protocolKey_; }
    const LanStatus &presetLanStatus() const { return lanStatus_; }

private:
    void rebuildProductTables();

    RouterHooks hooks_;
    StopMessageBox stopMessageBox_;
    AppSettings settings_;
    ResourcePack pack_;
    ImageCache images_;
    LanguagePacks languages_;
    ProductFeatures features_;
    DslConnTypeTable dslConnTypes_{};
    std::array<std::vector<IspDesc>, 2> ispProfiles_;
    ProtocolKey protocolKey_{};
    LanStatus lanStatus_{};
};

// The window that stands in for the frame until one is built: titled with
// string 10001, the frame's size.
std::unique_ptr<QDialog> makeStandInFrame(Shell &shell);

// The whole life of the program: single instance, start-up from
// ./default.ini and ./zrres of the current directory, the frame, shutdown.
// Returns the exit code; fatal errors end the process with 1.
int runWizard(const RouterHooks &hooks, const FrameFactory &factory);

} // namespace orvane::shell

#endif
