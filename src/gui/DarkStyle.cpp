/*
 * Sets the application-wide look in two layers. First comes the Fusion style with a palette built
 * from the shared dark colours. Then a style sheet gives menus, the menu bar, line edits, plain
 * text views and labels their colours, borders and padding.
 */
#include "gui/DarkStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include "gui/Palette.h"

namespace qv::gui {

void applyDarkStyle() {
    QApplication::setStyle(QStyleFactory::create("Fusion"));

    // Roles not set here keep the values a default-constructed palette gives them.
    QPalette palette;
    palette.setColor(QPalette::Window, sheetColor());
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, bezelColor());
    palette.setColor(QPalette::AlternateBase, sheetColor());
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, bezelColor());
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, darkGrayColor());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, bezelColor());
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, lightGrayColor());
    // Disabled text in all three text roles takes the dimmed title colour instead of white, so
    // disabled controls still read as disabled.
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledTitleColor());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledTitleColor());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledTitleColor());
    QApplication::setPalette(palette);

    // QColor::name gives #rrggbb strings, the form the style sheet expects.
    const QString bezel = bezelColor().name();
    const QString outline = lightGrayColor().name();
    const QString selected = darkGrayColor().name();
    // The one arg call fills the placeholders in order: %1 the selection grey, %2 the bezel
    // background, %3 the outline grey, %4 the focus colour. Disabled menu items use the fixed
    // colour name gray instead.
    qApp->setStyleSheet(
        QStringLiteral("QMenuBar { background: transparent; color: white; }"
                       "QMenuBar::item:selected { background: %1; }"
                       "QMenu { background-color: %2; color: white; border: 1px solid %3; }"
                       "QMenu::item:selected { background-color: %1; }"
                       "QMenu::item:disabled { color: gray; }"
                       "QLineEdit { background-color: %2; color: white; border: 1px solid "
                       "%3; border-radius: 4px; padding: 3px; }"
                       "QLineEdit:read-only { color: %3; }"
                       "QLineEdit:focus { border: 1px solid %4; }"
                       "QPlainTextEdit { color: white; }"
                       "QLabel { color: white; }")
            .arg(selected, bezel, outline, focusColor().name()));
}

}  // namespace qv::gui
