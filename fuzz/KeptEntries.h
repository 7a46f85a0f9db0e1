#pragma once

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "PlistRoundTrip.h"
#include "Require.h"
#include "plist/Codec.h"
#include "plist/Value.h"

// What a merge into a user's configuration must keep: the user's entries it does not replace,
// in their order, and a result that merging again leaves as it is.
namespace qv::fuzz {

// Whether every entry of before, but those under the touched keys, is in after with its value,
// in the same order.
inline bool keepsUntouched(const plist::Dictionary& before, const plist::Dictionary& after,
                           std::initializer_list<std::string_view> touched) {
    auto from = after.begin();
    for (const plist::Dictionary::Entry& kept : before) {
        if (std::find(touched.begin(), touched.end(), kept.key) != touched.end()) {
            continue;
        }
        from = std::find_if(from, after.end(), [&](const plist::Dictionary::Entry& entry) {
            return entry.key == kept.key;
        });
        if (from == after.end() || !sameValue(from->value, kept.value)) {
            return false;
        }
    }
    return true;
}

// Whether every item of before that kept(item) says stays is in after, in the same order.
template <class Kept>
bool keepsInOrder(const plist::Array& before, const plist::Array& after, Kept kept) {
    auto from = after.begin();
    for (const plist::Value& item : before) {
        if (!kept(item)) {
            continue;
        }
        from = std::find_if(from, after.end(),
                            [&](const plist::Value& other) { return sameValue(other, item); });
        if (from == after.end()) {
            return false;
        }
        ++from;
    }
    return true;
}

// The dictionary under key, or an empty one when there is none (a merge makes it).
inline const plist::Dictionary& dictionaryOr(const plist::Dictionary& parent,
                                             std::string_view key) {
    static const plist::Dictionary kNone;
    const plist::Dictionary* found = parent.dict(key);
    return found ? *found : kNone;
}

inline const plist::Array& arrayOr(const plist::Dictionary& parent, std::string_view key) {
    static const plist::Array kNone;
    const plist::Array* found = parent.array(key);
    return found ? *found : kNone;
}

// A configuration file's bytes as the user's file: its root dictionary and its format.
inline std::optional<plist::DictionaryFile> userFile(const std::uint8_t* data, std::size_t size) {
    const plist::Data bytes(data, data + size);
    auto value = plist::parse(bytes);
    if (!value || !value->dict()) {
        return std::nullopt;
    }
    constexpr std::string_view kBinaryMagic = "bplist00";
    const bool binary =
        size >= kBinaryMagic.size() && std::equal(kBinaryMagic.begin(), kBinaryMagic.end(), data);
    return plist::DictionaryFile{std::move(*value->dict()),
                                 binary ? plist::Format::Binary : plist::Format::Xml};
}

// The merged file is written in the user's format and reads back as it is.
inline void requireWritable(const plist::DictionaryFile& merged) {
    requireRoundTrip(plist::Value(merged.root), merged.format, true);
}

}  // namespace qv::fuzz
