#pragma once

#include <filesystem>

#include "platform/Result.h"
#include "plist/Codec.h"
#include "plist/Value.h"

namespace qv::opencore {

// Reads a user's OpenCore configuration. The error says, in words for the user, why the file
// is not one: it is no property-list dictionary, it is a Clover configuration, or none of its
// top-level keys is OpenCore's.
Result<plist::Dictionary> readOpenCoreConfig(const std::filesystem::path& file);
// The same, with the format of the file, which the merged configuration is written in.
Result<plist::DictionaryFile> readOpenCoreConfigFile(const std::filesystem::path& file);

}  // namespace qv::opencore
