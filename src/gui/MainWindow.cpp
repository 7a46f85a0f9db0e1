/*
 * Builds the main window over the controller and binds each of its widgets to a controller model.
 * It has the codec menus, the Patch and information buttons, the summary and output folder labels,
 * the console view and the menu bar. File choices, drops and menu commands go to the controller.
 * The constructor installs callbacks and console sinks on the controller, and the destructor
 * removes them again. The run state changes on the run's own thread, so a timer polls it to enable
 * Patch and its menu entry, show the progress bar, and complete a close that waited for a run.
 * Preferences are applied at construction, and each choice is saved only once the controller has
 * accepted it.
 */
#include "gui/MainWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/About.h"
#include "app/AppDelegate.h"
#include "gui/Bindings.h"
#include "gui/CodecGraphWindow.h"
#include "gui/ConsoleWidgetSink.h"
#include "gui/OpenFilesDialog.h"
#include "gui/Palette.h"
#include "gui/PopUpButton.h"
#include "gui/PushButton.h"
#include "gui/Sheets.h"
#include "platform/ConsoleLog.h"
#include "platform/Files.h"

namespace qv::gui {

namespace {

// How often the patch button looks at the run state, which changes on the run's own thread.
constexpr int kRunStatePollMs = 100;

QString toQString(const std::string& s) {
    return QString::fromStdString(s);
}

// Keeps only URLs that name local files, so a drop made only of remote items yields an empty list.
std::vector<std::string> localPaths(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            paths.push_back(url.toLocalFile().toStdString());
        }
    }
    return paths;
}

std::vector<std::string> toPaths(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& f : files) {
        paths.push_back(f.toStdString());
    }
    return paths;
}

}  // namespace

// The preferences file lives in the controller's support folder and is read here, before anything
// else uses the controller's settings.
MainWindow::MainWindow(AppDelegate& controller)
    : controller_(controller), preferences_(controller.paths.supportFolder / "quorvane-gui.conf") {
    setObjectName(toQString(controller.window.name()));
    setWindowTitle("Quorvane");
    // With a translucent background the window paints itself in paintEvent, filling its whole
    // rectangle with the window colour.
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    // Kept preferences reach the controller before any widget is built or bound to its models.
    preferences_.applyTo(controller);

    // The menus are built before the minimum size is taken, because its height includes the menu
    // bar's.
    setCentralWidget(buildContent());
    buildMenus();
    buildSheets(controller, this, [this] { showCodecGraph(); });
    updateMinimumSize();
    resize(760, 520);

    // Both sinks need console_, which buildContent has just created. The widget sink shows the
    // lines, and ShownConsoleLines keeps the same lines, separators included, as the text Save
    // Console writes.
    sink_ = std::make_shared<ConsoleWidgetSink>(console_);
    shownLines_ = std::make_shared<ShownConsoleLines>();
    controller.console.addSink(sink_);
    controller.console.addSink(shownLines_);
    // Callbacks through which the controller reaches this window; the destructor resets each one
    // to null.
    controller.offerOutputFolderChoice = [this] { chooseOutputFolder(); };
    controller.offerDriverBundleChoice = [this] { chooseDriverBundle(); };
    controller.openFolder = [](const std::string& folder) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(folder)));
    };
    // Whatever folder the controller reports for AppleALC's tree, or an empty optional, is handed
    // on to the preferences.
    controller.keepAppleAlcTree = [this](const std::optional<std::string>& folder) {
        preferences_.keepAppleAlcTree(folder);
    };

    // Parented to the window, so the timer is destroyed with it.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &MainWindow::refreshPatchButton);
    poll->start(kRunStatePollMs);
}

// Undoes what the constructor installed, so that a controller outliving the window no longer calls
// these callbacks or sinks. The sinks are removed in the reverse order of adding.
MainWindow::~MainWindow() {
    controller_.offerOutputFolderChoice = nullptr;
    controller_.offerDriverBundleChoice = nullptr;
    controller_.openFolder = nullptr;
    controller_.keepAppleAlcTree = nullptr;
    controller_.console.removeSink(shownLines_);
    controller_.console.removeSink(sink_);
}

