#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The layout-id chooser's modes and texts, and the reading of the layout numbers typed in it
// and in the enabler sheet.
namespace qv::selection {

inline constexpr const char* kDesktopLayoutText =
    "Ostrel use for Desktop's codec these layouts:\n\n5 for 3 ports supported (Pink, Green, "
    "Blue).\n7 for 5/6 ports supported (Grey, Black, Orange, Pink, Green, Blue).\n9 for 5/6 "
    "ports supported (Grey, Black, Orange, Pink, Green, Blue, CodecAddress: 2).";
inline constexpr const char* kTypedLayoutText = "type the layout id number you want to use:";
// Item 0 stands for the desktop default.
inline constexpr std::array<const char*, 3> kDesktopLayouts = {"5", "7", "9"};

// Desktop: a catalogue desktop codec started with the patch button; the menu offers the
// desktop layouts with 5 preset. Typed: every other run; the user types the number.
enum class ChooserMode { Desktop, Typed };

ChooserMode chooserModeFor(bool sentByPatchButton, int desktopMenuIndex);

// The chooser's layout: the field's leading number as a 32-bit integer (saturated); nothing
// for an empty field or 0.
std::optional<std::int64_t> chosenLayout(const std::string& field);

// The enabler sheet's layout: the field's leading number as a 64-bit integer (saturated);
// nothing for an empty field or 0.
std::optional<std::int64_t> enablerLayout(const std::string& field);

}  // namespace qv::selection
