#pragma once

#include <QRect>
#include <QString>

#include <map>

namespace skin {

// The pack's string table as the wizard reads it: `<id>=<text>` lines with C escapes,
// the first entry of an id wins. Pictures read their texts and the rectangles of the
// controls they must leave room for from here, so a translation never needs new art.
class StringTable {
public:
    bool load(const QString &path, QString *error);
    void parse(const QByteArray &utf8);

    bool has(int id) const { return entries_.count(id) != 0; }
    // Missing ids give an empty text; callers that need the text report it themselves.
    QString text(int id) const;
    // "x,y,width,height" with every number in 1..10000, else the default unchanged.
    QRect rect(int id, const QRect &fallback) const;

    static QString unescape(const QByteArray &raw);

private:
    std::map<int, QString> entries_;
};

} // namespace skin
