#pragma once

#include <QObject>
#include <functional>

// Calls a function once, right after the first paint of a widget has been delivered.
namespace qv::gui {

class FirstPaint : public QObject {
    Q_OBJECT
  public:
    FirstPaint(QWidget* widget, std::function<void()> then);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> then_;
    bool seen_ = false;
};

}  // namespace qv::gui
