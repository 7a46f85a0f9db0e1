#include "gui/FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace qv::gui {

FirstPaint::FirstPaint(QWidget* widget, std::function<void()> then)
    : QObject(widget), then_(std::move(then)) {
    widget->installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !seen_) {
        seen_ = true;
        watched->removeEventFilter(this);
        // The filter sees the event before the widget paints: call once the paint is done.
        QTimer::singleShot(0, this, then_);
    }
    return false;
}

}  // namespace qv::gui
