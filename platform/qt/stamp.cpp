// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/stamp.h"

#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {
namespace {

// The dots' centres are rounded to 1/256 pixel. The rasteriser rounds each point of
// a dot's outline to 1/64 on its own: on that coarser grid a stamp is a few levels
// off the dot drawn where it lies.
constexpr int kSubBits = 8;
constexpr int kSub = 1 << kSubBits;
// Dots filled as one shape before they are laid over the picture, as the rasteriser
// was given them.
constexpr int kGroupDots = 2048;
// Radii kept, and the largest radius stamped (device pixels): larger dots are few
// and their stamps would take much memory.
constexpr size_t kKeptRadii = 4;
constexpr int kLargestDotRadius = 6;
// The rows of the picture whose dots are gathered at a time.
constexpr int kBandRows = 64;

// x * a / 255, rounded as the picture's own blending rounds it.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
    const uint32_t t = x * a + 0x80;
    return (t + (t >> 8)) >> 8;
}

// The coverage of one dot (0 to 255) around the pixel holding its centre, for each
// position of the centre in that pixel, worked out when first needed.
struct DotMasks {
    static constexpr int32_t kMissing = -1, kWanted = -2;
    double radius = 0;  // device pixels
    double ratio = 1;   // device pixels a client pixel
    int reach = 0;      // pixels each side of the centre's
    int side = 0;
    std::vector<int32_t> slot;   // by position: its mask's number, kMissing or kWanted
    std::vector<uint8_t> cover;  // masks of side x side
    std::vector<std::array<uint8_t, 4>> bounds;  // first column, first row, columns, rows
    std::vector<int32_t> wanted;                 // positions marked kWanted

    DotMasks(double r, double dpr)
        : radius(r),
          ratio(dpr),
          reach(static_cast<int>(std::ceil(r))),
          side(2 * reach + 1),
          slot(kSub * kSub, kMissing) {}

    void Want(int position) {
        if (slot[position] != kMissing) return;
        slot[position] = kWanted;
        wanted.push_back(position);
    }

    // The masks wanted, drawn by the rasteriser itself as it drew the dots (in client
    // pixels, where it flattens their curves), each in a cell of its own of a sheet.
    void DrawWanted() {
        constexpr int kColumns = 32, kRows = 32;
        const int cell = side + 1;
        const double client = radius / ratio;
        for (size_t from = 0; from < wanted.size(); from += kColumns * kRows) {
            const size_t to = std::min(wanted.size(), from + kColumns * kRows);
            const int rows = static_cast<int>((to - from + kColumns - 1) / kColumns);
            QImage sheet(kColumns * cell, rows * cell, QImage::Format_ARGB32_Premultiplied);
            sheet.setDevicePixelRatio(ratio);
            sheet.fill(Qt::transparent);
            {
                QPainter p(&sheet);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                for (size_t k = from; k < to; ++k) {
                    const int n = static_cast<int>(k - from);
                    const double x = (n % kColumns) * cell + reach +
                                     static_cast<double>(wanted[k] % kSub) / kSub;
                    const double y = (n / kColumns) * cell + reach +
                                     static_cast<double>(wanted[k] / kSub) / kSub;
                    QPainterPath dot;
                    dot.addEllipse(QPointF(x / ratio, y / ratio), client, client);
                    p.drawPath(dot);
                }
            }
            for (size_t k = from; k < to; ++k) {
                const int n = static_cast<int>(k - from);
                const int ox = (n % kColumns) * cell, oy = (n / kColumns) * cell;
                slot[wanted[k]] = static_cast<int32_t>(bounds.size());
                const size_t at = cover.size();
                cover.resize(at + static_cast<size_t>(side) * side);
                uint8_t* out = cover.data() + at;
                int c0 = side, r0 = side, c1 = -1, r1 = -1;
                for (int j = 0; j < side; ++j) {
                    const QRgb* line = reinterpret_cast<const QRgb*>(sheet.constScanLine(oy + j));
                    for (int i = 0; i < side; ++i) {
                        const int v = qAlpha(line[ox + i]);
                        out[j * side + i] = static_cast<uint8_t>(v);
                        if (!v) continue;
                        c0 = std::min(c0, i), c1 = std::max(c1, i);
                        r0 = std::min(r0, j), r1 = std::max(r1, j);
                    }
                }
                bounds.push_back(c1 < 0 ? std::array<uint8_t, 4>{0, 0, 0, 0}
                                        : std::array<uint8_t, 4>{
                                              static_cast<uint8_t>(c0), static_cast<uint8_t>(r0),
                                              static_cast<uint8_t>(c1 - c0 + 1),
                                              static_cast<uint8_t>(r1 - r0 + 1)});
            }
        }
        wanted.clear();
    }

