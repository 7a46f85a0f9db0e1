#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/EntryLayouts.h"
#include "catalogue/SectionNames.h"
#include "catalogue/SupportedCodecTable.h"
#include "cli/Command.h"
#include "cli/NameMatching.h"
#include "cli/TerminalSession.h"
#include "patch/ResourcePatcher.h"
#include "platform/JsonText.h"

// `quorvane list`: the catalogue's codecs, as the two menus show them, and the codecs a patch
// can be made for, each with its codec ID and patch codec.
namespace qv::cli {

namespace {

// One row of a listing: the name to give, the codec ID and the patch codecs; for a catalogue
// entry its layouts.
struct Row {
    std::string name;
    std::string codecId;
    std::vector<std::string> patchCodecs;
    std::vector<catalogue::EntryLayout> layouts;
};

Row rowFor(std::string name, const selection::SupportedCodec* codec) {
    Row row{std::move(name), {}, {}, {}};
    if (codec) {
        // The table spells some IDs in capitals; every listing spells them as Linux does.
        for (char c : codec->codecId) {
            row.codecId += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        row.patchCodecs.assign(codec->patchCodecs.begin(), codec->patchCodecs.end());
    }
    return row;
}

// The entries of a catalogue menu, with the codec of each entry's "codecs_map".
std::vector<Row> menuRows(const plist::Dictionary& catalogue, patch::CatalogueSection section) {
    const char* key = patch::sectionKey(section);
    const plist::Dictionary* entries = catalogue.dict(key);
    std::vector<Row> rows;
    for (const std::string& name : catalogue::sectionMenuNames(catalogue, key)) {
        const plist::Dictionary* entry = entries ? entries->dict(name) : nullptr;
        const std::string* codec = entry ? entry->string("codecs_map") : nullptr;
        rows.push_back(rowFor(name, codec ? selection::codecNamed(*codec) : nullptr));
        rows.back().layouts = catalogue::entryLayouts(entry, section);
    }
    return rows;
}

std::vector<Row> supportedRows() {
    std::vector<Row> rows;
    for (const auto& codec : selection::supportedCodecTable()) {
        rows.push_back(rowFor(std::string(codec.name), &codec));
    }
    return rows;
}

// The name column is as wide as the longest name of the listing.
void printRows(const char* heading, const std::vector<Row>& rows) {
    int width = 24;
    for (const Row& row : rows) {
        width = std::max(width, static_cast<int>(row.name.size()));
    }
    std::printf("%s\n  %-*s %-10s %s\n", heading, width, "Name", "Codec ID", "Patch codec");
    for (const Row& row : rows) {
        std::string patchCodecs;
        for (const auto& name : row.patchCodecs) {
            patchCodecs += (patchCodecs.empty() ? "" : " or ") + name;
        }
        std::printf("  %-*s %-10s %s\n", width, row.name.c_str(), row.codecId.c_str(),
                    patchCodecs.empty() ? "(none)" : patchCodecs.c_str());
    }
}

json::Value layoutsJson(const std::vector<catalogue::EntryLayout>& layouts) {
    json::Value values = json::Value::array();
    for (const catalogue::EntryLayout& layout : layouts) {
        values.push_back(json::Value{
            {"layout", layout.layout}, {"outputs", layout.outputs}, {"inputs", layout.inputs}});
    }
    return values;
}

// Catalogue entries carry their layouts; rows of the supported codec table have none.
json::Value rowsJson(const std::vector<Row>& rows, bool withLayouts) {
    json::Value values = json::Value::array();
    for (const Row& row : rows) {
        json::Value value{
            {"name", row.name}, {"codecId", row.codecId}, {"patchCodecs", row.patchCodecs}};
        if (withLayouts) {
            value["layouts"] = layoutsJson(row.layouts);
        }
        values.push_back(std::move(value));
    }
    return values;
}

struct ListOptions {
    bool json = false;
    // "desktops" or "laptops": only the names of that menu.
    std::string names;
};

// The names of a menu, one a line, as --desktop and --laptop take them.
void printNames(const std::vector<Row>& rows) {
    std::vector<std::string> names;
    for (const Row& row : rows) {
        names.push_back(row.name);
    }
    for (const std::string& name : shortestNames(names)) {
        std::printf("%s\n", name.c_str());
    }
}

int runList(const ListOptions& options) {
    TerminalSession session("quorvane list");
    std::int64_t catalogueVersion = 0;
    const plist::Dictionary catalogue = session.loadCatalogue(&catalogueVersion);
    const auto desktops = menuRows(catalogue, patch::CatalogueSection::Desktops);
    const auto laptops = menuRows(catalogue, patch::CatalogueSection::Laptops);
    if (!options.names.empty()) {
        printNames(options.names == "desktops" ? desktops : laptops);
        return kSuccess;
    }
    if (options.json) {
        const json::Value lists{{"catalogueVersion", catalogueVersion},
                                {"desktops", rowsJson(desktops, true)},
                                {"laptops", rowsJson(laptops, true)},
                                {"supportedCodecs", rowsJson(supportedRows(), false)}};
        std::printf("%s\n", json::text(lists).c_str());
        return kSuccess;
    }
    std::printf("Catalogue version %lld\n\n", static_cast<long long>(catalogueVersion));
    printRows("Desktop codecs (--desktop NAME):", desktops);
    std::printf("\n");
    printRows("Laptop codecs (--laptop NAME):", laptops);
    std::printf("\n");
    printRows("Supported codecs (--codec-id HEX):", supportedRows());
    return kSuccess;
}

void setUpList(CLI::App& app, int& exitStatus) {
    auto options = std::make_shared<ListOptions>();
    CLI::App* list = app.add_subcommand(
        "list", "List the catalogue's desktop and laptop codecs and the supported codec table");
    list->add_flag("--json", options->json, "Print the lists as JSON");
    list->add_option("--names", options->names,
                     "Print only the names of one menu, one a line, each in the shortest form "
                     "--desktop or --laptop takes")
        ->type_name("{desktops,laptops}")
        ->check(CLI::IsMember({"desktops", "laptops"}).description(""))
        ->excludes("--json");
    list->callback([options, &exitStatus] { exitStatus = runList(*options); });
}

const RegisterCommand registered(setUpList);

}  // namespace

}  // namespace qv::cli
