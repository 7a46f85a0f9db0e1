#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/SysfsOption.h"
#include "codec/CodecName.h"
#include "codec/ProcAsound.h"
#include "hardware/DevicePath.h"
#include "hardware/Getcodecid.h"
#include "hardware/HDA.h"
#include "hardware/HardwareReport.h"

// `quorvane detect`: the hardware report of the start-up screen, the codec ID the manual entry
// would propose, the device path of that codec's controller as OpenCore names it, and the
// codecs the kernel describes under /proc/asound.
namespace qv::cli {

namespace {

struct DetectOptions {
    std::string sysfsRoot = "/sys";
    std::string procRoot = "/proc";
    std::string voodooDump;
};

// Each codec file under <proc>/asound with its card and address; nothing without any.
void printProcCodecs(const std::filesystem::path& procRoot) {
    const std::vector<qv::codec::ProcCodec> codecs = qv::codec::readProcCodecs(procRoot);
    if (codecs.empty()) {
        return;
    }
    std::printf("\nCodecs in %s:\n", (procRoot / "asound").c_str());
    for (const qv::codec::ProcCodec& entry : codecs) {
        if (!entry.codec) {
            std::printf("- card %u, %s: %s\n", entry.card, entry.file.filename().c_str(),
                        entry.codec.error().c_str());
            continue;
        }
        const qv::codec::Codec& codec = *entry.codec;
        std::printf("- card %u, address %u: %s (codec ID 0x%08x)\n", entry.card, codec.address,
                    qv::codec::codecDisplayName(codec).c_str(), codec.vendorId);
    }
}

int runDetect(const DetectOptions& options) {
    std::optional<std::filesystem::path> dump;
    if (!options.voodooDump.empty()) {
        dump = options.voodooDump;
        // The report passes over a dump it cannot use; a dump the user names is refused aloud.
        if (auto text = qv::hardware::readVoodooDump(*dump); !text) {
            std::fprintf(stderr, "quorvane detect: %s\n", text.error().c_str());
            return kFailure;
        }
    }
    const qv::hardware::HardwareReport report =
        qv::hardware::hardwareReport(Getcodecid::getCodecIdList(options.sysfsRoot, dump));
    std::optional<std::uint32_t> proposed;
    if (report.proposal) {
        proposed = static_cast<std::uint32_t>(std::stoul(*report.proposal, nullptr, 16));
    }
    const auto devicePath = qv::hardware::audioControllerDevicePath(options.sysfsRoot, proposed);
    std::printf("%s\n\nProposed codec ID: %s\nAudio controller device path: %s\n",
                report.text.c_str(), report.proposal.value_or("none").c_str(),
                devicePath.value_or("none").c_str());
    printProcCodecs(options.procRoot);
    return kSuccess;
}

void setupDetect(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<DetectOptions>();
    CLI::App* detect =
        app.add_subcommand("detect",
                           "Detect the machine's HD Audio codecs, show the hardware report, the "
                           "proposed codec ID and its controller's device path");
    addSysfsOption(*detect, options->sysfsRoot);
    detect
        ->add_option("--proc", options->procRoot,
                     "Root of the proc tree whose asound/card*/codec#* to read")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory.description(""))
        ->capture_default_str();
    detect
        ->add_option("--voodoo-dump", options->voodooDump,
                     "A VoodooHDA dump text whose \"Codec ID:\" lines are read as well")
        ->type_name("FILE")
        ->check(CLI::ExistingFile.description(""));
    detect->callback([options, &exitStatus] { exitStatus = runDetect(*options); });
}

RegisterCommand registerDetect(&setupDetect);

}  // namespace

}  // namespace qv::cli
