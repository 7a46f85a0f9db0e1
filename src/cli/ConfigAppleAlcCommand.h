#pragma once

#include <CLI/CLI.hpp>

// `quorvane config applealc`, a subcommand of `config`.
namespace qv::cli {

void addConfigAppleAlc(CLI::App& config, int& exitStatus);

}  // namespace qv::cli
