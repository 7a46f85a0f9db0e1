#pragma once

#include <QColor>

#include "platform/Console.h"

// The colours of the dark interface, named after the platform colours the program was designed
// with.
namespace qv::gui {

// The fill of button and pop-up bezels: calibrated RGB (0.167, 0.167, 0.167).
inline QColor bezelColor() {
    return QColor::fromRgbF(0.167f, 0.167f, 0.167f, 1.0f);
}
inline QColor lightGrayColor() {
    return QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f);
}
inline QColor darkGrayColor() {
    return QColor::fromRgbF(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f);
}
// The main window: black at alpha 0.9.
inline QColor windowColor() {
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.9f);
}
// Sheets are opaque: a sheet over a translucent window would let the console show through.
inline QColor sheetColor() {
    return QColor(24, 24, 24);
}
// The ring around the control that has the keyboard focus.
inline QColor focusColor() {
    return QColor(90, 160, 255);
}

inline QColor disabledTitleColor() {
    return QColor(128, 128, 128);
}

// The four console colours as the platform's named colours.
QColor toQColor(Color color);

}  // namespace qv::gui
