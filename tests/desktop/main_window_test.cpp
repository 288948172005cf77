// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop main window as a person uses it: typing into a row redraws the
// graph after the pause, a fault is underlined and said under the row while the
// curve keeps its last valid form, the wheel and a drag move the view, and the
// View menu runs the command table.
#include "desktop/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "desktop/documents.h"
#include "desktop/exports.h"
#include "desktop/function_row.h"
#include "desktop/graph_widget.h"
#include "graph/viewport.h"
#include "resources/ids.h"

namespace {

constexpr QRgb kRed = 0xFFFF0000;  // the first row's colour

class DesktopWindow : public ::testing::Test {
protected:
    AppStateRec doc;
    std::unique_ptr<desktop::MainWindow> window;

    void SetUp() override {
        for (int i = 0; i < SLOT_COUNT; ++i) {
            doc.Slots[i].type = Cartesian;
            doc.Slots[i].color = static_cast<uint32_t>(i + 1);
        }
        doc.lineWidth = 1;
        doc.ViewWindow.Xfactor = doc.ViewWindow.Yfactor = 2;
        ApplyPreset(doc.ViewWindow, PresetStandard);
        window = std::make_unique<desktop::MainWindow>(doc);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->ShowLoaded(SettingsLoaded{});
    }

    desktop::GraphWidget& Graph() { return *window->Graph(); }
    QLineEdit& Editor(int row) { return *window->Row(row)->Editor(); }
    void Type(int row, const QString& text) {
        Editor(row).selectAll();
        QTest::keyClicks(&Editor(row), text);
    }
    // The picture's pixel in the column of world x = 1 and the row of world y, in
    // device pixels.
    QRgb AtHeight(double y) {
        const plat::Point p = WorldToScreen(doc.ViewWindow, 1.0, y);
        const double ratio = Graph().Picture().devicePixelRatio();
        return Graph().Picture().pixel(static_cast<int>(p.x * ratio),
                                       static_cast<int>(p.y * ratio));
    }
};

QAction* MenuItem(QMenuBar* bar, const QString& text) {
    for (QAction* menu : bar->actions())
        for (QAction* a : menu->menu()->actions())
            if (a->text().remove(QLatin1Char('&')) == text) return a;
    return nullptr;
}

TEST_F(DesktopWindow, AValidEditRedrawsAfterThePauseAndAFaultKeepsTheLastCurve) {
    Type(0, QStringLiteral("3"));
    EXPECT_TRUE(window->RedrawPending());
    EXPECT_NE(AtHeight(3), kRed);  // the last picture stays until the pause is over
    QTest::qWait(desktop::MainWindow::kRedrawDelayMs + 100);
    EXPECT_EQ(AtHeight(3), kRed);
    EXPECT_TRUE(doc.Slots[0].selected);  // a row given text is shown

    // Every text on the way to this one is refused too: the kept curve is y = 3.
    Type(0, QStringLiteral("(5+tann(1))"));
    desktop::FunctionRow& row = *window->Row(0);
    EXPECT_EQ(row.FaultStart(), 3);
    EXPECT_EQ(row.FaultLength(), 4);
    EXPECT_NE(row.Message().find(L"At character 4."), std::wstring::npos);
    QTest::qWait(desktop::MainWindow::kRedrawDelayMs + 100);
    EXPECT_EQ(AtHeight(3), kRed);  // still the last valid curve
    EXPECT_NE(AtHeight(5), kRed);

    Type(0, QStringLiteral("5"));
    EXPECT_TRUE(row.Message().empty());
    EXPECT_EQ(row.FaultLength(), 0);
    QTest::qWait(desktop::MainWindow::kRedrawDelayMs + 100);
    EXPECT_EQ(AtHeight(5), kRed);
    EXPECT_NE(AtHeight(3), kRed);
}

// Run at QT_SCALE_FACTOR 1 and 2: the picture has the screen's device pixels.
TEST_F(DesktopWindow, TheGraphIsDrawnAtTheDevicePixelRatio) {
    const double ratio = Graph().devicePixelRatioF();
    EXPECT_EQ(Graph().Picture().devicePixelRatio(), ratio);
    EXPECT_EQ(Graph().Picture().size(), Graph().size() * ratio);
    const char* scale = std::getenv("QT_SCALE_FACTOR");
    EXPECT_EQ(ratio, scale != nullptr ? std::atof(scale) : 1.0);
}

TEST_F(DesktopWindow, TheStatusBarShowsTheWorldPointUnderThePointer) {
    const QPointF at(Graph().width() / 2, Graph().height() / 4);
    QMouseEvent move(QEvent::MouseMove, at, Graph().mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&Graph(), &move);
    QLabel* readout = nullptr;
    for (QLabel* label : window->statusBar()->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("x = "))) readout = label;
    ASSERT_NE(readout, nullptr);
    const WorldPoint p = ScreenToWorld(doc.ViewWindow, {Graph().width(), Graph().height()},
                                       Graph().width() / 2, Graph().height() / 4);
    EXPECT_NEAR(p.x, 0, 0.1);
    EXPECT_NEAR(p.y, 5, 0.1);
    EXPECT_EQ(readout->text(),
              QStringLiteral("x = %1   y = %2").arg(p.x, 0, 'g', 6).arg(p.y, 0, 'g', 6));
}

