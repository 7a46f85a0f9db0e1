/*
 * Puts the user's dropped layout, platform and hardware-configuration files into the working area
 * and reports each outcome on the console. Layouts and the platform file go into both the working
 * and the dummy resource folders. When expected is at least 4 they are copied verbatim; below that
 * they are zlib-compressed under a ".zlib" name. Each file is checked against the resource size
 * limit before it is read or copied.
 */
#include "output/UserFiles.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "output/DroppedFiles.h"
#include "patch/Compression.h"
#include "platform/Files.h"

namespace qv::output {

namespace fs = std::filesystem;

namespace {

// Only the first file of the wanted kind counts; any later ones are ignored.
std::optional<fs::path> firstNamed(const std::vector<std::string>& files, DroppedKind kind) {
    auto it = std::find_if(files.begin(), files.end(),
                           [kind](const std::string& f) { return droppedKind(f) == kind; });
    return it == files.end() ? std::nullopt : std::optional<fs::path>(*it);
}

// Removes what is at path; true when nothing is there any more.
bool removeExisting(const fs::path& path) {
    // A missing path counts as success, so a first copy needs no removal.
    return !files::exists(path) || files::removeItem(path).ok();
}

// A dropped file past the resource limit is refused before it is read or copied, in a red line
// that names it and the limit (the step's own line follows).
bool withinLimit(const fs::path& file, Console& console) {
    if (auto fits = files::checkSizeLimit(file, files::kMaxResourceBytes); !fits) {
        console.appendText(fits.error(), Color::Red);
        return false;
    }
    return true;
}

// Copies file into both resource folders under its own name; both copies are attempted.
bool copyToBoth(const fs::path& file, const WorkingArea& area, Console& console) {
    if (!withinLimit(file, console)) {
        return false;
    }
    // Both results are computed before they are combined, so a failed working copy does not stop
    // the attempt on the dummy folder.
    const bool working =
        files::copySelfContained(file, area.workingResources() / file.filename()).ok();
    const bool dummy = files::copySelfContained(file, area.dummyResources() / file.filename()).ok();
    return working && dummy;
}

// Compresses file and writes it, with ".zlib" appended to its name, into the working copy and
// then, only if that worked, into the dummy kext.
bool compressToBoth(const fs::path& file, const WorkingArea& area, Console& console) {
    if (!withinLimit(file, console)) {
        return false;
    }
    // The read is capped at the same limit that withinLimit checked.
    auto bytes = files::readBytes(file, files::kMaxResourceBytes);
    if (!bytes) {
        return false;
    }
    auto compressed = compression::zlibDeflate(*bytes);
    const std::string name = file.filename().string() + ".zlib";
    // The && chain stops at the first failure: a failed compression writes nothing, and a failed
    // working write leaves the dummy folder untouched.
    return compressed &&
           files::writeBytesAtomically(area.workingResources() / name, *compressed,
                                       files::Durability::Unsynced) &&
           files::writeBytesAtomically(area.dummyResources() / name, *compressed,
                                       files::Durability::Unsynced);
}

}  // namespace

bool copyUserLayouts(const std::vector<std::string>& files, const WorkingArea& area,
                     std::int64_t expected, Console& console) {
    int errors = 0;
    int copied = 0;
    for (const std::string& f : files) {
        if (droppedKind(f) != DroppedKind::LayoutFile) {
            continue;
        }
        const fs::path file(f);
        const std::string name = file.filename().string();
        // Only the working folder's existing copy is removed before copying; the compressed branch
        // writes without removing anything first.
        if (expected >= 4) {
            if (!removeExisting(area.workingResources() / name)) {
                console.appendText("Error replacing existing " + name + "..", Color::Red);
                ++errors;
            } else if (!copyToBoth(file, area, console)) {
                console.appendText("Error copyng " + name + "..", Color::Red);
                ++errors;
            } else {
                console.appendText(name + " copied!");
                ++copied;
            }
        } else if (compressToBoth(file, area, console)) {
            console.appendText(name + " compressed and copied!");
            ++copied;
        } else {
            console.appendText("Error compressing " + name, Color::Red);
            ++errors;
        }
    }
    // Any failure makes the whole step fail, and so does a list with no layout file, which returns
    // false without printing a line.
    return errors == 0 && copied >= 1;
}

bool copyUserPlatform(const std::vector<std::string>& files, const WorkingArea& area,
                      std::int64_t expected, Console& console) {
    const auto file = firstNamed(files, DroppedKind::PlatformFile);
    if (!file) {
        console.appendText("Platforms.xml not found..", Color::Red);
        return false;
    }
    const std::string name = "Platforms.xml";
    if (expected >= 4) {
        if (!removeExisting(area.workingResources() / name)) {
            console.appendText("Error replacing " + name + "..", Color::Red);
            return false;
        }
        if (!copyToBoth(*file, area, console)) {
            console.appendText("Error copying " + name + "..", Color::Red);
            return false;
        }
        // This branch copies without compressing, unlike the compressed branch below.
        console.appendText(name + " and copied!");
        return true;
    }
    if (!compressToBoth(*file, area, console)) {
        console.appendText("Error compressing " + name + "..", Color::Red);
        return false;
    }
    console.appendText(name + " compressed and copied!");
    return true;
}

bool copyUserHardwareConfig(const std::vector<std::string>& files, const WorkingArea& area,
                            Console& console) {
    const auto file = firstNamed(files, DroppedKind::HardwareConfigFile);
    if (!file) {
        console.appendText("Info.plist not found..", Color::Red);
        return false;
    }
    // The hardware configuration has one destination rather than the two resource folders. Because
    // removal comes first, a later size or copy failure leaves no Info.plist there.
    if (!removeExisting(area.hardwareConfigInfo())) {
        console.appendText("Error replacing existing Info.plist..", Color::Red);
        return false;
    }
    // Unlike layouts, this file is copied as-is whatever the expected value.
    if (!withinLimit(*file, console) ||
        !files::copySelfContained(*file, area.hardwareConfigInfo())) {
        console.appendText("Error copying Info.plist..", Color::Red);
        return false;
    }
    console.appendText("Info.plist copied!");
    return true;
}

}  // namespace qv::output
