#pragma once

#include <string>
#include <utility>
#include <vector>

// The codecs the user's own resource files are made for.
namespace qv::output {

// Each codec ID (8 lower-case hex digits) the files name, with the file's name: the CodecID of
// the path-map references of the layouts and of the HDAConfigDefault entries of the hardware
// configuration. A file that cannot be read names none.
std::vector<std::pair<std::string, std::string>> codecIdsOfUserFiles(
    const std::vector<std::string>& files);

}  // namespace qv::output
