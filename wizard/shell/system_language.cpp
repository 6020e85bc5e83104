/*
 * Maps locale names to the numeric language ids of the kLocaleIds table and back, and picks the
 * system's id from the environment. langIdForLocale first normalises the name. It then tries an
 * exact language_country row and falls back to the first row of that language, so the order of the
 * table decides each fallback. systemDefaultLangId feeds it the first non-empty locale variable.
 */
#include "system_language.h"

#include <QLocale>

namespace orvane::shell {
namespace {

struct LocaleId {
    const char *name;
    uint16_t id;
};

// The first row of a language is the one a bare language code (or an
// unknown country) maps to.
constexpr LocaleId kLocaleIds[] = {
    {"en_US", 1033},  {"en_GB", 2057}, {"en_AU", 3081},  {"en_CA", 4105}, {"en_NZ", 5129},
    {"en_IE", 6153},  {"en_ZA", 7177}, {"en_IN", 16393}, {"de_DE", 1031}, {"de_CH", 2055},
    {"de_AT", 3079},  {"de_LU", 4103}, {"de_LI", 5127},  {"fr_FR", 1036}, {"fr_BE", 2060},
    {"fr_CA", 3084},  {"fr_CH", 4108}, {"fr_LU", 5132},  {"es_ES", 3082}, {"es_MX", 2058},
    {"es_AR", 11274}, {"it_IT", 1040}, {"it_CH", 2064},  {"pt_BR", 1046}, {"pt_PT", 2070},
    {"nl_NL", 1043},  {"nl_BE", 2067}, {"zh_CN", 2052},  {"zh_TW", 1028}, {"zh_HK", 3076},
    {"zh_SG", 4100},  {"ja_JP", 1041}, {"ko_KR", 1042},  {"ru_RU", 1049}, {"uk_UA", 1058},
    {"pl_PL", 1045},  {"cs_CZ", 1029}, {"sk_SK", 1051},  {"hu_HU", 1038}, {"ro_RO", 1048},
    {"bg_BG", 1026},  {"el_GR", 1032}, {"tr_TR", 1055},  {"sv_SE", 1053}, {"da_DK", 1030},
    {"nb_NO", 1044},  {"no_NO", 1044}, {"nn_NO", 2068},  {"fi_FI", 1035}, {"he_IL", 1037},
    {"ar_SA", 1025},  {"th_TH", 1054}, {"vi_VN", 1066},  {"id_ID", 1057}, {"ms_MY", 1086},
    {"hr_HR", 1050},  {"sl_SI", 1060}, {"sr_RS", 9242},  {"lt_LT", 1063}, {"lv_LV", 1062},
    {"et_EE", 1061},  {"ca_ES", 1027}, {"hi_IN", 1081},
};

} // namespace

uint16_t langIdForLocale(const QString &locale) {
    QString name = locale.trimmed();
    // indexOf gives -1 when there is no '.', and left with a negative count keeps the whole
    // string. So "de_DE.UTF-8" becomes "de_DE", and "de_DE" stays as it is.
    name = name.left(name.indexOf(u'.')); // codeset
    name = name.left(name.indexOf(u'@')); // modifier
    name.replace(u'-', u'_');
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX")) {
        return 1033;
    }
    // Only the first two sections count. "sr_Latn_RS" tries "sr_LATN", misses, and falls back to
    // sr_RS. "fr" gives an empty country and falls back to fr_FR.
    const QString language = name.section(u'_', 0, 0).toLower();
    const QString country = name.section(u'_', 1, 1).toUpper();
    const QString full = language + u'_' + country;
    for (const LocaleId &row : kLocaleIds) {
        if (full == QLatin1String(row.name)) {
            return row.id;
        }
    }
    for (const LocaleId &row : kLocaleIds) {
        // The prefix includes the underscore, so a language code never matches a longer code that
        // merely starts with it.
        if (QLatin1String(row.name).startsWith(language + u'_')) {
            return row.id;
        }
    }
    return kUnknownLangId;
}

QString localeNameForLangId(uint16_t langId) {
    // An id on more than one row, such as 1044, gives its first row: "nb_NO".
    for (const LocaleId &row : kLocaleIds) {
        if (row.id == langId) {
            return QLatin1String(row.name);
        }
    }
    return {};
}

uint16_t systemDefaultLangId() {
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        // A variable set to an empty string is skipped like an unset one.
        if (!value.isEmpty()) {
            return langIdForLocale(value);
        }
    }
    return langIdForLocale(QLocale::system().name());
}

} // namespace orvane::shell
