#pragma once

#include <string>

#include "platform/Result.h"
#include "plist/Value.h"

namespace qv::cli {

// The full name of the catalogue entry a command line names, taken as `patch --desktop` and
// `--laptop` take it (the whole name or its model part, in any case), a desktop entry before a
// laptop entry. The error names the closest entries of both sections.
Result<std::string> catalogueEntryName(const plist::Dictionary& catalogue,
                                       const std::string& query);

}  // namespace qv::cli
