#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/Console.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"
#include "platform/Result.h"
#include "plist/Value.h"

// How start-up finds and loads the patch catalogue.
namespace qv::catalogue {

struct LoadedCatalogue {
    plist::Dictionary catalogue;
    std::int64_t version = 0;
};

// Makes the support folder with its parents: the data folder that holds it ($XDG_DATA_HOME,
// ~/.local/share) need not exist on a fresh account, and without it no update could ever be
// installed. A failure shows later, when an update cannot be written.
void makeSupportFolder(const Paths& paths);

// The catalogue file start-up reads: the updated copy in the support folder when it exists
// and the no-update marker does not, the shipped one otherwise. The marker is looked for only
// when the updated copy exists.
std::filesystem::path chooseCatalogueFile(const Paths& paths);

// Reads a catalogue file on the calling thread and unpacks its payload on the global queue
// while the caller waits.
Result<LoadedCatalogue> loadCatalogueUnpackingOn(dispatch::GlobalQueue& queue,
                                                 const std::filesystem::path& file);

// The catalogue start-up uses: the chosen file, or the shipped one when the chosen file cannot
// be used (one red line), or none when the shipped one cannot be used either (one more red
// line).
std::optional<LoadedCatalogue> loadStartupCatalogue(const Paths& paths,
                                                    dispatch::GlobalQueue& queue, Console& console);

}  // namespace qv::catalogue
