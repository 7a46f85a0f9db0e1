#pragma once

#include <QComboBox>

// A pop-up button whose bezel QVPopupButtonCell paints, with its title in white. Its menu is
// dark with white item titles once setDarkMenu is called. A choice is made only when the user
// confirms it in the open menu (a click, Return, Enter): the arrow keys and typing on the closed
// button open the menu instead of choosing at every step, and the wheel leaves it alone.
namespace qv::gui {

class PopUpButton : public QComboBox {
    Q_OBJECT
  public:
    explicit PopUpButton(QWidget* parent = nullptr);
    // A dark menu whose items show their titles in the given colour, or the style's own menu.
    void setMenuStyle(bool dark, const QColor& itemTitleColor);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace qv::gui
