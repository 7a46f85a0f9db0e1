/*
 * Writes console lines into a text widget: each line is inserted at the end of the document in its
 * own colour and the console font, and the view then scrolls to its last line.
 */
#include "gui/ConsoleWidgetSink.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>

#include "gui/Palette.h"

namespace qv::gui {

ConsoleWidgetSink::ConsoleWidgetSink(QPlainTextEdit* view) : view_(view) {}

QFont ConsoleWidgetSink::consoleFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(12);
    return font;
}

void ConsoleWidgetSink::append(const ConsoleLine& line) {
    if (!view_) {
        return;
    }
    QTextCharFormat format;
    format.setFont(consoleFont());
    format.setForeground(toQColor(line.color));
    // A cursor of its own, moved to the end, so the caret or selection the user placed in the view
    // neither moves nor decides where the text goes.
    QTextCursor cursor(view_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromStdString(line.text), format);
    QScrollBar* bar = view_->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void ConsoleWidgetSink::separate() {
    if (view_ && !view_->document()->isEmpty()) {
        append(kSeparatorLine);
    }
}

void ConsoleWidgetSink::clear() {
    if (view_) {
        view_->clear();
    }
}

}  // namespace qv::gui
