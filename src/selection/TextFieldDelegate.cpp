#include "app/AppDelegate.h"
#include "patch/QVStringFormat.h"

// The filters keep what the user types in shape; strings the program sets itself do not pass
// through them.

void AppDelegate::controlTextDidChange(qv::TextField& field) {
    if (&field == &fullCodecsListTextField) {
        field.setStringValue(QVStringFormat::formatStringAsCodecId(field.stringValue()));
        return;
    }
    controlTextDidEndEditing(field);
}

void AppDelegate::controlTextDidEndEditing(qv::TextField& field) {
    if (&field == &DUVIdoveziTextField || &field == &layoutIdChooserTextfield) {
        field.setStringValue(QVStringFormat::acceptOnlyIntegers(field.stringValue()));
    }
}