QWidget* MainWindow::buildContent() {
    AppDelegate& c = controller_;
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 12);

    auto* controls = new QGridLayout;
    // Each pop-up gets a widget named after its model and a press callback that tells the
    // controller which model was pressed. Its label's & mnemonic moves the focus to it through
    // setBuddy.
    auto addPopUp = [&](qv::PopUpButton& model, const QString& label, int row) {
        auto* widget = new PopUpButton(content);
        widget->setObjectName(toQString(model.name()));
        bindPopUpButton(model, widget, [&c, &model] { c.popupPressed(&model); });
        auto* title = new QLabel(label, content);
        title->setBuddy(widget);
        controls->addWidget(title, row, 0);
        controls->addWidget(widget, row, 1);
        return widget;
    };
    PopUpButton* desktops = addPopUp(c.codecsPopupDesktops, "&Desktop codecs:", 0);
    PopUpButton* laptops = addPopUp(c.codecsPopupLaptops, "&Laptop codecs:", 1);
    const QString codecHint =
        "Choose your codec in the Desktop or the Laptop menu, or open a codec dump (File → Open "
        "Codec Dump…) to see which entry fits it.";
    desktops->setPrompt("Choose your desktop codec…", codecHint);
    laptops->setPrompt("Choose your laptop codec…", codecHint);
    // Only the menu column stretches, so the labels, Patch and the information button keep their
    // widths.
    controls->setColumnStretch(1, 1);

    auto* patch = new PushButton("Patch", content);
    patch->setObjectName(toQString(c.patchButton.name()));
    patch->setMinimumWidth(110);
    patch->setAutoDefault(true);  // Return or Enter presses it while it has the focus
    bindButton(c.patchButton, patch, [this, &c] {
        c.create(&c.patchButton);
        refreshPatchButton();  // the run state changes at once; its end comes through the poll
    });
    // A change in the Patch model, such as its enabled state, also refreshes the button.
    c.patchButton.observe([this] { refreshPatchButton(); });
    patchButton_ = patch;
    // Patch spans rows 0 and 1 in column 2, so it stands beside both menus.
    controls->addWidget(patch, 0, 2, 2, 1);

    // A small round button on a dark grey cell.
    auto* info = new QToolButton(content);
    info->setText("i");
    info->setObjectName(toQString(c.infoButton.name()));
    // A 26-pixel square with a 13-pixel radius gives the round shape. The border is always 2
    // pixels and only turns from transparent to the focus colour, so focus never changes the
    // button's size.
    info->setFixedSize(26, 26);
    info->setToolTip("Audio information");
    info->setFocusPolicy(Qt::StrongFocus);
    info->setStyleSheet(
        QStringLiteral("QToolButton { background-color: %1; border-radius: 13px; "
                       "border: 2px solid transparent; font-weight: bold; }"
                       "QToolButton:pressed { background-color: %2; }"
                       "QToolButton:focus { border-color: %3; }")
            .arg(darkGrayColor().name(), lightGrayColor().name(), focusColor().name()));
    bindButton(c.infoButton, info, [&c] { c.showAudioInfoWindow(&c.infoButton); });
    controls->addWidget(info, 0, 3, 2, 1, Qt::AlignTop);
    layout->addLayout(controls);

    auto* summary = new QLabel(content);
    summary->setObjectName(toQString(c.hardwareDetectionInfoTextField.name()));
    summary->setWordWrap(true);
    // The summary can be selected with the mouse for copying, but it cannot be edited or reached
    // with the keyboard.
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bindLabel(c.hardwareDetectionInfoTextField, summary);
    layout->addWidget(summary);

    // Where the next run writes, and, while one is under way, that it is working.
    auto* where = new QHBoxLayout;
    auto* outputFolder = new QLabel(content);
    outputFolder->setObjectName(toQString(c.outputFolderTextField.name()));
    outputFolder->setWordWrap(true);
    outputFolder->setToolTip("Show the output folder");
    bindLinkLabel(c.outputFolderTextField, outputFolder, lightGrayColor(),
                  [&c] { c.openOutputFolder(); });
    where->addWidget(outputFolder, 1);
    auto* progress = new QProgressBar(content);
    progress->setObjectName("runProgress");
    progress->setRange(0, 0);  // busy: a run has no measure of how far it is
    progress->setFormat("Patching…");
    progress->setTextVisible(true);
    progress->setFixedWidth(160);
    progress->setToolTip("A patch run is under way");
    progress->hide();
    runProgress_ = progress;
    // The progress bar's visibility is set only in refreshPatchButton, from the runProgress model,
    // so this observer routes its changes there.
    c.runProgress.observe([this] { refreshPatchButton(); });
    where->addWidget(progress);
    layout->addLayout(where);
    // Longer texts wrap into more lines: the smallest window grows with them.
    for (TextField* model : {&c.hardwareDetectionInfoTextField, &c.outputFolderTextField}) {
        // These observers stay registered on the models after the window is gone; the QPointer
        // then turns the call into nothing.
        model->observe([self = QPointer<MainWindow>(this)] {
            if (self) {
                self->updateMinimumSize();
            }
        });
    }

    console_ = new QPlainTextEdit(content);
    console_->setObjectName(toQString(c.textView.name()));
    console_->setReadOnly(true);
    console_->setAcceptDrops(false);  // files dropped onto the console go to the window
    console_->setFrameShape(QFrame::NoFrame);
    console_->setFont(ConsoleWidgetSink::consoleFont());
    // A ring of the focus colour while the console has the focus, as every other stop has.
    console_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; border: 2px solid transparent; "
                       "border-radius: 4px; }"
                       "QPlainTextEdit:focus { border-color: %1; }")
            .arg(focusColor().name()));
    // The window's eventFilter handles Ctrl+Home and Ctrl+End on the console.
    console_->installEventFilter(this);
    // With no fill, the window colour painted in paintEvent shows through the transparent console.
    console_->viewport()->setAutoFillBackground(false);
    console_->setMinimumHeight(120);
    layout->addWidget(console_, 1);

    // The keyboard's path: the two menus, Patch, the information button, the console.
    setTabOrder(desktops, laptops);
    setTabOrder(laptops, patch);
    setTabOrder(patch, info);
    setTabOrder(info, console_);

    auto* hint = new QLabel(
        "Drop AppleHDA.kext, a config.plist, your own resources (Platforms.xml, Info.plist, "
        "layout files), a codec dump or AppleALC's tree onto this window to use them.",
        content);
    hint->setObjectName("dropHint");
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(lightGrayColor().name()));
    layout->addWidget(hint);
    return content;
}

