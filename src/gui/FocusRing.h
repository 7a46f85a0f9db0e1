#pragma once

#include <QRectF>

class QPainter;

// The ring a painted control draws around itself while it has the keyboard focus.
namespace qv::gui {

void drawFocusRing(QPainter& painter, const QRectF& frame);

}  // namespace qv::gui
