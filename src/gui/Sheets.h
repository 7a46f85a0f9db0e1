#pragma once

#include <functional>

class AppDelegate;
class QWidget;

// The six sheets of the main window, built as the interface resource would build them: their
// widgets carry the names of the controller's elements and are bound to them, and each sheet
// shows and hides itself as its window model says. The codec dump's fit sheet opens the codec
// graph of the dump with showCodecGraph.
namespace qv::gui {

void buildSheets(AppDelegate& controller, QWidget* mainWindow,
                 std::function<void()> showCodecGraph);

}  // namespace qv::gui
