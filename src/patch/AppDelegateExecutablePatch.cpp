/*
 * The controller's driver-executable steps hand its state and console to the qv::patch functions,
 * and store the driver version and the chosen range list in the controller's fields.
 */
#include "app/AppDelegate.h"
#include "patch/BinaryPatcher.h"
#include "patch/CodecRanges.h"
#include "patch/DriverBundleVersion.h"

std::optional<qv::plist::Data> AppDelegate::patchKextAtPath(const std::string& path,
                                                            const qv::plist::Array* patterns) {
    return qv::patch::patchKextAtPath(path, patterns, console);
}

std::optional<qv::plist::Data> AppDelegate::patchBinary(const qv::plist::Data& binary,
                                                        const qv::plist::Array& patterns) {
    return qv::patch::patchBinary(binary, patterns, console);
}

bool AppDelegate::determineRangesArrayByDriverAtPath(const std::string& path) {
    // Reset first, so an unreadable bundle or a version with no rule answers false; rangesArray
    // then keeps whatever it held before.
    expected = 0;
    const auto driver = qv::patch::readDriverVersion(path, console);
    if (!driver) {
        return false;
    }
    HDAversion = driver->bundleVersion;
    if (driver->rule) {
        rangesArray = driver->rule->rangesArray;
        expected = driver->rule->expected;
    }
    return expected >= 1;
}

qv::plist::Array AppDelegate::find_codec_ranges() {
    // expected and rangesArray are the values the last determineRangesArrayByDriverAtPath stored;
    // expected becomes every record's Occurrences.
    return qv::patch::findCodecRanges({choosenCodec, target_id, patch_id, rangesArray, expected},
                                      console);
}
