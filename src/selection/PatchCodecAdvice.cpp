/*
 * Chooses which of several driver codecs the user's codec should replace, and words the advice
 * above the menu; both compare codec IDs as hex numbers and prefer one not above the target.
 */
#include "selection/PatchCodecAdvice.h"

#include <charconv>
#include <optional>

#include "catalogue/SupportedCodecTable.h"

namespace qv::selection {

namespace {

std::optional<std::uint32_t> idValue(const std::optional<std::string>& text) {
    std::uint32_t value = 0;
    // A missing ID, or one that does not start with hex digits, gives nothing; "10ec0892" gives
    // 0x10ec0892.
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), value, 16).ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

bool notAbove(const std::string& patchCodecName, std::uint32_t target) {
    const auto patch = idValue(codecIdOfName(patchCodecName));
    // A patch codec whose ID cannot be read counts as above the target.
    return patch && *patch <= target;
}

}  // namespace

std::size_t preferredPatchCodec(const std::string& targetId,
                                const std::vector<std::string>& patchCodecNames) {
    const auto target = idValue(targetId);
    // An unreadable target skips the loop and gives index 0; for target 10ec0892 and patch IDs
    // 10ec0899 and 10ec0885, the result is 1.
    for (std::size_t i = 0; target && i < patchCodecNames.size(); ++i) {
        if (notAbove(patchCodecNames[i], *target)) {
            return i;
        }
    }
    return 0;
}

std::string patchCodecAdvice(const std::string& targetId,
                             const std::vector<std::string>& patchCodecNames) {
    std::string text = "Your codec can take the place of more than one codec of AppleHDA.kext.\n";
    const auto target = idValue(targetId);
    const std::size_t preferred = preferredPatchCodec(targetId, patchCodecNames);
    // Index 0 may be only the fallback, so the preference is named only when it really is not
    // above; otherwise the text just asks for a choice.
    if (target && preferred < patchCodecNames.size() &&
        notAbove(patchCodecNames[preferred], *target)) {
        text += "Prefer " + patchCodecNames[preferred] +
                ": its codec ID is below yours, so only the codec ID is replaced in the driver";
        for (std::size_t i = 0; i < patchCodecNames.size(); ++i) {
            // Other codecs above the target get the zeroed-comparisons warning, while those not
            // above go unmentioned.
            if (i != preferred && !notAbove(patchCodecNames[i], *target)) {
                text += "; in place of " + patchCodecNames[i] +
                        ", the driver's range comparisons between the two IDs are zeroed too";
            }
        }
        text += ". Choose the other only if the preferred one gives no sound.\n";
    }
    return text + "Choose the codec to replace:";
}

}  // namespace qv::selection
