/*
 * Paints a push button in three isolated painter states: bezel fill, outline, then title.
 */
#include "gui/QVButtonCell.h"

#include <QPainter>
#include <QPainterPath>

#include "gui/Palette.h"

void QVButtonCell::drawWithFrame(QPainter& painter, const QRectF& cellFrame, const QFont& font,
                                 const Appearance& appearance) {
    QPainterPath bezel;
    // Inset by 2 pixels with 5-pixel corners, so the antialiased outline stays inside the frame.
    bezel.addRoundedRect(cellFrame.adjusted(2, 2, -2, -2), 5, 5);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip keeps the antialiased fill from bleeding past the rounded corners.
    painter.setClipPath(bezel);
    painter.fillPath(bezel,
                     appearance.highlighted ? qv::gui::lightGrayColor() : qv::gui::bezelColor());
    painter.restore();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen outline(qv::gui::lightGrayColor());
    outline.setWidthF(0);  // cosmetic: the thinnest line the device draws
    painter.setPen(outline);
    painter.drawPath(bezel);
    painter.restore();

    painter.save();
    painter.setFont(font);
    painter.setPen(appearance.enabled ? appearance.titleColor : qv::gui::disabledTitleColor());
    // The title is centred on the whole frame, not the inset bezel, and greyed when disabled.
    painter.drawText(cellFrame, Qt::AlignCenter, appearance.title);
    painter.restore();
}
