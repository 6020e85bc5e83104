/*
 * Reads the Global keys of a profile file into AppSettings and checks the three keys that have
 * fixed ranges. A key missing from the file takes the same default as the struct's initializer.
 * The two free readers open ./default.ini by path on each call instead of using a ProfileFile that
 * is already loaded.
 */
#include "app_settings.h"

#include "profile_file.h"

namespace orvane::shell {
namespace {

constexpr uint32_t kMaxLangSwitch = 3;
constexpr uint32_t kMaxCommId = 5;
constexpr uint32_t kMaxSecType = 2;

} // namespace

AppSettings readAppSettings(const profile::ProfileFile &file, uint16_t systemLangId) {
    AppSettings s;
    s.langSwitch = file.readInt(kSettingsSection, "LangSwitch", 1);
    s.langId = static_cast<uint16_t>(file.readInt(kSettingsSection, "LangId", 1033));
    // 0 means no language is chosen yet; ispProfilePath treats id 0 the same way.
    s.currentLangId = 0;
    s.systemLangId = systemLangId;
    s.model = QString::fromStdString(
        file.readString(kSettingsSection, "Model", "WirelessG", kSettingsBufferSize));
    s.commId = file.readInt(kSettingsSection, "CommId", 3);
    s.secType = file.readInt(kSettingsSection, "SecType", 0);
    s.reboot = file.readInt(kSettingsSection, "Reboot", 1);
    s.enableNtw = file.readInt(kSettingsSection, "EnableNtw", 1);
    return s;
}

std::optional<QString> validateAppSettings(const AppSettings &s) {
    // The unsigned cast also catches negative values: -1 becomes 4294967295, which is above 3, so
    // it fails just as 4 would.
    if (static_cast<uint32_t>(s.langSwitch) > kMaxLangSwitch) {
        return QStringLiteral("Error LangSwitch in INI file, please check it!");
    }
    // CommId 0 is rejected on its own, so only 1 to 5 pass.
    if (s.commId == 0 || static_cast<uint32_t>(s.commId) > kMaxCommId) {
        return QStringLiteral("Error CommId in INI file, please check it!");
    }
    if (static_cast<uint32_t>(s.secType) > kMaxSecType) {
        return QStringLiteral("Error SecType in INI file, please check it!");
    }
    return std::nullopt;
}

int32_t readSettingInt(const char *section, const char *key, int32_t defaultValue) {
    return profile::readProfileInt(kSettingsFile, section, key, defaultValue);
}

QString readSettingString(const char *section, const char *key, const QString &defaultValue) {
    return QString::fromStdString(profile::readProfileString(
        kSettingsFile, section, key, defaultValue.toStdString(), kSettingsBufferSize));
}

} // namespace orvane::shell
