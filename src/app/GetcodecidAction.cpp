#include "app/AppDelegate.h"
#include "codec/CodecName.h"
#include "hardware/Getcodecid.h"
#include "hardware/HardwareReport.h"

namespace {

constexpr const char* kNoCodecsOnThisMachineText =
    "No audio codecs found on this machine. Choose your codec from the menus above, or open a "
    "codec dump (File → Open Codec Dump…) taken where the codec is.";

}  // namespace

void AppDelegate::getcodecid() {
    fullCodecsListPopup.selectItemAtIndex(0);
    fullCodecsListTextField.setStringValue("");
    const qv::hardware::HardwareReport report = qv::hardware::hardwareReport(
        Getcodecid::getCodecIdList(hardwareSources.sysfsRoot, hardwareSources.voodooDump));
    // The summary under the menus names what was not found: this machine's codecs, and what
    // the window offers instead.
    const bool found = report.text != qv::hardware::kNoCodecsText;
    machineSummary = found ? report.text : kNoCodecsOnThisMachineText;
    machineCodecsFound = found;
    // The audio information sheet says what to check on Linux when nothing was found; a
    // missing AppleHDA.kext is no reason there, where codecs are read from the kernel.
    machineAudioInfo = found || systemHasDriverBundle()
                           ? report.text
                           : std::string(kNoCodecsOnThisMachineText) + "\n\n" +
                                 qv::hardware::linuxNoCodecsHint(hardwareSources.sysfsRoot);
    showAudioSummary();
    if (report.proposal) {
        fullCodecsListTextField.setStringValue(*report.proposal);
    }
}

// An opened codec dump comes first: it is the codec a run uses. This machine's codecs follow in
// the summary when there are any, and always in the audio information sheet.
void AppDelegate::showAudioSummary() {
    const std::string dump = codecDump && codecDumpPath ? "Codec dump " + *codecDumpPath + ": " +
                                                              qv::codec::codecLine(*codecDump) + "."
                                                        : std::string();
    if (dump.empty()) {
        hardwareDetectionInfoTextField.setStringValue(machineSummary);
        HWInfotextView.setString(machineAudioInfo);
        return;
    }
    hardwareDetectionInfoTextField.setStringValue(machineCodecsFound ? dump + "\n" + machineSummary
                                                                     : dump);
    HWInfotextView.setString(dump + "\n\n" + machineAudioInfo);
}
