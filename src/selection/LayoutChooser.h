#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The layout-id chooser's modes and texts, and the reading of the layout numbers typed in it
// and in the enabler sheet.
namespace qv::selection {

// Heads the lines of what each of the desktop entry's layouts has.
inline constexpr const char* kDesktopLayoutText =
    "Ostrel use for Desktop's codec these layouts:\n\n";
inline constexpr const char* kTypedLayoutText = "type the layout id number you want to use:";
// Item 0 stands for the desktop default.
inline constexpr std::array<const char*, 3> kDesktopLayouts = {"5", "7", "9"};

// Desktop: a catalogue desktop codec started with the patch button; the menu offers the
// desktop layouts with 5 preset. Typed: every other run; the user types the number.
enum class ChooserMode { Desktop, Typed };

ChooserMode chooserModeFor(bool sentByPatchButton, int desktopMenuIndex);

// A layout id as the user gives it: decimal digits naming a number from 1 to 4294967295, the
// range of the unsigned 32-bit "layout-id" the driver reads; nothing for anything else (empty,
// 0, negative, past that range, or not a number), which is never wrapped into the range.
std::optional<std::int64_t> parseLayoutId(const std::string& text);

inline constexpr const char* kNoLayoutTypedMessage =
    "Type the layout id to build the enabler kext for: a whole number from 1 to 4294967295.";

// The red line that refuses a text as a layout id.
std::string layoutIdRefusal(const std::string& text);

inline constexpr const char* kNoLayoutTypedForRunMessage =
    "Type the layout id to build for: a whole number from 1 to 4294967295.";

// The red line that refuses what the chooser's field holds when it is confirmed: an empty field
// or one that holds no layout id (0 among them) keeps the chooser open.
std::string chooserRefusal(const std::string& field);

}  // namespace qv::selection
