#include "app/AppDelegate.h"
#include "patch/QVStringFormat.h"
#include "selection/ManualEntry.h"

// The filters keep what the user types in shape; strings the program sets itself do not pass
// through them. The enabler sheet's field keeps what is typed: its generate button says what is
// wrong with it instead.

void AppDelegate::controlTextDidChange(qv::TextField& field) {
    if (&field == &fullCodecsListTextField) {
        field.setStringValue(qv::selection::filteredCodecIdEntry(field.stringValue()));
        return;
    }
    controlTextDidEndEditing(field);
}

void AppDelegate::controlTextDidEndEditing(qv::TextField& field) {
    if (&field == &layoutIdChooserTextfield) {
        field.setStringValue(QVStringFormat::acceptOnlyIntegers(field.stringValue()));
    }
}
