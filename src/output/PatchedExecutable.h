#pragma once

#include <filesystem>

#include "platform/Result.h"
#include "plist/Value.h"

namespace qv::output {

// Writes the patched bytes over the executable (the one its description names) of a bundle the
// run owns: in place where the executable is a file, else (a link kept inside the bundle) as a
// file in place of the link, with the permissions of what it led to.
Status writePatchedExecutable(const std::filesystem::path& bundle, const plist::Data& bytes);

}  // namespace qv::output