void MainWindow::buildMenus() {
    AppDelegate& c = controller_;
    QMenu* file = menuBar()->addMenu("&File");
    // Ctrl+P runs startPatch, which applies the same enabled check as the button before clicking
    // it.
    patchAction_ = file->addAction("&Patch", QKeySequence(Qt::CTRL | Qt::Key_P), this,
                                   &MainWindow::startPatch);
    file->addSeparator();
    file->addAction("&Open Files…", QKeySequence::Open, this, &MainWindow::chooseFiles);
    file->addAction("Open &Driver Bundle…", this, &MainWindow::chooseDriverBundle);
    file->addAction("Open &Codec Dump…", this, &MainWindow::chooseCodecDump);
    file->addAction("Open &AppleALC's Tree…", this, &MainWindow::chooseAppleAlcTree);
    file->addAction("Forget AppleALC's &Tree", this, [&c] { c.forgetAppleAlcTree(); });
    file->addSeparator();
    file->addAction("Output &Folder…", this, &MainWindow::chooseOutputFolder);
    file->addAction("Sh&ow Output Folder", this, [&c] { c.openOutputFolder(); });
    file->addAction("&Save Console…", QKeySequence::Save, this, &MainWindow::chooseConsoleFile);
    file->addSeparator();
    // Quit closes the window, so closeEvent's question about a running patch applies to it as
    // well.
    file->addAction("&Quit", QKeySequence::Quit, this, &QWidget::close);

    QMenu* tools = menuBar()->addMenu("&Tools");
    // The menu entries pass nullptr where the matching buttons pass their own model.
    tools->addAction("Build &Enabler Kext…", this, [&c] { c.showDUVIdoveziWindow(nullptr); });
    tools->addAction("&Audio Information…", this, [&c] { c.showAudioInfoWindow(nullptr); });
    tools->addAction("Which AppleALC &Layout Fits This Machine", this,
                     [&c] { c.fitMachineCodec(); });
    tools->addAction("Codec &Graph…", this, &MainWindow::showCodecGraph);
    buildBootLoaderMenu(*tools->addMenu("&Boot Loader Files"));

    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction("&Download Page", this, [&c] { c.visitBrisklot(nullptr); });
    help->addAction("&Request a Patch for a New Codec", this, [&c] { c.visitOstrel(nullptr); });
    help->addSeparator();
    help->addAction("&About Quorvane", this, [this, &c] {
        QMessageBox::about(this, "About Quorvane",
                           QString::fromStdString(qv::app::aboutText(c.catalogueVersion)));
    });
}

