#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/CodecGraph.h"
#include "platform/Result.h"

// Parsers of the single lines of a codec dump; each takes the line without its indentation and
// answers an error in words (the reader adds the line number).
namespace qv::codec::dump {

// A verb addresses a node with 8 bits, so no codec has a node past 0xff, nor a connection list
// longer than its nodes.
inline constexpr std::uint32_t kLargestNodeId = 0xFF;
inline constexpr unsigned kLongestConnectionList = 0xFF;

// A hexadecimal number with or without "0x", up to 32 bits.
std::optional<std::uint32_t> parseHex(std::string_view text);

// Text after a prefix, with the spaces after it skipped; nothing when the line lacks the prefix.
std::optional<std::string_view> after(std::string_view line, std::string_view prefix);

// "Node 0x14 [Pin Complex] wcaps 0x40058d: Stereo Amp-Out" (without "Node "), also as a boot
// loader writes it, "Node 0x14 (20) [Pin Complex] wcaps 0x40058D: Stereo Amp-Out". The type
// and the caps text are made valid text.
Result<Node> parseNodeLine(std::string_view rest);

// The widget kind of a bracketed type name.
NodeKind nodeKind(std::string_view type);

// "ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1"; nothing for "N/A" and for values wider than
// the fields of the caps register (offset, steps and step size 7 bits, mute 1 bit).
Result<std::optional<AmpCaps>> parseAmpCaps(std::string_view text);

// The leading hex number of "0x0001003e: IN OUT HP EAPD Detect" (also "Pin Default", "EAPD").
Result<std::uint32_t> parseLeadingHex(std::string_view text, std::string_view what);

// One line of a connection list, "0x0c* 0x0d 0x0e": appends the entries and notes the index of
// an entry marked '*'.
Status parseConnectionEntries(std::string_view text, std::vector<NodeId>& entries,
                              std::optional<std::size_t>& selected);

// Whether a line is made of connection entries ("0x0c* 0x0d").
bool isConnectionEntryLine(std::string_view text);

}  // namespace qv::codec::dump
