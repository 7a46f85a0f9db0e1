/*
 * Derives the names a codec is shown and filed under from the codec name table, the dump's own
 * name and the codec ID. `tableKnowsModel` decides whether the table's answer is usable.
 * `codecRealName` falls back from the table to the dump's name and then to the vendor plus the ID,
 * and `codecModel` reduces that real name to folder-name letters.
 */
#include "codec/CodecName.h"

#include <algorithm>
#include <cctype>

#include "hardware/CodecNames.h"
#include "platform/TextCase.h"

namespace qv::codec {

namespace {

bool tableKnowsModel(const std::string& name) {
    return name != "Unknown Codec" && name != "NULL Codec" && !name.ends_with("(Unknown)");
}

// The vendor's name in the table ("Realtek", "Analog Devices"); empty where it has none.
std::string vendorName(std::uint32_t codecId) {
    // The ID is looked up with its low 16 bits all set; only an answer ending in " (Unknown)"
    // yields a vendor, which is the text before that ending.
    const std::string name = hardware::codecNameForId(codecId | 0xFFFF);
    const std::string unknown = " (Unknown)";
    return name.ends_with(unknown) ? name.substr(0, name.size() - unknown.size()) : std::string();
}

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The name without a word's "_X" ending, X one hex digit.
std::string withoutRowEndings(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A word ends after the digit when the digit is the last character or a space follows it,
        // so "VIA VT1802_0" loses "_0"; a "_0" at the start or after a space is kept.
        const bool wordEnds = i + 2 == name.size() || (i + 2 < name.size() && name[i + 2] == ' ');
        if (name[i] == '_' && i > 0 && name[i - 1] != ' ' && wordEnds && isHexDigit(name[i + 1])) {
            ++i;
            continue;
        }
        out += name[i];
    }
    return out;
}

}  // namespace

std::string codecDisplayName(const Codec& codec) {
    std::string name = hardware::codecNameForId(codec.vendorId, codec.revisionId);
    // An empty dump name falls back to the table's answer even where that answer is "Unknown
    // Codec".
    if (tableKnowsModel(name) || codec.name.empty()) {
        return name;
    }
    return codec.name;
}

std::string codecRealName(const Codec& codec) {
    std::string name = hardware::codecNameForId(codec.vendorId, codec.revisionId);
    if (!tableKnowsModel(name)) {
        const std::string vendor = vendorName(codec.vendorId);
        name = !codec.name.empty() && !codec.name.starts_with("Generic")
                   ? codec.name
                   : (vendor.empty() ? "Codec" : vendor) + " " + hex32(codec.vendorId);
    }
    return withoutRowEndings(name);
}

std::string codecModel(const Codec& codec) {
    std::string name = codecRealName(codec);
    const std::string vendor = vendorName(codec.vendorId);
    if (!vendor.empty() && startsWithIgnoringCase(name, vendor + " ")) {
        name = name.substr(vendor.size() + 1);
    }
    // `find` gives npos where there is no " (", and `substr` then keeps the whole name.
    name = name.substr(0, name.find(" ("));
    std::string model;
    // Letters, digits, '-' and '_' are kept, spaces and slashes become '-', and anything else is
    // dropped, so "CX20751/2" gives "CX20751-2".
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
            model += c;
        } else if (c == ' ' || c == '/') {
            model += '-';
        }
    }
    return model.empty() ? hex32(codec.vendorId) : model;
}

std::string codecLine(const Codec& codec) {
    return codecDisplayName(codec) + ", codec ID " + hex32(codec.vendorId) + " at address " +
           std::to_string(codec.address);
}

}  // namespace qv::codec
