/*
 * Reads the bundle's Info.plist and pairs its CFBundleVersion with the rule versionRule picks for
 * its short version; a version that matches no rule still yields a result, just without a rule.
 */
#include "patch/DriverBundleVersion.h"

#include "plist/Codec.h"

namespace qv::patch {

std::optional<DriverBundleVersion> readDriverVersion(const std::filesystem::path& bundle,
                                                     Console& console) {
    const Result<plist::Dictionary> info = plist::readDictionary(bundle / "Contents/Info.plist");
    if (!info) {
        return std::nullopt;
    }
    const std::string* shortVersion = info->string("CFBundleShortVersionString");
    // Only the short version is required; a missing CFBundleVersion just shows as "(null)".
    if (shortVersion == nullptr) {
        return std::nullopt;
    }
    const std::string* bundleVersion = info->string("CFBundleVersion");
    DriverBundleVersion driver{bundleVersion ? *bundleVersion : "(null)",
                               versionRule(*shortVersion)};
    console.appendText("AppleHDA version: " + driver.bundleVersion);
    return driver;
}

}  // namespace qv::patch
