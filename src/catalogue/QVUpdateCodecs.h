#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "plist/Value.h"

// The update check of the patch catalogue: a remote manifest, itself a catalogue file, is
// fetched and installed as the updated catalogue when its "version" is greater than the
// version in use.
class QVUpdateCodecs {
  public:
    static constexpr const char* kBuiltInManifestURL =
        "https://codeberg.org/Ostrel/OstrelUpdates/raw/master/OstrelUpdates.plist";
    static constexpr const char* kNoUpdateKey = "No update";
    static constexpr const char* kUpdatedLine =
        "\n\nOstrel patches updated to latest version, restart the app for changes to take "
        "effect!\n";

    // The manifest address: QUORVANE_UPDATE_URL when set, the built-in address otherwise.
    static std::string manifestURL();

    struct Check {
        // The whole manifest when it is newer; otherwise exactly {"No update": true}.
        qv::plist::Dictionary result;
        // The manifest's version, when a manifest was read.
        std::optional<std::int64_t> remoteVersion;
        // Why no manifest could be read (fetch failure, not a property list, ...); empty when
        // one was read.
        std::string problem;
    };

    // Fetches the manifest (only a 2xx answer is read) and compares its "version" (missing counts
    // as 0) with the current one: strictly greater means an update. The download stops early when
    // `cancelled` turns true.
    static Check getUpdateComparecurrentVersion(std::int64_t currentVersion,
                                                const std::string& manifestAddress,
                                                const std::atomic<bool>* cancelled = nullptr);

    enum class Installation { NoUpdate, InvalidManifest, WriteFailed, Installed };
    struct Install {
        Installation outcome = Installation::NoUpdate;
        std::string problem;
    };

    // Writes a check result to the updated catalogue file when it is an update whose
    // "Support" unpacks to a catalogue with usable entries (checkCatalogueEntries); nothing is
    // written otherwise.
    static Install installUpdate(const qv::plist::Dictionary& checkResult,
                                 const std::filesystem::path& updatedCatalogueFile);
};
