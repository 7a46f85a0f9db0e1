#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The constant table of the codecs a patch can be made for: name, codec ID text (as written,
// three IDs carry capitals) and the patch codec(s) whose ID the driver's code path reuses.
namespace qv::selection {

struct SupportedCodec {
    std::string_view name;
    std::string_view codecId;
    // Empty: no patch codec; one name; or two names the user chooses between, in order.
    std::vector<std::string_view> patchCodecs;
};

// The 59 rows in table order.
const std::vector<SupportedCodec>& supportedCodecTable();
// The order of menu titles: case-insensitive, character by character ("ALC1150" before
// "ALC233"); titles equal but for case keep a fixed order.
bool menuOrderLess(std::string_view a, std::string_view b);
// Names sorted as the menus show them (menuOrderLess).
std::vector<std::string> supportedCodecNamesSorted();
const SupportedCodec* codecNamed(std::string_view name);
// Codec ID text of a name, as written in the table; nullopt for an unknown name.
std::optional<std::string> codecIdOfName(std::string_view name);
// The row whose codec ID equals the text, compared ignoring case; where two rows share an ID
// the row written in lower case wins.
const SupportedCodec* codecWithId(std::string_view codecId);

}  // namespace qv::selection
