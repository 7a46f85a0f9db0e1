#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CodecCommand.h"
#include "cli/Command.h"
#include "codec/CodecName.h"
#include "entries/AppleAlcFit.h"
#include "entries/CatalogueFit.h"
#include "entries/FitText.h"
#include "platform/JsonText.h"

// `quorvane codec fit`: which layouts of the catalogue, or of AppleALC's tree, fit the codec of a
// dump.
namespace qv::cli {

namespace {

struct FitOptions {
    CodecDumpOptions dump;
    std::optional<std::string> appleAlc;
    bool json = false;
};

const char* sectionOption(patch::CatalogueSection section) {
    return section == patch::CatalogueSection::Desktops ? "--desktop" : "--laptop";
}

std::vector<std::string> nodeTexts(const std::vector<codec::NodeId>& nodes) {
    std::vector<std::string> texts;
    for (codec::NodeId nid : nodes) {
        texts.push_back(codec::nodeIdText(nid));
    }
    return texts;
}

std::string entryHeading(const entries::EntryFit& entry) {
    if (entry.source == entries::FitSource::AppleAlc) {
        return "AppleALC " + entry.name;
    }
    return std::string(sectionOption(entry.section)) + " \"" + entry.name + "\"";
}

// How to use the best layout.
std::string bestLine(const entries::EntryFit& entry, const entries::LayoutFit& layout) {
    const std::string id = std::to_string(layout.layout);
    if (entry.source == entries::FitSource::AppleAlc) {
        return "Best: AppleALC " + entry.name + " layout " + id + ". Try it with alcid=" + id +
               " in boot-args; once it works, set layout-id " + id +
               " under DeviceProperties → Add → the audio controller's path and take alcid= out "
               "(quorvane config applealc CONFIG --layout " +
               id + " writes that into a copy of your config.plist)";
    }
    // A laptop entry has layout 3 alone: patch takes no --layout for it.
    const std::string command = "quorvane patch " + entryHeading(entry);
    return "Best: " + (entry.section == patch::CatalogueSection::Laptops
                           ? command
                           : command + " --layout " + id);
}

std::string noFitLine(const FitOptions& options) {
    const std::string& dump = options.dump.dump;
    if (options.appleAlc) {
        return "No layout of AppleALC's tree fits this codec: make one for this board with "
               "quorvane codec resources " +
               dump + " --applealc " + *options.appleAlc + " -o DIR";
    }
    return "No layout of the catalogue fits this codec: make resources for this board with "
           "quorvane codec resources " +
           dump + " --layout N -o DIR, or patch with quorvane patch --codec-dump " + dump;
}

void printText(const codec::Codec& codec, const std::vector<entries::EntryFit>& fits,
               const std::optional<entries::BestFit>& best, const FitOptions& options) {
    std::printf("%s\n", codec::codecLine(codec).c_str());
    if (fits.empty()) {
        if (options.appleAlc) {
            std::printf("AppleALC's tree has no folder for codec ID %s, revision %s.\n",
                        codec::hex32(codec.vendorId).c_str(),
                        codec::hex32(codec.revisionId).c_str());
        } else {
            std::printf("The catalogue has no entry for codec ID %s.\n",
                        codec::hex32(codec.vendorId).c_str());
        }
    }
    if (options.appleAlc && codec.address != 0) {
        std::printf(
            "This codec is at address %u. AppleALC's pin configurations carry address 0, and "
            "whether AppleALC moves them to a codec at another address is not publicly documented "
            "(unconfirmed): a layout that fits here may still get no pin configuration.\n",
            codec.address);
    }
    for (const entries::EntryFit& entry : fits) {
        std::printf("%s:\n", entryHeading(entry).c_str());
        for (const std::string& line : entries::entryFitLines(codec, entry)) {
            std::printf("%s\n", line.c_str());
        }
    }
    if (best) {
        const entries::EntryFit& entry = fits[best->entry];
        std::printf("%s\n", bestLine(entry, entry.layouts[best->layout]).c_str());
    } else {
        std::printf("%s\n", noFitLine(options).c_str());
    }
}

std::string sectionName(const entries::EntryFit& entry) {
    if (entry.source == entries::FitSource::AppleAlc) {
        return "applealc";
    }
    return entry.section == patch::CatalogueSection::Desktops ? "desktop" : "laptop";
}

void printJson(const codec::Codec& codec, const std::vector<entries::EntryFit>& fits,
               const std::optional<entries::BestFit>& best) {
    json::Value entryValues = json::Value::array();
    for (const entries::EntryFit& entry : fits) {
        json::Value layoutValues = json::Value::array();
        for (const entries::LayoutFit& layout : entry.layouts) {
            layoutValues.push_back(
                json::Value{{"layout", layout.layout},
                            {"fits", layout.fits()},
                            {"errors", layout.report.count(codec::Finding::Severity::Error)},
                            {"warnings", layout.report.count(codec::Finding::Severity::Warning)},
                            {"wiredPins", nodeTexts(layout.wiredPins)},
                            {"routedPins", nodeTexts(layout.routedPins)},
                            {"problems", codec::reportLines(layout.report)}});
        }
        entryValues.push_back(json::Value{
            {"name", entry.name},
            {"section", sectionName(entry)},
            {"layouts", std::move(layoutValues)},
            {"bestLayout", entry.best ? json::Value(entry.layouts[*entry.best].layout) : nullptr},
            {"unreadable", entry.unreadable}});
    }
    json::Value bestValue = nullptr;
    if (best) {
        const entries::EntryFit& entry = fits[best->entry];
        bestValue =
            json::Value{{"name", entry.name}, {"layout", entry.layouts[best->layout].layout}};
    }
    const json::Value report{{"codec", codec::codecDisplayName(codec)},
                             {"codecId", codec::hex32(codec.vendorId).substr(2)},
                             {"address", codec.address},
                             {"entries", std::move(entryValues)},
                             {"best", std::move(bestValue)}};
    std::printf("%s\n", json::text(report).c_str());
}

// The fit over the layouts the options name: AppleALC's tree, else the catalogue.
Result<std::vector<entries::EntryFit>> fitsOf(const FitOptions& options,
                                              const codec::Codec& codec) {
    if (options.appleAlc) {
        Result<applealc::Tree> tree = loadAppleAlcTree(*options.appleAlc, "codec fit");
        if (!tree) {
            return Error{tree.error()};
        }
        return entries::fitAppleAlc(*tree, codec);
    }
    std::optional<plist::Dictionary> catalogue = loadRunCatalogue("codec fit");
    if (!catalogue) {
        return Error{"the catalogue cannot be read"};
    }
    return entries::fitCatalogue(*catalogue, codec);
}

int runFit(const FitOptions& options) {
    Result<CodecDump> dump = loadCodecDump(options.dump);
    if (!dump) {
        std::fprintf(stderr, "quorvane codec fit: %s\n", dump.error().c_str());
        return kFailure;
    }
    const codec::Codec& codec = dump->codec();
    Result<std::vector<entries::EntryFit>> fits = fitsOf(options, codec);
    if (!fits) {
        std::fprintf(stderr, "quorvane codec fit: %s\n", fits.error().c_str());
        // A folder that is not AppleALC's tree is the caller's mistake.
        return options.appleAlc ? kUsage : kFailure;
    }
    const std::optional<entries::BestFit> best = entries::bestFit(*fits);
    if (options.json) {
        printJson(codec, *fits, best);
    } else {
        printText(codec, *fits, best, options);
    }
    return best ? kSuccess : kFailure;
}

void setUpFit(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<FitOptions>();
    CLI::App* fit = codecCommand(app).add_subcommand(
        "fit",
        "Which layouts of the catalogue's entries, or of AppleALC's tree, fit the codec of a "
        "dump: each layout's errors, the board's wired pins it routes and those it leaves out, "
        "and the best (exit 0 when a layout fits, 1 when none does)");
    addCodecDumpOptions(*fit, options->dump);
    addAppleAlcOption(*fit, options->appleAlc,
                      "Fit the layouts of AppleALC's tree (its Resources folder, or the source "
                      "folder above it) instead of the catalogue's");
    fit->add_flag("--json", options->json, "Print the fit as JSON");
    fit->callback([options, &exitStatus] { exitStatus = runFit(*options); });
}

const RegisterCommand registered(setUpFit);

}  // namespace

}  // namespace qv::cli
