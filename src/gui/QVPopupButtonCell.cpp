/*
 * Fills and outlines a rounded bezel, then strokes two chevrons that are placed relative to the
 * frame's right edge and vertical centre.
 */
#include "gui/QVPopupButtonCell.h"

#include <QPainter>
#include <QPainterPath>

#include "gui/Palette.h"

void QVPopupButtonCell::drawBezelWithFrame(QPainter& painter, const QRectF& frame) {
    const float w = static_cast<float>(frame.width());
    const float h = static_cast<float>(frame.height());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath bezel;
    bezel.addRoundedRect(frame, 5, 5);
    painter.fillPath(bezel, qv::gui::bezelColor());
    QPen outline(qv::gui::lightGrayColor());
    outline.setWidthF(2);
    painter.strokePath(bezel, outline);

    QPainterPath chevrons;
    // For a 200 by 30 frame, the upper chevron runs through (193,13), (188,8) and (183,13),
    // pointing up, and the lower one mirrors it below.
    chevrons.moveTo(w - 7, h / 2 - 2);
    chevrons.lineTo(w - 12, h / 2 - 7);
    chevrons.lineTo(w - 17, h / 2 - 2);
    chevrons.moveTo(w - 7, h / 2 + 2);
    chevrons.lineTo(w - 12, h / 2 + 7);
    chevrons.lineTo(w - 17, h / 2 + 2);
    // The points are computed from the origin, so they are moved to the frame's actual position.
    chevrons.translate(frame.topLeft());
    QPen white(Qt::white);
    white.setWidthF(1);
    painter.strokePath(chevrons, white);

    painter.restore();
}
