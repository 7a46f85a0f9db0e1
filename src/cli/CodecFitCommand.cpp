/*
 * Implements `codec fit`. runFit loads the dump, picks which analog codecs to fit and, for each
 * one, gets entry fits from either the AppleALC tree or the run catalogue through fitsOf. It then
 * picks the best layout and prints the result as text or JSON. Text output is the shared report
 * lines followed by next steps: how to apply the best layout, or how to make resources when
 * nothing fits. The exit status is 0 when any fitted codec has a fitting layout, 1 when none has,
 * or the failure a loader returned.
 */
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CodecCommand.h"
#include "cli/Command.h"
#include "codec/CodecChoice.h"
#include "codec/CodecName.h"
#include "entries/AppleAlcFit.h"
#include "entries/CatalogueFit.h"
#include "entries/FitReport.h"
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

// Any section other than Desktops maps to "--laptop", the patch option that names it.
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

// For example, desktop entry X gives --desktop "X", which is used both as the report heading and
// inside the suggested patch command.
std::string catalogueHeading(const entries::EntryFit& entry) {
    return std::string(sectionOption(entry.section)) + " \"" + entry.name + "\"";
}

// What to do with the best layout.
std::vector<std::string> bestSteps(const entries::EntryFit& entry,
                                   const entries::LayoutFit& layout) {
    // An AppleALC fit gets the tree's own steps plus a config command that carries the layout
    // number; a catalogue fit gets a single patch command.
    if (entry.source == entries::FitSource::AppleAlc) {
        std::vector<std::string> steps = entries::appleAlcLayoutSteps(layout.layout);
        steps.push_back("quorvane config applealc CONFIG --layout " +
                        std::to_string(layout.layout) +
                        " writes layout-id, Lilu and AppleALC into a copy of your config.plist.");
        return steps;
    }
    // A laptop entry has layout 3 alone: patch takes no --layout for it.
    const std::string command = "quorvane patch " + catalogueHeading(entry);
    // For layout 7 of desktop "X" this gives `quorvane patch --desktop "X" --layout 7`; the laptop
    // form leaves out --layout.
    return {"Patch with: " + (entry.section == patch::CatalogueSection::Laptops
                                  ? command
                                  : command + " --layout " + std::to_string(layout.layout))};
}

std::vector<std::string> noFitSteps(const FitOptions& options) {
    const std::string& dump = options.dump.dump;
    // With --applealc the only suggestion is an overlay built from that tree; otherwise it
    // suggests resources or a patch from the dump, then the AppleALC route lines.
    if (options.appleAlc) {
        return {"Make a layout for this board with: quorvane codec resources " + dump +
                " --applealc " + *options.appleAlc + " -o DIR"};
    }
    std::vector<std::string> steps{"Make resources for this board with: quorvane codec resources " +
                                       dump + " --layout N -o DIR,",
                                   "or patch with: quorvane patch --codec-dump " + dump + "."};
    for (std::string& line : entries::appleAlcRouteLines(dump)) {
        steps.push_back(std::move(line));
    }
    return steps;
}

void printText(const codec::Codec& codec, const std::vector<entries::EntryFit>& fits,
               const std::optional<entries::BestFit>& best, const FitOptions& options) {
    const entries::FitSource source =
        options.appleAlc ? entries::FitSource::AppleAlc : entries::FitSource::Catalogue;
    std::vector<std::string> lines =
        entries::fitReportLines(codec, fits, best, source, catalogueHeading);
    // best holds indexes into fits and into that entry's layouts, so fits must stay unchanged
    // between bestFit and this lookup.
    std::vector<std::string> steps =
        best ? bestSteps(fits[best->entry], fits[best->entry].layouts[best->layout])
             : noFitSteps(options);
    lines.insert(lines.end(), steps.begin(), steps.end());
    for (const std::string& line : lines) {
        std::printf("%s\n", line.c_str());
    }
}

// Gives the JSON "section" value: "applealc" for tree fits, otherwise "desktop" or "laptop" from
// the catalogue section.
std::string sectionName(const entries::EntryFit& entry) {
    if (entry.source == entries::FitSource::AppleAlc) {
        return "applealc";
    }
    return entry.section == patch::CatalogueSection::Desktops ? "desktop" : "laptop";
}

