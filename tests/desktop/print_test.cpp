// SPDX-License-Identifier: GPL-3.0-or-later
// The graph on a page: fitted with the view's aspect, one page of a PDF file,
// and the graph's own view left as it was.
#include "desktop/print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "control/live_row.h"
#include "graph/viewport.h"

namespace {

TEST(Print, ThePictureFillsTheAreaWithTheViewsAspectAtTheTop) {
    struct Case {
        QRect area;
        QSize view;
        QRect want;
    } cases[] = {
        {QRect(0, 0, 1000, 1000), QSize(800, 600), QRect(0, 0, 1000, 750)},
        {QRect(0, 0, 1000, 500), QSize(800, 600), QRect(167, 0, 666, 500)},
        {QRect(10, 40, 600, 600), QSize(300, 300), QRect(10, 40, 600, 600)},
        {QRect(0, 0, 100, 100), QSize(), QRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(desktop::FitToArea(c.area, c.view), c.want) << c.want.x();
}

// A document of one shown row, sin(x) in red, with axes and names.
struct PrintedDocument {
    AppStateRec doc;
    PrintedDocument() {
        doc.ViewWindow.Xfactor = doc.ViewWindow.Yfactor = 2;
        ApplyPreset(doc.ViewWindow, PresetStandard);
        doc.showAxes = doc.showNames = true;
        doc.Slots[0].type = Cartesian;
        doc.Slots[0].color = 1;
        doc.Slots[0].selected = 1;
        control::CheckRowAsTyped(doc.Slots[0], L"sin(x)");
    }
    ~PrintedDocument() { ReleaseSlotData(doc.Slots[0]); }
};

bool Reddish(QRgb c) { return qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) < 120; }

TEST(Print, TheLegendIsAboveTheGraphAndTheCurveIsDrawnAtThePagesPixels) {
    PrintedDocument printed;
    QImage page(2000, 2600, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        desktop::PaintPage(painter, page.rect(), printed.doc, QSize(800, 600));
    }
    // The legend's line: red text in the first rows of the page.
    bool legend = false;
    for (int y = 0; y < 60 && !legend; ++y)
        for (int x = 0; x < 300 && !legend; ++x) legend = Reddish(page.pixel(x, y));
    EXPECT_TRUE(legend);
    // The picture is 2000 wide, 1500 high below the legend: the curve crosses the
    // middle column at y = 0, the picture's middle row, a few device pixels thick.
    int red = 0;
    for (int y = 0; y < page.height(); ++y) red += Reddish(page.pixel(1000, y)) ? 1 : 0;
    EXPECT_GE(red, 2);
    EXPECT_TRUE(page.pixel(1000, 2590) == qRgb(255, 255, 255));  // below the picture
}

TEST(Print, TheGraphGoesToOnePageOfAPdfFile) {
    PrintedDocument printed;
    AppStateRec& doc = printed.doc;
    const ViewWindow before = doc.ViewWindow;

    const QString path = QString::fromStdString(::testing::TempDir()) + "graph.pdf";
    QFile::remove(path);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    desktop::PrintGraph(doc, QSize(800, 600), printer);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Count 1"));  // one page
    EXPECT_GT(bytes.size(), 10000);           // with a picture on it
    EXPECT_EQ(doc.ViewWindow.Xmin, before.Xmin);
    EXPECT_EQ(doc.ViewWindow.ScaleX, before.ScaleX);
}

}  // namespace
