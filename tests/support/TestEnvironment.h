#pragma once

#include <filesystem>
#include <memory>

#include "app/AppDelegate.h"
#include "platform/Console.h"
#include "platform/Paths.h"
#include "run/PatchRequest.h"
#include "support/TemporaryFolder.h"

namespace qv::test {

// A user's world inside a temporary folder: a home with its Desktop and its data folder (the
// support folder itself is left for start-up to make), the resources shipped in the build tree
// (QV_RUNTIME_DIR, where Ostrel.plist is built), a private work area, a system driver path
// that holds nothing until a test puts a bundle there, and an empty sysfs tree.
class TestEnvironment {
  public:
    TestEnvironment() {
        paths.home = root / "home";
        paths.desktop = paths.home / "Desktop";
        paths.supportFolder = paths.home / ".local/share/Quorvane";
        paths.resourcesFolder = QV_RUNTIME_DIR;
        paths.workArea = workArea.path();
        paths.outputRoot = paths.desktop / "OstrelAudio";
        paths.systemDriverBundle = root / "System/Library/Extensions/AppleHDA.kext";
        std::filesystem::create_directories(paths.desktop);
        std::filesystem::create_directories(paths.supportFolder.parent_path());
        std::filesystem::create_directories(sysfsRoot);
    }

    // A controller on these paths. Its hardware report reads the empty sysfs tree, its update
    // check is off (checkForUpdates; a test that turns it on sets updateURL too) and its console
    // lines go to consoleLines. Make it on the thread that drains its main queue.
    std::unique_ptr<AppDelegate> makeAppDelegate() const {
        auto app = std::make_unique<AppDelegate>(paths);
        app->hardwareSources.sysfsRoot = sysfsRoot;
        app->hardwareSources.procRoot = procRoot;
        app->hardwareSources.voodooDump.reset();
        app->checkForUpdates = false;
        app->console.addSink(consoleLines);
        return app;
    }

    // A patch request on these paths, for the system's driver bundle and no codec yet.
    run::PatchRequest runRequest() const {
        run::PatchRequest request;
        request.driverBundle = paths.systemDriverBundle;
        request.outputRoot = paths.outputRoot;
        request.workArea = paths.workArea;
        request.shippedFiles = paths.resourcesFolder;
        request.sysfsRoot = sysfsRoot;
        request.procRoot = procRoot;
        return request;
    }

    TemporaryFolder root;
    WorkArea workArea;
    Paths paths;
    std::filesystem::path sysfsRoot = root / "sys";
    // No codec files: runs find no codec of this machine to check a layout against.
    std::filesystem::path procRoot = root / "proc";
    std::shared_ptr<MemorySink> consoleLines = std::make_shared<MemorySink>();
};

}  // namespace qv::test
