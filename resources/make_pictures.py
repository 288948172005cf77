#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program's bitmaps and icon: python3 resources/make_pictures.py

Standard library only; writes resources/bitmaps/*.bmp and resources/icons/*.
Shapes are signed distance fields in a unit square (y down), covered with
one-pixel anti-aliasing, except where a colour key must stay exact.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# --- shapes: distance in unit-square coordinates, negative inside ---


def rounded_rect(x0, y0, x1, y1, r):
    def sd(x, y):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return sd


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
    t = min(1.0, max(0.0, t))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def polyline(points, width):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    box = (min(xs) - width, min(ys) - width, max(xs) + width, max(ys) + width)

    def sd(x, y):
        if x < box[0] or x > box[2] or y < box[1] or y > box[3]:
            return 1.0
        best = min(segment_distance(x, y, *points[i], *points[i + 1])
                   for i in range(len(points) - 1))
        return best - width / 2
    return sd


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def curve_points(f, x0, x1, n=48):
    return [(x0 + (x1 - x0) * i / n, f(x0 + (x1 - x0) * i / n)) for i in range(n + 1)]


# --- rendering ---


def render(size, layers, background=(0, 0, 0, 0), hard=False):
    """layers: (shape, colour function (x, y) -> (r, g, b), opacity). RGBA rows."""
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            x, y = (i + 0.5) / size, (j + 0.5) / size
            r, g, b, a = [c / 255 for c in background[:3]] + [background[3] / 255]
            for shape, colour, opacity in layers:
                d = shape(x, y) * size  # in pixels
                cover = (1.0 if d < 0 else 0.0) if hard else min(1.0, max(0.0, 0.5 - d))
                sa = cover * opacity
                if sa <= 0:
                    continue
                sr, sg, sb = [c / 255 for c in colour(x, y)]
                na = sa + a * (1 - sa)
                r = (sr * sa + r * a * (1 - sa)) / na
                g = (sg * sa + g * a * (1 - sa)) / na
                b = (sb * sa + b * a * (1 - sa)) / na
                a = na
            row.append(tuple(int(round(c * 255)) for c in (r, g, b, a)))
        rows.append(row)
    return rows


def solid(rgb):
    return lambda x, y: rgb


def write_bmp(path, rows):
    """Uncompressed 24-bit BMP, bottom row first, rows padded to 4 bytes."""
    height, width = len(rows), len(rows[0])
    stride = (3 * width + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b, *_ in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 3780, 3780,
                       0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


def write_png(path, rows):
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))
    height, width = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(c for px in row for c in px) for row in rows)
    png = (b'\x89PNG\r\n\x1a\n' +
           chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
           chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(png)


# --- the pictures ---

KEY_BALL = (255, 0, 128)  # transparent colour of the busy indicator
WHITE = (255, 255, 255)   # transparent colour of the pointer


def busy_indicator():
    """32 x 32: eight dots on a ring, fading round it; hard edges keep the key exact."""
    layers = []
    for k in range(8):
        angle = 2 * math.pi * k / 8 - math.pi / 2
        shade = k / 7
        colour = (int(40 + 170 * (1 - shade)), int(90 + 140 * (1 - shade)), 255 - int(60 * shade))
        radius = 0.075 + 0.035 * shade
        layers.append((disc(0.5 + 0.33 * math.cos(angle), 0.5 + 0.33 * math.sin(angle), radius),
                       solid(colour), 1.0))
    return render(32, layers, KEY_BALL + (255,), hard=True)


def pointer():
    """17 x 17 cross-hair; its centre is pixel (7, 8), where the traced point lies."""
    rows = [[WHITE + (255,)] * 17 for _ in range(17)]
    cx, cy = 7, 8
    dark, red = (0, 0, 0), (220, 0, 0)
    for t in range(17):
        if abs(t - cx) > 1:
            rows[cy][t] = dark + (255,)
        if abs(t - cy) > 1:
            rows[t][cx] = dark + (255,)
    # A small red ring around the gap marks the exact point.
    for j in range(17):
        for i in range(17):
            if abs(math.hypot(i - cx, j - cy) - 3.5) < 0.5:
                rows[j][i] = red + (255,)
    return rows


def about_picture():
    """64 x 64: a curve over a grid and axes."""
    layers = []
    grid = (205, 215, 230)
    for k in range(1, 8):
        p = k / 8
        layers.append((polyline([(p, 0.0), (p, 1.0)], 1 / 64), solid(grid), 1.0))
        layers.append((polyline([(0.0, p), (1.0, p)], 1 / 64), solid(grid), 1.0))
    axis = (40, 40, 40)
    layers.append((polyline([(0.25, 0.04), (0.25, 0.96)], 1.5 / 64), solid(axis), 1.0))
    layers.append((polyline([(0.04, 0.625), (0.96, 0.625)], 1.5 / 64), solid(axis), 1.0))
    wave = curve_points(lambda x: 0.5 - 0.3 * math.sin(2 * math.pi * (x - 0.25) / 0.5) *
                        math.exp(-(x - 0.25)), 0.06, 0.94)
    layers.append((polyline(wave, 2.6 / 64), solid((220, 30, 40)), 1.0))
    parabola = curve_points(lambda x: 0.625 - 3.2 * (x - 0.62) ** 2 + 0.0, 0.3, 0.94)
    layers.append((polyline(parabola, 2.2 / 64), solid((30, 90, 220)), 1.0))
    return render(64, layers, (255, 255, 255, 255))


# The icon: an orange curve over white axes on a rounded blue tile.
ICON_TILE = (0.04, 0.04, 0.96, 0.96, 0.2)
ICON_AXES = [((0.28, 0.14), (0.28, 0.86)), ((0.14, 0.64), (0.86, 0.64))]


def icon_curve(x):
    return 0.52 - 0.26 * math.sin(2 * math.pi * (x - 0.16) / 0.62)


def tile_colour(x, y):
    top, bottom = (58, 118, 214), (22, 52, 128)
    return tuple(int(top[k] + (bottom[k] - top[k]) * y) for k in range(3))


def icon(size):
    width = max(0.06, 1.6 / size)
    layers = [(rounded_rect(*ICON_TILE), tile_colour, 1.0)]
    for a, b in ICON_AXES:
        layers.append((polyline([a, b], max(0.035, 1.0 / size)), solid(WHITE), 0.9))
    layers.append((polyline(curve_points(icon_curve, 0.16, 0.84), width),
                   solid((255, 160, 40)), 1.0))
    return render(size, layers)


def icon_svg():
    s = 256
    x0, y0, x1, y1, r = [v * s for v in ICON_TILE]
    points = ' '.join('%.1f,%.1f' % (x * s, y * s) for x, y in curve_points(icon_curve, 0.16,
                                                                             0.84))
    axes = '\n'.join(
        '  <line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f"/>' % (a[0] * s, a[1] * s, b[0] * s,
                                                             b[1] * s)
        for a, b in ICON_AXES)
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">
 <defs>
  <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">
   <stop offset="0" stop-color="#3a76d6"/>
   <stop offset="1" stop-color="#163480"/>
  </linearGradient>
 </defs>
 <rect x="{x0:.1f}" y="{y0:.1f}" width="{x1 - x0:.1f}" height="{y1 - y0:.1f}" rx="{r:.1f}" fill="url(#tile)"/>
 <g stroke="#ffffff" stroke-opacity="0.9" stroke-width="{0.035 * s:.1f}" stroke-linecap="round">
{axes}
 </g>
 <polyline points="{points}" fill="none" stroke="#ffa028" stroke-width="{0.06 * s:.1f}"
  stroke-linecap="round" stroke-linejoin="round"/>
</svg>
'''


def main():
    bitmaps = os.path.join(HERE, 'bitmaps')
    icons = os.path.join(HERE, 'icons')
    os.makedirs(bitmaps, exist_ok=True)
    os.makedirs(icons, exist_ok=True)
    write_bmp(os.path.join(bitmaps, '149.bmp'), busy_indicator())
    write_bmp(os.path.join(bitmaps, '174.bmp'), pointer())
    write_bmp(os.path.join(bitmaps, '152.bmp'), about_picture())
    for size in (16, 32, 48, 64, 128, 256):
        write_png(os.path.join(icons, '151-%d.png' % size), icon(size))
    with open(os.path.join(icons, '151.svg'), 'w') as f:
        f.write(icon_svg())


if __name__ == '__main__':
    main()
