#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "output/FrontEnd.h"
#include "platform/Console.h"
#include "plist/Codec.h"

// The merged copy of a user's boot-loader configuration for the AppleALC route, written and told
// the same way by both faces: the controller given the layout-id, each change, what the user must
// still do, and where the copy goes. The user's file is never written.
namespace qv::output {

struct AppleAlcCopyRequest {
    // The user's configuration as read, and its file as the user named it.
    plist::DictionaryFile config;
    std::string configFile;
    std::int64_t layout = 0;
    // The HD Audio controller's path as the user gave it; without it this machine's, read from
    // the sysfs tree, or the assumed one.
    std::optional<std::string> devicePath;
    std::filesystem::path sysfsRoot = "/sys";
    // The copy's file.
    std::filesystem::path out;
    FrontEnd frontEnd = FrontEnd::Terminal;
};

struct AppleAlcCopy {
    // In order; each without its line feed. White lines are plain, red ones refuse or fail.
    std::vector<ConsoleLine> lines;
    bool written = false;
};

// Makes the route's copy (opencore::appleAlcConfig) of an OpenCore or Clover configuration and
// writes it to request.out in the configuration's format; a route refused (a configuration of
// neither boot loader among them) or a failed write ends with a red line and nothing written.
AppleAlcCopy writeAppleAlcCopy(const AppleAlcCopyRequest& request);

}  // namespace qv::output
