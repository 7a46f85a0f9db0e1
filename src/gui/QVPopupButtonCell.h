#pragma once

#include <QRectF>

class QPainter;

// Draws the bezel of the program's pop-up buttons: a dark rounded rectangle over the whole
// frame outlined in light grey, with two white chevrons at the right end, the upper one pointing
// up and the lower one pointing down.
class QVPopupButtonCell {
  public:
    static void drawBezelWithFrame(QPainter& painter, const QRectF& frame);
};
