#!/usr/bin/env python3
"""Reference computations for the engine command tables, in plain Python.

Reads MAT (level 4) files written by MOX and compares their samples with
values computed here from the formulas themselves: Marsaglia and Zaman's
universal generator, the seed derivation, the generators and shapes.

    generators_ref.py random FILE SEED GAUSS      (GAUSS 0: ran1, 1: mean of four)
    generators_ref.py gauss FILE XPOS YPOS WIDTH HEIGHT
    generators_ref.py ring FILE XPOS YPOS RADIUS WIDTH HEIGHT
    generators_ref.py yslope FILE FRAC SCALE EXPONENT
    generators_ref.py delta FILE PX PY VALUE
    generators_ref.py equal FILE VALUES...          (row by row)
    generators_ref.py near FILE VALUES...           (within 1e-6)
    generators_ref.py range FILE "LO .. HI"         (as the stack list prints it)
Exit status 0 when every sample matches exactly.
"""
import math
import struct
import sys


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def read_mat(path):
    with open(path, "rb") as f:
        data = f.read()
    typ, rows, cols, imagf, namlen = struct.unpack("<5i", data[:20])
    off = 20 + namlen
    prec = (typ // 10) % 10
    fmt, size = ("<f", 4) if prec == 1 else ("<d", 8)
    n = rows * cols
    col_major = [struct.unpack(fmt, data[off + i * size: off + (i + 1) * size])[0] for i in range(n)]
    # Row by row, x fastest.
    vals = [col_major[c * rows + r] for r in range(rows) for c in range(cols)]
    return cols, rows, vals


class Ran1:
    def __init__(self, ij, kl):
        assert 0 <= ij <= 31328 and 0 <= kl <= 30081
        i = (ij // 177) % 177 + 2
        j = ij % 177 + 2
        k = (kl // 169) % 178 + 1
        l = kl % 169
        self.u = [0.0] * 98
        for n in range(1, 98):
            s, t = 0.0, 0.5
            for _ in range(24):
                m = (((i * j) % 179) * k) % 179
                i, j, k = j, k, m
                l = (53 * l + 1) % 169
                if (l * m) % 64 >= 32:
                    s += t
                t *= 0.5
            self.u[n] = s
        self.c = 362436.0 / 16777216.0
        self.cd = 7654321.0 / 16777216.0
        self.cm = 16777213.0 / 16777216.0
        self.i97, self.j97 = 97, 33

    def next(self):
        uni = self.u[self.i97] - self.u[self.j97]
        if uni < 0:
            uni += 1.0
        self.u[self.i97] = uni
        self.i97 = 97 if self.i97 == 1 else self.i97 - 1
        self.j97 = 97 if self.j97 == 1 else self.j97 - 1
        self.c -= self.cd
        if self.c < 0:
            self.c += self.cm
        uni -= self.c
        if uni < 0:
            uni += 1.0
        return uni


def single(s):
    def red(p, mod):
        w = p & 0xFFFFFFFF
        sv = w - (1 << 32) if w >= 1 << 31 else w
        return abs(sv) % mod
    return Ran1(red(97 * s, 31329), red(33 * s, 30082))


def compare(got, want, what):
    bad = [(i, g, w) for i, (g, w) in enumerate(zip(got, want)) if g != w]
    if len(got) != len(want) or bad:
        print("%s: %d of %d samples differ, first %s" % (what, len(bad), len(want), bad[:3]))
        sys.exit(1)


def main():
    cmd, path = sys.argv[1], sys.argv[2]
    a = sys.argv[3:]
    xs, ys, got = read_mat(path)
    if cmd == "random":
        g = single(int(a[0]))
        if a[1] == "0":
            want = [f32(g.next()) for _ in range(xs * ys)]
        else:
            want = []
            for _ in range(xs * ys):
                s = g.next() + g.next() + g.next() + g.next()
                want.append(f32(s * 0.25))
        compare(got, want, "random")
    elif cmd in ("gauss", "ring"):
        v = [f32(float(t)) for t in a]
        want = []
        for r in range(ys):
            for c in range(xs):
                dx = (c + 0.5) / xs - v[0]
                dy = (r + 0.5) / ys - v[1]
                if cmd == "gauss":
                    w2 = v[2] * v[2]
                    want.append(f32(v[3] * math.exp(-(dx * dx + dy * dy) / w2)))
                else:
                    d = math.sqrt(dx * dx + dy * dy)
                    q = (d - v[2]) / (v[3] * v[3])
                    want.append(f32(v[4] * math.exp(-(q * q))))
        compare(got, want, cmd)
    elif cmd == "yslope":
        frac, scale, ex = [f32(float(t)) for t in a]
        h = 1 - frac
        l = 1 / h if h != 0 else 1.0
        want = []
        for r in range(ys):
            t = max(0.0, l * ((1 - r / ys) - h))
            want += [f32(t ** ex * scale)] * xs
        compare(got, want, "yslope")
    elif cmd == "delta":
        px, py, val = int(a[0]), int(a[1]), f32(float(a[2]))
        want = [0.0] * (xs * ys)
        want[(py % ys) * xs + px % xs] = val
        compare(got, want, "delta")
    elif cmd == "range":
        text = "%.2e .. %.2e" % (min(got), max(got))
        if text != a[0]:
            print("range", text)
            sys.exit(1)
    elif cmd == "equal":
        compare(got, [f32(float(t)) for t in a], "samples")
    elif cmd == "near":
        want = [float(t) for t in a]
        bad = [(i, g, w) for i, (g, w) in enumerate(zip(got, want)) if abs(g - w) > 1e-6]
        if len(got) != len(want) or bad:
            print("near: %d samples differ, first %s" % (len(bad), bad[:3]))
            sys.exit(1)
    else:
        sys.exit("unknown check " + cmd)


if __name__ == "__main__":
    main()
