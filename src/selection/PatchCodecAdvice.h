#pragma once

#include <string>
#include <vector>

// Which codec of the driver to replace when a codec can take the place of more than one.
namespace qv::selection {

// The index of the patch codec to prefer for the codec `targetId` (text form, "10ec0892"): the
// first whose codec ID is not above the target's, for then only the codec ID is replaced in the
// driver and none of its range comparisons is zeroed; the first of all when every one is above.
std::size_t preferredPatchCodec(const std::string& targetId,
                                const std::vector<std::string>& patchCodecNames);

// What the multiple-codec sheet says above its menu: that the codec can replace several, which
// to prefer and why.
std::string patchCodecAdvice(const std::string& targetId,
                             const std::vector<std::string>& patchCodecNames);

}  // namespace qv::selection
