#include "gui/SheetDialog.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include "gui/Palette.h"

namespace qv::gui {

SheetDialog::SheetDialog(Window& model, QWidget* mainWindow, std::function<void()> dismiss)
    : QDialog(mainWindow), model_(model), dismiss_(std::move(dismiss)) {
    setObjectName(QString::fromStdString(model.name()));
    // Window-modal dialogs are the platform's sheets on macOS.
    setWindowModality(Qt::WindowModal);
    if (mainWindow) {
        mainWindow->installEventFilter(this);
    }
    showModel(model);
    model.observe([&model, self = QPointer<SheetDialog>(this)] {
        if (self) {
            self->showModel(model);
        }
    });
}

void SheetDialog::showModel(const Window& model) {
    if (model.isSheetShown() && !isVisible()) {
        // A sheet never shows on its own: one begun before the main window shows waits for it.
        if (parentWidget() && !parentWidget()->isVisible()) {
            return;
        }
        answered_ = false;
        adjustSize();
        placeOverMainWindow();
        show();
        raise();
        activateWindow();
        focusFirstControl();
    } else if (!model.isSheetShown() && isVisible()) {
        hide();
    }
}

// Centred over the top of the main window, where a sheet hangs, wherever the main window is (one
// just shown has the place it asked for until the window manager gives it its own).
void SheetDialog::placeOverMainWindow() {
    if (!parentWidget()) {
        return;
    }
    const QRect owner = parentWidget()->frameGeometry();
    move(owner.center().x() - width() / 2, owner.top() + 40);
}

// The main window shown: a sheet begun meanwhile shows over it. Moved or resized, or placed by
// the window manager: a shown sheet goes with it.
bool SheetDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Show && model_.isSheetShown() && !isVisible()) {
            QMetaObject::invokeMethod(
                this,
                [self = QPointer<SheetDialog>(this)] {
                    if (self) {
                        self->showModel(self->model_);
                    }
                },
                Qt::QueuedConnection);
        } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
                   isVisible()) {
            placeOverMainWindow();
        }
    }
    return QDialog::eventFilter(watched, event);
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
