/*
 * Works out where the program reads and writes, from the environment and the running binary, and
 * owns the per-process working folder. defaultPaths fills a Paths in order: home from $HOME (else
 * "/"), desktop from XDG settings (else home/Desktop), then the support folder, the resources
 * folder and outputRoot under the desktop. WorkArea first sweeps folders left by earlier
 * processes, then makes its own with mkdtemp, registered for removal on a signal.
 */
#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/AbandonedFolders.h"
#include "platform/ExitCleanup.h"
#include "platform/Files.h"

namespace qv {

namespace {

const char* const kWorkAreaPrefix = "quorvane-";

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// "$HOME/..." with the home folder put in.
std::string expandHome(const std::string& value, const fs::path& home) {
    // Only a leading "$HOME" is replaced: with home /u, "$HOME/Desktop" becomes "/u/Desktop",
    // while "${HOME}" or a later "$HOME" stays as written.
    return value.rfind("$HOME", 0) == 0 ? home.string() + value.substr(5) : value;
}

// XDG_DESKTOP_DIR from the environment, else from the user-dirs file, with $HOME expanded; empty
// when neither gives an absolute path.
fs::path xdgDesktop(const fs::path& home) {
    const std::string exported = expandHome(environment("XDG_DESKTOP_DIR"), home);
    // Only an absolute path counts; an empty or relative value falls through to the user-dirs
    // file.
    if (!exported.empty() && exported.front() == '/') {
        return exported;
    }
    std::string configHome = environment("XDG_CONFIG_HOME");
    fs::path file =
        (configHome.empty() ? home / ".config" : fs::path(configHome)) / "user-dirs.dirs";
    // A missing, unreadable or oversized file reads as empty text, so the loop finds nothing and
    // the result is empty.
    const Result<Bytes> bytes = files::readBytes(file, files::kMaxDumpTextBytes);
    std::istringstream in(bytes ? std::string(bytes->begin(), bytes->end()) : std::string());
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) {
            continue;
        }
        std::string value = line.substr(key.size());
        // One pair of surrounding quotes is stripped before $HOME is expanded.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        value = expandHome(value, home);
        if (!value.empty() && value.front() == '/') {
            return value;
        }
    }
    return {};
}

}  // namespace

std::optional<fs::path> Paths::resource(const std::string& name) const {
    return shippedFile(resourcesFolder, name);
}

std::optional<fs::path> shippedFile(const fs::path& folder, const std::string& name) {
    fs::path p = folder / name;
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling link still counts as present; an error
    // reads as absent.
    if (fs::exists(fs::symlink_status(p, ec))) {
        return p;
    }
    return std::nullopt;
}

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the current working folder is used instead.
    return ec ? fs::current_path(ec) : exe.parent_path();
}

Paths defaultPaths() {
    Paths p;
    std::string home = environment("HOME");
    p.home = home.empty() ? fs::path("/") : fs::path(home);
    fs::path desktop = xdgDesktop(p.home);
    p.desktop = desktop.empty() ? p.home / "Desktop" : desktop;
#ifdef __APPLE__
    p.supportFolder = p.home / "Library/Application Support/Quorvane";
#else
    std::string dataHome = environment("XDG_DATA_HOME");
    p.supportFolder =
        (dataHome.empty() ? p.home / ".local/share" : fs::path(dataHome)) / "Quorvane";
#endif
    // Beside the binary in the build tree; <prefix>/share/quorvane after installation.
    fs::path exeFolder = executableFolder();
    fs::path installed = exeFolder.parent_path() / "share/quorvane";
    std::error_code ec;
    // The folder beside the binary wins when Ostrel.plist is there or no share/quorvane exists.
    // For example, with the binary in /usr/bin, no plist beside it and /usr/share/quorvane
    // present, the installed folder is chosen.
    p.resourcesFolder = fs::exists(exeFolder / "Ostrel.plist", ec) || !fs::exists(installed, ec)
                            ? exeFolder
                            : installed;
    p.outputRoot = p.desktop / "OstrelAudio";
    return p;
}

WorkArea::WorkArea() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        base = "/tmp";
    }
    // Named with the process ID, so that the next process removes what a killed one left.
    files::removeAbandonedFolders(base, kWorkAreaPrefix);
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the string's writable buffer.
    std::string pattern =
        (base / (files::folderNameOfThisProcess(kWorkAreaPrefix) + "XXXXXX")).string();
    // mkdtemp makes the folder with mode 0700.
    path_ = cleanup::makeRemovedOnSignal([&]() -> std::optional<fs::path> {
                if (char* made = ::mkdtemp(pattern.data())) {
                    return fs::path(made);
                }
                return std::nullopt;
            }).value_or(fs::path());
}

WorkArea::~WorkArea() {
    if (!path_.empty()) {
        // The folder is dropped from the signal cleanup before its tree is removed.
        cleanup::forget(path_);
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
}

bool Paths::outputRootLacksDesktop() const {
    std::error_code ec;
    // Only the default root qualifies; a root set elsewhere returns false even when the desktop is
    // missing.
    return outputRoot == desktop / "OstrelAudio" && !fs::is_directory(desktop, ec);
}

}  // namespace qv
