#!/usr/bin/env python3
"""Draws the workbench's resource bitmaps and palettes and packs them into
an Allegro datafile with the library's own `dat` tool.

    make_resources.py --dat /usr/bin/dat --work DIR --out mox.dat

Every bitmap is drawn here in palette indices (0 is the library's mask
colour in 8-bit sprites, 255 white, 1 the darkest ink of the grey palette);
each palette travels as the colour table of a 1 x 1 BMP, which `dat -t PAL`
grabs.  The program takes the objects by index, and `dat` stores them
sorted by name, so the names below fix the order.
"""
import argparse
import os
import struct
import subprocess
import sys

BUTTON_BG = 196   # view-panel buttons
SMALL_BG = 180    # command-panel and message-panel buttons
INK = 0


def write_bmp(path, w, h, pix, pal):
    """An uncompressed 8-bit BMP; pal holds 256 (r, g, b) in 0..63."""
    row = (w + 3) & ~3
    data = b"".join(bytes(pix[y * w:(y + 1) * w]) + b"\0" * (row - w)
                    for y in range(h - 1, -1, -1))
    # 6-bit components widened so that the loader's >> 2 gives them back.
    palb = b"".join(bytes([b * 4, g * 4, r * 4, 0]) for (r, g, b) in pal)
    off = 14 + 40 + 1024
    hdr = b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off)
    hdr += struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(hdr + palb + data)


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.pix = [bg] * (w * h)

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.pix[y * self.w + x] = c

    def rect(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def triangle_up(self, cx2, top, height, c):
        """Filled triangle with its tip at (cx2/2, top); cx2 is twice the
        centre so that even widths stay symmetric."""
        for i in range(height):
            y = top + i
            for x in range(self.w):
                if abs(2 * x + 1 - cx2) <= 2 * i + 1:
                    self.put(x, y, c)

    def rotated(self, turns):
        """The canvas turned by quarter turns clockwise."""
        src = self
        for _ in range(turns % 4):
            out = Canvas(src.h, src.w, 0)
            for y in range(src.h):
                for x in range(src.w):
                    out.put(src.h - 1 - y, x, src.pix[y * src.w + x])
            src = out
        return src

    def flipped(self):
        out = Canvas(self.w, self.h, 0)
        for y in range(self.h):
            out.pix[(self.h - 1 - y) * self.w:(self.h - y) * self.w] = \
                self.pix[y * self.w:(y + 1) * self.w]
        return out


def arrow_up(w, h, bg):
    """A solid arrow: a head over a shaft, pointing up."""
    c = Canvas(w, h, bg)
    head = (w - 2) // 2
    c.triangle_up(w, 2, head, INK)
    shaft = max(2, w // 4)
    x0 = (w - shaft) // 2
    c.fill(x0, 2 + head, x0 + shaft - 1, h - 3, INK)
    return c


def chevrons_up(size, bg):
    """Two stacked heads: faster."""
    c = Canvas(size, size, bg)
    n = size // 2 - 1
    c.triangle_up(size, 1, n, INK)
    c.triangle_up(size, 1 + n, n, INK)
    return c


def history_arrow_up(bg):
    c = Canvas(10, 10, bg)
    c.triangle_up(10, 2, 5, INK)
    c.fill(4, 7, 5, 8, INK)
    return c


def box_icon(inset, bg):
    c = Canvas(10, 10, bg)
    c.rect(inset, inset, 9 - inset, 9 - inset, INK)
    if inset <= 1:
        # a title strip makes the large frame read as a window
        c.fill(inset, inset, 9 - inset, inset + 1, INK)
    return c


def pointer(c, x0, y0, ink, edge):
    """The usual pointer arrow with its tip at (x0, y0), outlined."""
    for i in range(11):
        for k in range(i + 1):
            c.put(x0 + k, y0 + i, edge if k in (0, i) or i == 10 else ink)
    # the tail
    for i in range(11, 15):
        c.put(x0 + i - 7, y0 + i, edge)
        c.put(x0 + i - 5, y0 + i, edge)
        c.put(x0 + i - 6, y0 + i, ink)
    c.put(x0 + 8, y0 + 15, edge)
    c.put(x0 + 9, y0 + 15, edge)


def text_mouse():
    """The read-out pointer: an arrow and a white card that the picture
    read-out writes its lines on (ink 1 from x = 14)."""
    c = Canvas(180, 120, 0)
    c.fill(10, 3, 177, 117, 255)
    c.rect(10, 3, 177, 117, 1)
    c.rect(11, 4, 176, 116, 1)
    pointer(c, 0, 0, 255, 1)
    return c


def wait_mouse():
    """The pointer while a script runs: an arrow beside an hourglass card."""
    c = Canvas(60, 23, 0)
    pointer(c, 0, 0, 255, 1)
    c.fill(14, 2, 58, 21, 255)
    c.rect(14, 2, 58, 21, 1)
    # hourglass
    for i in range(8):
        c.put(18 + i, 5 + i, 1)
        c.put(31 - i, 5 + i, 1)
        c.put(18 + i, 18 - i, 1)
        c.put(31 - i, 18 - i, 1)
    c.fill(18, 4, 31, 4, 1)
    c.fill(18, 19, 31, 19, 1)
    for i in range(1, 5):
        c.fill(18 + i + 1, 13 + i, 31 - i - 1, 13 + i, 1)
    # three dots: busy
    for k in range(3):
        c.fill(38 + 6 * k, 11, 39 + 6 * k, 12, 1)
    return c


def ramp(pal, i0, c0, i1, c1):
    for i in range(i0, i1 + 1):
        t = (i - i0) / (i1 - i0) if i1 > i0 else 0.0
        pal[i] = tuple(int(a + (b - a) * t) for a, b in zip(c0, c1))


def two_ramp_palette(e1, e118, e119, e254):
    pal = [(0, 0, 0)] * 256
    ramp(pal, 1, e1, 118, e118)
    ramp(pal, 119, e119, 254, e254)
    pal[0] = (0, 0, 0)
    pal[255] = (63, 63, 63)
    return pal


GRAY = [(i // 4,) * 3 for i in range(256)]
LAND = two_ramp_palette((0, 0, 63), (0, 45, 63), (0, 61, 0), (45, 35, 2))
SKY = two_ramp_palette((0, 0, 53), (37, 38, 56), (38, 39, 57), (62, 62, 62))


def objects():
    up = arrow_up(18, 16, BUTTON_BG)
    down = up.flipped()
    right = arrow_up(18, 16, BUTTON_BG).rotated(1)
    left = arrow_up(18, 16, BUTTON_BG).rotated(3)
    up2 = chevrons_up(14, BUTTON_BG)
    back = history_arrow_up(SMALL_BG)
    bitmaps = {
        "BIGBOXBMP": box_icon(1, SMALL_BG),
        "DOWN2BMP": up2.flipped(),
        "DOWNBMP": down,
        "HISTORYBACKARROW": back,
        "HISTORYFORWARDARROW": back.flipped(),
        "LEFTBMP": left,
        "RIGHTBMP": right,
        "SMALLBOXBMP": box_icon(3, SMALL_BG),
        "TEXTMOUSE": text_mouse(),
        "UP2BMP": up2,
        "UPBMP": up,
        "WAITMOUSEBMP": wait_mouse(),
    }
    palettes = {"GRAY256": GRAY, "LANDSCAPEPAL": LAND, "SKYPAL": SKY}
    return bitmaps, palettes


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dat", default="dat")
    ap.add_argument("--work", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    out = os.path.abspath(a.out)
    if os.path.exists(out):
        os.remove(out)
    bitmaps, palettes = objects()

    def run(*args):
        r = subprocess.run([a.dat] + list(args), cwd=a.work,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if r.returncode != 0:
            sys.exit("dat %s failed: %s" % (" ".join(args), r.stderr.decode()))

    # `dat` names an object after its file (x.bmp -> X_BMP); rename after.
    for name, c in bitmaps.items():
        fn = name.lower() + ".bmp"
        write_bmp(os.path.join(a.work, fn), c.w, c.h, c.pix, GRAY)
        run("-a", "-t", "BMP", "-bpp", "8", out, fn)
        run(out, name + "_BMP", "NAME=" + name)
    for name, pal in palettes.items():
        fn = name.lower() + ".bmp"
        write_bmp(os.path.join(a.work, fn), 1, 1, [0], pal)
        run("-a", "-t", "PAL", out, fn)
        run(out, name + "_BMP", "NAME=" + name)


if __name__ == "__main__":
    main()