    const uint8_t* Mask(int position, std::array<uint8_t, 4>& box) const {
        const int32_t m = slot[position];
        box = bounds[m];
        return cover.data() + static_cast<size_t>(m) * side * side;
    }
};

DotMasks& MasksFor(double radius, double ratio) {
    thread_local std::vector<std::unique_ptr<DotMasks>> kept;
    for (const auto& m : kept)
        if (m->radius == radius && m->ratio == ratio) return *m;
    if (kept.size() >= kKeptRadii) kept.erase(kept.begin());
    kept.push_back(std::make_unique<DotMasks>(radius, ratio));
    return *kept.back();
}

// A dot placed on the picture: its pixel and its centre's position in it.
struct PlacedDot {
    int dot;
    int px, py;
    int position;
};

// The coverage of a group of dots, and of the groups laid so far, for one band of
// rows; both are back at zero between bands, so only the pixels touched are visited.
struct DotScratch {
    std::vector<PlacedDot> placed;
    std::vector<int> bandStart, inBand;  // the placed dots each band of rows reaches
    std::vector<uint16_t> sum;
    std::vector<uint8_t> laid;
    std::vector<uint32_t> summed, covered;  // the pixels where sum, laid are not zero
};

}  // namespace

bool StampDots(QImage& image, const double* xy, int count, double radius, QRgb color,
               QRect& changed) {
    const double ratio = image.devicePixelRatio();
    const double r = radius * ratio;
    const int W = image.width(), H = image.height();
    changed = QRect();
    if (!(r > 0) || r > kLargestDotRadius) return false;
    if (W <= 0 || H <= 0 || count <= 0) return true;
    DotMasks& masks = MasksFor(r, ratio);
    thread_local DotScratch scratch;
    const int side = masks.side, reach = masks.reach;
    const double lo = -r - 2, hiX = W + r + 2, hiY = H + r + 2;
    // Where each dot's centre falls, to the stamps' grid.
    std::vector<PlacedDot>& placed = scratch.placed;
    placed.clear();
    for (int k = 0; k < count; ++k) {
        const double cx = xy[2 * k] * ratio, cy = xy[2 * k + 1] * ratio;
        if (!(cx > lo && cx < hiX && cy > lo && cy < hiY)) continue;  // and not NaN
        const long long qx = std::llround(cx * kSub), qy = std::llround(cy * kSub);
        const PlacedDot d{k, static_cast<int>(qx >> kSubBits), static_cast<int>(qy >> kSubBits),
                          static_cast<int>((qy & (kSub - 1)) * kSub + (qx & (kSub - 1)))};
        placed.push_back(d);
        masks.Want(d.position);
    }
    masks.DrawWanted();
    // The dots by the bands of rows they reach, in their order.
    const int bands = (H + kBandRows - 1) / kBandRows;
    const auto firstBand = [&](const PlacedDot& d) {
        return std::clamp(d.py - reach, 0, H - 1) / kBandRows;
    };
    const auto lastBand = [&](const PlacedDot& d) {
        return std::clamp(d.py + reach, 0, H - 1) / kBandRows;
    };
    std::vector<int>& start = scratch.bandStart;
    start.assign(static_cast<size_t>(bands) + 1, 0);
    for (const PlacedDot& d : placed)
        for (int b = firstBand(d); b <= lastBand(d); ++b) ++start[b + 1];
    for (int b = 0; b < bands; ++b) start[b + 1] += start[b];
    std::vector<int>& inBand = scratch.inBand;
    inBand.resize(start[bands]);
    {
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int n = 0; n < static_cast<int>(placed.size()); ++n)
            for (int b = firstBand(placed[n]); b <= lastBand(placed[n]); ++b) inBand[next[b]++] = n;
    }
    scratch.sum.assign(static_cast<size_t>(W) * kBandRows, 0);
    scratch.laid.assign(static_cast<size_t>(W) * kBandRows, 0);
    uint16_t* sum = scratch.sum.data();
    uint8_t* laid = scratch.laid.data();
    // A group laid over the groups before it.
    const auto lay = [&] {
        for (const uint32_t at : scratch.summed) {
            const uint32_t a = std::min<uint32_t>(sum[at], 255);
            sum[at] = 0;
            uint8_t& l = laid[at];
            if (!l) scratch.covered.push_back(at);
            l = static_cast<uint8_t>(a + ByteMul(l, 255 - a));
        }
        scratch.summed.clear();
    };
    const uint32_t cr = qRed(color), cg = qGreen(color), cb = qBlue(color);
    QRgb* pixels = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / 4;
    int left = W, top = H, right = -1, bottom = -1;
    for (int band = 0; band < bands; ++band) {
        const int top0 = band * kBandRows, rows = std::min(kBandRows, H - top0);
        int group = -1;
        for (int e = start[band]; e < start[band + 1]; ++e) {
            const PlacedDot& d = placed[inBand[e]];
            if (d.dot / kGroupDots != group) {
                lay();
                group = d.dot / kGroupDots;
            }
            std::array<uint8_t, 4> b;
            const uint8_t* mask = masks.Mask(d.position, b);
            const int x0 = d.px - reach + b[0], y0 = d.py - reach + b[1] - top0;
            const int i0 = std::max(0, -x0), i1 = std::min<int>(b[2], W - x0);
            const int j0 = std::max(0, -y0), j1 = std::min<int>(b[3], rows - y0);
            if (i0 >= i1 || j0 >= j1) continue;
            left = std::min(left, x0 + i0), right = std::max(right, x0 + i1 - 1);
            top = std::min(top, top0 + y0 + j0), bottom = std::max(bottom, top0 + y0 + j1 - 1);
            for (int j = j0; j < j1; ++j) {
                const uint8_t* from = mask + (b[1] + j) * side + b[0];
                const size_t row = static_cast<size_t>(y0 + j) * W + x0;
                for (int i = i0; i < i1; ++i) {
                    const uint32_t v = from[i];
                    if (!v) continue;
                    uint16_t& s = sum[row + i];
                    if (!s) scratch.summed.push_back(static_cast<uint32_t>(row + i));
                    s = static_cast<uint16_t>(std::min<uint32_t>(s + v, 0xFFFF));
                }
            }
        }
        lay();
        for (const uint32_t at : scratch.covered) {
            const uint32_t a = laid[at], rest = 255 - a;
            laid[at] = 0;
            if (!a) continue;
            QRgb& p = pixels[(top0 + static_cast<qsizetype>(at / W)) * stride + at % W];
            p = qRgb(static_cast<int>(ByteMul(cr, a) + ByteMul(qRed(p), rest)),
                     static_cast<int>(ByteMul(cg, a) + ByteMul(qGreen(p), rest)),
                     static_cast<int>(ByteMul(cb, a) + ByteMul(qBlue(p), rest)));
        }
        scratch.covered.clear();
    }
    if (right >= left) {
        const QRectF device(left, top, right - left + 1, bottom - top + 1);
        changed = QRectF(device.topLeft() / ratio, device.size() / ratio).toAlignedRect();
    }
    return true;
}

