#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "codec/CodecGraph.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSvgWidget;
class QTableWidget;

// Tools -> Codec Graph…: a Linux codec dump drawn as its codec graph, with the pin table of the
// codec below it. A dump holding several codecs offers them in a pop-up. The picture opens
// fitted to the window; Ctrl with the wheel, Ctrl +/- and the buttons zoom it, Fit (Ctrl+0)
// fits it again; it scrolls and is dragged with the mouse. Open Dump… shows another dump; Build
// for This Board asks for resources built from the codec shown.
namespace qv::gui {

class ZoomableSvgView;

class CodecGraphWindow : public QDialog {
    Q_OBJECT
  public:
    explicit CodecGraphWindow(QWidget* parent = nullptr);

    // Reads the dump and shows its codec with wired analog pins (the first at the address, if
    // one is given; else its first); on failure the window says why and shows nothing else.
    // Answers whether the dump could be read.
    bool openDump(const QString& path, std::optional<unsigned> address = std::nullopt);
    // Asks for a dump with a file dialog and opens it.
    void chooseDump();

    QSvgWidget* picture() const;
    ZoomableSvgView* pictureView() const { return view_; }
    QTableWidget* pinTable() const { return pinTable_; }
    QComboBox* codecChoice() const { return codecChoice_; }
    QLabel* status() const { return status_; }
    QPushButton* buildButton() const { return build_; }
    // The dump shown, and the address of the codec shown (none while none is shown).
    const QString& dumpPath() const { return dumpPath_; }
    std::optional<unsigned> shownCodecAddress() const;

  signals:
    // Build for This Board was pressed for the codec at the address of the dump.
    void buildForBoard(const QString& path, unsigned address);

  private:
    void showCodec(int index);

    QString dumpPath_;
    std::vector<codec::Codec> codecs_;
    QComboBox* codecChoice_ = nullptr;
    QLabel* status_ = nullptr;
    ZoomableSvgView* view_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QTableWidget* pinTable_ = nullptr;
    QPushButton* build_ = nullptr;
};

}  // namespace qv::gui
