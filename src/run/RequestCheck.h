#pragma once

#include <optional>
#include <string>

#include "run/PatchRequest.h"

namespace qv::run {

// Why the request's output folder cannot be written: it is the driver bundle, or lies inside it
// or inside another folder the user gave, where the run's outputs would change the user's files.
// Paths are compared as they resolve (links followed, "." and ".." taken away).
std::optional<std::string> outputRootProblem(const PatchRequest& request);

}  // namespace qv::run
