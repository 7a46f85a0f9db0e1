#pragma once

#include <functional>

#include "platform/Controls.h"

class QAbstractButton;
class QColor;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace qv::gui {

class PopUpButton;

// Each binding shows the model in its widget now and after every change of the model, and turns
// the user's acts on the widget into the controller's action. Observers hold the widget weakly,
// so a model that outlives its widget leaves nothing dangling.

// Enabled and hidden, common to every control.
void showControlState(const Control& model, QWidget* widget);

// Activating an item (even the one already shown) selects it in the model, then runs the action.
void bindPopUpButton(qv::PopUpButton& model, PopUpButton* widget, std::function<void()> action);

// Each user edit sets the model's string, then runs edited (the controller's input filter); the
// end of editing runs endEditing. A model string set by the program replaces the widget's text.
void bindTextField(TextField& model, QLineEdit* widget, std::function<void()> edited,
                   std::function<void()> endEditing);

// A text field the user cannot edit, shown as a label.
void bindLabel(TextField& model, QLabel* widget);

// A text field shown as one link in the colour; activating it (a click, or Return while it has
// the focus) runs the action.
void bindLinkLabel(TextField& model, QLabel* widget, const QColor& color,
                   std::function<void()> action);

void bindTextView(TextView& model, QPlainTextEdit* widget);

void bindButton(Button& model, QAbstractButton* widget, std::function<void()> action);

}  // namespace qv::gui
