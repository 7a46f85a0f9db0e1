#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

class AppDelegate;
class QMenu;
class QPlainTextEdit;

// The main window: the two catalogue pop-ups, the patch and information buttons, the hardware
// summary and the log console over a dark, slightly transparent background, with its menus and
// sheets. Files dropped onto it, or chosen from its File menu, reach the controller as one
// ordered list per drop. Nothing of the program's logic lives here: every act calls the
// controller and every element shows the controller's model.
namespace qv::gui {

class CodecGraphWindow;
class ConsoleWidgetSink;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(AppDelegate& controller);
    ~MainWindow() override;

    QPlainTextEdit* console() const { return console_; }
    // Hands one drop of files to the controller.
    void dropFiles(const std::vector<std::string>& paths);
    // The Codec Graph window of Tools -> Codec Graph…, made on first use.
    CodecGraphWindow* codecGraphWindow();

  signals:
    void closed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QWidget* buildContent();
    void buildMenus();
    // Which boot loaders' files a run writes, one checked at a time.
    void buildBootLoaderMenu(QMenu& menu);
    void chooseFiles();
    void chooseDriverBundle();
    void chooseCodecDump();
    // Disabled while the model disables it or a run is under way.
    void refreshPatchButton();

    AppDelegate& controller_;
    QPlainTextEdit* console_ = nullptr;
    QWidget* patchButton_ = nullptr;
    CodecGraphWindow* codecGraph_ = nullptr;
    std::shared_ptr<ConsoleWidgetSink> sink_;
};

}  // namespace qv::gui
