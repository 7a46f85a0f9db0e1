#pragma once

#include <optional>
#include <string>
#include <variant>

// The check of a codec ID typed or confirmed in the manual-entry sheet.
namespace qv::selection {

inline constexpr const char* kNoCodecEnteredMessage =
    "You have not selected/entered any codec.\nType your codec ID (8 hex digits) or pick your "
    "codec from the list, then press Go: the files you gave are kept.";
inline constexpr const char* kInvalidLengthMessage =
    "Entered codec has an invalid lenght, must be 8 gigits!";
inline constexpr const char* kInvalidDigitsMessage =
    "Entered codec is invalid, please use only hex digits!";
inline constexpr const char* kInvalidVendorMessage =
    "Vendor ID part (first 4 digits) is invalid, please type a valid one!";
inline constexpr const char* kInvalidDeviceMessage =
    "codec ID part (last 4 digits) is invalid, please type a valid one!";
// What follows the cancelling of the sheet when it gives up the dropped driver bundle.
inline std::string backToSystemDriverBundleMessage(const std::string& systemBundle) {
    return "The next run patches " + systemBundle +
           " again: drop your files again to patch another AppleHDA.kext.";
}

// The entry in lower case, 8 hex digits with neither half "0000".
// A codec outside the supported table is patched in place of this one.
inline constexpr const char* kFallbackPatchCodec = "ADI 1984";

struct AcceptedCodecId {
    std::string text;
};

// The first check the entry fails, with its red line.
struct RefusedCodecId {
    std::string message;
};

std::variant<AcceptedCodecId, RefusedCodecId> checkManualEntry(const std::string& entry);

// The text without its "0x" or "0X" prefixes (one at the start or after a character that is not
// a hex digit), the form Linux shows codec IDs in: "0x10ec0892" gives "10ec0892".
std::string withoutHexPrefixes(const std::string& text);

// What the codec ID field keeps of a typed text: no "0x" prefix, lower-case hex digits only,
// at most 8 of them.
std::string filteredCodecIdEntry(const std::string& text);

// A codec ID given as text (a command-line argument): "0x" prefixes, spaces, colons and dashes
// dropped, then exactly 8 hex digits, returned in lower case; nothing for anything else.
std::optional<std::string> parseCodecId(const std::string& text);

}  // namespace qv::selection
