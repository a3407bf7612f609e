"""Plain numpy models of the terrain operators, for the checks of their
command tables: each check loads this module as m (a scratch m.py that
imports it) and compares what MOX wrote with the model.

    rd(path)              an Octave text matrix as a float array
    same(path, want, tol) exits 1, printing both, unless the file holds want
    block, double, half, rescale, zedge, nsmooth: the operators themselves
"""
import sys
import numpy as np
def rd(p):
    rows = [l.split() for l in open(p) if l.strip() and not l.startswith('#')]
    return np.array(rows, dtype=float)
def same(p, want, tol=1e-6):
    got = rd(p)
    if got.shape != want.shape or not np.allclose(got, want, rtol=tol, atol=tol):
        print(p, got, want, sep="\n")
        sys.exit(1)
def block(a, f):
    return f([np.roll(a, (dy, dx), axis=(0, 1)) for dy in (-1, 0, 1) for dx in (-1, 0, 1)], axis=0)
def double(a):
    h, w = a.shape
    n = np.zeros((2 * h, 2 * w))
    n[::2, ::2] = a
    at = lambda dy, dx: np.roll(n, (-dy, -dx), axis=(0, 1))
    diag = lambda: (at(1, 1) + at(1, -1) + at(-1, 1) + at(-1, -1)) / 4
    orth = lambda: (at(0, 1) + at(0, -1) + at(1, 0) + at(-1, 0)) / 4
    n[1::2, 1::2] = diag()[1::2, 1::2]
    n[1::2, 0::2] = orth()[1::2, 0::2]
    n[0::2, 1::2] = orth()[0::2, 1::2]
    n[0::2, 0::2] = diag()[0::2, 0::2]
    return n
def half(a):
    h, w = a.shape[0] // 2, a.shape[1] // 2
    return a[:2 * h, :2 * w].reshape(h, 2, w, 2).mean(axis=(1, 3))
def rescale(a, nx, ny):
    h, w = a.shape
    out = np.zeros((ny, nx))
    fx = w / nx * np.arange(nx)
    k = fx.astype(int)
    s = fx - k
    for i in range(ny):
        fy = h / ny * i
        g = int(fy)
        t = fy - g
        row = (1 - t) * a[g] + t * a[g + 1 if g < h - 1 else 0]
        row = np.append(row, row[0])
        out[i] = s * row[k + 1] + (1 - s) * row[k]
    return out
def gain(n, x):
    h = n * 0.5
    l = np.abs((np.arange(n) - h) / h)
    f = 3.141592653589793 / (1 - x)
    return np.where(l <= x, 1.0, 1 - (np.sin((l - x) * f - 1.5707963268) + 1) * 0.5)
def zedge(a, x, p):
    return a * np.power(np.outer(gain(a.shape[0], x), gain(a.shape[1], x)), p)
def nsmooth(a, n, lo, hi, wrap):
    for _ in range(2 * n):
        p = np.pad(a, 1, mode='wrap' if wrap else 'edge')
        nb = (p[:-2, 1:-1] + (p[1:-1, 2:] + p[1:-1, :-2]) + p[2:, 1:-1]) * 0.25
        a = np.where((a > lo) & (a < hi), nb, a)
    return a
