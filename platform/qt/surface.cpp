// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing surfaces on QImage (RGB32, 8 bits per channel). On pixel-exact surfaces
// thin solid and dashed lines are rasterised here so that end pixels and dash
// phases are exact; wide pens, ellipses and text go through QPainter with
// antialiasing off. Smooth surfaces, surfaces with more device pixels than client
// pixels (HiDPI) and vector pictures draw everything through QPainter, but for
// smooth lines one device pixel wide (thin_stroke.cpp) and stamped dots (stamp.cpp).
// Both platforms draw with this file (kalvora_platform_surface): it needs QtGui
// alone, and a window's screen surface shows what was drawn through its `show`.
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QString>
#include <QSvgGenerator>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "platform/qt/stamp.h"
#include "platform/qt/surface_rec.h"
#include "platform/qt/thin_stroke.h"

namespace plat {
namespace {

// The thinnest dashed line: 6 pixels drawn, 4 left out.
constexpr int kDashOn = 6;
// The dash phase is taken modulo this length: phases 0 to 5 are drawn and 6 to 9 are skipped.
constexpr int kDashCycle = 10;
constexpr int kDefaultFontPixels = 16;

// Static stock objects. The last field marks them as stock, which keeps DeletePen and DeleteBrush
// from freeing them; they also stand in where a surface has nothing selected.
PenRec gBlackPen{PenStyle::Solid, 1, 0, true};
BrushRec gNullBrush{true, 0, true};
BrushRec gWhiteBrush{false, 0xFFFFFF, true};

// Built on first use rather than at program start, because Qt fonts need the application object to
// exist. The record is shared and kept for the life of the process.
FontRec* DefaultFontRec() {
    static FontRec* rec = [] {
        auto* f = new FontRec;
        f->font.setPixelSize(kDefaultFontPixels);
        f->font.setStyleHint(QFont::SansSerif);
        f->font.setStyleStrategy(QFont::NoAntialias);
        f->stock = true;
        return f;
    }();
    return rec;
}

QImage& Img(Surface s) { return *s->image; }

// Whether drawing goes through QPainter rather than straight into the pixels.
bool Painted(Surface s) { return s->smooth || s->vector || s->image->devicePixelRatio() != 1.0; }

// A painter on the surface in client pixels, set up for its smoothness.
class PaintScope {
public:
    // A vector surface keeps one painter open for its whole life, so its state is saved here and
    // restored at the end. Other surfaces get a painter for this scope only. Qt allows one active
    // painter per image, so two scopes on the same raster surface must not overlap.
    explicit PaintScope(Surface s) {
        if (s->painter) {
            p_ = s->painter;
            p_->save();
        } else {
            own_.emplace(s->image);
            p_ = &*own_;
        }
        p_->setRenderHint(QPainter::Antialiasing, s->smooth);
        p_->setRenderHint(QPainter::TextAntialiasing, s->smooth);
    }
    ~PaintScope() {
        if (own_)
            own_->end();
        else
            p_->restore();
    }
    QPainter& operator*() { return *p_; }
    QPainter* operator->() { return p_; }

private:
    std::optional<QPainter> own_;
    QPainter* p_ = nullptr;
};

bool Inside(const QImage& img, int x, int y) {
    return x >= 0 && y >= 0 && x < img.width() && y < img.height();
}

// Pixels outside the image are dropped, which lets ThinLine walk beyond the edges while its dash
// phase stays right.
void Put(QImage& img, int x, int y, QRgb c) {
    if (Inside(img, x, y)) reinterpret_cast<QRgb*>(img.scanLine(y))[x] = c;
}

// What was drawn on a window's screen shows; `area` is where (empty: anywhere).
void Done(Surface s, const QRect& area = QRect()) {
    if (s->window && s->show) s->show(s->window, area);
}

// The corners may come in either order. From (10, 20) to (4, 20) with a pen of 2 the result covers
// x 2 to 12 and y 18 to 22.
QRect Span(int x0, int y0, int x1, int y1, int pen) {
    return QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
                 QPoint(std::max(x0, x1), std::max(y0, y1)))
        .adjusted(-pen, -pen, pen, pen);
}

// A one-pixel line from (x0, y0) towards (x1, y1), the end pixel excluded.
void ThinLine(Surface s, int x0, int y0, int x1, int y1) {
    const PenRec& pen = *s->pen;
    QImage& img = Img(s);
    const QRgb c = ToQRgb(pen.color);
    // Callers clip their lines; one longer than any picture is not walked pixel by pixel.
    constexpr long long kLongest = 1 << 26;
    // The differences are taken in 64 bits, since two int coordinates at opposite extremes would
    // overflow an int.
    const long long ldx = std::llabs(static_cast<long long>(x1) - x0);
    const long long ldy = std::llabs(static_cast<long long>(y1) - y0);
    if (ldx > kLongest || ldy > kLongest) return;
    const int dx = static_cast<int>(ldx), dy = -static_cast<int>(ldy);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Bresenham's error term covers all eight directions. From (0, 0) to (3, 1) it starts at 3 - 1
    // = 2, and the loop sets (0, 0), (1, 0) and (2, 1), then stops on reaching (3, 1) without
    // drawing it.
    int err = dx + dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        if (pen.style != PenStyle::Dash || s->dashPhase % kDashCycle < kDashOn) Put(img, x, y, c);
        // The phase advances on skipped and clipped pixels too, and is kept in the surface, so a
        // dash pattern runs on through the next segment until something resets it.
        ++s->dashPhase;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

QPen ToQPen(const PenRec* p) {
    if (!p || p->style == PenStyle::Null) return QPen(Qt::NoPen);
    QPen q(ToQColor(p->color));
    q.setWidth(std::max(1, p->width));
    q.setStyle(p->style == PenStyle::Dash ? Qt::DashLine : Qt::SolidLine);
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    return q;
}

QBrush ToQBrush(const BrushRec* b) {
    if (!b || b->hollow) return QBrush(Qt::NoBrush);
    return QBrush(ToQColor(b->color));
}

// A pen for painted surfaces: lines through pixel centres, dashes of 6 on, 4 off.
QPen PaintedPen(const PenRec* pen) {
    QPen q = ToQPen(pen);
    if (pen && pen->style == PenStyle::Dash) {
        // Round caps would lengthen each dash by half the pen width at both ends and eat into the
        // gaps.
        q.setCapStyle(Qt::FlatCap);
        // Qt counts dash lengths in pen widths, hence the division: a pen 2 wide gets 3 and 2,
        // which again makes 6 and 4 pixels.
        q.setDashPattern({6.0 / q.widthF(), 4.0 / q.widthF()});
    }
    return q;
}

// Smooth lines one device pixel wide on a picture of pixels: written straight into
// them as the painter would draw them, without a painter for every line.
bool ThinSmoothLines(Surface s, const QPointF* points, int count) {
    const PenRec* pen = s->pen;
    const QImage& img = Img(s);
    if (!s->smooth || s->vector || s->painter || pen->width > 1 || img.devicePixelRatio() != 1.0 ||
        img.format() != QImage::Format_RGB32)
        return false;
    // Pixel centres, as the painter's half-pixel shift puts them.
    constexpr int kBatch = 256;
    QPointF centred[kBatch];
    const ThinPen thin{ToQRgb(pen->color), pen->style == PenStyle::Dash,
                       pen->style != PenStyle::Dash};
    std::vector<QPointF> many;
    QPointF* at = centred;
    if (count > kBatch) {
        many.resize(count);
        at = many.data();
    }
    for (int i = 0; i < count; ++i) at[i] = points[i] + QPointF(0.5, 0.5);
    StrokeThinPolyline(Img(s), at, count, thin);
    return true;
}

void PaintedLines(Surface s, const QPointF* points, int count) {
    if (ThinSmoothLines(s, points, count)) return;
    PaintScope p(s);
    p->setPen(PaintedPen(s->pen));
    p->translate(0.5, 0.5);
    p->drawPolyline(points, count);
}

// Chooses among three ways to draw one line: through PaintedLines, pixel by pixel in ThinLine, or
// with a plain QPainter for wide pens. Only the ThinLine way uses and advances the surface's dash
// phase. A null pen pointer draws nothing here, so callers wanting the default must select it
// first.
void Segment(Surface s, int x0, int y0, int x1, int y1) {
    if (!s->pen || s->pen->style == PenStyle::Null) return;
    if (Painted(s)) {
        const QPointF ends[2] = {QPointF(x0, y0), QPointF(x1, y1)};
        PaintedLines(s, ends, 2);
        return;
    }
    if (s->pen->width <= 1) {
        ThinLine(s, x0, y0, x1, y1);
        return;
    }
    QPainter p(s->image);
    p.setPen(ToQPen(s->pen));
    p.drawLine(x0, y0, x1, y1);
}

const QFont& RawFont(Surface s) { return (s->font ? s->font : DefaultFontRec())->font; }

}  // namespace

// The measures of one font. A picture measures the same label texts on every
// frame with fonts made anew for it, so they are kept by the font's description.
struct FontMeasures {
    int height = 0, averageCharWidth = 0, ascent = 0;
    std::unordered_map<std::wstring, int> widths;
};

namespace {

// Texts kept a font at most; past that they are measured afresh. The fonts are the
// few sizes and faces the program offers.
constexpr size_t kMeasuredTexts = 4096;

std::mutex gMeasuresLock;  // pictures may be composed on other threads

// The measures of the surface's font; gMeasuresLock held.
FontMeasures& Measures(Surface s) {
    FontRec* rec = s->font ? s->font : DefaultFontRec();
    if (rec->measures) return *rec->measures;
    // Kept for the program's life: font records point at them.
    static auto* all = new std::unordered_map<QString, std::unique_ptr<FontMeasures>>;
    std::unique_ptr<FontMeasures>& m = (*all)[rec->font.key()];
    if (!m) {
        m = std::make_unique<FontMeasures>();
        const QFontMetrics fm(rec->font);
        m->height = fm.height();
        m->averageCharWidth = fm.averageCharWidth();
        m->ascent = fm.ascent();
    }
    rec->measures = m.get();
    return *m;
}

int TextWidth(Surface s, const std::wstring& text, const QString* converted = nullptr) {
    std::lock_guard<std::mutex> lock(gMeasuresLock);
    FontMeasures& m = Measures(s);
    if (auto it = m.widths.find(text); it != m.widths.end()) return it->second;
    if (m.widths.size() >= kMeasuredTexts) m.widths.clear();
    const int w = QFontMetrics(RawFont(s))
                      .horizontalAdvance(converted ? *converted : QString::fromStdWString(text));
    m.widths.emplace(text, w);
    return w;
}

TextMetrics FontMetrics(Surface s) {
    std::lock_guard<std::mutex> lock(gMeasuresLock);
    const FontMeasures& m = Measures(s);
    return TextMetrics{m.height, m.averageCharWidth, m.ascent};
}
// Smooth surfaces draw text anti-aliased; measures are the same either way.
QFont CurrentFont(Surface s) {
    QFont f = RawFont(s);
    if (s->smooth) f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}
int Escapement(Surface s) { return s->font ? s->font->escapement : 0; }

int ToQtAlign(unsigned format) {
    int f = 0;
    f |= (format & TextCenter)  ? Qt::AlignHCenter
         : (format & TextRight) ? Qt::AlignRight
                                : Qt::AlignLeft;
    // Vertical alignment is honoured for single-line text only; other text starts at the top
    // whatever the format asks.
    if (format & TextSingleLine) {
        f |= Qt::TextSingleLine;
        f |= (format & TextVCenter)  ? Qt::AlignVCenter
             : (format & TextBottom) ? Qt::AlignBottom
                                     : Qt::AlignTop;
    } else {
        f |= Qt::AlignTop;
    }
    if (format & TextWordBreak) f |= Qt::TextWordWrap;
    return f;
}

// Sets up the painter for text; a rotated font turns the frame about (x, y).
void PrepareText(QPainter& p, Surface s, int x, int y) {
    p.setFont(CurrentFont(s));
    p.setPen(ToQColor(s->textColor));
    // The move must precede the rotation, so that the text turns about (x, y) and not about the
    // surface's origin.
    p.translate(x, y);
    // Escapement is in tenths of a degree counter-clockwise, while QPainter turns clockwise for
    // positive angles: 900 becomes a rotation by -90.
    if (int e = Escapement(s)) p.rotate(-e / 10.0);
}

// Clips a copy of w x h pixels between two images; false when nothing is left.
// Coordinates may be saturated pixel positions: the clipping is done in 64 bits.
bool ClipCopy(const QImage& dst, int& x, int& y, int& w, int& h, const QImage& src, int& sx,
              int& sy) {
    long long X = x, Y = y, W = w, H = h, SX = sx, SY = sy;
    // A negative source start moves the target forward and shortens the copy; the same is then
    // done for a negative target start. With x = -5, w = 10 and sx = 2, the copy becomes x = 0, w
    // = 5 and sx = 7. The far edges are cut afterwards, against both images. The arguments are
    // changed only when something is left to copy.
    if (SX < 0) X -= SX, W += SX, SX = 0;
    if (SY < 0) Y -= SY, H += SY, SY = 0;
    if (X < 0) SX -= X, W += X, X = 0;
    if (Y < 0) SY -= Y, H += Y, Y = 0;
    W = std::min({W, dst.width() - X, src.width() - SX});
    H = std::min({H, dst.height() - Y, src.height() - SY});
    if (W <= 0 || H <= 0) return false;
    x = static_cast<int>(X), y = static_cast<int>(Y), w = static_cast<int>(W);
    h = static_cast<int>(H), sx = static_cast<int>(SX), sy = static_cast<int>(SY);
    return true;
}

// right - left - 1 of a box whose corners may lie anywhere in the int range.
int SpanLess1(int from, int to) {
    // QPainter's outlines reach one pixel beyond the width of their QRect, so a box from 0 to 10
    // needs a width of 9 to end on pixel 9.
    const long long d = static_cast<long long>(to) - from - 1;
    return static_cast<int>(std::clamp<long long>(d, INT_MIN, INT_MAX));
}

// Dots filled through the path rasteriser: vector pictures keep them as shapes.
void FillDotsByPath(Surface s, const double* xy, int count, double diameter, Color c) {
    // The rasteriser's work on one shape grows much faster than its dots, and a
    // picture can hold half a million: a few thousand at a time, onto a clear layer,
    // so that where two shapes overlap their edges gain coverage, never a second coat.
    constexpr int kShapeDots = 2048;
    const double r = diameter / 2;
    const auto shape = [&](int from, int to) {
        QPainterPath dots;
        dots.setFillRule(Qt::WindingFill);
        for (int k = from; k < to; ++k) dots.addEllipse(QPointF(xy[2 * k], xy[2 * k + 1]), r, r);
        return dots;
    };
    if (count <= kShapeDots || s->vector) {
        const QPainterPath dots = shape(0, count);
        {
            PaintScope p(s);
            p->setPen(Qt::NoPen);
            p->setBrush(ToQColor(c));
            p->drawPath(dots);
        }
        return Done(s, dots.boundingRect().toAlignedRect());
    }
    const QImage& img = Img(s);
    QImage layer(img.size(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(img.devicePixelRatio());
    layer.fill(Qt::transparent);
    QRectF box;
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, s->smooth);
        p.setPen(Qt::NoPen);
        p.setBrush(ToQColor(c));
        for (int k = 0; k < count; k += kShapeDots) {
            const QPainterPath dots = shape(k, std::min(count, k + kShapeDots));
            box |= dots.boundingRect();
            p.drawPath(dots);
        }
    }
    {
        PaintScope p(s);
        p->drawImage(QPointF(0, 0), layer);
    }
    Done(s, box.toAlignedRect());
}

}  // namespace

// --- surfaces ---
Surface CreateSurface(int width, int height) {
    auto* s = new SurfaceRec;
    // At least one pixel each way, because a QImage with a zero side is a null image without scan
    // lines.
    s->own = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    s->own.fill(Qt::white);
    return s;
}

Surface CreateCompatibleSurface(Surface like, int width, int height) {
    // A missing or vector model surface counts as ratio 1, which leads to an ordinary surface.
    const double ratio = like && !like->vector ? Img(like).devicePixelRatio() : 1.0;
    if (ratio == 1.0) return CreateSurface(width, height);
    auto* s = new SurfaceRec;
    const int w = std::max(1, width), h = std::max(1, height);
    // Rounded up so that the last client pixel has device pixels under it: 101 client pixels at a
    // ratio of 1.5 need 152.
    s->own = QImage(static_cast<int>(std::ceil(w * ratio)), static_cast<int>(std::ceil(h * ratio)),
                    QImage::Format_RGB32);
    s->own.setDevicePixelRatio(ratio);
    s->own.fill(Qt::white);
    return s;
}

// Reuses a surface when a new one like the given model would have the same device size and ratio;
// otherwise it returns false and changes nothing. Selected pen, brush, font, colours and dash
// phase go back to their defaults, but the old picture stays, unlike the white start of
// CreateSurface, so the caller has to paint over it.
bool RenewSurface(Surface s, Surface like, int width, int height) {
    if (!s || s->vector || s->window) return false;
    const double ratio = like && !like->vector ? Img(like).devicePixelRatio() : 1.0;
    const QImage& img = Img(s);
    const int w = std::max(1, width), h = std::max(1, height);
    const int dw = ratio == 1.0 ? w : static_cast<int>(std::ceil(w * ratio));
    const int dh = ratio == 1.0 ? h : static_cast<int>(std::ceil(h * ratio));
    if (img.devicePixelRatio() != ratio || img.width() != dw || img.height() != dh) return false;
    // The pixels are moved out first, as resetting the record would otherwise release them.
    QImage pixels = std::move(s->own);
    *s = SurfaceRec{};
    s->own = std::move(pixels);
    s->image = &s->own;  // the default pointed into the temporary
    return true;
}

Surface CreateVectorSurface(const std::wstring& path, int width, int height,
                            const std::wstring& title) {
    // Drawn into memory; the file is written whole when the surface is destroyed.
    auto buffer = std::make_unique<QBuffer>();
    if (!buffer->open(QIODevice::WriteOnly)) return nullptr;
    auto svg = std::make_unique<QSvgGenerator>();
    svg->setOutputDevice(buffer.get());
    svg->setSize(QSize(width, height));
    svg->setViewBox(QRect(0, 0, width, height));
    svg->setTitle(QString::fromStdWString(title));
    auto* s = new SurfaceRec;
    // A one-pixel placeholder keeps the image pointer valid. Drawing goes to the painter, and the
    // size is read from the vector fields.
    s->own = QImage(1, 1, QImage::Format_RGB32);
    s->vectorWidth = width;
    s->vectorHeight = height;
    s->vectorPath = path;
    s->painter = new QPainter;
    // Until this succeeds the generator and buffer still belong to their unique_ptrs, so a failure
    // needs only the painter and the record deleted by hand.
    if (!s->painter->begin(svg.get())) {
        delete s->painter;
        delete s;
        return nullptr;
    }
    s->vector = svg.release();
    s->vectorBuffer = buffer.release();
    // Set for as long as the surface lives: SetSmooth cannot turn it off on a vector surface.
    s->smooth = true;
    s->painter->fillRect(QRect(0, 0, width, height), Qt::white);
    return s;
}

// The generator gives the size in millimetres at its resolution, which readers
// turn back into pixels at resolutions of their own: the file says pixels instead.
void SizeInPixels(QByteArray& text, int width, int height) {
    static const QRegularExpression size(QStringLiteral(R"(width="[^"]*" height="[^"]*")"));
    // Only the first match within the first 1024 bytes is replaced, so drawn elements further on
    // keep their own sizes. Without a match the text stays as it was.
    const QString head = QString::fromUtf8(text.left(1024));
    const QRegularExpressionMatch m = size.match(head);
    if (!m.hasMatch()) return;
    const QByteArray fixed =
        QStringLiteral(R"(width="%1" height="%2")").arg(width).arg(height).toUtf8();
    text.replace(m.capturedStart(), m.capturedLength(), fixed);
}

bool DestroySurfaceChecked(Surface s) {
    if (!s) return false;
    bool ok = true;
    // Ending the painter makes the generator write the rest of the document into the buffer, so it
    // has to come before the data is read.
    if (s->painter) ok = s->painter->end();
    if (s->vectorBuffer) {
        QByteArray text = s->vectorBuffer->data();
        SizeInPixels(text, s->vectorWidth, s->vectorHeight);
        // If the painter failed to finish, the write is skipped, and an existing file at that path
        // is not replaced by a broken picture.
        ok = ok && WriteFileWhole(s->vectorPath, text.toStdString());
    }
    // Deleted from user to used: the painter draws on the generator, which writes to the buffer.
    delete s->painter;
    delete s->vector;
    delete s->vectorBuffer;
    delete s;
    return ok;
}

void DestroySurface(Surface s) { DestroySurfaceChecked(s); }
int SurfaceWidth(Surface s) {
    if (!s) return 0;
    // Reported in client pixels: an image 200 device pixels wide at a ratio of 2 has a width of
    // 100.
    return s->vector ? s->vectorWidth : static_cast<int>(Img(s).deviceIndependentSize().width());
}
int SurfaceHeight(Surface s) {
    if (!s) return 0;
    return s->vector ? s->vectorHeight : static_cast<int>(Img(s).deviceIndependentSize().height());
}
void SetSmooth(Surface s, bool on) {
    if (s) s->smooth = on || s->vector;
}
bool IsSmooth(Surface s) { return s && s->smooth; }

bool SaveSurfacePng(Surface s, const std::wstring& path) {
    if (!s || s->vector) return false;
    // A QImage copy has value semantics, so resetting the ratio here leaves the surface itself
    // unchanged; the file holds every device pixel.
    QImage img = Img(s);
    img.setDevicePixelRatio(1.0);
    // Encoded in memory, then written beside the name and renamed over it.
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, "PNG")) return false;
    return WriteFileWhole(path, data.toStdString());
}

