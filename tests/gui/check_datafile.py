#!/usr/bin/env python3
"""Reads the resource datafile out of the built program (appended by exedat:
the data, then the magic "slh+" and the size of the whole appendix, both
big-endian) and checks every object's index, type, name and size, the
palettes' entries that reach the screen, and that the icons show what they
are named for.

    check_datafile.py build/mox
"""
import struct
import sys

EXPECTED = [
    ("BIGBOXBMP", "BMP ", (10, 10)),
    ("DOWN2BMP", "BMP ", (14, 14)),
    ("DOWNBMP", "BMP ", (18, 16)),
    ("GRAY256", "PAL ", None),
    ("HISTORYBACKARROW", "BMP ", (10, 10)),
    ("HISTORYFORWARDARROW", "BMP ", (10, 10)),
    ("LANDSCAPEPAL", "PAL ", None),
    ("LEFTBMP", "BMP ", (16, 18)),
    ("RIGHTBMP", "BMP ", (16, 18)),
    ("SKYPAL", "PAL ", None),
    ("SMALLBOXBMP", "BMP ", (10, 10)),
    ("TEXTMOUSE", "BMP ", (180, 120)),
    ("UP2BMP", "BMP ", (14, 14)),
    ("UPBMP", "BMP ", (18, 16)),
    ("WAITMOUSEBMP", "BMP ", (60, 23)),
    ("GrabberInfo", "info", None),
]

# Entries 0, 1, 118, 119, 254, 255 in 6-bit components.
PALETTES = {
    "GRAY256": [(0, 0, 0), (0, 0, 0), (29, 29, 29), (29, 29, 29), (63, 63, 63), (63, 63, 63)],
    "LANDSCAPEPAL": [(0, 0, 0), (0, 0, 63), (0, 45, 63), (0, 61, 0), (45, 35, 2), (63, 63, 63)],
    "SKYPAL": [(0, 0, 0), (0, 0, 53), (37, 38, 56), (38, 39, 57), (62, 62, 62), (63, 63, 63)],
}
ENTRIES = [0, 1, 118, 119, 254, 255]

failures = []


def check(cond, what):
    print(("  ok   " if cond else "  FAIL ") + what)
    if not cond:
        failures.append(what)


def be32(b, i):
    return struct.unpack(">i", b[i:i + 4])[0]


def parse(data):
    """The objects of an unpacked datafile: (type, props, body)."""
    assert data[:4] == b"ALL.", "not a datafile body"
    n = be32(data, 4)
    pos = 8
    objs = []
    for _ in range(n):
        props = {}
        while data[pos:pos + 4] == b"prop":
            ptype = data[pos + 4:pos + 8].decode()
            size = be32(data, pos + 8)
            props[ptype] = data[pos + 12:pos + 12 + size].decode()
            pos += 12 + size
        otype = data[pos:pos + 4].decode()
        csize = be32(data, pos + 4)
        usize = be32(data, pos + 8)
        assert usize > 0, "compressed object"
        body = data[pos + 12:pos + 12 + csize]
        pos += 12 + csize
        objs.append((otype, props, body))
    return objs


def bitmap(body):
    bits, w, h = struct.unpack(">hhh", body[:6])
    return bits, w, h, body[6:6 + w * h]


