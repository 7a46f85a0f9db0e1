#include "gui/MainWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/About.h"
#include "app/AppDelegate.h"
#include "gui/Bindings.h"
#include "gui/CodecGraphWindow.h"
#include "gui/ConsoleWidgetSink.h"
#include "gui/Palette.h"
#include "gui/PopUpButton.h"
#include "gui/PushButton.h"
#include "gui/Sheets.h"

namespace qv::gui {

namespace {

// How often the patch button looks at the run state, which changes on the run's own thread.
constexpr int kRunStatePollMs = 100;

QString toQString(const std::string& s) {
    return QString::fromStdString(s);
}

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

MainWindow::MainWindow(AppDelegate& controller) : controller_(controller) {
    setObjectName(toQString(controller.window.name()));
    setWindowTitle("Quorvane");
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    resize(760, 520);

    setCentralWidget(buildContent());
    buildMenus();
    buildSheets(controller, this);

    sink_ = std::make_shared<ConsoleWidgetSink>(console_);
    controller.console.addSink(sink_);

    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &MainWindow::refreshPatchButton);
    poll->start(kRunStatePollMs);
}

MainWindow::~MainWindow() {
    controller_.console.removeSink(sink_);
}

QWidget* MainWindow::buildContent() {
    AppDelegate& c = controller_;
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 12);

    auto* controls = new QGridLayout;
    auto addPopUp = [&](qv::PopUpButton& model, const QString& label, int row) {
        auto* widget = new PopUpButton(content);
        widget->setObjectName(toQString(model.name()));
        bindPopUpButton(model, widget, [&c, &model] { c.popupPressed(&model); });
        controls->addWidget(new QLabel(label, content), row, 0);
        controls->addWidget(widget, row, 1);
    };
    addPopUp(c.codecsPopupDesktops, "Desktop codecs:", 0);
    addPopUp(c.codecsPopupLaptops, "Laptop codecs:", 1);
    controls->setColumnStretch(1, 1);

    auto* patch = new PushButton("Patch", content);
    patch->setObjectName(toQString(c.patchButton.name()));
    patch->setMinimumWidth(110);
    bindButton(c.patchButton, patch, [this, &c] {
        c.create(&c.patchButton);
        refreshPatchButton();  // the run state changes at once; its end comes through the poll
    });
    c.patchButton.observe([this] { refreshPatchButton(); });
    patchButton_ = patch;
    controls->addWidget(patch, 0, 2, 2, 1);

    // A small round button on a dark grey cell.
    auto* info = new QToolButton(content);
    info->setText("i");
    info->setObjectName(toQString(c.infoButton.name()));
    info->setFixedSize(26, 26);
    info->setToolTip("Audio information");
    info->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border-radius: 13px; "
                                       "font-weight: bold; }"
                                       "QToolButton:pressed { background-color: %2; }")
                            .arg(darkGrayColor().name(), lightGrayColor().name()));
    bindButton(c.infoButton, info, [&c] { c.showAudioInfoWindow(&c.infoButton); });
    controls->addWidget(info, 0, 3, 2, 1, Qt::AlignTop);
    layout->addLayout(controls);

    auto* summary = new QLabel(content);
    summary->setObjectName(toQString(c.hardwareDetectionInfoTextField.name()));
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bindLabel(c.hardwareDetectionInfoTextField, summary);
    layout->addWidget(summary);

    console_ = new QPlainTextEdit(content);
    console_->setObjectName(toQString(c.textView.name()));
    console_->setReadOnly(true);
    console_->setAcceptDrops(false);  // files dropped onto the console go to the window
    console_->setFrameShape(QFrame::NoFrame);
    console_->setFont(ConsoleWidgetSink::consoleFont());
    console_->setStyleSheet("QPlainTextEdit { background: transparent; }");
    console_->viewport()->setAutoFillBackground(false);
    layout->addWidget(console_, 1);

    auto* hint = new QLabel(
        "Drop AppleHDA.kext, a config.plist or your own resources (Platforms.xml, Info.plist, "
        "layout files) onto this window to use them.",
        content);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(lightGrayColor().name()));
    layout->addWidget(hint);
    return content;
}

void MainWindow::buildMenus() {
    AppDelegate& c = controller_;
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open Files…", QKeySequence::Open, this, &MainWindow::chooseFiles);
    file->addAction("Open &Driver Bundle…", this, &MainWindow::chooseDriverBundle);
    file->addAction("Open &Codec Dump…", this, &MainWindow::chooseCodecDump);
    file->addSeparator();
    file->addAction("&Quit", QKeySequence::Quit, this, &QWidget::close);

    QMenu* tools = menuBar()->addMenu("&Tools");
    tools->addAction("Build &Enabler Kext…", this, [&c] { c.showDUVIdoveziWindow(nullptr); });
    tools->addAction("&Audio Information…", this, [&c] { c.showAudioInfoWindow(nullptr); });
    tools->addAction("Codec &Graph…", this, [this] { codecGraphWindow()->chooseDump(); });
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

CodecGraphWindow* MainWindow::codecGraphWindow() {
    if (!codecGraph_) {
        codecGraph_ = new CodecGraphWindow(this);
    }
    return codecGraph_;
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
        action->setChecked(c.bootLoaders == bootLoaders);
        choices->addAction(action);
    }
    // A choice refused while a run is under way leaves the mark on the boot loaders it uses.
    connect(choices, &QActionGroup::triggered, this, [&c, choices, items](QAction* chosen) {
        const auto actions = choices->actions();
        c.setBootLoaders(items[actions.indexOf(chosen)].second);
        for (qsizetype i = 0; i < actions.size(); ++i) {
            actions[i]->setChecked(items[i].second == c.bootLoaders);
        }
    });
}

void MainWindow::dropFiles(const std::vector<std::string>& paths) {
    controller_.prepareForDragOperation(paths);
}

void MainWindow::chooseFiles() {
    const QStringList files = QFileDialog::getOpenFileNames(
        this, "Files to use", QString(),
        "Driver resources and configuration (*.xml *.plist);;All files (*)");
    if (!files.isEmpty()) {
        dropFiles(toPaths(files));
    }
}

void MainWindow::chooseDriverBundle() {
    const QString bundle = QFileDialog::getExistingDirectory(this, "AppleHDA.kext to patch");
    if (!bundle.isEmpty()) {
        dropFiles({bundle.toStdString()});
    }
}

void MainWindow::chooseCodecDump() {
    const QString dump = QFileDialog::getOpenFileName(
        this, "Codec dump (cat /proc/asound/card0/codec#0 > codec.txt)", QString(),
        "Codec dumps (*.txt codec#*);;All files (*)");
    if (!dump.isEmpty()) {
        controller_.openCodecDump(dump.toStdString());
    }
}

void MainWindow::refreshPatchButton() {
    patchButton_->setEnabled(controller_.patchButton.isEnabled() &&
                             controller_.runState.load() == RunState::Idle);
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), windowColor());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags of file names, as the window is registered for; then the controller's answer.
    if (event->mimeData()->hasUrls() && controller_.draggingEntered() != 0) {
        event->acceptProposedAction();
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    dropFiles(localPaths(event->mimeData()->urls()));
    event->acceptProposedAction();
}

}  // namespace qv::gui
