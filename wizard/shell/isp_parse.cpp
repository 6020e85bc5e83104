#include "isp_profiles.h"

#include "profile_file.h"

#include <QStringList>

#include <algorithm>

namespace orvane::shell {
namespace {

QString readText(const profile::ProfileFile &file, const std::string &section,
                 const std::string &key) {
    QString v = QString::fromStdString(file.value(section, key).value_or(std::string()));
    if (v.size() > kIspValueMaxChars) {
        int cut = kIspValueMaxChars;
        if (v.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        v.truncate(cut);
    }
    return v;
}

int32_t toInt(const QString &text) {
    return profile::parseInt(text.toStdString());
}

IspDesc parseEntry(const QString &entry) {
    // Exactly at ':' and without trimming: blanks belong to the name, and the
    // number conversion skips leading ones by itself.
    const QStringList f = entry.split(u':');
    IspDesc d;
    d.ispName = f.value(0);
    d.connTypeIndex = toInt(f.value(1));
    d.vpi = toInt(f.value(2));
    d.vci = toInt(f.value(3));
    // Everything after the fourth ':' is the last field.
    d.encapIndex = f.size() > 4 ? toInt(QStringList(f.mid(4)).join(u':')) : 0;
    return d;
}

} // namespace

IspParseResult parseIspSection(const profile::ProfileFile &file, const QString &section) {
    IspParseResult result;
    const std::string s = section.toStdString();
    const int32_t total = file.readInt(s, "Total", -1);
    if (total == -1) {
        return result;
    }
    for (int32_t k = 1; k <= total; ++k) {
        const std::string n = std::to_string(k);
        const int32_t count = file.readInt(s, "Num" + n, -1);
        const QString country = readText(file, s, "Country" + n);
        QString rest = readText(file, s, "ISP" + n);
        if (country.isEmpty() || rest.isEmpty()) {
            result.entries.clear();
            return result;
        }
        for (int32_t i = 0; i < std::min(count, kIspMaxEntriesPerCountry); ++i) {
            const qsizetype comma = rest.indexOf(u',');
            IspDesc d = parseEntry(comma < 0 ? rest : rest.left(comma));
            d.countryIndex = k;
            d.country = country;
            result.entries.push_back(std::move(d));
            // Without a ',' nothing is removed, so a short line repeats its
            // last entry for each missing one.
            if (comma >= 0) {
                rest.remove(0, comma + 1);
            }
        }
    }
    result.contentOk = true;
    return result;
}

} // namespace orvane::shell
