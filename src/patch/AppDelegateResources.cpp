// The controller's resource steps: which catalogue entry and which files, from its state.
#include "app/AppDelegate.h"
#include "patch/ResourcePatcher.h"

namespace {

using qv::patch::CatalogueSection;

// The first path matches WorkingArea::workingCopy for a root of workArea; the second is the work
// area itself.
qv::patch::ResourceLocations resourceLocations(const qv::Paths& paths) {
    return {paths.workArea / "AppleHDA.kext", paths.workArea};
}

}  // namespace

bool AppDelegate::patchLayoutXML() {
    // A controller flagged as neither desktop nor laptop patches no layouts and answers false.
    if (!isDesktop && !isLaptop) {
        return false;
    }
    // isDesktop wins when both flags are set.
    const CatalogueSection section =
        isDesktop ? CatalogueSection::Desktops : CatalogueSection::Laptops;
    return qv::patch::patchLayoutFiles(resourceLocations(paths),
                                       qv::patch::codecEntry(OstrelPlist, section, choosenCodec),
                                       section, expected, console);
}

bool AppDelegate::patchPlatformXML() {
    // Unlike patchLayoutXML there is no flag check here: with neither flag set, the Laptops
    // section is used.
    const CatalogueSection section =
        isDesktop ? CatalogueSection::Desktops : CatalogueSection::Laptops;
    return qv::patch::patchPlatformFile(resourceLocations(paths),
                                        qv::patch::codecEntry(OstrelPlist, section, choosenCodec),
                                        expected, console);
}

bool AppDelegate::patchAppleHDAHardwareConfigDriverInfo() {
    const qv::plist::Dictionary* entry = nullptr;
    // With neither flag set, the hardware config is patched with no catalogue entry.
    if (isDesktop || isLaptop) {
        entry = qv::patch::codecEntry(
            OstrelPlist, isDesktop ? CatalogueSection::Desktops : CatalogueSection::Laptops,
            choosenCodec);
    }
    return qv::patch::patchHardwareConfig(resourceLocations(paths).workingCopy, entry, console);
}
