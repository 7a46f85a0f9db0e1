/*
 * Encodes a Value as a binary property list by first flattening it into a numbered list of objects
 * and then laying out objects, offset table and trailer in one pass. flatten walks containers
 * depth first and gives each container its number before its children. It hands every scalar,
 * including each dictionary key, to intern, which encodes it and reuses the number of any earlier
 * scalar with the same bytes. write then emits the header and each object at a recorded offset,
 * writing container references as object numbers in a width that fits the object count. After that
 * come the offsets, in a width that fits the table position, and a 32-byte trailer in the layout
 * BinaryReader reads.
 */
#include "plist/BinaryWriter.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "plist/NestingGuard.h"

namespace qv::plist {

namespace {

// Markers of the binary format: the high nibble is the type, the low one a size or length.
enum Marker : std::uint8_t {
    kFalse = 0x08,
    kTrue = 0x09,
    kInteger = 0x10,
    kReal = 0x20,
    kDate = 0x30,
    kData = 0x40,
    kAscii = 0x50,
    kUtf16 = 0x60,
    kUid = 0x80,
    kArray = 0xA0,
    kDict = 0xD0,
};

// Width in bytes (1, 2, 4 or 8) that holds v.
std::size_t widthFor(std::uint64_t v) {
    // For example, 300 takes 2 bytes and 70000 takes 4.
    return v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFFFF ? 4 : 8;
}

void putBigEndian(Data& out, std::uint64_t v, std::size_t width) {
    // Writes the most significant byte first, so 0x1234 with width 2 gives 0x12 0x34; bytes above
    // the width are dropped.
    for (std::size_t i = width; i-- > 0;) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// UTF-16 code units of a UTF-8 text; nothing when the text is not UTF-8.
std::optional<std::vector<std::uint16_t>> utf16Of(std::string_view s) {
    std::vector<std::uint16_t> units;
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<std::uint8_t>(s[i]);
        // The lead byte fixes the sequence length. A continuation byte or a byte from 0xF8 up
        // gives 0 and fails.
        const std::size_t length = lead < 0x80         ? 1
                                   : lead >> 5 == 0x6  ? 2
                                   : lead >> 4 == 0xE  ? 3
                                   : lead >> 3 == 0x1E ? 4
                                                       : 0;
        if (length == 0 || i + length > s.size()) {
            return std::nullopt;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(s[i + k]);
            if (next >> 6 != 0x2) {
                return std::nullopt;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, code points past U+10FFFF and surrogates, so every string
        // written reads back as UTF-16 text in BinaryReader.
        if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return std::nullopt;
        }
        // Supplementary code points become a surrogate pair; U+1F600 gives 0xD83D then 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
        i += length;
    }
    return units;
}

void putMarkerWithCount(Data& out, std::uint8_t marker, std::uint64_t count) {
    // Matches BinaryReader's length. A count below 15 goes in the nibble; otherwise the nibble is
    // 0xF and an integer object follows. For example, a count of 20 gives marker|0x0F, 0x10, 0x14.
    if (count < 0x0F) {
        out.push_back(static_cast<std::uint8_t>(marker | count));
        return;
    }
    out.push_back(static_cast<std::uint8_t>(marker | 0x0F));
    const std::size_t width = widthFor(count);
    // countr_zero maps widths 1, 2, 4 and 8 to 0 through 3, the base-2 logarithm the integer
    // marker holds.
    out.push_back(static_cast<std::uint8_t>(kInteger | std::countr_zero(width)));
    putBigEndian(out, count, width);
}

void putInteger(Data& out, const Integer& i) {
    // An unsigned value above INT64_MAX takes 16 bytes with a zero upper half, which the reader's
    // 16-byte case returns as unsigned.
    if (!i.isSigned && i.asSigned() < 0) {
        out.push_back(kInteger | 4);
        putBigEndian(out, 0, 8);
        putBigEndian(out, i.bits, 8);
        return;
    }
    // Negative integers always take eight bytes; others the fewest that hold them.
    const std::size_t width = i.asSigned() < 0 ? 8 : widthFor(i.bits);
    out.push_back(static_cast<std::uint8_t>(kInteger | std::countr_zero(width)));
    putBigEndian(out, i.bits, width);
}

Status putString(Data& out, const std::string& s) {
    // A pure ASCII string is stored as its bytes under 0x5. Anything else is re-encoded as UTF-16
    // with a count of code units, so U+1F600 counts 2.
    const bool ascii =
        std::all_of(s.begin(), s.end(), [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
    if (ascii) {
        putMarkerWithCount(out, kAscii, s.size());
        out.insert(out.end(), s.begin(), s.end());
        return success();
    }
    auto units = utf16Of(s);
    if (!units) {
        return Error{"a string is not valid UTF-8"};
    }
    putMarkerWithCount(out, kUtf16, units->size());
    for (std::uint16_t unit : *units) {
        putBigEndian(out, unit, 2);
    }
    return success();
}

// The encoding of a value that is not a container.
Result<Data> encodeScalar(const Value& v) {
    Data out;
    switch (v.type()) {
        case Value::Type::Boolean:
            out.push_back(*v.boolean() ? kTrue : kFalse);
            break;
        case Value::Type::Integer:
            putInteger(out, *v.integer());
            break;
        case Value::Type::Real:
            // A real is always written as an 8-byte double, never as a 4-byte float.
            out.push_back(kReal | 3);
            putBigEndian(out, std::bit_cast<std::uint64_t>(*v.real()), 8);
            break;
        case Value::Type::Date:
            out.push_back(kDate | 3);
            // A date is stored as its seconds since the reference date, as an 8-byte double under
            // 0x33, the only date marker the reader takes.
            putBigEndian(out, std::bit_cast<std::uint64_t>(v.date()->secondsSinceReferenceDate), 8);
            break;
        case Value::Type::Data:
            putMarkerWithCount(out, kData, v.data()->size());
            out.insert(out.end(), v.data()->begin(), v.data()->end());
            break;
        case Value::Type::String:
            if (auto s = putString(out, *v.string()); !s) {
                return Error{s.error()};
            }
            break;
        case Value::Type::Uid: {
            const std::size_t width = widthFor(v.uid()->value);
            // The low nibble is width - 1, that is 0, 1, 3 or 7, which the reader reads back as
            // low + 1 bytes.
            out.push_back(static_cast<std::uint8_t>(kUid | (width - 1)));
            putBigEndian(out, v.uid()->value, width);
            break;
        }
        // Reached by any type not handled above, which the message calls an empty value.
        default:
            return Error{"an empty value cannot be written to a property list"};
    }
    return out;
}

class BinaryWriter {
  public:
    // flatten runs to the end first, so the object count, and with it the reference width, is
    // known before any byte is laid out.
    Result<Data> write(const Value& root) {
        auto top = flatten(root, 0);
        if (!top) {
            return Error{top.error()};
        }
        // References are object numbers below objects_.size(), so this width holds every one; for
        // example, 300 objects take 2-byte references.
        const std::size_t refWidth = widthFor(objects_.size());
        Data out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<std::uint64_t> offsets;
        offsets.reserve(objects_.size());
        for (const Object& object : objects_) {
            offsets.push_back(out.size());
            if (object.scalar) {
                out.insert(out.end(), object.scalar->begin(), object.scalar->end());
                continue;
            }
            // A dictionary's count is its number of pairs, while refs holds its keys followed by
            // its values.
            const bool dict = object.marker == kDict;
            putMarkerWithCount(out, object.marker,
                               dict ? object.refs.size() / 2 : object.refs.size());
            for (std::uint64_t ref : object.refs) {
                putBigEndian(out, ref, refWidth);
            }
        }
        const std::uint64_t tableOffset = out.size();
        // Every offset is below tableOffset, so this width holds them all.
        const std::size_t offsetWidth = widthFor(tableOffset);
        for (std::uint64_t offset : offsets) {
            putBigEndian(out, offset, offsetWidth);
        }
        // The trailer is six zero bytes, the offset width, the reference width, and then the
        // object count, the top object number and the table offset as 8-byte fields, 32 bytes in
        // all.
        out.insert(out.end(), 6, 0);
        out.push_back(static_cast<std::uint8_t>(offsetWidth));
        out.push_back(static_cast<std::uint8_t>(refWidth));
        putBigEndian(out, objects_.size(), 8);
        putBigEndian(out, *top, 8);
        putBigEndian(out, tableOffset, 8);
        return out;
    }

  private:
    // A scalar's encoding (shared by all equal scalars), or a container's marker and the
    // objects it holds (for a dictionary its keys, then its values).
    struct Object {
        // Points at the key stored in scalars_. Elements of an unordered_map keep their address
        // across rehashing, so the pointer stays valid as long as the writer lives.
        const Data* scalar = nullptr;
        std::uint8_t marker = 0;
        std::vector<std::uint64_t> refs;
    };

    // Returns the number of the object with exactly these encoded bytes, adding one when the bytes
    // are new, so equal scalars of any type share one object.
    Result<std::uint64_t> intern(const Value& v) {
        auto encoded = encodeScalar(v);
        if (!encoded) {
            return Error{encoded.error()};
        }
        auto [it, inserted] = scalars_.try_emplace(std::move(*encoded), objects_.size());
        if (inserted) {
            objects_.push_back(Object{&it->first, 0, {}});
        }
        return it->second;
    }

    Result<std::uint64_t> flatten(const Value& v, std::size_t depth) {
        // depth counts the containers above v, and the root is at depth 0.
        if (depth > kMaxNesting) {
            return Error{"the value nests deeper than " + std::to_string(kMaxNesting) + " levels"};
        }
        const Array* array = v.array();
        const Dictionary* dict = v.dict();
        if (!array && !dict) {
            return intern(v);
        }
        // The container's number is taken before its children are flattened, so a root container
        // is object 0 and each parent comes before its children.
        const std::uint64_t index = objects_.size();
        objects_.push_back(Object{nullptr, array ? kArray : kDict, {}});
        std::vector<std::uint64_t> refs;
        // All keys are interned before any value is flattened, so refs holds n key numbers and
        // then n value numbers, the layout the reader expects.
        if (dict) {
            for (const auto& entry : *dict) {
                auto key = intern(Value(entry.key));
                if (!key) {
                    return key;
                }
                refs.push_back(*key);
            }
        }
        auto addRef = [&](const Value& item) -> Status {
            auto ref = flatten(item, depth + 1);
            if (!ref) {
                return Error{ref.error()};
            }
            refs.push_back(*ref);
            return success();
        };
        if (array) {
            for (const Value& item : *array) {
                if (auto s = addRef(item); !s) {
                    return Error{s.error()};
                }
            }
        } else {
            for (const auto& entry : *dict) {
                if (auto s = addRef(entry.value); !s) {
                    return Error{s.error()};
                }
            }
        }
        // Assigned by index after the children are done, because flattening them may have grown
        // objects_ and moved its elements.
        objects_[index].refs = std::move(refs);
        return index;
    }

    struct DataHash {
        // Hashes the bytes as a string_view over the same memory.
        std::size_t operator()(const Data& d) const {
            return std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
        }
    };

    std::vector<Object> objects_;
    std::unordered_map<Data, std::uint64_t, DataHash> scalars_;
};

}  // namespace

// Each call uses a fresh writer, so no objects or shared scalars carry over between calls.
Result<Data> writeBinary(const Value& root) {
    return BinaryWriter().write(root);
}

}  // namespace qv::plist
