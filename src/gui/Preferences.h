#pragma once

#include <QSettings>
#include <filesystem>
#include <string>

#include "run/PatchRequest.h"

class AppDelegate;

// The window's choices kept between sessions: the output folder and the boot loaders a run
// writes for, in a small settings file of the user's support folder.
namespace qv::gui {

class Preferences {
  public:
    explicit Preferences(const std::filesystem::path& file);

    // Gives the controller what was kept, before it starts up; a kept folder that is no full
    // path is left out.
    void applyTo(AppDelegate& controller) const;
    void keepOutputFolder(const std::filesystem::path& folder);
    void keepBootLoaders(run::BootLoaders bootLoaders);

  private:
    QSettings settings_;
};

}  // namespace qv::gui
