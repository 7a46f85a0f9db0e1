#pragma once

class AppDelegate;
class QWidget;

// The five sheets of the main window, built as the interface resource would build them: their
// widgets carry the names of the controller's elements and are bound to them, and each sheet
// shows and hides itself as its window model says.
namespace qv::gui {

void buildSheets(AppDelegate& controller, QWidget* mainWindow);

}  // namespace qv::gui
