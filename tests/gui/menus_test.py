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
import tempfile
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
    got = gt.msg_tail(font, sess, [">stoplog", "Logfile closed."])
    check(got[-2:] == [">stoplog", "Logfile closed."],
          "%s the message window shows the typed stoplog: %s" % (tag, got[-2:]))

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
    # The 3D Parameters' OK also draws the 3-D view of X again (the view
    # area shows one).
    sess.type_line("view r")
    wait_messages(sess, ">view r\n")
    time.sleep(1.0)
    rows = (
        (("s",), (200, 300), "Set Variables", (100, 30), "histbins", ("7", "9"),
         "histbins:    7", None),
        (("v", "s"), (455, 405), "3D Parameters", (360, 265), "nearok", ("0.5", "0.7"),
         "nearok:      0.500", ">view r\n"),
    )
    for keys, (w, h), title, (fx, fy), name, (ok_text, cancel_text), want, typed in rows:
        x0, y0, _, _ = centre_box(sess, w, h)
        for text, key in ((ok_text, "Return"), (cancel_text, "Escape")):
            views = sess.messages().count(typed) if typed else 0
            alt(sess, *keys)
            shown(sess, font, (x0, y0, w, 20), title)
            field_edit(sess, x0 + fx, y0 + fy, text)
            sess.x("key", key)
            time.sleep(0.5)
            if typed:
                time.sleep(1.0)
                n = sess.messages().count(typed) - views
                check(n == (1 if key == "Return" else 0),
                      "%s %s types %r %d time(s)" % (title, key, typed, n))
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
        field_edit(sess, x0 + 5, y0 + 35, "2" if key == "Return" else "3")
        sess.x("key", key)
        time.sleep(0.6)
        count = sess.messages().count(">saveorb")
        if key == "Return":
            check(count == before + 1 and wait_messages(sess, "Recursion level = 2") and
                  os.path.exists(o), "the orb dialog's OK types saveorb and the level is 2")
        else:
            check(count == before, "the orb dialog's Cancel types nothing")
            n = sess.messages().count("Recursion level = 2")
            sess.type_line("saveorb o2.inc")
            check(wait_messages(sess, ">saveorb o2.inc\n") and
                  wait_messages(sess, "Recursion level = 2") and
                  sess.messages().count("Recursion level = 2") == n + 1,
                  "after Cancel the orb level is still 2")

    # "GIF" chosen in Set Variables' list: the next screen dump is a GIF
    x0, y0, _, _ = centre_box(sess, 200, 300)
    alt(sess, "s")
    shown(sess, font, (x0, y0, 200, 20), "Set Variables")
    sess.click(x0 + 120, y0 + 230 + 4 + 8)   # row 1 of the dump type list
    sess.park()
    sess.x("key", "Return")
    time.sleep(0.5)
    sess.x("keydown", "ctrl")
    sess.x("key", "z")
    sess.x("keyup", "ctrl")
    gif = "MKdmp000.gif"   # numbered per type: the first GIF dump
    alert_box = centre_box(sess, 300, 60)
    check(shown(sess, font, alert_box, gif), "with GIF chosen Ctrl+Z saves %s" % gif)
    sess.x("key", "Return")
    gone(sess, font, alert_box, gif)
    p = os.path.join(sess.dir, gif)
    got = identify(p) if os.path.exists(p) else "missing"
    check(got == "GIF %d %d" % (sess.sw, sess.sh), "%s is a screen-sized GIF: %s" % (gif, got))


def help_file_limits(args, display, font):
    """A help file of our own: a topic taller than the screen opens a window
    of the screen's height (its text scrolls), and a last topic without its
    closing line is reported as corrupted."""
    src = tempfile.mkdtemp(prefix="mox-help-")
    os.makedirs(os.path.join(src, "resources"))
    with open(os.path.join(src, "resources", "mox.hlp"), "w") as f:
        f.write("opening\n#tall\n" + "".join("line %d\n" % i for i in range(100)) +
                "#\n#broken\nno end\n")
    sess = gt.Session(argparse.Namespace(mox=args.mox, source=src), display, 0)
    try:
        if not check(sess.start(), "-v0 with a help file of 100 lines: main dialog up"):
            return
        sess.park()
        sess.x("type", "--delay", 30, "tall")
        sess.key("F1")
        # capped: the window fills the screen's height from its top edge
        x0 = (sess.sw - gt.HELP_TEXT_W) // 2
        up = sess.wait(lambda s: text_at(font, s, (x0 + 92, 0, 144, 16), "MOX Command Help"))
        check(up is not None, "a 100-line topic opens a window at the screen's top")
        if up:
            check(gt.close(up.rgb(x0 + 300, sess.sh - 3), gt.grey(160)) and
                  text_at(font, up, (x0 + 5, 20, 300, 20), "line 0"),
                  "it reaches the bottom of the screen and starts with the topic's first line")
        sess.x("key", "Return")
        time.sleep(0.4)
        sess.key("End", *(["BackSpace"] * 4))
        sess.x("type", "--delay", 30, "broken")
        sess.key("F1")
        check(shown(sess, font, centre_box(sess, 320, 60), "Helpfile appears to be corrupted"),
              "a topic running into the end of the file is reported as corrupted")
        sess.x("key", "Return")
    finally:
        sess.stop()
        shutil.rmtree(src, ignore_errors=True)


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
    args = gt.gui_args(("Xvfb", "xdotool", "import", "identify"))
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
        help_file_limits(args, display, font)
    finally:
        stop(xvfb, 5)
    finish("menu check(s) failed", "all menu checks passed")


if __name__ == "__main__":
    main()