TEST_F(DesktopWindow, TheEditorTakesWhatTheStoreKeeps) {
    EXPECT_EQ(Editor(2).maxLength(), 254);
    EXPECT_EQ(Editor(2).property("kalvoraControlId").toInt(), kCtlRowEditBase + 2);
}

TEST_F(DesktopWindow, TheWheelZoomsAboutThePointerAndADragPans) {
    const QPoint at(Graph().width() / 4, Graph().height() / 3);
    const WorldPoint before =
        ScreenToWorld(doc.ViewWindow, {Graph().width(), Graph().height()}, at.x(), at.y());
    const double width = doc.ViewWindow.Xmax - doc.ViewWindow.Xmin;
    QWheelEvent wheel(QPointF(at), QPointF(Graph().mapToGlobal(at)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Graph(), &wheel);
    EXPECT_NEAR(doc.ViewWindow.Xmax - doc.ViewWindow.Xmin, width / 2, 1e-9);
    const WorldPoint after =
        ScreenToWorld(doc.ViewWindow, {Graph().width(), Graph().height()}, at.x(), at.y());
    EXPECT_NEAR(after.x, before.x, 2 / doc.ViewWindow.ScaleX);
    EXPECT_NEAR(after.y, before.y, 2 / doc.ViewWindow.ScaleY);

    const double xmin = doc.ViewWindow.Xmin, scale = doc.ViewWindow.ScaleX;
    QTest::mousePress(&Graph(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QTest::mouseMove(&Graph(), QPoint(340, 200));
    QTest::mouseRelease(&Graph(), Qt::LeftButton, Qt::NoModifier, QPoint(340, 200));
    EXPECT_NEAR(doc.ViewWindow.Xmin, xmin - 40 / scale, 1e-9);
}

TEST_F(DesktopWindow, UndoAndRedoWalkTheEditsOfTheRowsAndTheView) {
    Type(0, QStringLiteral("3"));
    Type(0, QStringLiteral("4"));  // the same edit session: one step with the first
    emit Editor(0).editingFinished();
    Type(1, QStringLiteral("x"));
    QAction* zoomIn = MenuItem(window->menuBar(), QStringLiteral("Zoom In"));
    ASSERT_NE(zoomIn, nullptr);
    zoomIn->trigger();
    ASSERT_TRUE(window->CanUndo());

    auto text = [](QAction* a) { return a->text().remove(QLatin1Char('&')); };
    EXPECT_EQ(text(window->UndoAction()), QStringLiteral("Undo Zoom In"));
    window->Undo();  // the zoom
    EXPECT_EQ(text(window->UndoAction()), QStringLiteral("Undo Edit Row 2"));
    EXPECT_EQ(text(window->RedoAction()), QStringLiteral("Redo Zoom In"));
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmin, -10);
    EXPECT_EQ(Editor(1).text(), QStringLiteral("x"));
    window->Undo();  // row 2
    EXPECT_EQ(Editor(1).text(), QString());
    EXPECT_FALSE(doc.Slots[1].selected);
    EXPECT_EQ(Editor(0).text(), QStringLiteral("4"));
    EXPECT_EQ(text(window->UndoAction()), QStringLiteral("Undo Edit Row 1"));
    window->Undo();  // row 1's whole session
    EXPECT_EQ(Editor(0).text(), QString());
    EXPECT_FALSE(window->CanUndo());
    EXPECT_EQ(text(window->UndoAction()), QStringLiteral("Undo"));
    EXPECT_FALSE(window->UndoAction()->isEnabled());

    window->Redo();
    EXPECT_EQ(Editor(0).text(), QStringLiteral("4"));
    EXPECT_TRUE(doc.Slots[0].selected);
    EXPECT_NE(doc.Slots[0].tree, nullptr);  // drawn again
    EXPECT_EQ(AtHeight(4), kRed);           // at once, without the pause
    window->Redo();
    window->Redo();
    EXPECT_NEAR(doc.ViewWindow.Xmax - doc.ViewWindow.Xmin, 10, 0.1);
    EXPECT_FALSE(window->CanRedo());

    // Ctrl+Z in an editor is the document's undo, not the editor's own.
    QTest::keyClick(&Editor(1), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmin, -10);
}

TEST_F(DesktopWindow, AControlDragZoomsToItsBoxAndTheContextMenuZoomsAboutItsPoint) {
    const QSize size = Graph().size();
    auto world = [&](QPoint p) {
        return ScreenToWorld(doc.ViewWindow, {size.width(), size.height()}, p.x(), p.y());
    };
    const QPoint from(size.width() / 4, size.height() / 4), to(size.width() / 2, size.height() / 2);
    const WorldPoint a = world(from), b = world(to);
    QTest::mousePress(&Graph(), Qt::LeftButton, Qt::ControlModifier, from);
    QTest::mouseMove(&Graph(), to);
    QTest::mouseRelease(&Graph(), Qt::LeftButton, Qt::ControlModifier, to);
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmin, a.x);
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmax, b.x);
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Ymin, b.y);
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Ymax, a.y);
    EXPECT_EQ(window->UndoAction()->text().remove(QLatin1Char('&')), QStringLiteral("Undo Box"));

    window->Undo();
    const QPoint at(size.width() / 3, size.height() / 3);
    const WorldPoint under = world(at);
    QMenu* menu = window->ShowGraphMenu(at);
    ASSERT_NE(menu, nullptr);
    QAction* zoomIn = nullptr;
    for (QAction* item : menu->actions())
        if (item->text().remove(QLatin1Char('&')) == QStringLiteral("Zoom in")) zoomIn = item;
    ASSERT_NE(zoomIn, nullptr);
    zoomIn->trigger();
    EXPECT_NEAR(doc.ViewWindow.Xmax - doc.ViewWindow.Xmin, 10, 1e-9);
    EXPECT_NEAR((doc.ViewWindow.Xmax + doc.ViewWindow.Xmin) / 2, under.x, 1e-9);
    EXPECT_NEAR((doc.ViewWindow.Ymax + doc.ViewWindow.Ymin) / 2, under.y, 1e-9);
    menu->close();
}

