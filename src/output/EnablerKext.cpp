/*
 * Makes the enabler kext: staging is cleared, the template is copied into it, and the layout-id in
 * the copy's Info.plist is rewritten. The result is always written back as XML, whatever the
 * template's format was.
 */
#include "output/EnablerKext.h"

#include "output/LayoutId.h"
#include "platform/Files.h"
#include "plist/Codec.h"

namespace qv::output {

namespace fs = std::filesystem;

std::string enablerFolderName(std::uint32_t layout) {
    return "DUVIdovezi" + std::to_string(layout);
}

// The lookup stops at the first missing level, so the description stays untouched whenever false
// is returned.
bool setEnablerLayoutId(plist::Dictionary& description, std::uint32_t layout) {
    plist::Dictionary* personalities = description.dict("IOKitPersonalities");
    plist::Dictionary* enabler = personalities ? personalities->dict("DUVIdovezi") : nullptr;
    plist::Dictionary* properties = enabler ? enabler->dict("HDAProperties") : nullptr;
    if (!properties) {
        return false;
    }
    const auto bytes = layoutIdBytes(layout);
    // Stored as four bytes of data, least significant first. Layout 7 gives 07 00 00 00.
    properties->set("layout-id", plist::Data(bytes.begin(), bytes.end()));
    return true;
}

Status stageEnabler(const fs::path& templateBundle, const fs::path& staging, std::uint32_t layout) {
    // Clears staging first, so the copy never lands on or beside an older enabler.
    if (auto cleared = files::removeIfPresent(staging); !cleared) {
        return cleared;
    }
    if (auto copied = files::copyItem(templateBundle, staging); !copied) {
        return copied;
    }
    const fs::path infoPath = staging / "Contents/Info.plist";
    auto description = plist::readDictionary(infoPath);
    if (!description) {
        // The reader's error text is carried on as the Status error.
        return Status(Error{description.error()});
    }
    if (!setEnablerLayoutId(*description, layout)) {
        return Status(Error{"the template has no IOKitPersonalities → DUVIdovezi → HDAProperties"});
    }
    return plist::writeFile(infoPath, *description, plist::Format::Xml,
                            files::Durability::Unsynced);
}

}  // namespace qv::output
