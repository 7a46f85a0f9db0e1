/*
 * Picks and loads the patch catalogue at startup. chooseCatalogueFile prefers a downloaded
 * catalogue unless updates are marked off. loadCatalogueUnpackingOn reads the file on the calling
 * thread, unpacks it on a dispatch queue, and waits for the result. loadStartupCatalogue falls
 * back to the shipped catalogue when the chosen one fails and reports each failure on the console,
 * so the caller only needs to handle the case where no catalogue loaded.
 */
#include "catalogue/CatalogueLoading.h"

#include "catalogue/CatalogueFile.h"
#include "platform/Files.h"
#include "plist/Codec.h"

namespace qv::catalogue {

void makeSupportFolder(const Paths& paths) {
    (void)files::createFolder(paths.supportFolder, true);
}

std::filesystem::path chooseCatalogueFile(const Paths& paths) {
    // The downloaded catalogue is used only while no "no update" marker exists. Otherwise the
    // shipped one is used, even if a downloaded file is present.
    if (files::exists(paths.updatedCatalogueFile()) && !files::exists(paths.noUpdateMarker())) {
        return paths.updatedCatalogueFile();
    }
    return paths.resourceCatalogueFile();
}

Result<LoadedCatalogue> loadCatalogueUnpackingOn(dispatch::GlobalQueue& queue,
                                                 const std::filesystem::path& file) {
    Result<plist::Dictionary> read = plist::readDictionary(file);
    if (!read) {
        return Error{read.error()};
    }
    const plist::Dictionary& catalogueFile = *read;
    std::optional<Result<plist::Dictionary>> unpacked;
    dispatch::Semaphore unpackedSignal(0);
    // The lambda captures locals by reference. They stay valid because this function waits on the
    // semaphore before returning or reading `unpacked`.
    queue.async([&] {
        unpacked = unpackCatalogue(catalogueFile);
        unpackedSignal.release();
    });
    // `unpacked` is assigned before release, so once acquire returns it always holds a value and
    // the dereference below is sound.
    unpackedSignal.acquire();
    if (!*unpacked) {
        return Error{unpacked->error()};
    }
    // The version is read from the outer file dictionary, not from the unpacked catalogue.
    return LoadedCatalogue{std::move(unpacked->value()), versionOfCatalogueFile(catalogueFile)};
}

std::optional<LoadedCatalogue> loadStartupCatalogue(const Paths& paths,
                                                    dispatch::GlobalQueue& queue,
                                                    Console& console) {
    const std::filesystem::path chosen = chooseCatalogueFile(paths);
    const std::filesystem::path shipped = paths.resourceCatalogueFile();
    Result<LoadedCatalogue> loaded = loadCatalogueUnpackingOn(queue, chosen);
    // The fallback is tried only when the chosen file was the downloaded one. When the shipped
    // file itself fails, retrying it would fail the same way.
    if (!loaded && chosen != shipped) {
        console.appendText("\nThe patch catalogue " + chosen.string() + " cannot be used (" +
                               loaded.error() + "); using the shipped catalogue instead.",
                           Color::Red);
        loaded = loadCatalogueUnpackingOn(queue, shipped);
    }
    if (!loaded) {
        console.appendText("\nThe shipped patch catalogue " + shipped.string() +
                               " cannot be used (" + loaded.error() +
                               "); the codec menus stay empty.",
                           Color::Red);
        // Returning nullopt after both messages leaves the caller nothing to report, only empty
        // menus.
        return std::nullopt;
    }
    return std::move(loaded.value());
}

}  // namespace qv::catalogue
