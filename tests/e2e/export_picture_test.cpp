// SPDX-License-Identifier: GPL-3.0-or-later
// "Export picture...": the files read back with Qt's own readers. A PNG has the
// chosen size and the curves; an SVG holds one polyline per piece of a curve, so
// a curve breaks there exactly where the picture breaks it.
#include "app/export_picture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <cstdlib>
#include <string>

#include "app/controllers.h"
#include "app/graph_window.h"
#include "app/screens.h"
#include "expr/compiler.h"
#include "graph/viewport.h"
#include "model/parse.h"
#include "platform/app.h"
#include "state/app_state.h"

namespace {

// Exports the shared document to files in a temporary folder and checks what Qt reads back: size
// and curve pixels for a PNG, the number of polylines for an SVG. SetUp empties the rows and fixes
// the view, and Curve puts a parsed row into the document. ExportPicture is given only a path and
// a size, so the rows and the view reach it through Doc(). main must start the platform before the
// tests run.
class ExportTest : public testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        // mkdtemp writes the name it picked into tmpl, so this must be a writable array; dir keeps
        // a copy past the end of SetUp.
        char tmpl[] = "/tmp/kalvora_export_XXXXXX";
        dir = mkdtemp(tmpl);
        Doc().showGrid = Doc().showAxes = Doc().showCoordinates = Doc().showNames = false;
        Doc().textSize = 12;
        Doc().lineWidth = 1;
        Doc().smooth = true;
        for (FunctionSlot& s : Doc().Slots) ReleaseSlotData(s), s.selected = 0;
        ViewWindow& v = Doc().ViewWindow;
        v.Xmin = -10, v.Xmax = 10, v.Ymin = -10, v.Ymax = 10;
        UpdateViewScale(Graph(), 240, 268);
    }
    void TearDown() override {
        for (FunctionSlot& s : Doc().Slots) ReleaseSlotData(s), s.selected = 0;
        std::system(("rm -rf " + dir).c_str());
    }
    void Curve(int i, const std::wstring& text) {
        FunctionSlot& s = Doc().Slots[i];
        ParsedText parsed = Parse(text, RowKind::Cartesian);
        ASSERT_TRUE(parsed.accepted());
        s.type = Cartesian;
        s.color = 1;
        s.selected = 1;
        s.text = text;
        // release() hands the tree to the slot and overwrites the pointer there, so a used slot
        // goes through ReleaseSlotData first.
        s.tree = parsed.compiled.release();
    }
    std::wstring Path(const char* name) const {
        return QString::fromStdString(dir + "/" + name).toStdWString();
    }
    static int Count(const QByteArray& text, const char* what) {
        int n = 0;
        for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(ExportTest, KindByExtension) {
    EXPECT_EQ(PictureKindOf(L"/a/graph.png"), PictureKind::Png);
    EXPECT_EQ(PictureKindOf(L"/a/graph.SVG"), PictureKind::Svg);
    EXPECT_EQ(PictureKindOf(L"/a/graph.bmp"), PictureKind::None);
    EXPECT_EQ(PictureKindOf(L"/a.svg/graph"), PictureKind::None);
    EXPECT_FALSE(ExportPicture(Path("graph.jpg"), 100, 100));
}

TEST_F(ExportTest, PngHasTheChosenSizeAndTheCurve) {
    Curve(0, L"sin(x)");
    ASSERT_TRUE(ExportPicture(Path("graph.png"), 640, 360));
    QImage img(QString::fromStdWString(Path("graph.png")));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 640);
    EXPECT_EQ(img.height(), 360);
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // Red blended with white keeps green equal to blue, so the pale edge pixels of a
            // smoothed line count too.
            red += qRed(c) > qGreen(c) + 60 && qGreen(c) == qBlue(c);
        }
    EXPECT_GT(red, 300);
    // The window's own samples are left as they were.
    EXPECT_EQ(Graph().rows[0].count, 0);
    EXPECT_EQ(Graph().clientWidth, 240);
}

TEST_F(ExportTest, SvgHoldsOnePolylinePerPiece) {
    struct Case {
        const wchar_t* text;
        // Poles inside -10..10 split the curve: tg has six, near ±1.57, ±4.71 and ±7.85, so seven
        // pieces; 1/x has one at 0, so two.
        int pieces;
    } cases[] = {{L"sin(x)", 1}, {L"tg(x)", 7}, {L"1/x", 2}};
    for (const Case& c : cases) {
        for (FunctionSlot& s : Doc().Slots) ReleaseSlotData(s), s.selected = 0;
        Curve(0, c.text);
        const std::wstring path = Path("graph.svg");
        // Twice the 240 by 268 client each way, so the aspect stays the same.
        ASSERT_TRUE(ExportPicture(path, 480, 536));
        QSvgRenderer svg(QString::fromStdWString(path));
        EXPECT_TRUE(svg.isValid());
        EXPECT_EQ(svg.defaultSize(), QSize(480, 536));
        QFile f(QString::fromStdWString(path));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(Count(f.readAll(), "<polyline"), c.pieces)
            << QString::fromWCharArray(c.text).toStdString();
    }
}

TEST_F(ExportTest, UnwritableFolderIsReported) {
    Curve(0, L"x");
    EXPECT_FALSE(ExportPicture(Path("missing/graph.png"), 100, 100));
    EXPECT_FALSE(ExportPicture(Path("missing/graph.svg"), 100, 100));
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The 0 keeps a platform the caller has already set; Qt reads the variable as it starts, so
    // this comes before InitPlatform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char arg0[] = "export_picture_test";
    char* args[] = {arg0, nullptr};
    // 2 tells a failed start from failing tests, for which RUN_ALL_TESTS returns 1.
    if (!plat::InitPlatform(1, args)) return 2;
    return RUN_ALL_TESTS();
}
