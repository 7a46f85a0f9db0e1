/*
 * Writes a sample driver bundle in a fixed order of steps: folders, Info.plist, the executable,
 * one resource per layout, Platforms.xml, localisations and two plug-ins. The executable is made
 * before anything touches the disk, so a size too small for its codec IDs fails with nothing
 * written. The layout, platform and hardware-config resources all draw from one generator in that
 * order, so moving a step changes the bytes of those after it. A failing step stops the rest and
 * leaves the partial bundle in place.
 */
#include "SampleBundle.h"

#include <algorithm>
#include <array>
#include <functional>

#include "SampleResources.h"
#include "patch/Compression.h"
#include "patch/DriverVersion.h"
#include "platform/Files.h"
#include "plist/Codec.h"

namespace qv::sample {

namespace {

namespace fs = std::filesystem;

// Layouts present in every bundle, whatever layoutCount says.
constexpr std::array<int, 4> kRequiredLayouts{3, 5, 7, 9};
constexpr std::array<const char*, 4> kLocalisations{"en", "de", "fr", "ja"};
// Resources draw from their own stream, so the executable does not change with the layouts.
constexpr std::uint32_t kResourceStream = 0x9e3779b9;

// Writes a resource as an XML property list, zlib-compressed under name + ".zlib" when asked.
Status writeResource(const fs::path& folder, const std::string& name, const plist::Value& value,
                     bool compressed) {
    // Plain resources go straight to name; compressed ones are serialised, deflated and written
    // only as name + ".zlib".
    if (!compressed) {
        return plist::writeFile(folder / name, value);
    }
    Result<plist::Data> xml = plist::serialize(value);
    if (!xml) {
        return Error{xml.error()};
    }
    std::optional<plist::Data> deflated = compression::zlibDeflate(*xml);
    if (!deflated) {
        return Error{"cannot compress " + name};
    }
    return files::writeBytesAtomically(folder / (name + ".zlib"), *deflated);
}

Status writeLocalisations(const fs::path& resources) {
    for (const char* language : kLocalisations) {
        const fs::path folder = resources / (std::string(language) + ".lproj");
        if (Status made = files::createFolder(folder, true); !made) {
            return made;
        }
        if (Status written = files::writeTextAtomically(folder / "InfoPlist.strings",
                                                        "CFBundleName = \"AppleHDA\";\n");
            !written) {
            return written;
        }
    }
    // The link's target is relative, so English.lproj resolves to the en.lproj beside it, which
    // the loop has already made.
    return files::createSymbolicLink(resources / "English.lproj", "en.lproj");
}

Status writePlugIn(const fs::path& plugIns, const std::string& name,
                   const plist::Dictionary& info) {
    const fs::path contents = plugIns / (name + ".kext") / "Contents";
    if (Status made = files::createFolder(contents, true); !made) {
        return made;
    }
    return plist::writeFile(contents / "Info.plist", info);
}

// Runs the steps in order and stops at the first failure.
Status inOrder(std::initializer_list<std::function<Status()>> steps) {
    for (const auto& step : steps) {
        if (Status done = step(); !done) {
            return done;
        }
    }
    return success();
}

}  // namespace

BundleOptions realisticOptions() {
    BundleOptions options;
    options.executableSize = 8 * 1024 * 1024;
    options.layoutCount = 150;
    return options;
}

// Starts with the four required numbers, then adds the smallest others until layoutCount is
// reached: a count of 6 gives 3, 5, 7, 9, 1, 2, sorted to 1, 2, 3, 5, 7, 9. A count under four
// still yields the four required.
std::vector<int> layoutNumbers(const BundleOptions& options) {
    std::vector<int> numbers(kRequiredLayouts.begin(), kRequiredLayouts.end());
    for (int n = 1; static_cast<int>(numbers.size()) < options.layoutCount; ++n) {
        if (std::find(kRequiredLayouts.begin(), kRequiredLayouts.end(), n) ==
            kRequiredLayouts.end()) {
            numbers.push_back(n);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool compressedResources(const BundleOptions& options) {
    switch (options.resources) {
        case BundleOptions::Resources::Plain:
            return false;
        case BundleOptions::Resources::Compressed:
            return true;
        case BundleOptions::Resources::ByVersion:
            break;
    }
    // By version, resources are plain only when the version is known and its expected count is
    // above 3; an unknown version gets compressed resources.
    const auto rule = patch::versionRule(options.shortVersion);
    return !(rule && rule->expected > 3);
}

Status writeBundle(const fs::path& path, const BundleOptions& options) {
    if (files::exists(path)) {
        return Error{path.string() + " already exists"};
    }
    Result<SampleExecutable> executable = makeExecutable(options);
    if (!executable) {
        return Error{executable.error()};
    }
    const fs::path contents = path / "Contents";
    const fs::path resources = contents / "Resources";
    const fs::path plugIns = contents / "PlugIns";
    const std::vector<int> layouts = layoutNumbers(options);
    const bool compressed = compressedResources(options);
    // Captured by reference by the steps below: layoutResource draws from it in ascending layout
    // order, then platformsResource, then hardwareConfigInfo.
    std::mt19937 rng(options.seed ^ kResourceStream);

    return inOrder({
        [&] { return files::createFolder(contents / "MacOS", true); },
        [&] { return files::createFolder(resources, true); },
        [&] { return plist::writeFile(contents / "Info.plist", driverInfo(options)); },
        [&] {
            return files::writeBytesAtomically(contents / "MacOS" / "AppleHDA", executable->bytes);
        },
        [&] {
            for (int layout : layouts) {
                const std::string name = "layout" + std::to_string(layout) + ".xml";
                if (Status written =
                        writeResource(resources, name, layoutResource(layout, rng), compressed);
                    !written) {
                    return written;
                }
            }
            return success();
        },
        [&] {
            return writeResource(resources, "Platforms.xml", platformsResource(layouts, rng),
                                 compressed);
        },
        [&] { return writeLocalisations(resources); },
        [&] {
            return writePlugIn(plugIns, "AppleHDAHardwareConfigDriver",
                               hardwareConfigInfo(options, layouts, rng));
        },
        [&] {
            return writePlugIn(plugIns, "AppleHDAController",
                               kextInfo("AppleHDAController", "com.apple.driver.AppleHDAController",
                                        options, plist::Dictionary{}));
        },
    });
}

}  // namespace qv::sample
