/*
 * Keeps the window's choices in an INI file through QSettings. applyTo reads them into the
 * controller at start, and each keep method writes one choice and syncs it at once.
 */
#include "gui/Preferences.h"

#include <array>
#include <utility>

#include "app/AppDelegate.h"

namespace qv::gui {

namespace {

const char* const kOutputFolderKey = "outputFolder";
const char* const kBootLoadersKey = "bootLoaders";
const char* const kAppleAlcTreeKey = "appleAlcTree";

// This single table names the boot loader choices both when reading and when writing.
constexpr std::array<std::pair<run::BootLoaders, const char*>, 3> kBootLoaderNames{{
    {run::BootLoaders::CloverAndOpenCore, "clover-and-opencore"},
    {run::BootLoaders::Clover, "clover"},
    {run::BootLoaders::OpenCore, "opencore"},
}};

}  // namespace

Preferences::Preferences(const std::filesystem::path& file)
    : settings_(QString::fromStdString(file.string()), QSettings::IniFormat) {}

void Preferences::applyTo(AppDelegate& controller) const {
    const std::filesystem::path folder = settings_.value(kOutputFolderKey).toString().toStdString();
    // An empty or relative path is not absolute, so it leaves the controller's default folder
    // unchanged.
    if (folder.is_absolute()) {
        controller.paths.outputRoot = folder;
        controller.outputFolderChosen = true;
    }
    const QString bootLoaders = settings_.value(kBootLoadersKey).toString();
    // A missing or unknown name matches no entry and leaves the controller's choice as it was.
    for (const auto& [value, name] : kBootLoaderNames) {
        if (bootLoaders == name) {
            controller.bootLoaders = value;
        }
    }
}

void Preferences::keepOutputFolder(const std::filesystem::path& folder) {
    settings_.setValue(kOutputFolderKey, QString::fromStdString(folder.string()));
    // Syncing writes the file now instead of waiting for QSettings to do it later.
    settings_.sync();
}

void Preferences::keepBootLoaders(run::BootLoaders bootLoaders) {
    for (const auto& [value, name] : kBootLoaderNames) {
        if (value == bootLoaders) {
            settings_.setValue(kBootLoadersKey, name);
        }
    }
    settings_.sync();
}

std::optional<std::string> Preferences::appleAlcTree() const {
    const QString folder = settings_.value(kAppleAlcTreeKey).toString();
    // A stored empty string reads back as no tree.
    return folder.isEmpty() ? std::nullopt : std::optional(folder.toStdString());
}

void Preferences::keepAppleAlcTree(const std::optional<std::string>& folder) {
    if (folder) {
        settings_.setValue(kAppleAlcTreeKey, QString::fromStdString(*folder));
    } else {
        // An empty optional removes the key instead of storing an empty value.
        settings_.remove(kAppleAlcTreeKey);
    }
    settings_.sync();
}

}  // namespace qv::gui
