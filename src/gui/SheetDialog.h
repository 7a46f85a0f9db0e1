#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "platform/Controls.h"

// A secondary window shown as a window-modal sheet over the main window while its model says
// so: centred over the main window's top and going with it, and, when begun before the main
// window shows, shown with it. The user's answers (the buttons that end the sheet) go through
// answer(), which lets one answer through per showing, so a double click cannot end the sheet
// twice; an answer the controller refuses leaves the sheet shown, and the next one is let through.
// Escape or closing the window sends the sheet's dismissing action. The keyboard focus starts in
// the sheet's first control that is shown (its field, not a button) and returns there after a
// refused answer, the field's text selected, so the next typing replaces what was refused.
namespace qv::gui {

class SheetDialog : public QDialog {
    Q_OBJECT
  public:
    SheetDialog(Window& model, QWidget* mainWindow, std::function<void()> dismiss);
    void answer(const std::function<void()>& action);
    // The controls that take the focus, in order of preference.
    void setFocusOrder(std::vector<QWidget*> widgets) { focusOrder_ = std::move(widgets); }

  protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void showModel(const Window& model);
    void placeOverMainWindow();
    void focusFirstControl();

    const Window& model_;
    std::function<void()> dismiss_;
    bool answered_ = false;
    std::vector<QWidget*> focusOrder_;
};

}  // namespace qv::gui
