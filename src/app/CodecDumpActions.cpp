// A codec dump opened or dropped becomes a run of the user's files whose resources are built
// from the dump.
#include "app/AppDelegate.h"
#include "app/CodecDumpId.h"
#include "codec/CodecChoice.h"
#include "codec/CodecFile.h"
#include "codec/CodecName.h"
#include "codec/ResourceBuilder.h"
#include "platform/Files.h"

bool AppDelegate::openCodecDump(const std::string& path, std::optional<unsigned> address) {
    if (refusedDuringRun()) {
        return false;
    }
    auto codecs = qv::codec::readCodecFile(path);
    if (!codecs) {
        appendText("Cannot use the codec dump " + codecs.error(), qv::Color::Red);
        return false;
    }
    auto chosen = qv::codec::chooseCodec(*codecs, {std::nullopt, address});
    if (!chosen) {
        appendText("Cannot use the codec dump " + path + ": " + chosen.error(), qv::Color::Red);
        return false;
    }
    const qv::codec::Codec& codec = (*codecs)[*chosen];
    if (auto why = qv::codec::whyNoResources(codec)) {
        appendText("Cannot use the codec dump " + path + ": " + *why, qv::Color::Red);
        return false;
    }
    for (const std::string& warning : codec.warnings) {
        appendText(path + ", " + warning, qv::Color::Yellow);
    }
    sayReplaced(codecDumpPath ? codecDumpPath
                : customUserFiles && !customUserFiles->empty()
                    ? std::optional<std::string>("your own resource files")
                    : std::nullopt,
                path);
    codecDump = std::make_shared<const qv::codec::Codec>((*codecs)[*chosen]);
    codecDumpPath = path;
    customUserFiles.reset();
    appendText("get codec dump at " + path + ": " + qv::codec::codecDisplayName(*codecDump) +
                   ", codec ID " + qv::app::codecDumpId(*codecDump) + " at address " +
                   std::to_string(codecDump->address) +
                   ",\nits resources will be built for the layout you choose!",
               qv::Color::White);
    // Its run patches a driver bundle: without one the codec entry would lead nowhere.
    codecDumpAwaitsDriverBundle = !qv::files::exists(AppleHDApath);
    if (codecDumpAwaitsDriverBundle) {
        appendText(
            "The codec dump is kept: open your vanilla AppleHDA.kext (File → Open Driver "
            "Bundle…, or drop it onto this window) and the codec entry opens.",
            qv::Color::Yellow);
        return true;
    }
    showCodecDumpEntry();
    return true;
}

void AppDelegate::showCodecDumpEntry() {
    codecDumpAwaitsDriverBundle = false;
    showfullCodecsListWindow();
    fullCodecsListTextField.setStringValue(qv::app::codecDumpId(*codecDump));
    controlTextDidChange(fullCodecsListTextField);
}

void AppDelegate::sayReplaced(const std::optional<std::string>& before, const std::string& after) {
    if (before && *before != after) {
        appendText(*before + " is no longer used: " + after + " takes its place.",
                   qv::Color::White);
    }
}
