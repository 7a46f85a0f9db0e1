#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/SectionNames.h"
#include "cli/Command.h"
#include "cli/SysfsOption.h"
#include "cli/TerminalSession.h"
#include "codec/CodecName.h"
#include "codec/ProcAsound.h"
#include "entries/FitReport.h"
#include "hardware/DevicePath.h"
#include "hardware/Getcodecid.h"
#include "hardware/HDA.h"
#include "hardware/HardwareReport.h"
#include "platform/JsonText.h"
#include "selection/CodecMenus.h"

// `quorvane detect`: the hardware report of the start-up screen over the codecs of sysfs, of
// the kernel's codec files under /proc/asound and of a VoodooHDA dump, the codec ID the manual
// entry would propose, the device path of that codec's controller as OpenCore names it, where
// the codecs were read, and each codec file under /proc/asound.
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
    std::vector<qv::codec::ProcCodec> procFiles;
    CodecList proc;
};

// The kernel's sysfs codecs win over those of its /proc files, both over a VoodooHDA dump's.
Found findCodecs(const DetectOptions& options) {
    std::optional<fs::path> dump;
    if (!options.voodooDump.empty()) {
        dump = options.voodooDump;
    }
    Found found{Getcodecid::getCodecIdList(options.sysfsRoot, dump),
                HDA::appleHDAwithSysfs(options.sysfsRoot).value_or(CodecList{}),
                {},
                qv::codec::readProcCodecs(options.procRoot),
                {}};
    if (dump) {
        found.voodoo = HDA::voodooHDAwithDump(*dump, options.sysfsRoot).value_or(CodecList{});
    }
    found.proc = qv::codec::procCodecList(found.procFiles, options.sysfsRoot);
    for (const auto& [key, record] : found.proc) {
        if (!found.sysfs.contains(key)) {
            found.merged[key] = record;
        }
    }
    return found;
}

const char* sourceOf(const Found& found, const std::string& key) {
    if (found.sysfs.contains(key)) {
        return "sysfs";
    }
    return found.proc.contains(key) ? "proc" : "voodoo-dump";
}

// What one codec file under /proc/asound describes, after its card and address.
std::string procCodecSummary(const qv::codec::ProcCodec& entry) {
    const qv::codec::Codec& codec = *entry.codec;
    char id[16];
    std::snprintf(id, sizeof id, "0x%08x", codec.vendorId);
    return qv::codec::codecDisplayName(codec) + " (codec ID " + id + ")" +
           (entry.groups.isModemOnly() ? ", a modem" : "");
}

// Each codec file under <proc>/asound with its card and address; nothing without any.
void printProcCodecs(const DetectOptions& options, const Found& found) {
    if (found.procFiles.empty()) {
        return;
    }
    std::printf("\nCodecs in %s:\n", (fs::path(options.procRoot) / "asound").c_str());
    for (const qv::codec::ProcCodec& entry : found.procFiles) {
        if (!entry.codec) {
            std::printf("- card %u, %s: %s\n", entry.card, entry.file.filename().c_str(),
                        entry.codec.error().c_str());
            continue;
        }
        std::printf("- card %u, address %u: %s\n", entry.card, entry.codec->address,
                    procCodecSummary(entry).c_str());
    }
}