bool CopySurfaceToClipboard(Surface s) {
    if (!s || s->vector) return false;
    QClipboard* board = QGuiApplication::clipboard();
    if (!board) return false;
    board->setImage(Img(s));
    return true;
}

Surface LoadBitmapSurface(int id) {
    QImage img(QStringLiteral(":/kalvora/bitmaps/%1.bmp").arg(id));
    if (img.isNull()) return nullptr;
    auto* s = new SurfaceRec;
    s->own = img.convertToFormat(QImage::Format_RGB32);
    return s;
}

// --- pens, brushes, fonts ---
Pen CreatePen(PenStyle style, int width, Color color) {
    // Only the low 24 bits are kept as colour, and widths of zero or less become 1.
    return new PenRec{style, std::max(1, width), color & 0xFFFFFF, false};
}
Pen StockBlackPen() { return &gBlackPen; }
void DeletePen(Pen p) {
    if (p && !p->stock) delete p;
}
// Returns the black pen where none was selected, so the result can be passed back later to restore
// the state. The surface holds a bare pointer and does not own the pen: select another before
// deleting it.
Pen SelectPen(Surface s, Pen p) {
    Pen old = s->pen ? s->pen : &gBlackPen;
    s->pen = p;
    return old;
}

Brush CreateSolidBrush(Color color) { return new BrushRec{false, color & 0xFFFFFF, false}; }
Brush StockNullBrush() { return &gNullBrush; }
Brush StockWhiteBrush() { return &gWhiteBrush; }
void DeleteBrush(Brush b) {
    if (b && !b->stock) delete b;
}
Brush SelectBrush(Surface s, Brush b) {
    Brush old = s->brush ? s->brush : &gWhiteBrush;
    s->brush = b;
    return old;
}

