#pragma once

#include <string>
#include <variant>

// The check of a codec ID typed or confirmed in the manual-entry sheet.
namespace qv::selection {

inline constexpr const char* kNoCodecEnteredMessage =
    "You have not selected/entered any codec.\nTarget AppleHDA.kext is back to /S/L/E, so drag "
    "again all your files if you want patch a different AppleHDA.kext";
inline constexpr const char* kInvalidLengthMessage =
    "Entered codec has an invalid lenght, must be 8 gigits!";
inline constexpr const char* kInvalidDigitsMessage =
    "Entered codec is invalid, please use only hex digits!";
inline constexpr const char* kInvalidVendorMessage =
    "Vendor ID part (first 4 digits) is invalid, please type a valid one!";
inline constexpr const char* kInvalidDeviceMessage =
    "codec ID part (last 4 digits) is invalid, please type a valid one!";
inline constexpr const char* kAbortMessage =
    "You have abort the operation!\nTarget AppleHDA.kext is back to /S/L/E, so drag again all "
    "your files if you want patch a different AppleHDA.kext";

// The entry in lower case, 8 hex digits with neither half "0000".
struct AcceptedCodecId {
    std::string text;
};

// The first check the entry fails: its red line, and whether the run's driver bundle goes back
// to the system one (only for an empty entry).
struct RefusedCodecId {
    std::string message;
    bool restoresSystemDriver = false;
};

std::variant<AcceptedCodecId, RefusedCodecId> checkManualEntry(const std::string& entry);

}  // namespace qv::selection
