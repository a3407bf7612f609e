#!/usr/bin/env python3
"""The menu bar, the file selectors, the view dumps, the help window and the
dialogs, driven for real under Xvfb at -v0, -v1 and -v2: each menu opened
with its Alt key and the item's underlined letter types its command
(checked in the log the File menu starts and stops, and in the message
channel's copy); the selectors load, save and run files typed into their
path field; Ctrl+V and Ctrl+Z dumps are checked with ImageMagick's identify
and by reading the PCX palette; the dialogs' OK writes the settings and
Cancel leaves them.

    menus_test.py --mox build/mox --font build/tests/mox-font --source DIR [--modes 0 1 2]
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache folder left in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
import gui_test as gt  # noqa: E402
from gui_util import check, finish, stop  # noqa: E402


def text_at(font, s, box, want):
    """Whether want is drawn somewhere in box, whatever the row spacing."""
    bx, by, bw, bh = box
    for py in range(8):
        for px in range(8):
            for y in range(by + py, by + bh - 7, 8):
                row = ""
                for x in range(bx + px, bx + bw - 7, 8):
                    ch = font.cell(s, x, y)
                    row += ch if ch else gt.UNKNOWN
                if want in row:
                    return True
    return False


def centre_box(sess, w, h):
    return ((sess.sw - w) // 2, (sess.sh - h) // 2, w, h)


def selector_title(sess):
    """Where the file selector (305 x 161, centred) has its title."""
    return ((sess.sw - 320) // 2, (sess.sh - 200) // 2, 320, 40)


def shown(sess, font, box, want, timeout=4.0):
    return sess.wait(lambda s: text_at(font, s, box, want), timeout) is not None


def gone(sess, font, box, want, timeout=4.0):
    return sess.wait(lambda s: not text_at(font, s, box, want), timeout) is not None


def alt(sess, *keys):
    """A menu title by its Alt key, then items by their letters."""
    sess.park()
    sess.x("key", "alt+" + keys[0])
    time.sleep(0.4)
    for k in keys[1:]:
        sess.x("key", k)
        time.sleep(0.4)


def selector_type(sess, font, title, text, erase=0):
    """In the open file selector: erase characters of the path, type text
    and press Enter."""
    ok = shown(sess, font, selector_title(sess), title)
    if erase:
        sess.x("key", "End")
        sess.x("key", "--repeat", erase, "--delay", 20, "BackSpace")
    sess.x("type", "--delay", 30, text)
    sess.x("key", "Return")
    time.sleep(0.6)
    return ok


def wait_messages(sess, want, timeout=6.0):
    end = time.time() + timeout
    while want not in sess.messages():
        if time.time() > end or sess.proc.poll() is not None:
            return False
        time.sleep(0.15)
    return True


def identify(path):
    r = subprocess.run(["identify", "-format", "%m %w %h", path], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL)
    return r.stdout.decode().strip()


def pcx_palette_is_grey(path):
    """The 256-colour palette after the 0x0C marker at the end of a PCX file
    is the grey palette: entry i is i/4 in 6-bit components, widened to
    8 bits as the screen shows it in the file."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 769 or data[-769] != 0x0C:
        return False
    pal = data[-768:]
    return all(pal[3 * i:3 * i + 3] == bytes(gt.grey(i)) for i in range(256))


