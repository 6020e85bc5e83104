// The settings of ./default.ini: read once at start-up, never written.
#ifndef ORVANE_SHELL_APP_SETTINGS_H
#define ORVANE_SHELL_APP_SETTINGS_H

#include <QString>

#include <cstdint>
#include <optional>

namespace orvane::profile {
class ProfileFile;
}

namespace orvane::shell {

inline constexpr char kSettingsFile[] = "./default.ini";
inline constexpr char kSettingsSection[] = "Global";
// Callers read settings strings into buffers of this size.
inline constexpr size_t kSettingsBufferSize = 512;

struct AppSettings {
    int32_t langSwitch = 1;
    uint16_t langId = 1033;
    uint16_t systemLangId = 0;
    uint16_t currentLangId = 0; // chosen by the language packs
    QString model = QStringLiteral("WirelessG");
    int32_t commId = 3;
    int32_t secType = 0;
    int32_t reboot = 1;
    int32_t enableNtw = 1;
};

// Reads the Global keys in the order LangSwitch, LangId, Model, CommId,
// SecType, Reboot, EnableNtw; systemLangId is the locale's language id.
AppSettings readAppSettings(const profile::ProfileFile &file, uint16_t systemLangId);

// The message of the first failing check (LangSwitch, CommId, SecType, as
// unsigned comparisons), or nullopt when the settings are usable.
std::optional<QString> validateAppSettings(const AppSettings &settings);

// The readers the pages use for the keys they own (AllowShift, InetCheck,
// Domains/DomainN): ./default.ini of the current directory; a missing file
// or key gives the default.
int32_t readSettingInt(const char *section, const char *key, int32_t defaultValue);
QString readSettingString(const char *section, const char *key, const QString &defaultValue);

} // namespace orvane::shell

#endif
