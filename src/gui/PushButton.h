#pragma once

#include <QColor>
#include <QPushButton>

// A push button painted by QVButtonCell. Its title is white unless a colour is set.
namespace qv::gui {

class PushButton : public QPushButton {
    Q_OBJECT
  public:
    explicit PushButton(const QString& title, QWidget* parent = nullptr);
    void setTitleColor(const QColor& color);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor titleColor_ = Qt::white;
};

}  // namespace qv::gui