TEST_F(DesktopWindow, TheViewMenuRunsTheCommandTableWithStandardShortcuts) {
    QAction* zoomIn = MenuItem(window->menuBar(), QStringLiteral("Zoom In"));
    QAction* previous = MenuItem(window->menuBar(), QStringLiteral("Previous View"));
    QAction* standard = MenuItem(window->menuBar(), QStringLiteral("Standard View"));
    ASSERT_TRUE(zoomIn && previous && standard);
    EXPECT_EQ(zoomIn->shortcut(), QKeySequence(QKeySequence::ZoomIn));
    EXPECT_EQ(MenuItem(window->menuBar(), QStringLiteral("Full Screen"))->shortcut(),
              QKeySequence(Qt::Key_F11));

    zoomIn->trigger();
    EXPECT_NEAR(doc.ViewWindow.Xmax - doc.ViewWindow.Xmin, 10, 0.1);
    EXPECT_NEAR((doc.ViewWindow.Xmax + doc.ViewWindow.Xmin) / 2, 0, 0.1);
    previous->trigger();
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmin, -10);
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmax, 10);
    doc.ViewWindow.Xmin = 3;
    standard->trigger();
    EXPECT_DOUBLE_EQ(doc.ViewWindow.Xmin, -10);

    QAction* contents = MenuItem(window->menuBar(), QStringLiteral("Contents"));
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->shortcut(), QKeySequence(QKeySequence::HelpContents));
    contents->trigger();
    auto* help = qobject_cast<QTextBrowser*>(window->ShowHelp());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->toPlainText().isEmpty());  // the program's own page

    QAction* grid = MenuItem(window->menuBar(), QStringLiteral("Grid"));
    ASSERT_TRUE(grid && grid->isCheckable());
    grid->trigger();
    EXPECT_TRUE(doc.showGrid);
}

