#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "selection/LayoutChooser.h"

namespace qv::cli {

// Checks a layout id as every subcommand takes it: a whole number from 1 to 4294967295, given in
// decimal (leading zeros allowed, and read as decimal).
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
