#pragma once

#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>

#include "platform/Console.h"

// Shows the log console in a text widget: each line in its colour, in the system font at 12
// points, and the widget scrolled to its end after every line.
namespace qv::gui {

class ConsoleWidgetSink : public ConsoleSink {
  public:
    explicit ConsoleWidgetSink(QPlainTextEdit* view);
    void append(const ConsoleLine& line) override;
    void clear() override;

    static QFont consoleFont();

  private:
    // The console may outlive its window at shut-down; lines then go nowhere.
    QPointer<QPlainTextEdit> view_;
};

}  // namespace qv::gui
