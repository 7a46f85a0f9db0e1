#pragma once

#include <QMainWindow>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/Preferences.h"
#include "platform/Console.h"
#include "platform/Result.h"

class AppDelegate;
class QAction;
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
class PushButton;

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
    // Writes what the console shows into the file, each line with its colour as a word.
    Status saveConsole(const std::filesystem::path& file);
    // File -> Output Folder…: a folder chooser over the window; the folder chosen is used and
    // kept for the next sessions.
    void chooseOutputFolder();
    // Tools -> Boot Loader Files -> OpenCore Device Path…: asks for the controller's path.
    void chooseDevicePath();

  signals:
    void closed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Return or Enter starts a run, as the window's default action.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* buildContent();
    void buildMenus();
    // Which boot loaders' files a run writes, one checked at a time.
    void buildBootLoaderMenu(QMenu& menu);
    void chooseFiles();
    void chooseDriverBundle();
    void chooseCodecDump();
    void chooseConsoleFile();
    // Presses Patch, when it can be pressed.
    void startPatch();
    // Disabled while the model disables it or a run is under way.
    void refreshPatchButton();

    AppDelegate& controller_;
    Preferences preferences_;
    QPlainTextEdit* console_ = nullptr;
    PushButton* patchButton_ = nullptr;
    QAction* patchAction_ = nullptr;
    // The lines the console shows, for Save Console….
    std::shared_ptr<MemorySink> shownLines_ = std::make_shared<MemorySink>();
    CodecGraphWindow* codecGraph_ = nullptr;
    std::shared_ptr<ConsoleWidgetSink> sink_;
};

}  // namespace qv::gui