Font CreateFont(int pixelHeight, const std::wstring& face, int escapement, bool bold) {
    auto* f = new FontRec;
    // Starts from the default font so that its style hint and its disabled antialiasing carry
    // over; a family is set only when a face is given.
    f->font = DefaultFontRec()->font;
    if (!face.empty()) f->font.setFamily(QString::fromStdWString(face));
    // Qt rejects pixel sizes of zero or less, hence the lower limit of 1.
    f->font.setPixelSize(std::max(1, pixelHeight));
    f->font.setBold(bold);
    f->escapement = escapement;
    return f;
}
Font StockDefaultFont() { return DefaultFontRec(); }
void DeleteFont(Font f) {
    if (f && !f->stock) delete f;
}
Font SelectFont(Surface s, Font f) {
    Font old = s->font ? s->font : DefaultFontRec();
    s->font = f;
    return old;
}

Color SetTextColor(Surface s, Color c) { return std::exchange(s->textColor, c & 0xFFFFFF); }
Color SetBkColor(Surface s, Color c) { return std::exchange(s->bkColor, c & 0xFFFFFF); }
BkMode SetBkMode(Surface s, BkMode m) { return std::exchange(s->bkMode, m); }

// --- drawing ---
void MoveTo(Surface s, int x, int y) {
    s->curX = x;
    s->curY = y;
    // Only a move restarts the dashes; LineTo leaves the phase alone, so a chain of LineTo calls
    // on a pixel-exact surface carries one pattern round its corners.
    s->dashPhase = 0;
}

