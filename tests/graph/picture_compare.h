// SPDX-License-Identifier: GPL-3.0-or-later
// How far two pictures of the same size differ, and the check of a picture
// against its kept golden, shared by the smooth-drawing tests.
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>

struct Difference {
    int most = 0;          // the largest difference of one channel
    double mean = 0;       // over every channel of the picture
    double meanDrawn = 0;  // over the channels of the pixels either picture drew
    long long drawn = 0;   // those pixels
};

inline Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    long long total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if ((pa[x] & 0xFFFFFF) == 0xFFFFFF && (pb[x] & 0xFFFFFF) == 0xFFFFFF) continue;
            ++d.drawn;
            for (int shift : {0, 8, 16}) {
                const int e = std::abs(int(pa[x] >> shift & 0xFF) - int(pb[x] >> shift & 0xFF));
                d.most = std::max(d.most, e);
                total += e;
            }
        }
    }
    d.mean = static_cast<double>(total) / (3.0 * a.width() * a.height());
    d.meanDrawn = d.drawn ? static_cast<double>(total) / (3.0 * d.drawn) : 0;
    return d;
}

// `drawn` has the pixels of the golden picture `name` of the golden folder;
// KALVORA_UPDATE_GOLDEN=1 writes the golden instead and skips the test.
inline void ExpectGoldenPixels(const QImage& drawn, const std::string& name) {
    const std::string path = std::string(KALVORA_GOLDEN_DIR) + "/" + name;
    if (std::getenv("KALVORA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(drawn.save(QString::fromStdString(path), "PNG"));
        GTEST_SKIP() << "wrote " << path;
    }
    QImage golden(QString::fromStdString(path));
    ASSERT_FALSE(golden.isNull()) << path << " (KALVORA_UPDATE_GOLDEN=1 writes it)";
    golden = golden.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(golden.size(), drawn.size());
    long long differ = 0;
    for (int y = 0; y < golden.height(); ++y)
        for (int x = 0; x < golden.width(); ++x)
            differ += (golden.pixel(x, y) & 0xFFFFFF) != (drawn.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differ, 0) << "pixels unlike " << path;
}