std::string plural(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// How many codecs of a source another source, read first, already gave.
std::size_t alsoIn(const CodecList& codecs, const CodecList& earlier) {
    std::size_t count = 0;
    for (const auto& [key, record] : codecs) {
        count += earlier.count(key);
    }
    return count;
}

// Which sources were read and what each gave.
std::string sourcesLine(const DetectOptions& options, const Found& found) {
    std::string line = "Read from " + (fs::path(options.sysfsRoot) / "class/sound").string() +
                       " (the kernel's HDA driver): " + plural(found.sysfs.size(), "codec");
    if (!found.procFiles.empty()) {
        line += "; " + (fs::path(options.procRoot) / "asound").string() + ": " +
                plural(found.proc.size(), "codec");
        if (const std::size_t both = alsoIn(found.proc, found.sysfs); both > 0) {
            line += " (" + std::to_string(both) + " also in sysfs, described from sysfs)";
        }
    }
    if (!options.voodooDump.empty()) {
        line +=
            "; VoodooHDA dump " + options.voodooDump + ": " + plural(found.voodoo.size(), "codec");
        CodecList kernel = found.sysfs;
        kernel.insert(found.proc.begin(), found.proc.end());
        if (const std::size_t both = alsoIn(found.voodoo, kernel); both > 0) {
            const std::string from = found.procFiles.empty() ? "sysfs" : "the kernel's lists";
            line +=
                " (" + std::to_string(both) + " also in " + from + ", described from " + from + ")";
        }
    }
    return line;
}

json::Value codecJson(const Found& found, const std::string& key,
                      const qv::hardware::CodecRecord& record) {
    return json::Value{{"codecId", key},
                       {"name", record.model},
                       {"revision", json::stringOrNull(record.revisionid)},
                       {"controller", record.device},
                       {"subsystem", record.subdevice},
                       {"driver", json::stringOrNull(record.driver)},
                       {"modem", record.modem},
                       {"source", sourceOf(found, key)}};
}

json::Value procCodecJson(const qv::codec::ProcCodec& entry) {
    json::Value value{{"card", entry.card}, {"file", entry.file.string()}};
    if (!entry.codec) {
        value["error"] = entry.codec.error();
        return value;
    }
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", entry.codec->vendorId);
    value["address"] = entry.codec->address;
    value["codecId"] = id;
    value["name"] = qv::codec::codecDisplayName(*entry.codec);
    value["modem"] = entry.groups.isModemOnly();
    return value;
}

void printJson(const Found& found, const qv::hardware::HardwareReport& report,
               const std::optional<std::string>& devicePath, const std::string& sources) {
    json::Value codecs = json::Value::array();
    for (const auto& [key, record] : found.merged) {
        codecs.push_back(codecJson(found, key, record));
    }
    json::Value procFiles = json::Value::array();
    for (const qv::codec::ProcCodec& entry : found.procFiles) {
        procFiles.push_back(procCodecJson(entry));
    }
    const json::Value detected{{"codecs", codecs},
                               {"proposedCodecId", json::stringOrNull(report.proposal)},
                               {"audioControllerDevicePath", json::stringOrNull(devicePath)},
                               {"report", report.text},
                               {"sources", sources},
                               {"procCodecFiles", procFiles}};
    std::printf("%s\n", json::text(detected).c_str());
}

// Where a codec sits: its card and its address on the card's HD Audio link.
struct CodecPlace {
    unsigned card = 0;
    unsigned address = 0;
};

// The place of the codec with that ID: from the kernel's codec files, else from the names of
// sysfs's codec folders (hwC<card>D<address>).
std::optional<CodecPlace> placeOf(const DetectOptions& options, const Found& found,
                                  std::uint32_t codecId) {
    for (const qv::codec::ProcCodec& entry : found.procFiles) {
        if (entry.codec && entry.codec->vendorId == codecId) {
            return CodecPlace{entry.card, entry.codec->address};
        }
    }
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator(fs::path(options.sysfsRoot) / "class/sound", error)) {
        CodecPlace place;
        char rest = 0;
        const std::string name = entry.path().filename().string();
        if (std::sscanf(name.c_str(), "hwC%uD%u%c", &place.card, &place.address, &rest) != 2) {
            continue;
        }
        std::ifstream vendor(entry.path() / "vendor_id");
        std::string text;
        if (vendor >> text && std::strtoul(text.c_str(), nullptr, 16) == codecId) {
            return place;
        }
    }
    return std::nullopt;
}

// The `quorvane patch` options for the proposed codec: the catalogue's entries for it, or, when
// it has none, a run from its codec dump.
std::string patchAdvice(const std::string& proposal, const std::optional<CodecPlace>& place) {
    TerminalSession session("quorvane detect");
    const plist::Dictionary catalogue = session.loadCatalogue();
    std::string entries;
    for (const auto& [section, option] :
         {std::pair{"Desktops", "--desktop"}, std::pair{"Laptops", "--laptop"}}) {
        for (const std::string& name : catalogue::sectionMenuNames(catalogue, section)) {
            const auto codecsMap = selection::codecsMapOf(catalogue, section, name);
            if (codecsMap && selection::codecIdOfName(*codecsMap) == proposal) {
                entries +=
                    std::string(entries.empty() ? "" : ", or ") + option + " \"" + name + "\"";
            }
        }
    }
    const std::string dump = place ? "/proc/asound/card" + std::to_string(place->card) + "/codec#" +
                                         std::to_string(place->address)
                                   : std::string("/proc/asound/cardN/codec#A");
    if (!entries.empty()) {
        return "Patch for it with quorvane patch " + entries + "; quorvane codec fit " + dump +
               " says which of the entry's layouts fits this board.";
    }
    std::string advice =
        "The catalogue has no entry for this codec: build its resources from its dump with "
        "quorvane patch --codec-dump " +
        dump + " --layout N.";
    for (const std::string& line : entries::appleAlcRouteLines(dump)) {
        advice += "\n" + line;
    }
    return advice;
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
    if (found.merged.empty()) {
        // The driver the report speaks of is macOS's: here the kernel's is what to check.
        std::printf("No audio codecs found!\n%s\n",
                    qv::hardware::linuxNoCodecsHint(options.sysfsRoot).c_str());
    } else {
        std::printf("%s\n", report.text.c_str());
    }
    std::printf("\nProposed codec ID: %s\n", report.proposal.value_or("none").c_str());
    if (proposed) {
        const auto place = placeOf(options, found, *proposed);
        if (place) {
            std::printf("Codec address: %u (card %u)\n", place->address, place->card);
        }
        std::printf("%s\n", patchAdvice(*report.proposal, place).c_str());
    }
    std::printf("Audio controller device path: %s\n%s\n", devicePath.value_or("none").c_str(),
                sources.c_str());
    printProcCodecs(options, found);
    return kSuccess;
}

void setupDetect(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<DetectOptions>();
    CLI::App* detect =
        app.add_subcommand("detect",
                           "Detect the machine's HD Audio codecs (from sysfs and /proc/asound), "
                           "show the hardware report, the proposed codec ID (never a modem's) and "
                           "its controller's device path");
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
                     "the kernel also lists is described from the kernel's lists)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile.description(""));
    detect->add_flag("--json", options->json,
                     "Print the report, the codecs with their sources, the proposal and each "
                     "codec file under /proc/asound as JSON");
    detect->callback([options, &exitStatus] { exitStatus = runDetect(*options); });
}

RegisterCommand registerDetect(&setupDetect);

}  // namespace

}  // namespace qv::cli
