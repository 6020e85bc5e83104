/*
 * Runs the wizard from start to end and holds the state that pages read through Shell::instance().
 * runWizard takes the single-instance lock, builds a Shell, initialises it, shows the frame
 * modally, then shuts down. initialise reads and validates settings, finds language packs, builds
 * the product tables, and hands the protocol key and preset LAN status to the router hooks. The
 * features, DSL connection types and ISP lists depend on the loaded pack, so rebuildProductTables
 * runs at start-up and again after each language switch.
 */
#include "shell.h"

#include "fatal.h"
#include "md5.h"
#include "profile_file.h"
#include "single_instance.h"
#include "system_language.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <arpa/inet.h>

namespace orvane::shell {
namespace {

constexpr int kIdProductTitle = 10000;
constexpr int kIdFrameTitle = 10001;
constexpr int kIdStringTableFailed = 10204;
constexpr QSize kFrameSize(800, 560);
constexpr uint32_t kPresetLanAddress = 0xC0A80201u; // 192.168.2.1
constexpr uint32_t kPresetLanMask = 0xFFFFFF00u;    // 255.255.255.0
// Automated runs of the whole program close the frame after this many
// milliseconds; nothing else reads it.
constexpr char kQuitAfterVariable[] = "ORVANE_TEST_QUIT_AFTER_MS";

// Each constructor sets this, and only the destructor of the shell it still points at clears it,
// so destroying an older shell leaves a newer one in place.
Shell *&currentShell() {
    static Shell *shell = nullptr;
    return shell;
}

} // namespace

// The whole input is hashed, and only the first kProtocolKeySize bytes of the 16-byte MD5 digest
// are kept.
ProtocolKey deriveProtocolKey(const QByteArray &loginAndPassword) {
    unsigned char digest[ORV_MD5_DIGEST_SIZE] = {};
    OrvMd5(loginAndPassword.constData(), static_cast<size_t>(loginAndPassword.size()), digest,
           sizeof digest);
    ProtocolKey key{};
    std::copy_n(digest, key.size(), key.begin());
    return key;
}

// pack_ is declared before languages_, so it is already constructed when passed to it here.
Shell::Shell(RouterHooks hooks, QString zrresDir, QString builtinRoot)
    : hooks_(std::move(hooks)), stopMessageBox_(showStopMessage), pack_(std::move(builtinRoot)),
      languages_(pack_, std::move(zrresDir)) {
    currentShell() = this;
}

Shell::~Shell() {
    if (currentShell() == this) {
        currentShell() = nullptr;
    }
}

Shell *Shell::instance() {
    return currentShell();
}

void Shell::initialise(const profile::ProfileFile &settingsFile, uint16_t systemLangId) {
    settings_ = readAppSettings(settingsFile, systemLangId);
    if (const std::optional<QString> error = validateAppSettings(settings_)) {
        fatalError(*error);
    }
    // The cache is emptied before packs are found, so a repeated initialise keeps no images of an
    // earlier language.
    images_.clear();
    languages_.findLanguagePacks(settings_);
    rebuildProductTables();
    // The key comes from the fixed credential, not from the settings file.
    protocolKey_ = deriveProtocolKey(QByteArray(kDefaultCredential));
    if (hooks_.setEncryptKey) {
        hooks_.setEncryptKey(protocolKey_.data(), kProtocolKeySize);
    }
    // Values are stored in network byte order: the mask lies in memory as bytes FF FF FF 00 on any
    // host.
    lanStatus_.lanIp = htonl(kPresetLanAddress);
    lanStatus_.lanMask = htonl(kPresetLanMask);
    if (hooks_.presetLanStatus) {
        hooks_.presetLanStatus(lanStatus_);
    }
}

void Shell::rebuildProductTables() {
    // The old table is reset before the hook and the new read, so no table outlives the features
    // it came from.
    dslConnTypes_ = DslConnTypeTable{};
    if (hooks_.clearLanguageRecords) {
        hooks_.clearLanguageRecords();
    }
    features_ = readProductFeatures(pack_);
    // Only one ISP list is loaded, and style A wins when both are set; the other list is not
    // touched here.
    if (features_.dslStyleA) {
        loadIspProfiles(pack_, settings_.currentLangId, QString::fromLatin1(kIspSectionStyleA),
                        ispProfiles_[0]);
    } else if (features_.dslStyleB) {
        loadIspProfiles(pack_, settings_.currentLangId, QString::fromLatin1(kIspSectionStyleB),
                        ispProfiles_[1]);
    }
    dslConnTypes_ = buildDslConnTypeTable(pack_, features_);
}

bool Shell::changeLanguage(const QString &displayName) {
    // text() is fatal when either string is missing, so then the box is never shown.
    if (displayName.isEmpty()) {
        if (stopMessageBox_) {
            stopMessageBox_(pack_.text(kIdStringTableFailed), pack_.text(kIdProductTitle));
        }
        return false;
    }
    // Comparing with the name of the current id lets a reselection of the current language skip
    // the reload.
    if (displayName == languages_.nameForLangId(settings_.currentLangId)) {
        return true;
    }
    const uint16_t id = languages_.langIdForName(displayName);
    // An unknown name gives id 0; the settings stay as they were.
    if (id == 0) {
        return false;
    }
    // The id is stored before loadPack and the rebuild, so the ISP profiles are read for the new
    // language.
    settings_.currentLangId = id;
    languages_.loadPack(id, settings_.model);
    rebuildProductTables();
    return true;
}

void Shell::shutdown() {
    // Cached images and pack lists go before the pack is unloaded, and the router session is
    // closed last.
    images_.clear();
    languages_.clear();
    pack_.unload();
    if (hooks_.closeRouterSession) {
        hooks_.closeRouterSession();
    }
}

std::unique_ptr<QDialog> makeStandInFrame(Shell &shell) {
    auto frame = std::make_unique<QDialog>();
    frame->setObjectName(QStringLiteral("wizardFrame"));
    frame->setWindowTitle(shell.pack().text(kIdFrameTitle));
    frame->setWindowIcon(shell.pack().icon());
    frame->setFixedSize(kFrameSize);
    auto *layout = new QVBoxLayout(frame.get());
    auto *title = new QLabel(shell.pack().textOr(kIdProductTitle, frame->windowTitle()));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    return frame;
}

int runWizard(const RouterHooks &hooks, const FrameFactory &factory) {
    SingleInstance instance;
    switch (instance.acquire()) {
    case SingleInstance::Outcome::First:
        break;
    case SingleInstance::Outcome::AnotherCopy:
        return 0;
    case SingleInstance::Outcome::Failed:
        fatalError(instance.errorText());
    }
    if (hooks.runStarted) {
        hooks.runStarted();
    }
    Shell shell(hooks);
    const profile::ProfileFile settingsFile =
        profile::ProfileFile::load(kSettingsFile).value_or(profile::ProfileFile());
    shell.initialise(settingsFile, systemDefaultLangId());

    std::unique_ptr<QDialog> frame = factory ? factory(shell) : makeStandInFrame(shell);
    // The window is registered only now, so a later copy started during initialise finds no window
    // to raise.
    instance.setWindow(frame.get());
    bool ok = false;
    // Only a value that parses as an integer arms the timer. The frame is the timer's context, so
    // the timer cannot fire after the frame is gone.
    const int quitAfter = qEnvironmentVariableIntValue(kQuitAfterVariable, &ok);
    if (ok) {
        QTimer::singleShot(quitAfter, frame.get(), &QDialog::reject);
    }
    frame->exec();
    // The window pointer is cleared before the frame is destroyed, and shutdown runs while the
    // instance lock is still held.
    instance.setWindow(nullptr);
    frame.reset();
    shell.shutdown();
    return 0;
}

} // namespace orvane::shell
