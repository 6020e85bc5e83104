// Every slot of a reply store as text, so a test can see exactly what a parse
// changed and that nothing else moved.
#pragma once

#include <map>
#include <string>

#include "reply_store.h"

namespace orvane::wlsg::test {

using Snapshot = std::map<std::string, std::string>;

inline Snapshot snapshot(const ReplyStore &store) {
    Snapshot out;
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        Key key = static_cast<Key>(k);
        const KeySpec &spec = keySpec(key);
        for (int i = 1; i <= spec.slots; ++i) {
            std::string name = std::string(spec.name) + "[" + std::to_string(i) + "]";
            out[name] = spec.kind == ValueKind::Number ? std::to_string(store.number(key, i))
                                                       : std::string(store.text(key, i));
        }
    }
    return out;
}

// The slots that differ between two snapshots, as "name=value" of the second.
inline std::map<std::string, std::string> changes(const Snapshot &before, const Snapshot &after) {
    std::map<std::string, std::string> out;
    for (const auto &[name, value] : after) {
        if (before.at(name) != value) {
            out[name] = value;
        }
    }
    return out;
}

} // namespace orvane::wlsg::test
