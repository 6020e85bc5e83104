// The language packs found under ./zrres and the choice among them.
#ifndef ORVANE_SHELL_LANGUAGE_PACKS_H
#define ORVANE_SHELL_LANGUAGE_PACKS_H

#include <QString>

#include <cstdint>
#include <vector>

namespace orvane::shell {

class ResourcePack;
struct AppSettings;

struct LanguageEntry {
    QString displayName; // string 10274 of that language's pack
    uint16_t langId = 0;
};

class LanguagePacks {
public:
    // zrresDir: the resource folder, normally "./zrres" of the current directory.
    explicit LanguagePacks(ResourcePack &pack, QString zrresDir = QStringLiteral("./zrres"));

    // <zrres>/<langId>/<model>.rcc
    QString packPath(uint16_t langId, const QString &model) const;

    // Loads the pack of langId. Id 0 is fatal ("Fatal error: Cannot find the
    // specified resources!"). Returns false and changes nothing when the file
    // does not exist; false with the built-in copy current when it is not a
    // valid pack; true when it is loaded and current.
    bool loadPack(uint16_t langId, const QString &model);

    // Lists the language folders, chooses settings.currentLangId by
    // settings.langSwitch (0 and 1: the system language, else LangId; 2: only
    // LangId; 3: only the system language) and loads that pack; no usable
    // pack is fatal.
    void findLanguagePacks(AppSettings &settings);

    // Newest discovery first. Two folders of one language give two entries.
    const std::vector<LanguageEntry> &entries() const { return entries_; }
    // The id of the first entry with this display name, 0 when none.
    uint16_t langIdForName(const QString &displayName) const;
    // The display name of the first entry with this id, empty when none.
    QString nameForLangId(uint16_t langId) const;
    void clear() { entries_.clear(); }

private:
    ResourcePack &pack_;
    QString zrresDir_;
    std::vector<LanguageEntry> entries_;
};

} // namespace orvane::shell

#endif
