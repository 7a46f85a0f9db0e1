/*
 * Builds the ResourceSet that a patch run would write for one catalogue entry and layout. The
 * entry is looked up in the desktop section, then the laptop section. The layout must be one that
 * this section's runs write. The layout dictionary is then converted, along with the entry's path
 * maps and HDA config default when present, through the resource readers. Each failure returns an
 * Error that names the file the value would go to, so a caller can report it directly.
 */
#include "codec/CatalogueEntryResources.h"

#include <algorithm>

#include "codec/ResourceReader.h"
#include "patch/ResourcePatcher.h"

namespace qv::codec {

namespace {

using patch::CatalogueSection;

// Joins with ", ", e.g. layouts 1 and 3 give "1, 3"; no layouts give "".
std::string layoutList(CatalogueSection section) {
    std::string text;
    for (int layout : patch::sectionLayouts(section)) {
        text += (text.empty() ? "" : ", ") + std::to_string(layout);
    }
    return text;
}

}  // namespace

Result<ResourceSet> catalogueEntryResources(const plist::Dictionary& catalogue,
                                            const std::string& name, std::int64_t layout) {
    // Desktops are searched first, so a name present in both sections resolves to its desktop
    // entry.
    CatalogueSection section = CatalogueSection::Desktops;
    const plist::Dictionary* entry = patch::codecEntry(catalogue, section, name);
    if (!entry) {
        section = CatalogueSection::Laptops;
        entry = patch::codecEntry(catalogue, section, name);
    }
    if (!entry) {
        return Error{"the catalogue has no entry \"" + name + "\" (quorvane list shows them)"};
    }
    const std::string sectionName = section == CatalogueSection::Desktops ? "desktop" : "laptop";
    const auto runLayouts = patch::sectionLayouts(section);
    // A layout the section's runs never write is not looked up at all, and gets the same error as
    // a missing one.
    const bool runWrites = std::ranges::find(runLayouts, layout) != runLayouts.end();
    const plist::Value* layoutValue =
        runWrites ? patch::entryLayout(entry, static_cast<int>(layout)) : nullptr;
    if (!layoutValue) {
        return Error{"a run writes layout " + layoutList(section) + " for the " + sectionName +
                     " entry \"" + name + "\", not layout " + std::to_string(layout)};
    }
    const std::string layoutFile = "layout" + std::to_string(layout) + ".xml";
    const plist::Dictionary* layoutDictionary = layoutValue->dict();
    if (!layoutDictionary) {
        return Error{layoutFile + ": not a dictionary"};
    }
    auto layoutResource = layoutFrom(*layoutDictionary);
    if (!layoutResource) {
        return Error{layoutFile + ": " + layoutResource.error()};
    }
    ResourceSet set;
    set.layouts.push_back({layoutFile, std::move(*layoutResource)});
    if (const plist::Value* pathMaps = patch::entryPathMaps(entry)) {
        // Wrapped under a "PathMaps" key so platformFrom receives the shape of a platform file's
        // dictionary.
        auto platform = platformFrom(plist::Dictionary{{"PathMaps", *pathMaps}});
        if (!platform) {
            return Error{"Platforms.xml: " + platform.error()};
        }
        set.platforms.push_back({"Platforms.xml", std::move(*platform)});
    }
    // Optional: without it the set holds no hardware configuration.
    if (const plist::Value* configDefault = patch::entryHdaConfigDefault(entry)) {
        auto config = configDefaultsFrom(*configDefault);
        if (!config) {
            return Error{"Info.plist: " + config.error()};
        }
        set.hardwareConfigs.push_back({"Info.plist", std::move(*config)});
    }
    return set;
}

}  // namespace qv::codec