namespace {

constexpr int kLargestShape = 64;  // client pixels across
constexpr size_t kKeptShapes = 16;

struct ShapeStamp {
    quint64 key;
    int width, height, reach;
    double ratio, phaseX, phaseY;
    int margin;   // device pixels left and above the box's corner
    QImage mask;  // premultiplied
};

const ShapeStamp& StampFor(quint64 key, int width, int height, int reach, double ratio,
                           double phaseX, double phaseY,
                           const std::function<void(QPainter&)>& paint) {
    thread_local std::vector<std::unique_ptr<ShapeStamp>> kept;
    for (const auto& s : kept)
        if (s->key == key && s->width == width && s->height == height && s->reach == reach &&
            s->ratio == ratio && s->phaseX == phaseX && s->phaseY == phaseY)
            return *s;
    if (kept.size() >= kKeptShapes) kept.erase(kept.begin());
    auto s = std::make_unique<ShapeStamp>(
        ShapeStamp{key, width, height, reach, ratio, phaseX, phaseY, 0, QImage()});
    s->margin = static_cast<int>(std::ceil((reach + 1) * ratio));
    const int w = static_cast<int>(std::ceil(width * ratio)) + 2 * s->margin + 2;
    const int h = static_cast<int>(std::ceil(height * ratio)) + 2 * s->margin + 2;
    s->mask = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    s->mask.fill(Qt::transparent);
    {
        // The box at the same place within its pixel as on the picture.
        QPainter p(&s->mask);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(s->margin + phaseX, s->margin + phaseY);
        p.scale(ratio, ratio);
        paint(p);
    }
    kept.push_back(std::move(s));
    return *kept.back();
}

}  // namespace

