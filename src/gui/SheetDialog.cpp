#include "gui/SheetDialog.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include "gui/Palette.h"

namespace qv::gui {

SheetDialog::SheetDialog(Window& model, QWidget* mainWindow, std::function<void()> dismiss)
    : QDialog(mainWindow), model_(model), dismiss_(std::move(dismiss)) {
    setObjectName(QString::fromStdString(model.name()));
    // Window-modal dialogs are the platform's sheets on macOS.
    setWindowModality(Qt::WindowModal);
    showModel(model);
    model.observe([&model, self = QPointer<SheetDialog>(this)] {
        if (self) {
            self->showModel(model);
        }
    });
}

void SheetDialog::showModel(const Window& model) {
    if (model.isSheetShown() && !isVisible()) {
        answered_ = false;
        // Centred over the top of the main window, where a sheet hangs. A main window not yet
        // on the screen has no place of its own yet (the window manager gives it one): the
        // manager then places the sheet over it, as the main window's transient.
        const QWindow* mainWindow = parentWidget() ? parentWidget()->windowHandle() : nullptr;
        if (mainWindow && mainWindow->isExposed()) {
            const QRect owner = parentWidget()->frameGeometry();
            adjustSize();
            move(owner.center().x() - width() / 2, owner.top() + 40);
        }
        show();
        raise();
        activateWindow();
        focusFirstControl();
    } else if (!model.isSheetShown() && isVisible()) {
        hide();
    }
}

void SheetDialog::answer(const std::function<void()>& action) {
    if (answered_) {
        return;
    }
    answered_ = true;
    action();
    // Queued behind the main queue's blocks that the answer submitted (the sheet's end among
    // them): when they have run and the sheet is still shown, the answer was refused.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<SheetDialog>(this)] {
            if (self && self->model_.isSheetShown()) {
                self->answered_ = false;
                self->focusFirstControl();
            }
        },
        Qt::QueuedConnection);
}

void SheetDialog::focusFirstControl() {
    for (QWidget* control : focusOrder_) {
        if (control->isVisibleTo(this) && control->isEnabled()) {
            control->setFocus(Qt::OtherFocusReason);
            if (auto* field = qobject_cast<QLineEdit*>(control)) {
                field->selectAll();
            }
            return;
        }
    }
}

void SheetDialog::reject() {
    answer(dismiss_);
}

void SheetDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), sheetColor());
}

}  // namespace qv::gui
