/*
 * Reads the machine's maker and model names from sysfs DMI files and normalizes them. Each file is
 * read as bytes and passed through dmiText, which trims whitespace and NUL bytes and maps firmware
 * placeholder strings to empty. A failed read yields an empty name, so a missing file and a
 * placeholder look the same to callers.
 */
#include "hardware/BoardIdentity.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/Files.h"
#include "platform/TextCase.h"

namespace qv::hardware {

namespace {

std::string readDmiFile(const std::filesystem::path& file) {
    Result<Bytes> bytes = files::readBytes(file, 4096);
    if (!bytes) {
        return {};
    }
    // The raw bytes become a string so that dmiText can trim them.
    return dmiText(std::string(bytes->begin(), bytes->end()));
}

}  // namespace

std::string dmiText(std::string text) {
    // NUL counts as space because firmware often pads these fields with zero bytes.
    const auto space = [](unsigned char c) { return std::isspace(c) != 0 || c == 0; };
    while (!text.empty() && space(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    const auto first = std::ranges::find_if_not(text, [&](char c) { return space(c); });
    text.erase(text.begin(), first);
    // Example: "  Default string\n" trims to "Default string", which matches a placeholder, so an
    // empty string is returned; matching ignores case.
    static constexpr std::array<std::string_view, 12> kPlaceholders{"To Be Filled By O.E.M.",
                                                                    "To be filled by O.E.M.",
                                                                    "Default string",
                                                                    "System Product Name",
                                                                    "System manufacturer",
                                                                    "Not Specified",
                                                                    "Not Applicable",
                                                                    "OEM",
                                                                    "None",
                                                                    "1.0",
                                                                    "0.1",
                                                                    "Type1ProductConfigId"};
    for (std::string_view placeholder : kPlaceholders) {
        if (equalIgnoringCase(text, placeholder)) {
            return {};
        }
    }
    return text;
}

BoardIdentity readDmiIdentity(const std::filesystem::path& sysfsRoot) {
    const std::filesystem::path dmi = sysfsRoot / "class" / "dmi" / "id";
    BoardIdentity identity;
    identity.systemVendor = readDmiFile(dmi / "sys_vendor");
    identity.productName = readDmiFile(dmi / "product_name");
    identity.productVersion = readDmiFile(dmi / "product_version");
    identity.boardVendor = readDmiFile(dmi / "board_vendor");
    identity.boardName = readDmiFile(dmi / "board_name");
    return identity;
}

}  // namespace qv::hardware
