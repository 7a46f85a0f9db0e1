/*
 * Makes the sample executable and provides the helpers that find and scrub codec IDs in its hex
 * text. makeExecutable plans one copy per ID per expected count plus one decoy per ID, shuffles
 * them into equal slots, fills the bytes with seeded noise and writes each copy at a random offset
 * inside its slot. It then calls removeStrayCodecIds to break the accidental matches the noise
 * formed. findCodecIds slides an eight-digit window over the bytes, two digits per byte with the
 * high nibble first, the same reading that digitAt, setDigit and writeHexText use. One generator
 * seeded from options.seed drives the shuffle, the filler, the offsets and the repair seed, so the
 * same options give the same bytes.
 */
#include <algorithm>
#include <charconv>
#include <random>
#include <tuple>

#include "SampleBundle.h"
#include "patch/DriverVersion.h"

// The sample executable: seeded filler with every codec ID of the version's range list planted
// byte-aligned `expected` times, and once more straddling bytes (a decoy), each in a slot of
// its own, with filler between them so no two planted copies touch.
namespace qv::sample {

namespace {

// Filler bytes kept on each side of a planted copy, so stray IDs that touch it can be repaired.
constexpr std::size_t kMargin = 4;
// A decoy occupies 8 digits starting at an odd digit: 5 bytes.
constexpr std::size_t kDecoyBytes = 5;
// A slot must hold a decoy with a margin on either side: 5 + 2 × 4 = 13 bytes.
constexpr std::size_t kMinimumSlot = kDecoyBytes + 2 * kMargin;
// Each round rescans everything, because a repair can form a new match in a window it shares.
constexpr int kMaximumRepairRounds = 64;

unsigned digitAt(const plist::Data& bytes, std::size_t digit) {
    const std::uint8_t byte = bytes[digit / 2];
    // Even digits are the high nibble: for byte 0xab, digit 0 is 0xa and digit 1 is 0xb.
    return digit % 2 == 0 ? byte >> 4 : byte & 0xfu;
}

void setDigit(plist::Data& bytes, std::size_t digit, unsigned value) {
    std::uint8_t& byte = bytes[digit / 2];
    byte = digit % 2 == 0 ? static_cast<std::uint8_t>((byte & 0x0fu) | (value << 4))
                          : static_cast<std::uint8_t>((byte & 0xf0u) | value);
}

// The eight hex digits under which a little-endian codec ID shows in the hex text, read as one
// number: the ID with its bytes reversed.
std::uint32_t hexTextOf(std::uint32_t codecId) {
    // A byte swap: 0x10ec0892 stored little-endian is 92 08 ec 10, read as the text 0x9208ec10.
    return (codecId >> 24) | ((codecId >> 8) & 0xff00u) | ((codecId << 8) & 0xff0000u) |
           (codecId << 24);
}

std::uint32_t hexTextAt(const plist::Data& bytes, std::size_t digitOffset) {
    std::uint32_t text = 0;
    for (std::size_t d = digitOffset; d < digitOffset + 8; ++d) {
        text = (text << 4) | digitAt(bytes, d);
    }
    return text;
}

void writeHexText(plist::Data& bytes, std::size_t digitOffset, std::uint32_t text) {
    for (std::size_t j = 0; j < 8; ++j) {
        setDigit(bytes, digitOffset + j, (text >> (28 - 4 * j)) & 0xfu);
    }
}

bool placedBefore(const CodecIdPlacement& a, const CodecIdPlacement& b) {
    // Orders by offset, then by ID; the sort and the binary search in removeStrayCodecIds must use
    // this same order.
    return std::tie(a.digitOffset, a.codecId) < std::tie(b.digitOffset, b.codecId);
}

struct PlannedCopy {
    std::uint32_t codecId;
    bool decoy;
};

std::vector<std::uint32_t> idsOf(const std::optional<patch::DriverVersionRule>& rule) {
    std::vector<std::uint32_t> ids;
    if (rule) {
        for (const std::string& text : rule->rangesArray) {
            std::uint32_t id = 0;
            // Each range entry is read as base-16 digits; an unknown version gives no IDs.
            std::from_chars(text.data(), text.data() + text.size(), id, 16);
            ids.push_back(id);
        }
    }
    return ids;
}

}  // namespace

std::vector<std::uint32_t> rangeListIds(const std::string& shortVersion) {
    return idsOf(patch::versionRule(shortVersion));
}

std::vector<CodecIdPlacement> findCodecIds(const plist::Data& bytes,
                                           const std::vector<std::uint32_t>& ids) {
    std::vector<CodecIdPlacement> found;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> texts;  // hex text, codec ID
    // Indexed by the top four digits of each wanted text, it rejects most windows before any
    // search.
    std::vector<bool> textPrefixes(1u << 16);
    for (std::uint32_t id : ids) {
        texts.emplace_back(hexTextOf(id), id);
        textPrefixes[hexTextOf(id) >> 16] = true;
    }
    std::sort(texts.begin(), texts.end());
    // Sorted by text so that equal_range finds every ID whose text matches the window; repeated
    // IDs are dropped so none is reported twice.
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());

    std::uint32_t window = 0;
    const std::size_t digits = bytes.size() * 2;
    for (std::size_t d = 0; d < digits; ++d) {
        // The shift drops the oldest digit and keeps the last eight; before digit 7 the window is
        // not yet full, and a match ending at d starts at d - 7.
        window = (window << 4) | digitAt(bytes, d);
        if (d < 7 || !textPrefixes[window >> 16]) {
            continue;
        }
        auto [first, last] =
            std::equal_range(texts.begin(), texts.end(), std::make_pair(window, 0u),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto it = first; it != last; ++it) {
            found.push_back({it->second, d - 7});
        }
    }
    return found;
}

