#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QUrl>
#include <filesystem>
#include <memory>

#include "app/AppDelegate.h"
#include "gui/DesktopSession.h"
#include "gui/MainWindow.h"
#include "gui/PopUpButton.h"
#include "samplebundle/SampleBundle.h"
#include "support/TestEnvironment.h"

namespace qv::test {

// The desktop program started in a temporary user's world with the shipped catalogue: a sample
// driver bundle stands where the system's would be, and the window is shown (offscreen) with
// its menus filled.
class LaunchedSession {
  public:
    LaunchedSession() {
        std::filesystem::create_directories(env.paths.systemDriverBundle.parent_path());
        sampleWritten = sample::writeBundle(env.paths.systemDriverBundle, {}).ok();
        session = std::make_unique<gui::DesktopSession>(env.makeAppDelegate());
        session->launch();
        menusFilled = QTest::qWaitFor(
            [this] { return controller().codecsPopupDesktops.numberOfItems() > 1; });
    }

    AppDelegate& controller() { return session->controller(); }
    gui::MainWindow& window() { return session->window(); }

    // A widget of the main window or of one of its sheets, by the name of its element.
    template <typename Widget>
    Widget* widget(const char* name) {
        return window().findChild<Widget*>(name);
    }
    QDialog* sheet(const char* name) { return widget<QDialog>(name); }
    QAbstractButton* button(const char* name) { return widget<QAbstractButton>(name); }
    gui::PopUpButton* popUp(const char* name) { return widget<gui::PopUpButton>(name); }

    TestEnvironment env;
    bool sampleWritten = false;
    bool menusFilled = false;
    std::unique_ptr<gui::DesktopSession> session;
};

// Opens the pop-up's menu and clicks the item with the title, as a user does; answers whether
// the item was there.
inline bool chooseItem(gui::PopUpButton* popUp, const QString& title) {
    const int index = popUp->findText(title);
    if (index < 0) {
        return false;
    }
    popUp->showPopup();
    QAbstractItemView* menu = popUp->view();
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) {
        return false;
    }
    const QModelIndex item = menu->model()->index(index, 0);
    menu->scrollTo(item);
    const QPoint where = menu->visualRect(item).center();
    QTest::mouseMove(menu->viewport(), where);
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, where);
    return QTest::qWaitFor([menu] { return !menu->isVisible(); });
}

// The action of the window's menus with the text (without its mnemonic marks).
inline QAction* menuAction(QMainWindow& window, const QString& text) {
    for (QAction* action : window.menuBar()->findChildren<QAction*>()) {
        if (action->text().remove('&') == text) {
            return action;
        }
    }
    return nullptr;
}

inline void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Drags files over the window and drops them there, as the file manager does; answers whether
// the window took the drag.
inline bool dropFiles(QWidget* window, const std::vector<std::filesystem::path>& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& f : files) {
        urls << QUrl::fromLocalFile(QString::fromStdString(f.string()));
    }
    data.setUrls(urls);
    const QPoint where = window->rect().center();
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

// One line of the console as shown: its text and the colour and size it is drawn in.
struct ShownLine {
    QString text;
    QColor color;
    int pointSize = 0;
};

inline std::vector<ShownLine> shownLines(const QPlainTextEdit* console) {
    std::vector<ShownLine> lines;
    for (QTextBlock b = console->document()->begin(); b.isValid(); b = b.next()) {
        ShownLine line{b.text(), {}, 0};
        if (b.begin() != b.end()) {
            const QTextCharFormat format = b.begin().fragment().charFormat();
            line.color = format.foreground().color();
            line.pointSize = format.font().pointSize();
        }
        lines.push_back(line);
    }
    return lines;
}

// The first shown line that begins with the text, or an empty line.
inline ShownLine shownLineStartingWith(const QPlainTextEdit* console, const QString& start) {
    for (const ShownLine& line : shownLines(console)) {
        if (line.text.startsWith(start)) {
            return line;
        }
    }
    return {};
}

}  // namespace qv::test
