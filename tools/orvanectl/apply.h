// `apply --settings FILE`: the fields the wizard's settings pages edit, from
// an INI file, judged by the pages' own logic and written as the submit does.
#pragma once

#include "router_records.h"

#include <optional>
#include <string>
#include <vector>

namespace orvanectl {

// What the file asks for; a section left out keeps the router's settings.
struct SettingsFile {
    std::optional<std::string> wanType; // dynamic, static, pppoe
    std::string address, mask, gateway, dns1, dns2, user, password;
    std::optional<std::string> ssid;
    std::optional<std::string> security; // none, wep, wpa2
    std::string key;
    std::optional<std::string> cloneMac;
};

bool ParseSettingsFile(const std::string &text, SettingsFile *file, std::string *error);

// The working copies the writes take, made from the router's copies.
struct Plan {
    bool writeBasic = false;
    bool writeWireless = false;
    bool cloneMac = false;
    BasicInfo basic{};
    WlsBasicInfo wls{};
    char mac[MAC_TEXT_SIZE] = {};
};

// Runs every page the file touches in the wizard's order; each refusal is
// one line "section.field: message" in English. Nothing is planned for
// writing unless the list stays empty.
std::vector<std::string> PlanSettings(const SettingsFile &file, const LanStatus &lan,
                                      const BasicInfo &basicRead, const WlsBasicInfo &wlsRead,
                                      Plan *plan);

// The English text of a string-table id, its line breaks as spaces.
std::string EnglishText(int id);

} // namespace orvanectl
