/*
 * Turns the bytes of a binary property list into a Value in two walks over the same object graph.
 * read takes the offset width, reference width, object count, top object and table position from
 * the 32-byte trailer and loads the offset table. unpackedSize then adds up, per object and with a
 * cache, how large the value would grow if each shared object were copied at every reference, and
 * refuses the whole list above kMaxUnpackedBytes. Only after that does object build the Value,
 * recursing through array and dictionary, with length, fits and references bounding every read
 * against end_. The reader holds only a reference to the bytes, so they must outlive it.
 */
#include "plist/BinaryReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Utf8.h"
#include "plist/BinaryBytes.h"

namespace qv::plist {

namespace {

constexpr std::size_t kTrailerSize = 32;

class BinaryReader {
  public:
    explicit BinaryReader(const Data& bytes) : bytes_(bytes) {}

    Result<Value> read() {
        // The trailer, offset and reference reads here carry no range checks of their own; they
        // rely on the bytes having passed checkBinaryNesting, which readBinary's contract requires
        // and which puts every offset and reference inside the bytes.
        const std::size_t trailer = bytes_.size() - kTrailerSize;
        const std::size_t offsetSize = bytes_[trailer + 6];
        refSize_ = bytes_[trailer + 7];
        const std::uint64_t count = readBigEndian(bytes_, trailer + 8, 8);
        const std::uint64_t top = readBigEndian(bytes_, trailer + 16, 8);
        end_ = readBigEndian(bytes_, trailer + 24, 8);
        // Each entry of the offset table is offsetSize bytes wide, and the i-th one starts at end_
        // + i * offsetSize.
        offsets_.resize(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            offsets_[i] = readBigEndian(bytes_, end_ + i * offsetSize, offsetSize);
        }
        // The whole reachable graph is sized before any Value is built, so a list that shares
        // objects too often is refused before anything large is allocated.
        unpacked_.assign(count, kUnknown);
        auto size = unpackedSize(top);
        if (!size) {
            return Error{size.error()};
        }
        // For example, a 1 KiB data object referred to 300000 times from one array counts about
        // 293 MiB. That is past the 256 MiB the message reports, so the list is refused although
        // its own bytes are small.
        if (*size > kMaxUnpackedBytes) {
            return Error{"the property list unpacks to more than " +
                         std::to_string(kMaxUnpackedBytes >> 20) +
                         " MiB (it shares its objects too often)"};
        }
        return object(top);
    }

  private:
    // The length that follows a marker whose low nibble is `nibble` at `at` (the byte after the
    // marker): the nibble itself, or below 15, or an integer object after it; `at` moves past
    // it.
    Result<std::uint64_t> length(std::uint8_t nibble, std::uint64_t& at) const {
        // A low nibble from 0x0 to 0xE is the length itself, and 0xF means an integer object
        // follows. For example, 0x5F followed by 0x10 0x14 gives a length of 20 and moves at
        // forward by two bytes.
        if (nibble != 0x0F) {
            return std::uint64_t{nibble};
        }
        // Only an integer marker of width 1, 2, 4 or 8 bytes (0x10 to 0x13) may carry a length.
        if (at >= end_ || (bytes_[at] >> 4) != 0x1 || (bytes_[at] & 0x0F) > 3) {
            return damagedBinary("bad length of an object");
        }
        const std::size_t width = std::size_t{1} << (bytes_[at] & 0x0F);
        // Comparing against end_ - at - 1 rather than adding at + 1 + width keeps the sum from
        // wrapping; at < end_ already holds from the check above.
        if (width > end_ - at - 1) {
            return damagedBinary("length of an object out of range");
        }
        const std::uint64_t n = readBigEndian(bytes_, at + 1, width);
        at += 1 + width;
        return n;
    }

    // Whether `size` bytes from `at` lie before the offset table.
    bool fits(std::uint64_t at, std::uint64_t size) const {
        // Comparing size with end_ - at instead of adding at + size avoids overflow. At at == end_
        // only a size of zero fits.
        return at <= end_ && size <= end_ - at;
    }

