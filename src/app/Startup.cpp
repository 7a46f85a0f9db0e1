#include "app/AppDelegate.h"
#include "app/MenuFilling.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueLoading.h"
#include "catalogue/QVUpdateCodecs.h"
#include "catalogue/SectionNames.h"
#include "catalogue/SupportedCodecTable.h"
#include "output/Staging.h"
#include "platform/Files.h"

// Start-up: the catalogue, the hardware report, the default driver, then the menus on the
// main queue and the update check on the global queue.
void AppDelegate::applicationDidFinishLaunching() {
    qv::catalogue::makeSupportFolder(paths);

    std::optional<qv::catalogue::LoadedCatalogue> loaded =
        qv::catalogue::loadStartupCatalogue(paths, globalQueue, console);
    OstrelPlist = loaded ? std::move(loaded->catalogue) : qv::plist::Dictionary{};
    catalogueVersion = loaded ? loaded->version : 0;

    getcodecid();
    AppleHDApath = paths.systemDriverBundle.string();
    // A run killed while it moved its outputs into place is finished or undone first.
    qv::output::recoverAbandonedRuns(paths.outputRoot);
    showOutputFolder();
    announceMissingOutputFolder();

    mainQueue.async([this] {
        qv::fillMenu(codecsPopupDesktops,
                     qv::catalogue::sectionMenuNames(OstrelPlist, qv::catalogue::kDesktopsKey));
        CustomizepopupButton(codecsPopupDesktops);
        qv::fillMenu(codecsPopupLaptops,
                     qv::catalogue::sectionMenuNames(OstrelPlist, qv::catalogue::kLaptopsKey));
        CustomizepopupButton(codecsPopupLaptops);
        qv::fillMenu(fullCodecsListPopup, qv::selection::supportedCodecNamesSorted());
    });

    if (checkForUpdates) {
        globalQueue.async([this, file = paths.updatedCatalogueFile(), version = catalogueVersion,
                           address = updateURL] {
            QVUpdateCodecs::Check check =
                QVUpdateCodecs::getUpdateComparecurrentVersion(version, address, &terminating);
            if (QVUpdateCodecs::installUpdate(check.result, file).outcome ==
                QVUpdateCodecs::Installation::Installed) {
                appendText(QVUpdateCodecs::kUpdatedLine, qv::Color::Yellow);
            }
        });
    }
}

// Linux has no system driver bundle: the window says so once, before any run could find out,
// unless a bundle of the user's is in use already (named on the command line).
void AppDelegate::announceMissingSystemDriverBundle() {
    if (!qv::files::exists(paths.systemDriverBundle) && !qv::files::exists(AppleHDApath)) {
        appendText("No AppleHDA.kext at " + paths.systemDriverBundle.string() +
                       " on this machine: drop your vanilla AppleHDA.kext onto this window (or "
                       "open it from the File menu) before you patch.",
                   qv::Color::Yellow);
    }
}
