#!/usr/bin/env python3
"""Independent makers and readers of heightfield files for the format cases.

    python3 formats_tool.py 'python statements'

runs the statements with numpy as np and the helpers below in scope; a
failing assert fails the check.  Nothing here shares code with the program:
MAT and PGM bytes are parsed with struct and numpy, PNG chunks with zlib,
and images are decoded by netpbm or ImageMagick through netpbm().
"""
import os
import struct
import subprocess
import sys
import zlib

import numpy as np

sys.dont_write_bytecode = True  # no cache folder left in the source tree
from pnm_header import pnm_header  # noqa: E402


def raw(path):
    with open(path, "rb") as f:
        return f.read()


def put(path, data):
    with open(path, "wb") as f:
        f.write(data)


def mkmat(path, real, imag=None, mtype=10, name=b"topo\0", double=False, namlen=None):
    """A level-4 MAT file, little-endian, column by column."""
    real = np.atleast_2d(np.asarray(real))
    rows, cols = real.shape
    dt = "<f8" if double else "<f4"
    head = struct.pack("<5i", mtype, rows, cols, 0 if imag is None else 1,
                       len(name) if namlen is None else namlen)
    body = real.T.astype(dt).tobytes()
    if imag is not None:
        body += np.atleast_2d(np.asarray(imag)).T.astype(dt).tobytes()
    put(path, head + name + body)


def loadmat(path):
    """(real, imag or None, name) of a level-4 single or double MAT file."""
    b = raw(path)
    mtype, rows, cols, imagf, namlen = struct.unpack("<5i", b[:20])
    assert mtype in (0, 10), mtype
    dt = "<f4" if mtype == 10 else "<f8"
    size = np.dtype(dt).itemsize * rows * cols
    off = 20 + namlen
    real = np.frombuffer(b[off:off + size], dt).reshape(cols, rows).T
    imag = None
    if imagf:
        imag = np.frombuffer(b[off + size:off + 2 * size], dt).reshape(cols, rows).T
    assert len(b) == off + size * (2 if imagf else 1), "trailing or missing bytes"
    return real, imag, b[20:off]


def parse_pnm(b):
    """(array, maxval) of a PGM/PPM in plain or raw form; colour as (h, w, 3)."""
    magic, w, h, maxval, i = pnm_header(b)
    ch = 3 if magic in (b"P3", b"P6") else 1
    if magic in (b"P2", b"P3"):
        a = np.array(b[i:].split(), dtype=np.int64)[:w * h * ch]
    else:
        i += 1
        dt = ">u2" if maxval > 255 else "u1"
        a = np.frombuffer(b[i:], dt)[:w * h * ch].astype(np.int64)
    a = a.reshape(h, w, ch) if ch == 3 else a.reshape(h, w)
    return a, maxval


def netpbm(cmd):
    """Runs a shell pipeline that writes a PNM image and parses it."""
    out = subprocess.run(cmd, shell=True, check=True, stdout=subprocess.PIPE).stdout
    return parse_pnm(out)


def _chunk(kind, data):
    c = kind + data
    return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xffffffff)


def mkpng(path, rows, depth, ctype, palette=None, extra=b""):
    """A PNG from rows of sample values (no filtering, one IDAT)."""
    rows = [list(r) for r in rows]
    h, w = len(rows), len(rows[0])
    spp = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    data = b""
    for r in rows:
        line = b"\0"
        if depth == 16:
            line += b"".join(struct.pack(">H", v) for v in r)
        elif depth == 8:
            line += bytes(r)
        else:
            bits = "".join(format(v, "0%db" % depth) for v in r)
            bits += "0" * (-len(bits) % 8)
            line += bytes(int(bits[k:k + 8], 2) for k in range(0, len(bits), 8))
        data += line
    w_px = w // spp
    png = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w_px, h, depth, ctype, 0, 0, 0))
    if palette is not None:
        png += _chunk(b"PLTE", bytes(v for rgb in palette for v in rgb))
    png += extra + _chunk(b"IDAT", zlib.compress(data)) + _chunk(b"IEND", b"")
    put(path, png)


def pngchunks(path):
    """{chunk type: [data, ...]} after checking the signature and every CRC."""
    b = raw(path)
    assert b[:8] == b"\x89PNG\r\n\x1a\n"
    i, out = 8, {}
    while i < len(b):
        n, = struct.unpack(">I", b[i:i + 4])
        kind, data = b[i + 4:i + 8], b[i + 8:i + 8 + n]
        crc, = struct.unpack(">I", b[i + 8 + n:i + 12 + n])
        assert crc == zlib.crc32(kind + data) & 0xffffffff, "bad CRC in " + kind.decode()
        out.setdefault(kind.decode(), []).append(data)
        i += 12 + n
    assert "IEND" in out
    return out


