/*
 * Decides whether a configuration makes AppleALC load by running the full configuration check and
 * looking for one finding. It also supplies the fixed texts that describe the two routes and the
 * rule a run follows. The check gets the configuration and, when the configuration came with a
 * file, that file's folder.
 */
#include "output/AppleAlcRoutes.h"

#include <algorithm>

#include "opencore/ConfigCheck.h"

namespace qv::output {

bool loadsAppleAlc(const plist::Dictionary& config,
                   const std::optional<std::filesystem::path>& configFile) {
    opencore::CheckContext context;
    if (configFile) {
        context.configFolder = configFile->parent_path();
    }
    const std::vector<opencore::Finding> findings = opencore::checkConfig(config, context);
    // A single finding with the check name "runtime-audio-patcher" is enough; the other findings,
    // and their order, do not matter here.
    return std::any_of(findings.begin(), findings.end(), [](const opencore::Finding& finding) {
        return finding.check == "runtime-audio-patcher";
    });
}

std::string appleAlcRouteLine() {
    return "AppleALC with a layout: the system's own AppleHDA gets the layout at boot and nothing "
           "on the system volume changes, so it serves macOS up to 15, sealed volumes of 11 to 15 "
           "included, and macOS 26 once AppleHDA is put back.";
}

std::string patchedDriverRouteLine() {
    return "The patched driver with AppleALC off: macOS up to 10.15 (the dummy driver with the "
           "boot loader's patches, or the whole patched AppleHDA.kext); from macOS 11 the "
           "boot loader's patches most likely have no effect, and only the whole patched "
           "AppleHDA.kext on the unsealed system volume is a route (unconfirmed for each release).";
}

std::string patchedDriverRuleLine() {
    return "Your configuration loads AppleALC: this run takes the patched driver's route and "
           "switches AppleALC off in the merged copy (--keep-config-values leaves it on; quorvane "
           "config applealc CONFIG --layout N takes AppleALC's route instead).";
}

}  // namespace qv::output
