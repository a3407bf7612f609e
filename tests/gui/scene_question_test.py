#!/usr/bin/env python3
"""The scene export's question in the workbench, at -v0, -v1 and -v2: with
a heightfield on the stack and no file saved or loaded, "savepov" asks
"No file name for height field" / "Save height field?"; Escape answers No
and the scene is written with the fallback image line.  With nothing on the
stack nothing is asked.  A remembered file POV-Ray cannot read is told
about and asked about the same way.  The options of a typed view give the
scene that the headless runner writes after the same lines.  Everything
this script starts it stops by process id.

    scene_question_test.py --mox build/mox --runner build/tests/mox-cmd
                           --font build/tests/mox-font --source DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache folder left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gui_util import check, finish, start_xvfb, stop  # noqa: E402
from gui_test import Font, Session, gui_args, msg_tail  # noqa: E402

FALLBACK = '   /*Unknown type*/gif "NoName.unk"\n'


CANNOT_USE = ("Warning: POV-Ray cannot use m.mat as a height field (a .mat file); it reads "
              "png, tga, gif, pot, pgm, pg8 and bmp files.\n")
VIEW_LINES = ["zero 16 8", "save w.png", "v t1 q s0 p9", "savepov wb.pov"]
DATE = re.compile(r"[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}")


def scene_text(sess, name, timeout=6.0):
    path = os.path.join(sess.dir, name)
    end = time.time() + timeout
    while time.time() < end:
        if os.path.exists(path):
            with open(path) as f:
                text = f.read()
            if text.endswith("object{HF1}\n") or text.endswith("#end\n"):
                return text
        time.sleep(0.15)
    return ""


def headless_scene(runner):
    """The scene the headless runner writes after VIEW_LINES, undated."""
    d = tempfile.mkdtemp(prefix="mox-headless-")
    try:
        subprocess.run([os.path.abspath(runner)], cwd=d, input="\n".join(VIEW_LINES) + "\n",
                       stdout=subprocess.DEVNULL, text=True, timeout=60, check=True)
        with open(os.path.join(d, "wb.pov")) as f:
            return DATE.sub("DATE", f.read(), 1)
    finally:
        shutil.rmtree(d, ignore_errors=True)


def question_rows(font, sess, shot):
    """The texts around the middle of the screen, where alerts stand.  The
    alert centres each line, so each line is read in a box of its own."""
    rows = []
    boxes = ((-150, 300), (-150, 150), (0, 150))   # whole width, then each half
    for y in range(sess.sh // 2 - 64, sess.sh // 2 + 48, 8):
        for r in (r for x, w in boxes
                  for r in font.read(shot, (sess.sw // 2 + x, y, w, 12), keep=False)):
            r = r.strip(" \x7f")
            if r and r not in rows:
                rows.append(r)
    return rows


def asked_rows(font, sess):
    rows = []

    def asked(s):
        rows[:] = question_rows(font, sess, s)
        return "No file name for height field" in rows and "Save height field?" in rows

    shown = sess.wait(asked, 10)
    return rows if shown is not None else None


def one_mode(args, display, font, mode, headless):
    sess = Session(args, display, mode)
    try:
        if not check(sess.start(), "-v%d main dialog up" % mode):
            return
        sess.type_line("savepov empty.pov")
        text = scene_text(sess, "empty.pov")
        check(FALLBACK in text, "-v%d empty stack: the scene is written without a question" % mode)
        sess.type_line("zero 8 8")
        msg_tail(font, sess, ["created [8x8] zero matrix."])
        sess.type_line("savepov s.pov")
        rows = asked_rows(font, sess)
        check(rows is not None and "Yes" in rows and "No" in rows,
              "-v%d the question with Yes and No: %s" % (mode, rows))
        sess.x("key", "Escape")
        text = scene_text(sess, "s.pov")
        check(FALLBACK in text, "-v%d No: the fallback image line" % mode)
        sess.type_line("print after")
        got = msg_tail(font, sess, [">print after", "after"])
        check(got[-1:] == ["after"], "-v%d the workbench goes on after the question" % mode)

        # A file POV-Ray cannot read: told, then asked as with no file.
        sess.type_line("save m.mat")
        sess.type_line("savepov m.pov")
        rows = asked_rows(font, sess)
        check(rows is not None and CANNOT_USE in sess.messages(),
              "-v%d a .mat file is told about and the question asked: %s" % (mode, rows))
        sess.x("key", "Escape")
        check(FALLBACK in scene_text(sess, "m.pov"), "-v%d then the fallback image line" % mode)

        # The options of a drawn view, then the scene: as headless.
        for line in VIEW_LINES[:-1]:
            sess.type_line(line + "; print done")
            msg_tail(font, sess, ["done"], timeout=20)
        sess.type_line(VIEW_LINES[-1])
        text = DATE.sub("DATE", scene_text(sess, "wb.pov"), 1)
        check(text == headless and "// Tile\n" in text
              and "   scale <  2.000000, 1.000000, 2.000000>\n" in text,
              "-v%d v t1 q: the scene is tiled and square, as headless" % mode)
    finally:
        sess.stop()


def main():
    args = gui_args(runner=True)
    font = Font(args.font)
    headless = headless_scene(args.runner)
    xvfb, display = start_xvfb()
    try:
        for mode in args.modes:
            one_mode(args, display, font, mode, headless)
    finally:
        stop(xvfb, 5)
    finish("scene question check(s) failed", "all scene question checks passed")


if __name__ == "__main__":
    main()
