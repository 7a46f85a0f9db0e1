#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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
#include "codec/WiredPins.h"
#include "entries/FitReport.h"
#include "hardware/DevicePath.h"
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

// Where a codec sits: its card and its address on the card's HD Audio link.
struct CodecPlace {
    unsigned card = 0;
    unsigned address = 0;

    bool operator==(const CodecPlace&) const = default;
};

// A codec of the report, with the source that describes it, its place where the kernel lists
// it, and its codec file under /proc/asound where there is one.
struct DetectedCodec {
    qv::hardware::ReportedCodec reported;
    const char* source = "sysfs";
    std::optional<CodecPlace> place;
    std::optional<std::size_t> procFile;
};

// The codecs the report describes, each once, and those of each source.
struct Found {
    std::vector<DetectedCodec> codecs;
    std::vector<qv::hardware::PlacedCodec> sysfs;
    std::vector<qv::codec::ProcCodec> procFiles;
    std::vector<qv::hardware::PlacedCodec> proc;
    CodecList voodoo;
};

bool anyAt(const std::vector<qv::hardware::PlacedCodec>& codecs, const CodecPlace& place) {
    return std::ranges::any_of(codecs, [&](const qv::hardware::PlacedCodec& codec) {
        return CodecPlace{codec.card, codec.address} == place;
    });
}

std::optional<std::size_t> procFileAt(const Found& found, const CodecPlace& place) {
    for (std::size_t i = 0; i < found.procFiles.size(); ++i) {
        const qv::codec::ProcCodec& file = found.procFiles[i];
        if (file.codec && CodecPlace{file.card, file.codec->address} == place) {
            return i;
        }
    }
    return std::nullopt;
}

void addPlaced(Found& found, const qv::hardware::PlacedCodec& codec, const char* source) {
    const CodecPlace place{codec.card, codec.address};
    DetectedCodec detected{{codec.key, codec.record, {}}, source, place, procFileAt(found, place)};
    // Named as the codec file names it, so that every line names a codec the same way.
    if (detected.procFile) {
        detected.reported.record.model =
            qv::codec::codecDisplayName(*found.procFiles[*detected.procFile].codec);
    }
    found.codecs.push_back(std::move(detected));
}

// A codec the kernel lists at a place that a run can be for.
bool isPlacedAudioCodec(const DetectedCodec& codec) {
    return codec.place && !codec.reported.record.modem &&
           qv::hardware::isProposableCodec(qv::hardware::codecIdText(codec.reported.key));
}

// Where the kernel lists several codecs a run can be for, each says where it sits and which pins
// it carries, so that a board's rear and front codecs can be told apart.
void sayWhereEachSits(Found& found) {
    if (std::ranges::count_if(found.codecs, isPlacedAudioCodec) < 2) {
        return;
    }
    for (DetectedCodec& codec : found.codecs) {
        if (!isPlacedAudioCodec(codec)) {
            continue;
        }
        codec.reported.moreLines.push_back("- Address " + std::to_string(codec.place->address) +
                                           " (card " + std::to_string(codec.place->card) + ")");
        if (codec.procFile) {
            const std::string pins =
                qv::codec::wiredPinsText(*found.procFiles[*codec.procFile].codec);
            codec.reported.moreLines.push_back("- Wired pins: " + (pins.empty() ? "none" : pins));
        }
    }
}

