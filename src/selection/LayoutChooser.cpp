#include "selection/LayoutChooser.h"

#include <algorithm>
#include <limits>

#include "plist/Value.h"

namespace qv::selection {

ChooserMode chooserModeFor(bool sentByPatchButton, int desktopMenuIndex) {
    return sentByPatchButton && desktopMenuIndex > 0 ? ChooserMode::Desktop : ChooserMode::Typed;
}

std::optional<std::int64_t> chosenLayout(const std::string& field) {
    const std::int64_t layout = std::clamp<std::int64_t>(plist::leadingInteger(field),
                                                         std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max());
    return layout != 0 ? std::optional(layout) : std::nullopt;
}

std::optional<std::int64_t> enablerLayout(const std::string& field) {
    const std::int64_t layout = plist::leadingInteger(field);
    return layout != 0 ? std::optional(layout) : std::nullopt;
}

}  // namespace qv::selection
