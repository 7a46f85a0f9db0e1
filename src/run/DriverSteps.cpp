#include "patch/BinaryPatcher.h"
#include "patch/CodecRanges.h"
#include "patch/DriverBundleVersion.h"
#include "run/RunContext.h"

namespace qv::run {

bool determineRangesArrayByDriverAtPath(RunContext& run, const std::filesystem::path& bundle) {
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
    return run.expected >= 1;
}

plist::Array find_codec_ranges(RunContext& run) {
    return patch::findCodecRanges({run.request.codecName, run.request.targetId, run.request.patchId,
                                   run.rangesArray, run.expected},
                                  run.console);
}

std::optional<plist::Data> patchKextAtPath(RunContext& run, const plist::Array& patterns) {
    return patch::patchKextAtPath(run.area.workingCopy().string(), &patterns, run.console);
}

}  // namespace qv::run
