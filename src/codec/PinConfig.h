#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A pin's configuration default: the 32 bits the firmware sets to say what sits behind the pin.
namespace qv::codec {

// Bits 31:30.
enum class PortConnectivity : std::uint8_t { Jack = 0, None = 1, Fixed = 2, Both = 3 };

// Bits 23:20.
enum class DefaultDevice : std::uint8_t {
    LineOut = 0x0,
    Speaker = 0x1,
    Headphone = 0x2,
    CD = 0x3,
    SpdifOut = 0x4,
    DigitalOtherOut = 0x5,
    ModemLine = 0x6,
    ModemHandset = 0x7,
    LineIn = 0x8,
    Aux = 0x9,
    MicIn = 0xA,
    Telephony = 0xB,
    SpdifIn = 0xC,
    DigitalOtherIn = 0xD,
    Reserved = 0xE,
    Other = 0xF,
};

struct PinConfig {
    std::uint32_t raw = 0;
    PortConnectivity connectivity = PortConnectivity::Jack;
    // Bits 29:28: 0 external on the main chassis, 1 internal, 2 separate chassis, 3 other.
    std::uint8_t grossLocation = 0;
    // Bits 27:24: 0 n/a, 1 rear, 2 front, 3 left, 4 right, 5 top, 6 bottom, 7-9 special.
    std::uint8_t geometricLocation = 0;
    DefaultDevice device = DefaultDevice::LineOut;
    // Bits 19:16 ("1/8", "RCA", ...).
    std::uint8_t connectionType = 0;
    // Bits 15:12.
    std::uint8_t color = 0;
    // Bits 11:8; bit 8 set says jack detection is not available.
    std::uint8_t misc = 0;
    // Bits 7:4 and 3:0.
    std::uint8_t association = 0;
    std::uint8_t sequence = 0;

    bool jackDetect() const { return (misc & 0x1u) == 0; }
    // A pin with no physical connection is not wired.
    bool wired() const { return connectivity != PortConnectivity::None; }
    // S/PDIF or other digital devices.
    bool digitalDevice() const;
    bool operator==(const PinConfig&) const = default;
};

PinConfig decodePinConfig(std::uint32_t raw);

// Names as a reader of a codec dump knows them: "Jack", "Fixed", ...; "Line Out", "Speaker",
// "HP Out", "Mic"; "1/8", "RCA"; "Green"; "Ext Rear", "Int", "Front"...
std::string_view connectivityName(PortConnectivity connectivity);
std::string_view deviceName(DefaultDevice device);
std::string_view connectionTypeName(std::uint8_t connectionType);
std::string_view colorName(std::uint8_t color);
// The location as one text from gross and geometric location ("Ext Rear", "Int ATAPI").
std::string locationName(const PinConfig& config);

}  // namespace qv::codec