// Created on first use and kept for the rest of the window's life, so the graph's state survives
// being closed and reopened.
CodecGraphWindow* MainWindow::codecGraphWindow() {
    if (!codecGraph_) {
        // A window of its own, not the main window's child: a sheet over the main window (the
        // fit sheet that opens it) would block it as a child.
        codecGraph_ = std::make_unique<CodecGraphWindow>();
        // Build for This Board in the graph: the dump and codec it shows become the window's,
        // and their resources are built as from the fit sheet.
        connect(
            codecGraph_.get(), &CodecGraphWindow::buildForBoard, this,
            [this](const QString& path, unsigned address) {
                AppDelegate& c = controller_;
                const std::string dump = path.toStdString();
                // The dump is already open when the controller holds one with the same path and
                // codec address. Otherwise it is opened now, and the build stops if opening fails
                // or the dump still awaits a driver bundle.
                const bool open =
                    c.codecDump && c.codecDumpPath == dump && c.codecDump->address == address;
                if (!open && (!c.openCodecDump(dump, address) || c.codecDumpAwaitsDriverBundle)) {
                    return;
                }
                // Ends the fit sheet as its Build for This Board button would, then brings the
                // main window forward over the graph.
                c.endCodecDumpFitWindow(&c.buildForBoardButton);
                raise();
                activateWindow();
            });
    }
    return codecGraph_.get();
}

// Without an open dump and its path, the graph asks for a dump. Otherwise it reopens only when its
// dump or codec address differs from the controller's, so a graph already showing that codec keeps
// its state.
void MainWindow::showCodecGraph() {
    CodecGraphWindow* graph = codecGraphWindow();
    const AppDelegate& c = controller_;
    if (!c.codecDump || !c.codecDumpPath) {
        graph->chooseDump();
        return;
    }
    const QString dump = toQString(*c.codecDumpPath);
    if (graph->dumpPath() != dump || graph->shownCodecAddress() != c.codecDump->address) {
        graph->openDump(dump, c.codecDump->address);
    }
    graph->show();
    graph->raise();
    graph->activateWindow();
}

void MainWindow::buildBootLoaderMenu(QMenu& menu) {
    AppDelegate& c = controller_;
    auto* choices = new QActionGroup(&menu);
    const std::pair<const char*, BootLoaders> items[] = {
        {"Clover and OpenCore", BootLoaders::CloverAndOpenCore},
        {"Clover Only", BootLoaders::Clover},
        {"OpenCore Only", BootLoaders::OpenCore}};
    for (const auto& [title, bootLoaders] : items) {
        QAction* action = menu.addAction(title);
        action->setCheckable(true);
        // The check mark starts on the controller's current choice; the group makes the three
        // choices exclusive.
        action->setChecked(c.bootLoaders == bootLoaders);
        choices->addAction(action);
    }
    // A choice refused while a run is under way leaves the mark on the boot loaders it uses;
    // one taken is kept for the next sessions.
    connect(choices, &QActionGroup::triggered, this, [this, &c, choices, items](QAction* chosen) {
        // items is captured by copy because the local array is gone by the time a choice is made.
        // The action's index in the group matches its index in items, since both follow the same
        // order; the second action, for example, gives BootLoaders::Clover.
        const auto actions = choices->actions();
        const BootLoaders wanted = items[actions.indexOf(chosen)].second;
        c.setBootLoaders(wanted);
        if (c.bootLoaders == wanted) {
            preferences_.keepBootLoaders(wanted);
        }
        // The group has already moved the mark to the chosen action; this loop resets every mark
        // from the controller's value, whether the choice was taken or refused.
        for (qsizetype i = 0; i < actions.size(); ++i) {
            actions[i]->setChecked(items[i].second == c.bootLoaders);
        }
    });
    menu.addSeparator();
    menu.addAction("OpenCore &Device Path…", this, &MainWindow::chooseDevicePath);
}

