/*
 * Sizes the button from its title and paints it through QVButtonCell, adding the focus ring when
 * it has the focus.
 */
#include "gui/PushButton.h"

#include <QPainter>

#include "gui/FocusRing.h"
#include "gui/QVButtonCell.h"

namespace qv::gui {

PushButton::PushButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
}

void PushButton::setTitleColor(const QColor& color) {
    titleColor_ = color;
    update();
}

QSize PushButton::sizeHint() const {
    const QSize title = fontMetrics().size(Qt::TextShowMnemonic, text());
    // E.g. a title of 40 by 16 pixels gives 72 by 30, widened to the 80-pixel minimum.
    return QSize(std::max(title.width() + 32, 80), std::max(title.height() + 14, 30));
}

void PushButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QVButtonCell::drawWithFrame(painter, rect(), font(),
                                {isDown(), isEnabled(), text(), titleColor_});
    if (hasFocus()) {
        drawFocusRing(painter, rect());
    }
}

}  // namespace qv::gui
