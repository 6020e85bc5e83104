/*
 * Parses the numbered string table text into a hash from id to QString, and provides a
 * comma-separated integer scanner. parseStringTable walks the bytes one line at a time. It keeps
 * only "id=text" lines whose id is a run of at most six digits inside
 * kFirstStringId..kLastStringId, and it turns each text into a QString after unescape has resolved
 * its backslash escapes on raw bytes. scanInts does not touch the table and only reads from a
 * QStringView into the caller's array.
 */
#include "string_table.h"

#include <climits>

namespace orvane::shell {
namespace {

// Returns the value of one hex digit of either case, or -1 for any other character, which the \x
// case treats as no escape.
int hexValue(char c) {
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

// Escapes are resolved on bytes, so "\xC3\xA4" spells one UTF-8 character.
QByteArray unescape(QByteArrayView in) {
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // A lone backslash at the very end of the text is kept as it is.
        if (c != '\\' || i + 1 >= in.size()) {
            out.append(c);
            continue;
        }
        const char e = in[i + 1];
        switch (e) {
        case 'n':
            out.append('\n');
            ++i;
            break;
        case 't':
            out.append('\t');
            ++i;
            break;
        case 'r':
            out.append('\r');
            ++i;
            break;
        case '\\':
        case '"':
            out.append(e);
            ++i;
            break;
        // Needs exactly two hex digits. "\x41" adds one byte, and i += 3 plus the loop's ++i skips
        // all four characters. "\x4" or "\xG1" keeps the backslash, and the following passes copy
        // "x" and the rest as plain text.
        case 'x': {
            // The bounds checks make a \x near the end read as -1 rather than past the view.
            const int hi = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
            const int lo = i + 3 < in.size() ? hexValue(in[i + 3]) : -1;
            if (hi < 0 || lo < 0) {
                out.append(c);
                break;
            }
            out.append(static_cast<char>(hi * 16 + lo));
            i += 3;
            break;
        }
        // An unknown escape such as "\q" keeps its backslash, and the next pass copies the
        // following character normally.
        default:
            out.append(c);
            break;
        }
    }
    return out;
}

} // namespace

QHash<int, QString> parseStringTable(QByteArrayView utf8) {
    QHash<int, QString> table;
    // A leading UTF-8 byte order mark is dropped so the first id still parses.
    if (utf8.startsWith("\xEF\xBB\xBF")) {
        utf8 = utf8.sliced(3);
    }
    while (!utf8.isEmpty()) {
        qsizetype eol = utf8.indexOf('\n');
        QByteArrayView line = eol < 0 ? utf8 : utf8.first(eol);
        utf8 = eol < 0 ? QByteArrayView() : utf8.sliced(eol + 1);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (line.isEmpty() || line.front() == '#') {
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // Skips lines with no '=' and lines that start with one, whose id would be empty.
        if (eq <= 0) {
            continue;
        }
        const QByteArrayView idText = line.first(eq).trimmed();
        int id = 0;
        // The six-digit cap keeps id * 10 far from int overflow.
        bool digitsOnly = !idText.isEmpty() && idText.size() <= 6;
        for (char ch : idText) {
            digitsOnly = digitsOnly && ch >= '0' && ch <= '9';
            if (digitsOnly) {
                id = id * 10 + (ch - '0');
            }
        }
        // The contains check makes the first kept line of an id win over later ones.
        if (!digitsOnly || id < kFirstStringId || id > kLastStringId || table.contains(id)) {
            continue;
        }
        QString text = QString::fromUtf8(unescape(line.sliced(eq + 1)));
        // An empty text never claims its id, so a later line with the same id can still fill it.
        if (!text.isEmpty()) {
            table.insert(id, text);
        }
    }
    return table;
}

int scanInts(QStringView text, int *out, int count) {
    qsizetype i = 0;
    for (int n = 0; n < count; ++n) {
        if (n > 0) {
            // No blanks are skipped before a comma: "1 ,2" gives 1.
            if (i >= text.size() || text[i] != u',') {
                return n;
            }
            ++i;
        }
        while (i < text.size() && text[i].isSpace()) {
            ++i;
        }
        bool negative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            negative = text[i] == u'-';
            ++i;
        }
        // A sign with no digit, or an empty field, ends the scan with the count read so far:
        // "1,,2" gives 1.
        if (i >= text.size() || text[i] < u'0' || text[i] > u'9') {
            return n;
        }
        long long value = 0;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            value = value * 10 + (text[i].unicode() - u'0');
            // Holding the value at INT_MAX + 1 keeps long digit runs from overflowing long long.
            // After the sign is applied, "-2147483648" becomes exactly INT_MIN, and "99999999999"
            // saturates to INT_MAX.
            if (value > INT_MAX) {
                value = static_cast<long long>(INT_MAX) + 1;
            }
        }
        value = negative ? -value : value;
        out[n] = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
    }
    return count;
}

} // namespace orvane::shell
