// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory platform of the logic tests: the program's own surfaces (lines,
// dashes and text as users see them), recorded message boxes and whole-file writes.
#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/surface.h"

namespace {

namespace fs = std::filesystem;
// Pixels are compared as whole colour values, so a test sees either exactly this red or the
// untouched white ground of a new surface.
constexpr plat::Color kRed = plat::Rgb(255, 0, 0);
constexpr plat::Color kWhite = plat::Rgb(255, 255, 255);

TEST(HeadlessSurface, LinesLeaveOutTheirEndPixelAndDashSixOnFourOff) {
    plat::Surface s = plat::CreateSurface(40, 10);
    EXPECT_EQ(plat::GetPixel(s, 0, 0), kWhite);
    // Valid columns run from 0 to 39, so 40 is the first one outside. The value read there differs
    // from white, which keeps "outside" and "blank" apart.
    EXPECT_EQ(plat::GetPixel(s, 40, 0), 0xFFFFFFFFu);  // outside
    plat::Pen solid = plat::CreatePen(plat::PenStyle::Solid, 1, kRed);
    // Selecting returns the pen that was selected before. It is kept so that the surface can have
    // it back before the test's own pens are deleted.
    plat::Pen old = plat::SelectPen(s, solid);
    plat::MoveTo(s, 2, 1);
    plat::LineTo(s, 7, 1);
    for (int x = 2; x < 7; ++x) EXPECT_EQ(plat::GetPixel(s, x, 1), kRed) << x;
    EXPECT_EQ(plat::GetPixel(s, 7, 1), kWhite);
    plat::Pen dash = plat::CreatePen(plat::PenStyle::Dash, 1, kRed);
    plat::SelectPen(s, dash);
    const plat::Point row[] = {{0, 5}, {30, 5}};
    plat::Polyline(s, row, 2);
    // The pattern repeats every ten pixels: x = 5 is the last red one of the first dash, 6 to 9
    // stay white, and 10 starts the next dash.
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(plat::GetPixel(s, x, 5), x % 10 < 6 ? kRed : kWhite) << x;
    plat::SelectPen(s, old);
    plat::DeletePen(solid);
    plat::DeletePen(dash);
    plat::DestroySurface(s);
}

// The program's own text: measured by the face the pictures are drawn in (the
// test main's DejaVu Sans), and drawn inside what it measures.
TEST(HeadlessSurface, TextIsTheProgramsOwnInTheTestFace) {
    // Asked for by name, not left to the machine's choice of a sans face, and installed.
    EXPECT_EQ(QGuiApplication::font().family().toStdString(), "DejaVu Sans");
    // The application font only repeats the name that was asked for. QFontInfo tells which face
    // was really matched, so a machine without DejaVu Sans fails here and not later in a puzzling
    // width.
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family().toStdString(), "DejaVu Sans");
    plat::Surface s = plat::CreateSurface(100, 40);
    plat::Font f = plat::CreateFont(12, L"");
    plat::Font old = plat::SelectFont(s, f);
    QFont face(QStringLiteral("DejaVu Sans"));
    // The pixel size has to be the 12 given to CreateFont, since the expected width, height and
    // ascent all come from this Qt font.
    face.setPixelSize(12);
    const QFontMetrics metrics(face);
    const plat::Size size = plat::TextExtent(s, L"x=1.5");
    EXPECT_EQ(size.cx, metrics.horizontalAdvance(QStringLiteral("x=1.5")));
    EXPECT_EQ(size.cy, metrics.height());
    EXPECT_EQ(plat::GetTextMetrics(s).ascent, metrics.ascent());
    // A proportional face: four i are narrower than four W.
    EXPECT_LT(2 * plat::TextExtent(s, L"iiii").cx, plat::TextExtent(s, L"WWWW").cx);

