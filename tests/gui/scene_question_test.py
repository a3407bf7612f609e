#!/usr/bin/env python3
"""The scene export's question in the workbench, at -v0, -v1 and -v2: with
a heightfield on the stack and no file saved or loaded, "savepov" asks
"No file name for height field" / "Save height field?"; Escape answers No
and the scene is written with the fallback image line.  With nothing on the
stack nothing is asked.  Everything this script starts it stops by process id.

    scene_question_test.py --mox build/mox --font build/tests/mox-font --source DIR
"""
import argparse
import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # no cache folder left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gui_util import check, finish, start_xvfb, stop  # noqa: E402
from gui_test import Font, Session, msg_tail  # noqa: E402

FALLBACK = '   /*Unknown type*/gif "NoName.unk"\n'


def scene_text(sess, name, timeout=6.0):
    path = os.path.join(sess.dir, name)
    end = time.time() + timeout
    while time.time() < end:
        if os.path.exists(path):
            with open(path) as f:
                text = f.read()
            if text.endswith("object{HF1}\n"):
                return text
        time.sleep(0.15)
    return ""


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


def one_mode(args, display, font, mode):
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
        rows = []

        def asked(s):
            rows[:] = question_rows(font, sess, s)
            return "No file name for height field" in rows and "Save height field?" in rows

        shown = sess.wait(asked, 10)
        check(shown is not None and "Yes" in rows and "No" in rows,
              "-v%d the question with Yes and No: %s" % (mode, rows))
        sess.x("key", "Escape")
        text = scene_text(sess, "s.pov")
        check(FALLBACK in text, "-v%d No: the fallback image line" % mode)
        sess.type_line("print after")
        got = msg_tail(font, sess, [">print after", "after"])
        check(got[-1:] == ["after"], "-v%d the workbench goes on after the question" % mode)
    finally:
        sess.stop()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mox", required=True)
    ap.add_argument("--font", required=True)
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            raise SystemExit("%s is missing (tools/setup.sh installs it)" % tool)
    font = Font(args.font)
    xvfb, display = start_xvfb()
    try:
        for mode in (0, 1, 2):
            one_mode(args, display, font, mode)
    finally:
        stop(xvfb, 5)
    finish("scene question check(s) failed", "all scene question checks passed")


if __name__ == "__main__":
    main()
