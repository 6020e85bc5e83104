// The system's default language as a Windows language id, the number the
// language folders and LangId are written in.
#ifndef ORVANE_SHELL_SYSTEM_LANGUAGE_H
#define ORVANE_SHELL_SYSTEM_LANGUAGE_H

#include <QString>

#include <cstdint>

namespace orvane::shell {

// The id of a language that has no entry in the table; no pack carries it.
inline constexpr uint16_t kUnknownLangId = 0x0C00;

// Maps a POSIX locale name ("de_DE.UTF-8", "en_GB@euro", "zh-CN", "fr") to a
// language id: the exact language and country, else the language's main
// country, else kUnknownLangId. "C" and "POSIX" are US English.
uint16_t langIdForLocale(const QString &locale);

// The locale name ("de_DE") of a language id, the first of its rows; empty
// for an id of no row.
QString localeNameForLangId(uint16_t langId);

// From LC_ALL, LC_MESSAGES or LANG (the first one set, as the C library
// ranks them), else QLocale::system().
uint16_t systemDefaultLangId();

} // namespace orvane::shell

#endif
