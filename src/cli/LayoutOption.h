#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "selection/LayoutChooser.h"

namespace qv::cli {

// Checks a layout id as every subcommand takes it: a whole number from 1 to 4294967295, given in
// decimal (leading zeros allowed, and read as decimal). Attach it with transform(): it hands the
// option the number without its leading zeros, which an option given to check() never sees (an
// integer option would read "040" as octal).
inline CLI::Validator layoutIdValidator() {
    return CLI::Validator(
        [](std::string& text) {
            const auto layout = selection::parseLayoutId(text);
            if (!layout) {
                return selection::layoutIdRefusal(text);
            }
            text = std::to_string(*layout);
            return std::string();
        },
        "");
}

}  // namespace qv::cli
