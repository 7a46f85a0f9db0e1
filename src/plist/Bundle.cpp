#include "plist/Bundle.h"

#include "plist/Codec.h"

namespace qv::plist {

namespace fs = std::filesystem;

std::optional<fs::path> bundleExecutablePath(const fs::path& bundle) {
    auto info = readDictionary(bundle / "Contents" / "Info.plist");
    if (!info) {
        return std::nullopt;
    }
    const std::string* name = info->string("CFBundleExecutable");
    // The name must be one file name inside Contents/MacOS, never a way out of the bundle.
    if (!name || name->empty() || *name == "." || *name == ".." ||
        name->find('/') != std::string::npos) {
        return std::nullopt;
    }
    return bundle / "Contents" / "MacOS" / *name;
}

}  // namespace qv::plist
