#include "gui/CodecGraphWindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "codec/CodecChoice.h"
#include "codec/CodecFile.h"
#include "codec/CodecName.h"
#include "codec/GraphDrawing.h"
#include "codec/PinTable.h"

namespace qv::gui {

namespace {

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
            table->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    }
    table->resizeColumnsToContents();
}

}  // namespace

CodecGraphWindow::CodecGraphWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("CodecGraphWindow");
    setWindowTitle("Codec Graph");
    resize(1200, 700);

    codecChoice_ = new QComboBox(this);
    codecChoice_->setObjectName("codecChoice");
    status_ = new QLabel(this);
    status_->setObjectName("codecStatus");
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    picture_ = new QSvgWidget;
    picture_->setObjectName("codecPicture");
    auto* scroll = new QScrollArea;
    scroll->setWidget(picture_);
    scroll->setBackgroundRole(QPalette::Base);

    pinTable_ = new QTableWidget(0, static_cast<int>(kPinColumns.size()));
    pinTable_->setObjectName("pinTable");
    pinTable_->setHorizontalHeaderLabels(kPinColumns);
    pinTable_->verticalHeader()->setVisible(false);
    pinTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(scroll);
    splitter->addWidget(pinTable_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* top = new QHBoxLayout;
    top->addWidget(codecChoice_);
    top->addWidget(status_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);

    connect(codecChoice_, &QComboBox::currentIndexChanged, this, &CodecGraphWindow::showCodec);
}

void CodecGraphWindow::chooseDump() {
    const QString path = QFileDialog::getOpenFileName(this, "Linux codec dump", QString(),
                                                      "Codec dumps (codec#* *.txt);;All files (*)");
    if (!path.isEmpty()) {
        openDump(path);
    }
    show();
    raise();
}

bool CodecGraphWindow::openDump(const QString& path) {
    dumpPath_ = path;
    codecChoice_->blockSignals(true);
    codecChoice_->clear();
    codecChoice_->blockSignals(false);
    picture_->load(QByteArray());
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
    const Result<std::size_t> chosen = codec::chooseCodec(codecs_, {});
    codecChoice_->setCurrentIndex(static_cast<int>(chosen ? *chosen : 0));
    showCodec(codecChoice_->currentIndex());
    return true;
}

void CodecGraphWindow::showCodec(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= codecs_.size()) {
        return;
    }
    const codec::Codec& chosen = codecs_[static_cast<std::size_t>(index)];
    fillPinTable(pinTable_, chosen);
    Result<codec::GraphPicture> svg = codec::drawCodecGraph(chosen, codec::GraphFormat::Svg);
    if (!svg) {
        status_->setText(text(svg.error()));
        picture_->load(QByteArray());
        return;
    }
    picture_->load(QByteArray::fromStdString(svg->bytes));
    picture_->resize(picture_->renderer()->defaultSize());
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
