/*
 * The controller's Clover steps: addPatch merges a run's patches into the held configuration,
 * reporting in yellow each AppleHDA entry it removed, then always hands on to addLayoutId.
 * addLayoutId sets the layout, writes config.plist into the work area, copies it out and goes on
 * to createDUVIdoveziforLayout.
 */
#include "app/AppDelegate.h"
#include "output/CloverConfig.h"
#include "output/WorkingArea.h"
#include "plist/Codec.h"

bool AppDelegate::addPatch(const qv::plist::Array& patches) {
    if (!CloverConfig) {
        CloverConfig.emplace();
    }
    for (const auto& removed : qv::output::mergeKextPatches(*CloverConfig, patches)) {
        appendText(qv::output::replacedPatchLine(removed), qv::Color::Yellow);
    }
    return addLayoutId(_layoutChoosen);
}

bool AppDelegate::addLayoutId(std::optional<std::int64_t> layout) {
    if (!CloverConfig) {
        CloverConfig.emplace();
    }
    if (layout) {
        if (auto replaced = qv::output::setAudioInject(*CloverConfig, *layout)) {
            appendText(qv::output::replacedInjectLine(*replaced, *layout), qv::Color::Yellow);
        }
    }
    const auto file = qv::output::WorkingArea{paths.workArea}.cloverConfig();
    // A failed write stops the chain in red before any copy is made.
    if (auto written = qv::plist::writeFile(file, *CloverConfig); !written) {
        appendText("Error writing config.plist: " + written.error(), qv::Color::Red);
        return false;
    }
    if (!copyFileAtPath(file.string())) {
        return false;
    }
    appendText("config.plist created and copied to " + outputFolderFor("config.plist").string() +
               "/!");
    // With no layout chosen, 0 is passed on.
    return createDUVIdoveziforLayout(layout.value_or(0));
}
