// SPDX-License-Identifier: GPL-3.0-or-later
// The layout a run takes, and the surfaces a desktop widget shows at its pixel ratio.
#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/qt/surface_image.h"

namespace {

// A named option wins over everything else. Without one, a device screen or platform type forces
// the handheld layout, and only then does size decide: both 1024 across and 700 down must be
// reached, so 1023 x 1000 falls short by a single column.
TEST(Layout, LargeScreensGetTheDesktopAndPhonesAndDeviceRunsTheHandheld) {
    using plat::Layout;
    struct Case {
        const wchar_t* option;
        bool screen, platformType;
        int width, height;
        Layout want;
    } cases[] = {
        {L"", false, false, 1600, 1000, Layout::Desktop},
        {L"", false, false, 1024, 700, Layout::Desktop},
        {L"", false, false, 1023, 1000, Layout::Handheld},  // narrower than 1024
        {L"", false, false, 1600, 699, Layout::Handheld},   // lower than 700
        {L"", false, false, 800, 800, Layout::Handheld},    // the offscreen platform's
        {L"", true, false, 1600, 1000, Layout::Handheld},   // --screen: a device screen
        {L"", false, true, 1600, 1000, Layout::Handheld},   // --platform-type
        {L"handheld", false, false, 1600, 1000, Layout::Handheld},
        {L"desktop", false, false, 800, 800, Layout::Desktop},
        {L"desktop", true, true, 480, 640, Layout::Desktop},
    };
    // The wide option text goes through QString because the failure message is a stream of narrow
    // characters.
    for (const Case& c : cases)
        EXPECT_EQ(plat::ChooseLayout(c.option, c.screen, c.platformType, c.width, c.height), c.want)
            << "option '" << QString::fromWCharArray(c.option).toStdString() << "' " << c.width
            << "x" << c.height << " screen " << c.screen << " type " << c.platformType;
}

TEST(SurfaceAtRatio, APictureAtRatioTwoHasTwiceTheDevicePixelsAndDrawsInClientPixels) {
    plat::Surface s = plat::CreateSurfaceAtRatio(40, 30, 2.0);
    // The right and bottom edges are left out, so client pixels 10 to 19 are filled. At ratio 2
    // these are device pixels 20 to 39, and (40, 40) is the first white one past the corner.
    plat::FillRectColor(s, plat::Rect{10, 10, 20, 20}, plat::Rgb(255, 0, 0));
    const QImage image = plat::SurfaceImage(s);
    // QImage gives its size in device pixels: 40 x 30 client pixels become 80 x 60.
    EXPECT_EQ(image.size(), QSize(80, 60));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0));  // client (10, 10)
    EXPECT_EQ(image.pixel(39, 39), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(40, 40), qRgb(255, 255, 255));
    plat::DestroySurface(s);
}

}  // namespace
