#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/FrontEnd.h"
#include "platform/Console.h"
#include "plist/Codec.h"
#include "plist/Value.h"

// Files dropped onto the main window: what each is, by its name, and what a whole drop means.
namespace qv::output {

enum class DroppedKind {
    DriverBundle,
    Configuration,
    PlatformFile,
    HardwareConfigFile,
    LayoutFile,
    Other
};

// By the last path component, compared exactly: "AppleHDA.kext", "config.plist",
// "Platforms.xml", "Info.plist", or a name beginning with "layout" whose extension is "xml".
DroppedKind droppedKind(std::string_view path);

// By the name, and for another property list (a "config-backup.plist") by its content: a
// boot-loader configuration under any name is one.
DroppedKind droppedKindOf(const std::string& path);

// The N of a layout file named "layoutN.xml"; nothing for any other name.
std::optional<std::int64_t> layoutNumberInName(std::string_view path);

// The layout a run of the user's files defaults to: N when the files hold one layout file and
// it is named "layoutN.xml"; nothing otherwise.
std::optional<std::int64_t> defaultLayoutOf(const std::vector<std::string>& files);

// A Clover configuration has ACPI or at least one of Clover's own top-level sections.
bool isBootLoaderConfiguration(const plist::Dictionary& config);

// What a drop changes in the controller and what it tells the user.
struct DropOutcome {
    struct Line {
        std::string text;
        std::optional<Color> color;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> lines;
    // The driver bundle a run is to start from, when the drop changes it.
    std::optional<std::string> driverBundle;
    // The user's Clover configuration and its file, when one was accepted.
    std::optional<plist::Dictionary> bootLoaderConfig;
    std::optional<std::string> bootLoaderConfigPath;
    // The user's OpenCore configuration and its file, when one was accepted.
    std::optional<plist::Dictionary> openCoreConfig;
    // The format of the accepted configuration's file, which its merge is written in.
    plist::Format configurationFormat = plist::Format::Xml;
    std::optional<std::string> openCoreConfigPath;
    // A resource drop sets the user's files (none after a refusal); other drops leave them.
    bool setsUserFiles = false;
    std::optional<std::vector<std::string>> userFiles;
    // A complete resource drop goes on in the manual codec entry.
    bool opensManualEntry = false;
    // A configuration was refused: the front end says which of the user's stays in use.
    bool configurationRefused = false;
};

// The line of a property list the reader refuses, with where it is damaged as the reader says
// ("line N (key path): what is wrong").
std::string damagedFileLine(const std::string& path, const std::string& damage);

// Said after a refused configuration: the user's configurations that stay in use, or none.
std::string configurationInUseLine(const std::vector<std::string>& inUse);

// Classifies one drop, paths in drop order. Only a drop that holds resource files can be refused
// for an incomplete set, naming the files it lacks (a damaged one among them); a refused one
// without a driver bundle sends the run back to systemDriverBundle. A damaged property list is
// named with where it is damaged. A file of no kind gets its own line (one that does not exist,
// that line). A terminal is told the options where the window's lines speak of choosing in a menu.
DropOutcome classifyDrop(const std::vector<std::string>& paths,
                         const std::filesystem::path& systemDriverBundle,
                         FrontEnd frontEnd = FrontEnd::Window);

}  // namespace qv::output
