#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "output/OpenCoreOutput.h"
#include "output/OutputFolder.h"
#include "output/Staging.h"
#include "output/WorkingArea.h"
#include "platform/Console.h"
#include "platform/Result.h"
#include "plist/Value.h"
#include "run/PatchRequest.h"

// The state of one patch run on its worker: its request, what the driver's version decided,
// the configuration under construction and what it has delivered so far. Nothing here outlives
// the run, and nothing outside the run reads it.
namespace qv::run {

struct RunContext {
    RunContext(const PatchRequest& request, Console& console);

    const PatchRequest& request;
    Console& console;
    output::WorkingArea area;
    // What the driver's version decided: its bundle version, the codec ranges of its executable
    // and the count of each patch (above 3: plain resources, else zlib-compressed).
    std::string HDAversion;
    std::vector<std::string> rangesArray;
    std::int64_t expected = 0;
    std::optional<std::int64_t> _layoutChoosen;
    // Clover's configuration under construction: the user's, or a new one, with its format.
    plist::DictionaryFile CloverConfig;
    // The user's OpenCore configuration the run merges into, with its format.
    std::optional<plist::DictionaryFile> OpenCoreConfig;
    // What the run changed in the copies of the user's configurations, one text per change: the
    // mends that let the patched driver work, then the entries and values the merge replaced.
    std::vector<std::string> cloverMends;
    std::vector<std::string> openCoreMends;
    // The user's resource files, or those built from the codec dump.
    std::vector<std::string> customUserFiles;
    // The run's outputs, built in a staging folder and moved into the output root when it ends.
    output::StagedOutputs staged;

    void appendText(const std::string& text, std::optional<Color> color = std::nullopt) {
        console.appendText(text, color);
    }
    // The codec ID the output folder is named by.
    std::string targetId() const { return request.targetId.value_or("(null)"); }
    bool forTerminal() const { return request.frontEnd == output::FrontEnd::Terminal; }
};

// The steps of a run, each reporting its own progress; a failure is the red line to stop with.

// Driver version and codec ranges.
[[nodiscard]] bool determineRangesArrayByDriverAtPath(RunContext& run,
                                                      const std::filesystem::path& bundle);
plist::Array find_codec_ranges(RunContext& run);
std::optional<plist::Data> patchKextAtPath(RunContext& run, const plist::Array& patterns);

// Resources of a standard run, from the catalogue entry.
[[nodiscard]] bool patchLayoutXML(RunContext& run);
[[nodiscard]] bool patchPlatformXML(RunContext& run);
[[nodiscard]] bool patchAppleHDAHardwareConfigDriverInfo(RunContext& run);
// Resources of a run of the user's files (or of a codec dump).
[[nodiscard]] Status writeCodecDumpResources(RunContext& run);
[[nodiscard]] bool copyLayoutXMLandCompressIfNeeded(RunContext& run);
[[nodiscard]] bool copyPlatformXMLandCompressIfNeeded(RunContext& run);
[[nodiscard]] bool copyAHHCDInfo(RunContext& run);
[[nodiscard]] bool createDummyHDA(RunContext& run);
[[nodiscard]] bool createDummyHDAUser(RunContext& run);

// Boot-loader files and the enabler.
[[nodiscard]] Status addPatch(RunContext& run, const plist::Array& patches);
[[nodiscard]] Status addLayoutId(RunContext& run, std::optional<std::int64_t> layout);
[[nodiscard]] Status createDUVIdoveziforLayout(RunContext& run, std::int64_t layout);
[[nodiscard]] Status addOpenCore(RunContext& run, const plist::Array& patches);
// Where the run gives the HD Audio controller its layout in OpenCore's configuration.
output::DevicePathChoice chooseRunDevicePath(const RunContext& run);
// Checks the chosen catalogue layout against the user's codec, where that codec is known: each
// problem a yellow line, and how to build resources for the board instead.
void sayCatalogueFit(RunContext& run);
// Refuses the user's configurations a run could not merge into (a section of another type, text
// its format cannot hold), before the run writes anything; warns about what in them would
// silence the patched driver.
[[nodiscard]] Status checkUserConfigurations(RunContext& run);

// Delivery into the output folder (through the staging folder).
[[nodiscard]] Status deliver(RunContext& run, const std::filesystem::path& source,
                             const std::filesystem::path& folder,
                             output::Transfer transfer = output::Transfer::Copy);
// Puts an item of the working area into its output folder by the copy rule. The run no longer
// reads an item it delivers, so the item is moved there rather than copied.
[[nodiscard]] Status copyFileAtPath(RunContext& run, const std::filesystem::path& path);
// The folder of the output root an item of that name goes to.
std::filesystem::path outputFolderFor(const RunContext& run, const std::string& name);
void copyCodecCommander(RunContext& run);
void copyREADME(RunContext& run);
[[nodiscard]] Status createHDEFpath(RunContext& run);
[[nodiscard]] Status createIRQpatch(RunContext& run);

}  // namespace qv::run