bool StampShapes(QImage& image, const int* at, int count, int width, int height, int reach,
                 quint64 key, const std::function<void(QPainter&)>& paint, QRect& changed) {
    if (width < 0 || height < 0 || width > kLargestShape || height > kLargestShape || reach < 0 ||
        reach > kLargestShape)
        return false;
    const double ratio = image.devicePixelRatio();
    const int W = image.width(), H = image.height();
    QRgb* pixels = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / 4;
    QRectF touched;
    for (int k = 0; k < count; ++k) {
        // Far-off corners are skipped before their device position could overflow.
        const double dx = at[2 * k] * ratio, dy = at[2 * k + 1] * ratio;
        const double fx = std::floor(dx), fy = std::floor(dy);
        const double span = (width + height + 2 * reach + 4) * ratio;
        if (fx < -span || fy < -span || fx > W + span || fy > H + span) continue;
        const ShapeStamp& s = StampFor(key, width, height, reach, ratio, dx - fx, dy - fy, paint);
        const int x0 = static_cast<int>(fx) - s.margin, y0 = static_cast<int>(fy) - s.margin;
        const int i0 = std::max(0, -x0), i1 = std::min(s.mask.width(), W - x0);
        const int j0 = std::max(0, -y0), j1 = std::min(s.mask.height(), H - y0);
        if (i0 >= i1 || j0 >= j1) continue;
        for (int j = j0; j < j1; ++j) {
            const QRgb* from = reinterpret_cast<const QRgb*>(s.mask.constScanLine(j));
            QRgb* to = pixels + static_cast<qsizetype>(y0 + j) * stride + x0;
            for (int i = i0; i < i1; ++i) {
                const QRgb src = from[i];
                const uint32_t a = qAlpha(src);
                if (!a) continue;
                const uint32_t rest = 255 - a;
                const QRgb d = to[i];
                to[i] = qRgb(static_cast<int>(qRed(src) + ByteMul(qRed(d), rest)),
                             static_cast<int>(qGreen(src) + ByteMul(qGreen(d), rest)),
                             static_cast<int>(qBlue(src) + ByteMul(qBlue(d), rest)));
            }
        }
        touched |= QRectF(x0 + i0, y0 + j0, i1 - i0, j1 - j0);
    }
    changed = QRectF(touched.topLeft() / ratio, touched.size() / ratio).toAlignedRect();
    return true;
}

}  // namespace plat
