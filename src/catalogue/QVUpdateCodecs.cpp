/*
 * Fetches the update manifest, decides whether it is newer than the catalogue in use, and installs
 * it. getUpdateComparecurrentVersion produces a Check whose result is either the whole manifest or
 * the no-update marker. installUpdate takes that result, checks that its catalogue unpacks to
 * usable entries, and only then writes it. The marker key is how the first call tells the second
 * that there is nothing to do.
 */
#include "catalogue/QVUpdateCodecs.h"

#include <cstdlib>

#include "catalogue/CatalogueFile.h"
#include "catalogue/URLConnection.h"
#include "plist/Codec.h"

std::string QVUpdateCodecs::manifestURL() {
    const char* overridden = std::getenv("QUORVANE_UPDATE_URL");
    // An empty QUORVANE_UPDATE_URL counts as unset.
    return overridden && *overridden ? overridden : kBuiltInManifestURL;
}

QVUpdateCodecs::Check QVUpdateCodecs::getUpdateComparecurrentVersion(
    std::int64_t currentVersion, const std::string& manifestAddress,
    const std::atomic<bool>* cancelled) {
    Check check;
    URLConnection::Request request{manifestAddress};
    URLConnection::Response response;
    URLConnection::Error error;
    URLConnection connection;
    connection.limits.cancelled = cancelled;
    std::optional<qv::plist::Data> body = connection.sendRequest(&request, &response, &error);
    if (!body) {
        check.problem = "cannot fetch " + manifestAddress + ": " + error.description;
    } else if (response.statusCode < 200 || response.statusCode > 299) {
        // An error page (or a server's stale answer with an error status) is never a manifest.
        check.problem =
            manifestAddress + " answered with HTTP status " + std::to_string(response.statusCode);
    } else if (qv::Result<qv::plist::Value> manifest = qv::plist::parse(*body); !manifest) {
        check.problem =
            "the answer from " + manifestAddress + " is not a property list: " + manifest.error();
    } else if (const qv::plist::Dictionary* entries = manifest->dict(); !entries) {
        check.problem = "the manifest at " + manifestAddress + " is not a dictionary";
    } else {
        check.remoteVersion = qv::catalogue::versionOfCatalogueFile(*entries);
        // Equal versions are not an update: a manifest at version 5 against a current version of 5
        // leaves result empty.
        if (currentVersion < *check.remoteVersion) {
            check.result = *entries;
        }
    }
    // Every path that did not keep the manifest ends here, failures included, so any Check result
    // can be handed to installUpdate.
    if (check.result.empty()) {
        check.result.set(kNoUpdateKey, true);
    }
    return check;
}

QVUpdateCodecs::Install QVUpdateCodecs::installUpdate(
    const qv::plist::Dictionary& checkResult, const std::filesystem::path& updatedCatalogueFile) {
    // The marker test comes first, so a no-update result is never unpacked or validated.
    if (checkResult.contains(kNoUpdateKey)) {
        return {Installation::NoUpdate, ""};
    }
    qv::Result<qv::plist::Dictionary> catalogue = qv::catalogue::unpackCatalogue(checkResult);
    if (!catalogue) {
        return {Installation::InvalidManifest, catalogue.error()};
    }
    // A catalogue that unpacks but would leave the menus empty must not replace a working one.
    if (qv::Status usable = qv::catalogue::checkCatalogueEntries(*catalogue); !usable) {
        return {Installation::InvalidManifest, usable.error()};
    }
    // What is written is the manifest as fetched, not the unpacked catalogue, so the file keeps
    // the same form as the manifest.
    qv::Status written = qv::plist::writeFile(updatedCatalogueFile, checkResult);
    if (!written) {
        return {Installation::WriteFailed, written.error()};
    }
    return {Installation::Installed, ""};
}
