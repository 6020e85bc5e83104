// The router's settings: every key the configuration protocol reads or
// writes, with its slots, as the router holds them while running and as it
// keeps them in its state file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace routersim {

enum class ValueKind { Number, Text };

// The longest value a slot holds, in bytes: room for every text the client's
// records carry (119 at most), and small enough that the reply to a read of
// all eight slots of a key always fits one packet.
inline constexpr std::size_t kMaxValueLength = 127;
inline constexpr int kWriteRefused = -1;

struct KeySpec {
    std::string_view name;
    ValueKind kind;
    int slots; // 0 for a single key, which carries no index on the wire
    // Status keys describe the running router; writes and the state file leave them alone.
    bool status;
};

// The router a store belongs to. A DSL router holds the dsl_ keys of its
// circuit besides everything a wireless router holds; a wireless router does
// not know them.
enum class RouterKind { Wireless, DslStyleA, DslStyleB };

// DSL style A for 0x00040101, style B for 0x00040102, else a wireless router.
RouterKind KindOfProduct(std::uint32_t productId);
const char *KindName(RouterKind kind);

// Every key of every kind of router; a store holds those of its kind.
std::span<const KeySpec> KeyTable();
const KeySpec *FindKey(std::string_view name);
bool IsDslKey(const KeySpec &key);

// One payload line split as the protocol does: key, optional index, value.
struct KeyLine {
    const KeySpec *key = nullptr;
    int index = 0; // 0 for a single key
    std::string value;
};

enum class LineResult { Ok, UnknownKey, BadIndex, StatusKey };

// Parses "key value" (single keys) or "key index value" (indexed keys; a
// value may contain spaces and may be empty). A lone value after an indexed
// key is slot 1, as the client parses replies.
LineResult ParseKeyLine(std::string_view line, KeyLine &out);

// Splits a payload at CR LF; empty lines are dropped.
std::vector<std::string_view> SplitLines(std::string_view payload);

class SettingsStore {
public:
    // A fresh router: factory defaults, its LAN address given.
    explicit SettingsStore(const std::string &lanAddress = "192.168.2.1",
                           RouterKind kind = RouterKind::Wireless);

    RouterKind Kind() const { return kind_; }
    bool Holds(const KeySpec &key) const;
    // The key of that name if this router holds it, else null.
    const KeySpec *Find(std::string_view name) const;

    // Slot value as the wire shows it; index 0 for single keys. Empty for a
    // key this router does not hold.
    std::string Get(std::string_view key, int index = 0) const;
    void Set(const KeySpec &key, int index, std::string_view value);

    // Applies the lines of a write request. Returns how many lines were
    // applied; rejected lines are described in *rejected. A value longer than
    // the router holds refuses the whole write: nothing is applied, the
    // result is kWriteRefused and *rejected names the line.
    int ApplyWrite(std::string_view payload, std::vector<std::string> *rejected);

    // The reply lines for a read of one key: every slot of it.
    std::string RenderKey(const KeySpec &key) const;
    // The same lines appended to *out, whose storage a caller may reuse.
    void AppendKey(const KeySpec &key, std::string *out) const;

    // State file: a header line, then one line per slot of every setting.
    std::string Serialise() const;
    // Fails on anything but a complete, well-formed state of a router of this
    // kind; *error says why.
    static std::optional<SettingsStore> Parse(std::string_view text, std::string *error,
                                              RouterKind kind = RouterKind::Wireless);

    // The settings alone; what is kept rendered does not count.
    bool operator==(const SettingsStore &other) const {
        return kind_ == other.kind_ && values_ == other.values_;
    }

private:
    void RenderLines(const KeySpec &key, std::string *out) const;

    RouterKind kind_;
    // Per key of KeyTable(), per slot; no slot for a key this router does not hold.
    std::vector<std::vector<std::string>> values_;
    // Each key's reply lines as last rendered, empty once a slot changed: a
    // router answers the same reads far more often than it is written.
    mutable std::vector<std::string> rendered_;
    std::size_t IndexOf(const KeySpec &key) const;
};

// Writes text to path atomically: a temporary file beside it, flushed to the
// disk, then renamed over the old file, so a crash leaves the old or the new
// state and never half of one.
bool WriteFileAtomically(const std::string &path, const std::string &text, std::string *error);

// nullopt with *error set when the file exists but cannot be read; an empty
// string with *missing set when it does not exist.
std::optional<std::string> ReadFile(const std::string &path, bool *missing, std::string *error);

} // namespace routersim
