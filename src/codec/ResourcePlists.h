#pragma once

#include "codec/DriverResources.h"
#include "plist/Value.h"

// The driver's resources as the property lists the driver reads, in the shapes of its own
// files: a device is a list of chains, node amplifiers carry their channel bindings.
namespace qv::codec {

// The "PathMaps" array of a platform file.
plist::Array pathMapsPlist(const PlatformResource& platform);
// A layout file's dictionary.
plist::Dictionary layoutPlist(const LayoutResource& layout);
// An HDAConfigDefault entry, for the audio function group, with the driver's usual low-power
// state.
plist::Dictionary configDefaultPlist(const ConfigDefaultEntry& entry);
// A hardware-config Info.plist holding only the "HDA Hardware Config Resource" personality
// with these entries.
plist::Dictionary hardwareConfigInfoPlist(const plist::Array& hdaConfigDefault);

}  // namespace qv::codec
