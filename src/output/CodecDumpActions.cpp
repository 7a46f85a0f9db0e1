// The controller's codec-dump operations: a dump opened or dropped becomes a run of the user's
// files whose resources are built from the dump.
#include <cstdio>

#include "app/AppDelegate.h"
#include "codec/CodecChoice.h"
#include "codec/CodecFile.h"
#include "codec/CodecName.h"
#include "codec/ResourceFolder.h"
#include "output/WorkingArea.h"
#include "selection/PatchRunStart.h"

bool AppDelegate::openCodecDump(const std::string& path, std::optional<unsigned> address) {
    // Refused while the run state is not idle, leaving the current dump in place.
    if (runState != qv::RunState::Idle) {
        appendText(qv::selection::kRunUnderWayMessage, qv::Color::Red);
        return false;
    }
    // The old dump is dropped before reading, so any failure below leaves none held.
    codecDump.reset();
    auto codecs = qv::codec::readCodecFile(path);
    if (!codecs) {
        appendText("Cannot use the codec dump " + codecs.error(), qv::Color::Red);
        return false;
    }
    // The address, when given, narrows the choice among the file's codecs.
    auto chosen = qv::codec::chooseCodec(*codecs, {std::nullopt, address});
    if (!chosen) {
        appendText("Cannot use the codec dump " + path + ": " + chosen.error(), qv::Color::Red);
        return false;
    }
    codecDump = std::make_shared<const qv::codec::Codec>((*codecs)[*chosen]);
    // A dump replaces any user resource files; writeCodecDumpResources fills them again from the
    // dump.
    customUserFiles.reset();
    // Eight hex digits and the terminating NUL: vendor ID 0x12345678 prints as "12345678".
    char codecId[9];
    std::snprintf(codecId, sizeof codecId, "%08x", codecDump->vendorId);
    appendText("get codec dump at " + path + ": " + qv::codec::codecDisplayName(*codecDump) +
                   ", codec ID " + codecId + " at address " + std::to_string(codecDump->address) +
                   ",\nits resources will be built for the layout you choose!",
               qv::Color::White);
    showfullCodecsListWindow();
    // The codec ID is put into the list's search field and controlTextDidChange is called by hand,
    // so the list reacts as if the ID had been typed.
    fullCodecsListTextField.setStringValue(codecId);
    controlTextDidChange(fullCodecsListTextField);
    return true;
}

bool AppDelegate::writeCodecDumpResources() {
    const qv::output::WorkingArea area{paths.workArea};
    // Needs codecDump set; with no layout chosen the resources are built for layout 0.
    const std::int64_t layout = _layoutChoosen.value_or(0);
    const auto resources = qv::codec::buildResources(*codecDump, layout);
    auto written =
        qv::codec::writeResourceFolder(resources, area.codecDumpResources(), area.workingCopy());
    if (!written) {
        appendText("Problem building the resources of the codec dump: " + written.error(),
                   qv::Color::Red);
        return false;
    }
    // The written files become the run's user files, replacing any held before.
    customUserFiles.emplace();
    for (const auto& file : *written) {
        customUserFiles->push_back(file.string());
    }
    appendText("Resources of the codec dump built for layout " + std::to_string(layout) + "!");
    return true;
}
