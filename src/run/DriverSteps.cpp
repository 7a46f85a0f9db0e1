/*
 * Finds the patch data for the driver bundle's version and hands it, with the run's codec name and
 * IDs, to the binary patcher. determineRangesArrayByDriverAtPath must come first, since it fills
 * run.rangesArray and run.expected, which find_codec_ranges reads. patchKextAtPath then patches
 * the working copy's executable.
 */
#include "codec/CodecGraph.h"
#include "codec/CodecName.h"
#include "patch/BinaryPatcher.h"
#include "patch/CodecRanges.h"
#include "patch/DriverBundleVersion.h"
#include "run/RunContext.h"

namespace qv::run {

bool determineRangesArrayByDriverAtPath(RunContext& run, const std::filesystem::path& bundle) {
    // Reset first, so a failed read or a version with no rule answers false.
    run.expected = 0;
    const auto driver = patch::readDriverVersion(bundle.string(), run.console);
    if (!driver) {
        return false;
    }
    run.HDAversion = driver->bundleVersion;
    if (driver->rule) {
        run.rangesArray = driver->rule->rangesArray;
        run.expected = driver->rule->expected;
    }
    // A version that was read but has no rule keeps expected at 0 and answers false, though
    // HDAversion is set.
    return run.expected >= 1;
}

// The codec's name for the run's lines: a codec dump names its codec where the supported codec
// table does not.
std::optional<std::string> chosenCodecName(const PatchRequest& request) {
    const auto* dump = std::get_if<CodecDumpResources>(&request.resources);
    // Only the "Unknown" name is replaced, and only when the dump has a codec.
    if (dump && dump->codec && request.codecName == "Unknown") {
        return codec::codecDisplayName(*dump->codec);
    }
    return request.codecName;
}

plist::Array find_codec_ranges(RunContext& run) {
    return patch::findCodecRanges({chosenCodecName(run.request), run.request.targetId,
                                   run.request.patchId, run.rangesArray, run.expected},
                                  run.console);
}

std::optional<plist::Data> patchKextAtPath(RunContext& run, const plist::Array& patterns) {
    return patch::patchKextAtPath(run.area.workingCopy().string(), &patterns, run.console);
}

}  // namespace qv::run