    // What the object unpacks to, in bytes, counting each value and the bytes of its text or
    // data, every time it is referred to (so a shared object counts as often as it is shared);
    // worked out once per object. Above kMaxUnpackedBytes it is kMaxUnpackedBytes + 1.
    Result<std::uint64_t> unpackedSize(std::uint64_t index) {
        // Each object's size is worked out once, so an object shared by many containers costs one
        // walk, not one walk per reference.
        if (unpacked_[index] != kUnknown) {
            return unpacked_[index];
        }
        std::uint64_t at = offsets_[index];
        const std::uint8_t marker = bytes_[at++];
        const std::uint8_t kind = marker >> 4;
        // Every object, scalars included, counts at least one Value.
        std::uint64_t size = sizeof(Value);
        // add clamps each addend to kMaxUnpackedBytes and the running total to kMaxUnpackedBytes +
        // 1, so sums of shared sizes never wrap. Once the total is past the limit it stays at that
        // ceiling.
        const auto add = [&size](std::uint64_t more) {
            size = std::min<std::uint64_t>(size + std::min<std::uint64_t>(more, kMaxUnpackedBytes),
                                           kMaxUnpackedBytes + 1);
        };
        // Only data, the two string kinds, arrays, sets and dictionaries add anything beyond
        // sizeof(Value); every other kind counts just the Value.
        if (kind == 0x4 || kind == 0x5 || kind == 0x6 || kind == 0xA || kind == 0xC ||
            kind == 0xD) {
            auto n = length(marker & 0x0F, at);
            if (!n) {
                return Error{n.error()};
            }
            if (kind == 0x4 || kind == 0x5) {
                add(*n);
            } else if (kind == 0x6) {
                // Each UTF-16 unit becomes at most three UTF-8 bytes, so 10 units count 30. An n
                // already past the limit is passed on unmultiplied, so n * 3 cannot overflow.
                add(*n > kMaxUnpackedBytes ? *n : *n * 3);
            } else {
                // Bounding n by end_ first keeps n * 2 for a dictionary from overflowing.
                if (*n > end_) {
                    return damagedBinary("a container runs past the object table");
                }
                // A dictionary holds n key references followed by n value references, and its keys
                // are counted as children like its values.
                auto refs = references(at, kind == 0xD ? *n * 2 : *n);
                if (!refs) {
                    return Error{refs.error()};
                }
                for (std::uint64_t ref : *refs) {
                    // The recursion ends because checkBinaryNesting accepted no object that
                    // contains itself and bounded the nesting.
                    auto child = unpackedSize(ref);
                    if (!child) {
                        return child;
                    }
                    add(*child);
                }
            }
        }
        // The result is stored before returning, so any later reference to this object is answered
        // from the cache.
        unpacked_[index] = size;
        return size;
    }

    // The text of a string object: ASCII (0x5n) or UTF-16 (0x6n); nothing else is text.
    Result<std::string> text(std::uint64_t index) {
        // Serves both string values and dictionary keys. dictionary calls it directly on key
        // references, which is why it checks the kind itself and calls anything else a key that is
        // not a string.
        std::uint64_t at = offsets_[index];
        const std::uint8_t marker = bytes_[at++];
        auto n = length(marker & 0x0F, at);
        if (!n) {
            return Error{n.error()};
        }
        // A 0x5 string is copied byte for byte and accepted when it is well-formed UTF-8, not only
        // when it is ASCII. A NUL byte is kept.
        if (marker >> 4 == 0x5) {
            if (!fits(at, *n)) {
                return damagedBinary("a string runs past the object table");
            }
            std::string s(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes_.begin() + static_cast<std::ptrdiff_t>(at + *n));
            if (!isValidUtf8(s)) {
                return Error{"a string or key that is not UTF-8 text"};
            }
            return s;
        }
        if (marker >> 4 != 0x6) {
            return damagedBinary("a dictionary key that is not a string");
        }
        // n counts 2-byte units, so bounding it by end_ / 2 keeps n * 2 from overflowing.
        if (*n > end_ / 2 || !fits(at, *n * 2)) {
            return damagedBinary("a string runs past the object table");
        }
        std::string s;
        s.reserve(*n);
        for (std::uint64_t i = 0; i < *n; ++i) {
            std::uint32_t unit = static_cast<std::uint32_t>(readBigEndian(bytes_, at + 2 * i, 2));
            // A low surrogate that comes first cannot start a pair.
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                return Error{"a string or key that is not UTF-16 text (a lone surrogate)"};
            }
            // A high surrogate must be followed by a low one, and at the last unit low is 0, which
            // fails the check. For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600, and ++i skips the low unit.
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const std::uint32_t low =
                    i + 1 < *n
                        ? static_cast<std::uint32_t>(readBigEndian(bytes_, at + 2 * i + 2, 2))
                        : 0;
                if (low < 0xDC00 || low > 0xDFFF) {
                    return Error{"a string or key that is not UTF-16 text (a lone surrogate)"};
                }
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
            appendUtf8(s, unit);
        }
        return s;
    }

