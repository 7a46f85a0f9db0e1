#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "opencore/DevicePath.h"

namespace qv::cli {

// Checks a device path as the commands take it for OpenCore: "PciRoot(0x0)/Pci(0x1f,0x3)" and
// the like (opencore::isDevicePath).
inline CLI::Validator devicePathValidator() {
    return CLI::Validator(
        [](std::string& path) {
            return opencore::isDevicePath(path)
                       ? std::string()
                       : "not a device path such as PciRoot(0x0)/Pci(0x1f,0x3): " + path;
        },
        "");
}

}  // namespace qv::cli
