#pragma once

#include <QComboBox>

// A pop-up button whose bezel QVPopupButtonCell paints, with its title in white. Its menu is
// dark with white item titles once setDarkMenu is called.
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
};

}  // namespace qv::gui
