/*
 * Turns each of the four console colours into its pure RGB QColor.
 */
#include "gui/Palette.h"

namespace qv::gui {

QColor toQColor(Color color) {
    switch (color) {
        case Color::Green:
            return QColor(0, 255, 0);
        case Color::Red:
            return QColor(255, 0, 0);
        case Color::White:
            return QColor(255, 255, 255);
        case Color::Yellow:
            return QColor(255, 255, 0);
    }
    // A value outside the four named cases gets green.
    return QColor(0, 255, 0);
}

}  // namespace qv::gui
