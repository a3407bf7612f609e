#!/usr/bin/env python3
"""Independent models of the Fourier filters and the gradient-noise
generators, for the checks of the filter and noise cases.

    python3 spectral_model.py 'python statements'

runs the statements with numpy as np, the MAT helpers of formats_tool and
the models below in scope; a failing assert fails the check.  The noise
model draws its tables from the C library's random() through ctypes, the
same source the program uses, and follows the generators' rounding to
single precision step by step.
"""
import ctypes
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from formats_tool import loadmat, mkmat  # noqa: E402,F401

F = np.float32


# ---- Fourier filters

def filter_gain(x, y, f0, order, kind):
    """The gain array (rows y, columns x) of the radial filter: kind is
    'lp', 'hp', 'bp' or 'br'.  Each frequency index is min(i, n - i); a
    frequency that is its own mirror is weighted twice (gain squared)."""
    if f0 == 0:
        f0 = -0.00001
    big_r = math.sqrt(x * x // 4 + y * y // 4)
    ci = np.minimum(np.arange(x), x - np.arange(x))
    rj = np.minimum(np.arange(y), y - np.arange(y))
    r = np.sqrt(ci[None, :] ** 2.0 + rj[:, None] ** 2.0) / big_r
    if kind in ("bp", "br"):
        p = (order * f0) ** 2.0
        g = (1 / p) / (1 / p + (1 - r / f0) ** 2.0)
    else:
        g = 1 / ((r / f0) ** order + 1)
    if kind in ("hp", "br"):
        g = 1 - g
    g = g.copy()
    for j in self_mirrors(y):
        for i in self_mirrors(x):
            g[j, i] = g[j, i] ** 2
    return g


def self_mirrors(n):
    return [0, n // 2] if n % 2 == 0 and n > 1 else [0]


def filtered(x, f0, order, kind):
    """A real field filtered through the frequency domain."""
    g = filter_gain(x.shape[1], x.shape[0], f0, order, kind)
    return np.real(np.fft.ifft2(np.fft.fft2(x.astype(np.float64)) * g))


# ---- Gradient noise

libc = ctypes.CDLL(None)
libc.random.restype = ctypes.c_long


def noise_tables(seed):
    libc.srandom(ctypes.c_uint(seed & 0xffffffff))

    def draw():
        return F((libc.random() % 512) - 256) / F(256)

    perm = list(range(256))
    grad = []
    for i in range(256):
        for _ in range(3):
            draw()
        while True:
            g = [draw(), draw(), draw()]
            n = F(math.sqrt(F(F(g[0] * g[0] + g[1] * g[1]) + g[2] * g[2])))
            if n != 0:
                break
        grad.append([F(c / n) for c in g])
    for i in range(255, 0, -1):
        j = libc.random() % 256
        perm[i], perm[j] = perm[j], perm[i]
    perm += perm[:258]
    grad += grad[:258]
    return perm, grad


class Noise:
    def __init__(self, seed):
        self.perm, self.grad = noise_tables(seed)

    def __call__(self, x, y, z):
        P, G = self.perm, self.grad

        def cell(v):
            t = float(v) + 4096.0
            w = math.trunc(t)
            b0 = w % 256
            r0 = F(t - w)
            return b0, (b0 + 1) % 256, r0, F((t - w) - 1.0)

        bx0, bx1, rx0, rx1 = cell(x)
        by0, by1, ry0, ry1 = cell(y)
        bz0, bz1, rz0, rz1 = cell(z)
        i, j = P[bx0], P[bx1]
        b00, b10, b01, b11 = P[i + by0], P[j + by0], P[i + by1], P[j + by1]

        def s(t):
            return F(F(t * t) * F(F(3) - F(2) * t))

        def g(k, a, b, c):
            q = G[k]
            return F(F(F(a * q[0]) + F(b * q[1])) + F(c * q[2]))

        def lerp(t, a, b):
            return F(a + F(t * F(b - a)))

        sx, sy, sz = s(rx0), s(ry0), s(rz0)
        u, v = g(b00 + bz0, rx0, ry0, rz0), g(b10 + bz0, rx1, ry0, rz0)
        a = lerp(sx, u, v)
        u, v = g(b01 + bz0, rx0, ry1, rz0), g(b11 + bz0, rx1, ry1, rz0)
        b = lerp(sx, u, v)
        c = lerp(sy, a, b)
        u, v = g(b00 + bz1, rx0, ry0, rz1), g(b10 + bz1, rx1, ry0, rz1)
        a = lerp(sx, u, v)
        u, v = g(b01 + bz1, rx0, ry1, rz1), g(b11 + bz1, rx1, ry1, rz1)
        b = lerp(sx, u, v)
        d = lerp(sy, a, b)
        return lerp(sz, c, d)


def weights(h, lac, octaves):
    top = max(1, math.ceil(octaves))
    return [(lac ** k) ** -h for k in range(top + 1)]


def hmf(seed, n, h=1.0, lac=2.0, octaves=7.0, offset=0.5, scale=4.0, valexp=1.0):
    noise, w = Noise(seed), weights(h, lac, octaves)
    out = np.zeros((n, n), np.float32)
    for i in range(n):
        fy = float(F(i / n))
        for j in range(n):
            p = [F(j / n * scale), F(scale * fy), F(0)]
            value = float(noise(*p)) + offset
            p = [F(float(c) * lac) for c in p]
            k = 1
            while k < octaves:
                incr = (float(noise(*p)) + offset) * w[k]
                for _ in range(int(valexp) if valexp >= 1 else 0):
                    incr *= value
                p = [F(float(c) * lac) for c in p]
                value += incr
                k += 1
            rem = octaves - math.trunc(octaves)
            if rem != 0:
                incr = (float(noise(*p)) + offset) * w[k]
                value += rem * incr * value
            out[i, j] = value
    return out


def rmf(seed, n, h=1.0, lac=2.1, octaves=7.0, offset=1.0, gain=1.0, scale=4.0):
    noise, w = Noise(seed), weights(h, lac, octaves)
    out = np.zeros((n, n), np.float32)
    for i in range(n):
        for j in range(n):
            p = [F(j / n * scale), F(scale * (i / n)), F(0)]
            signal = (offset - abs(float(noise(*p)))) ** 2
            result = signal
            k = 1
            while k < octaves:
                p = [F(float(c) * lac) for c in p]
                weight = min(1.0, max(0.0, signal * gain))
                signal = (offset - abs(float(noise(*p)))) ** 2 * weight
                result += signal * w[k]
                k += 1
            out[i, j] = result
    return out


def turbulence(seed, n, lofreq=4.0, hifreq=32.0, scale=4.0):
    noise = Noise(seed)
    out = np.zeros((n, n), np.float32)
    for i in range(n):
        for j in range(n):
            q = [F(float(F(j / n * scale)) + 123.456), F(scale * (i / n)), F(0)]
            t, f = 0.0, lofreq
            while f < hifreq:
                t += abs(float(noise(*q))) / f
                q = [F(float(c) * 2) for c in q]
                f *= 2
            out[i, j] = t - 0.3
    return out


def normalized(a):
    a = a.astype(np.float64)
    return (a - a.min()) / (a.max() - a.min())


if __name__ == "__main__":
    exec(sys.argv[1], dict(globals()))