    plat::SetTextColor(s, kRed);
    plat::SetBkMode(s, plat::BkMode::Transparent);
    plat::TextOut(s, 10, 10, L"a b");
    // The difference between the two widths is the blank's own advance, so the blank covers the
    // columns from 10 + a up to, but not including, 10 + ab.
    const int a = plat::TextExtent(s, L"a").cx, ab = plat::TextExtent(s, L"a ").cx;
    const plat::Size whole = plat::TextExtent(s, L"a b");
    int inA = 0, inBlank = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            // Only pure red counts; a pixel blended at a glyph's edge is passed over.
            if (plat::GetPixel(s, x, y) != kRed) continue;
            const bool inBox = x >= 10 && x < 10 + whole.cx && y >= 10 && y < 10 + whole.cy;
            outside += !inBox;
            inA += inBox && x < 10 + a;
            inBlank += inBox && x >= 10 + a && x < 10 + ab;
        }
    // The lower bound proves that the letter was drawn at all. Without it the two zero counts
    // below would also hold for an empty picture.
    EXPECT_GT(inA, 5);
    EXPECT_EQ(inBlank, 0);
    EXPECT_EQ(outside, 0);
    // The old font goes back first, so the surface no longer uses f when it is deleted.
    plat::SelectFont(s, old);
    plat::DeleteFont(f);
    plat::DestroySurface(s);
}

TEST(HeadlessSystem, MessageBoxesAreRecordedAndAnswered) {
    // The record is shared by the whole process, so it is emptied first; otherwise boxes of
    // earlier tests would upset the count of three.
    plat::HeadlessClearMessages();
    EXPECT_EQ(plat::MessageBox(nullptr, L"Sure?", L"Kalvora", plat::MbYesNo), plat::IdYes);
    // The set answer serves one box only: the next returns IdNo, and the one after it gets IdOk
    // again.
    plat::HeadlessAnswerNext(plat::IdNo);
    EXPECT_EQ(plat::MessageBox(nullptr, L"Again?", L"Kalvora", plat::MbYesNo), plat::IdNo);
    EXPECT_EQ(plat::MessageBox(nullptr, L"Done", L"Kalvora", plat::MbOk), plat::IdOk);
    ASSERT_EQ(plat::HeadlessMessages().size(), 3u);
    // The record is in the order of the calls, so index 1 is the second box.
    EXPECT_EQ(plat::HeadlessMessages()[1].text, L"Again?");
}

TEST(HeadlessSystem, FilesAreWrittenWholeAndFoldersRefused) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path dir =
        fs::temp_directory_path() / ("kalvora_headless_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "f.txt";
    EXPECT_TRUE(plat::WriteFileWhole(file.wstring(), "one"));
    // The second write must replace the first; had it been appended, the word read back would be
    // "onetwo".
    EXPECT_TRUE(plat::WriteFileWhole(file.wstring(), "two"));
    std::ifstream in(file);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "two");
    EXPECT_FALSE(plat::WriteFileWhole(dir.wstring(), "x"));
    EXPECT_FALSE(plat::WriteFileWhole((dir / "missing" / "f.txt").wstring(), "x"));
    // One entry means that the two refused writes neither created the "missing" folder nor left a
    // partial file beside f.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
    fs::remove_all(dir);
}

TEST(HeadlessSystem, WholeFilesSayWhyTheyFail) {
    const fs::path dir =
        fs::temp_directory_path() / ("kalvora_headless_why_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    const std::wstring file = (dir / "f.kalvora").wstring();
    EXPECT_TRUE(plat::SaveFileWhole(file, "one").ok());
    std::string bytes = "untouched";
    // The file holds three bytes, one more than the limit of 2. The caller's buffer must keep its
    // old content when the read fails.
    EXPECT_EQ(plat::ReadFileWhole(file, 2, bytes).error, plat::FileError::TooLarge);
    EXPECT_EQ(bytes, "untouched");
    // The limit is inclusive: three bytes fit a limit of 3.
    EXPECT_TRUE(plat::ReadFileWhole(file, 3, bytes).ok());
    EXPECT_EQ(bytes, "one");
    const std::wstring folder = (dir / "folder").wstring();
    const std::wstring missing = (dir / "missing" / "f.kalvora").wstring();
    EXPECT_EQ(plat::SaveFileWhole(folder, "x").error, plat::FileError::NotAFile);
    EXPECT_EQ(plat::ReadFileWhole(folder, 100, bytes).error, plat::FileError::NotAFile);
    EXPECT_EQ(plat::SaveFileWhole(missing, "x").error, plat::FileError::NotFound);
    EXPECT_EQ(plat::ReadFileWhole(missing, 100, bytes).error, plat::FileError::NotFound);
    // The two entries are the saved file and "folder"; the failed saves added nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2);
    fs::remove_all(dir);
}

}  // namespace
