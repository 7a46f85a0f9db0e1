#include "opencore/DevicePath.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

namespace qv::opencore {

namespace {

// Reads "0x<hex digits>" at the start of text, moving past it; nothing unless there is at least
// one digit and the number is at most `largest`.
std::optional<std::uint32_t> hexNumber(std::string_view& text, std::uint32_t largest) {
    if (!startsWithIgnoringCase(text, "0x")) {
        return std::nullopt;
    }
    text.remove_prefix(2);
    std::size_t digits = 0;
    std::uint64_t number = 0;
    while (digits < text.size() && std::isxdigit(static_cast<unsigned char>(text[digits]))) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[digits])));
        number = number * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        if (number > largest) {
            return std::nullopt;
        }
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    text.remove_prefix(digits);
    return static_cast<std::uint32_t>(number);
}

bool skip(std::string_view& text, std::string_view word) {
    if (!startsWithIgnoringCase(text, word)) {
        return false;
    }
    text.remove_prefix(word.size());
    return true;
}

// The numbers of a path: the root's, then each node's device and function. Nothing when the
// text is not a path.
std::optional<std::vector<std::uint32_t>> pathNumbers(std::string_view text) {
    if (!skip(text, "PciRoot(")) {
        return std::nullopt;
    }
    const auto root = hexNumber(text, 0xffffffff);
    if (!root || !skip(text, ")")) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> numbers{*root};
    while (!text.empty()) {
        if (!skip(text, "/Pci(")) {
            return std::nullopt;
        }
        const auto device = hexNumber(text, 0x1f);
        const auto function = device && skip(text, ",") ? hexNumber(text, 0x7) : std::nullopt;
        if (!function || !skip(text, ")")) {
            return std::nullopt;
        }
        numbers.push_back(*device);
        numbers.push_back(*function);
    }
    if (numbers.size() == 1) {
        return std::nullopt;
    }
    return numbers;
}

}  // namespace

bool isDevicePath(std::string_view text) {
    return pathNumbers(text).has_value();
}

bool sameDevicePath(std::string_view a, std::string_view b) {
    const auto x = pathNumbers(a);
    const auto y = pathNumbers(b);
    if (x || y) {
        return x == y;
    }
    return equalIgnoringCase(a, b);
}

}  // namespace qv::opencore
