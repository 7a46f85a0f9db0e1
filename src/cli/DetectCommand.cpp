#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Json.h"
#include "cli/SysfsOption.h"
#include "codec/CodecName.h"
#include "codec/ProcAsound.h"
#include "hardware/DevicePath.h"
#include "hardware/Getcodecid.h"
#include "hardware/HDA.h"
#include "hardware/HardwareReport.h"

// `quorvane detect`: the hardware report of the start-up screen, the codec ID the manual entry
// would propose, the device path of that codec's controller as OpenCore names it, where the
// codecs were read, and the codecs the kernel describes under /proc/asound.
namespace qv::cli {

namespace {

namespace fs = std::filesystem;
using qv::hardware::CodecList;

struct DetectOptions {
    std::string sysfsRoot = "/sys";
    std::string procRoot = "/proc";
    std::string voodooDump;
    bool json = false;
};

// The codecs the report describes, and those of each source.
struct Found {
    CodecList merged;
    CodecList sysfs;
    CodecList voodoo;
};

Found findCodecs(const DetectOptions& options) {
    std::optional<fs::path> dump;
    if (!options.voodooDump.empty()) {
        dump = options.voodooDump;
    }
    Found found{Getcodecid::getCodecIdList(options.sysfsRoot, dump),
                HDA::appleHDAwithSysfs(options.sysfsRoot).value_or(CodecList{}),
                {}};
    if (dump) {
        found.voodoo = HDA::voodooHDAwithDump(*dump, options.sysfsRoot).value_or(CodecList{});
    }
    return found;
}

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

std::string plural(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Which sources were read and what each gave.
std::string sourcesLine(const DetectOptions& options, const Found& found) {
    std::string line = "Read from " + (fs::path(options.sysfsRoot) / "class/sound").string() +
                       " (the kernel's HDA driver): " + plural(found.sysfs.size(), "codec");
    if (!options.voodooDump.empty()) {
        std::size_t alsoInSysfs = 0;
        for (const auto& [key, record] : found.voodoo) {
            alsoInSysfs += found.sysfs.count(key);
        }
        line +=
            "; VoodooHDA dump " + options.voodooDump + ": " + plural(found.voodoo.size(), "codec");
        if (alsoInSysfs > 0) {
            line += " (" + std::to_string(alsoInSysfs) + " also in sysfs, described from sysfs)";
        }
    }
    return line;
}

std::string codecJson(const std::string& key, const qv::hardware::CodecRecord& record) {
    using namespace json;
    return object({member("codecId", string(key)), member("name", string(record.model)),
                   member("revision", stringOrNull(record.revisionid)),
                   member("controller", string(record.device)),
                   member("subsystem", string(record.subdevice)),
                   member("source", string(record.revisionid ? "sysfs" : "voodoo-dump"))});
}

void printJson(const Found& found, const qv::hardware::HardwareReport& report,
               const std::optional<std::string>& devicePath, const std::string& sources) {
    using namespace json;
    std::vector<std::string> codecs;
    for (const auto& [key, record] : found.merged) {
        codecs.push_back(codecJson(key, record));
    }
    std::printf("%s\n",
                object({member("codecs", array(codecs)),
                        member("proposedCodecId", stringOrNull(report.proposal)),
                        member("audioControllerDevicePath", stringOrNull(devicePath)),
                        member("report", string(report.text)), member("sources", string(sources))})
                    .c_str());
}

int runDetect(const DetectOptions& options) {
    // The report passes over a dump it cannot use; a dump the user names is refused aloud.
    if (!options.voodooDump.empty()) {
        if (auto text = qv::hardware::readVoodooDump(options.voodooDump); !text) {
            std::fprintf(stderr, "quorvane detect: %s\n", text.error().c_str());
            return kFailure;
        }
    }
    const Found found = findCodecs(options);
    const qv::hardware::HardwareReport report = qv::hardware::hardwareReport(found.merged);
    const std::string sources = sourcesLine(options, found);
    std::optional<std::uint32_t> proposed;
    if (report.proposal) {
        proposed = static_cast<std::uint32_t>(std::stoul(*report.proposal, nullptr, 16));
    }
    const auto devicePath = qv::hardware::audioControllerDevicePath(options.sysfsRoot, proposed);
    if (options.json) {
        printJson(found, report, devicePath, sources);
        return kSuccess;
    }
    std::printf("%s\n", report.text.c_str());
    if (found.merged.empty()) {
        std::printf("%s\n", qv::hardware::linuxNoCodecsHint(options.sysfsRoot).c_str());
    }
    std::printf("\nProposed codec ID: %s\nAudio controller device path: %s\n%s\n",
                report.proposal.value_or("none").c_str(), devicePath.value_or("none").c_str(),
                sources.c_str());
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
                     "A VoodooHDA dump text whose \"Codec ID:\" lines are read as well (a codec "
                     "also found in sysfs is described from sysfs)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile.description(""));
    detect->add_flag("--json", options->json, "Print the codecs and the proposal as JSON");
    detect->callback([options, &exitStatus] { exitStatus = runDetect(*options); });
}

RegisterCommand registerDetect(&setupDetect);

}  // namespace

}  // namespace qv::cli
