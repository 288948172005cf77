// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the tests on the in-memory platform. Its surfaces are the program's
// own, on QtGui, which measures and draws text only with an application object:
// one on the offscreen platform (no display needed), with DejaVu Sans
// (scripts/bootstrap installs it) as the default face, so that text in the test
// pictures is the same on every machine whatever other fonts it has.
#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    return RUN_ALL_TESTS();
}