std::vector<std::string> pinTexts(const codec::Codec& codec,
                                  const std::vector<codec::NodeId>& pins) {
    std::vector<std::string> texts;
    for (codec::NodeId pin : pins) {
        texts.push_back(entries::pinText(codec, pin));
    }
    return texts;
}

void printJson(const codec::Codec& codec, const std::vector<entries::EntryFit>& fits,
               const std::optional<entries::BestFit>& best) {
    json::Value entryValues = json::Value::array();
    for (const entries::EntryFit& entry : fits) {
        json::Value layoutValues = json::Value::array();
        for (const entries::LayoutFit& layout : entry.layouts) {
            // Errors and warnings are counted from the layout's report by severity, and node lists
            // are turned into text; pinDefaultsKept becomes JSON null when the optional holds no
            // value.
            layoutValues.push_back(json::Value{
                {"layout", layout.layout},
                {"fits", layout.fits()},
                {"errors", layout.report.count(codec::Finding::Severity::Error)},
                {"warnings", layout.report.count(codec::Finding::Severity::Warning)},
                {"wiredPins", nodeTexts(layout.wiredPins)},
                {"routedPins", nodeTexts(layout.routedPins)},
                {"turnedPins", pinTexts(codec, layout.turnedPins)},
                {"unroutedBuiltInPins", pinTexts(codec, layout.unroutedBuiltIn)},
                {"pinDefaultsKept", layout.pinDefaultsKept ? json::Value(*layout.pinDefaultsKept)
                                                           : json::Value(nullptr)},
                {"commentNames",
                 json::Value{{"makers", layout.mention.makers}, {"models", layout.mention.models}}},
                {"problems", codec::reportLines(layout.report)}});
        }
        // bestLayout holds the layout number of the entry's best layout, not its index, or null
        // when the entry has no best.
        entryValues.push_back(json::Value{
            {"name", entry.name},
            {"section", sectionName(entry)},
            {"layouts", std::move(layoutValues)},
            {"bestLayout", entry.best ? json::Value(entry.layouts[*entry.best].layout) : nullptr},
            {"unreadable", entry.unreadable}});
    }
    // Stays null when no layout of any entry fits.
    json::Value bestValue = nullptr;
    if (best) {
        const entries::EntryFit& entry = fits[best->entry];
        json::Value tied = json::Value::array();
        // Lists the other entry and layout pairs that tiedWithBest reports as equal to the chosen
        // best.
        for (const entries::BestFit& tie : entries::tiedWithBest(fits, *best)) {
            tied.push_back(json::Value{{"name", fits[tie.entry].name},
                                       {"layout", fits[tie.entry].layouts[tie.layout].layout}});
        }
        bestValue = json::Value{{"name", entry.name},
                                {"layout", entry.layouts[best->layout].layout},
                                {"reason", entries::bestReason(codec, fits, *best)},
                                {"tiedWith", std::move(tied)}};
    }
    // codecId drops the first two characters of hex32's text for the vendor id.
    const json::Value report{{"codec", codec::codecDisplayName(codec)},
                             {"codecId", codec::hex32(codec.vendorId).substr(2)},
                             {"address", codec.address},
                             {"entries", std::move(entryValues)},
                             {"best", std::move(bestValue)}};
    std::printf("%s\n", json::text(report).c_str());
}

// The layouts the options name for a codec: AppleALC's tree, else the catalogue; or the exit
// status when they cannot be read (said on standard error).
Result<std::vector<entries::EntryFit>> fitsOf(const FitOptions& options, const CodecDump& dump,
                                              const codec::Codec& codec, int& failure) {
    if (options.appleAlc) {
        TreeLoad load = loadAppleAlcTree(*options.appleAlc, "codec fit", codec);
        // The status is copied before the tree is checked, so a usage (2) or damaged-tree (1)
        // result reaches runFit unchanged.
        failure = load.failure;
        if (!load.tree) {
            // The caller returns only the failure and never prints this text; the tree loader has
            // already reported the problem.
            return Error{"the tree cannot be used"};
        }
        return entries::fitAppleAlc(*load.tree, codec, dump.board);
    }
    std::optional<plist::Dictionary> catalogue = loadRunCatalogue("codec fit");
    if (!catalogue) {
        // The message is printed here because runFit only returns the failure and does not print
        // this Error's text.
        std::fprintf(stderr, "quorvane codec fit: the catalogue cannot be read\n");
        failure = kFailure;
        return Error{"the catalogue cannot be read"};
    }
    return entries::fitCatalogue(*catalogue, codec);
}

