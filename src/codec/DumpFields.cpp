/*
 * Parses single lines of a codec dump into node headers, amplifier caps, leading hex values and
 * connection entries, and returns a worded error for malformed input. The helpers split words on
 * spaces, tabs and commas. All numbers are read through parseHex, so every field is hexadecimal
 * and at most 32 bits. The node and connection parsers also cap IDs at kLargestNodeId.
 */
#include "codec/DumpFields.h"

#include <array>
#include <charconv>

#include "platform/Utf8.h"

namespace qv::codec::dump {

namespace {

std::string_view trimLeft(std::string_view text) {
    // Only spaces and tabs count here; any other whitespace stays part of the text.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The next word of the text (up to a space or a comma), removed from the text.
std::string_view nextWord(std::string_view& text) {
    text = trimLeft(text);
    std::size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ',') {
        ++end;
    }
    std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    // A single comma right after the word is consumed, so "ofs=0x00, nsteps=0x01" yields
    // "ofs=0x00" and then "nsteps=0x01".
    if (!text.empty() && text.front() == ',') {
        text.remove_prefix(1);
    }
    return word;
}

}  // namespace

std::optional<std::uint32_t> parseHex(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
    }
    // A limit of eight digits keeps the value within 32 bits, and "0x" alone leaves nothing to
    // parse and fails.
    if (text.empty() || text.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Trailing characters fail the whole number, so "0x1g" is rejected rather than read as 1.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string_view> after(std::string_view line, std::string_view prefix) {
    if (!line.starts_with(prefix)) {
        return std::nullopt;
    }
    return trimLeft(line.substr(prefix.size()));
}

NodeKind nodeKind(std::string_view type) {
    struct Name {
        std::string_view type;
        NodeKind kind;
    };
    static constexpr std::array<Name, 9> kNames{{
        {"Audio Output", NodeKind::AudioOutput},
        {"Audio Input", NodeKind::AudioInput},
        {"Audio Mixer", NodeKind::AudioMixer},
        {"Audio Selector", NodeKind::AudioSelector},
        {"Pin Complex", NodeKind::PinComplex},
        {"Power Widget", NodeKind::PowerWidget},
        {"Volume Knob Widget", NodeKind::VolumeKnob},
        {"Beep Generator Widget", NodeKind::BeepGenerator},
        {"Vendor Defined Widget", NodeKind::VendorDefined},
    }};
    for (const Name& name : kNames) {
        if (name.type == type) {
            return name.kind;
        }
    }
    // Names must match exactly, case included; any other type maps to Other rather than to an
    // error.
    return NodeKind::Other;
}

Result<Node> parseNodeLine(std::string_view rest) {
    Node node;
    std::string_view text = rest;
    const std::string_view number = nextWord(text);
    const std::optional<std::uint32_t> nid = parseHex(number);
    // Unlike parseHex, this check requires the node number to carry "0x", so a bare "14" is
    // rejected.
    if (!number.starts_with("0x") || !nid || *nid > kLargestNodeId) {
        return Error{"the node number " + quoted(number) +
                     " is not a hexadecimal node ID from 0x00 to 0xff"};
    }
    node.nid = static_cast<NodeId>(*nid);
    text = trimLeft(text);
    // A boot loader's dump adds the ID in decimal: "Node 0x12 (18) [Pin Complex]".
    if (text.starts_with("(")) {
        const std::size_t end = text.find(')');
        if (end == std::string_view::npos) {
            return Error{"the node line's \"(\" has no \")\""};
        }
        // The decimal copy is skipped without being checked; the hex number is the one kept.
        text = trimLeft(text.substr(end + 1));
    }
    const std::size_t close = text.find(']');
    if (!text.starts_with("[") || close == std::string_view::npos) {
        return Error{"the node line lacks its bracketed type, as in \"[Pin Complex]\""};
    }
    // The type runs from after the "[" up to the first "]".
    node.type = toValidText(text.substr(1, close - 1));
    node.kind = nodeKind(node.type);
    text = trimLeft(text.substr(close + 1));
    const std::optional<std::string_view> caps = after(text, "wcaps");
    if (!caps) {
        return Error{"the node line lacks \"wcaps\""};
    }
    const std::size_t colon = caps->find(':');
    // Without a colon, everything after "wcaps" must be the number, and capsText stays empty.
    const std::string_view wcaps = caps->substr(0, colon);
    const std::optional<std::uint32_t> value = parseHex(wcaps);
    if (!value) {
        return Error{"the widget caps " + quoted(wcaps) + " are not a hexadecimal number"};
    }
    node.wcaps = *value;
    if (colon != std::string_view::npos) {
        node.capsText = toValidText(trimLeft(caps->substr(colon + 1)));
    }
    return node;
}

Result<std::optional<AmpCaps>> parseAmpCaps(std::string_view text) {
    // "N/A" is a success with no caps, not an error.
    if (text.starts_with("N/A")) {
        return std::optional<AmpCaps>();
    }
    struct Field {
        std::string_view key;
        std::optional<std::uint32_t> value;
    };
    std::array<Field, 4> fields{{{"ofs", std::nullopt},
                                 {"nsteps", std::nullopt},
                                 {"stepsize", std::nullopt},
                                 {"mute", std::nullopt}}};
    std::string_view rest = text;
    while (!trimLeft(rest).empty()) {
        const std::string_view word = nextWord(rest);
        const std::size_t equals = word.find('=');
        for (Field& field : fields) {
            // Keys may come in any order; unknown keys are ignored, and a repeated key overwrites
            // the earlier value.
            if (equals != std::string_view::npos && word.substr(0, equals) == field.key) {
                field.value = parseHex(word.substr(equals + 1));
                if (!field.value) {
                    return Error{"the amplifier caps value " + quoted(word) +
                                 " is not a hexadecimal number"};
                }
            }
        }
    }
    // All four keys must have appeared by the end of the line.
    for (const Field& field : fields) {
        if (!field.value) {
            return Error{"the amplifier caps lack \"" + std::string(field.key) + "=\""};
        }
    }
    // Values wider than their fields of the caps register come from a failed read of the
    // register: the amplifier's caps are unknown.
    if (*fields[0].value > 0x7F || *fields[1].value > 0x7F || *fields[2].value > 0x7F ||
        *fields[3].value > 1) {
        // A value such as "ofs=0x80" also yields no caps rather than an error.
        return std::optional<AmpCaps>();
    }
    AmpCaps caps;
    caps.offset = static_cast<std::uint8_t>(*fields[0].value);
    caps.steps = static_cast<std::uint8_t>(*fields[1].value);
    caps.stepSize = static_cast<std::uint8_t>(*fields[2].value);
    caps.mute = *fields[3].value != 0;
    return std::optional<AmpCaps>(caps);
}

Result<std::uint32_t> parseLeadingHex(std::string_view text, std::string_view what) {
    std::string_view rest = text;
    std::string_view word = nextWord(rest);
    // A trailing colon, as in "0x0001003e:", is dropped before parsing, which gives 0x0001003e.
    if (word.ends_with(':')) {
        word.remove_suffix(1);
    }
    const std::optional<std::uint32_t> value = parseHex(word);
    if (!word.starts_with("0x") || !value) {
        return Error{"the " + std::string(what) + " " + quoted(word) +
                     " is not a hexadecimal number"};
    }
    return *value;
}

Status parseConnectionEntries(std::string_view text, std::vector<NodeId>& entries,
                              std::optional<std::size_t>& selected) {
    std::string_view rest = text;
    // entries and selected carry over between calls, so a list spread over several lines keeps its
    // indices counted from its first entry.
    while (!trimLeft(rest).empty()) {
        std::string_view word = nextWord(rest);
        const bool marked = word.ends_with('*');
        if (marked) {
            word.remove_suffix(1);
        }
        const std::optional<std::uint32_t> nid = parseHex(word);
        if (!word.starts_with("0x") || !nid || *nid > kLargestNodeId) {
            // On this error, the entries from earlier words of the line have already been
            // appended.
            return Error{"the connection entry " + quoted(word) +
                         " is not a hexadecimal node ID from 0x00 to 0xff"};
        }
        if (marked) {
            if (selected) {
                // Because selected persists across lines, a mark on a later line of the same list
                // also fails.
                return Error{"the connection list marks two entries as selected"};
            }
            // The index is the entry's position before it is appended: if entries already holds
            // three nodes, "0x0c* 0x0d" sets selected to 3.
            selected = entries.size();
        }
        entries.push_back(static_cast<NodeId>(*nid));
    }
    return success();
}

bool isConnectionEntryLine(std::string_view text) {
    // Only a lowercase "0x" start counts, which matches what parseConnectionEntries requires of
    // each word.
    return text.starts_with("0x");
}

}  // namespace qv::codec::dump
