#pragma once

#include <filesystem>

#include "platform/Result.h"
#include "plist/Value.h"

namespace qv::output {

// Writes the patched bytes atomically over the bundle's executable (the one its description
// names), keeping the executable's permissions.
Status writePatchedExecutable(const std::filesystem::path& bundle, const plist::Data& bytes);

}  // namespace qv::output