def largest_mapping(commands):
    """The largest anonymous memory mapping, in bytes, that the headless
    runner ($MOX_CMD) asks for while it runs the command lines, refused
    requests included, as strace sees it.  Address space a sanitizer only
    reserves (MAP_NORESERVE) is left out, and the leak check, which cannot
    run under a tracer, is turned off."""
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    subprocess.run(["strace", "-f", "-e", "trace=mmap", "-o", "mmap.trace",
                    os.environ["MOX_CMD"]], input=commands.encode(), env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    big = 0
    with open("mmap.trace") as f:
        for line in f:
            if "mmap(" in line and "MAP_ANONYMOUS" in line and "MAP_NORESERVE" not in line:
                big = max(big, int(line.split("mmap(", 1)[1].split(", ")[1]))
    return big


def gif_palette(path):
    """The global colour table of a GIF file as a (n, 3) array."""
    b = raw(path)
    assert b[:6] in (b"GIF87a", b"GIF89a")
    flags = b[10]
    assert flags & 0x80, "no global colour table"
    n = 2 << (flags & 7)
    return np.frombuffer(b[13:13 + 3 * n], np.uint8).reshape(n, 3).astype(np.int64)


def grey_ramps(water=118):
    """The colour table a GIF carries on the grey start-up palette: entries
    1..254 rebuilt as two ramps, 0 to 29 up to the water level and 29 to 63
    above it (6-bit grey, 4 times in the file); 0 black, 255 white."""
    v = [0] + [29 * i // water if i <= water else 29 + 34 * (i - water) // (254 - water)
               for i in range(1, 255)] + [63]
    return np.repeat(np.array(v, np.int64)[:, None] * 4, 3, axis=1)


def mkbmp(path, rows, bits, palette=None, compression=0, data=None, gap=0, topdown=False,
          info=40):
    """A Windows BMP from rows of pixel values (top row first); 24-bit
    pixels are (r, g, b).  data replaces the pixel bytes (run-length codes);
    gap puts that many bytes between the colour table and the pixels."""
    h, w = len(rows), len(rows[0])
    if data is None:
        data = b""
        order = rows if topdown else rows[::-1]
        for r in order:
            if bits == 24:
                line = b"".join(bytes([p[2], p[1], p[0]]) for p in r)
            elif bits == 8:
                line = bytes(r)
            elif bits in (16, 32):
                line = b"".join(int(v).to_bytes(bits // 8, "little") for v in r)
            else:
                bs = "".join(format(v, "0%db" % bits) for v in r)
                bs += "0" * (-len(bs) % 8)
                line = bytes(int(bs[k:k + 8], 2) for k in range(0, len(bs), 8))
            line += b"\0" * (-len(line) % 4)
            data += line
    pal = b"".join(bytes([c[2], c[1], c[0], 0]) for c in (palette or []))
    off = 14 + info + len(pal) + gap
    ih = struct.pack("<iiiHHIIiiII", info, w, -h if topdown else h, 1, bits, compression,
                     len(data), 2835, 2835, len(palette or []), 0)
    ih += b"\0" * (info - 40)
    fh = b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off)
    put(path, fh + ih + pal + b"\0" * gap + data)


def bmp_fields(path):
    """(information header size, bits per pixel, compression) of a BMP."""
    info, = struct.unpack("<I", raw(path)[14:18])
    bits, compression = struct.unpack("<HI", raw(path)[28:34])
    return info, bits, compression


def bmp_grow_header(src, dst, info):
    """src, a BMP with a 40-byte information header, with that header
    padded with zero bytes to info bytes (a later Windows header)."""
    b = raw(src)
    assert bmp_fields(src)[0] == 40
    extra = info - 40
    off, = struct.unpack("<I", b[10:14])
    head = b"BM" + struct.pack("<IHHI", len(b) + extra, 0, 0, off + extra)
    put(dst, head + struct.pack("<I", info) + b[18:54] + bytes(extra) + b[54:])


def bmp_palette(path):
    """The colour table of a BMP with a Windows header as (n, 3) RGB."""
    b = raw(path)
    info, = struct.unpack("<I", b[14:18])
    off, = struct.unpack("<I", b[10:14])
    n = (off - 14 - info) // 4
    t = np.frombuffer(b[14 + info:14 + info + 4 * n], np.uint8).reshape(n, 4)
    return t[:, 2::-1].astype(np.int64)


def mkpcx(path, w, h, planes, rows_bytes, bpl=None, bits=8, palette=True):
    """A PCX file of already run-length coded rows (bytes)."""
    bpl = w if bpl is None else bpl
    head = bytes([10, 5, 1, bits]) + struct.pack("<HHHHHH", 0, 0, w - 1, h - 1, 72, 72)
    head += bytes(48) + bytes([0, planes]) + struct.pack("<HH", bpl, 1) + bytes(58)
    assert len(head) == 128
    body = b"".join(rows_bytes)
    if palette and planes == 1:
        body += bytes([12]) + bytes(768)
    put(path, head + body)


def f32(v):
    return np.float32(v)


if __name__ == "__main__":
    exec(sys.argv[1], dict(globals()))
