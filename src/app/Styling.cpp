#include "app/AppDelegate.h"

// Window styling at load time and the styling helpers of the main window's controls.

void AppDelegate::awakeFromNib() {
    button_setTextColor(patchButton, qv::Color::White);
}

void AppDelegate::button_setTextColor(qv::Button& button, qv::Color color) {
    button.setTitleColor(color);
}

void AppDelegate::CustomizepopupButton(qv::PopUpButton& popup) {
    popup.setMenuStyle(true, qv::Color::White);
}
