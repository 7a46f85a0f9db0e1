#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CodecCommand.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "codec/CodecName.h"
#include "entries/CatalogueFit.h"

// `quorvane codec fit`: which of the catalogue's entries and layouts fit the codec of a dump.
namespace qv::cli {

namespace {

struct FitOptions {
    CodecDumpOptions dump;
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

std::string joined(const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& part : texts) {
        text += (text.empty() ? "" : " ") + part;
    }
    return text;
}

// A laptop entry has layout 3 alone: patch takes no --layout for it.
std::string patchCommand(const entries::EntryFit& entry, const entries::LayoutFit& layout) {
    const std::string command =
        std::string("quorvane patch ") + sectionOption(entry.section) + " \"" + entry.name + "\"";
    return entry.section == patch::CatalogueSection::Laptops
               ? command
               : command + " --layout " + std::to_string(layout.layout);
}

std::string noFitLine(const std::string& dump) {
    return "No layout of the catalogue fits this codec: make resources for this board with "
           "quorvane codec resources " +
           dump + " --layout N -o DIR, or patch with quorvane patch --codec-dump " + dump;
}

void printText(const codec::Codec& codec, const std::vector<entries::EntryFit>& fits,
               const std::optional<entries::BestFit>& best, const std::string& dump) {
    std::printf("%s, codec ID 0x%08x at address %u\n", codec::codecDisplayName(codec).c_str(),
                codec.vendorId, codec.address);
    if (fits.empty()) {
        std::printf("The catalogue has no entry for codec ID 0x%08x.\n", codec.vendorId);
    }
    for (const entries::EntryFit& entry : fits) {
        std::printf("%s \"%s\":\n", sectionOption(entry.section), entry.name.c_str());
        for (std::size_t i = 0; i < entry.layouts.size(); ++i) {
            const entries::LayoutFit& layout = entry.layouts[i];
            const std::size_t errors = layout.report.count(codec::Finding::Severity::Error);
            std::printf(
                "  layout %d: %s, routes %zu of the %zu wired analog pins (%s)%s\n", layout.layout,
                errors == 0
                    ? "fits"
                    : (std::to_string(errors) + " error" + (errors == 1 ? "" : "s")).c_str(),
                layout.routedPins.size(), layout.wiredPins.size(),
                joined(nodeTexts(layout.routedPins)).c_str(), entry.best == i ? ", best" : "");
            if (errors > 0) {
                const std::vector<std::string> lines = codec::reportLines(layout.report);
                for (const std::string& line : lines) {
                    if (line.starts_with("error")) {
                        std::printf("    %s\n", line.c_str());
                        break;
                    }
                }
            }
        }
        for (const std::string& problem : entry.unreadable) {
            std::printf("  %s\n", problem.c_str());
        }
    }
    if (best) {
        const entries::EntryFit& entry = fits[best->entry];
        std::printf("Best: %s\n", patchCommand(entry, entry.layouts[best->layout]).c_str());
    } else {
        std::printf("%s\n", noFitLine(dump).c_str());
    }
}

void printJson(const codec::Codec& codec, const std::vector<entries::EntryFit>& fits,
               const std::optional<entries::BestFit>& best) {
    char id[16];
    std::snprintf(id, sizeof id, "%08x", codec.vendorId);
    std::vector<std::string> entryValues;
    for (const entries::EntryFit& entry : fits) {
        std::vector<std::string> layoutValues;
        for (const entries::LayoutFit& layout : entry.layouts) {
            layoutValues.push_back(json::object(
                {json::member("layout", std::to_string(layout.layout)),
                 json::member("fits", layout.fits() ? "true" : "false"),
                 json::member("errors",
                              std::to_string(layout.report.count(codec::Finding::Severity::Error))),
                 json::member("warnings", std::to_string(layout.report.count(
                                              codec::Finding::Severity::Warning))),
                 json::member("wiredPins", json::stringArray(nodeTexts(layout.wiredPins))),
                 json::member("routedPins", json::stringArray(nodeTexts(layout.routedPins))),
                 json::member("problems", json::stringArray(codec::reportLines(layout.report)))}));
        }
        entryValues.push_back(json::object(
            {json::member("name", json::string(entry.name)),
             json::member("section", json::string(entry.section == patch::CatalogueSection::Desktops
                                                      ? "desktop"
                                                      : "laptop")),
             json::member("layouts", json::array(layoutValues)),
             json::member("bestLayout",
                          entry.best ? std::to_string(entry.layouts[*entry.best].layout) : "null"),
             json::member("unreadable", json::stringArray(entry.unreadable))}));
    }
    std::string bestValue = "null";
    if (best) {
        const entries::EntryFit& entry = fits[best->entry];
        bestValue = json::object(
            {json::member("name", json::string(entry.name)),
             json::member("layout", std::to_string(entry.layouts[best->layout].layout))});
    }
    std::printf("%s\n",
                json::object({json::member("codec", json::string(codec::codecDisplayName(codec))),
                              json::member("codecId", json::string(id)),
                              json::member("address", std::to_string(codec.address)),
                              json::member("entries", json::array(entryValues)),
                              json::member("best", bestValue)})
                    .c_str());
}

int runFit(const FitOptions& options) {
    Result<CodecDump> dump = loadCodecDump(options.dump);
    if (!dump) {
        std::fprintf(stderr, "quorvane codec fit: %s\n", dump.error().c_str());
        return kFailure;
    }
    std::optional<plist::Dictionary> catalogue = loadRunCatalogue();
    if (!catalogue) {
        std::fprintf(stderr, "quorvane codec fit: the catalogue cannot be read\n");
        return kFailure;
    }
    const codec::Codec& codec = dump->codec();
    const std::vector<entries::EntryFit> fits = entries::fitCatalogue(*catalogue, codec);
    const std::optional<entries::BestFit> best = entries::bestFit(fits);
    if (options.json) {
        printJson(codec, fits, best);
    } else {
        printText(codec, fits, best, options.dump.dump);
    }
    return best ? kSuccess : kFailure;
}

void setUpFit(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<FitOptions>();
    CLI::App* fit = codecCommand(app).add_subcommand(
        "fit",
        "Which of the catalogue's entries and layouts fit the codec of a dump: each layout's "
        "errors, the board's wired pins it routes, and the best (exit 0 when a layout fits, 1 "
        "when none does)");
    addCodecDumpOptions(*fit, options->dump);
    fit->add_flag("--json", options->json, "Print the fit as JSON");
    fit->callback([options, &exitStatus] { exitStatus = runFit(*options); });
}

const RegisterCommand registered(setUpFit);

}  // namespace

}  // namespace qv::cli