// The top row of the curve's solid pixels in each device column, -1 where it has none.
std::vector<int> CurveTops(const QImage& picture, QRgb colour) {
    std::vector<int> tops(picture.width(), -1);
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height() && tops[x] < 0; ++y)
            if (picture.pixel(x, y) == colour) tops[x] = y;
    return tops;
}

// At a scale of 2 a curve sampled per client pixel climbs a gentle stretch in
// stair blocks of two device pixels: level for two columns, then up two rows in
// the next two. Sampled per device pixel, it climbs one row at a time, the level
// columns between.
TEST_F(DesktopWindow, ASmoothCurveClimbsWithoutStairBlocks) {
    if (Graph().devicePixelRatioF() < 2) GTEST_SKIP() << "stair blocks need two device pixels";
    doc.smooth = true;
    Type(0, QStringLiteral("x^2/2"));
    QTest::qWait(desktop::MainWindow::kRedrawDelayMs + 100);
    const QImage& picture = Graph().Picture();
    const std::vector<int> top = CurveTops(picture, kRed);
    int climbs = 0, paired = 0;
    for (int x = 8; x + 9 < picture.width(); ++x) {
        if (top[x - 8] < 0 || top[x + 8] < 0 || top[x - 1] < 0 || top[x] < 0 || top[x + 1] < 0 ||
            top[x + 2] < 0)
            continue;
        // A stretch climbing a row in two columns or less often.
        const double slope = std::abs(top[x + 8] - top[x - 8]) / 16.0;
        if (slope < 0.2 || slope > 0.5 || top[x + 1] == top[x]) continue;
        ++climbs;
        if (top[x] != top[x - 1] || top[x + 2] != top[x + 1]) ++paired;
    }
    ASSERT_GT(climbs, 10);
    EXPECT_LT(paired, climbs / 4);
}

// A screen reader names every control the keyboard reaches: the rows' parts by
// their row, the graph, the read-out.
TEST_F(DesktopWindow, EveryControlTheKeyboardReachesHasAName) {
    QStringList unnamed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(window.get())) continue;
        if (w->accessibleName().isEmpty())
            unnamed << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                           w->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
    // Each row's parts say which row they belong to.
    desktop::FunctionRow& row = *window->Row(2);
    for (QWidget* part : row.findChildren<QWidget*>())
        if (part->focusPolicy() != Qt::NoFocus)
            EXPECT_TRUE(part->accessibleName().startsWith(QStringLiteral("Row 3 ")))
                << part->accessibleName().toStdString();
    EXPECT_EQ(Editor(2).accessibleName(), QStringLiteral("Row 3 function"));
    Type(2, QStringLiteral("tann(1)"));
    EXPECT_FALSE(Editor(2).accessibleDescription().isEmpty());  // the fault, read with the row
}

// A dark theme darkens the widgets and is kept with the desktop's settings; the
// graph keeps the document's white.
TEST_F(DesktopWindow, TheDarkThemeLeavesTheGraphItsColours) {
    window->Files().SetTheme(desktop::Theme::Dark);
    desktop::ApplyTheme(desktop::Theme::Dark);
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
    EXPECT_EQ(window->Files().Settings().theme, desktop::Theme::Dark);
    Graph().Redraw();
    EXPECT_EQ(Graph().Picture().pixel(2, 2), 0xFFFFFFFFu);
    desktop::ApplyTheme(desktop::Theme::System);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 100);
}

}  // namespace
