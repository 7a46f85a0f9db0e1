#pragma once

#include <map>
#include <vector>

#include "codec/CodecGraph.h"
#include "entries/LayoutRoles.h"
#include "patch/ResourcePatcher.h"

// The catalogue's layouts: which places each has sound at, and the codec address it is for.
//   laptops, layout 3: speaker, headphone, internal mic, headset mic;
//   desktops, layout 5: the three rear jacks (green line out, pink mic, blue line in) and the
//     front headphone and mic;
//   desktops, layout 7: as 5 with the centre/LFE, rear and side outputs (orange, black, grey);
//   desktops, layout 9: as 7, for a codec at address 2.
namespace qv::entries {

struct LayoutConvention {
    int layout = 0;
    unsigned address = 0;
    std::vector<LayoutRole> roles;
};

std::vector<LayoutConvention> sectionConventions(patch::CatalogueSection section);

// Every role of the section's layouts, in the order pins are chosen for them.
std::vector<LayoutRole> sectionRoles(patch::CatalogueSection section);

// The boards whose firmware speaks for the section's layouts: laptops (a built-in speaker and
// mic, no rear line out) for laptop entries, the others for desktop entries; all of them when
// none is of the section.
std::vector<const codec::Codec*> sectionBoards(const std::vector<const codec::Codec*>& boards,
                                               patch::CatalogueSection section);

// The configuration default a layout gives the pin of a role: the place, device and colour of
// that role, the outputs' channels by sequence, one association per device otherwise, ordered
// so that the driver lists the main output first.
std::uint32_t roleDefault(LayoutRole role, const codec::Node& pin);

// The silicon as a board built to the layout: the pins of its roles with their defaults, every
// other pin with no physical connection, at the layout's address.
codec::Codec layoutCodec(const codec::Codec& silicon,
                         const std::map<LayoutRole, codec::NodeId>& pins,
                         const LayoutConvention& convention);

}  // namespace qv::entries