void LineTo(Surface s, int x, int y) {
    // Segment draws nothing without a pen, and the width is read below, so the default is stored
    // in the surface first.
    if (!s->pen) s->pen = &gBlackPen;
    Segment(s, s->curX, s->curY, x, y);
    const QRect area = Span(s->curX, s->curY, x, y, s->pen->width + 1);
    s->curX = x;
    s->curY = y;
    Done(s, area);
}

void Polyline(Surface s, const Point* points, int count) {
    if (!s->pen) s->pen = &gBlackPen;
    // One pattern runs through the whole piece on pixel-exact surfaces, because the phase is reset
    // here and not for each segment.
    s->dashPhase = 0;
    if (Painted(s)) {
        // One path, so that a vector picture holds the piece as one polyline.
        if (count < 2 || s->pen->style == PenStyle::Null) return;
        std::vector<QPointF> pts;
        pts.reserve(count);
        for (int i = 0; i < count; ++i) pts.emplace_back(points[i].x, points[i].y);
        PaintedLines(s, pts.data(), count);
        Done(s);
        return;
    }
    // Thin segments leave out their end pixel, so each joint is drawn once, by the segment that
    // starts there, and the very last point stays undrawn. Fewer than two points draw nothing.
    for (int i = 1; i < count; ++i)
        Segment(s, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    Done(s);
}

// Smooth ellipses of one size stamped from one drawn once; false when they are
// drawn through the painter instead.
bool StampedEllipses(Surface s, const Rect* boxes, int count) {
    if (!s->smooth || s->vector || s->painter || count <= 0) return false;
    const PenRec* pen = s->pen ? s->pen : &gBlackPen;
    const BrushRec* brush = s->brush ? s->brush : &gWhiteBrush;
    const Rect& first = boxes[0];
    const int w = SpanLess1(first.left, first.right), h = SpanLess1(first.top, first.bottom);
    std::vector<int> at;
    at.reserve(2 * static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        const Rect& b = boxes[k];
        if (SpanLess1(b.left, b.right) != w || SpanLess1(b.top, b.bottom) != h) return false;
        at.push_back(b.left);
        at.push_back(b.top);
    }
    const quint64 key = static_cast<quint64>(pen->color) | static_cast<quint64>(pen->style) << 24 |
                        static_cast<quint64>(std::min(pen->width, 255)) << 26 |
                        static_cast<quint64>(brush->color) << 34 |
                        static_cast<quint64>(brush->hollow) << 58;
    const auto paint = [&](QPainter& p) {
        p.setPen(ToQPen(pen));
        p.setBrush(ToQBrush(brush));
        p.drawEllipse(QRect(0, 0, w, h));
    };
    QRect changed;
    if (!StampShapes(Img(s), at.data(), count, w, h, std::max(pen->width, 1) + 1, key, paint,
                     changed))
        return false;
    Done(s, changed);
    return true;
}

void Ellipse(Surface s, int left, int top, int right, int bottom) {
    const Rect box{left, top, right, bottom};
    if (StampedEllipses(s, &box, 1)) return;
    {
        PaintScope p(s);
        p->setPen(ToQPen(s->pen ? s->pen : &gBlackPen));
        p->setBrush(ToQBrush(s->brush ? s->brush : &gWhiteBrush));
        p->drawEllipse(QRect(left, top, SpanLess1(left, right), SpanLess1(top, bottom)));
    }
    Done(s);
}

void Ellipses(Surface s, const Rect* boxes, int count) {
    if (count <= 0) return;
    // A picture file keeps one element for each, as Ellipse writes them.
    if (s->vector) {
        for (int k = 0; k < count; ++k)
            Ellipse(s, boxes[k].left, boxes[k].top, boxes[k].right, boxes[k].bottom);
        return;
    }
    if (StampedEllipses(s, boxes, count)) return;
    {
        PaintScope p(s);
        const PenRec* pen = s->pen ? s->pen : &gBlackPen;
        p->setPen(ToQPen(pen));
        p->setBrush(ToQBrush(s->brush ? s->brush : &gWhiteBrush));
        // Boxes that reach no pixel of the picture, even by the pen's smoothed
        // edge, draw nothing.
        const int margin = std::max(pen->width, 1) + 2;
        const QSizeF size = Img(s).deviceIndependentSize();
        const QRect picture(-margin, -margin, static_cast<int>(size.width()) + 2 * margin,
                            static_cast<int>(size.height()) + 2 * margin);
        const Rect* drawn = nullptr;
        for (int k = 0; k < count; ++k) {
            const Rect& b = boxes[k];
            // Unsmoothed, the same box again puts the same opaque pixels.
            if (!s->smooth && drawn && drawn->left == b.left && drawn->top == b.top &&
                drawn->right == b.right && drawn->bottom == b.bottom)
                continue;
            const QRect box(b.left, b.top, SpanLess1(b.left, b.right), SpanLess1(b.top, b.bottom));
            if (!box.intersects(picture)) continue;
            p->drawEllipse(box);
            drawn = &b;
        }
    }
    Done(s);
}

void RectangleShape(Surface s, int left, int top, int right, int bottom) {
    Brush b = s->brush ? s->brush : &gWhiteBrush;
    // The fill covers the whole box first, and the outline is then drawn over its edge.
    if (!b->hollow) FillRectColor(s, Rect{left, top, right, bottom}, b->color);
    if (!s->pen) s->pen = &gBlackPen;
    if (s->pen->width <= 1 || Painted(s)) {
        // The right and bottom edges are exclusive: a box from (0, 0) to (10, 5) has its outline
        // on column 9 and row 4. INT_MIN is kept as it is, because subtracting 1 from it would
        // overflow.
        const int r = right == INT_MIN ? right : right - 1;
        const int btm = bottom == INT_MIN ? bottom : bottom - 1;
        s->dashPhase = 0;
        // The sides follow one another round the box, so with thin lines each side leaves its end
        // pixel to the next one. Every corner is set once, and the dashes run on around it.
        Segment(s, left, top, r, top);
        Segment(s, r, top, r, btm);
        Segment(s, r, btm, left, btm);
        Segment(s, left, btm, left, top);
    } else {
        QPainter p(s->image);
        p.setPen(ToQPen(s->pen));
        p.drawRect(QRect(left, top, SpanLess1(left, right), SpanLess1(top, bottom)));
    }
    Done(s);
}

void FillRect(Surface s, const Rect& r, Brush b) {
    if (b && !b->hollow) FillRectColor(s, r, b->color);
}

// An alpha of 0 leaves the picture as it is and 255 paints the plain colour; values beyond are
// clamped.
void FillRectBlend(Surface s, const Rect& r, Color c, int alpha) {
    {
        PaintScope p(s);
        QColor q = ToQColor(c);
        q.setAlpha(std::clamp(alpha, 0, 255));
        p->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), q);
    }
    Done(s);
}