void MainWindow::dropFiles(const std::vector<std::string>& paths, FilesFrom from) {
    controller_.prepareForDragOperation(paths, from);
}

void MainWindow::chooseFiles() {
    auto* dialog = new OpenFilesDialog(this);
    connect(dialog, &OpenFilesDialog::chosen, this,
            [this](const QStringList& files) { dropFiles(toPaths(files), FilesFrom::OpenMenu); });
    dialog->open();
}

void MainWindow::chooseDriverBundle() {
    auto* dialog = new QFileDialog(this, "AppleHDA.kext to patch");
    dialog->setObjectName("driverBundleDialog");
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // Shown with open(), so it does not block, and deleted when closed; each call builds a fresh
    // dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& bundle) {
        dropFiles({bundle.toStdString()}, FilesFrom::OpenMenu);
    });
    dialog->open();
}

void MainWindow::chooseCodecDump() {
    const QString dump = QFileDialog::getOpenFileName(
        this, "Codec dump (cat /proc/asound/card0/codec#0 > codec.txt)", QString(),
        "Codec dumps (*.txt codec#*);;All files (*)");
    // An empty name means the dialog was cancelled.
    if (!dump.isEmpty()) {
        controller_.openCodecDump(dump.toStdString());
    }
}

void MainWindow::chooseAppleAlcTree() {
    // With no tree known, value_or gives an empty start folder and the dialog opens at its default
    // place.
    const QString folder = QFileDialog::getExistingDirectory(
        this, "AppleALC's source folder, or its Resources folder",
        toQString(controller_.appleAlcTreePath.value_or(std::string())));
    if (!folder.isEmpty()) {
        dropFiles({folder.toStdString()}, FilesFrom::OpenMenu);
    }
}

void MainWindow::openKeptAppleAlcTree() {
    if (auto kept = preferences_.appleAlcTree()) {
        controller_.openAppleAlcTree(*kept, true);
    }
}

void MainWindow::chooseOutputFolder() {
    // It opens where the output folder is, or the nearest folder above it that exists.
    std::filesystem::path start = controller_.paths.outputRoot.parent_path();
    std::error_code ec;
    while (start.has_relative_path() && !std::filesystem::is_directory(start, ec)) {
        start = start.parent_path();
    }
    auto* dialog =
        new QFileDialog(this, "Output folder for the patched files", toQString(start.string()));
    dialog->setObjectName("outputFolderDialog");
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        const std::filesystem::path chosen = folder.toStdString();
        controller_.setOutputFolder(chosen.string());
        // The folder is saved only if the controller took it; a refused choice leaves outputRoot
        // unequal to the folder chosen.
        if (controller_.paths.outputRoot == chosen) {
            preferences_.keepOutputFolder(chosen);
        }
    });
    dialog->open();
}

