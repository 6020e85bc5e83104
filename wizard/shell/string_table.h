// The numbered string table of a resource pack (strings.txt, see
// docs/resource-pack.md) and the small scanners its readers share.
#ifndef ORVANE_SHELL_STRING_TABLE_H
#define ORVANE_SHELL_STRING_TABLE_H

#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace orvane::shell {

inline constexpr int kFirstStringId = 10000;
inline constexpr int kLastStringId = 10476;

// "<id>=<text>" per line; the first entry of an id wins; empty texts, comments,
// malformed lines and ids out of range are dropped.
QHash<int, QString> parseStringTable(QByteArrayView utf8);

// Reads up to count integers separated by exactly one comma each, the way
// "%d,%d,..." scans: blanks before a number are skipped, a sign is allowed,
// anything after the last number is ignored. Returns how many were read;
// numbers beyond the int range saturate.
int scanInts(QStringView text, int *out, int count);

} // namespace orvane::shell

#endif
