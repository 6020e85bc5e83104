/*
 * Parses profile text into an ordered list of sections, each an ordered list of key and value
 * pairs, and answers lookups from that list. load reads a whole file as bytes and hands it to
 * parse, which adds each pair to the section whose header came last. Each lookup takes the first
 * section whose name matches and scans its entries in order, so a later duplicate is kept but
 * never found. readString and readInt are built on value, and the path functions load the file
 * again on every call.
 */
#include "profile_file.h"

#include <fstream>
#include <iterator>

namespace orvane::profile {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// One pair of quotes is removed only when both ends hold the same quote character: 'x' gives x,
// while 'x" and a lone quote stay as they are.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

} // namespace

int32_t parseInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    // Negation wraps in unsigned arithmetic, so "-1" becomes 4294967295 and the cast back to
    // int32_t reads it as -1.
    if (negative) {
        value = 0u - value;
    }
    return static_cast<int32_t>(value);
}

std::string cutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    // end starts below text.size(), so text[end] is in range; if no character start is found
    // before it, the result is empty.
    size_t end = maxBytes;
    // Step back over continuation bytes so the cut lands on a character start.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) {
        --end;
    }
    return std::string(text.substr(0, end));
}

ProfileFile ProfileFile::parse(std::string_view text) {
    ProfileFile file;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    Section *current = nullptr;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        std::string_view line = trim(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Without a closing bracket the rest of the line is the name; text after the bracket
            // is ignored, so "[Net] x" names the section Net.
            const size_t close = line.find(']');
            std::string_view name =
                line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1);
            file.sections_.push_back(Section{std::string(trim(name)), {}});
            // current is taken again after each push_back because growing sections_ can move the
            // earlier sections; entries go into current's own vector, which leaves the pointer
            // valid.
            current = &file.sections_.back();
            continue;
        }
        const size_t eq = line.find('=');
        // current stays null until the first header, which is what drops keys that come before any
        // section.
        if (current == nullptr || eq == std::string_view::npos) {
            continue;
        }
        // Quotes are removed after trimming, so blanks inside them stay: k = " a " stores a with
        // its blanks. An empty key from a line such as "=x" is stored too.
        current->entries.push_back(Entry{std::string(trim(line.substr(0, eq))),
                                         std::string(unquote(trim(line.substr(eq + 1))))});
    }
    return file;
}

std::optional<ProfileFile> ProfileFile::load(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return parse(bytes);
}

const ProfileFile::Section *ProfileFile::findSection(std::string_view name) const {
    name = trim(name);
    for (const Section &s : sections_) {
        if (equalsNoCase(s.name, name)) {
            return &s;
        }
    }
    return nullptr;
}

std::optional<std::string> ProfileFile::value(std::string_view section,
                                              std::string_view key) const {
    const Section *s = findSection(section);
    if (s == nullptr) {
        return std::nullopt;
    }
    key = trim(key);
    for (const Entry &e : s->entries) {
        if (equalsNoCase(e.key, key)) {
            return e.value;
        }
    }
    return std::nullopt;
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, size_t bufferSize) const {
    // A zero-size buffer gives an empty string before any lookup, so the default is not used
    // either.
    if (bufferSize == 0) {
        return {};
    }
    const std::optional<std::string> v = value(section, key);
    if (v) {
        // Room for a terminator is kept: bufferSize 4 and the value abcdef give abc.
        return cutUtf8(*v, bufferSize - 1);
    }
    // The platform drops trailing blanks of the default as well.
    while (!defaultValue.empty() && defaultValue.back() == ' ') {
        defaultValue.remove_suffix(1);
    }
    return cutUtf8(defaultValue, bufferSize - 1);
}

int32_t ProfileFile::readInt(std::string_view section, std::string_view key,
                             int32_t defaultValue) const {
    const std::optional<std::string> v = value(section, key);
    // A value with no leading digits, such as abc, is not missing: it reads as 0, not as the
    // default.
    if (!v || v->empty()) {
        return defaultValue;
    }
    return parseInt(*v);
}

std::vector<std::string> ProfileFile::sectionNames() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const Section &s : sections_) {
        names.push_back(s.name);
    }
    return names;
}

std::vector<std::string> ProfileFile::keyNames(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries) {
            names.push_back(e.key);
        }
    }
    return names;
}

std::string readProfileString(const std::string &path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              size_t bufferSize) {
    return ProfileFile::load(path)
        .value_or(ProfileFile())
        .readString(section, key, defaultValue, bufferSize);
}

int32_t readProfileInt(const std::string &path, std::string_view section, std::string_view key,
                       int32_t defaultValue) {
    return ProfileFile::load(path).value_or(ProfileFile()).readInt(section, key, defaultValue);
}

} // namespace orvane::profile
