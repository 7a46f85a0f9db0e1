/*
 * Picks one codec among those read from a dump and words the messages about analog codecs.
 * Throughout, "analog" means hasWiredAnalogPins. chooseCodec takes an explicit index as given;
 * otherwise it prefers the first analog codec, limited to one address when an address was given,
 * and falls back to the first match. analogCodecs finds the analog positions, and the two text
 * functions phrase what a caller reports when there are several or none.
 */
#include "codec/CodecChoice.h"

#include <string>

#include "codec/CodecName.h"
#include "codec/PinRoles.h"

namespace qv::codec {

namespace {

// Comma-joined in text order, e.g. "0, 2".
std::string addressList(const std::vector<Codec>& codecs) {
    std::string list;
    for (const Codec& codec : codecs) {
        list += (list.empty() ? "" : ", ") + std::to_string(codec.address);
    }
    return list;
}

}  // namespace

Result<std::size_t> chooseCodec(const std::vector<Codec>& codecs, const CodecChoice& choice) {
    if (codecs.empty()) {
        return Error{"the text holds no codec"};
    }
    // Giving both is refused before either is used.
    if (choice.index && choice.address) {
        return Error{"--index and --address each choose a codec: give one of them"};
    }
    if (choice.index) {
        // With 3 codecs, index 3 fails and the message reads "--index 0 to 2". The non-empty check
        // above keeps size() - 1 from wrapping.
        if (*choice.index >= codecs.size()) {
            return Error{"there is no codec " + std::to_string(*choice.index) +
                         ": the text holds " + std::to_string(codecs.size()) + " (--index 0 to " +
                         std::to_string(codecs.size() - 1) + ")"};
        }
        return std::size_t{*choice.index};
    }
    // Each codec at the wanted address, or every codec when none was given, is tested. The first
    // analog one returns at once; otherwise the first match is remembered.
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < codecs.size(); ++i) {
        if (choice.address && codecs[i].address != *choice.address) {
            continue;
        }
        if (hasWiredAnalogPins(codecs[i])) {
            return i;
        }
        first = first.value_or(i);
    }
    // first stays empty only when an address was given and no codec matched, because without an
    // address index 0 always sets it. Reading *choice.address is therefore sound here.
    if (!first) {
        return Error{"no codec of the text sits at address " + std::to_string(*choice.address) +
                     " (addresses in the text: " + addressList(codecs) + ")"};
    }
    return *first;
}

std::vector<std::size_t> analogCodecs(const std::vector<Codec>& codecs) {
    std::vector<std::size_t> analog;
    for (std::size_t i = 0; i < codecs.size(); ++i) {
        if (hasWiredAnalogPins(codecs[i])) {
            analog.push_back(i);
        }
    }
    return analog;
}

std::string analogCodecsText(const std::vector<Codec>& codecs,
                             const std::vector<std::size_t>& positions) {
    std::string addresses;
    // Separators run "", ", " and then " and " before the last: addresses 0, 1, 2 give "0, 1 and
    // 2", and two give "0 and 1".
    for (std::size_t i = 0; i < positions.size(); ++i) {
        addresses += (i == 0                      ? ""
                      : i + 1 == positions.size() ? " and "
                                                  : ", ") +
                     std::to_string(codecs[positions[i]].address);
    }
    // The wording is plural; the header calls this for two positions or more.
    return "This dump holds " + std::to_string(positions.size()) + " analog codecs, at addresses " +
           addresses + " (a board may carry its front-panel jacks on a second codec)";
}

std::string noAnalogCodecText(const std::vector<Codec>& codecs) {
    std::string held;
    for (const Codec& codec : codecs) {
        // Each codec reads as "<name> at address <n>", comma-joined.
        held += (held.empty() ? "" : ", ") + codecDisplayName(codec) + " at address " +
                std::to_string(codec.address);
    }
    return "it holds no analog codec, only codecs without wired analog pins (HDMI or DisplayPort "
           "codecs have none): " +
           held +
           ". Take the dump of the board's analog codec: on Linux one of "
           "/proc/asound/card*/codec#* (the one whose codec is a Realtek, Conexant, IDT, Cirrus "
           "Logic or other analog codec), or an alsa-info report of the whole machine";
}

}  // namespace qv::codec
