#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Whether a run can write into its output folder, asked before the run makes anything.
namespace qv::output {

// Why nothing can be written into outputRoot: it is no folder, or nothing can be made in it (no
// permission, an immutable folder, a read-only file system). A missing output folder is made by
// the run, so the nearest folder above it that exists is asked instead. The answer is a sentence
// without its end ("The output folder /x/OstrelAudio cannot be written: Operation not
// permitted"), for the caller to say what to do; nothing when a folder could be made there.
std::optional<std::string> outputFolderWriteProblem(const std::filesystem::path& outputRoot);

}  // namespace qv::output