void MainWindow::chooseDevicePath() {
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName("devicePathDialog");
    dialog->setWindowTitle("OpenCore Device Path");
    dialog->setLabelText(
        "The HD Audio controller's device path, such as PciRoot(0x0)/Pci(0x1f,0x3)\n(empty: each "
        "run finds it):");
    dialog->setTextValue(toQString(controller_.openCoreDevicePath.value_or("")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QInputDialog::textValueSelected, this, [this](const QString& text) {
        // Surrounding spaces are trimmed; all-blank input reaches the controller as an empty
        // string.
        controller_.setOpenCoreDevicePath(text.trimmed().toStdString());
    });
    dialog->open();
}

Status MainWindow::saveConsole(const std::filesystem::path& file) {
    // Writes the lines ShownConsoleLines holds, separators included, formatted by consoleLogText,
    // through files::writeTextAtomically.
    return files::writeTextAtomically(file, consoleLogText(shownLines_->lines()));
}

void MainWindow::chooseConsoleFile() {
    const QString file = QFileDialog::getSaveFileName(
        this, "Save Console", toQString((controller_.paths.home / "quorvane-console.txt").string()),
        "Text files (*.txt);;All files (*)");
    if (file.isEmpty()) {
        return;
    }
    // A failed save is reported as a red line in the console rather than in a dialog.
    if (Status saved = saveConsole(file.toStdString()); !saved) {
        controller_.appendText("Cannot save the console: " + saved.error(), Color::Red);
    }
}

// Refreshes first, so a run that ended since the last poll tick does not leave Patch disabled.
// click() then follows the same path as a mouse press, including the button's binding.
void MainWindow::startPatch() {
    refreshPatchButton();
    if (patchButton_->isEnabled()) {
        patchButton_->click();
    }
}

void MainWindow::refreshPatchButton() {
    const RunState state = controller_.runState.load();
    // The model and the run state must agree: Patch is off in every state but Idle, even when the
    // model allows it.
    const bool enabled = controller_.patchButton.isEnabled() && state == RunState::Idle;
    patchButton_->setEnabled(enabled);
    if (patchAction_) {
        patchAction_->setEnabled(enabled);
    }
    runProgress_->setVisible(!controller_.runProgress.isHidden());
    // Completes a close that closeEvent deferred, once the state leaves Running. The flag is
    // cleared before close() so that closeEvent, finding no run, accepts instead of waiting again.
    if (closingAfterRun_ && state != RunState::Running) {
        closingAfterRun_ = false;
        close();
    }
}

void MainWindow::updateMinimumSize() {
    QLayout* content = centralWidget() ? centralWidget()->layout() : nullptr;
    if (!content) {
        return;
    }
    // The width is the window's own minimum hint, and the height adds the menu bar to the
    // content's height at that width. For example, a 24-pixel menu bar and content needing 400
    // pixels at 500 wide give 500 by 424; longer wrapped labels raise the 400.
    const int width = minimumSizeHint().width();
    setMinimumSize(width, menuBar()->sizeHint().height() + content->totalHeightForWidth(width));
}

bool MainWindow::askToStopRun() {
    QMessageBox box(this);
    box.setObjectName("closeDuringRunBox");
    box.setWindowTitle("Quorvane");
    box.setIcon(QMessageBox::Question);
    box.setText("A patch run is under way.");
    box.setInformativeText(
        "Stop it and quit: the run places none of its outputs, so the output folder stays as it "
        "was; if it has already begun to place them, the window waits for it to end and says "
        "so. Or keep it running: the window stays open, and the run goes on to its end.");
    QPushButton* stop = box.addButton("Stop the Run and Quit", QMessageBox::DestructiveRole);
    stop->setObjectName("stopRunButton");
    QPushButton* keep = box.addButton("Keep Running", QMessageBox::RejectRole);
    keep->setObjectName("keepRunningButton");
    // Keep is both the default and the escape button, so Return, Escape or closing the box keeps
    // the run; only a click on Stop returns true.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == stop;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Return or Enter reaching the window, because no focused child used it, starts a patch under
    // the same enabled check as Ctrl+P.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        startPatch();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Source mode replaces the pixels, alpha included, rather than blending over whatever the
    // translucent window had before.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), windowColor());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // While a run is Running the close is always ignored. A close repeated while already waiting
    // returns without asking again, and Keep Running leaves everything as it was.
    if (controller_.runState.load() == RunState::Running) {
        event->ignore();
        if (closingAfterRun_ || !askToStopRun()) {
            return;
        }
        // The poll closes the window once the run has ended (at once if it ended meanwhile).
        closingAfterRun_ = true;
        controller_.stopRun();
        return;
    }
    event->accept();
    emit closed();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+Home and Ctrl+End on the console jump to the top or bottom through the scroll bar and
    // are consumed; every other event goes on to the base filter.
    if (watched == console_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
            QScrollBar* bar = console_->verticalScrollBar();
            bar->setValue(key->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// A drag is refused when it carries no URLs or when the controller answers 0.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags of file names, as the window is registered for; then the controller's answer.
    if (event->mimeData()->hasUrls() && controller_.draggingEntered() != 0) {
        event->acceptProposedAction();
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    // Moves accept any URL drag without asking the controller again; the decision was already made
    // on entry.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    // Only local paths reach the controller, and the list may be empty if the drop carried none.
    dropFiles(localPaths(event->mimeData()->urls()));
    event->acceptProposedAction();
}

}  // namespace qv::gui
