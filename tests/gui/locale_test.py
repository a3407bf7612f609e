#!/usr/bin/env python3
"""Numbers mean the same in a locale whose decimal mark is a comma
(de_DE.UTF-8): the workbench, at -v0 and -v2, reads "0.25" as a quarter
and writes "." as the decimal mark on the screen, in its messages, in an
Octave file (read back by numpy) and in a POV-Ray scene (read by POV-Ray);
the headless runner gives the same output and files in that locale as in
"C".  The locale is made with localedef when the machine lacks it; where
it cannot be made the test is skipped (status 77) with a note saying so.
Everything this script starts it stops by process id.

    locale_test.py --mox build/mox --font build/tests/mox-font --source DIR --runner build/tests/mox-cmd
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

sys.dont_write_bytecode = True  # no cache folder left in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from gui_util import check, finish, start_xvfb, stop  # noqa: E402
from gui_test import Font, Session, gui_args, msg_tail  # noqa: E402

COMMA_LOCALE = "de_DE.UTF-8"
SKIPPED = 77
POV_TOOL = os.path.normpath(os.path.join(HERE, "..", "pov_tool.py"))

# What both programs run: a decimal setting, an Octave file of a constant
# with a fractional value, and a scene with a fractional height scale.
LINES = [
    "set tolerance 0.25",
    "set",
    "const 8 8 0.375",
    "save c.oct",
    "gauss 0.5 0.5 0.3 0.5",
    "save g.png",
    "set hscale 1.5",
    "savepov s.pov",
    "load c.oct",
]


def decimal_mark(name):
    """The decimal mark of locale name, or None when there is no such locale."""
    probe = ("import locale\n"
             "try:\n"
             "    locale.setlocale(locale.LC_ALL, '')\n"
             "except locale.Error:\n"
             "    raise SystemExit(1)\n"
             "print(locale.localeconv()['decimal_point'])\n")
    r = subprocess.run([sys.executable, "-c", probe], env=dict(os.environ, LC_ALL=name),
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return r.stdout.decode().strip() if r.returncode == 0 else None


def comma_locale():
    """Makes sure the comma locale exists; skips the test when it cannot."""
    if decimal_mark(COMMA_LOCALE) == ",":
        return
    note = "localedef is missing (Debian's locales package has it)"
    if shutil.which("localedef"):
        r = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", COMMA_LOCALE],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if decimal_mark(COMMA_LOCALE) == ",":
            print("made the locale %s" % COMMA_LOCALE)
            return
        note = "localedef could not make it: %s" % r.stdout.decode(errors="replace").strip()
    print("SKIP: no locale %s with a comma as decimal mark; %s" % (COMMA_LOCALE, note))
    sys.exit(SKIPPED)


def vector(text, word):
    """The components of the first "word <a,b,c>" of a scene, as numbers."""
    m = re.search(re.escape(word) + r"\s*<([^>]*)>", text)
    return [float(v) for v in m.group(1).split(",")] if m else []


def near(got, want):
    return len(got) == len(want) and all(abs(a - b) < 1e-6 for a, b in zip(got, want))


def wait_file(path, done, timeout=6.0):
    end = time.time() + timeout
    while time.time() < end:
        if os.path.exists(path):
            with open(path, errors="replace") as f:
                text = f.read()
            if done(text):
                return text
        time.sleep(0.15)
    return ""


def check_files(where, folder):
    """The Octave file and the scene written in the comma locale."""
    oct_path = os.path.join(folder, "c.oct")
    text = wait_file(oct_path, lambda t: t.count("\n") >= 12)
    try:
        m = np.loadtxt(oct_path, comments="#")
    except (OSError, ValueError) as e:
        m = np.zeros(0)
        print("  numpy cannot read %s: %s" % (oct_path, e))
    check(m.shape == (8, 8) and np.all(m == 0.375) and "," not in text,
          "%s: the Octave file holds 0.375 everywhere, as numpy reads it" % where)
    scene_path = os.path.join(folder, "s.pov")
    scene = wait_file(scene_path, lambda t: t.endswith("object{HF1}\n"))
    check(near(vector(scene, "location"), [0.0, 1.6, -3.2]),
          "%s: the camera line reads as (0, 1.6, -3.2): %r"
          % (where, re.findall(r"location.*", scene)))
    check(near(vector(scene, "scale"), [2.0, 1.5, 2.0]),
          "%s: the height scale 1.5 reaches the scene: %r" % (where, re.findall(r"scale.*", scene)))
    r = subprocess.run([sys.executable, POV_TOOL, "render", scene_path], cwd=folder,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    check(r.returncode == 0, "%s: POV-Ray renders the scene %s"
          % (where, r.stdout.decode(errors="replace").strip()[-300:]))


def workbench(args, display, font, mode):
    sess = Session(args, display, mode)
    try:
        if not check(sess.start(), "-v%d main dialog up in %s" % (mode, COMMA_LOCALE)):
            print(sess.stdout())
            return
        sess.type_line(LINES[0])
        sess.type_line(LINES[1])
        want = ["tolerance:   0.250", "v_tile:      FALSE"]
        got = msg_tail(font, sess, want)
        check(got[-2:] == want, "-v%d 'set tolerance 0.25' then 'set' shows 0.250: %s"
              % (mode, got[-2:]))
        for line in LINES[2:]:
            sess.type_line(line)
        got = msg_tail(font, sess, ["read in c.oct: [8 x 8] range 0.38 .. 0.38"])
        check(got[-1:] == ["read in c.oct: [8 x 8] range 0.38 .. 0.38"],
              "-v%d the Octave file reads back as 0.375: %s" % (mode, got[-1:]))
        msgs = sess.messages()
        check("nearok:      0.100\n" in msgs and "sl-min:      1.000\n" in msgs
              and not re.search(r"\d,\d", msgs),
              "-v%d every number in the messages has a decimal point" % mode)
        check_files("-v%d" % mode, sess.dir)
    finally:
        sess.stop()


def runner_output(runner, env, folder):
    r = subprocess.run([runner], input="\n".join(LINES) + "\n", cwd=folder, env=env,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
    return r.stdout


def headless(runner):
    """The headless runner never takes the environment's locale."""
    with tempfile.TemporaryDirectory(prefix="mox-locale-") as c_dir, \
            tempfile.TemporaryDirectory(prefix="mox-locale-") as de_dir:
        c_env = dict(os.environ, LC_ALL="C")
        de_env = dict(os.environ, LC_ALL=COMMA_LOCALE, LANG=COMMA_LOCALE)
        in_c = runner_output(runner, c_env, c_dir)
        in_de = runner_output(runner, de_env, de_dir)
        check("tolerance:   0.250\n" in in_c and in_de == in_c,
              "headless runner: the same messages in %s as in C" % COMMA_LOCALE)
        with open(os.path.join(c_dir, "c.oct"), "rb") as a, \
                open(os.path.join(de_dir, "c.oct"), "rb") as b:
            check(a.read() == b.read(), "headless runner: the same Octave file in both")
        check_files("headless runner", de_dir)


def main():
    args = gui_args(("Xvfb", "xdotool", "import", "povray"), runner=True, modes=(0, 2))
    comma_locale()
    font = Font(args.font)
    headless(os.path.abspath(args.runner))
    # The workbench and everything it starts take the comma locale.
    os.environ["LC_ALL"] = COMMA_LOCALE
    os.environ["LANG"] = COMMA_LOCALE
    xvfb, display = start_xvfb()
    try:
        for mode in args.modes:
            workbench(args, display, font, mode)
    finally:
        stop(xvfb, 5)
    finish("locale check(s) failed", "all locale checks passed")


if __name__ == "__main__":
    main()
