/*
 * Builds the two DSDT patch texts: the HDEF patch from a fixed template, with the run's layout-id
 * bytes swapped in and optional wrapped comment lines added after its heading, and the IRQ patch
 * returned exactly as stored. hdefPatchText finds both of its anchors by exact search in the
 * template, so the template, kTemplateLayoutBytes and kTemplateHeadingEnd have to be changed
 * together.
 */
#include "output/DsdtPatches.h"

#include <algorithm>
#include <cstdio>

#include "output/LayoutId.h"
#include "output/TextWrapping.h"

namespace qv::output {

namespace {

// Backslash-n pairs are literal: the patch syntax wants them in the text.
constexpr std::string_view kHdefTemplate = R"PATCH(#Automatically adjusted by Quorvane.app
# original by Tallowen


#   Inject Audio info
into method label _DSM parent_label HDEF remove_entry;
into device label HDEF insert
begin
Method (_DSM, 4, NotSerialized)\n
{\n
    If (LEqual (Arg2, Zero)) { Return (Buffer() { 0x03 } ) }\n
    Return (Package()\n
    {\n
        "AAPL,slot-name", Buffer() { "Built in" },\n
        "layout-id", Buffer() { 0x0C, 0x00, 0x00, 0x00 },\n
        "device_type", Buffer() { "Audio Controller" },\n
        "built-in", Buffer() { 0x00 },\n
        "PinConfigurations", Buffer() { },\n
        "hda-gfx", Buffer() { "onboard-1" }\n
    })\n
}\n
end)PATCH";

// Has to match the template's layout-id bytes character for character, because hdefPatchText
// replaces the first place this text appears.
constexpr std::string_view kTemplateLayoutBytes = "0x0C, 0x00, 0x00, 0x00";
// The width the placement comment lines are wrapped to, including their "# " or "#   " prefix.
constexpr std::size_t kCommentWidth = 78;
// The heading's last line, newline included. Placement comments are inserted directly after it, so
// they come before the two blank lines.
constexpr std::string_view kTemplateHeadingEnd = "# original by Tallowen\n";

constexpr std::string_view kIrqPatch = R"PATCH(#Maintained by: Tallowen for: Laptop Patches
#system_IRQ.txt

# This can fix non-working audio and also has an affect on HPET.
#
# Use this if you have issues with patched AppleHDA (required on almost all laptops)
# or if you have issues with HPET (restart after wake).

# IRQ fix
into device name_hid PNP0000 code_regex IRQNoFlags\s\(\)\n\s+\{(\d+)\} remove_matched;
into device name_hid PNP0100 code_regex IRQNoFlags\s\(\)\n\s+\{(\d+)\} remove_matched;
into device name_hid PNP0B00 code_regex IRQNoFlags\s\(\)\n\s+\{(\d+)\} remove_matched;
into device name_hid PNP0103 code_regex IRQNoFlags\s\(\)\n\s+\{.*\} removeall_matched;
into device name_hid PNP0103 code_regex Name\s\(([^,]+),\sResourceTemplate\s\(\).*\n\s+\{((?:.|\n)*)\}\) replace_matched
begin
Name (%1, ResourceTemplate()\n
{\n
    IRQNoFlags() { 0, 8, 11, 15 }\n
%2
})\n
end;)PATCH";

}  // namespace

// Layout 1 gives "0x01, 0x00, 0x00, 0x00". Layout 12, or no layout, gives 0x0C and 0, so the first
// case leaves the template's bytes as they are and the second writes zeros.
std::string hdefPatchText(std::optional<std::int64_t> layout, std::string_view placement) {
    const auto bytes = layoutIdBytes(layout.value_or(0));
    char layoutBytes[32];
    // The formatted text is 22 characters, four "0xXX" and three ", ", so it fits in 32 with the
    // terminator.
    std::snprintf(layoutBytes, sizeof layoutBytes, "0x%02X, 0x%02X, 0x%02X, 0x%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3]);
    std::string text(kHdefTemplate);
    text.replace(text.find(kTemplateLayoutBytes), kTemplateLayoutBytes.size(), layoutBytes);
    if (!placement.empty()) {
        // A bare "#" line separates the heading from the placement lines.
        std::string comments = "#\n";
        std::size_t at = 0;
        // Each newline-separated piece goes through wrapped, including an empty last piece after a
        // trailing newline. For "a\nb": at=0 and end=1 gives "a", then at=2 and end=3 gives "b",
        // then at=4 ends the loop.
        while (at <= placement.size()) {
            // On the last piece find returns npos, and min clamps it to the end of placement.
            const std::size_t end = std::min(placement.find('\n', at), placement.size());
            comments +=
                wrapped(std::string(placement.substr(at, end - at)), kCommentWidth, "# ", "#   ");
            at = end + 1;
        }
        text.insert(text.find(kTemplateHeadingEnd) + kTemplateHeadingEnd.size(), comments);
    }
    return text;
}

std::string_view irqPatchText() {
    return kIrqPatch;
}

}  // namespace qv::output
