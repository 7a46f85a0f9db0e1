#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which codec range comparisons a driver version holds, and how many times each of its codec
// IDs occurs ("expected": 2 or 4; greater than 3 also means plain .xml resources).
namespace qv::patch {

struct DriverVersionRule {
    std::vector<std::string> rangesArray;
    std::int64_t expected = 0;
};

// The rule for a CFBundleShortVersionString; nullopt when no rule covers it.
std::optional<DriverVersionRule> versionRule(std::string_view shortVersion);

}  // namespace qv::patch