    // The objects a container refers to, `count` references from `at`.
    Result<std::vector<std::uint64_t>> references(std::uint64_t at, std::uint64_t count) const {
        // Rejecting count > end_ / refSize_ first keeps count * refSize_ from overflowing before
        // fits compares it.
        if (count > end_ / refSize_ || !fits(at, count * refSize_)) {
            return damagedBinary("a container runs past the object table");
        }
        std::vector<std::uint64_t> refs(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            refs[i] = readBigEndian(bytes_, at + i * refSize_, refSize_);
        }
        return refs;
    }

    // Builds the Value of one object, choosing the kind by the marker's high nibble; the low
    // nibble is a size or length.
    Result<Value> object(std::uint64_t index) {
        std::uint64_t at = offsets_[index];
        const std::uint8_t marker = bytes_[at++];
        const std::uint8_t low = marker & 0x0F;
        switch (marker >> 4) {
            case 0x0:
                // 0x08 is false and 0x09 is true. 0x00 (null) and every other marker in this row
                // are refused.
                if (marker == 0x08 || marker == 0x09) {
                    return Value(marker == 0x09);
                }
                return damagedBinary(marker == 0x00
                                         ? "a null object, which a property list cannot hold"
                                         : "an object of an unknown kind");
            case 0x1: {
                // low is the base-2 logarithm of the width: 0 to 3 give 1, 2, 4 or 8 bytes, and 4
                // gives 16.
                if (low > 4 || !fits(at, std::uint64_t{1} << low)) {
                    return damagedBinary("a bad integer");
                }
                // Integers of 1, 2 or 4 bytes are read as unsigned, so 0xFF in one byte is 255,
                // never -1.
                if (low < 3) {
                    return Value(Integer::fromSigned(static_cast<std::int64_t>(
                        readBigEndian(bytes_, at, std::size_t{1} << low))));
                }
                // Eight bytes are read as two's complement, so eight 0xFF bytes give -1.
                if (low == 3) {
                    return Value(Integer::fromSigned(
                        static_cast<std::int64_t>(readBigEndian(bytes_, at, 8))));
                }
                // Sixteen bytes: a 64-bit value, unsigned when the upper half is zero, negative
                // when it only extends the sign.
                const std::uint64_t upper = readBigEndian(bytes_, at, 8);
                const std::uint64_t lower = readBigEndian(bytes_, at + 8, 8);
                const bool negative = static_cast<std::int64_t>(lower) < 0;
                // With a zero upper half the value is lower taken as unsigned. When lower's top
                // bit is set it is beyond the int64 range and goes to fromUnsigned; for example,
                // all ones gives 2^64 - 1.
                if (upper == 0) {
                    return Value(negative ? Integer::fromUnsigned(lower)
                                          : Integer::fromSigned(static_cast<std::int64_t>(lower)));
                }
                // An all-ones upper half only sign-extends a negative lower half, so the value is
                // lower taken as signed.
                if (upper == ~std::uint64_t{0} && negative) {
                    return Value(Integer::fromSigned(static_cast<std::int64_t>(lower)));
                }
                return damagedBinary("an integer beyond 64 bits");
            }
            case 0x2:
                // A 4-byte float is widened to double, and an 8-byte value is read as the bits of
                // a double.
                if (low == 2 && fits(at, 4)) {
                    return Value(static_cast<double>(std::bit_cast<float>(
                        static_cast<std::uint32_t>(readBigEndian(bytes_, at, 4)))));
                }
                if (low == 3 && fits(at, 8)) {
                    return Value(std::bit_cast<double>(readBigEndian(bytes_, at, 8)));
                }
                return damagedBinary("a bad real number");
            case 0x3:
                // Only the 8-byte date marker 0x33 is accepted.
                if (marker != 0x33 || !fits(at, 8)) {
                    return damagedBinary("a bad date");
                }
                return Value(Date{std::bit_cast<double>(readBigEndian(bytes_, at, 8))});
            case 0x4: {
                auto n = length(low, at);
                if (!n) {
                    return Error{n.error()};
                }
                if (!fits(at, *n)) {
                    return damagedBinary("data runs past the object table");
                }
                return Value(Data(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(at + *n)));
            }
            case 0x5:
            case 0x6: {
                // text reads the marker again from offsets_[index] and handles both string kinds.
                auto s = text(index);
                if (!s) {
                    return Error{s.error()};
                }
                return Value(std::move(*s));
            }
            case 0x8:
                // A UID takes low + 1 bytes, from 1 to 8.
                if (low > 7 || !fits(at, low + 1u)) {
                    return damagedBinary("a bad UID");
                }
                return Value(Uid{readBigEndian(bytes_, at, low + 1u)});
            // A set (0xC) is read as an array.
            case 0xA:
            case 0xC:
                return array(low, at);
            case 0xD:
                return dictionary(low, at);
            default:
                return damagedBinary("an object of an unknown kind");
        }
    }

