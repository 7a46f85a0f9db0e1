/*
 * Routes the files a run produces into the output folder. They go either straight under the output
 * root or, while a run is staged, into a staging folder whose contents are recorded for a later
 * move. Every delivery passes through AppDelegate::deliver, and the folder under the root is
 * chosen by file name through OutputFolder::destinationFor with the Clover layout. The DSDT texts
 * are first written into the working area and then delivered like any other file.
 */
#include <algorithm>

#include "app/AppDelegate.h"
#include "output/DsdtPatches.h"
#include "output/OutputFolder.h"
#include "output/WorkingArea.h"
#include "platform/Files.h"

namespace {

// The folder an item of that name goes to, relative to the output root.
std::filesystem::path relativeFolderFor(const AppDelegate& app, const std::string& name) {
    // An empty root makes the result relative, so the same folder can hang below the output root
    // or below a staging folder; without a codec ID the codec folder is named "(null)".
    return qv::output::OutputFolder{{}, app.target_id.value_or("(null)"), app.HDAversion}
        .destinationFor(name);
}

std::filesystem::path below(const std::filesystem::path& root,
                            const std::filesystem::path& relative) {
    // Joining an empty relative path would append a trailing separator, so the root is returned as
    // it is.
    return relative.empty() ? root : root / relative;
}

// Writes a DSDT patch text into the working area and delivers it into the output folder.
bool deliverText(AppDelegate& app, const std::filesystem::path& file, std::string_view text) {
    if (auto written = qv::files::writeTextAtomically(file, text); !written) {
        app.appendText("Error writing " + file.filename().string() + ": " + written.error(),
                       qv::Color::Red);
        return false;
    }
    return app.copyFileAtPath(file.string());
}

}  // namespace

bool AppDelegate::deliver(const std::filesystem::path& source,
                          const std::filesystem::path& folder) {
    const std::string name = source.filename().string();
    if (!stagedOutputs) {
        if (auto copied = qv::output::installCopy(source, below(paths.outputRoot, folder));
            !copied) {
            appendText(copied.error(), qv::Color::Red);
            return false;
        }
        return true;
    }
    // The staging folder is made only on the first delivery of a staged run, below the output
    // root, and later deliveries reuse it.
    if (stagedOutputs->folder.empty()) {
        auto staging = qv::output::makeStagingFolder(paths.outputRoot);
        if (!staging) {
            // The message names the final folder under the output root rather than the staging
            // folder, in the "Error copying name to folder: reason" form.
            appendText("Error copying " + name + " to " + below(paths.outputRoot, folder).string() +
                           ": " + staging.error(),
                       qv::Color::Red);
            return false;
        }
        stagedOutputs->folder = *staging;
    }
    if (auto copied = qv::output::installCopy(source, below(stagedOutputs->folder, folder));
        !copied) {
        appendText(copied.error(), qv::Color::Red);
        return false;
    }
    auto& items = stagedOutputs->items;
    // Each item is recorded once, relative to the staging folder, for example
    // "CodecCommander/hda-verb"; delivering the same name again adds no second entry.
    if (std::find(items.begin(), items.end(), below(folder, name)) == items.end()) {
        items.push_back(below(folder, name));
    }
    return true;
}

std::filesystem::path AppDelegate::outputFolderFor(const std::string& name) const {
    return below(paths.outputRoot, relativeFolderFor(*this, name));
}

bool AppDelegate::copyFileAtPath(const std::string& path) {
    const std::filesystem::path source(path);
    return deliver(source, relativeFolderFor(*this, source.filename().string()));
}

void AppDelegate::copyCodecCommander() {
    // A resource the lookup cannot find is skipped, and a failed delivery is not passed on, so the
    // run continues either way.
    for (const char* name : {"CodecCommander.kext", "hda-verb"}) {
        if (auto resource = paths.resource(name)) {
            deliver(*resource, "CodecCommander");
        }
    }
}

void AppDelegate::copyREADME() {
    if (auto resource = paths.resource("README.pdf")) {
        deliver(*resource, {});
    }
}

bool AppDelegate::createHDEFpath() {
    return deliverText(*this, qv::output::WorkingArea{paths.workArea}.hdefPatch(),
                       qv::output::hdefPatchText(_layoutChoosen));
}

bool AppDelegate::createIRQpatch() {
    return deliverText(*this, qv::output::WorkingArea{paths.workArea}.irqPatch(),
                       qv::output::irqPatchText());
}

void AppDelegate::clean() {
    qv::output::WorkingArea{paths.workArea}.clean();
}

void AppDelegate::restoreDefaultAppleHDApath() {
    AppleHDApath = paths.systemDriverBundle.string();
    appendText(
        "\nTarghet AppleHDA.kext reset to /System/Library/Extensions/AppleHDA.kext.\nFor further "
        "sessions, drag your vanilla kext to patch for specific version!",
        qv::Color::White);
}
