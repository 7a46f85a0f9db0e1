/*
 * Checks a binary property list before it is read. It reads the trailer and offset table, then
 * walks the object graph depth-first from the top object, using an explicit stack instead of
 * recursion. Each object is entered at most once: its date is checked and its child references are
 * read. A child still on the walk's path is a cycle, while a finished child contributes its stored
 * height, so depth stays bounded without walking shared objects again.
 */
#include "plist/NestingGuard.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "plist/BinaryBytes.h"
#include "plist/DateText.h"

namespace qv::plist {

namespace {

Error tooDeep() {
    return Error{"the property list nests deeper than " + std::to_string(kMaxNesting) + " levels"};
}

// The parts of a binary property list the walk needs: where each object starts and how wide
// an object reference is.
struct BinaryLayout {
    // Start of each object, indexed by object number; each lies between the header and the offset
    // table.
    std::vector<std::uint64_t> offsets;
    std::size_t refSize = 0;
    std::uint64_t top = 0;
};

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;

// The trailer is the last 32 bytes: offset width at byte 6, reference width at byte 7, then three
// 8-byte big-endian fields (object count, top object, offset-table start). Every field is
// range-checked before any offset is used.
Result<BinaryLayout> readLayout(const Data& bytes) {
    if (bytes.size() < kHeaderSize + kTrailerSize) {
        return damagedBinary("too short");
    }
    const std::size_t trailer = bytes.size() - kTrailerSize;
    const std::size_t offsetSize = bytes[trailer + 6];
    BinaryLayout layout;
    layout.refSize = bytes[trailer + 7];
    const std::uint64_t count = readBigEndian(bytes, trailer + 8, 8);
    layout.top = readBigEndian(bytes, trailer + 16, 8);
    const std::uint64_t tableStart = readBigEndian(bytes, trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || layout.refSize < 1 || layout.refSize > 8) {
        return damagedBinary("bad integer sizes in the trailer");
    }
    // count is compared after dividing the table's room by offsetSize, so a huge count cannot
    // overflow count * offsetSize. With 40 bytes between table and trailer and 2-byte offsets, at
    // most 20 objects fit.
    if (count == 0 || layout.top >= count || tableStart < kHeaderSize || tableStart > trailer ||
        count > (trailer - tableStart) / offsetSize) {
        return damagedBinary("bad object table");
    }
    layout.offsets.resize(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        layout.offsets[i] = readBigEndian(bytes, tableStart + i * offsetSize, offsetSize);
        // Keeping offsets between the 8-byte header and the offset table keeps every later marker
        // read inside the bytes.
        if (layout.offsets[i] < kHeaderSize || layout.offsets[i] >= tableStart) {
            return damagedBinary("object offset out of range");
        }
    }
    return layout;
}

// Refuses a date object at `offset` whose time is outside the years 1 to 9999, which no XML
// property list could hold.
Status checkDate(const Data& bytes, std::uint64_t offset) {
    constexpr std::uint8_t kDateMarker = 0x33;
    if (bytes[offset] != kDateMarker) {
        return success();
    }
    // The marker and its 8-byte big-endian double must end before the trailer.
    if (offset + 9 > bytes.size() - kTrailerSize) {
        return damagedBinary("date out of range");
    }
    const auto seconds = std::bit_cast<double>(readBigEndian(bytes, offset + 1, 8));
    if (!isWritableDate(seconds)) {
        return damagedBinary("a date that is not a time (NaN, infinite or too far off)");
    }
    return success();
}

// The object references a container at `offset` holds (none for scalars).
Result<std::vector<std::uint64_t>> childReferences(const Data& bytes, const BinaryLayout& layout,
                                                   std::uint64_t offset) {
    // Only three marker kinds are containers. The low four bits hold the count; 15 there means the
    // count follows as an integer object whose low four bits give its width as a power of two, 1
    // to 8 bytes. For example, 15 followed by 0x11 reads a 2-byte count.
    const std::uint8_t marker = bytes[offset];
    const std::uint8_t kind = marker >> 4;
    if (kind != 0xA && kind != 0xC && kind != 0xD) {
        return std::vector<std::uint64_t>{};
    }
    const std::size_t end = bytes.size() - kTrailerSize;
    std::uint64_t at = offset + 1;
    std::uint64_t count = marker & 0x0F;
    if (count == 0x0F) {
        if (at >= end || (bytes[at] >> 4) != 0x1 || (bytes[at] & 0x0F) > 3) {
            return damagedBinary("bad container size");
        }
        const std::size_t width = std::size_t{1} << (bytes[at] & 0x0F);
        if (width > end - at - 1) {
            return damagedBinary("container size out of range");
        }
        count = readBigEndian(bytes, at + 1, width);
        at += 1 + width;
    }
    // Kind 0xD holds two references per counted entry. count is first bounded by the byte length,
    // so doubling it cannot overflow, and then all references must fit between at and the trailer.
    const std::uint64_t refs = kind == 0xD ? count * 2 : count;
    if (count > end || refs > (end - at) / layout.refSize) {
        return damagedBinary("container out of range");
    }
    std::vector<std::uint64_t> children(refs);
    for (std::uint64_t i = 0; i < refs; ++i) {
        children[i] = readBigEndian(bytes, at + i * layout.refSize, layout.refSize);
        // Each reference must name an object in the offset table.
        if (children[i] >= layout.offsets.size()) {
            return damagedBinary("object reference out of range");
        }
    }
    return children;
}

}  // namespace

Status checkBinaryNesting(const Data& bytes) {
    auto layout = readLayout(bytes);
    if (!layout) {
        return Error{layout.error()};
    }
    // Depth-first walk with an explicit stack; each object is finished once, with the height
    // of the tree below it, so shared objects cost nothing more.
    enum class State : std::uint8_t { Unseen, OnPath, Done };
    // state and height are indexed by object number. height is the longest chain of containers
    // below a finished object, 0 for a leaf.
    std::vector<State> state(layout->offsets.size(), State::Unseen);
    std::vector<std::size_t> height(layout->offsets.size(), 0);
    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> children;
        std::size_t next = 0;
    };
    std::vector<Frame> path;
    // Refuses to push once the path already holds kMaxNesting objects, so the path never grows
    // past that length.
    auto enter = [&](std::uint64_t object) -> Status {
        if (auto date = checkDate(bytes, layout->offsets[object]); !date) {
            return date;
        }
        auto children = childReferences(bytes, *layout, layout->offsets[object]);
        if (!children) {
            return Error{children.error()};
        }
        if (path.size() >= kMaxNesting) {
            return tooDeep();
        }
        state[object] = State::OnPath;
        path.push_back(Frame{object, std::move(*children)});
        return success();
    };
    if (auto s = enter(layout->top); !s) {
        return s;
    }
    while (!path.empty()) {
        Frame& frame = path.back();
        // A frame with no children left is finished: its height is final and raises its parent's
        // height to at least its own plus 1.
        if (frame.next == frame.children.size()) {
            state[frame.object] = State::Done;
            const std::size_t below = height[frame.object] + 1;
            path.pop_back();
            if (!path.empty()) {
                height[path.back().object] = std::max(height[path.back().object], below);
            }
            continue;
        }
        const std::uint64_t child = frame.children[frame.next++];
        if (state[child] == State::OnPath) {
            return damagedBinary("an object contains itself");
        }
        // A finished child is not walked again. Reaching it from here would put path.size() + 1 +
        // height[child] objects on one chain, which is refused above kMaxNesting. With 500 frames
        // on the path, a shared child of height 12 gives 513 and is refused.
        if (state[child] == State::Done) {
            height[frame.object] = std::max(height[frame.object], height[child] + 1);
            if (path.size() + height[child] >= kMaxNesting) {
                return tooDeep();
            }
            continue;
        }
        if (auto s = enter(child); !s) {
            return s;
        }
    }
    return success();
}

}  // namespace qv::plist
