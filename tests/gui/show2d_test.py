#!/usr/bin/env python3
"""The 2-D picture driven for real under Xvfb: "show" of a ramp is a grey
ramp on the screen, the palettes and the water slider recolour it, a drag
shows the read-out, a Lookat release moves the look-at point, "Show 4"
shows four fields, a click on a picture that is no longer current is
refused, and "histogram" draws its bars.

    show2d_test.py --mox build/mox --font build/tests/mox-font --source DIR [--modes 0 1 2]

Expected colours come from the palettes' reference entries and the ramp
rule written out here; expected read-out lines from the picture mapping.
"""
import argparse
import os
import shutil
import struct
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gui_test as G  # noqa: E402
from gui_util import check, finish, start_xvfb, stop  # noqa: E402

# entries 1, 118, 119 and 254 of the datafile palettes (6-bit)
REFS = {
    "gray": ((0, 0, 0), (29, 29, 29), (29, 29, 29), (63, 63, 63)),
    "land": ((0, 0, 63), (0, 45, 63), (0, 61, 0), (45, 35, 2)),
    "sky": ((0, 0, 53), (37, 38, 56), (38, 39, 57), (62, 62, 62)),
}


def entry(pal, i, water=118):
    """6-bit colour of entry i once the water level has built the ramps."""
    if i == 0:
        return (0, 0, 0)
    if i == 255:
        return (63, 63, 63)
    e1, e118, e119, e254 = REFS[pal]
    if i <= min(water, 254):
        return tuple(int(a + (b - a) * i / water) for a, b in zip(e1, e118))
    return tuple(int(a + (b - a) * (i - water) / (254 - water)) for a, b in zip(e119, e254))


def screen_rgb(c6):
    return tuple((c << 2) | (c >> 4) for c in c6)


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def ramp_index(v, px):
    """Grey index of picture column px of the 256-column ramp shown over v
    pixels: the sample's column over 255, scaled by 255 (either side of a
    rounding)."""
    c = int(px * (256 / v))
    g = int(f32(c / 255) * 255.0)
    return {g, c}


def colour_ok(shot, x, y, pal, indices, water=118):
    got = shot.rgb(x, y)
    return any(G.close(got, screen_rgb(entry(pal, i, water)), 4) for i in indices), got


