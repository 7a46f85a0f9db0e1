#pragma once

#include <string>
#include <vector>

#include "codec/CodecGraph.h"

namespace qv::codec {

// The codec as `quorvane codec show` prints it: name, IDs, address, the controller's device
// path of a boot loader's dump, the pin table (pins the kernel drives marked) and the path of
// every wired pin.
std::string codecShowText(const Codec& codec);

// Every codec of a text as JSON, in text order:
// {"codecs": [{"address", "vendorId", "subsystemId", "revisionId", "name", "dumpName",
//  "controllerDevicePath" (from a boot loader's dump, else null), "warnings" (what the reader
//  passed over), "nodes": [{"nid", "type", "wcaps", "pinDefault" (null without one), "pinCaps",
//  "eapd", "ampIn", "ampOut", "connections", "selected" (the selected source or null); for pins
//  "pinControl" and "drivenDefault" (the default a pin the kernel drives is given, else null);
//  for wired pins "path"}]}]}.
std::string codecsJson(const std::vector<Codec>& codecs);

}  // namespace qv::codec
