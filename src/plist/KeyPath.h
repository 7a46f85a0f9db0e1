#pragma once

#include <string>
#include <vector>

namespace qv::plist {

// A place in a property list as messages name it, from its keys and "[N]" array indexes:
// "Kernel → Add[2] → Comment"; empty for the top level.
inline std::string keyPathText(const std::vector<std::string>& parts) {
    std::string path;
    for (const std::string& part : parts) {
        if (!path.empty() && part.front() != '[') {
            path += " → ";
        }
        path += part;
    }
    return path;
}

}  // namespace qv::plist