def ramp_checks(sess, pal, what, water=118, timeout=6.0):
    """The view area shows the ramp in the palette pal."""
    v = sess.v
    cols = [10, v // 4, v // 2 + 7, 3 * v // 4, v - 10]
    y = v // 4
    bad = []

    def ok(s):
        bad[:] = []
        for px in cols:
            good, got = colour_ok(s, 5 + px, 5 + y, pal, ramp_index(v, px), water)
            if not good:
                bad.append((px, got))
        return not bad

    sess.wait(ok, timeout)
    check(not bad, "-v%d %s: %s" % (sess.mode, what, bad or "ramp colours right"))


def make_ramp(sess):
    with open(os.path.join(sess.dir, "ramp.pgm"), "w") as f:
        f.write("P2\n256 256\n255\n")
        row = " ".join(str(x) for x in range(256))
        for _ in range(256):
            f.write(row + "\n")


def read_line(font, shot, x, y, cells):
    """The characters of one text line whose first cell is at (x, y)."""
    out = ""
    for k in range(cells):
        ch = font.cell(shot, x + 8 * k, y)
        out += ch if ch else G.UNKNOWN
    return out.rstrip(" " + G.UNKNOWN)


def find_text(font, shot, box, text):
    """Top-left corner of the first place where text is written, starting
    within box (x, y, w, h)."""
    bx, by, bw, bh = box
    for y in range(by, by + bh):
        for x in range(bx, bx + bw):
            if all(font.cell(shot, x + 8 * k, y) == ch for k, ch in enumerate(text)):
                return x, y
    return None


# the read-out card's lines, as offsets below the pointer's hot spot
READOUT_Y = (7, 20, 30, 40, 55, 65, 80, 90, 105)


def readout_lines(sess, font, mx, my, shot=None):
    """The lines on the read-out card at the pointer (mx, my), found by the
    fixed line "Pixel:"; [] when there is no card."""
    s = shot or sess.shot()
    at = find_text(font, s, (mx + 10, my + 16, 16, 12), "Pixel:")
    if not at:
        return []
    x, y = at[0], at[1] - 20
    lines = [read_line(font, s, x, y + dy, 20) for dy in READOUT_Y]
    return [l.strip() for l in lines if l.strip()]


def expected_readout(v, qx, qy, mode="Sample"):
    a = qx * (256 / v)
    w = qy * (256 / v)
    x = 2 * a / 256 - 1
    z = 1 - 2 * w / 256
    u = f32((x + 1) / 2)
    vv = f32((1 - z) / 2)
    col = int(256 * u)
    row = int(256 * vv)
    h = f32(int(a) / 255)
    return [mode, "Pixel:", "x=%4d  x%%=%1.2f" % (col, u), "y=%4d  y%%=%1.2f" % (row, vv),
            "Height field:", "(x,z)=(%1.2f,%1.2f)" % (x, z), "Height:%1.2f" % h,
            "scaled:%1.2f" % h]


def press_for_readout(sess, font, mx, my, title):
    """Presses the left button at (mx, my) and waits for the read-out whose
    first line is title; its lines as shown (the button stays down)."""
    sess.x("mousemove", mx, my)
    time.sleep(0.2)
    sess.x("mousedown", 1)
    got = []

    def shown(s):
        got[:] = readout_lines(sess, font, mx, my, s)
        return got[:1] == [title]

    sess.wait(shown, 4)
    return got


def drag_readout(sess, font):
    """A held left button on the picture shows the read-out at the pointer."""
    v = sess.v
    qx, qy = v // 2, v // 4
    mx, my = 5 + qx, 5 + qy
    got = press_for_readout(sess, font, mx, my, "Sample")
    want = expected_readout(v, qx, qy)
    check(got == want, "-v%d drag read-out at (%d, %d): %s" % (sess.mode, qx, qy, got))
    # the read-out follows the pointer
    qx2 = 3 * v // 4
    sess.x("mousemove", 5 + qx2, my)
    want2 = expected_readout(v, qx2, qy)

    def moved(s):
        got[:] = readout_lines(sess, font, 5 + qx2, my, s)
        return got == want2

    sess.wait(moved, 4)
    check(got == want2, "-v%d read-out follows the pointer: %s" % (sess.mode, got))
    sess.x("mouseup", 1)
    time.sleep(0.4)
    # back to the arrow: no card beside the pointer any more
    check(readout_lines(sess, font, 5 + qx2, my) == [], "-v%d the read-out goes with the button"
          % sess.mode)


def popup_choose(sess, font, label):
    """Right-clicks the picture and picks label from the popup."""
    v = sess.v
    px, py = 5 + v // 3, 5 + v // 3
    sess.x("mousemove", px, py)
    time.sleep(0.2)
    sess.x("mousedown", 3)
    time.sleep(0.15)
    sess.x("mouseup", 3)
    at = []

    def opened(s):
        at[:] = find_text(font, s, (px, py, 100, 70), label) or []
        return bool(at)

    if not sess.wait(opened, 4):
        return False
    sess.click(at[0] + 8, at[1] + 3)
    return True


def glyph_near(font, shot, x, y, ch, slack=2):
    """The letter ch is drawn in black with its cell at (x, y), up to slack
    pixels (the sight line ends on the letter's corner)."""
    rows = next((r for r, c in font.glyphs.items() if c == ch), None)
    if rows is None:
        return False
    wrong = 0
    for dy in range(8):
        for dx in range(8):
            wrong += bool(rows[dy] & (0x80 >> dx)) != shot.ink(x + dx, y + dy)
    return wrong <= slack


def lookat_release(sess, font):
    """Lookat mode: a release puts the look-at point under the pointer; the
    next "show" draws "L" there and the next "view3d" looks elsewhere."""
    v = sess.v
    sess.type_line("pal gray; view3d")
    time.sleep(1.0)
    before = sess.shot()
    sess.type_line("show")
    time.sleep(0.5)
    check(popup_choose(sess, font, "Lookat"), "-v%d the popup offers Lookat" % sess.mode)
    qx, qy = 3 * v // 4, v // 4
    sess.click(5 + qx, 5 + qy)
    sess.type_line("show")
    found = []

    def marked(s):
        found[:] = [(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                    if glyph_near(font, s, 5 + qx + dx, 5 + qy + dy, "L")]
        return bool(found)

    sess.wait(marked, 4)
    check(bool(found), "-v%d after the Lookat release \"show\" puts L at the release point" % sess.mode)
    sess.type_line("view3d")
    time.sleep(1.0)
    after = sess.shot()
    region = [(x, y) for y in range(20, v - 20, 23) for x in range(20, v - 20, 23)]
    differ = sum(before.rgb(x, y) != after.rgb(x, y) for x, y in region)
    check(differ > len(region) // 20, "-v%d the next view3d is seen from the new look-at point (%d of %d)"
          % (sess.mode, differ, len(region)))


def eye_release(sess, font):
    """Eye mode: the read-out adds the eye's height, the release moves only
    the eye's x and z, and the next "show" puts "E" there."""
    v = sess.v
    sess.type_line("pal gray; show")
    time.sleep(0.4)
    check(popup_choose(sess, font, "Eye"), "-v%d the popup offers Eye" % sess.mode)
    qx, qy = 3 * v // 4, v // 2 + v // 8
    mx, my = 5 + qx, 5 + qy
    got = press_for_readout(sess, font, mx, my, "Eye")
    check(got[:1] == ["Eye"] and got[-1:] == ["Eye height 1.60"],
          "-v%d Eye read-out with the eye's height: %s" % (sess.mode, got))
    sess.x("mouseup", 1)
    time.sleep(0.4)
    sess.type_line("show")
    found = []

    def marked(s):
        found[:] = [(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                    if glyph_near(font, s, mx + dx, my + dy, "E")]
        return bool(found)

    sess.wait(marked, 4)
    check(bool(found), "-v%d after the Eye release \"show\" puts E at the release point" % sess.mode)
    popup_choose(sess, font, "Sample")


def show4(sess, font):
    v = sess.v
    # X and Z the ramp falling, Y and 4 rising
    sess.type_line("pal gray; load ramp.pgm; load ramp.pgm; negate; load ramp.pgm; load ramp.pgm; negate")
    time.sleep(0.5)
    sess.click(v + 15 + 27, 215)   # "Show 4"
    q = v // 2
    spots = {"X": (10, 10 + q // 2, True), "Y": (q + 10, q // 2, False),
             "Z": (10, q + q // 2, True), "4": (q + 10, q + q // 2, False)}
    bad = []

    def ok(s):
        bad[:] = []
        for name, (x, y, bright) in spots.items():
            r = s.rgb(5 + x, 5 + y)[0]
            if (r > 200) != bright:
                bad.append((name, r))
        return not bad

    sess.wait(ok, 6)
    check(not bad, "-v%d Show 4: X, Y, Z and 4 in their quadrants %s" % (sess.mode, bad))
    check(">show 4 rect" in sess.messages(), "-v%d the button typed \"show 4 rect\"" % sess.mode)


def alert_shows(sess, font, lines, timeout=4):
    """Waits for an alert box in the middle of the screen with these lines
    (each centred, one below the other)."""
    def asked(s):
        return all(find_text(font, s, (sess.sw // 2 - 4 * len(t) - 30, sess.sh // 2 - 45, 60, 40), t)
                   for t in lines)

    return sess.wait(asked, timeout) is not None


def changed_question(sess, font):
    sess.type_line("pal gray; show")
    time.sleep(0.4)
    sess.type_line("dup")
    v = sess.v
    sess.click(5 + v // 2, 5 + v // 3)
    lines = ["Height field has changed", "This view is not current", "Update Image"]
    check(alert_shows(sess, font, lines),
          "-v%d a click after a change asks \"Height field has changed\"" % sess.mode)
    sess.x("key", "Return")
    time.sleep(0.4)
    check(not alert_shows(sess, font, lines[:1], 0.5), "-v%d Enter answers it" % sess.mode)
    # "Full": the picture over the whole screen until a key; the HF view
    # area comes back as it was and is still not current
    sess.click(v + 108 + 20, 155 + 8)
    sw, sh = sess.sw, sess.sh
    left = (sw - sh) // 2
    full = sess.wait(lambda s: s.rgb(left - 4, sh // 2) == (0, 0, 0)
                     and s.rgb(left + sh - 12, sh // 3)[0] > 200
                     and s.rgb(sw - 3, sh - 3) == (0, 0, 0), 5)
    check(full is not None, "-v%d Full shows the picture on the whole screen" % sess.mode)
    sess.park()
    sess.x("key", "space")
    back = sess.wait(lambda s: G.close(s.rgb(sw - 3, sh - 3), G.grey(100), 4)
                     and s.rgb(5 + v - 12, 5 + v // 3)[0] > 200, 8)
    check(back is not None, "-v%d a key takes it down; the view area is restored" % sess.mode)
    sess.click(5 + v // 2, 5 + v // 3)
    check(alert_shows(sess, font, lines), "-v%d a full-screen show leaves the view not current"
          % sess.mode)
    sess.x("key", "Return")
    time.sleep(0.4)


def full_and_back(sess):
    """"show full" covers the whole screen until a key; then every pixel is
    the workbench's again, the last column and row included (only the
    message box has new lines)."""
    sw, sh = sess.sw, sess.sh
    sess.park()
    time.sleep(0.3)
    before = sess.shot()
    sess.type_line("show full; print back")
    left = (sw - sh) // 2
    # black margins beside the square picture, its bright side down to the
    # last row
    full = sess.wait(lambda s: s.rgb(left - 4, sh // 2) == (0, 0, 0)
                     and s.rgb(sw - 1, sh // 2) == (0, 0, 0)
                     and s.rgb(left + sh - 12, sh - 1)[0] > 200, 5)
    check(full is not None, "-v%d \"show full\" covers the screen" % sess.mode)
    sess.key("x")
    end = time.time() + 8
    while "\nback\n" not in sess.messages() and time.time() < end:
        time.sleep(0.05)
    time.sleep(0.3)
    diff = G.screen_diff(before, sess.shot(), sw, sh, [sess.msgbox()])
    check(not diff, "-v%d after the full-screen picture the screen is as before it, pixel for "
          "pixel %s" % (sess.mode, diff[:5]))


def water_slider(sess, font):
    """A click near the top of the slider raises the level; the labels say
    so and the picture takes the new ramps."""
    v = sess.v
    sess.type_line("pal gray; load ramp.pgm; show")
    ramp_checks(sess, "gray", "grey ramp again")
    sess.x("mousemove", v + 215, 48)
    time.sleep(0.2)
    sess.x("mousedown", 1)
    time.sleep(0.3)
    sess.x("mouseup", 1)
    time.sleep(0.5)
    box1, box2 = (v + 218, 104, 60, 10), (v + 218, 114, 60, 10)
    s = sess.shot()
    l1 = [r.strip() for r in font.read(s, box1, keep=False) if r.strip()]
    l2 = [r.strip() for r in font.read(s, box2, keep=False) if r.strip()]
    level = int(l1[0]) if l1 and l1[0].isdigit() else None
    check(level is not None and level > 200 and l2 == ["%0.2f" % (level / 255.0)],
          "-v%d the slider moves the level: labels %s %s" % (sess.mode, l1, l2))
    if level is not None:
        ramp_checks(sess, "gray", "ramp under water level %d" % level, water=level)
    sess.type_line("set water 50")
    ramp_checks(sess, "gray", "\"set water 50\"", water=50)


def histogram(sess):
    """Bars of colour 10 on colour 200: a ramp fills some columns to the top
    and leaves others empty."""
    v = sess.v
    sess.type_line("pal gray; load ramp.pgm; histogram")
    back = screen_rgb(entry("gray", 200))
    bar = screen_rgb(entry("gray", 10))
    counts = []

    def drawn(s):
        row = [s.rgb(5 + x, 5 + v // 2) for x in range(v)]
        counts[:] = [sum(G.close(c, back, 4) for c in row), sum(G.close(c, bar, 4) for c in row)]
        return counts[0] > v // 10 and counts[1] > v // 10

    ok = sess.wait(drawn, 5)
    check(ok is not None, "-v%d histogram: bars of colour 10 on colour 200 %s" % (sess.mode, counts))


def empty_stack_button(sess, font):
    """"HF Image" on an empty stack says so instead of typing a command."""
    v = sess.v
    sess.click(v + 10 + 36, 155 + 8)
    check(alert_shows(sess, font, ["Empty stack.", "No matrix to show"]),
          "-v%d HF Image on an empty stack: the alert" % sess.mode)
    sess.x("key", "Return")
    time.sleep(0.4)
    check(">show" not in sess.messages(), "-v%d and no command typed" % sess.mode)


def half_button(sess):
    """"/2": the picture in the middle half of the area, black around it."""
    v = sess.v
    sess.click(v + 85 + 10, 155 + 8)
    ok = sess.wait(lambda s: s.rgb(5 + v // 8, 5 + v // 2) == (0, 0, 0)
                   and s.rgb(5 + 3 * v // 4 - 8, 5 + v // 3)[0] > 150, 5)
    check(ok is not None and ">show rect h" in sess.messages(),
          "-v%d /2 types \"show rect h\" and shows a half-size picture" % sess.mode)
    sess.type_line("show")


def run_mode(args, display, font, mode):
    sess = G.Session(args, display, mode)
    sess.mode = mode
    try:
        if not check(sess.start(), "-v%d main dialog up" % mode):
            print(sess.stdout())
            return
        make_ramp(sess)
        if mode == 1:
            empty_stack_button(sess, font)
        sess.type_line("load ramp.pgm; show")
        ramp_checks(sess, "gray", "\"show\" of a ramp is a grey ramp")
        if mode in (0, 2):
            full_and_back(sess)
        if mode == 1:
            half_button(sess)
        sess.type_line("pal land")
        ramp_checks(sess, "land", "\"pal land\" recolours it")
        drag_readout(sess, font)
        if mode == 0:
            sess.type_line("pal sky")
            ramp_checks(sess, "sky", "\"pal sky\" recolours it")
            water_slider(sess, font)
            changed_question(sess, font)
            histogram(sess)
        if mode == 1:
            eye_release(sess, font)
        if mode == 2:
            lookat_release(sess, font)
        show4(sess, font)
    finally:
        sess.stop()


def main():
    ap = argparse.ArgumentParser()
    for opt in ("--mox", "--font", "--source"):
        ap.add_argument(opt, required=True)
    ap.add_argument("--modes", type=int, nargs="*", default=[0, 1, 2])
    args = ap.parse_args()
    missing = [t for t in ("Xvfb", "xdotool", "import") if not shutil.which(t)]
    if missing:
        raise SystemExit("missing: %s (tools/setup.sh installs them)" % " ".join(missing))
    font = G.Font(args.font)
    xvfb, display = start_xvfb()
    try:
        for mode in args.modes:
            print("mode -v%d" % mode)
            run_mode(args, display, font, mode)
    finally:
        stop(xvfb, 5)
    finish("2-D picture check(s) failed", "all 2-D picture checks passed")


if __name__ == "__main__":
    main()
