/*
 * Draws a QComboBox itself and changes how it reacts to keys and the wheel. QVPopupButtonCell
 * paints the bezel, and the title is drawn inside titleFrame, elided to that width. The tooltip
 * follows the current text, or the hint while nothing is chosen. Arrow keys and typing open the
 * menu instead of stepping through items, and the wheel is passed on.
 */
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
// QVPopupButtonCell draws the chevrons between 17 and 7 pixels from the right edge, so 22 keeps
// the title clear of them.
constexpr int kChevronRoom = 22;

}  // namespace

PopUpButton::PopUpButton(QWidget* parent) : QComboBox(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    // The tooltip is refreshed each time the title changes, including when it becomes empty.
    connect(this, &QComboBox::currentTextChanged, this, &PopUpButton::showToolTip);
}

void PopUpButton::setPrompt(const QString& prompt, const QString& hint) {
    setPlaceholderText(prompt);
    hint_ = hint;
    showToolTip();
    update();
}

void PopUpButton::showToolTip() {
    // When the title is set, the tooltip holds it in full, since the painted title may be elided.
    setToolTip(currentText().isEmpty() ? hint_ : currentText());
}

QRect PopUpButton::titleFrame() const {
    return rect().adjusted(kTitleInset, 0, -kChevronRoom, 0);
}

QString PopUpButton::shownTitle() const {
    if (currentText().isEmpty()) {
        // The prompt keeps its start, while a title keeps its start and end; the width is the
        // button's width less 31, e.g. 169 for a 200-pixel button.
        return fontMetrics().elidedText(placeholderText(), Qt::ElideRight, titleFrame().width());
    }
    return fontMetrics().elidedText(currentText(), Qt::ElideMiddle, titleFrame().width());
}

void PopUpButton::setMenuStyle(bool dark, const QColor& itemTitleColor) {
    for (int i = 0; i < count(); ++i) {
        // An invalid colour clears the item colour, so items fall back to the view's own text
        // colour.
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
    // The sheet is set only when it differs, so repeated calls do not restyle the view again.
    if (view()->styleSheet() != menuSheet) {
        view()->setStyleSheet(menuSheet);
    }
}

QSize PopUpButton::sizeHint() const {
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
    }
    // E.g. a widest item of 100 pixels gives 100 + 9 + 22 + 8 = 139, kept between 120 and 320.
    return QSize(std::clamp(widest + kTitleInset + kChevronRoom + 8, 120, 320),
                 fontMetrics().height() + 12);
}

// Room for a title of kReadableLetters letters: a longer one keeps enough of its start and its
// end to be told apart.
QSize PopUpButton::minimumSizeHint() const {
    constexpr int kReadableLetters = 24;
    // E.g. an average letter width of 7 gives 9 + 22 + 168 = 199 pixels.
    return QSize(kTitleInset + kChevronRoom + fontMetrics().averageCharWidth() * kReadableLetters,
                 fontMetrics().height() + 12);
}

void PopUpButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Any modifier except the keypad flag leaves the key to QComboBox, so keypad arrows
            // still open the menu.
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
                // The typed letter selects the first matching item in the open view.
                view()->keyboardSearch(event->text());
                return;
            }
    }
    // Space, modified keys and every other key keep the combo box's own behaviour.
    QComboBox::keyPressEvent(event);
}

void PopUpButton::wheelEvent(QWheelEvent* event) {
    // Ignored, so the wheel reaches the parent and never changes the choice.
    event->ignore();
}

void PopUpButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QVPopupButtonCell::drawBezelWithFrame(painter, rect());
    const bool prompt = currentText().isEmpty();
    // The text is grey when disabled, light grey for the prompt, and white for a chosen title.
    painter.setPen(!isEnabled() ? disabledTitleColor()
                   : prompt     ? lightGrayColor()
                                : QColor(Qt::white));
    painter.setFont(font());
    painter.drawText(titleFrame(), Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
    if (hasFocus()) {
        drawFocusRing(painter, rect());
    }
}

}  // namespace qv::gui
