/*
 * Runs every registered GUI test suite in one QApplication and exits 1 if any suite reports
 * failures.
 */
#include <QApplication>
#include <QTest>

#include "gui/GuiTestSuites.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    for (const auto& makeSuite : qv::test::guiTestSuites()) {
        auto suite = makeSuite();
        failures += QTest::qExec(suite.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
