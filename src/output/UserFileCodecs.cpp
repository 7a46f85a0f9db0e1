/*
 * Collects the codec IDs that the user's layout and hardware-configuration plists name, each
 * paired with the file's bare name. Other kinds of file, and files that fail to read, add nothing.
 * Each ID is written as eight lower-case hex digits, and each (file, ID) pair is recorded once, in
 * the order it is first found.
 */
#include "output/UserFileCodecs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "output/DroppedFiles.h"
#include "plist/Codec.h"

namespace qv::output {

namespace {

void addCodecId(const plist::Value* value, const std::string& file,
                std::vector<std::pair<std::string, std::string>>& found) {
    const plist::Integer* number = value ? value->integer() : nullptr;
    // Only integers from 0 to 0xffffffff are kept. A non-integer or missing value adds nothing,
    // and a negative value is turned away before asUnsigned is read.
    if (!number || number->asSigned() < 0 || number->asUnsigned() > 0xffffffffULL) {
        return;
    }
    char text[9];
    // The buffer holds eight digits plus the terminator, and zero padding keeps the width fixed:
    // 0x1A becomes "0000001a".
    std::snprintf(text, sizeof text, "%08llx",
                  static_cast<unsigned long long>(number->asUnsigned()));
    std::pair<std::string, std::string> entry{file, text};
    // The linear search drops repeats within one file, but the same ID in two files gives two
    // entries because the file name is part of the pair.
    if (std::find(found.begin(), found.end(), entry) == found.end()) {
        found.push_back(std::move(entry));
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> codecIdsOfUserFiles(
    const std::vector<std::string>& files) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const std::string& path : files) {
        const DroppedKind kind = droppedKind(path);
        if (kind != DroppedKind::LayoutFile && kind != DroppedKind::HardwareConfigFile) {
            continue;
        }
        auto content = plist::readDictionary(path);
        if (!content) {
            continue;
        }
        const std::string name = std::filesystem::path(path).filename().string();
        if (kind == DroppedKind::LayoutFile) {
            const plist::Array* refs = content->array("PathMapRef");
            // A missing array is replaced by an empty temporary, so an absent key or a
            // non-dictionary entry is simply skipped.
            for (const plist::Value& ref : refs ? *refs : plist::Array{}) {
                const plist::Array* ids = ref.dict() ? ref.dict()->array("CodecID") : nullptr;
                for (const plist::Value& id : ids ? *ids : plist::Array{}) {
                    addCodecId(&id, name, found);
                }
            }
            continue;
        }
        // The IDs sit at IOKitPersonalities, then "HDA Hardware Config Resource", then each
        // HDAConfigDefault entry's CodecID; a break anywhere in that chain yields nothing.
        const plist::Dictionary* personalities = content->dict("IOKitPersonalities");
        const plist::Dictionary* resource =
            personalities ? personalities->dict("HDA Hardware Config Resource") : nullptr;
        const plist::Array* defaults = resource ? resource->array("HDAConfigDefault") : nullptr;
        for (const plist::Value& entry : defaults ? *defaults : plist::Array{}) {
            addCodecId(entry.dict() ? entry.dict()->find("CodecID") : nullptr, name, found);
        }
    }
    return found;
}

}  // namespace qv::output
