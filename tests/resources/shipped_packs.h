// The packs the build ships, opened the way the program maps them: a Qt binary
// resource file registered under a root of its own.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QResource>
#include <QString>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace packs {

// The product switches 10002..10009: AdapterCheck, EthernetWan, Wireless, CableGuide,
// MacClone, QssPage, DslStyleA, DslStyleB.
using Switches = std::array<bool, 8>;
inline constexpr Switches kWirelessG = {true, true, true, true, true, false, false, false};
inline constexpr Switches kDslRouterA = {true, false, true, true, false, true, true, false};
inline constexpr Switches kDslRouterB = {true, false, true, true, true, true, false, true};
// The program's own copy claims only what every model has.
inline constexpr Switches kBuiltin = {false, true, true, false, false, false, false, false};

struct ShippedPack {
    std::string name; // for test names: en, de, builtin, DslRouterA_en, ...
    QString file;     // relative to the program folder, or absolute
    bool english;
    Switches switches;
    bool dsl() const { return !switches[1]; }
};

inline std::vector<ShippedPack> shippedPacks() {
    return {
        {"en", QStringLiteral("zrres/1033/WirelessG.rcc"), true, kWirelessG},
        {"de", QStringLiteral("zrres/1031/WirelessG.rcc"), false, kWirelessG},
        {"builtin", QStringLiteral(ORVANE_TEST_BUILTIN_PACK), true, kBuiltin},
        {"DslRouterA_en", QStringLiteral("zrres/1033/DslRouterA.rcc"), true, kDslRouterA},
        {"DslRouterA_de", QStringLiteral("zrres/1031/DslRouterA.rcc"), false, kDslRouterA},
        {"DslRouterB_en", QStringLiteral("zrres/1033/DslRouterB.rcc"), true, kDslRouterB},
        {"DslRouterB_de", QStringLiteral("zrres/1031/DslRouterB.rcc"), false, kDslRouterB},
    };
}

// Maps the pack at /test/<name>; empty when the file is missing or not a pack.
inline QString mapPack(const ShippedPack &pack) {
    const QString root = QStringLiteral("/test/") + QString::fromStdString(pack.name);
    if (!QFile::exists(pack.file) || !QResource::registerResource(pack.file, root)) {
        return {};
    }
    return QStringLiteral(":") + root;
}

struct Table {
    std::map<int, QString> entries;
    std::vector<std::string> problems; // malformed lines, duplicates, ids out of range
};

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The escapes work on bytes, so \xC3\xA4 spells one character.
inline QString unescape(const QByteArray &raw) {
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 >= raw.size()) {
            out.append(raw[i]);
            continue;
        }
        const char e = raw[i + 1];
        if (e == 'n' || e == 't' || e == 'r' || e == '\\' || e == '"') {
            out.append(e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e);
            ++i;
        } else if (e == 'x' && i + 3 < raw.size() && hexDigit(raw[i + 2]) >= 0 &&
                   hexDigit(raw[i + 3]) >= 0) {
            out.append(static_cast<char>(hexDigit(raw[i + 2]) * 16 + hexDigit(raw[i + 3])));
            i += 3;
        } else {
            out.append(raw[i]);
        }
    }
    return QString::fromUtf8(out);
}

// Stricter than the program's reader on purpose: a duplicate id would hide the
// later entry, which is always an editing mistake in a shipped table.
inline Table parseTable(const QByteArray &utf8) {
    Table table;
    const QList<QByteArray> lines = utf8.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        bool ok = false;
        const int id = eq > 0 ? line.left(eq).toInt(&ok) : 0;
        const std::string where = "line " + std::to_string(n + 1);
        if (!ok) {
            table.problems.push_back(where + ": not <id>=<text>");
            continue;
        }
        if (id < 10000 || id > 10476) {
            table.problems.push_back(where + ": id " + std::to_string(id) + " out of range");
            continue;
        }
        if (!table.entries.emplace(id, unescape(line.mid(eq + 1))).second) {
            table.problems.push_back(where + ": id " + std::to_string(id) + " again");
        }
    }
    return table;
}

inline Table readTable(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Table table;
        table.problems.push_back("cannot read " + path.toStdString());
        return table;
    }
    return parseTable(file.readAll());
}

} // namespace packs
