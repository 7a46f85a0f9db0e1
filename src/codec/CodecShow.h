#pragma once

#include <string>
#include <vector>

#include "codec/CodecGraph.h"

namespace qv::codec {

// The codec as `quorvane codec show` prints it: name, IDs, address, the pin table and the path
// of every wired pin.
std::string codecShowText(const Codec& codec);

// Every codec of a text as JSON, in text order:
// {"codecs": [{"address", "vendorId", "subsystemId", "revisionId", "name", "dumpName",
//  "nodes": [{"nid", "type", "wcaps", "pinDefault" (null without one), "pinCaps", "eapd",
//  "ampIn", "ampOut", "connections", "selected" (the selected source or null), "path"}]}]}.
std::string codecsJson(const std::vector<Codec>& codecs);

}  // namespace qv::codec
