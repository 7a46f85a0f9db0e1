/*
 * A dialog that shows a codec dump. openDump reads the dump into codecs_, fills the pop-up and
 * picks a codec; showCodec then fills the pin table, draws the codec to SVG in the zoomable view
 * and writes the status line. codecs_ and the pop-up's items stay index for index, which both
 * showCodec and shownCodecAddress rely on. Build for This Board is enabled only once a dump has
 * been read, and it emits the dump path with the address of the codec shown. Zoom buttons and
 * shortcuts drive the view, which reports each new zoom to the label.
 */
#include "gui/CodecGraphWindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "codec/CodecChoice.h"
#include "codec/CodecFile.h"
#include "codec/CodecName.h"
#include "codec/GraphDrawing.h"
#include "codec/PinTable.h"
#include "gui/ZoomableSvgView.h"

namespace qv::gui {

namespace {

// The order must match the cells built in fillPinTable; the twelve entries also set the table's
// column count.
const QStringList kPinColumns{"Node",   "Default", "Conn", "Location", "Device", "Type",
                              "Colour", "Assoc",   "Seq",  "Jack",     "EAPD",   "Path"};

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

void fillPinTable(QTableWidget* table, const codec::Codec& codec) {
    const std::vector<codec::PinRow> rows = codec::pinTable(codec);
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const codec::PinRow& row = rows[static_cast<std::size_t>(r)];
        // EAPD shows "-" when empty. Path shows the chain when there is one, "no path" for a wired
        // pin without one, and nothing otherwise.
        const QStringList cells{text(codec::nodeIdText(row.nid)),
                                text(row.defaultHex),
                                text(row.connectivity),
                                text(row.location),
                                text(row.device),
                                text(row.connection),
                                text(row.color),
                                QString::number(row.association),
                                QString::number(row.sequence),
                                row.jackDetect ? "yes" : "no",
                                row.eapd.empty() ? "-" : text(row.eapd),
                                row.path    ? text(codec::chainText(row.path->chain))
                                : row.wired ? "no path"
                                            : ""};
        for (int c = 0; c < cells.size(); ++c) {
            // setItem hands the item to the table. The tooltip shows the full text of a cell that
            // a narrow column cuts off.
            auto* item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
}

QPushButton* toolButton(const QString& title, const char* name, const QString& tip,
                        QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    // Off, Return in the dialog does not press one of these buttons.
    button->setAutoDefault(false);
    return button;
}

// Each shortcut of a key sequence list runs the action while the window has the focus.
void addShortcuts(QWidget* window, const QList<QKeySequence>& keys,
                  const std::function<void()>& action) {
    for (const QKeySequence& key : keys) {
        // The action is connected with the window as context, so the connection goes when the
        // window does.
        auto* shortcut = new QShortcut(key, window);
        QObject::connect(shortcut, &QShortcut::activated, window, action);
    }
}

}  // namespace

CodecGraphWindow::CodecGraphWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("CodecGraphWindow");
    setWindowTitle("Codec Graph");
    resize(1200, 700);

    codecChoice_ = new QComboBox(this);
    codecChoice_->setObjectName("codecChoice");
    codecChoice_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    status_ = new QLabel(this);
    status_->setObjectName("codecStatus");
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The view and the table get no parent here; the splitter takes them as children when they are
    // added.
    view_ = new ZoomableSvgView;
    view_->setObjectName("codecPictureView");
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setObjectName("zoomLevel");
    // The width is set for "8888 %", so the label does not jump as the number of digits changes.
    zoomLabel_->setMinimumWidth(zoomLabel_->fontMetrics().horizontalAdvance("8888 %"));
    zoomLabel_->setAlignment(Qt::AlignCenter);
    auto* zoomOut = toolButton("−", "zoomOut", "Zoom out (Ctrl+−, Ctrl+wheel)", this);
    auto* zoomIn = toolButton("+", "zoomIn", "Zoom in (Ctrl++, Ctrl+wheel)", this);
    auto* fit = toolButton("Fit", "fitToWindow", "Fit the graph to the window (Ctrl+0)", this);
    auto* open = toolButton("Open Dump…", "openDump", "Show the codec graph of another dump", this);
    build_ = toolButton("Build for This Board", "buildForBoard",
                        "Build the driver's resources for the codec shown, as its dump describes "
                        "it",
                        this);
    build_->setEnabled(false);

    pinTable_ = new QTableWidget(0, static_cast<int>(kPinColumns.size()));
    pinTable_->setObjectName("pinTable");
    pinTable_->setHorizontalHeaderLabels(kPinColumns);
    pinTable_->verticalHeader()->setVisible(false);
    pinTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pinTable_->setWordWrap(false);
    pinTable_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Columns open at the width of their content; each can be widened by its header's edge.
    pinTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    pinTable_->horizontalHeader()->setStretchLastSection(true);

    // The graph is drawn left to right, so it and the table each take the full width.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(view_);
    splitter->addWidget(pinTable_);
    // Extra height goes three parts to the picture for one to the table; setSizes gives the
    // opening heights.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({460, 200});

    auto* top = new QHBoxLayout;
    top->addWidget(codecChoice_);
    top->addWidget(status_, 1);
    top->addWidget(zoomOut);
    top->addWidget(zoomLabel_);
    top->addWidget(zoomIn);
    top->addWidget(fit);
    top->addWidget(open);
    top->addWidget(build_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);