void FillDots(Surface s, const double* xy, int count, double diameter, Color c) {
    if (count <= 0) return;
    QRect changed;
    if (s->vector || s->painter || !s->smooth ||
        !StampDots(Img(s), xy, count, diameter / 2, ToQRgb(c), changed))
        return FillDotsByPath(s, xy, count, diameter, c);
    Done(s, changed);
}

void FillRectColor(Surface s, const Rect& r, Color c) {
    // An empty or inverted rectangle paints nothing but still calls Done, whose empty area stands
    // for the whole window.
    if (r.right <= r.left || r.bottom <= r.top) return Done(s, QRect());
    const QRect area(r.left, r.top, r.Width(), r.Height());
    if (s->vector) {
        {
            PaintScope p(s);
            // PaintScope has just switched antialiasing on, as vector surfaces are smooth; a plain
            // fill should keep hard edges. The scope's restore undoes this.
            p->setRenderHint(QPainter::Antialiasing, false);
            p->fillRect(area, ToQColor(c));
        }
        return Done(s, area);
    }
    // Client pixels cover whole device pixels: fill those directly.
    QImage& img = Img(s);
    const double ratio = img.devicePixelRatio();
    // Both edges are rounded down in the same way, so neighbouring rectangles meet without gap or
    // overlap: at a ratio of 1.5, client columns 1 and 2 cover device columns 1 to 2 and 3. The
    // result stays in 64 bits until it is clamped to the image.
    auto device = [ratio](int v) {
        return static_cast<long long>(std::floor(static_cast<double>(v) * ratio));
    };
    const int l = static_cast<int>(std::clamp<long long>(device(r.left), 0, img.width()));
    const int t = static_cast<int>(std::clamp<long long>(device(r.top), 0, img.height()));
    const int rt = static_cast<int>(std::clamp<long long>(device(r.right), 0, img.width()));
    const int b = static_cast<int>(std::clamp<long long>(device(r.bottom), 0, img.height()));
    const QRgb q = ToQRgb(c);
    for (int y = t; y < b; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(img.scanLine(y)) + l, std::max(0, rt - l), q);
    Done(s, area);
}

