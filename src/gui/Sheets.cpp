/*
 * Builds the main window's modal sheets from the controller's models. Each builder makes a
 * SheetDialog with its window model and a dismiss action, fills a vertical layout with widgets
 * named after the controller's elements and bound to them through the Bindings helpers, sets the
 * focus order and adds a bottom row of buttons. Presses of the buttons that end a sheet go through
 * SheetDialog::answer, which then runs the controller's end method for that sheet. Every action
 * captures the controller by reference, so the AppDelegate must outlive the sheets. buildSheets
 * runs all seven builders once, in a fixed order.
 */
#include "gui/Sheets.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/AppDelegate.h"
#include "gui/Bindings.h"
#include "gui/Palette.h"
#include "gui/PopUpButton.h"
#include "gui/PushButton.h"
#include "gui/SheetDialog.h"

namespace qv::gui {

namespace {

QString toQString(const std::string& s) {
    return QString::fromStdString(s);
}

// Word wrap lets long instructions break within the sheet's minimum width instead of widening it.
QLabel* staticText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The widget takes the model's name, and bindPopUpButton ties its items and selection to the
// model, running action when the user picks an item.
PopUpButton* popUp(qv::PopUpButton& model, QWidget* parent, std::function<void()> action) {
    auto* widget = new PopUpButton(parent);
    widget->setObjectName(toQString(model.name()));
    bindPopUpButton(model, widget, std::move(action));
    return widget;
}

// Two callbacks are wired: one for each edit and one for the end of editing. Both capture
// controller and model by reference, so both must outlive the widget.
QLineEdit* textField(AppDelegate& controller, TextField& model, QWidget* parent) {
    auto* widget = new QLineEdit(parent);
    widget->setObjectName(toQString(model.name()));
    bindTextField(
        model, widget, [&controller, &model] { controller.controlTextDidChange(model); },
        [&controller, &model] { controller.controlTextDidEndEditing(model); });
    return widget;
}

// A button that ends the sheet: its press goes through the sheet's answer guard.
PushButton* answerButton(SheetDialog* sheet, const QString& title, Button* model,
                         std::function<void()> action) {
    auto* widget = new PushButton(title, sheet);
    // The action is moved into the lambda, and the lambda hands it to the sheet's answer guard
    // rather than running it directly.
    auto answer = [sheet, action = std::move(action)] { sheet->answer(action); };
    if (model) {
        widget->setObjectName(toQString(model->name()));
        // With a model, the binding gives the button the model's state and routes presses to
        // answer.
        bindButton(*model, widget, answer);
    } else {
        // Without a model there is nothing to bind, so the click is connected directly; the sheet
        // as context object drops the connection when the sheet is destroyed.
        QObject::connect(widget, &QAbstractButton::clicked, sheet, answer);
    }
    return widget;
}

// The buttons along the bottom edge, the last one being the default (Return presses it).
QHBoxLayout* buttonRow(std::initializer_list<PushButton*> buttons) {
    // The list must hold at least one button, because the last element is dereferenced below.
    auto* row = new QHBoxLayout;
    // The leading stretch pushes every button to the right edge.
    row->addStretch();
    for (PushButton* b : buttons) {
        // Auto-default is turned off on every button, so Return does not follow the focus and only
        // the one default button answers it.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    (*std::prev(buttons.end()))->setDefault(true);
    return row;
}

// A sheet's refusal of what was typed, in red above its buttons; hidden while there is none.
QLabel* refusalLabel(TextField& model, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(toQString(model.name()));
    label->setWordWrap(true);
    // The red comes from the app palette and is turned into a Qt style-sheet colour name.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(toQColor(Color::Red).name()));
    // The model's hidden flag is set from its current text before binding: empty text means
    // hidden.
    model.setHidden(model.stringValue().empty());
    bindLabel(model, label);
    return label;
}

// A label showing a text field of the controller.
QLabel* boundLabel(TextField& model, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(toQString(model.name()));
    label->setWordWrap(true);
    bindLabel(model, label);
    return label;
}

// The codec of the opened codec dump, named as the command line names it; hidden while no dump
// is open.
QLabel* codecLineLabel(TextField& model, const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label is held through a QPointer because the observer stays registered on the model;
    // after the label is destroyed, the check makes a later change do nothing.
    auto show = [&model, label = QPointer<QLabel>(label)] {
        if (label) {
            label->setText(toQString(model.stringValue()));
            // Visibility follows the text, so an empty codec line takes no room in the layout.
            label->setVisible(!model.stringValue().empty());
        }
    };
    // Run once now so the label shows the current value, not only values from later changes.
    show();
    model.observe(show);
    return label;
}

SheetDialog* sheet(Window& model, QWidget* mainWindow, const QString& title,
                   std::function<void()> dismiss) {
    auto* dialog = new SheetDialog(model, mainWindow, std::move(dismiss));
    dialog->setWindowTitle(title);
    // A common floor; several builders raise it afterwards with their own minimum width or size.
    dialog->setMinimumWidth(420);
    return dialog;
}

void buildMultipleCodecsSheet(AppDelegate& c, QWidget* mainWindow) {
    // The same cancel action serves as both the sheet's dismiss action and the Cancel button's
    // press.
    auto cancel = [&c] { c.endMultipleCodecsWindow(&c.multipleCodecsCancelButton); };
    SheetDialog* s =
        sheet(c.multipleCodecsWindow, mainWindow, "Choose the codec to replace", cancel);
    s->setMinimumWidth(520);
    auto* layout = new QVBoxLayout(s);
    layout->addWidget(boundLabel(c.moreThanOneCodecInfoTextfield, s));
    PopUpButton* choice = popUp(c.moreThanOneCodecPopup, s,
                                [&c] { c.moreThanOneCodecPopupPressed(&c.moreThanOneCodecPopup); });
    layout->addWidget(choice);
    // Focus starts on the codec choice, the only control in the sheet that takes input.
    s->setFocusOrder({choice});
    PushButton* ok = answerButton(s, "OK", nullptr,
                                  [&c] { c.endMultipleCodecsWindow(&c.moreThanOneCodecPopup); });
    ok->setObjectName("multipleCodecsOKButton");
    layout->addLayout(
        buttonRow({answerButton(s, "Cancel", &c.multipleCodecsCancelButton, cancel), ok}));
}

void buildFullCodecsListSheet(AppDelegate& c, QWidget* mainWindow) {
    // Abort is both the dismiss action and the left button; Go, last in the row, is the default.
    auto abort = [&c] { c.endfullCodecsListWindow(&c.abortButton); };
    SheetDialog* s = sheet(c.fullCodecsListWindow, mainWindow, "Your codec", abort);
    auto* layout = new QVBoxLayout(s);
    layout->addWidget(codecLineLabel(c.codecDumpFitCodecTextfield, "fullCodecsListCodecLine", s));
    layout->addWidget(staticText(
        "Type your codec ID (8 hex digits, vendor first; a 0x prefix is fine), confirm the one "
        "found on this machine when it is filled in, or pick your codec from the list:",
        s));
    layout->addWidget(popUp(c.fullCodecsListPopup, s,
                            [&c] { c.fullCodecsListPopupPressed(&c.fullCodecsListPopup); }));
    QLineEdit* field = textField(c, c.fullCodecsListTextField, s);
    // A hint, not a codec ID: the field holds an ID only when one was found on this machine.
    field->setPlaceholderText("8 hex digits, vendor first");
    layout->addWidget(field);
    // Focus goes to the ID field so the user can type at once.
    s->setFocusOrder({field});
    layout->addLayout(buttonRow(
        {answerButton(s, "Abort", &c.abortButton, abort),
         answerButton(s, "Go", &c.goButton, [&c] { c.endfullCodecsListWindow(&c.goButton); })}));
}

void buildLayoutIdChooserSheet(AppDelegate& c, QWidget* mainWindow) {
    // Both buttons end the sheet through the same end method and differ only in the button they
    // pass; cancel is also the dismiss action.
    auto confirm = [&c] { c.endLayoutIdChooserWindow(&c.layoutIdChooserOKbutton); };
    auto cancel = [&c] { c.endLayoutIdChooserWindow(&c.layoutIdChooserCancelButton); };
    SheetDialog* s = sheet(c.layoutIdChooserWindow, mainWindow, "Layout id", cancel);
    auto* layout = new QVBoxLayout(s);
    layout->addWidget(codecLineLabel(c.codecDumpFitCodecTextfield, "layoutIdCodecLine", s));
    // Built like boundLabel; the codec line above it comes from the codec dump's text field,
    // shared with the fit sheet.
    auto* info = new QLabel(s);
    info->setObjectName(toQString(c.layoutIdInfoTextfield.name()));
    info->setWordWrap(true);
    bindLabel(c.layoutIdInfoTextfield, info);
    layout->addWidget(info);
    auto* choice = new QHBoxLayout;
    QLineEdit* field = textField(c, c.layoutIdChooserTextfield, s);
    // The narrow field sits beside the layout menu, with a trailing stretch keeping both at the
    // left.
    field->setMaximumWidth(120);
    choice->addWidget(field);
    PopUpButton* menu =
        popUp(c.layoutIdPopup, s, [&c] { c.layoutIdPopupPressed(&c.layoutIdPopup); });
    choice->addWidget(menu);
    choice->addStretch();
    layout->addLayout(choice);
    layout->addWidget(refusalLabel(c.layoutIdRefusalTextfield, s));
    // Tab moves from the typed ID to the menu.
    s->setFocusOrder({field, menu});
    layout->addLayout(buttonRow({answerButton(s, "Cancel", &c.layoutIdChooserCancelButton, cancel),
                                 answerButton(s, "OK", &c.layoutIdChooserOKbutton, confirm)}));
}

void buildDUVIdoveziSheet(AppDelegate& c, QWidget* mainWindow) {
    // Closing passes nullptr to the end method, which marks a dismissal with no button.
    auto close = [&c] { c.endDUVIdoveziWindow(nullptr); };
    SheetDialog* s = sheet(c.DUVIdoveziWindow, mainWindow, "Enabler kext", close);
    auto* layout = new QVBoxLayout(s);
    layout->addWidget(staticText(
        "The enabler kext (DUVIdovezi.kext) injects the audio layout-id.\nLayout id number "
        "(1 to 4294967295):",
        s));
    QLineEdit* field = textField(c, c.DUVIdoveziTextField, s);
    field->setMaximumWidth(120);
    layout->addWidget(field);
    layout->addWidget(refusalLabel(c.DUVIdoveziRefusalTextfield, s));
    s->setFocusOrder({field});
    // Close has no model, so its object name is set by hand; Generate, last in the row, is the
    // default.
    PushButton* closeButton = answerButton(s, "Close", nullptr, close);
    closeButton->setObjectName("DUVIdoveziCloseButton");
    layout->addLayout(
        buttonRow({closeButton, answerButton(s, "Generate", &c.genEnablerButton, [&c] {
                       c.endDUVIdoveziWindow(&c.genEnablerButton);
                   })}));
}

void buildAudioInfoSheet(AppDelegate& c, QWidget* mainWindow) {
    auto close = [&c] { c.endAudioInfoWindow(nullptr); };
    SheetDialog* s = sheet(c.AudioInfoWindow, mainWindow, "Audio information", close);
    s->setMinimumSize(460, 220);
    auto* layout = new QVBoxLayout(s);
    // The report is read-only, in the system's fixed-width font so that columns line up, and bound
    // to the controller's text view.
    auto* report = new QPlainTextEdit(s);
    report->setObjectName(toQString(c.HWInfotextView.name()));
    report->setReadOnly(true);
    report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    bindTextView(c.HWInfotextView, report);
    layout->addWidget(report);
    PushButton* closeButton = answerButton(s, "Close", nullptr, close);
    closeButton->setObjectName("AudioInfoCloseButton");
    // A row of one button makes Close the default.
    layout->addLayout(buttonRow({closeButton}));
}

// Which catalogue layout fits an opened codec dump, and the two ways on: that entry, chosen in
// its menu for Patch, or resources built for the board; the codec graph of the dump beside.
void buildCodecDumpFitSheet(AppDelegate& c, QWidget* mainWindow,
                            std::function<void()> showCodecGraph) {
    auto close = [&c] { c.endCodecDumpFitWindow(nullptr); };
    SheetDialog* s = sheet(c.codecDumpFitWindow, mainWindow, "Which layout fits", close);
    s->setMinimumSize(640, 320);
    auto* layout = new QVBoxLayout(s);
    layout->addWidget(staticText(
        "How each layout of the catalogue (and of AppleALC's tree, when one is open) fits the "
        "codec of your dump, and the best; use it, or build this board's own:",
        s));
    QLabel* codec = boundLabel(c.codecDumpFitCodecTextfield, s);
    codec->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(codec);
    auto* fit = new QPlainTextEdit(s);
    fit->setObjectName(toQString(c.codecDumpFitTextView.name()));
    fit->setReadOnly(true);
    fit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    bindTextView(c.codecDumpFitTextView, fit);
    // Stretch factor 1 gives the fit report all the extra height of the sheet.
    layout->addWidget(fit, 1);
    auto* graph = new PushButton("Codec Graph…", s);
    graph->setObjectName("codecDumpGraphButton");
    // The graph button is connected directly, not through answerButton, so opening the graph
    // leaves the sheet open.
    QObject::connect(graph, &QAbstractButton::clicked, s, std::move(showCodecGraph));
    PushButton* cancel = answerButton(s, "Cancel", nullptr, close);
    cancel->setObjectName("codecDumpFitCancelButton");
    PushButton* build = answerButton(s, "Build for This Board", &c.buildForBoardButton,
                                     [&c] { c.endCodecDumpFitWindow(&c.buildForBoardButton); });
    PushButton* use = answerButton(s, "Use the Catalogue Entry", &c.useCatalogueFitButton,
                                   [&c] { c.endCodecDumpFitWindow(&c.useCatalogueFitButton); });
    QHBoxLayout* row = buttonRow({cancel, build, use});
    // Inserted at index 0, before the row's stretch, the graph button sits at the left edge, away
    // from the buttons that end the sheet.
    row->insertWidget(0, graph);
    layout->addLayout(row);
    // AppleALC's ways on, in a row of their own (hidden without a tree).
    PushButton* buildAlc =
        answerButton(s, "Build This Board's Layout for AppleALC", &c.buildAppleAlcButton,
                     [&c] { c.endCodecDumpFitWindow(&c.buildAppleAlcButton); });
    PushButton* useAlc = answerButton(s, "Use AppleALC Layout", &c.useAppleAlcFitButton,
                                      [&c] { c.endCodecDumpFitWindow(&c.useAppleAlcFitButton); });
    auto* appleAlcRow = new QHBoxLayout;
    appleAlcRow->addStretch();
    // These two are auto-default from the start, so Return presses whichever of them has the
    // focus.
    for (PushButton* b : {buildAlc, useAlc}) {
        b->setAutoDefault(true);
        appleAlcRow->addWidget(b);
    }
    layout->addLayout(appleAlcRow);
    // Return presses the way on that has the focus: the catalogue entry when one fits.
    build->setAutoDefault(true);
    use->setAutoDefault(true);
    // Focus starts on the catalogue entry, then moves to the AppleALC entry and the two build
    // buttons.
    s->setFocusOrder({use, useAlc, build, buildAlc});
}

// Before a patch run that would switch off the AppleALC the user's configuration loads: which
// route, with the macOS versions each serves.
void buildAppleAlcRouteSheet(AppDelegate& c, QWidget* mainWindow) {
    // Cancel passes nullptr and is also the dismiss action; "AppleALC with a Layout", last in the
    // row, is the default.
    auto cancel = [&c] { c.endAppleAlcRouteWindow(nullptr); };
    SheetDialog* s =
        sheet(c.appleAlcRouteWindow, mainWindow, "AppleALC or the patched driver", cancel);
    s->setMinimumWidth(560);
    auto* layout = new QVBoxLayout(s);
    layout->addWidget(boundLabel(c.appleAlcRouteTextField, s));
    PushButton* cancelButton = answerButton(s, "Cancel", nullptr, cancel);
    cancelButton->setObjectName("appleAlcRouteCancelButton");
    PushButton* patched =
        answerButton(s, "Patched Driver, AppleALC Off", &c.patchedDriverRouteButton,
                     [&c] { c.endAppleAlcRouteWindow(&c.patchedDriverRouteButton); });
    PushButton* appleAlc = answerButton(s, "AppleALC with a Layout", &c.appleAlcRouteButton,
                                        [&c] { c.endAppleAlcRouteWindow(&c.appleAlcRouteButton); });
    layout->addLayout(buttonRow({cancelButton, patched, appleAlc}));
    // Focus starts on the AppleALC route.
    s->setFocusOrder({appleAlc, patched});
}

}  // namespace

// The graph callback is moved into the fit sheet, the only sheet that uses it.
void buildSheets(AppDelegate& controller, QWidget* mainWindow,
                 std::function<void()> showCodecGraph) {
    buildMultipleCodecsSheet(controller, mainWindow);
    buildFullCodecsListSheet(controller, mainWindow);
    buildLayoutIdChooserSheet(controller, mainWindow);
    buildDUVIdoveziSheet(controller, mainWindow);
    buildAudioInfoSheet(controller, mainWindow);
    buildCodecDumpFitSheet(controller, mainWindow, std::move(showCodecGraph));
    buildAppleAlcRouteSheet(controller, mainWindow);
}

}  // namespace qv::gui
