#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "selection/LayoutChooser.h"

namespace qv::cli {

// Reads a layout id as every subcommand takes it: a whole number from 1 to 4294967295, given in
// decimal (leading zeros allowed, and read as decimal). Give it to an option with transform():
// the option then reads the number without its leading zeros, where the command line's own
// reading would take "011" for octal; check() would keep the text as typed.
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