def menus_and_files(sess, font, mode):
    d = sess.dir
    with open(os.path.join(d, "a.pgm"), "w") as f:
        f.write("P2\n4 2\n255\n0 50 100 150\n200 250 255 0\n")
    with open(os.path.join(d, "s.txt"), "w") as f:
        f.write("print from menu script\n")
    tag = "-v%d" % mode

    # File / Start Log: the selector offers moxlog.log; Enter takes it
    alt(sess, "f", "g")
    check(selector_type(sess, font, "Log to:", ""), "%s the log selector opens" % tag)
    check(wait_messages(sess, "Logging to file "), "%s Start Log types startlog" % tag)
    log = os.path.join(d, "moxlog.log")
    # the log item now reads Stop Log
    alt(sess, "f")
    menu = (sess.v + 10, 8, 220, 170)
    check(shown(sess, font, menu, "Stop Log"), "%s the File menu shows Stop Log" % tag)
    sess.x("key", "Escape")
    time.sleep(0.4)

    # File / Load HF image: a file typed into the selector's path field
    alt(sess, "f", "l")
    check(selector_type(sess, font, "Load HF Image", "a.pgm"), "%s the Load selector opens" % tag)
    check(wait_messages(sess, "read in "), "%s Load typed load and read the file" % tag)
    lines = gt.stack_lines(font, sess, "X: a.pgm" + " " * 10 + "[4 x 2]")
    check(lines[:1] == ["X: a.pgm" + " " * 10 + "[4 x 2]"], "%s X holds a.pgm: %s" % (tag, lines[:2]))

    # dumps of the view area and the whole screen, with their alerts
    sess.x("keydown", "ctrl")
    sess.x("key", "v")
    sess.x("keyup", "ctrl")
    alert_box = centre_box(sess, 300, 60)
    check(shown(sess, font, alert_box, "View saved to") and
          text_at(font, sess.shot(), alert_box, "MKdmp000.pcx"),
          "%s Ctrl+V confirms View saved to MKdmp000.pcx" % tag)
    sess.x("key", "Return")
    gone(sess, font, alert_box, "View saved to")
    sess.park()
    sess.x("keydown", "ctrl")
    sess.x("key", "z")
    sess.x("keyup", "ctrl")
    check(shown(sess, font, alert_box, "Screen saved to"), "%s Ctrl+Z confirms" % tag)
    sess.x("key", "Return")
    gone(sess, font, alert_box, "Screen saved to")
    alt(sess, "f", "d")
    check(shown(sess, font, alert_box, "MKdmp002.pcx"), "%s File / Dump View" % tag)
    sess.x("key", "Return")
    gone(sess, font, alert_box, "MKdmp002.pcx")
    v = sess.v
    for name, size in (("MKdmp000.pcx", (v, v)), ("MKdmp001.pcx", (sess.sw, sess.sh)),
                       ("MKdmp002.pcx", (v, v))):
        p = os.path.join(d, name)
        got = identify(p) if os.path.exists(p) else "missing"
        check(got == "PCX %d %d" % size, "%s %s is a %dx%d PCX: %s" % ((tag, name) + size + (got,)))
        check(os.path.exists(p) and pcx_palette_is_grey(p), "%s %s carries the grey palette"
              % (tag, name))
    sess.type_line("dump shot.gif")
    check(wait_messages(sess, "Saved view to shot.gif\n") and
          identify(os.path.join(d, "shot.gif")) == "GIF %d %d" % (v, v),
          "%s dump shot.gif writes a %dx%d GIF" % (tag, v, v))

    # View / Histogram and View / Palette / Sky type their commands
    alt(sess, "v", "h")
    alt(sess, "v", "p", "s")
    # File / Save HF image: the selector suggests the loaded file's path
    alt(sess, "f", "s")
    check(selector_type(sess, font, "Save HF Image to :", "b.png", erase=len("a.pgm")),
          "%s the Save selector opens" % tag)
    b = os.path.join(d, "b.png")
    check(wait_messages(sess, ">save " + b + "\n") and identify(b) == "PNG 4 2",
          "%s Save wrote b.png (identify: %s)" % (tag, identify(b) if os.path.exists(b) else "-"))
    # again: the file exists; No reopens the selector, Esc there gives up
    alt(sess, "f", "s")
    selector_type(sess, font, "Save HF Image to :", "")
    question = centre_box(sess, 600, 60)
    check(shown(sess, font, question, "already exists. Overwrite?"),
          "%s saving over b.png asks first" % tag)
    sess.x("key", "n")
    check(shown(sess, font, selector_title(sess), "Save HF Image to :"),
          "%s No opens the selector again" % tag)
    sess.x("key", "Escape")
    time.sleep(0.4)
    alt(sess, "f", "g")
    check(wait_messages(sess, "Logfile closed.\n"), "%s Stop Log types stoplog" % tag)

    # File / Run Script (after the log: a script's end closes the log)
    alt(sess, "f", "r")
    check(selector_type(sess, font, "Run Script:", "s.txt"), "%s the Run selector opens" % tag)
    check(wait_messages(sess, "from menu script\n"), "%s Run Script runs the script" % tag)
    msgs = sess.messages()
    typed = [l for l in msgs.split("\n") if l.startswith(">")]
    want = [">startlog " + log, ">load " + os.path.join(d, "a.pgm"), ">dump shot.gif", ">hist",
            ">pal sky", ">save " + b, ">stoplog", ">run " + os.path.join(d, "s.txt")]
    check([t for t in typed if t in want] == want, "%s the menus typed, in order: %s" % (tag, typed))
    try:
        with open(log) as f:
            logged = f.read().split("\n")
    except OSError:
        logged = []
    check(logged[0].startswith("# MOX Logfile started") and
          [l for l in logged[1:] if l] == [w[1:] for w in want[1:-1]] + ["# ------"],
          "%s the log holds the menus' commands: %s" % (tag, logged))


