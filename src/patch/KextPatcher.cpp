#include <string>
#include <system_error>

#include "patch/BinaryPatcher.h"
#include "platform/Files.h"
#include "plist/Bundle.h"

namespace qv::patch {

namespace {

namespace fs = std::filesystem;

// The last component of a path as the platform names it: trailing separators do not count.
std::string lastPathComponent(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || path == "/" ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<plist::Data> patchKextAtPath(const fs::path& path, const plist::Array* patterns,
                                           Console& console) {
    if (patterns == nullptr) {
        console.appendText("No patch specified, aborting.", Color::Red);
        return std::nullopt;
    }
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) {
        console.appendText("No kexts to patch...", Color::Red);
        return std::nullopt;
    }
    const std::string name = lastPathComponent(path.string());
    std::optional<fs::path> executable = path;
    if (fs::is_directory(status)) {
        executable = plist::bundleExecutablePath(path);
    } else {
        console.appendText(name + " is not a kext ..", Color::Red);
    }
    if (!executable || !fs::exists(*executable, error)) {
        console.appendText(name + " has no executable, aborting.", Color::Red);
        return std::nullopt;
    }
    // An executable past the limit is refused by its size before it is read, the limit named
    // ahead of the usual line.
    Status fits = files::checkSizeLimit(*executable, files::kMaxExecutableBytes);
    if (!fits) {
        console.appendText(fits.error(), Color::Red);
    }
    Result<plist::Data> bytes = files::readBytes(*executable, files::kMaxExecutableBytes);
    if (!fits || !bytes) {
        console.appendText("Oops, problem loading the executable, aborting.", Color::Red);
        return std::nullopt;
    }
    return patchBinary(std::move(*bytes), *patterns, console);
}

}  // namespace qv::patch
