#!/usr/bin/env python3
"""The 3-D view on a private X server, at -v0, -v1 and -v2: "view3d" draws
a landscape into the HF view area in the palette's greys and touches
nothing else; "view3d full" covers the screen and gives the workbench back
on a key, the key consumed; at -v2 the Mesh list's step, a timed wait
ended early, and options out of range; at -v0 also: the 3d View button on an empty
stack, holding "B" for one and for two seconds (the camera moves a bounded
amount per second, farther the longer it is held), and a key that stops a
long drawing of a 1024 x 1024 field.  The program's copy of the message
channel (MOXMSGDUMP) tells when a command has finished.

    view3d_test.py --mox build/mox --font build/tests/mox-font --source DIR [--modes 0 1 2]
"""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache folder left in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
from gui_util import check, finish, stop  # noqa: E402
from gui_test import Font, Session, close, field, grey, gui_args, screen_diff  # noqa: E402

GREYS = {grey(i) for i in range(256)}


def view_pixels(shot, v):
    """The HF view area's pixels, row by row."""
    return [shot.rgb(x, y) for y in range(5, 5 + v) for x in range(5, 5 + v)]


def lit(pixels):
    return sum(1 for p in pixels if p != (0, 0, 0))


def done(sess, mark, timeout=20.0):
    """Waits until the message channel holds the line `mark` printed after
    the command under test; returns the seconds it took."""
    t0 = time.time()
    while "\n%s\n" % mark not in sess.messages():
        if time.time() - t0 > timeout or sess.proc.poll() is not None:
            return None
        time.sleep(0.05)
    return time.time() - t0


def run(sess, line, mark):
    sess.type_line("%s; print %s" % (line, mark))
    return done(sess, mark)


def outside_points(sess):
    """The views panel and the command panel's left part."""
    v = sess.v
    pts = [(x, y) for x in range(v + 10, v + 270, 7) for y in range(16, 176, 7)]
    pts += [(x, y) for x in range(5, 130, 7) for y in range(v + 17, v + 32, 3)]
    return pts


def outside(shot, sess):
    return [shot.rgb(x, y) for x, y in outside_points(sess)]


def view_and_full(sess, font, mode):
    v, sw, sh = sess.v, sess.sw, sess.sh
    sess.park()
    time.sleep(0.3)
    before = sess.shot()
    check(run(sess, "set seed 4711; fsynth 64; view", "drawn") is not None, "-v%d view3d finished" % mode)
    s = sess.shot()
    px = view_pixels(s, v)
    check(lit(px) > v * v // 8, "-v%d the landscape fills the view area (%d of %d lit)"
          % (mode, lit(px), v * v))
    odd = {p for p in px if p not in GREYS}
    check(not odd, "-v%d only the palette's greys in the view area: %s" % (mode, sorted(odd)[:4]))
    check(len(set(px)) > 20, "-v%d shaded: %d distinct greys" % (mode, len(set(px))))
    diff = [i for i, (a, b) in enumerate(zip(outside(before, sess), outside(s, sess))) if a != b]
    check(not diff, "-v%d nothing outside the view area changed %s"
          % (mode, [outside_points(sess)[i] for i in diff[:5]]))

    # Full screen: the drawing covers the panels until a key.
    sess.type_line("view full; print back")
    # Covered: most of the panels' points no longer show what they showed
    # (one or two points could meet a shade of the landscape that matches).
    panel = [(x, y) for x in range(v + 10, sw - 2, 23) for y in range(2, sh - 2, 23)]
    panel += [(x, y) for x in range(2, v, 23) for y in range(v + 10, sh - 2, 11)]
    was = [before.rgb(x, y) for x, y in panel]

    def panels_covered(t):
        gone = sum(1 for (x, y), w in zip(panel, was) if t.rgb(x, y) != w)
        return gone > len(panel) * 3 // 4

    covered = sess.wait(panels_covered, 20)
    check(covered is not None, "-v%d view3d full covers the screen" % mode)
    if covered:
        check(all(covered.rgb(x, y) in GREYS for x in range(0, sw, 13) for y in range(0, sh, 13)),
              "-v%d full screen in the palette's greys" % mode)
        right = lit([covered.rgb(x, y) for x in range(v + 10, sw, 5) for y in range(0, sh, 5)])
        check(right > 100, "-v%d the landscape reaches beyond the view area (%d)" % (mode, right))
    time.sleep(0.5)
    check("\nback\n" not in sess.messages(), "-v%d the full-screen picture waits" % mode)
    sess.key("x")
    check(done(sess, "back", 8) is not None, "-v%d a key ends the full-screen wait" % mode)
    t = sess.wait(lambda t: close(t.rgb(sw - 3, sh - 3), grey(100))
                  and close(t.rgb(v + 100, 110), grey(140)), 6)
    check(t is not None, "-v%d the main dialog is back" % mode)
    if t:
        check(view_pixels(t, v) == px, "-v%d the view area shows the picture from before" % mode)
        # every pixel is the workbench's again, the last column and row
        # too; only the message box has new lines
        diff = screen_diff(s, t, sw, sh, [sess.msgbox()])
        check(not diff, "-v%d after Full the screen is as before it, pixel for pixel %s"
              % (mode, diff[:5]))
    check(field(font, sess) == "", "-v%d the key that ended it is consumed" % mode)