def ink_centroid(w, h, pix, bg):
    ink = [(i % w, i // w) for i, p in enumerate(pix) if p != bg]
    cx = sum(x for x, _ in ink) / len(ink)
    cy = sum(y for _, y in ink) / len(ink)
    return cx - (w - 1) / 2, cy - (h - 1) / 2, ink


def main():
    exe = open(sys.argv[1], "rb").read()
    check(exe[-8:-4] == b"slh+", "the program ends in an appended datafile")
    size = be32(exe, len(exe) - 4)
    app = exe[len(exe) - size:len(exe) - 8]
    csize, usize = be32(app, 0), be32(app, 4)
    check(usize > 0 and csize == len(app) - 8, "appendix stored whole (%d bytes)" % usize)
    objs = parse(app[8:8 + usize])
    check(len(objs) == len(EXPECTED), "%d objects" % len(objs))
    named = {}
    for i, (want, obj) in enumerate(zip(EXPECTED, objs)):
        name, otype, dims = want
        got_type, props, body = obj
        got_name = props.get("NAME", "")
        ok = got_type == otype and got_name == name
        if dims:
            bits, w, h, _ = bitmap(body)
            ok = ok and bits == 8 and (w, h) == dims
            desc = "%s %s %dx%d %d bit" % (got_name, got_type, w, h, bits)
        elif otype == "PAL ":
            ok = ok and len(body) == 1024
            desc = "%s %s %d bytes" % (got_name, got_type, len(body))
        else:
            desc = "%s %s" % (got_name, got_type)
        check(ok, "object %d: %s" % (i, desc))
        named[got_name] = body

    for name, want in PALETTES.items():
        body = named.get(name, b"")
        if len(body) != 1024:
            continue
        got = [tuple(body[4 * e:4 * e + 3]) for e in ENTRIES]
        check(got == want, "%s entries 0, 1, 118, 119, 254, 255: %s" % (name, got))
        check(all(c <= 63 for c in body[0::4] + body[1::4] + body[2::4]),
              "%s components in 0..63" % name)
    g = named.get("GRAY256", b"")
    check(len(g) == 1024 and all(g[4 * i:4 * i + 3] == bytes([i // 4] * 3) for i in range(256)),
          "GRAY256 entry i is i/4")

    # Arrows: at the named end the ink narrows to a tip (a row or column
    # of at most two pixels that widens steadily behind it); the other end
    # is no tip.  The arrow is centred across its direction.
    def tip(seq):
        return len(seq) >= 4 and 0 < seq[0] <= 2 and seq[0] < seq[1] < seq[2] < seq[3]

    ways = {"UPBMP": "up", "DOWNBMP": "down", "LEFTBMP": "left", "RIGHTBMP": "right",
            "UP2BMP": "up", "DOWN2BMP": "down",
            "HISTORYBACKARROW": "up", "HISTORYFORWARDARROW": "down"}
    for name, way in ways.items():
        bits, w, h, pix = bitmap(named[name])
        bg = pix[0]
        if way in ("up", "down"):
            prof = [sum(pix[y * w + x] != bg for x in range(w)) for y in range(h)]
        else:
            prof = [sum(pix[y * w + x] != bg for y in range(h)) for x in range(w)]
        prof = [v for v in prof if v]
        if way in ("down", "right"):
            prof.reverse()
        dx, dy, ink = ink_centroid(w, h, pix, bg)
        across = dx if way in ("up", "down") else dy
        check(tip(prof) and not tip(prof[::-1]) and abs(across) < 0.3,
              "%s points %s (profile %s)" % (name, way, prof))
    # Boxes: a frame (hollow middle), the big one larger than the small one.
    spans = {}
    for name in ("BIGBOXBMP", "SMALLBOXBMP"):
        bits, w, h, pix = bitmap(named[name])
        bg = pix[0]
        xs = [i % w for i, p in enumerate(pix) if p != bg]
        spans[name] = max(xs) - min(xs) + 1 if xs else 0
        check(pix[(h // 2) * w + w // 2] == bg and xs, "%s is a hollow frame" % name)
    check(spans["BIGBOXBMP"] > spans["SMALLBOXBMP"] + 2,
          "the big box frame is larger than the small one (%s)" % spans)
    # Pointers: transparent (mask colour 0) around a drawn shape whose tip
    # is the top-left pixel, as the library's pointer focus expects.
    for name in ("TEXTMOUSE", "WAITMOUSEBMP"):
        bits, w, h, pix = bitmap(named[name])
        check(pix[0] != 0 and 0 in pix and len(set(pix)) >= 3,
              "%s: tip at the corner, transparent around it" % name)

    if failures:
        print("%d datafile check(s) failed" % len(failures))
        sys.exit(1)


if __name__ == "__main__":
    main()
