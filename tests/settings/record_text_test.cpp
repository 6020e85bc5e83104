// Text on its way between the edit fields and the records' fixed UTF-8
// fields: never past a field, never half a character, never a line break.
#include "record_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace orvane::settings {
namespace {

// Each row writes into a buffer wider than the field and checks three things: the text up to the
// first zero, zero bytes through the end of the field, and an untouched byte just past it.
TEST(RecordText, WritingCutsOnlyAtCharacterBoundariesAndZeroFills) {
    struct Row {
        const char *name;
        std::u16string text;
        size_t width;
        std::string expected;
    };
    // The field width counts the terminator, so at most width minus 1 bytes of text are kept. For
    // example, three ä are 6 bytes, but width 6 leaves room for 5, so only two whole characters (4
    // bytes) are written. The 3-byte euro sign does not fit in width 3 at all.
    const Row rows[] = {
        {"fits with its terminator", u"abcde", 6, "abcde"},
        {"one byte too long", u"abcdef", 6, "abcde"},
        {"two-byte characters, cut before the split one", u"\u00e4\u00e4\u00e4", 6,
         "\xc3\xa4\xc3\xa4"},
        {"three-byte character does not fit at all", u"\u20ac", 3, ""},
        {"surrogate pair written as four bytes", u"a\U0001F600", 6, "a\xf0\x9f\x98\x80"},
        {"surrogate pair never split", u"a\U0001F600", 5, "a"},
        {"lone surrogate becomes the replacement character", std::u16string(1, char16_t(0xD800)), 8,
         "\xef\xbf\xbd"},
        {"empty text", u"", 4, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // 16 bytes of 'x' exceed every width in the table, so field[width] always lies inside the
        // buffer.
        char field[16];
        std::memset(field, 'x', sizeof field);
        toRecordField(row.text, field, row.width);
        EXPECT_EQ(std::string(field), row.expected);
        // Every byte after the written text, up to the width, must be zero, not just the one
        // terminator.
        for (size_t i = row.expected.size(); i < row.width; ++i) {
            EXPECT_EQ(field[i], 0) << "byte " << i << " not cleared";
        }
        EXPECT_EQ(field[row.width], 'x') << "wrote past the field";
    }
    // Fitting counts bytes, not characters, and leaves room for the terminator.
    EXPECT_TRUE(fitsRecordField(u"abcde", 6));
    EXPECT_FALSE(fitsRecordField(u"abcdef", 6));
    // Three ä are 6 bytes and would need 7 with the terminator.
    EXPECT_FALSE(fitsRecordField(u"\u00e4\u00e4\u00e4", 6));
    // Width 0 cannot hold even the terminator, so not even empty text fits.
    EXPECT_FALSE(fitsRecordField(u"", 0));
}

// Reading stops at the first zero byte or at the width, whichever comes first. Each byte that
// cannot start or continue a valid sequence becomes U+FFFD, as the overlong and surrogate rows
// show with one replacement per byte.
TEST(RecordText, ReadingStopsAtTheFieldAndReplacesMalformedBytes) {
    struct Row {
        const char *name;
        std::string bytes;
        size_t width;
        std::u16string expected;
    };
    const Row rows[] = {
        {"up to the terminator", std::string("ab\0cd", 5), 5, u"ab"},
        {"no terminator: stops at the width", "abcdef", 4, u"abcd"},
        {"UTF-8 name", "J\xc3\xbcrgen", 7, u"J\u00fcrgen"},
        {"four-byte character", "\xf0\x9f\x98\x80", 4, u"\U0001F600"},
        {"sequence cut by the width", "a\xc3\xa4", 2, u"a\uFFFD"},
        {"stray continuation byte", "a\x80z", 3, u"a\uFFFDz"},
        {"overlong encoding", "\xc0\xaf", 2, u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xed\xa0\x80", 3, u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fromRecordField(row.bytes.data(), row.width), row.expected);
    }
    // A null field reads as empty text even with a nonzero width.
    EXPECT_EQ(fromRecordField(nullptr, 8), u"");
}

// Control characters count as unsafe: C0, DEL, C1 such as U+0085, the Unicode line and paragraph
// separators, and surrogates without a partner. Spaces, quotes, non-ASCII letters and complete
// surrogate pairs do not.
TEST(RecordText, UnsafeCharacters) {
    struct Row {
        const char *name;
        std::u16string text;
        bool unsafe;
    };
    const Row rows[] = {
        {"plain text", u"user@isp.example", false},
        {"space and symbols", u"a b\"c'd", false},
        {"non-ASCII letters", u"J\u00fcrgen \u4e2d", false},
        {"surrogate pair", u"x\U0001F600", false},
        {"line feed", u"user\nwan_typ 1 0", true},
        {"carriage return", u"user\r", true},
        {"tab", u"a\tb", true},
        {"NUL", std::u16string(u"a\0b", 3), true},
        {"delete", u"a\u007f", true},
        {"next line (C1)", u"a\u0085b", true},
        {"line separator", u"a\u2028b", true},
        {"paragraph separator", u"a\u2029b", true},
        {"lone high surrogate", std::u16string(u"a") + char16_t(0xD83D), true},
        {"lone low surrogate", std::u16string(1, char16_t(0xDE00)), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hasUnsafeCharacters(row.text), row.unsafe);
    }
}

} // namespace
} // namespace orvane::settings
