#include "gui/DesktopSession.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/AppDelegate.h"
#include "gui/DarkStyle.h"
#include "gui/MainQueuePump.h"
#include "gui/MainWindow.h"

namespace qv::gui {

DesktopSession::DesktopSession(std::unique_ptr<AppDelegate> controller)
    : controller_(std::move(controller)),
      pump_(std::make_unique<MainQueuePump>(controller_->mainQueue)) {
    applyDarkStyle();
    controller_->openURL = [](const std::string& url) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
    window_ = std::make_unique<MainWindow>(*controller_);
}

DesktopSession::~DesktopSession() {
    // The window goes first: its widgets observe the controller's models.
    window_.reset();
    pump_.reset();
    controller_.reset();
}

void DesktopSession::launch(const std::vector<std::string>& files) {
    controller_->awakeFromNib();
    controller_->applicationDidFinishLaunching();
    window_->openKeptAppleAlcTree();
    if (!files.empty()) {
        controller_->prepareForDragOperation(files, FilesFrom::CommandLine);
    }
    // Only where the files named gave no driver bundle of the user's.
    controller_->announceMissingSystemDriverBundle();
    window_->show();
}

void DesktopSession::terminate() {
    controller_->applicationWillTerminate();
}

}  // namespace qv::gui