    connect(zoomIn, &QPushButton::clicked, view_, &ZoomableSvgView::zoomIn);
    connect(zoomOut, &QPushButton::clicked, view_, &ZoomableSvgView::zoomOut);
    connect(fit, &QPushButton::clicked, view_, &ZoomableSvgView::fitToWindow);
    // Ctrl+= also zooms in, so the + key works without Shift.
    addShortcuts(this, {QKeySequence::ZoomIn, QKeySequence("Ctrl+=")}, [this] { view_->zoomIn(); });
    addShortcuts(this, {QKeySequence::ZoomOut}, [this] { view_->zoomOut(); });
    addShortcuts(this, {QKeySequence("Ctrl+0")}, [this] { view_->fitToWindow(); });
    connect(view_, &ZoomableSvgView::zoomChanged, this, [this](double zoom) {
        // A zoom of 1.5 reads "150 %".
        zoomLabel_->setText(QString("%1 %").arg(std::lround(zoom * 100)));
    });
    // Every other change of the index is made with signals blocked, and showCodec is then called
    // by hand.
    connect(codecChoice_, &QComboBox::currentIndexChanged, this, &CodecGraphWindow::showCodec);
    connect(open, &QPushButton::clicked, this, &CodecGraphWindow::chooseDump);
    connect(build_, &QPushButton::clicked, this, [this] {
        // No address while no codec is shown, and then nothing is emitted.
        if (auto address = shownCodecAddress()) {
            emit buildForBoard(dumpPath_, *address);
        }
    });
}

QSvgWidget* CodecGraphWindow::picture() const {
    return view_->picture();
}

void CodecGraphWindow::chooseDump() {
    const QString path = QFileDialog::getOpenFileName(this, "Linux codec dump", QString(),
                                                      "Codec dumps (codec#* *.txt);;All files (*)");
    if (!path.isEmpty()) {
        openDump(path);
    }
    // The window is shown and raised even when the dialog was cancelled.
    show();
    raise();
}

std::optional<unsigned> CodecGraphWindow::shownCodecAddress() const {
    const int index = codecChoice_->currentIndex();
    // The index is -1 while the pop-up is empty.
    if (index < 0 || static_cast<std::size_t>(index) >= codecs_.size()) {
        return std::nullopt;
    }
    return codecs_[static_cast<std::size_t>(index)].address;
}

bool CodecGraphWindow::openDump(const QString& path, std::optional<unsigned> address) {
    // Everything from the earlier dump is cleared before reading, so a failed read leaves no old
    // codec shown and Build disabled; dumpPath_ still takes the new path.
    dumpPath_ = path;
    codecs_.clear();
    build_->setEnabled(false);
    codecChoice_->blockSignals(true);
    codecChoice_->clear();
    codecChoice_->blockSignals(false);
    view_->load(QByteArray());
    pinTable_->setRowCount(0);
    Result<std::vector<codec::Codec>> codecs = codec::readCodecFile(path.toStdString());
    if (!codecs) {
        status_->setText(text(codecs.error()));
        codecChoice_->setVisible(false);
        return false;
    }
    codecChoice_->blockSignals(true);
    for (const codec::Codec& c : *codecs) {
        codecChoice_->addItem(
            QString("%1 at address %2").arg(text(codec::codecDisplayName(c))).arg(c.address));
    }
    codecChoice_->blockSignals(false);
    codecs_ = std::move(*codecs);
    codecChoice_->setVisible(codecs_.size() > 1);
    // When no codec matches, the first codec is shown.
    const Result<std::size_t> chosen = codec::chooseCodec(codecs_, {std::nullopt, address});
    codecChoice_->blockSignals(true);
    // The first addItem has already made index 0 current without a signal, so setting 0 may emit
    // nothing; the explicit showCodec call draws the codec either way, and only once.
    codecChoice_->setCurrentIndex(static_cast<int>(chosen ? *chosen : 0));
    codecChoice_->blockSignals(false);
    showCodec(codecChoice_->currentIndex());
    build_->setEnabled(true);
    return true;
}

void CodecGraphWindow::showCodec(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= codecs_.size()) {
        return;
    }
    const codec::Codec& chosen = codecs_[static_cast<std::size_t>(index)];
    // The table is filled before drawing, so it shows even when the drawing fails.
    fillPinTable(pinTable_, chosen);
    Result<codec::GraphPicture> svg = codec::drawCodecGraph(chosen, codec::GraphFormat::Svg);
    if (!svg) {
        status_->setText(text(svg.error()));
        view_->load(QByteArray());
        return;
    }
    view_->load(QByteArray::fromStdString(svg->bytes));
    // The codec ID is padded to 8 hex digits: 0x1234 reads "0x00001234".
    QString status = QString("%1 — %2, codec ID 0x%3, address %4")
                         .arg(dumpPath_, text(codec::codecDisplayName(chosen)))
                         .arg(chosen.vendorId, 8, 16, QChar('0'))
                         .arg(chosen.address);
    if (svg->simplification) {
        status += " — simplified: " + text(*svg->simplification);
    }
    status_->setText(status);
}

}  // namespace qv::gui
