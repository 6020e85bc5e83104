/*
 * Tests how skin::StringTable parses "id=text" lines into entries and how it reads four-number
 * rectangles, falling back to a given QRect when the entry is rejected or missing.
 */
#include "string_table.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTable, ReadsEntriesAsThePackReaderDoes) {
    skin::StringTable t;
    // The input covers comment and blank lines, a CRLF ending, a duplicate id where the first
    // value wins, backslash escapes, \x escapes that build UTF-8 bytes, an "=" inside the value,
    // an unknown escape kept as written, a line without "=", and an empty value that still counts
    // as present.
    t.parse("# comment\n"
            "\n"
            "10001=Router Setup\r\n"
            "10002=first\n"
            "10002=second\n"
            "10003=Line one\\nLine two\\t\\\"q\\\"\\\\\n"
            "10004=Gr\\xC3\\xBC\\xC3\\x9Fe \xC3\xA4\n"
            "10005=a=b\n"
            "10006=\\q stays\n"
            "junk line\n"
            "10007=\n");
    EXPECT_EQ(t.text(10001), QStringLiteral("Router Setup"));
    EXPECT_EQ(t.text(10002), QStringLiteral("first"));
    EXPECT_EQ(t.text(10003), QStringLiteral("Line one\nLine two\t\"q\"\\"));
    EXPECT_EQ(t.text(10004), QStringLiteral("Grüße ä"));
    EXPECT_EQ(t.text(10005), QStringLiteral("a=b"));
    EXPECT_EQ(t.text(10006), QStringLiteral("\\q stays"));
    EXPECT_TRUE(t.has(10007));
    EXPECT_TRUE(t.text(10007).isEmpty());
    EXPECT_FALSE(t.has(10008));
}

TEST(StringTable, RectanglesFollowTheReaderRule) {
    skin::StringTable t;
    t.parse(
        "1=10,20,30,40\n2=0,10,100,20\n3=10,10,10000,20\n4=10,10,10001,20\n5=1,2,3\n6=-5,1,1,1\n");
    const QRect fallback(7, 7, 7, 7);
    struct Case {
        int id;
        QRect expected;
    };
    // Case 3 shows that a width of exactly 10000 is accepted. Cases 2, 4, 5 and 6 fall back
    // because of a zero first field, a width of 10001, only three fields, and a negative first
    // field. Id 99 falls back because it is absent.
    const Case cases[] = {{1, QRect(10, 20, 30, 40)},
                          {2, fallback},
                          {3, QRect(10, 10, 10000, 20)},
                          {4, fallback},
                          {5, fallback},
                          {6, fallback},
                          {99, fallback}};
    // The id is streamed into each failure message so the failing case can be identified.
    for (const Case &c : cases)
        EXPECT_EQ(t.rect(c.id, fallback), c.expected) << c.id;
}

} // namespace
