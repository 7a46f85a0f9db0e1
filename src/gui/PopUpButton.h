#pragma once

#include <QComboBox>

// A pop-up button whose bezel QVPopupButtonCell paints, with its title in white. Its menu is
// dark with white item titles once setDarkMenu is called. A choice is made only when the user
// confirms it in the open menu (a click, Return, Enter): the arrow keys and typing on the closed
// button open the menu instead of choosing at every step, and the wheel leaves it alone. While
// nothing is chosen it shows a prompt in grey; a title too long for the button is elided in its
// middle, so that the start and the end of a codec's name stay, and the tooltip holds it whole.
namespace qv::gui {

class PopUpButton : public QComboBox {
    Q_OBJECT
  public:
    explicit PopUpButton(QWidget* parent = nullptr);
    // A dark menu whose items show their titles in the given colour, or the style's own menu.
    void setMenuStyle(bool dark, const QColor& itemTitleColor);
    // The grey words shown while the title is empty, and the tooltip that says more.
    void setPrompt(const QString& prompt, const QString& hint);
    // What the button shows now: its title, elided to its width, or the prompt.
    QString shownTitle() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    QRect titleFrame() const;
    void showToolTip();

    QString hint_;
};

}  // namespace qv::gui
