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

// Why a property list the run passes on to macOS as it is cannot be used: the driver bundle's
// description (Contents/Info.plist) or one of the user's own resource files (Platforms.xml,
// Info.plist, layoutN.xml) is not one that reads strictly (XML that is not well-formed, a value
// that is not of its type, a damaged binary property list), so the driver would not load or
// not read it. The sentence names the file and what is wrong with it.
std::optional<std::string> passedOnFileProblem(const PatchRequest& request);

// Whether a configuration of the user's that the run merges into (for the boot loaders it
// writes) loads AppleALC, which the merge switches off unless the user's values are kept.
bool mergeSwitchesOffAppleAlc(const PatchRequest& request);

}  // namespace qv::run
