#include "app/AppDelegate.h"
#include "output/DsdtPatches.h"
#include "output/OutputFolder.h"
#include "output/WorkingArea.h"
#include "platform/Files.h"

namespace {

qv::output::OutputFolder outputFolderOf(const AppDelegate& app) {
    return {app.paths.outputRoot, app.target_id.value_or("(null)"), app.HDAversion};
}

// Writes a DSDT patch text into the working area and copies it into the output folder.
bool deliverText(AppDelegate& app, const std::filesystem::path& file, std::string_view text) {
    if (auto written = qv::files::writeTextAtomically(file, text); !written) {
        app.appendText("Error writing " + file.filename().string() + ": " + written.error(),
                       qv::Color::Red);
        return false;
    }
    return app.copyFileAtPath(file.string());
}

}  // namespace

bool AppDelegate::copyFileAtPath(const std::string& path) {
    const std::filesystem::path source(path);
    const auto folder = outputFolderOf(*this).destinationFor(source.filename().string());
    if (auto copied = qv::output::installCopy(source, folder); !copied) {
        appendText(copied.error(), qv::Color::Red);
        return false;
    }
    return true;
}

void AppDelegate::copyCodecCommander() {
    const auto folder = paths.outputRoot / "CodecCommander";
    qv::files::createFolder(folder, true);
    for (const char* name : {"CodecCommander.kext", "hda-verb"}) {
        if (auto resource = paths.resource(name)) {
            if (auto copied = qv::output::installCopy(*resource, folder); !copied) {
                appendText(copied.error(), qv::Color::Red);
            }
        }
    }
}

void AppDelegate::copyREADME() {
    if (auto resource = paths.resource("README.pdf")) {
        if (!qv::files::exists(paths.outputRoot)) {
            qv::files::createFolder(paths.outputRoot, false);
        }
        if (auto copied = qv::output::installCopy(*resource, paths.outputRoot); !copied) {
            appendText(copied.error(), qv::Color::Red);
        }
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