Status removeStrayCodecIds(plist::Data& bytes, const std::vector<std::uint32_t>& ids,
                           const std::vector<CodecIdPlacement>& kept, std::uint32_t seed) {
    // Marks the eight digits of each kept placement, clipped at the end of the bytes, as never to
    // be changed.
    std::vector<bool> keptDigit(bytes.size() * 2);
    for (const CodecIdPlacement& placement : kept) {
        for (std::size_t d = placement.digitOffset;
             d < placement.digitOffset + 8 && d < keptDigit.size(); ++d) {
            keptDigit[d] = true;
        }
    }
    std::vector<CodecIdPlacement> sortedKept = kept;
    std::sort(sortedKept.begin(), sortedKept.end(), placedBefore);

    std::mt19937 rng(seed);
    for (int round = 0; round < kMaximumRepairRounds; ++round) {
        bool changed = false;
        for (const CodecIdPlacement& stray : findCodecIds(bytes, ids)) {
            if (std::binary_search(sortedKept.begin(), sortedKept.end(), stray, placedBefore) ||
                hexTextAt(bytes, stray.digitOffset) != hexTextOf(stray.codecId)) {
                continue;  // wanted, or already broken by an earlier repair
            }
            std::size_t d = stray.digitOffset;
            // The first digit of the stray that is not kept is the one changed, so a stray
            // overlapping a kept copy is broken in its filler part.
            while (d < stray.digitOffset + 8 && keptDigit[d]) {
                ++d;
            }
            if (d == stray.digitOffset + 8) {
                return Error{"a stray copy of a codec ID lies within kept digits at digit " +
                             std::to_string(stray.digitOffset)};
            }
            // Adds 1 to 15 modulo 16, so the digit always changes: digit 7 with rng() % 15 = 14
            // becomes (7 + 15) & 0xf = 6.
            setDigit(bytes, d, (digitAt(bytes, d) + 1 + rng() % 15) & 0xfu);
            changed = true;
        }
        // A round with no repairs means its scan found only kept placements or strays already
        // broken.
        if (!changed) {
            return success();
        }
    }
    return Error{"stray codec IDs keep coming back in the filler"};
}

Result<SampleExecutable> makeExecutable(const BundleOptions& options) {
    const auto rule = patch::versionRule(options.shortVersion);
    const std::vector<std::uint32_t> ids = idsOf(rule);
    const std::int64_t expected = rule ? rule->expected : 0;

    std::vector<PlannedCopy> copies;
    for (std::uint32_t id : ids) {
        for (std::int64_t n = 0; n < expected; ++n) {
            copies.push_back({id, false});
        }
        copies.push_back({id, true});
    }
    const std::size_t size = options.executableSize;
    // Every copy needs its own slot of at least 13 bytes: 3 IDs at an expected count of 2 make 9
    // copies and need 117 bytes.
    if (!copies.empty() && size / copies.size() < kMinimumSlot) {
        return Error{"an executable of " + std::to_string(size) + " bytes cannot hold " +
                     std::to_string(copies.size()) + " codec IDs; it needs at least " +
                     std::to_string(copies.size() * kMinimumSlot) + " bytes"};
    }

    std::mt19937 rng(options.seed);
    for (std::size_t i = copies.size(); i > 1; --i) {
        // A Fisher-Yates shuffle, so the seed decides which slot holds which ID and whether that
        // copy is the decoy.
        std::swap(copies[i - 1], copies[rng() % i]);
    }
    SampleExecutable executable;
    executable.bytes.resize(size);
    for (std::uint8_t& byte : executable.bytes) {
        byte = static_cast<std::uint8_t>(rng());
    }

    // With no IDs, as for an unknown version, no copies are placed and the repair finds nothing to
    // break.
    const std::size_t slot = copies.empty() ? 0 : size / copies.size();
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const PlannedCopy& copy = copies[i];
        const std::size_t length = copy.decoy ? kDecoyBytes : 4;
        // The offset leaves kMargin filler bytes on both sides within the slot: in a 13-byte slot
        // a decoy has one choice, byte 4 of the slot, and a 4-byte copy has two, bytes 4 and 5.
        const std::size_t byteOffset =
            i * slot + kMargin + rng() % (slot - length - 2 * kMargin + 1);
        // A decoy starts at the odd digit of its byte offset, so it spans five bytes, from the low
        // nibble of the first through the high nibble of the fifth.
        const CodecIdPlacement placement{copy.codecId, 2 * byteOffset + (copy.decoy ? 1 : 0)};
        writeHexText(executable.bytes, placement.digitOffset, hexTextOf(copy.codecId));
        (copy.decoy ? executable.decoys : executable.planted).push_back(placement);
    }

    // Decoys are kept too, so the repair leaves both kinds in place and breaks only the matches
    // the filler formed.
    std::vector<CodecIdPlacement> kept = executable.planted;
    kept.insert(kept.end(), executable.decoys.begin(), executable.decoys.end());
    if (Status repaired = removeStrayCodecIds(executable.bytes, ids, kept, rng()); !repaired) {
        return Error{repaired.error()};
    }
    return executable;
}

}  // namespace qv::sample
