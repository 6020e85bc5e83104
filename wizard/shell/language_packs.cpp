/*
 * Finds language packs stored as <zrres>/<langId>/<model>.rcc, records each one's display name,
 * and picks and loads the current language by the LangSwitch rules. Every load goes through the
 * shared ResourcePack. During discovery the pack tried last is therefore current, until the final
 * loadPack replaces it with the chosen one.
 */
#include "language_packs.h"

#include "app_settings.h"
#include "fatal.h"
#include "profile_file.h"
#include "resource_pack.h"

#include <QDir>
#include <QFileInfo>

namespace orvane::shell {
namespace {

constexpr int kIdLanguageName = 10274;
constexpr int kLangSwitchOnlyLangId = 2;
constexpr int kLangSwitchOnlySystem = 3;

} // namespace

LanguagePacks::LanguagePacks(ResourcePack &pack, QString zrresDir)
    : pack_(pack), zrresDir_(std::move(zrresDir)) {}

QString LanguagePacks::packPath(uint16_t langId, const QString &model) const {
    return QStringLiteral("%1/%2/%3.rcc").arg(zrresDir_).arg(langId).arg(model);
}

bool LanguagePacks::loadPack(uint16_t langId, const QString &model) {
    if (langId == 0) {
        fatalError(QStringLiteral("Fatal error: Cannot find the specified resources!"));
    }
    const QString path = packPath(langId, model);
    if (!QFileInfo(path).isFile()) {
        return false;
    }
    return pack_.loadFile(path);
}

void LanguagePacks::findLanguagePacks(AppSettings &settings) {
    entries_.clear();
    bool systemAvailable = false;
    bool preferredAvailable = false;
    const QStringList folders =
        QDir(zrresDir_).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &folder : folders) {
        // Only the first four characters name the language. A folder "1033_old" reads as 1033, and
        // its pack path is built from "1033", not from the folder's own name.
        const QString prefix = folder.left(4);
        const auto candidate = static_cast<uint16_t>(profile::parseInt(prefix.toStdString()));
        if (!QFileInfo(QStringLiteral("%1/%2/%3.rcc").arg(zrresDir_, prefix, settings.model))
                 .isFile()) {
            continue;
        }
        // A folder whose name starts without digits reads as language 0,
        // which must not end the program just for lying around.
        if (candidate == 0 || !loadPack(candidate, settings.model)) {
            continue;
        }
        // pack_.text reads the pack that was just loaded, so each display name comes from that
        // language's own pack.
        entries_.insert(entries_.begin(), LanguageEntry{pack_.text(kIdLanguageName), candidate});
        if (candidate == settings.systemLangId) {
            systemAvailable = true;
            // With LangSwitch 3 this is the only place currentLangId is set; with LangSwitch 2 the
            // system language never becomes current here.
            if (settings.langSwitch != kLangSwitchOnlyLangId) {
                settings.currentLangId = candidate;
            }
        }
        if (candidate == settings.langId) {
            preferredAvailable = true;
        }
    }
    if (settings.langSwitch != kLangSwitchOnlySystem) {
        // Example: LangSwitch 1, system language 1031 not found, LangId 1033 found, gives 1033.
        // With LangSwitch 2, LangId is used only if it was found.
        if (settings.langSwitch < kLangSwitchOnlyLangId && systemAvailable) {
            settings.currentLangId = settings.systemLangId;
        } else if (preferredAvailable) {
            settings.currentLangId = settings.langId;
        } else {
            settings.currentLangId = 0;
        }
    }
    // If currentLangId is still 0 at this point, this call is fatal. The result of the call is not
    // checked here.
    loadPack(settings.currentLangId, settings.model);
}

uint16_t LanguagePacks::langIdForName(const QString &displayName) const {
    for (const LanguageEntry &e : entries_) {
        if (e.displayName == displayName) {
            return e.langId;
        }
    }
    return 0;
}

QString LanguagePacks::nameForLangId(uint16_t langId) const {
    for (const LanguageEntry &e : entries_) {
        if (e.langId == langId) {
            return e.displayName;
        }
    }
    return {};
}

} // namespace orvane::shell