// The kernel's sysfs codecs win over those of its /proc files at the same place, both over a
// VoodooHDA dump's codecs of the same codec ID.
Found findCodecs(const DetectOptions& options) {
    Found found{{},
                qv::hardware::kernelCodecs(options.sysfsRoot),
                qv::codec::readProcCodecs(options.procRoot),
                {},
                {}};
    if (!options.voodooDump.empty()) {
        found.voodoo =
            HDA::voodooHDAwithDump(options.voodooDump, options.sysfsRoot).value_or(CodecList{});
    }
    found.proc = qv::codec::procPlacedCodecs(found.procFiles, options.sysfsRoot);
    for (const qv::hardware::PlacedCodec& codec : found.sysfs) {
        addPlaced(found, codec, "sysfs");
    }
    for (const qv::hardware::PlacedCodec& codec : found.proc) {
        if (!anyAt(found.sysfs, {codec.card, codec.address})) {
            addPlaced(found, codec, "proc");
        }
    }
    for (const auto& [key, record] : found.voodoo) {
        if (std::ranges::none_of(found.codecs, [&](const DetectedCodec& codec) {
                return codec.reported.key == key;
            })) {
            found.codecs.push_back({{key, record, {}}, "voodoo-dump", std::nullopt, std::nullopt});
        }
    }
    sayWhereEachSits(found);
    return found;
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

// Which sources were read and what each gave: every codec each lists, two of one codec ID as
// two.
std::string sourcesLine(const DetectOptions& options, const Found& found) {
    std::string line = "Read from " + (fs::path(options.sysfsRoot) / "class/sound").string() +
                       " (the kernel's HDA driver): " + plural(found.sysfs.size(), "codec");
    if (!found.procFiles.empty()) {
        line += "; " + (fs::path(options.procRoot) / "asound").string() + ": " +
                plural(found.proc.size(), "codec");
        const auto both = std::ranges::count_if(found.proc, [&](const auto& codec) {
            return anyAt(found.sysfs, {codec.card, codec.address});
        });
        if (both > 0) {
            line += " (" + std::to_string(both) + " also in sysfs, described from sysfs)";
        }
    }
    if (!options.voodooDump.empty()) {
        line +=
            "; VoodooHDA dump " + options.voodooDump + ": " + plural(found.voodoo.size(), "codec");
        const auto both = std::ranges::count_if(found.voodoo, [&](const auto& entry) {
            return std::ranges::any_of(found.codecs, [&](const DetectedCodec& codec) {
                return codec.place && codec.reported.key == entry.first;
            });
        });
        if (both > 0) {
            const std::string from = found.procFiles.empty() ? "sysfs" : "the kernel's lists";
            line +=
                " (" + std::to_string(both) + " also in " + from + ", described from " + from + ")";
        }
    }
    return line;
}

json::Value codecJson(const DetectedCodec& codec) {
    const qv::hardware::CodecRecord& record = codec.reported.record;
    json::Value value{{"codecId", codec.reported.key},
                      {"name", record.model},
                      {"revision", json::stringOrNull(record.revisionid)},
                      {"controller", record.device},
                      {"subsystem", record.subdevice},
                      {"driver", json::stringOrNull(record.driver)},
                      {"modem", record.modem},
                      {"source", codec.source}};
    if (codec.place) {
        value["card"] = codec.place->card;
        value["address"] = codec.place->address;
    }
    return value;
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

void printJson(const Found& found, const std::string& report,
               const std::optional<std::string>& proposal,
               const std::optional<std::string>& devicePath, const std::string& sources) {
    json::Value codecs = json::Value::array();
    for (const DetectedCodec& codec : found.codecs) {
        codecs.push_back(codecJson(codec));
    }
    json::Value procFiles = json::Value::array();
    for (const qv::codec::ProcCodec& entry : found.procFiles) {
        procFiles.push_back(procCodecJson(entry));
    }
    const json::Value detected{{"codecs", codecs},
                               {"proposedCodecId", json::stringOrNull(proposal)},
                               {"audioControllerDevicePath", json::stringOrNull(devicePath)},
                               {"report", report},
                               {"sources", sources},
                               {"procCodecFiles", procFiles}};
    std::printf("%s\n", json::text(detected).c_str());
}

// The place of the first codec of the report with that codec ID.
std::optional<CodecPlace> placeOf(const Found& found, const std::string& proposal) {
    for (const DetectedCodec& codec : found.codecs) {
        if (codec.place && qv::hardware::codecIdText(codec.reported.key) == proposal) {
            return codec.place;
        }
    }
    return std::nullopt;
}

// What helps on Linux when no codec was found: the kernel's HD Audio driver, its codec files,
// or a codec dump taken where the codec is.
std::string noCodecsReport(const DetectOptions& options) {
    std::string text =
        "No audio codecs found!\n" + qv::hardware::linuxNoCodecsHint(options.sysfsRoot);
    if (const auto problem = qv::codec::procAsoundProblem(options.procRoot)) {
        text += "\n" + *problem + ".";
    }
    return text +
           "\nOr open a codec dump taken where the codec is: quorvane codec fit DUMP says which "
           "layout fits it, quorvane patch --codec-dump DUMP --layout N builds one for it.";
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
    std::vector<qv::hardware::ReportedCodec> reported;
    for (const DetectedCodec& codec : found.codecs) {
        reported.push_back(codec.reported);
    }
    qv::hardware::HardwareReport report = qv::hardware::reportedCodecsReport(reported);
    // The driver the report speaks of is macOS's: here the kernel's is what to check.
    if (found.codecs.empty()) {
        report.text = noCodecsReport(options);
    }
    const std::string sources = sourcesLine(options, found);
    std::optional<std::uint32_t> proposed;
    if (report.proposal) {
        proposed = static_cast<std::uint32_t>(std::stoul(*report.proposal, nullptr, 16));
    }
    const auto devicePath = qv::hardware::audioControllerDevicePath(options.sysfsRoot, proposed);
    if (options.json) {
        printJson(found, report.text, report.proposal, devicePath, sources);
        return kSuccess;
    }
    std::printf("%s\n", report.text.c_str());
    std::printf("\nProposed codec ID: %s\n", report.proposal.value_or("none").c_str());
    if (report.proposal) {
        const auto place = placeOf(found, *report.proposal);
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
                     "Print the report, the codecs with their sources, cards and addresses, the "
                     "proposal and each "
                     "codec file under /proc/asound as JSON");
    detect->callback([options, &exitStatus] { exitStatus = runDetect(*options); });
}

RegisterCommand registerDetect(&setupDetect);

}  // namespace

}  // namespace qv::cli
