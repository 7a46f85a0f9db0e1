#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "run/PatchRequest.h"

namespace qv::run {

// Why the request's output folder cannot be written: it is the driver bundle, or lies inside it
// or inside another folder the user gave, where the run's outputs would change the user's files.
// Paths are compared as they resolve (links followed, "." and ".." taken away).
std::optional<std::string> outputRootProblem(const PatchRequest& request);

// Why outputs cannot be written into folder: it is a driver bundle (a folder named *.kext) or
// lies inside one, whose contents they would change. Compared as it resolves.
std::optional<std::string> outputInsideBundleProblem(const std::filesystem::path& folder);

}  // namespace qv::run
