/*
 * Checks a path given as a driver bundle in two stages. driverBundleProblem refuses a path that
 * exists but is not a folder with a readable Contents/Info.plist, then defers to
 * missingExecutableProblem, which refuses a bundle whose named executable is absent. Every
 * filesystem test takes an error_code, so an unreadable path gives an answer instead of an
 * exception.
 */
#include "output/DriverBundleCheck.h"

#include <system_error>

#include "plist/Bundle.h"
#include "plist/Codec.h"

namespace qv::output {

std::optional<std::string> missingExecutableProblem(const std::filesystem::path& bundle) {
    std::error_code error;
    if (!std::filesystem::is_directory(bundle, error) ||
        !plist::readFile(bundle / "Contents/Info.plist")) {
        return std::nullopt;
    }
    const auto executable = plist::bundleExecutablePath(bundle);
    // A named executable that is a folder or is missing counts as absent, just like none being
    // named.
    if (executable && std::filesystem::is_regular_file(*executable, error)) {
        return std::nullopt;
    }
    return bundle.string() + " has no executable" +
           (executable ? " (" + executable->lexically_relative(bundle).string() + ")"
                       : std::string()) +
           ", so it cannot be patched: macOS 13 and later keep the driver's executable only "
           "inside the kernel collections, not in the AppleHDA.kext on disk. Patch the "
           "AppleHDA.kext of the Kernel Debug Kit for your macOS instead "
           "(/Library/Developer/KDKs/<kit>.kdk/System/Library/Extensions/AppleHDA.kext).";
}

std::optional<std::string> driverBundleProblem(const std::filesystem::path& bundle) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as something there and is
    // checked further.
    if (!std::filesystem::exists(std::filesystem::symlink_status(bundle, error))) {
        return std::nullopt;
    }
    if (!std::filesystem::is_directory(bundle, error) ||
        !plist::readFile(bundle / "Contents/Info.plist")) {
        return bundle.string() +
               " is no driver bundle (it has no readable Contents/Info.plist), so it cannot be "
               "patched. " +
               kDriverBundleSources;
    }
    return missingExecutableProblem(bundle);
}

}  // namespace qv::output
