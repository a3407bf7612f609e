#!/usr/bin/env python3
"""The workbench driven for real: a private X server (Xvfb), the program in
a scratch folder, keys and clicks through xdotool, and what a user would
see read back from screenshots (ImageMagick's `import`).

    gui_test.py --mox build/mox --font build/tests/mox-font --source DIR [--modes 0 1 2]

Colours are sampled at object places and compared with the grey palette
(the datafile's grey ramps around the water level); the texts of the message box, the
stack box and the command line are read off the screen with the library's
own 8 x 8 font (dumped by mox-font).  A copy of the message channel
(MOXMSGDUMP) is a second check only.  Everything this script starts it
stops by process id.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache folder left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from gui_util import check, finish, start_xvfb, stop  # noqa: E402
from pnm_header import pnm_header  # noqa: E402

MODES = {0: (640, 480, 360), 1: (800, 600, 450), 2: (1024, 768, 600)}
UNKNOWN = "\x7f"   # a cell that is no character of the font


# ---------------------------------------------------------------- screen

class Shot:
    def __init__(self, data):
        # binary PPM: "P6\n<w> <h>\n<max>\n" then RGB bytes
        _, self.w, self.h, _, pos = pnm_header(data)
        self.pix = data[pos + 1:]
        self.rows = {}

    def rgb(self, x, y):
        i = 3 * (y * self.w + x)
        return tuple(self.pix[i:i + 3])

    def ink_row(self, y):
        """Row y as bytes, 1 where the pixel is black (the text colour)."""
        r = self.rows.get(y)
        if r is None:
            line = self.pix[3 * y * self.w:3 * (y + 1) * self.w]
            r = bytes(1 if (a | b | c) == 0 else 0
                      for a, b, c in zip(line[0::3], line[1::3], line[2::3]))
            self.rows[y] = r
        return r

    def ink(self, x, y):
        return self.ink_row(y)[x] == 1


def screen_diff(a, b, w, h, skip=()):
    """The pixels (x, y) of the w x h screen at which shots a and b differ,
    outside the rectangles skip (x, y, w, h)."""
    out = []
    for y in range(h):
        ra = a.pix[3 * y * a.w:3 * (y * a.w + w)]
        rb = b.pix[3 * y * b.w:3 * (y * b.w + w)]
        if ra == rb:
            continue
        for x in range(w):
            if ra[3 * x:3 * x + 3] != rb[3 * x:3 * x + 3] and \
                    not any(sx <= x < sx + sw and sy <= y < sy + sh for sx, sy, sw, sh in skip):
                out.append((x, y))
    return out


def grey_level(index, water=118):
    """6-bit component of a grey-palette entry once the water level has
    rebuilt entries 1..254 as two ramps: 0 to 29 up to the level, 29 to 63
    above it (the datafile's grey entries 1, 118, 119 and 254)."""
    if index in (0, 255):
        return index // 4
    if index <= min(water, 254):
        return int(29 * index / water)
    return int(29 + 34 * (index - water) / (254 - water))


def grey(index, water=118):
    """Screen colour of a grey-palette entry, 6 bits widened to 8."""
    v = grey_level(index, water)
    return ((v << 2) | (v >> 4),) * 3


def close(a, b, tol=3):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


class Font:
    def __init__(self, tool):
        out = subprocess.run([tool], stdout=subprocess.PIPE, check=True).stdout.decode()
        self.glyphs = {}
        self.shapes = {}
        for line in out.splitlines():
            f = line.split()
            rows = tuple(int(h, 16) for h in f[1:9])
            self.glyphs.setdefault(rows, chr(int(f[0])))
            self.shapes[chr(int(f[0]))] = rows

        self.grid = {}

    def cell(self, shot, x, y):
        rows = []
        for dy in range(8):
            r = shot.ink_row(y + dy)
            bits = 0
            for dx in range(8):
                if r[x + dx]:
                    bits |= 0x80 >> dx
            rows.append(bits)
        return self.glyphs.get(tuple(rows))

    def find(self, shot, text, ys):
        """Top-left corner of the first place, with its top in one of the
        rows ys, where text is written in black cell after cell; None when
        there is none.  The row of the most ink is looked up first."""
        ink = [bytes((self.shapes[ch][dy] >> (7 - dx)) & 1 for ch in text for dx in range(8))
               for dy in range(8)]
        key = max(range(8), key=lambda dy: sum(ink[dy]))
        for y in ys:
            if y < 0 or y + 8 > shot.h:
                continue
            row = shot.ink_row(y + key)
            x = row.find(ink[key])
            while x != -1:
                if all(shot.ink_row(y + dy)[x:x + len(ink[dy])] == ink[dy] for dy in range(8)):
                    return x, y
                x = row.find(ink[key], x + 1)
        return None

    def read(self, shot, box, keep=True):
        """The text lines drawn in box (x, y, w, h), top to bottom: the cell
        grid is found as the alignment that decodes the most characters
        (and kept for the box once it has read a few)."""
        bx, by, bw, bh = box
        if box in self.grid:
            px, py = self.grid[box]
        else:
            best = (0, 0, 0)
            for py in range(8):
                for px in range(8):
                    score = 0
                    for y in range(by + py, by + bh - 7, 8):
                        for x in range(bx + px, bx + bw - 7, 8):
                            ch = self.cell(shot, x, y)
                            if ch and ch != " ":
                                score += 1
                    if score > best[0]:
                        best = (score, px, py)
            _, px, py = best
            if keep and best[0] >= 3:
                self.grid[box] = (px, py)
        lines = []
        for y in range(by + py, by + bh - 7, 8):
            s = ""
            for x in range(bx + px, bx + bw - 7, 8):
                ch = self.cell(shot, x, y)
                s += ch if ch else UNKNOWN
            lines.append(s.rstrip(" " + UNKNOWN))
        return lines


# ---------------------------------------------------------------- session

class Session:
    def __init__(self, args, display, mode, script=None):
        self.args = args
        self.display = display
        self.sw, self.sh, self.v = MODES[mode]
        self.dir = tempfile.mkdtemp(prefix="mox-gui-")
        self.dump = os.path.join(self.dir, "messages.txt")
        self.env = dict(os.environ, DISPLAY=display, MOXMSGDUMP=self.dump,
                        MOXHELP=os.path.join(os.path.abspath(args.source), "resources", "mox.hlp"))
        self.out = open(os.path.join(self.dir, "stdout.txt"), "w+")
        cmd = [os.path.abspath(args.mox), "-v%d" % mode] + ([script] if script else [])
        self.proc = subprocess.Popen(cmd, cwd=self.dir, env=self.env,
                                     stdout=self.out, stderr=subprocess.STDOUT)

    def x(self, *a):
        return subprocess.run(["xdotool"] + [str(v) for v in a], env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout

    def shot(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        return Shot(data)

    def wait(self, cond, timeout=8.0):
        end = time.time() + timeout
        while True:
            s = self.shot()
            if cond(s):
                return s
            if time.time() > end or self.proc.poll() is not None:
                return None
            time.sleep(0.15)

    def stdout(self):
        self.out.flush()
        with open(self.out.name) as f:
            return f.read()

    def messages(self):
        try:
            with open(self.dump) as f:
                return f.read()
        except OSError:
            return ""

    # object places of the main dialog in this mode
    def cmdline(self):
        return (20, self.v + 34, 610, 15)

    def msgbox(self):
        return (10, self.v + 64, 620, 46)

    def stackbox(self):
        return (self.v + 10, 255, 265, 105)

    def park(self):
        x, y, w, h = self.cmdline()
        self.x("mousemove", x + w // 2, y + h // 2)
        time.sleep(0.15)

    def type_line(self, text):
        self.park()
        self.x("type", "--delay", 30, text)
        self.x("key", "Return")
        time.sleep(0.25)

    def key(self, *keys):
        self.park()
        for k in keys:
            self.x("key", k)
            time.sleep(0.15)

    def click(self, x, y):
        self.x("mousemove", x, y)
        time.sleep(0.15)
        # the dialog manager looks at the buttons between its passes: a
        # press and release in no time at all would pass unseen
        self.x("mousedown", 1)
        time.sleep(0.15)
        self.x("mouseup", 1)
        time.sleep(0.3)

    def start(self, answer="key"):
        """Up to the main dialog: the window, the prompt, the answer."""
        end = time.time() + 10
        while not self.x("search", "--name", "^MOX$").strip():
            if time.time() > end or self.proc.poll() is not None:
                return False
            time.sleep(0.1)
        self.x("mousemove", self.sw // 2, self.sh // 2)
        time.sleep(0.3)
        if answer == "key":
            # A letter answers the prompt; it must not reach the command line.
            self.x("key", "q")
        else:
            self.x("mousedown", 1)
            time.sleep(0.15)
            self.x("mouseup", 1)
        return self.wait(lambda s: close(s.rgb(self.sw - 3, self.sh - 3), grey(100))) is not None

    def stop(self):
        stop(self.proc, 3)
        self.out.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def read_box(font, s, box):
    # inside the frame the text boxes draw around their text
    x, y, w, h = box
    return font.read(s, (x + 2, y + 2, w - 4, h - 4))


def box_has(font, sess, box, want, timeout=6.0):
    """Waits until the box shows every line of want (in order, anywhere)."""
    got = []

    def ok(s):
        got[:] = read_box(font, s, box)
        it = iter(got)
        return all(any(line == w for line in it) for w in want)

    sess.wait(ok, timeout)
    return got


def msg_tail(font, sess, want, timeout=6.0):
    """Waits until the last lines of the message box are want."""
    got = []

    def ok(s):
        lines = [l for l in read_box(font, s, sess.msgbox()) if l]
        got[:] = lines
        return lines[-len(want):] == want

    sess.wait(ok, timeout)
    return got


def field(font, sess):
    lines = font.read(sess.shot(), sess.cmdline())
    text = " ".join(l for l in lines if l)
    # the edit field's cursor is a solid cell, not a glyph
    return text


def field_is(font, sess, want, timeout=4.0):
    got = [None]

    def ok(s):
        lines = [l for l in font.read(s, sess.cmdline()) if l]
        got[0] = lines[0] if lines else ""
        return got[0] == want

    sess.wait(ok, timeout)
    return got[0]


# ---------------------------------------------------------------- tests

def layout_and_colours(sess, font, mode):
    s = sess.shot()
    v, sw, sh = sess.v, sess.sw, sess.sh
    samples = [
        ("screen background (index 100)", sw - 3, sh - 3, 100),
        ("HF view area, black", v // 2, v // 2, 0),
        ("view frame, white edge", 3, v // 2, 255),
        ("command panel (index 140)", 400, v + 20, 140),
        ("command line, white", 600, v + 40, 255),
        ("message panel edge (index 180)", 300, v + 49, 180),
        ("message box, white", 300, v + 108, 255),
        ("stack panel (index 140)", v + 150, 215, 140),
        ("Dup button face (index 196)", v + 17, 246, 196),
        ("Dup button's white top edge", v + 25, 240, 255),
        ("stack box, white", v + 200, 350, 255),
        ("views panel (index 140)", v + 100, 110, 140),
        ("history button (index 180)", 8, v + 22, 180),
    ]
    for what, x, y, idx in samples:
        got = s.rgb(x, y)
        check(close(got, grey(idx)), "-v%d %s at (%d, %d): %s" % (mode, what, x, y, got))
    # the background covers the whole screen: its frame runs along all four
    # edges, the last column and row included
    edges = [(x, y) for x in (0, sw - 1) for y in range(sh)]
    edges += [(x, y) for y in (0, sh - 1) for x in range(sw)]
    bad = [(x, y, s.rgb(x, y)) for x, y in edges if not close(s.rgb(x, y), grey(80))]
    check(not bad, "-v%d the screen's four edges are the background's frame (index 80): %s"
          % (mode, bad[:3]))
    if mode == 0:
        # the right-hand and bottom panels end at 635 and 475
        check(all(close(s.rgb(x, y), grey(100)) for x in (636, 637) for y in (20, 200, 300, 420))
              and all(close(s.rgb(x, y), grey(100)) for y in (476, 477) for x in (20, 300, 600)),
              "-v0 nothing passes x 635 or y 475")
    # nothing is drawn beyond the screen of the mode
    if sw < 1280:
        check(s.rgb(sw + 5, 10) == (0, 0, 0) and s.rgb(10, sh + 5) == (0, 0, 0),
              "-v%d window is %dx%d" % (mode, sw, sh))
    # the history arrows point up (back) and down (forward): at the named
    # end the ink narrows to a tip that widens steadily behind it
    def tip(seq):
        return len(seq) >= 4 and 0 < seq[0] <= 2 and seq[0] < seq[1] < seq[2] < seq[3]

    for what, y0, up in (("back", v + 21, True), ("forward", v + 33, False)):
        prof = [sum(s.ink(x, y) for x in range(7, 17)) for y in range(y0, y0 + 10)]
        prof = [n for n in prof if n]
        if not up:
            prof.reverse()
        check(tip(prof) and not tip(prof[::-1]),
              "-v%d history %s arrow points %s %s" % (mode, what, "up" if up else "down", prof))
    lines = read_box(font, s, sess.stackbox())
    check([l for l in lines if l][:4] == ["X: ------", "Y: ------", "Z: ------", "4: ------"],
          "-v%d stack box lists four empty slots: %s" % (mode, lines[:8]))
    check(field(font, sess) == "", "-v%d the key that answered the prompt is not in the command line"
          % mode)


def messages_and_history(sess, font):
    sess.type_line("print hello")
    got = msg_tail(font, sess, [">print hello", "hello"])
    check(got[-2:] == [">print hello", "hello"], "typed line echoed and run: %s" % got[-2:])
    sess.type_line("  print two")
    got = msg_tail(font, sess, [">print two", "two"])
    check(got[-2:] == [">print two", "two"], "leading blanks skipped in the echo: %s" % got[-2:])
    sess.type_line("   ")
    time.sleep(0.3)
    got = msg_tail(font, sess, [">print two", "two"], 1.0)
    check(got[-2:] == [">print two", "two"], "a line of blanks is not run or echoed")
    sess.type_line("print three")
    msg_tail(font, sess, [">print three", "three"])
    dump = sess.messages()
    check(">print hello\nhello\n>print two\ntwo\n>print three\nthree\n" in dump,
          "message channel copy agrees")

    # Up walks back to the first line and stops there; Down walks forward
    # and past the newest line empties the field.
    sess.key("Up")
    check(field_is(font, sess, "print three") == "print three", "Up shows the newest line")
    sess.key("Up")
    check(field_is(font, sess, "print two") == "print two", "Up again: the line before")
    sess.key("Up", "Up")
    check(field_is(font, sess, "print hello") == "print hello", "Up stops at the oldest line")
    sess.key("Down")
    check(field_is(font, sess, "print two") == "print two", "Down walks forward")
    sess.key("Down", "Down")
    check(field_is(font, sess, "") == "", "Down past the newest line empties the field")
    # the arrow buttons send the same keys
    v = sess.v
    sess.click(12, v + 26)
    check(field_is(font, sess, "print three") == "print three", "history-back button")
    sess.click(12, v + 26)
    check(field_is(font, sess, "print two") == "print two", "history-back button again")
    sess.click(12, v + 38)
    check(field_is(font, sess, "print three") == "print three", "history-forward button")
    # the "Do" button presses Enter in the command line
    sess.click(135, v + 19)
    got = msg_tail(font, sess, [">print three", "three"])
    check(got[-2:] == [">print three", "three"] and field_is(font, sess, "") == "",
          "Do runs the field and clears it")
    check(sess.messages().count(">print three\n") == 2, "Do's line reached the channel")

    # only the main Enter key runs the line
    sess.park()
    sess.x("type", "--delay", 30, "print pad")
    sess.key("KP_Enter")
    time.sleep(0.3)
    check(field_is(font, sess, "print pad") == "print pad" and ">print pad\n" not in sess.messages(),
          "the keypad's Enter does not run the line")
    sess.key("Return")
    got = msg_tail(font, sess, [">print pad", "pad"])
    check(got[-2:] == [">print pad", "pad"], "Return runs it")

    # Ctrl+Insert copies, Shift+Insert appends the copy at the cursor's end
    sess.park()
    sess.x("type", "--delay", 30, "print ab")
    # a hand holds the modifier while the key goes down and up; the
    # program looks at the modifiers when it takes the key
    for mod in ("ctrl", "shift"):
        sess.x("keydown", mod)
        time.sleep(0.1)
        sess.x("key", "Insert")
        time.sleep(0.3)
        sess.x("keyup", mod)
        time.sleep(0.1)
    check(field_is(font, sess, "print abprint ab") == "print abprint ab",
          "Shift+Insert appends the copy")
    sess.key("Return")
    got = msg_tail(font, sess, [">print abprint ab", "abprint ab"])
    check(got[-1:] == ["abprint ab"], "the joined line runs: %s" % got[-2:])

    # A line that fits the box's full width takes two rows beside its
    # scroll bar; the box still ends with it, not with the line before.
    words = ["w%02d" % i for i in range(19)]
    words[-1] += "x"
    line = " ".join(words)            # 76 characters
    sess.type_line("print " + line)
    sess.type_line("print " + line)   # and it stays so as more comes
    got = []

    def ends_with_line(s):
        rows = [l for l in read_box(font, s, sess.msgbox()) if l]
        got[:] = rows
        return len(rows) >= 2 and " ".join(r.strip() for r in rows[-2:]) == line

    check(len(line) == 76 and sess.wait(ends_with_line, 6) is not None,
          "a 76-character line shows whole at the end of the message box: %s" % got)


def stack_lines(font, sess, want_first, timeout=6.0):
    """The stack box's lines once its first line reads want_first."""
    got = []

    def ok(s):
        got[:] = read_box(font, s, sess.stackbox())
        return bool(got) and got[0] == want_first

    sess.wait(ok, timeout)
    return got


def stack_panel(sess, font):
    v = sess.v
    # Ctrl shortcuts press the stack buttons wherever the focus is
    sess.key("ctrl+d")
    got = msg_tail(font, sess, [">dup", "Oops: stack empty."])
    check(got[-2:] == [">dup", "Oops: stack empty."], "Ctrl+D types dup: %s" % got[-2:])
    sess.type_line("set stacksize 6")
    lines = box_has(font, sess, sess.stackbox(), ["4: ------", "5: ------", "6: ------"])
    check("6: ------" in lines, "stack box lists six slots after set stacksize 6")
    sess.type_line("set stacksize 4")
    box_has(font, sess, sess.stackbox(), ["4: ------"])

    # a small picture to work on: 4 x 2 grey levels 0..255
    with open(os.path.join(sess.dir, "a.pgm"), "w") as f:
        f.write("P2\n4 2\n255\n0 50 100 150\n200 250 255 0\n")
    sess.type_line("load a.pgm")
    a_line = "X: a.pgm" + " " * 10 + "[4 x 2]"
    range_line = " " * 7 + "0.00e+00 to 1.00e+00"
    lines = stack_lines(font, sess, a_line)
    if not lines or lines[0] != a_line:
        check(False, "load a.pgm fills X: %s" % lines[:4])
        return
    check(lines[:4] == [a_line, range_line, "Y: ------", ""],
          "X lists name, size and range: %s" % lines[:4])
    sess.key("ctrl+d")
    lines = stack_lines(font, sess, a_line)
    check(lines[:6] == [a_line, range_line, "Y" + a_line[1:], range_line, "Z: ------", ""],
          "Ctrl+D duplicates X: %s" % lines[:6])
    sess.type_line("name other")
    other = "X: other" + " " * 10 + "[4 x 2]"
    stack_lines(font, sess, other)
    sess.click(v + 50 + 19, 246)   # "Swap"
    lines = stack_lines(font, sess, a_line)
    check(lines[:4] == [a_line, range_line, "Y" + other[1:], range_line],
          "the Swap button exchanges X and Y: %s" % lines[:4])
    check(">swap" in sess.messages().split("\n")[-3:], "Swap typed swap")
    sess.key("ctrl+p")
    lines = stack_lines(font, sess, other)
    check(lines[:4] == [other, range_line, "Y: ------", ""], "Ctrl+P pops X: %s" % lines[:4])
    sess.key("ctrl+l")
    lines = stack_lines(font, sess, "X: ------")
    check(lines[:3] == ["X: ------", "", "Y: ------"], "Ctrl+L clears the stack: %s" % lines[:3])
    hist = [l for l in sess.messages().split("\n") if l.startswith(">")]
    check(hist[-5:] == [">load a.pgm", ">dup", ">name other", ">swap", ">pop"][-5:] or
          hist[-6:-1] == [">load a.pgm", ">dup", ">name other", ">swap", ">pop"],
          "buttons and shortcuts echo their commands: %s" % hist[-6:])


def help_topic_text(source, word):
    """The text of a topic as the help file holds it (header lines skipped)."""
    with open(os.path.join(source, "resources", "mox.hlp")) as f:
        lines = f.read().split("\n")
    for i, line in enumerate(lines):
        if line.lower().startswith("#" + word):
            j = i
            while lines[j].startswith("#"):
                j += 1
            k = j
            while not lines[k].startswith("#"):
                k += 1
            return "\n".join(lines[j:k]) + "\n"
    return None


HELP_TEXT_W = 610


def help_window_place(sess, lines):
    """The help text window for a topic of so many text lines: x, y, h."""
    h = min(8 * (lines + 2) + 25, sess.sh)
    return (sess.sw - HELP_TEXT_W) // 2, max(0, (sess.sh - h) // 2), h


def help_window_title(s, sess, font, lines):
    x0, y0, _ = help_window_place(sess, lines)
    return any("MOX Command Help" in t for t in font.read(s, (x0 + 92, y0, 144, 16), keep=False))


def help_window(sess, font, lines, timeout=4.0):
    """The text lines of the help text window once it shows."""
    x0, y0, h = help_window_place(sess, lines)
    got = []

    def ok(s):
        if not help_window_title(s, sess, font, lines):
            return False
        rows = min(8 * lines + 6, h - 30)
        got[:] = [l for l in font.read(s, (x0 + 7, y0 + 22, HELP_TEXT_W - 14, rows), keep=False)
                  if l]
        return True

    sess.wait(ok, timeout)
    return got


def help_index_box(s, sess, font):
    """The help index's rectangle (x0, y0, x1, y1), edges included, or None
    when it is not up.  It is found by its title "MOX Commands" (at 30, 5
    in the index) and the black frame of its white box (at 5, 20), which
    the index's own edge follows 5 pixels further right and down."""
    at = font.find(s, "MOX Commands", range(0, sess.sh // 2 + 8))
    if not at:
        return None
    x0, y0 = at[0] - 30, at[1] - 5
    xb, yb = x0 + 5, y0 + 20
    if not (0 <= xb < s.w and 0 <= yb < s.h and s.ink(xb, yb)):
        return None
    while xb + 1 < s.w and s.ink(xb + 1, y0 + 20):
        xb += 1
    while yb + 1 < s.h and s.ink(x0 + 5, yb + 1):
        yb += 1
    return x0, y0, xb + 5, yb + 5


def help_index_title(s, sess, font):
    """Whether the help index is up."""
    return help_index_box(s, sess, font) is not None


def help_index_fits(sess, font, source, mode):
    """The help index lies inside the screen, its bottom edge drawn, and its
    last entry, "v_tile", shows its topic."""
    sess.click(624, sess.v + 19)   # the right-hand "?"
    s = sess.wait(lambda t: help_index_title(t, sess, font), 4)
    if not check(s is not None, "-v%d the right-hand ? opens the help index" % mode):
        return
    x0, y0, x1, y1 = help_index_box(s, sess, font)
    # the pointer away from the edges and entries, on the title's row
    sess.x("mousemove", x1 - 10, y0 + 10)
    time.sleep(0.3)
    s = sess.shot()
    check(x0 >= 0 and y0 >= 0 and x1 < sess.sw and y1 < sess.sh,
          "-v%d the help index (%d, %d)-(%d, %d) lies inside the %dx%d screen"
          % (mode, x0, y0, x1, y1, sess.sw, sess.sh))
    check(y1 < sess.sh and all(s.rgb(x, y1) == (255, 255, 255) for x in range(x0 + 20, x1 - 20, 7)),
          "-v%d the help index's bottom edge is drawn" % mode)
    at = font.find(s, "v_tile", range(y1 - 40, y1 - 8))
    if check(at is not None, "-v%d the last entry v_tile is shown" % mode):
        sess.click(at[0] + 24, at[1] + 4)
        want = [l for l in (help_topic_text(source, "v_tile") or "").split("\n") if l]
        got = help_window(sess, font, len(want))
        check(want and got == want, "-v%d a click on v_tile shows its topic: %s" % (mode, got))
        sess.x("key", "Return")
        check(sess.wait(lambda t: not help_window_title(t, sess, font, len(want)), 4) is not None,
              "-v%d Enter closes the topic" % mode)
    sess.x("key", "Escape")
    check(sess.wait(lambda t: not help_index_title(t, sess, font), 4) is not None,
          "-v%d Esc closes the help index" % mode)
    sess.park()


def focus_help_and_windows(sess, font, source):
    v = sess.v
    # Typing while the "Do" button has the focus goes into the command line
    sess.x("mousemove", 135, v + 19)
    time.sleep(0.3)
    sess.x("type", "--delay", 30, "print typed on do")
    sess.x("key", "Return")
    got = msg_tail(font, sess, [">print typed on do", "typed on do"])
    check(got[-2:] == [">print typed on do", "typed on do"],
          "keys typed while Do has the focus reach the command line: %s" % got[-2:])

    # F1 asks for help on the word left of the cursor, walking left past
    # words that have no topic, and shows it in the help window
    topic = help_topic_text(source, "dup")
    check(help_topic_text(source, "xyzzyq") is None, "the help file has no topic xyzzyq")
    sess.park()
    sess.x("type", "--delay", 30, "dup xyzzyq")
    sess.key("F1")
    want = [l for l in (topic or "").split("\n") if l]
    got = help_window(sess, font, len(want))
    check(topic is not None and got == want,
          "F1 after 'dup xyzzyq' shows the dup topic in the help window: %s" % got)
    sess.x("key", "Return")
    check(sess.wait(lambda s: not help_window_title(s, sess, font, len(want)), 4) is not None,
          "Enter closes the help window")
    check(field_is(font, sess, "dup xyzzyq") == "dup xyzzyq",
          "context help leaves the field as it was")
    sess.key("End", *(["BackSpace"] * 10))
    field_is(font, sess, "")
    # on an empty field: the help index
    sess.click(175, v + 19)   # the "?" button
    check(sess.wait(lambda s: help_index_title(s, sess, font), 4) is not None,
          "the ? button on an empty field opens the help index")
    sess.x("key", "Escape")
    check(sess.wait(lambda s: not help_index_title(s, sess, font), 4) is not None,
          "Esc closes the help index")
    sess.park()

    # the full-size message window opens over the workbench and closes
    sess.click(623, v + 57)
    title = []

    def shown(s):
        title[:] = font.read(s, (0, 0, 320, 14), keep=False)
        return any("MK messages" in t for t in title)

    check(sess.wait(shown, 4) is not None, "the message window opens: %s" % title)
    s2 = sess.shot()
    whole = [l for l in font.read(s2, (7, 17, 626, 456), keep=False) if l]
    check(any(l == "typed on do" for l in whole), "the message window shows the buffer")
    sess.x("key", "Return")
    time.sleep(0.5)
    check(sess.wait(lambda s: not shown(s), 4) is not None, "Enter closes the message window")


def quit_question(sess, font):
    sess.key("Escape")
    found = []

    def asked(s):
        rows = font.read(s, (sess.sw // 2 - 160, sess.sh // 2 - 48, 320, 96), keep=False)
        found[:] = [r for r in rows if "Really want to quit?" in r]
        return bool(found)

    check(sess.wait(asked) is not None, "Esc asks \"Really want to quit?\"")
    sess.x("key", "Escape")
    time.sleep(0.5)
    check(sess.proc.poll() is None and sess.wait(lambda s: not asked(s), 3) is not None,
          "Esc in the question cancels it; the workbench stays")
    sess.type_line("print still here")
    got = msg_tail(font, sess, ["still here"])
    check(got[-1:] == ["still here"], "commands run after the cancelled question")
    sess.key("Escape")
    sess.wait(asked)
    sess.x("key", "y")
    try:
        status = sess.proc.wait(5)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, "Yes ends the program with status 0 (%s)" % status)


def script_run(args, display, font):
    """A script named at start runs from the idle message, its lines echoed."""
    d = tempfile.mkdtemp(prefix="mox-script-")
    path = os.path.join(d, "s.txt")
    with open(path, "w") as f:
        f.write("print from script\nprint second\n")
    sess = Session(args, display, 0, path)
    try:
        check(sess.start(), "-v0 with a script: main dialog up")
        got = msg_tail(font, sess, [">print second", "second"], 8)
        check(">print from script" in got or ">print from script\n" in sess.messages(),
              "script lines take the Enter road: %s" % got)
        check("Will read command file" in sess.stdout(), "start-up names the script")
        # the typed line after the script still works (script ended by quit)
        sess.type_line("print after")
        got = msg_tail(font, sess, [">print after", "after"])
        check(got[-2:] == [">print after", "after"], "typing works after the script ended")
    finally:
        sess.stop()
        shutil.rmtree(d, ignore_errors=True)


def cpu_percent(pid, secs):
    """The share of one core that pid used over the next secs seconds."""
    def ticks():
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])   # utime + stime
    t0, c0 = time.time(), ticks()
    time.sleep(secs)
    return 100.0 * (ticks() - c0) / os.sysconf("SC_CLK_TCK") / (time.time() - t0)


IDLE_CPU_MAX = 6.0   # percent of a core


def idle_cpu(sess, mode):
    """Idling with the pointer over the window costs a few percent of a
    core, in the main dialog and in the full-size message window."""
    sess.park()
    time.sleep(0.3)
    main = cpu_percent(sess.proc.pid, 2.5)
    check(main < IDLE_CPU_MAX, "-v%d idle main dialog uses %.1f%% of a core" % (mode, main))
    sess.click(623, sess.v + 57)
    sess.x("mousemove", sess.sw // 2, sess.sh // 2)
    time.sleep(0.5)
    win = cpu_percent(sess.proc.pid, 2.5)
    check(win < IDLE_CPU_MAX, "-v%d idle message window uses %.1f%% of a core" % (mode, win))
    sess.x("key", "Return")
    time.sleep(0.5)


def datafile_missing(args, display):
    """The program without its appended datafile stops with status 1."""
    d = tempfile.mkdtemp(prefix="mox-nodat-")
    try:
        with open(args.mox, "rb") as f:
            exe = f.read()
        size = int.from_bytes(exe[-4:], "big") if exe[-8:-4] == b"slh+" else 0
        bare = os.path.join(d, "mox")
        with open(bare, "wb") as f:
            f.write(exe[:len(exe) - size])
        os.chmod(bare, 0o755)
        r = subprocess.run([bare, "-v0"], cwd=d, env=dict(os.environ, DISPLAY=display),
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=20)
        out = r.stdout.decode(errors="replace")
        check(size > 0 and r.returncode == 1 and "Unable to open datafile #" in out,
              "without its datafile: the message and status 1 (%d)" % r.returncode)
    finally:
        shutil.rmtree(d, ignore_errors=True)


def gui_args(tools=("Xvfb", "xdotool", "import"), font=True, runner=False, modes=(0, 1, 2)):
    """The workbench tests' options, once the tools they drive are there:
    the program, the font dumper (font), the headless runner (runner) for
    the tests that compare the two, and the modes to run at."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--mox", required=True)
    if font:
        ap.add_argument("--font", required=True)
    if runner:
        ap.add_argument("--runner", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--modes", type=int, nargs="*", default=list(modes))
    args = ap.parse_args()
    for tool in tools:
        if not shutil.which(tool):
            raise SystemExit("%s is missing (tools/setup.sh installs it)" % tool)
    return args


def main():
    args = gui_args()
    font = Font(args.font)

    # Without a display the program says so and ends with status 1.
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    with tempfile.TemporaryDirectory() as d:
        r = subprocess.run([os.path.abspath(args.mox)], cwd=d, env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=20)
        out = r.stdout.decode(errors="replace")
        check(r.returncode == 1 and "display" in out and "Hit a key" not in out,
              "no display: a clear message, no start-up prompt, status 1 (%d)" % r.returncode)

    xvfb, display = start_xvfb()
    try:
        datafile_missing(args, display)
        for mode in args.modes:
            print("mode -v%d" % mode)
            sess = Session(args, display, mode)
            try:
                answer = "click" if mode == 1 else "key"
                if not check(sess.start(answer), "-v%d main dialog up after a %s" % (mode, answer)):
                    print(sess.stdout())
                    continue
                check("Hit a key to continue" in sess.stdout(), "-v%d start-up prompt" % mode)
                idle_cpu(sess, mode)
                layout_and_colours(sess, font, mode)
                if mode == 0:
                    messages_and_history(sess, font)
                    stack_panel(sess, font)
                    focus_help_and_windows(sess, font, args.source)
                    help_index_fits(sess, font, args.source, mode)
                    quit_question(sess, font)
                else:
                    sess.type_line("print mode %d" % mode)
                    got = msg_tail(font, sess, [">print mode %d" % mode, "mode %d" % mode])
                    check(got[-1:] == ["mode %d" % mode], "-v%d typed command runs" % mode)
                    sess.key("ctrl+s")
                    got = msg_tail(font, sess, [">swap"])
                    check(">swap" in got, "-v%d Ctrl+S types swap" % mode)
                    help_index_fits(sess, font, args.source, mode)
            finally:
                sess.stop()
        script_run(args, display, font)
    finally:
        stop(xvfb, 5)
    finish("GUI check(s) failed", "all GUI checks passed")


if __name__ == "__main__":
    main()
