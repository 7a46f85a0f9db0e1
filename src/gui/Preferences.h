#pragma once

#include <QSettings>
#include <filesystem>
#include <optional>
#include <string>

#include "run/PatchRequest.h"

class AppDelegate;

// The window's choices kept between sessions: the output folder, the boot loaders a run writes
// for and AppleALC's tree, in a small settings file of the user's support folder.
namespace qv::gui {

class Preferences {
  public:
    explicit Preferences(const std::filesystem::path& file);

    // Gives the controller what was kept, before it starts up; a kept folder that is no full
    // path is left out.
    void applyTo(AppDelegate& controller) const;
    void keepOutputFolder(const std::filesystem::path& folder);
    void keepBootLoaders(run::BootLoaders bootLoaders);
    // The folder AppleALC's tree was last opened as; nothing clears it.
    std::optional<std::string> appleAlcTree() const;
    void keepAppleAlcTree(const std::optional<std::string>& folder);

  private:
    QSettings settings_;
};

}  // namespace qv::gui
