/*
 * Decides the chooser's mode and reads typed text as a layout id, refusing it with a red line
 * otherwise.
 */
#include "selection/LayoutChooser.h"

#include <algorithm>
#include <limits>

namespace qv::selection {

ChooserMode chooserModeFor(bool sentByPatchButton, int desktopMenuIndex) {
    // Index 0 of the desktop menu means no entry chosen, so only a desktop choice sent by the
    // patch button gets the menu.
    return sentByPatchButton && desktopMenuIndex > 0 ? ChooserMode::Desktop : ChooserMode::Typed;
}

std::optional<std::int64_t> parseLayoutId(const std::string& text) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::uint32_t>::max();
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Leading zeros go first: "0007" gives "7", while "000" leaves an empty string, refused like
    // 0.
    const std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    // Past ten digits the number is out of range anyway, and the cap keeps stoll from overflowing.
    if (digits.empty() || digits.size() > 10) {
        return std::nullopt;
    }
    const std::int64_t layout = std::stoll(digits);
    return layout >= 1 && layout <= kLargest ? std::optional(layout) : std::nullopt;
}

std::string layoutIdRefusal(const std::string& text) {
    return "\"" + text +
           "\" is not a layout id: a layout id is a whole number from 1 to 4294967295.";
}

std::string chooserRefusal(const std::string& field) {
    return field.empty() ? kNoLayoutTypedForRunMessage : layoutIdRefusal(field);
}

}  // namespace qv::selection
