#pragma once

#include <QFileDialog>

// File -> Open Files…: any file the window takes (codec dumps, configurations, resources, any
// other) and folders (driver bundles, resource trees). A folder is chosen by selecting it and
// pressing Open; opening it (a double click) shows what is inside.
namespace qv::gui {

class OpenFilesDialog : public QFileDialog {
    Q_OBJECT
  public:
    explicit OpenFilesDialog(QWidget* parent);

  signals:
    void chosen(const QStringList& paths);

  public slots:
    void accept() override;
};

}  // namespace qv::gui
