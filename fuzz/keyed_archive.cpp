#include <cstddef>
#include <cstdint>

#include "PlistRoundTrip.h"
#include "Require.h"
#include "catalogue/CatalogueFile.h"
#include "plist/KeyedArchive.h"

// Keyed archives, as the catalogue's "Support" payload holds one once inflated: what unarchives
// archives again and unarchives to the same value; a dictionary is checked as a catalogue.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    const auto root = plist::unarchive(plist::Data(data, data + size));
    if (!root) {
        fuzz::require(!root.error().empty(), "a refusal says why");
        return 0;
    }
    const auto archived = plist::archive(*root);
    fuzz::require(archived.ok(), "what unarchives archives again");
    const auto back = plist::unarchive(*archived);
    fuzz::require(back.ok() && fuzz::sameValue(*back, *root),
                  "an archive archived again unarchives to the same value");
    if (const plist::Dictionary* catalogue = root->dict()) {
        (void)catalogue::checkCatalogueEntries(*catalogue);
    }
    return 0;
}
