/*
 * Checks a patch request before a run writes anything; each check gives the sentence to stop with,
 * or nothing. The folder checks first make paths absolute with resolved, which follows links where
 * it can, and then compare them component by component. The property-list check reads the driver
 * bundle's description and the user's own resource files strictly. The last check says whether
 * merging the user's boot-loader configurations would switch off AppleALC.
 */
#include "run/RequestCheck.h"

#include <filesystem>
#include <vector>

#include "output/AppleAlcRoutes.h"
#include "output/DroppedFiles.h"
#include "plist/Codec.h"

namespace qv::run {

namespace {

namespace fs = std::filesystem;

// The path as it resolves, as far as it exists.
fs::path resolved(const fs::path& path) {
    // The same ec is reused, and weakly_canonical resets it. So a failure falls back only to the
    // lexically normalised absolute path, whose links are not followed.
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}

// True when inner starts with every non-empty component of outer, each compared whole: /out/x and
// /out are within /out, but /outer is not.
bool isWithin(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) {
            continue;
        }
        if (i == inner.end() || *i != *o) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> outputRootProblem(const PatchRequest& request) {
    std::vector<fs::path> given{request.driverBundle};
    if (const auto* own = std::get_if<OwnResources>(&request.resources)) {
        for (const std::string& file : own->files) {
            std::error_code ec;
            if (fs::is_directory(file, ec)) {
                given.emplace_back(file);
            }
        }
    }
    const fs::path root = resolved(request.outputRoot);
    for (const fs::path& folder : given) {
        const fs::path inside = resolved(folder);
        std::error_code ec;
        // Given folders that do not resolve to an existing folder are passed over. The first one
        // that holds the root decides the sentence, using "is" when the two paths are equal.
        if (fs::is_directory(inside, ec) && isWithin(root, inside)) {
            return "The output folder " + request.outputRoot.string() +
                   (root == inside ? " is " : " lies inside ") + folder.string() +
                   ", which the run must not change: give another output folder.";
        }
    }
    return std::nullopt;
}

std::optional<std::string> outputInsideBundleProblem(const fs::path& folder) {
    fs::path bundle;
    // Rebuilds the resolved path one component at a time and stops at the first component with a
    // .kext extension, whether or not it exists. For /a/X.kext/Contents the bundle is /a/X.kext,
    // and the folder lies inside it.
    for (const fs::path& part : resolved(folder)) {
        bundle /= part;
        if (part.extension() == ".kext") {
            return "The output folder " + folder.string() +
                   (bundle == resolved(folder) ? " is" : " lies inside") + " the driver bundle " +
                   bundle.string() + ", which must not change: give another output folder.";
        }
    }
    return std::nullopt;
}

std::optional<std::string> passedOnFileProblem(const PatchRequest& request) {
    if (auto description = plist::readFile(request.driverBundle / "Contents/Info.plist");
        !description) {
        return "Cannot read the driver bundle's description, aborting: " + description.error();
    }
    if (const auto* own = std::get_if<OwnResources>(&request.resources)) {
        for (const std::string& file : own->files) {
            // Only platform, hardware-configuration and layout files are read here; files of any
            // other dropped kind are not checked.
            const output::DroppedKind kind = output::droppedKind(file);
            if (kind != output::DroppedKind::PlatformFile &&
                kind != output::DroppedKind::HardwareConfigFile &&
                kind != output::DroppedKind::LayoutFile) {
                continue;
            }
            if (auto resource = plist::readFile(file); !resource) {
                return "Cannot read your " + fs::path(file).filename().string() +
                       ", aborting: " + resource.error();
            }
        }
    }
    return std::nullopt;
}

bool mergeSwitchesOffAppleAlc(const PatchRequest& request) {
    // When the user's values are kept, the merge switches nothing off, so neither loader's
    // configuration is looked at.
    if (request.keepUserValues) {
        return false;
    }
    const bool clover = request.cloverConfig && writesClover(request.bootLoaders) &&
                        output::loadsAppleAlc(request.cloverConfig->root, request.cloverConfigFile);
    return clover ||
           (request.openCoreConfig && writesOpenCore(request.bootLoaders) &&
            output::loadsAppleAlc(request.openCoreConfig->root, request.openCoreConfigFile));
}

}  // namespace qv::run