def help_windows(sess, font, source):
    # Help opens the index; its buttons show their first word's topic
    alt(sess, "h")
    check(sess.wait(lambda s: gt.help_index_title(s, sess, font), 4) is not None,
          "Help opens the help index")
    sess.x("key", "Escape")
    time.sleep(0.4)
    # a panel heading: "Views" asks for the topic views
    v = sess.v
    sess.click(v + 120 + 20, 24)
    topic = gt.help_topic_text(source, "views") or ""
    want = [l for l in topic.split("\n") if l]
    got = gt.help_window(sess, font, len(want))
    check(want and got[:2] == want[:2], "the Views heading shows the views topic: %s" % got[:2])
    sess.x("key", "Return")
    time.sleep(0.4)


def field_edit(sess, x, y, text):
    sess.x("mousemove", x + 5, y + 5)
    time.sleep(0.3)
    sess.x("key", "End")
    sess.x("key", "--repeat", 12, "--delay", 20, "BackSpace")
    sess.x("type", "--delay", 30, text)


def settings_line(sess, name):
    before = len(sess.messages())
    sess.type_line("set")
    wait_messages(sess, "v_tile:")
    for line in sess.messages()[before:].split("\n"):
        if line.startswith(name + ":"):
            return line
    return None


def dialogs(sess, font):
    # Each dialog's OK writes the setting of a field, Cancel leaves it:
    # the menu keys, the dialog's size and title, the field, the setting.
    rows = (
        (("s",), (200, 300), "Set Variables", (100, 30), "histbins", ("7", "9"),
         "histbins:    7"),
        (("v", "s"), (455, 405), "3D Parameters", (360, 265), "nearok", ("0.5", "0.7"),
         "nearok:      0.500"),
    )
    for keys, (w, h), title, (fx, fy), name, (ok_text, cancel_text), want in rows:
        x0, y0, _, _ = centre_box(sess, w, h)
        for text, key in ((ok_text, "Return"), (cancel_text, "Escape")):
            alt(sess, *keys)
            shown(sess, font, (x0, y0, w, 20), title)
            field_edit(sess, x0 + fx, y0 + fy, text)
            sess.x("key", key)
            time.sleep(0.5)
            got = settings_line(sess, name)
            check(got == want, "%s %s: %s" % (title, key, got))
    # Save Orb: the selector, then the orb dialog; OK types saveorb with
    # the level, Cancel types nothing
    x0, y0, _, _ = centre_box(sess, 200, 150)
    o = os.path.join(sess.dir, "o.inc")
    for key in ("Return", "Escape"):
        before = sess.messages().count(">saveorb")
        alt(sess, "f", "o")
        selector_type(sess, font, "Save to :", "o.inc", erase=len("*.*"))
        if key == "Escape":   # o.inc exists by now
            sess.x("key", "y")
            time.sleep(0.4)
        check(shown(sess, font, (x0, y0, 200, 80), "feature scale"), "the orb dialog opens")
        field_edit(sess, x0 + 5, y0 + 35, "2")
        sess.x("key", key)
        time.sleep(0.6)
        count = sess.messages().count(">saveorb")
        if key == "Return":
            check(count == before + 1 and wait_messages(sess, "Recursion level = 2") and
                  os.path.exists(o), "the orb dialog's OK types saveorb and the level is 2")
        else:
            check(count == before, "the orb dialog's Cancel types nothing")


def quit_by_menu(sess, font):
    alt(sess, "f", "q")
    check(shown(sess, font, centre_box(sess, 320, 60), "Really want to quit?"),
          "File / Quit asks first")
    sess.x("key", "y")
    try:
        status = sess.proc.wait(5)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, "Yes ends the program with status 0 (%s)" % status)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mox", required=True)
    ap.add_argument("--font", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--modes", type=int, nargs="*", default=[0, 1, 2])
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "identify"):
        if not shutil.which(tool):
            raise SystemExit("%s is missing (tools/setup.sh installs it)" % tool)
    font = gt.Font(args.font)
    xvfb, display = gt.start_xvfb()
    try:
        for mode in args.modes:
            print("mode -v%d" % mode)
            sess = gt.Session(args, display, mode)
            try:
                if not check(sess.start(), "-v%d main dialog up" % mode):
                    print(sess.stdout())
                    continue
                menus_and_files(sess, font, mode)
                if mode == args.modes[0]:
                    help_windows(sess, font, args.source)
                dialogs(sess, font)
                quit_by_menu(sess, font)
            finally:
                sess.stop()
    finally:
        stop(xvfb, 5)
    finish("menu check(s) failed", "all menu checks passed")


if __name__ == "__main__":
    main()
