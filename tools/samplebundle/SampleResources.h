#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "SampleBundle.h"
#include "plist/Value.h"

// The property lists of the sample bundle, shaped as the driver's own resources are.
namespace qv::sample {

// Contents/Info.plist of a kext with the given personalities.
plist::Dictionary kextInfo(const std::string& name, const std::string& identifier,
                           const BundleOptions& options, plist::Dictionary personalities);

// Contents/Info.plist of the driver itself (executable AppleHDA).
plist::Dictionary driverInfo(const BundleOptions& options);

// layoutN.xml: the layout's codec, its inputs and outputs and its path map.
plist::Dictionary layoutResource(int layout, std::mt19937& rng);

// Platforms.xml: the common peripheral DSP list and one path map per layout.
plist::Dictionary platformsResource(const std::vector<int>& layouts, std::mt19937& rng);

// The hardware-config plug-in's Info.plist with its "HDA Hardware Config Resource"
// personality: one HDAConfigDefault entry per layout.
plist::Dictionary hardwareConfigInfo(const BundleOptions& options, const std::vector<int>& layouts,
                                     std::mt19937& rng);

}  // namespace qv::sample
