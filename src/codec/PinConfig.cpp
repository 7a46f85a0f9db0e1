/*
 * Splits a 32-bit pin configuration default into its fields and names each field as a codec dump
 * shows it. decodePinConfig shifts and masks the raw value once and keeps raw for display and
 * comparison. The name functions index fixed tables and mask their index, so any field value, even
 * one outside the enum's listed values, maps to some text. locationName combines gross and
 * geometric location to recognise the special locations.
 */
#include "codec/PinConfig.h"

#include <array>

namespace qv::codec {

PinConfig decodePinConfig(std::uint32_t raw) {
    PinConfig config;
    config.raw = raw;
    // The top two bits give a value from 0 to 3, and each is a PortConnectivity value.
    config.connectivity = static_cast<PortConnectivity>(raw >> 30);
    config.grossLocation = static_cast<std::uint8_t>((raw >> 28) & 0x3u);
    // Example: 0x01014010 gives connectivity Jack, gross 0, geometric 1, device 0, connection type
    // 1, colour 4, misc 0, association 1 and sequence 0, which the names turn into Jack, Ext Rear,
    // Line Out, 1/8 and Green.
    config.geometricLocation = static_cast<std::uint8_t>((raw >> 24) & 0xFu);
    config.device = static_cast<DefaultDevice>((raw >> 20) & 0xFu);
    config.connectionType = static_cast<std::uint8_t>((raw >> 16) & 0xFu);
    config.color = static_cast<std::uint8_t>((raw >> 12) & 0xFu);
    config.misc = static_cast<std::uint8_t>((raw >> 8) & 0xFu);
    config.association = static_cast<std::uint8_t>((raw >> 4) & 0xFu);
    config.sequence = static_cast<std::uint8_t>(raw & 0xFu);
    return config;
}

bool PinConfig::digitalDevice() const {
    switch (device) {
        case DefaultDevice::SpdifOut:
        case DefaultDevice::DigitalOtherOut:
        case DefaultDevice::SpdifIn:
        case DefaultDevice::DigitalOtherIn:
            return true;
        default:
            return false;
    }
}

std::string_view connectivityName(PortConnectivity connectivity) {
    static constexpr std::array<std::string_view, 4> kNames{"Jack", "N/A", "Fixed", "Both"};
    // Masking keeps the index inside the table for any enum value.
    return kNames[static_cast<std::size_t>(connectivity) & 0x3u];
}

std::string_view deviceName(DefaultDevice device) {
    static constexpr std::array<std::string_view, 16> kNames{
        "Line Out",   "Speaker",    "HP Out",   "CD",   "SPDIF Out", "Digital Out",
        "Modem Line", "Modem Hand", "Line In",  "Aux",  "Mic",       "Telephony",
        "SPDIF In",   "Digital In", "Reserved", "Other"};
    return kNames[static_cast<std::size_t>(device) & 0xFu];
}

std::string_view connectionTypeName(std::uint8_t connectionType) {
    static constexpr std::array<std::string_view, 16> kNames{
        "Unknown", "1/8", "1/4",  "ATAPI", "RCA", "Optical", "Digital", "Analog",
        "DIN",     "XLR", "RJ11", "Comb",  "0xc", "0xd",     "0xe",     "Other"};
    return kNames[connectionType & 0xFu];
}

std::string_view colorName(std::uint8_t color) {
    static constexpr std::array<std::string_view, 16> kNames{
        "Unknown", "Black", "Grey", "Blue", "Green", "Red", "Orange", "Yellow",
        "Purple",  "Pink",  "0xa",  "0xb",  "0xc",   "0xd", "White",  "Other"};
    return kNames[color & 0xFu];
}

std::string locationName(const PinConfig& config) {
    static constexpr std::array<std::string_view, 4> kGross{"Ext", "Int", "Sep", "Oth"};
    static constexpr std::array<std::string_view, 7> kGeometric{"N/A",   "Rear", "Front", "Left",
                                                                "Right", "Top",  "Bottom"};
    struct Special {
        std::uint8_t location;
        std::string_view name;
    };
    static constexpr std::array<Special, 7> kSpecials{{{0x07, "Rear Panel"},
                                                       {0x08, "Drive Bar"},
                                                       {0x17, "Riser"},
                                                       {0x18, "HDMI"},
                                                       {0x19, "ATAPI"},
                                                       {0x37, "Mobile-In"},
                                                       {0x38, "Mobile-Out"}}};
    // The combined value puts gross location above geometric: internal (1) with geometric 8 is
    // 0x18, "Int HDMI"; external with geometric 7 is 0x07, "Ext Rear Panel".
    const std::uint8_t location =
        static_cast<std::uint8_t>(config.grossLocation << 4 | config.geometricLocation);
    // A geometric value from 7 to 15 reads "Special" unless the combined value is in kSpecials;
    // for example, external with geometric 9 gives "Ext Special".
    std::string_view place = "Special";
    if (config.geometricLocation < kGeometric.size()) {
        place = kGeometric[config.geometricLocation];
    }
    // A special entry replaces the geometric name; the entries' values are distinct, so at most
    // one matches.
    for (const Special& special : kSpecials) {
        if (special.location == location) {
            place = special.name;
        }
    }
    std::string name(kGross[config.grossLocation & 0x3u]);
    name += ' ';
    name += place;
    return name;
}

}  // namespace qv::codec
