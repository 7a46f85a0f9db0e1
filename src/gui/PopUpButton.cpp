#include "gui/PopUpButton.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "gui/FocusRing.h"
#include "gui/Palette.h"
#include "gui/QVPopupButtonCell.h"

namespace qv::gui {

namespace {

// Room left of the title and, at the right end, for the chevrons.
constexpr int kTitleInset = 9;
constexpr int kChevronRoom = 22;

}  // namespace

PopUpButton::PopUpButton(QWidget* parent) : QComboBox(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
}

void PopUpButton::setMenuStyle(bool dark, const QColor& itemTitleColor) {
    for (int i = 0; i < count(); ++i) {
        setItemData(i, itemTitleColor.isValid() ? QVariant(itemTitleColor) : QVariant(),
                    Qt::ForegroundRole);
    }
    const QString menuSheet =
        dark ? QStringLiteral(
                   "QAbstractItemView { background-color: %1; color: %2; "
                   "selection-background-color: %3; selection-color: %2; "
                   "border: 1px solid %4; }")
                   .arg(bezelColor().name(),
                        itemTitleColor.isValid() ? itemTitleColor.name() : "white",
                        darkGrayColor().name(), lightGrayColor().name())
             : QString();
    if (view()->styleSheet() != menuSheet) {
        view()->setStyleSheet(menuSheet);
    }
}

QSize PopUpButton::sizeHint() const {
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
    }
    return QSize(std::clamp(widest + kTitleInset + kChevronRoom + 8, 120, 320),
                 fontMetrics().height() + 12);
}

QSize PopUpButton::minimumSizeHint() const {
    return QSize(80, fontMetrics().height() + 12);
}

void PopUpButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (event->modifiers() & ~Qt::KeypadModifier) {
                break;
            }
            showPopup();
            return;
        default:
            // Typing looks for an item in the opened menu.
            if (!event->text().isEmpty() && event->text().at(0).isLetterOrNumber() &&
                !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                showPopup();
                view()->keyboardSearch(event->text());
                return;
            }
    }
    QComboBox::keyPressEvent(event);
}

void PopUpButton::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void PopUpButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QVPopupButtonCell::drawBezelWithFrame(painter, rect());
    QRect titleFrame = rect().adjusted(kTitleInset, 0, -kChevronRoom, 0);
    painter.setPen(isEnabled() ? QColor(Qt::white) : disabledTitleColor());
    painter.setFont(font());
    painter.drawText(titleFrame, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, titleFrame.width()));
    if (hasFocus()) {
        drawFocusRing(painter, rect());
    }
}

}  // namespace qv::gui
