#include "gui/OpenFilesDialog.h"

namespace qv::gui {

OpenFilesDialog::OpenFilesDialog(QWidget* parent) : QFileDialog(parent, "Files to use") {
    setObjectName("openFilesDialog");
    setFileMode(QFileDialog::ExistingFiles);
    setOption(QFileDialog::DontUseNativeDialog);
    setNameFilters({"All files and folders (*)", "Codec dumps (*.txt codec#*)",
                    "Driver resources and configuration (*.xml *.plist)"});
    setAttribute(Qt::WA_DeleteOnClose);
}

// The file dialog would open a selected folder; here it is chosen like a file.
void OpenFilesDialog::accept() {
    const QStringList paths = selectedFiles();
    if (paths.isEmpty()) {
        return;
    }
    emit chosen(paths);
    done(QDialog::Accepted);
}

}  // namespace qv::gui