// The codecs to fit: the one chosen, or the only analog one; else every analog codec, where a
// board carries its jacks on two.
std::vector<std::size_t> codecsToFit(const CodecDump& dump, const FitOptions& options) {
    const std::vector<std::size_t> analog = codec::analogCodecs(dump.codecs);
    // Any one of an explicit --address or --index, fewer than two analog codecs, or --json limits
    // the fit to the chosen codec. For example, a dump with two analog codecs and no options gets
    // both fitted.
    if (options.dump.address || options.dump.index || analog.size() < 2 || options.json) {
        return {dump.chosen};
    }
    return analog;
}

int runFit(const FitOptions& options) {
    Result<CodecDump> dump = loadCodecDump(options.dump);
    if (!dump) {
        std::fprintf(stderr, "quorvane codec fit: %s\n", dump.error().c_str());
        return kFailure;
    }
    const std::vector<std::size_t> analog = codec::analogCodecs(dump->codecs);
    // A dump without any analog codec ends with 1 before anything is fitted.
    if (analog.empty()) {
        std::fprintf(stderr, "quorvane codec fit: %s: %s\n", options.dump.dump.c_str(),
                     codec::noAnalogCodecText(dump->codecs).c_str());
        return kFailure;
    }
    const std::vector<std::size_t> codecs = codecsToFit(*dump, options);
    // Fitting several codecs is noted on standard output. When one codec is fitted out of several
    // analog ones, which happens with --json, the note goes to standard error instead.
    if (codecs.size() > 1) {
        std::printf("%s: each is fitted below; --address A fits one.\n",
                    codec::analogCodecsText(dump->codecs, codecs).c_str());
    } else if (analog.size() > 1 && !options.dump.address && !options.dump.index) {
        std::fprintf(stderr,
                     "quorvane codec fit: %s: the one at address %u is fitted; --address A fits "
                     "another.\n",
                     codec::analogCodecsText(dump->codecs, analog).c_str(), dump->codec().address);
    }
    bool anyFits = false;
    for (std::size_t index : codecs) {
        const codec::Codec& codec = dump->codecs[index];
        int failure = kSuccess;
        Result<std::vector<entries::EntryFit>> fitted = fitsOf(options, *dump, codec, failure);
        if (!fitted) {
            // Stops at the first codec whose fit source cannot be read, after any earlier codecs'
            // reports have already been printed.
            return failure;
        }
        const std::vector<entries::EntryFit>& fits = *fitted;
        const std::optional<entries::BestFit> best = entries::bestFit(fits);
        // anyFits becomes true once any codec has a best layout, which decides the exit status of
        // 0 or 1.
        anyFits = anyFits || best;
        if (options.json) {
            printJson(codec, fits, best);
        } else {
            printText(codec, fits, best, options);
        }
    }
    return anyFits ? kSuccess : kFailure;
}

void setUpFit(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<FitOptions>();
    CLI::App* fit = codecCommand(app).add_subcommand(
        "fit",
        "Which layouts of the catalogue's entries, or of AppleALC's tree, fit the codec of a "
        "dump: each layout's errors, the board's wired pins it routes, turns and leaves out, and "
        "the best, the layout made for the board (its pins' directions kept, its built-in "
        "speaker and mic routed, its pin defaults kept, its name in the layout's comments), with "
        "the reason in one line (exit 0 when a layout fits, 1 when none does)");
    addCodecDumpOptions(*fit, options->dump);
    addAppleAlcOption(*fit, options->appleAlc,
                      "Fit the layouts of AppleALC's tree (its Resources folder, or the source "
                      "folder above it) instead of the catalogue's");
    fit->add_flag("--json", options->json,
                  "Print the fit as JSON (of the chosen codec alone where the dump has two analog "
                  "codecs)");
    fit->callback([options, &exitStatus] { exitStatus = runFit(*options); });
}

// Adds `codec fit` under the shared `codec` group through this static registration.
const RegisterCommand registered(setUpFit);

}  // namespace

}  // namespace qv::cli
