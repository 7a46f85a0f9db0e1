#pragma once

#include <cstdint>
#include <string>

#include "codec/DriverResources.h"
#include "platform/Result.h"
#include "plist/Value.h"

namespace qv::codec {

// The resources a patch run writes from the catalogue entry named `name` (a desktop entry,
// else a laptop entry) for one of its layouts: layoutN.xml, the platform file's path maps and
// the hardware configuration's entries, named after the files they go to. An error when the
// catalogue has no such entry, the entry no such layout, or a value has the wrong shape.
Result<ResourceSet> catalogueEntryResources(const plist::Dictionary& catalogue,
                                            const std::string& name, std::int64_t layout);

}  // namespace qv::codec
