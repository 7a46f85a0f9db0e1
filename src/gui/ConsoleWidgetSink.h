#pragma once

#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>

#include "platform/Console.h"

// Shows the log console in a text widget: each line in its colour, in the system font at 12
// points, and the widget scrolled to its end after every line. A new run or drop begins after a
// white separator line, below the lines of the earlier ones.
namespace qv::gui {

// The line that sets a new run or drop apart from the console's earlier lines.
inline const ConsoleLine kSeparatorLine{
    "────────────────────────────────────────────────────────\n", Color::White};

class ConsoleWidgetSink : public ConsoleSink {
  public:
    explicit ConsoleWidgetSink(QPlainTextEdit* view);
    void append(const ConsoleLine& line) override;
    void clear() override;
    // Nothing while the view is empty: there is nothing to set apart yet.
    void separate() override;

    static QFont consoleFont();

  private:
    // The console may outlive its window at shut-down; lines then go nowhere.
    QPointer<QPlainTextEdit> view_;
};

// The lines the console view shows, separators included, for Save Console….
class ShownConsoleLines : public MemorySink {
  public:
    void separate() override {
        if (!lines().empty()) {
            append(kSeparatorLine);
        }
    }
};

}  // namespace qv::gui