void SetPixel(Surface s, int x, int y, Color c) {
    // On painted surfaces one client pixel may cover several device pixels, so it is filled as a 1
    // x 1 rectangle.
    if (Painted(s)) return FillRectColor(s, Rect{x, y, x + 1, y + 1}, c);
    Put(Img(s), x, y, ToQRgb(c));
    Done(s, QRect(x, y, 1, 1));
}

Color GetPixel(Surface s, int x, int y) {
    if (s->vector) return 0xFFFFFFFF;
    const QImage& img = Img(s);
    const double ratio = img.devicePixelRatio();
    // Reads the first device pixel under the client pixel: (3, 4) at a ratio of 2 reads (6, 8).
    // The client coordinates are tested for being negative as well, since the conversion rounds
    // towards zero and could turn a small negative value into 0. Outside the picture, and on
    // vector surfaces, the result is 0xFFFFFFFF, which no 24-bit colour equals.
    const int dx = static_cast<int>(x * ratio), dy = static_cast<int>(y * ratio);
    if (x < 0 || y < 0 || !Inside(img, dx, dy)) return 0xFFFFFFFF;
    return FromQRgb(reinterpret_cast<const QRgb*>(img.constScanLine(dy))[dx]);
}

// --- text ---
void TextOut(Surface s, int x, int y, const std::wstring& text) {
    const QString t = QString::fromStdWString(text);
    {
        PaintScope p(s);
        PrepareText(*p, s, x, y);
        const QRect box(0, 0, TextWidth(s, text, &t), FontMetrics(s).height);
        if (s->bkMode == BkMode::Opaque) p->fillRect(box, ToQColor(s->bkColor));
        p->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t);
    }
    Done(s);
}

