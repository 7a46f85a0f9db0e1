#pragma once

#include <string>
#include <vector>

#include "entries/CatalogueModels.h"
#include "entries/DumpCorpus.h"

// The silicon variants one codec ID covers, where one entry cannot serve them all.
namespace qv::entries {

struct ModelVariant {
    // The entry's name: the model's; for one of several variants the model's where its boards'
    // codecs call themselves so, else the names they give themselves ("Realtek ALC259,
    // ALC269VB, ALC271X").
    std::string name;
    std::vector<const Board*> boards;
};

// One variant with every board, unless the boards fall into groups of different pin complexes
// and a group's own pin for a layout role is missing from what all boards share (ALC269VA and
// VC have their headphone pin at 0x15, where VB, ALC259 and ALC271X have a vendor widget and use
// 0x21): then one variant for each group, groups that give every role the same pins together.
std::vector<ModelVariant> modelVariants(const CatalogueModel& model,
                                        const std::vector<const Board*>& boards);

}  // namespace qv::entries
