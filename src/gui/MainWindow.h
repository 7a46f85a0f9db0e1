#pragma once

#include <QMainWindow>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "gui/Preferences.h"
#include "platform/Console.h"
#include "platform/Result.h"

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
    // Hands one drop of files (or files chosen from the File menu) to the controller.
    void dropFiles(const std::vector<std::string>& paths, FilesFrom from = FilesFrom::Drop);
    // The Codec Graph window of Tools -> Codec Graph…, made on first use.
    CodecGraphWindow* codecGraphWindow();
    // Tools -> Codec Graph…: the graph of the codec dump already open, or of one chosen now.
    void showCodecGraph();
    // Writes what the console shows into the file, each line with its colour as a word.
    Status saveConsole(const std::filesystem::path& file);
    // File -> Output Folder…: a folder chooser over the window; the folder chosen is used and
    // kept for the next sessions.
    void chooseOutputFolder();
    // Tools -> Boot Loader Files -> OpenCore Device Path…: asks for the controller's path.
    void chooseDevicePath();
    // AppleALC's tree kept from an earlier session, taken again at start.
    void openKeptAppleAlcTree();

  signals:
    void closed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Closing while a run is under way asks first: the run goes on (the window stays), or it
    // stops without placing its outputs and the window closes when it has ended (a run that had
    // begun to place them goes on to its end, and the window says so).
    void closeEvent(QCloseEvent* event) override;
    // Ctrl+Home and Ctrl+End scroll the console to its start and its end.
    bool eventFilter(QObject* watched, QEvent* event) override;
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
    void chooseAppleAlcTree();
    void chooseConsoleFile();
    // Presses Patch, when it can be pressed.
    void startPatch();
    // Disabled while the model disables it or a run is under way; the busy indicator shows
    // while a run is under way, and a window waiting for its run to stop closes once it has.
    void refreshPatchButton();
    // Asks whether to stop the run under way; answers true to stop it.
    bool askToStopRun();
    // The smallest size at which every label shows whole above the console, at the window's
    // narrowest: the labels wrap and take more lines there.
    void updateMinimumSize();

    AppDelegate& controller_;
    Preferences preferences_;
    QPlainTextEdit* console_ = nullptr;
    PushButton* patchButton_ = nullptr;
    QAction* patchAction_ = nullptr;
    QWidget* runProgress_ = nullptr;
    // Set when the user chose to stop the run and quit: the window closes when the run ends.
    bool closingAfterRun_ = false;
    // The lines the console shows, for Save Console….
    std::shared_ptr<MemorySink> shownLines_;
    std::unique_ptr<CodecGraphWindow> codecGraph_;
    std::shared_ptr<ConsoleWidgetSink> sink_;
};

}  // namespace qv::gui
