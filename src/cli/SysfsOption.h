#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace qv::cli {

// The "--sysfs DIR" option of the hardware commands: the root of the sysfs tree to read
// instead of /sys (a copy of another machine's, or a test tree).
inline void addSysfsOption(CLI::App& command, std::string& sysfsRoot) {
    command.add_option("--sysfs", sysfsRoot, "Root of the sysfs tree to read")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory.description(""))
        ->capture_default_str();
}

}  // namespace qv::cli
