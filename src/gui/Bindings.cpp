/*
 * Binds model controls to Qt widgets in both directions. Each bind function first shows the model
 * through observe, which runs its show function again on every model change. It then connects the
 * widget's user signals to the model's setters and the caller's action. Several show functions
 * write into the widget only what differs, or block its signals, so an update made by the program
 * is not taken for the user's act. showControlState carries the enabled and hidden state for all
 * of them.
 */
#include "gui/Bindings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>

#include "gui/Palette.h"
#include "gui/PopUpButton.h"
#include "gui/PushButton.h"

namespace qv::gui {

namespace {

QString toQString(const std::string& s) {
    return QString::fromStdString(s);
}

// Runs show(widget) now and after every change of the model while the widget lives.
template <typename Model, typename Widget, typename Show>
void observe(Model& model, Widget* widget, Show show) {
    // The first run puts the widget in step with the model at once; the QPointer becomes null when
    // the widget is destroyed, and later changes then skip it.
    show(model, widget);
    model.observe([&model, widget = QPointer<Widget>(widget), show] {
        if (widget) {
            show(model, widget.data());
        }
    });
}

void showPopUpButton(const qv::PopUpButton& model, PopUpButton* widget) {
    // The combo box's signals stay silent while the model is written into it and come back when
    // the blocker leaves scope.
    const QSignalBlocker blocker(widget);
    QStringList titles;
    for (const auto& t : model.itemTitles()) {
        titles << toQString(t);
    }
    QStringList shown;
    for (int i = 0; i < widget->count(); ++i) {
        shown << widget->itemText(i);
    }
    // The items are rebuilt only when the titles differ, so changes that keep the list leave the
    // pop-up as it is; updateGeometry lets the layout resize to the new widest title.
    if (titles != shown) {
        widget->clear();
        widget->addItems(titles);
        widget->updateGeometry();
    }
    widget->setMenuStyle(model.isMenuDark(),
                         model.itemTitleColor() ? toQColor(*model.itemTitleColor()) : QColor());
    widget->setCurrentIndex(model.indexOfSelectedItem());
    showControlState(model, widget);
}

void showTextField(const TextField& model, QLineEdit* widget) {
    const QString text = toQString(model.stringValue());
    if (widget->text() != text) {
        // Keep the caret where the user left it, less what a filter took away before it.
        const int removed = widget->text().size() - text.size();
        // Example: "ab-cd" with the caret at 5, filtered to "abcd", gives removed 1 and caret 4. A
        // longer model text makes removed negative, and max keeps the caret in place; clamp keeps
        // it within 0 to the text's size.
        const int caret = widget->cursorPosition() - std::max(removed, 0);
        widget->setText(text);
        widget->setCursorPosition(std::clamp(caret, 0, static_cast<int>(text.size())));
    }
    widget->setReadOnly(!model.isEditable());
    showControlState(model, widget);
}

}  // namespace

void showControlState(const Control& model, QWidget* widget) {
    widget->setEnabled(model.isEnabled());
    if (widget->isHidden() != model.isHidden()) {
        widget->setHidden(model.isHidden());
    }
}

void bindPopUpButton(qv::PopUpButton& model, PopUpButton* widget, std::function<void()> action) {
    observe(model, widget, showPopUpButton);
    // The selection reaches the model before the action runs, so the action sees it. The lambda
    // holds the model by reference, so the model must outlive the widget.
    QObject::connect(widget, &QComboBox::activated, widget,
                     [&model, action = std::move(action)](int index) {
                         model.selectItemAtIndex(index);
                         action();
                     });
}

void bindTextField(TextField& model, QLineEdit* widget, std::function<void()> edited,
                   std::function<void()> endEditing) {
    observe(model, widget, showTextField);
    // textEdited fires only for the user's edits, not for setText in showTextField, so text set by
    // the program does not come back into the model.
    QObject::connect(widget, &QLineEdit::textEdited, widget,
                     [&model, edited = std::move(edited)](const QString& text) {
                         model.setStringValue(text.toStdString());
                         edited();
                     });
    QObject::connect(widget, &QLineEdit::editingFinished, widget, std::move(endEditing));
}

void bindLabel(TextField& model, QLabel* widget) {
    observe(model, widget, [](const TextField& m, QLabel* w) {
        w->setText(toQString(m.stringValue()));
        showControlState(m, w);
    });
}

void bindLinkLabel(TextField& model, QLabel* widget, const QColor& color,
                   std::function<void()> action) {
    widget->setTextFormat(Qt::RichText);
    widget->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    widget->setFocusPolicy(Qt::TabFocus);
    QObject::connect(widget, &QLabel::linkActivated, widget,
                     [action = std::move(action)](const QString&) { action(); });
    observe(model, widget, [color](const TextField& m, QLabel* w) {
        // The text is HTML-escaped so characters such as < show literally inside the link markup.
        w->setText(QStringLiteral("<a href=\"#\" style=\"color: %1;\">%2</a>")
                       .arg(color.name(), toQString(m.stringValue()).toHtmlEscaped()));
        showControlState(m, w);
    });
}

void bindTextView(TextView& model, QPlainTextEdit* widget) {
    observe(model, widget, [](const TextView& m, QPlainTextEdit* w) {
        // Setting the same text again would reset the caret and selection, so only a different
        // text is written.
        if (w->toPlainText() != toQString(m.string())) {
            w->setPlainText(toQString(m.string()));
        }
        showControlState(m, w);
    });
}

void bindButton(Button& model, QAbstractButton* widget, std::function<void()> action) {
    observe(model, widget, [](const Button& m, QAbstractButton* w) {
        // A title with no colour of its own is white. A PushButton takes the colour directly; any
        // other button gets it through its ButtonText palette role.
        const QColor title = m.titleColor() ? toQColor(*m.titleColor()) : QColor(Qt::white);
        if (auto* painted = qobject_cast<PushButton*>(w)) {
            painted->setTitleColor(title);
        } else {
            QPalette palette = w->palette();
            palette.setColor(QPalette::ButtonText, title);
            w->setPalette(palette);
        }
        // An empty model title leaves the widget's text as it was.
        if (!m.title().empty()) {
            w->setText(QString::fromStdString(m.title()));
        }
        showControlState(m, w);
    });
    QObject::connect(widget, &QAbstractButton::clicked, widget, std::move(action));
}

}  // namespace qv::gui
