/*
 * Reads a string table file into a map from id to text and answers lookups of texts and
 * rectangles. load reads the file, drops a UTF-8 byte order mark and hands the bytes to parse.
 * parse splits them into lines, skips blank, comment and malformed lines, and stores each text
 * after unescape has processed it. text and rect both read that map, and rect also splits a text
 * into four numbers. Entries only accumulate, so across two parse calls the first text seen for an
 * id still wins.
 */
#include "string_table.h"

#include <QFile>
#include <QStringList>

namespace skin {

namespace {

// Gives the value of one hex digit, or -1 for any other character; the \x loop below uses -1 as
// its stop test.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QString StringTable::unescape(const QByteArray &raw) {
    // Unescape bytes first and decode UTF-8 last, so \xHH sequences can spell
    // multi-byte characters.
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // A lone backslash as the last byte has nothing after it to escape, so it is kept as it
        // is.
        if (c != '\\' || i + 1 >= raw.size()) {
            out.append(c);
            continue;
        }
        const char e = raw[++i];
        switch (e) {
        case 'n':
            out.append('\n');
            break;
        case 't':
            out.append('\t');
            break;
        case 'r':
            out.append('\r');
            break;
        case '\\':
            out.append('\\');
            break;
        case '"':
            out.append('"');
            break;
        case 'x': {
            int value = 0;
            int digits = 0;
            // At most two hex digits are read, so "\x41B" gives 'A' followed by a plain 'B'.
            while (digits < 2 && i + 1 < raw.size() && hexValue(raw[i + 1]) >= 0) {
                value = value * 16 + hexValue(raw[++i]);
                ++digits;
            }
            // A "\x" with no hex digit after it is kept literally as a backslash and an x.
            if (digits == 0)
                out.append("\\x");
            else
                out.append(static_cast<char>(value));
            break;
        }
        default:
            // An unknown escape keeps both characters: losing the backslash would
            // silently change a text the translator wrote.
            out.append('\\');
            out.append(e);
        }
    }
    return QString::fromUtf8(out);
}

void StringTable::parse(const QByteArray &utf8) {
    const QList<QByteArray> lines = utf8.split('\n');
    for (QByteArray line : lines) {
        // Dropping the \r lets CRLF files parse like LF ones and keeps it out of the stored text.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        // A line with no '=', or with '=' as its first character, has no id and is skipped; any
        // later '=' belongs to the text.
        if (eq <= 0)
            continue;
        bool ok = false;
        // The id is trimmed and must parse as a whole integer, so "12a=x" is skipped; the text
        // after '=' is not trimmed, so its leading spaces are kept.
        const int id = line.left(eq).trimmed().toInt(&ok);
        if (!ok)
            continue;
        entries_.emplace(id, unescape(line.mid(eq + 1))); // emplace keeps the first entry
    }
}

bool StringTable::load(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray data = file.readAll();
    // Without this, the byte order mark would stay in front of the first id, toInt would fail on
    // it, and that line would be lost.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    parse(data);
    return true;
}

QString StringTable::text(int id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? QString() : it->second;
}

QRect StringTable::rect(int id, const QRect &fallback) const {
    // For example, "10, 20, 300, 40" gives QRect(10,20,300,40) and parts after the fourth are
    // ignored. A missing id gives one empty part, and "0,5,5,5" fails the range check; both return
    // the fallback.
    const QStringList parts = text(id).split(',');
    if (parts.size() < 4)
        return fallback;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || v[i] < 1 || v[i] > 10000)
            return fallback;
    }
    return QRect(v[0], v[1], v[2], v[3]);
}

} // namespace skin
