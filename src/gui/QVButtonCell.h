#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QFont;

// Draws the push buttons of the program's windows: a dark rounded bezel inset from the frame,
// light grey while pressed, outlined with the thinnest light grey line, and the title over the
// whole frame.
class QVButtonCell {
  public:
    struct Appearance {
        bool highlighted = false;
        bool enabled = true;
        QString title;
        QColor titleColor;
    };

    static void drawWithFrame(QPainter& painter, const QRectF& cellFrame, const QFont& font,
                              const Appearance& appearance);
};
