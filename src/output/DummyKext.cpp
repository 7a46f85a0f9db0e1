/*
 * Assembles the dummy kext inside the working area. It makes the executable and resources folders,
 * copies the patched resources (named by codec kind and resource format), writes an Info.plist
 * that merges the working driver's description with the plug-in's hardware-config personality, and
 * links the executable to the system driver's. createDummyFromWorkingCopy runs these steps in
 * order. writeDummyDescriptionAndLink is also called on its own, and it needs the folders to exist
 * already.
 */
#include "output/DummyKext.h"

#include "platform/Files.h"
#include "plist/Codec.h"

namespace qv::output {

namespace {

constexpr const char* kPersonality = "HDA Hardware Config Resource";

}  // namespace

// A desktop gets layouts 5, 7 and 9, anything else gets layout 3, and Platforms.xml is always
// added. With expected 3 and a laptop, the names are "layout3.xml.zlib" and "Platforms.xml.zlib".
std::vector<std::string> dummyResourceNames(bool isDesktop, std::int64_t expected) {
    std::vector<std::string> names =
        isDesktop ? std::vector<std::string>{"layout5.xml", "layout7.xml", "layout9.xml"}
                  : std::vector<std::string>{"layout3.xml"};
    names.push_back("Platforms.xml");
    if (expected < 4) {
        for (std::string& name : names) {
            name += ".zlib";
        }
    }
    return names;
}

std::optional<plist::Dictionary> dummyDescription(plist::Dictionary driverDescription,
                                                  const plist::Dictionary& pluginDescription) {
    const plist::Dictionary* pluginPersonalities = pluginDescription.dict("IOKitPersonalities");
    const plist::Value* personality =
        pluginPersonalities ? pluginPersonalities->find(kPersonality) : nullptr;
    if (!personality) {
        return std::nullopt;
    }
    // Version strings high enough that the dummy's description claims a very high version.
    driverDescription.set("CFBundleShortVersionString", "999.1.1");
    driverDescription.set("CFBundleVersion", "999.1.1fc1");
    // Adds an empty personalities dictionary when there is none, so that the dict() call on the
    // next line is never null.
    if (!driverDescription.dict("IOKitPersonalities")) {
        driverDescription.set("IOKitPersonalities", plist::Dictionary{});
    }
    driverDescription.dict("IOKitPersonalities")->set(kPersonality, *personality);
    return driverDescription;
}

Status createDummyFolders(const WorkingArea& area) {
    if (auto made = files::createFolderWithin(area.root, area.dummyMacOS()); !made) {
        return made;
    }
    return files::createFolderWithin(area.root, area.dummyResources());
}

bool writeDummyDescriptionAndLink(const WorkingArea& area) {
    // Read together with its format, so the dummy's Info.plist is written in the same XML or
    // binary form as the driver's.
    auto driverDescription = plist::readDictionaryFile(area.workingInfo());
    if (!driverDescription) {
        return false;
    }
    auto pluginDescription = plist::readDictionary(area.hardwareConfigInfo());
    if (!pluginDescription) {
        return false;
    }
    auto description = dummyDescription(std::move(driverDescription->root), *pluginDescription);
    return description &&
           plist::writeFile(area.dummyKext() / "Contents/Info.plist", *description,
                            driverDescription->format, files::Durability::Unsynced) &&
           files::createSymbolicLink(area.dummyMacOS() / "AppleHDA", kSystemDriverExecutable);
}

bool createDummyFromWorkingCopy(const WorkingArea& area, bool isDesktop, std::int64_t expected) {
    // Every step runs even after an earlier one fails. The copy call sits left of "&& copied", so
    // a failure never short-circuits the copies that follow, and copied ends false if any step
    // failed.
    bool copied = createDummyFolders(area).ok();
    for (const std::string& name : dummyResourceNames(isDesktop, expected)) {
        copied =
            files::copySelfContained(area.workingResources() / name, area.dummyResources() / name)
                .ok() &&
            copied;
    }
    // The description and link are written only when the folders and every resource were made.
    return copied && writeDummyDescriptionAndLink(area);
}

}  // namespace qv::output
