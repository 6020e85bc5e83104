// Text between the pages (UTF-16, as the edit fields hold it) and the router
// records (zero-terminated UTF-8 in fields of a fixed width). Nothing here
// ever writes past a field or leaves half a character in it.
#ifndef ORVANE_SETTINGS_RECORD_TEXT_H
#define ORVANE_SETTINGS_RECORD_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::settings {

// The UTF-8 form of a text; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

// The text of a record field: up to its first zero byte, never past its
// width; a malformed sequence reads as U+FFFD.
std::u16string fromRecordField(const char *field, size_t width);
template <size_t N>
std::u16string fromRecordField(const char (&field)[N]) {
    return fromRecordField(field, N);
}

// True when the UTF-8 form of the text fits a field of this width with its
// terminator, so writing it loses nothing.
bool fitsRecordField(std::u16string_view text, size_t width);

// Writes the UTF-8 form into the field and zero-fills the rest. A text that
// does not fit is cut at the last whole character that does.
void toRecordField(std::u16string_view text, char *field, size_t width);
template <size_t N>
void toRecordField(std::u16string_view text, char (&field)[N]) {
    toRecordField(text, field, N);
}

// True when the text holds a character that must never reach a router as
// part of a value: a control character (line breaks and tabs among them), a
// line or paragraph separator, or a lone surrogate. A value line ends at a
// line break, so such a character would end the value and start a line of
// its own.
bool hasUnsafeCharacters(std::u16string_view text);

} // namespace orvane::settings

#endif
