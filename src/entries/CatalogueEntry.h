#pragma once

#include <map>
#include <vector>

#include "entries/CatalogueModels.h"
#include "entries/DumpCorpus.h"
#include "entries/LayoutRoles.h"
#include "platform/Result.h"
#include "plist/Value.h"

// A catalogue entry made from real codecs of its model with the resource builder.
namespace qv::entries {

// The key of an entry that names the dumps it was made from.
inline constexpr const char* kSourceDumpsKey = "SourceDumps";

struct MadeEntry {
    // "codecs_map", "SourceDumps", the section's "LayoutN", "PathMaps" and "HDAConfigDefault".
    plist::Dictionary entry;
    // The pin that serves each role (roles no board shows have none).
    std::map<LayoutRole, codec::NodeId> pins;
};

// The entry named `name` for a model (its "codecs_map" the model's name) from boards of the
// model: the silicon they share, the pins most of them give each role, and for each of the
// section's layouts the resources the builder makes for the silicon wired as the layout says.
// An error when there are no boards or a layout routes no analog device.
Result<MadeEntry> makeCatalogueEntry(const CatalogueModel& model, const std::string& name,
                                     const std::vector<const Board*>& boards);

}  // namespace qv::entries