int DrawText(Surface s, const std::wstring& text, const Rect& r, unsigned format) {
    const QString t = QString::fromStdWString(text);
    PaintScope scope(s);
    QPainter& p = *scope;
    // A rotated font lays the text out along the rotated frame of the rectangle.
    QRect box(0, 0, r.Width(), r.Height());
    const int e = Escapement(s);
    if (e == 900) {
        PrepareText(p, s, r.left, r.bottom);
        box = QRect(0, 0, r.Height(), r.Width());
    } else if (e == 2700) {
        PrepareText(p, s, r.right, r.top);
        box = QRect(0, 0, r.Height(), r.Width());
    } else {
        PrepareText(p, s, r.left, r.top);
    }
    const int flags = ToQtAlign(format);
    // A single transparent line needs no layout of its own: only its height is told.
    const bool laidOut = s->bkMode == BkMode::Opaque || !(format & TextSingleLine);
    const QRect used = laidOut ? p.boundingRect(box, flags, t) : QRect();
    if (!(format & TextNoClip)) p.setClipRect(box);
    if (s->bkMode == BkMode::Opaque) p.fillRect(used, ToQColor(s->bkColor));
    p.drawText(box, flags, t);
    Done(s);
    if (format & TextSingleLine) return FontMetrics(s).height;
    return used.height();
}

