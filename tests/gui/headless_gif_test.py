#!/usr/bin/env python3
"""The workbench and the headless runner write the same GIF files: one
script, run by `mox -vN script` on a private X server and by mox-cmd, saves
GIFs on the start-up palette, after "set water" to the start level, to
another level and back, and after a MAP palette; the files of the two
programs must be equal byte for byte, and their colour tables (read here
with struct, not by the program) must be the grey ramps around the level.
Everything this script starts it stops by process id.

    headless_gif_test.py --mox build/mox --runner build/tests/mox-cmd --source DIR [--modes 0 2]
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache folder left in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
import gui_test as gt  # noqa: E402
from gui_util import check, finish, start_xvfb, stop  # noqa: E402

# name of the file, the level its colour table is built for (None: the
# MAP palette), the script lines before the save
STEPS = [
    ("start.gif", 118, []),
    ("same.gif", 118, ["set water 118"]),
    ("w59.gif", 59, ["set water 59"]),
    ("back.gif", 118, ["set water 118"]),
    ("map.gif", None, ["getpal {map}"]),
    ("map128.gif", None, ["set water 128"]),
]


def script_text(d):
    lines = ["load " + os.path.join(d, "ramp.pgm")]
    for name, _, before in STEPS:
        lines += [b.format(map=os.path.join(d, "m.map")) for b in before] + ["save " + name]
    return "\n".join(lines + ["print all saved"]) + "\n"


def write_fixtures(d):
    """A 16 x 16 PGM holding every grey level once, and a MAP file whose
    entry e is (e, 3e mod 256, 255 - e)."""
    with open(os.path.join(d, "ramp.pgm"), "w") as f:
        f.write("P2\n16 16\n255\n")
        for r in range(16):
            f.write(" ".join(str(16 * r + c) for c in range(16)) + "\n")
    with open(os.path.join(d, "m.map"), "w") as f:
        f.write("a title\n")
        for e in range(1, 255):
            f.write("%d %d %d\n" % (e, (3 * e) % 256, 255 - e))


def colour_table(path):
    """The global colour table of a GIF file: a list of (r, g, b)."""
    with open(path, "rb") as f:
        b = f.read()
    if b[:6] not in (b"GIF87a", b"GIF89a") or len(b) < 13:
        return None
    flags, = struct.unpack("B", b[10:11])
    if not flags & 0x80:
        return None
    n = 2 << (flags & 7)
    t = b[13:13 + 3 * n]
    return [tuple(t[3 * i:3 * i + 3]) for i in range(n)]


def ramps(level):
    return [(gt.grey_level(i, level) * 4,) * 3 for i in range(256)]


def headless(args, d, script):
    r = subprocess.run([os.path.abspath(args.runner), script], cwd=d, stdin=subprocess.DEVNULL,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    return r.stdout.decode(errors="replace")


def compare(args, display, mode, fixtures):
    tag = "-v%d" % mode
    head = tempfile.mkdtemp(prefix="mox-headless-")
    script = os.path.join(fixtures, "s.txt")
    try:
        said = headless(args, head, script)
        check("all saved" in said, "%s headless: the script ran to its end" % tag)
        sess = gt.Session(args, display, mode, script)
        try:
            # The script loads a MAP palette at once, so the screen's colours
            # do not tell when the dialog is up: its messages do.
            sess.start()
            end = time.time() + 20
            while "all saved\n" not in sess.messages():
                if time.time() > end or sess.proc.poll() is not None:
                    break
                time.sleep(0.2)
            if not check("all saved\n" in sess.messages(),
                         "%s workbench: the script ran to its end" % tag):
                print(sess.stdout())
                return
            for name, level, _ in STEPS:
                a, b = os.path.join(sess.dir, name), os.path.join(head, name)
                with open(a, "rb") as f:
                    wa = f.read()
                with open(b, "rb") as f:
                    wb = f.read()
                check(wa == wb and len(wa) > 800,
                      "%s %s: the workbench's file and the headless one are equal" % (tag, name))
                table = colour_table(b)
                if level is not None:
                    check(table == ramps(level),
                          "%s %s: the colour table is the grey ramps at level %d" % (tag, name, level))
            start = colour_table(os.path.join(head, "start.gif"))
            check(start is not None and start[60] == (56, 56, 56) and start[117] == (112, 112, 112),
                  "%s the start-up table is the ramps, not entry i / 4" % tag)
            mp = colour_table(os.path.join(head, "map.gif"))
            check(mp is not None and mp[7] == (4, 20, 248),
                  "%s the MAP palette is in the table: %s" % (tag, mp and mp[7]))
        finally:
            sess.stop()
    finally:
        shutil.rmtree(head, ignore_errors=True)


def main():
    args = gt.gui_args(font=False, runner=True, modes=(0, 2))
    fixtures = tempfile.mkdtemp(prefix="mox-gif-fixtures-")
    xvfb, display = start_xvfb()
    try:
        write_fixtures(fixtures)
        with open(os.path.join(fixtures, "s.txt"), "w") as f:
            f.write(script_text(fixtures))
        for mode in args.modes:
            compare(args, display, mode, fixtures)
    finally:
        stop(xvfb, 5)
        shutil.rmtree(fixtures, ignore_errors=True)
    finish("check(s) failed", "all headless GIF checks passed")


if __name__ == "__main__":
    main()
