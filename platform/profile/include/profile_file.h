// Profile files: "[Section]" headers and "key=value" lines, read with the
// semantics the settings and ISP files were written for. Sections and keys
// match without regard to ASCII case, the first section of a name is the one
// that is searched and the first key of a name in it wins, blanks around keys
// and values are dropped and one pair of matching quotes around a value is
// removed. Lines starting with ';' or '#' and lines without '=' are ignored,
// as are keys before the first section. Files are UTF-8 (a BOM is skipped).
#ifndef ORVANE_PROFILE_FILE_H
#define ORVANE_PROFILE_FILE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::profile {

// The integer rule of the profile functions: leading blanks, an optional sign,
// then decimal digits up to the first non-digit; no digits read as 0. The value
// wraps modulo 2^32 like the platform's conversion, so "4294967295" is -1.
int32_t parseInt(std::string_view text);

// Cuts a UTF-8 text to at most maxBytes bytes without splitting a character.
std::string cutUtf8(std::string_view text, size_t maxBytes);

class ProfileFile {
public:
    // An empty file: every lookup gives the default.
    ProfileFile() = default;

    static ProfileFile parse(std::string_view text);
    // Missing or unreadable files give nullopt; callers treat that as empty.
    static std::optional<ProfileFile> load(const std::string &path);

    // The value as stored (after trimming), or nullopt when the section or
    // key does not exist.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // The value, or defaultValue when missing; cut to bufferSize - 1 bytes as
    // a caller's buffer of bufferSize bytes would hold it (0 gives "").
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue, size_t bufferSize) const;
    // A missing key and an empty value give defaultValue; otherwise parseInt.
    int32_t readInt(std::string_view section, std::string_view key, int32_t defaultValue) const;

    // Section names in file order (duplicates included) and the keys of the
    // first section of a name, in file order.
    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(std::string_view section) const;

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    const Section *findSection(std::string_view name) const;

    std::vector<Section> sections_;
};

// One-shot reads by path, the way the settings readers use them: a missing
// file behaves like an empty one.
std::string readProfileString(const std::string &path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              size_t bufferSize);
int32_t readProfileInt(const std::string &path, std::string_view section, std::string_view key,
                       int32_t defaultValue);

} // namespace orvane::profile

#endif
