// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the tests on the Qt platform: they need its application object for
// fonts, widgets and timers. Text is drawn in DejaVu Sans (scripts/bootstrap
// installs it), the face the program's default font finds on a machine with no
// other, so that the pictures are the same on every machine.
#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <cstdlib>

#include "platform/app.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char* args[] = {argv[0], nullptr};
    if (!plat::InitPlatform(1, args)) return 2;
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    return RUN_ALL_TESTS();
}
