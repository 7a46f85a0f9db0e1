#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/SupportedCodecTable.h"
#include "plist/Value.h"

namespace qv::selection {

// The supported codec name that a catalogue entry patches ("codecs_map" of
// catalogue[section][entry]); nothing when the entry or the key is missing or not a string.
std::optional<std::string> codecsMapOf(const plist::Dictionary& catalogue, std::string_view section,
                                       std::string_view entry);

// Codec ID of the single patch codec of a row; nothing for an unknown row, a row without a
// patch codec, or a row that offers a choice.
std::optional<std::string> singlePatchCodecId(const SupportedCodec* codec);

}  // namespace qv::selection
