// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/thin_stroke.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace plat {
namespace {

// Positions are in 1/64 pixel, steps along a line in 1/65536: the painter's grids,
// so that the same pixels get the same coverage.
inline int ToSixtyFourths(double v) { return static_cast<int>(v * 64.); }

inline int StepOf(int minor, int major) {
    if (std::abs(minor) > 0x7fff)
        return static_cast<int>((static_cast<int64_t>(minor) << 16) / major);
    return minor * 65536 / major;
}

// x * a / 255 on each channel, rounded as the picture's blending rounds it.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

constexpr int kDashOn = 6 * 64, kDashCycle = 10 * 64;
constexpr int kForward[2] = {kDashOn, kDashCycle};                // ends of on, off
constexpr int kBackward[2] = {kDashCycle - kDashOn, kDashCycle};  // off, on walked back

enum : int { kCapBegin = 1, kCapEnd = 2 };

struct Stroke {
    QImage& image;
    uint32_t* pixels;
    qsizetype stride;
    int width, height;
    uint32_t color;
    bool dashed;
    int phase = 0;  // 1/64 pixels along the dash cycle, carried across segments

    void Put(int x, int y, uint32_t cover) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint32_t& p = pixels[y * stride + x];
        const uint32_t c = ByteMul(color, cover);
        p = c + ByteMul(p, (~c) >> 24);
    }
};

// Where the dash pattern is as a segment is walked from `start` (1/64 pixel) over
// `length`; the walk may go against the polyline's direction.
struct Dashes {
    const int* ends = kForward;
    int offset = 0, index = 0, on = 1;
    bool dashed;

    Dashes(Stroke& s, bool backward, int start, int length) : dashed(s.dashed) {
        if (!dashed) return;
        if (backward) {
            ends = kBackward;
            offset = kDashCycle - s.phase - length - ((start & 63) - 32);
            on = 0;
        } else {
            offset = s.phase - ((start & 63) - 32);
        }
        offset %= kDashCycle;
        if (offset < 0) offset += kDashCycle;
        while (offset >= ends[index]) ++index;
        s.phase = (s.phase + length) % kDashCycle;
    }
    bool Drawn() const { return !dashed || ((index + on) & 1); }
    void Step() {
        if (!dashed) return;
        offset += 64;
        if (offset >= ends[index]) index = (index + 1) % 2;
        offset %= kDashCycle;
    }
};

// Cuts the segment to the picture and a pixel around it; false when nothing is left.
bool Clip(double& x1, double& y1, double& x2, double& y2, double xmin, double xmax, double ymin,
          double ymax) {
    if (x1 < xmin) {
        if (x2 <= xmin) return false;
        y1 += (y2 - y1) / (x2 - x1) * (xmin - x1);
        x1 = xmin;
    } else if (x1 > xmax) {
        if (x2 >= xmax) return false;
        y1 += (y2 - y1) / (x2 - x1) * (xmax - x1);
        x1 = xmax;
    }
    if (x2 < xmin) {
        y2 += (y2 - y1) / (x2 - x1) * (xmin - x2);
        x2 = xmin;
    } else if (x2 > xmax) {
        y2 += (y2 - y1) / (x2 - x1) * (xmax - x2);
        x2 = xmax;
    }
    if (y1 < ymin) {
        if (y2 <= ymin) return false;
        x1 += (x2 - x1) / (y2 - y1) * (ymin - y1);
        y1 = ymin;
    } else if (y1 > ymax) {
        if (y2 >= ymax) return false;
        x1 += (x2 - x1) / (y2 - y1) * (ymax - y1);
        y1 = ymax;
    }
    if (y2 < ymin) {
        x2 += (x2 - x1) / (y2 - y1) * (ymin - y2);
        y2 = ymin;
    } else if (y2 > ymax) {
        x2 += (x2 - x1) / (y2 - y1) * (ymax - y2);
        y2 = ymax;
    }
    return true;
}

// One segment walked along its longer axis (a: that axis, b: the other), two
// pixels across at each step sharing its coverage; the ends cover what of their
// pixel the segment reaches. `put(a, b, cover)` writes a pixel.
template <class PutFn>
void Walk(Stroke& s, int a1, int b1, int a2, int b2, int caps, PutFn put) {
    const int da = a2 - a1, db = b2 - b1;
    const int step = StepOf(db, da);
    bool backward = false;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
        backward = true;
        caps = ((caps & kCapBegin) << 1) | ((caps & kCapEnd) >> 1);
    }
    int b = (b1 - 32) * 1024;
    b -= (((a1 & 63) - 32) * step) >> 6;
    if (caps & kCapBegin) {
        a1 -= 32;
        b -= step >> 1;
    }
    if (caps & kCapEnd) a2 += 32;
    Dashes dashes(s, backward, a1, a2 - a1);
    int a = a1 >> 6;
    const int last = a2 >> 6;
    int startCover, endCover;
    if (a == last) {
        startCover = a2 - a1;
        endCover = 0;
    } else {
        startCover = 64 - (a1 & 63);
        endCover = a2 & 63;
    }
    const auto pair = [&](int cover64) {
        const uint32_t frac = static_cast<uint8_t>(b >> 8);
        put(a, b >> 16, (255 - frac) * cover64 >> 6);
        put(a, (b >> 16) + 1, frac * cover64 >> 6);
    };
    if (dashes.Drawn()) pair(startCover);
    dashes.Step();
    b += step;
    for (++a; a < last; ++a) {
        if (dashes.Drawn()) {
            const uint32_t frac = static_cast<uint8_t>(b >> 8);
            put(a, b >> 16, 255 - frac);
            put(a, (b >> 16) + 1, frac);
        }
        dashes.Step();
        b += step;
    }
    if (endCover && dashes.Drawn()) pair(endCover);
}

void Segment(Stroke& s, double x1, double y1, double x2, double y2, int caps) {
    if (!Clip(x1, y1, x2, y2, -1, s.width + 1, -1, s.height + 1)) return;
    const int ix1 = ToSixtyFourths(x1), iy1 = ToSixtyFourths(y1);
    const int ix2 = ToSixtyFourths(x2), iy2 = ToSixtyFourths(y2);
    if (std::abs(ix2 - ix1) < std::abs(iy2 - iy1)) {
        Walk(s, iy1, ix1, iy2, ix2, caps,
             [&](int y, int x, uint32_t cover) { s.Put(x, y, cover); });
    } else if (ix2 != ix1) {
        Walk(s, ix1, iy1, ix2, iy2, caps,
             [&](int x, int y, uint32_t cover) { s.Put(x, y, cover); });
    }
}

}  // namespace

void StrokeThinPolyline(QImage& image, const QPointF* points, int count, const ThinPen& pen) {
    if (count < 2) return;
    Stroke s{image,
             reinterpret_cast<uint32_t*>(image.bits()),
             image.bytesPerLine() / 4,
             image.width(),
             image.height(),
             pen.color | 0xff000000u,
             pen.dashed};
    // A polyline back at its start is a closed outline: it has no ends to cap.
    const bool closed = points[0] == points[count - 1];
    int caps = pen.caps && !closed ? kCapBegin : 0;
    for (int i = 1; i < count; ++i) {
        if (pen.caps && !closed && i == count - 1) caps |= kCapEnd;
        Segment(s, points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), caps);
        caps = 0;
    }
}

}  // namespace plat
