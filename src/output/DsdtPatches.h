#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The two DSDT patch texts the output folder carries, in the patch syntax of DSDT editors.
namespace qv::output {

// Gives the audio device HDEF a _DSM method whose "layout-id" is the given layout (none counts
// as 0). The lines of placement (where the compiled table goes), when given, follow the heading
// as comments, wrapped.
std::string hdefPatchText(std::optional<std::int64_t> layout, std::string_view placement = {});

// Fixes the interrupt entries of the timer and clock devices, as laptops need.
std::string_view irqPatchText();

}  // namespace qv::output
