/*
 * Converts text between UTF-16 edit-field strings and fixed-width, zero-terminated UTF-8 record
 * fields. toUtf8 walks the UTF-16 units, joining valid surrogate pairs and turning lone surrogates
 * into U+FFFD. fitsRecordField and toRecordField both build on toUtf8. fromRecordField decodes
 * bytes one character at a time with decodeOne and re-encodes them as UTF-16. Bad input never
 * stops a conversion: each bad byte becomes one U+FFFD and decoding resumes at the next byte.
 */
#include "record_text.h"

#include <cstring>

namespace orvane::settings {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The branch is picked by code point size, giving 1 to 4 bytes; for example U+00E9 falls under
// 0x800 and becomes C3 A9.
void appendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void appendUtf16(std::u16string &out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // Subtracting 0x10000 leaves 20 bits: the high 10 go into the high surrogate and the low
        // 10 into the low one.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// One character of UTF-8 at text[at..end): its code point and length, or
// U+FFFD over one byte when the sequence is malformed, overlong, a
// surrogate or beyond U+10FFFF.
std::pair<char32_t, size_t> decodeOne(const unsigned char *text, size_t at, size_t end) {
    const unsigned char lead = text[at];
    if (lead < 0x80) {
        return {lead, 1};
    }
    size_t length = 0;
    char32_t c = 0;
    char32_t lowest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        lowest = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    // A lead byte whose sequence would run past end counts as one bad byte, so decoding never
    // reads beyond the field.
    if (end - at < length) {
        return {kReplacement, 1};
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = text[at + i];
        if ((next & 0xC0) != 0x80) {
            return {kReplacement, 1};
        }
        c = (c << 6) | (next & 0x3F);
    }
    // An overlong form is rejected here, for example C0 80 decodes to 0, which is below the
    // two-byte minimum of 0x80.
    if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return {kReplacement, 1};
    }
    return {c, length};
}

} // namespace

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Only a high surrogate directly followed by a low one forms a pair; for example D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            const char32_t pair = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                  (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            appendUtf8(out, pair);
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::u16string fromRecordField(const char *field, size_t width) {
    std::u16string out;
    if (field == nullptr) {
        return out;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(field);
    // The scan is bounded by width, so a field with no zero byte is read in full and no further.
    const auto *terminator = static_cast<const unsigned char *>(std::memchr(bytes, 0, width));
    const size_t end = terminator != nullptr ? static_cast<size_t>(terminator - bytes) : width;
    for (size_t at = 0; at < end;) {
        const auto [c, length] = decodeOne(bytes, at, end);
        appendUtf16(out, c);
        at += length;
    }
    return out;
}

bool fitsRecordField(std::u16string_view text, size_t width) {
    // A width of 0 cannot even hold the terminator, so nothing fits.
    return width > 0 && toUtf8(text).size() <= width - 1;
}

void toRecordField(std::u16string_view text, char *field, size_t width) {
    if (field == nullptr || width == 0) {
        return;
    }
    // Zero-filling first leaves the terminator and padding in place whatever length is copied.
    std::memset(field, 0, width);
    const std::string utf8 = toUtf8(text);
    size_t cut = utf8.size();
    // For example "aé" is 61 C3 A9; with width 3 the cut starts at 2, and because A9 is a
    // continuation byte it steps back to 1, so only "a" is stored.
    if (cut > width - 1) {
        cut = width - 1;
        // Back to the start of the character the cut would split.
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) {
            --cut;
        }
    }
    std::memcpy(field, utf8.data(), cut);
}

bool hasUnsafeCharacters(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Catches C0 and C1 controls, plus U+2028 and U+2029, which also break a line.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            return true;
        }
        if (isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1])) {
                return true;
            }
            // Skips the low half of a valid pair, so the next unit is not seen as a lone low
            // surrogate.
            ++i;
        } else if (isLowSurrogate(c)) {
            return true;
        }
    }
    return false;
}

} // namespace orvane::settings
