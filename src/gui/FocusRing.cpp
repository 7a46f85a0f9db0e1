/*
 * Strokes a 2-pixel rounded ring in the focus colour, inset one pixel so it fits the frame,
 * leaving the painter's state as found.
 */
#include "gui/FocusRing.h"

#include <QPainter>
#include <QPainterPath>

#include "gui/Palette.h"

namespace qv::gui {

void drawFocusRing(QPainter& painter, const QRectF& frame) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ring;
    ring.addRoundedRect(frame.adjusted(1, 1, -1, -1), 5, 5);
    QPen pen(focusColor());
    pen.setWidthF(2);
    painter.strokePath(ring, pen);
    painter.restore();
}

}  // namespace qv::gui
