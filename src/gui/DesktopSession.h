#pragma once

#include <memory>
#include <string>
#include <vector>

class AppDelegate;

// The desktop program's pieces in start-up order: the controller, the pump that runs its main
// queue on the Qt event loop, and the main window bound to it.
namespace qv::gui {

class MainQueuePump;
class MainWindow;

class DesktopSession {
  public:
    // The controller's paths.workArea must be set (a WorkArea's folder).
    explicit DesktopSession(std::unique_ptr<AppDelegate> controller);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    AppDelegate& controller() { return *controller_; }
    MainWindow& window() { return *window_; }

    // The controller styles the window and starts up (catalogue, hardware report, menus filled
    // through the main queue, update check) and takes the files named on the command line;
    // then the window shows.
    void launch(const std::vector<std::string>& files = {});
    // The application is quitting: the controller cleans the working area.
    void terminate();

  private:
    std::unique_ptr<AppDelegate> controller_;
    std::unique_ptr<MainQueuePump> pump_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace qv::gui
