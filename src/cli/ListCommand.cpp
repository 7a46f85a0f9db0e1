#include <cstdio>
#include <string>

#include "cli/Command.h"
#include "cli/ControllerSession.h"
#include "selection/SupportedCodecTable.h"

// `quorvane list`: the catalogue's codecs, as the two menus show them, and the codecs a patch
// can be made for.
namespace qv::cli {

namespace {

void printMenu(const AppDelegate& app, const PopUpButton& menu, const char* section,
               const char* heading) {
    std::printf("%s\n", heading);
    const plist::Dictionary* entries = app.OstrelPlist.dict(section);
    const auto& titles = menu.itemTitles();
    for (std::size_t i = 1; i < titles.size(); ++i) {
        const plist::Dictionary* entry = entries ? entries->dict(titles[i]) : nullptr;
        const std::string* codec = entry ? entry->string("codecs_map") : nullptr;
        std::printf("  %-32s %s\n", titles[i].c_str(), codec ? codec->c_str() : "");
    }
}

void printSupportedCodecs() {
    std::printf("Supported codecs (--codec-id HEX):\n  %-22s %-10s %s\n", "Name", "Codec ID",
                "Patch codec");
    for (const auto& codec : selection::supportedCodecTable()) {
        std::string patchCodecs;
        for (const auto& name : codec.patchCodecs) {
            patchCodecs += (patchCodecs.empty() ? "" : " or ") + std::string(name);
        }
        std::printf("  %-22.*s %-10.*s %s\n", static_cast<int>(codec.name.size()),
                    codec.name.data(), static_cast<int>(codec.codecId.size()), codec.codecId.data(),
                    patchCodecs.c_str());
    }
}

int runList() {
    ControllerSession session;
    const AppDelegate& app = session.app();
    std::printf("Catalogue version %lld\n\n", static_cast<long long>(app.catalogueVersion));
    printMenu(app, app.codecsPopupDesktops, "Desktops", "Desktop codecs (--desktop NAME):");
    std::printf("\n");
    printMenu(app, app.codecsPopupLaptops, "Laptops", "Laptop codecs (--laptop NAME):");
    std::printf("\n");
    printSupportedCodecs();
    return kSuccess;
}

void setUpList(CLI::App& app, int& exitStatus) {
    CLI::App* list = app.add_subcommand(
        "list", "List the catalogue's desktop and laptop codecs and the supported codec table");
    list->callback([&exitStatus] { exitStatus = runList(); });
}

const RegisterCommand registered(setUpList);

}  // namespace

}  // namespace qv::cli
