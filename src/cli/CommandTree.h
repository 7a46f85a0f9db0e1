#pragma once

#include <CLI/CLI.hpp>

#include <string>

// The program's commands, options and arguments as JSON, read by the build to write the manual
// pages and the shell completions, so that they follow the command line as it is.
namespace qv::cli {

std::string commandTree(const CLI::App& app);

}  // namespace qv::cli
