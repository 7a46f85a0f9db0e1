#pragma once

#include <filesystem>
#include <optional>

// Where the program reads and writes, carried in one object so that tests and the command
// line can point it elsewhere.
namespace qv {

namespace fs = std::filesystem;

struct Paths {
    fs::path home;
    fs::path desktop;
    // The updated catalogue lives here ("Support.plist").
    fs::path supportFolder;
    // Files shipped beside the program (Ostrel.plist, DUVIdovezi.kext, ...).
    fs::path resourcesFolder;
    // The process's private working area (stands in for /private/tmp).
    fs::path workArea;
    // Root of the output folder, normally desktop/"OstrelAudio".
    fs::path outputRoot;
    // The driver bundle a run starts from when nothing was dropped.
    fs::path systemDriverBundle = "/System/Library/Extensions/AppleHDA.kext";

    fs::path updatedCatalogueFile() const { return supportFolder / "Support.plist"; }
    fs::path noUpdateMarker() const { return desktop / "no_update.ostrel"; }
    fs::path resourceCatalogueFile() const { return resourcesFolder / "Ostrel.plist"; }
    std::optional<fs::path> resource(const std::string& name) const;
    // The output root is the default one, in a Desktop folder that does not exist: the program
    // does not make a Desktop, so nothing can be written there.
    bool outputRootLacksDesktop() const;
};

// A file shipped beside the program, by its name in the folder of shipped files; none when it is
// not there.
std::optional<fs::path> shippedFile(const fs::path& folder, const std::string& name);

// Paths for the current user from the environment: $HOME, the XDG desktop folder, the
// support folder ($XDG_DATA_HOME/Quorvane), resources beside the running binary. The working
// area is left empty: WorkArea makes it.
Paths defaultPaths();

// The folder holding the running executable.
fs::path executableFolder();

// A private working folder (mode 0700) made at construction and removed with all its
// content at destruction.
class WorkArea {
  public:
    WorkArea();
    ~WorkArea();
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

}  // namespace qv