def empty_stack(sess):
    v = sess.v
    sess.type_line("view; print after")
    sess.type_line("print next")
    done(sess, "next", 6)
    check(">view; print after\nOops: stack empty.\n>print next\n" in sess.messages(),
          "view on an empty stack says so and fails: %r" % sess.messages()[-80:])
    sess.click(v + 42, 138)   # "3d View"
    time.sleep(0.5)
    shot = sess.shot()
    # the alert is a white box with black text in the middle of the screen
    check(close(shot.rgb(sess.sw // 2, sess.sh // 2 - 20), grey(255)) or
          close(shot.rgb(sess.sw // 2 + 60, sess.sh // 2), grey(255)),
          "3d View on an empty stack shows the alert")
    sess.x("key", "Return")
    time.sleep(0.4)
    check(">view r" not in sess.messages(), "3d View typed nothing on an empty stack")


def hold_b(sess, seconds):
    """Holds "B" for the given time; returns the lit pixels of the view drawn
    after the release."""
    v = sess.v
    run(sess, "eye 0 1.6 -3.2; lookat 0 0 0", "reset%d" % int(seconds * 10))
    sess.x("mousemove", v + 25, 38)
    time.sleep(0.2)
    sess.x("mousedown", 1)
    time.sleep(seconds)
    sess.x("mouseup", 1)
    time.sleep(0.3)
    run(sess, "print", "settled%d" % int(seconds * 10))
    time.sleep(0.5)
    return lit(view_pixels(sess.shot(), v))


def coverage_at(sess, f, mark):
    run(sess, "eye 0 %.6f %.6f; lookat 0 0 0; view" % (1.6 * f, -3.2 * f), mark)
    return lit(view_pixels(sess.shot(), sess.v))


def held_button(sess):
    run(sess, "fsynth 64; eye 0 1.6 -3.2; lookat 0 0 0; view", "start")
    c0 = lit(view_pixels(sess.shot(), sess.v))
    c1 = hold_b(sess, 1.0)
    c2 = hold_b(sess, 2.0)
    # At 30 frames a second and a factor 1.01 a frame (some slack for the
    # press and release), the eye is at most 1.01^36 and 1.01^68 away.
    bound1 = coverage_at(sess, 1.01 ** 36, "bound1")
    bound2 = coverage_at(sess, 1.01 ** 68, "bound2")
    check(c1 < c0 * 0.97, "holding B for 1 s moves the eye back (%d -> %d lit)" % (c0, c1))
    check(c2 < c1 * 0.97, "holding B for 2 s moves it farther (%d -> %d lit)" % (c1, c2))
    check(c1 >= bound1, "1 s held moves at most 36 frames' worth (%d >= %d)" % (c1, bound1))
    check(c2 >= bound2, "2 s held moves at most 68 frames' worth (%d >= %d)" % (c2, bound2))
    check(">back" not in sess.messages(), "held motion types no command")


def key_stops_render(sess, font):
    v = sess.v
    # The field grows until its drawing takes long enough to be stopped
    # midway, whatever the speed of the machine.
    size = 1024
    while True:
        run(sess, "fsynth %d" % size, "big%d" % size)
        full = run(sess, "view t1", "whole%d" % size)
        if full is None or full > 1.0 or size >= 4096:
            break
        size *= 2
    whole = view_pixels(sess.shot(), v)
    if not check(full is not None and full > 1.0,
                 "a tiled %d x %d drawing takes a while (%s s)" % (size, size, full)):
        return
    sess.type_line("view t1; print stopped")
    time.sleep(min(0.3, full / 4))
    sess.key("z")
    took = done(sess, "stopped", 20)
    check(took is not None and took < full / 2,
          "a key stops the drawing (%.2f s against %.2f s)" % (took or -1, full))
    part = view_pixels(sess.shot(), v)
    check(part != whole and lit(part) > 0, "the stopped drawing stays half drawn")
    check(field(font, sess) == "", "the key that stopped it is consumed")


def step_and_options(sess):
    """The setting nskip moves the Mesh list, and the next drawing takes its
    step from the list; a timed full-screen wait ends early on a key;
    options beyond any range neither crash nor hang."""
    v = sess.v
    white = lambda: sum(1 for p in view_pixels(sess.shot(), v) if p == grey(255))
    run(sess, "fsynth 128; view s0", "fine")
    fine = white()
    run(sess, "set nskip 8; view", "coarse")
    coarse = white()
    check(0 < coarse < fine * 0.5, "-v2 nskip 8 through the Mesh list draws a coarser wire frame "
          "(%d against %d white)" % (coarse, fine))
    run(sess, "view p1", "once")
    check(white() > coarse * 1.5, "-v2 the option p1 draws this view at step 1")
    run(sess, "view", "again")
    check(abs(white() - coarse) <= coarse // 20, "-v2 the next view takes the list's step again")
    sess.type_line("view full w30; print early")
    time.sleep(1.0)
    sess.key("x")
    check(done(sess, "early", 5) is not None, "-v2 a key ends a timed full-screen wait early")
    took = run(sess, "view p99999999999999 s-99999999999 t7 w99999999999 q; view r s3", "wild")
    check(took is not None and took < 10, "-v2 options out of every range are held to them")


def main():
    args = gui_args()
    font = Font(args.font)
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        number = xvfb.stdout.readline().decode().strip()
        if not number.isdigit():
            raise SystemExit("Xvfb did not start")
        display = ":" + number
        time.sleep(0.3)
        for mode in args.modes:
            print("mode -v%d" % mode)
            sess = Session(args, display, mode)
            try:
                if not check(sess.start(), "-v%d main dialog up" % mode):
                    print(sess.stdout())
                    continue
                if mode == 0:
                    empty_stack(sess)
                view_and_full(sess, font, mode)
                if mode == 0:
                    held_button(sess)
                    key_stops_render(sess, font)
                if mode == 2:
                    step_and_options(sess)
            finally:
                sess.stop()
    finally:
        stop(xvfb, 5)
    finish("3-D view check(s) failed", "all 3-D view checks passed")


if __name__ == "__main__":
    main()