Size TextExtent(Surface s, const std::wstring& text) {
    return Size{TextWidth(s, text), FontMetrics(s).height};
}

TextMetrics GetTextMetrics(Surface s) { return FontMetrics(s); }

// --- copies ---
void BitBlt(Surface dst, int x, int y, int width, int height, Surface src, int srcX, int srcY,
            RasterOp op) {
    if (!dst || !src || src->vector) return;
    if (Painted(dst) || Img(src).devicePixelRatio() != 1.0) {
        // Between different pixel ratios: scaled to the destination, pixels kept whole.
        if (width <= 0 || height <= 0) return;
        {
            PaintScope p(dst);
            p->setRenderHint(QPainter::SmoothPixmapTransform, false);
            if (op == RasterOp::And) p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            // The source rectangle is given to QPainter in the image's device pixels, so client
            // coordinates are multiplied by the source's ratio.
            const double r = Img(src).devicePixelRatio();
            p->drawImage(QRectF(x, y, width, height), Img(src),
                         QRectF(srcX * r, srcY * r, width * r, height * r));
        }
        Done(dst, QRect(x, y, width, height));
        return;
    }
    QImage& d = Img(dst);
    const QImage& sImg = Img(src);
    // From here both images have one device pixel per client pixel. Clipping once beforehand lets
    // the row loops run without bounds checks.
    if (!ClipCopy(d, x, y, width, height, sImg, srcX, srcY)) return;
    for (int row = 0; row < height; ++row) {
        const QRgb* from = reinterpret_cast<const QRgb*>(sImg.constScanLine(srcY + row)) + srcX;
        QRgb* to = reinterpret_cast<QRgb*>(d.scanLine(y + row)) + x;
        if (op == RasterOp::And) {
            // The top byte is forced to 0xFF so that the result stays a valid RGB32 pixel whatever
            // the two inputs hold there.
            for (int i = 0; i < width; ++i) to[i] = (to[i] & from[i]) | 0xFF000000u;
        } else {
            std::copy_n(from, width, to);
        }
    }
    Done(dst, QRect(x, y, width, height));
}

void TransparentBlt(Surface dst, int x, int y, int width, int height, Surface src, int srcX,
                    int srcY, int srcWidth, int srcHeight, Color transparent) {
    if (!dst || !src || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
    if (src->vector) return;
    // Only the three colour bytes are compared, so the unused top byte of an RGB32 pixel cannot
    // spoil a match.
    const QRgb key = ToQRgb(transparent) & 0xFFFFFF;
    if (Painted(dst) || Img(src).devicePixelRatio() != 1.0) {
        const double r = Img(src).devicePixelRatio();
        QImage part = Img(src)
                          .copy(QRectF(srcX * r, srcY * r, srcWidth * r, srcHeight * r).toRect())
                          .convertToFormat(QImage::Format_ARGB32);
        // Matching pixels become 0, which is fully transparent in ARGB32, and drawImage then
        // leaves the destination showing there.
        for (int row = 0; row < part.height(); ++row) {
            QRgb* line = reinterpret_cast<QRgb*>(part.scanLine(row));
            for (int col = 0; col < part.width(); ++col)
                if ((line[col] & 0xFFFFFF) == key) line[col] = 0;
        }
        {
            PaintScope p(dst);
            // Interpolation would blend the cut-out's edges with their transparent neighbours, so
            // pixels are picked whole.
            p->setRenderHint(QPainter::SmoothPixmapTransform, false);
            p->drawImage(QRectF(x, y, width, height), part);
        }
        Done(dst, QRect(x, y, width, height));
        return;
    }
    QImage& d = Img(dst);
    const QImage& sImg = Img(src);
    // In 64 bits: a pointer far off the picture has saturated coordinates.
    for (int row = 0; row < height; ++row) {
        const long long ty = static_cast<long long>(y) + row;
        // Nearest-pixel scaling by integer division: 10 source rows onto 4 target rows read rows
        // 0, 2, 5 and 7. Columns are picked the same way below.
        const long long sy = srcY + static_cast<long long>(row) * srcHeight / height;
        if (ty < 0 || ty >= d.height() || sy < 0 || sy >= sImg.height()) continue;
        const QRgb* from = reinterpret_cast<const QRgb*>(sImg.constScanLine(static_cast<int>(sy)));
        QRgb* to = reinterpret_cast<QRgb*>(d.scanLine(static_cast<int>(ty)));
        for (int col = 0; col < width; ++col) {
            const long long tx = static_cast<long long>(x) + col;
            const long long sx = srcX + static_cast<long long>(col) * srcWidth / width;
            // Columns outside either image are skipped one at a time, so a partly visible picture
            // keeps its scale and alignment.
            if (tx < 0 || tx >= d.width() || sx < 0 || sx >= sImg.width()) continue;
            if ((from[sx] & 0xFFFFFF) != key) to[tx] = from[sx] | 0xFF000000u;
        }
    }
    Done(dst, QRect(x, y, width, height));
}

}  // namespace plat
