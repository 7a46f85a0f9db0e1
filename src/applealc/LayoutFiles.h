#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "applealc/AlcTree.h"
#include "codec/DriverResources.h"
#include "platform/Result.h"

namespace qv::applealc {

// The file a Files entry names: its path as given, else the plain ".xml" for a ".zlib" path
// (the source tree holds the plain file, the build compresses it), else the ".zlib" of a plain
// path; the given path when none is there.
std::filesystem::path entryFile(const CodecFolder& folder, const FileEntry& entry);

// Reads a codec folder's layout and platform files; a platform file several layouts share is
// read once.
class LayoutFiles {
  public:
    explicit LayoutFiles(const Tree& tree) : tree_(tree) {}

    // The layout file of the entry, or what is wrong with it ("ALC892/layout11.xml: ...").
    Result<codec::LayoutResource> layout(const CodecFolder& folder, const FileEntry& entry) const;
    // The platform file of the entry, or what is wrong with it.
    const Result<codec::PlatformResource>& platform(const CodecFolder& folder,
                                                    const FileEntry& entry);

  private:
    const Tree& tree_;
    std::map<std::filesystem::path, Result<codec::PlatformResource>> platforms_;
};

}  // namespace qv::applealc
