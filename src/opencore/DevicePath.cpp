#include "opencore/DevicePath.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>

namespace qv::opencore {

namespace {

unsigned long hexNumber(const std::string& digits) {
    return std::stoul(digits, nullptr, 16);
}

}  // namespace

bool isDevicePath(std::string_view text) {
    static const std::regex kRoot("PciRoot\\(0x([0-9a-f]{1,8})\\)", std::regex::icase);
    static const std::regex kNode("/Pci\\(0x([0-9a-f]{1,2}),0x([0-9a-f]{1,2})\\)",
                                  std::regex::icase);
    using Iterator = std::string_view::const_iterator;
    std::match_results<Iterator> match;
    if (!std::regex_search(text.begin(), text.end(), match, kRoot,
                           std::regex_constants::match_continuous)) {
        return false;
    }
    Iterator at = match[0].second;
    int nodes = 0;
    while (at != text.end()) {
        if (!std::regex_search(at, text.end(), match, kNode,
                               std::regex_constants::match_continuous) ||
            hexNumber(match[1].str()) > 0x1f || hexNumber(match[2].str()) > 0x7) {
            return false;
        }
        at = match[0].second;
        ++nodes;
    }
    return nodes > 0;
}

bool sameDevicePath(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace qv::opencore
