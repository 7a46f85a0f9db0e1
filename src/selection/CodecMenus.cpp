/*
 * Reads what the codec menus need from the catalogue and the supported codec table: an entry's
 * codecs_map name, and a row's patch codec ID when it has exactly one.
 */
#include "selection/CodecMenus.h"

namespace qv::selection {

std::optional<std::string> codecsMapOf(const plist::Dictionary& catalogue, std::string_view section,
                                       std::string_view entry) {
    const plist::Dictionary* entries = catalogue.dict(section);
    // Each lookup runs only if the step before found something, so a missing section, entry or key
    // all end in nothing.
    const plist::Dictionary* found = entries ? entries->dict(entry) : nullptr;
    const std::string* name = found ? found->string("codecs_map") : nullptr;
    if (!name) {
        return std::nullopt;
    }
    return *name;
}

std::optional<std::string> singlePatchCodecId(const SupportedCodec* codec) {
    // A row with two or more patch codecs gives nothing, as the user has to pick one.
    if (!codec || codec->patchCodecs.size() != 1) {
        return std::nullopt;
    }
    return codecIdOfName(codec->patchCodecs.front());
}

}  // namespace qv::selection