    // An array, or a set, which a property list reads as an array.
    Result<Value> array(std::uint8_t low, std::uint64_t at) {
        auto n = length(low, at);
        if (!n) {
            return Error{n.error()};
        }
        auto refs = references(at, *n);
        if (!refs) {
            return Error{refs.error()};
        }
        Array items;
        items.reserve(refs->size());
        for (std::uint64_t ref : *refs) {
            auto item = object(ref);
            if (!item) {
                return item;
            }
            items.push_back(std::move(*item));
        }
        return Value(std::move(items));
    }

    Result<Value> dictionary(std::uint8_t low, std::uint64_t at) {
        auto n = length(low, at);
        if (!n) {
            return Error{n.error()};
        }
        // This is the same overflow guard as in unpackedSize, applied before doubling n.
        if (*n > end_) {
            return damagedBinary("a container runs past the object table");
        }
        auto refs = references(at, *n * 2);
        if (!refs) {
            return Error{refs.error()};
        }
        Dictionary entries;
        // Key i pairs with value n + i. Each key must be a string object, which text enforces.
        for (std::uint64_t i = 0; i < *n; ++i) {
            auto key = text((*refs)[i]);
            if (!key) {
                return Error{key.error()};
            }
            auto item = object((*refs)[*n + i]);
            if (!item) {
                return item;
            }
            entries.set(std::move(*key), std::move(*item));
        }
        return Value(std::move(entries));
    }

    // Refers to the caller's bytes, which are not copied.
    const Data& bytes_;
    // Offsets of the objects, indexed by object number.
    std::vector<std::uint64_t> offsets_;
    // Width in bytes of each object reference, taken from the trailer.
    std::size_t refSize_ = 1;
    // Where the object table starts: every object lies before it.
    std::uint64_t end_ = 0;
    // All ones marks a size not yet known. Stored sizes are capped at kMaxUnpackedBytes + 1, so no
    // stored size can equal it.
    static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
    // Per-object cache of unpackedSize, indexed like offsets_.
    std::vector<std::uint64_t> unpacked_;
};

}  // namespace

// Each call uses a fresh reader, so no cache or offsets carry over between calls.
Result<Value> readBinary(const Data& bytes) {
    return BinaryReader(bytes).read();
}

}  // namespace qv::plist
