#!/usr/bin/env python3
"""How the workbench ends when nobody answers its quit question.

- Its X server goes away (killed, or told to end as at a desktop logout),
  alone or with a SIGTERM to the program at the same moment: the program is
  gone within 2 s, every one of TRIES times for each, at -v0 and -v2, in the
  main dialog and at the start-up prompt.
- SIGTERM, SIGHUP and SIGINT end it at once while the display lives, in
  the main dialog, with the quit question open and at the start-up prompt;
  the program dies by the signal itself.
- Under a window manager (openbox) the title bar's close button asks
  "Really want to quit?" as Esc does: Esc cancels it, "y" ends the program
  with status 0; a click at the start-up prompt asks at once.

Everything this script starts it stops by process id.

    ending_test.py --mox build/mox --font build/tests/mox-font --source DIR
"""
import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache folder left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gui_util import check, finish, start_xvfb, stop  # noqa: E402
from gui_test import Font, Session, close, grey, gui_args, msg_tail  # noqa: E402

TRIES = 20
END_WITHIN = 2.0   # seconds
QUESTION = "Really want to quit?"


def ended_within(proc, secs):
    """(True, status) when proc ends within secs; else kills it: (False, None)."""
    try:
        return True, proc.wait(secs)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return False, None


def up_to(sess, where):
    """Brings a fresh session to the start-up prompt or into the main dialog."""
    if where == "prompt":
        end = time.time() + 10
        while not sess.x("search", "--name", "^MOX$").strip():
            if time.time() > end or sess.proc.poll() is not None:
                return False
            time.sleep(0.1)
        return prompt_up(sess)
    return sess.start()


def prompt_up(sess):
    """The window is up; the prompt is asked once the mode is set."""
    end = time.time() + 5
    while "Hit a key to continue" not in sess.stdout():
        if time.time() > end or sess.proc.poll() is not None:
            return False
        time.sleep(0.05)
    return True


def question_on(sess, font, shot, ox=0, oy=0):
    box = (ox + sess.sw // 2 - 160, oy + sess.sh // 2 - 48, 320, 96)
    return any(QUESTION in r for r in font.read(shot, box, keep=False))


def question_up(sess, font, ox=0, oy=0, timeout=5.0):
    return sess.wait(lambda s: question_on(sess, font, s, ox, oy), timeout) is not None


def display_loss(args, tries):
    """The X server goes away under the running program, with and without
    a SIGTERM at the same moment."""
    for with_term in (False, True):
        kind = "X server gone and SIGTERM" if with_term else "X server gone"
        ended, slow, statuses = 0, [], set()
        for i in range(tries):
            mode = (0, 2)[i % 2]
            where = "prompt" if i % 5 == 4 else "main"
            xvfb, display = start_xvfb()
            sess = Session(args, display, mode)
            try:
                if not up_to(sess, where):
                    check(False, "%s, try %d: -v%d workbench up (%s)" % (kind, i, mode, where))
                    continue
                # half the time killed, half the time asked to end
                if i % 4 < 2:
                    xvfb.kill()
                else:
                    xvfb.terminate()
                if with_term:
                    sess.proc.send_signal(signal.SIGTERM)
                t0 = time.time()
                ok, status = ended_within(sess.proc, END_WITHIN)
                if ok:
                    ended += 1
                    statuses.add(status)
                else:
                    slow.append("try %d (-v%d, %s)" % (i, mode, where))
                    print("  after %.1f s still running: %s" % (time.time() - t0, slow[-1]))
            finally:
                sess.stop()
                stop(xvfb, 5)
        check(ended == tries, "%s: the program ended within %.0f s in %d of %d tries %s"
              % (kind, END_WITHIN, ended, tries, slow))
        # A lost display is a failed end (status 1); the signal, when it
        # comes first, ends the program as the signal does.
        allowed = {1, -signal.SIGTERM} if with_term else {1}
        check(statuses <= allowed, "%s: exit statuses %s" % (kind, sorted(statuses)))


def signals_with_display(args, font):
    """The ending signals while the X server lives, each in a different state."""
    rows = [
        (signal.SIGTERM, 0, "main", "the main dialog"),
        (signal.SIGHUP, 2, "question", "the quit question open"),
        (signal.SIGINT, 0, "prompt", "the start-up prompt"),
    ]
    xvfb, display = start_xvfb()
    try:
        for sig, mode, where, what in rows:
            sess = Session(args, display, mode)
            try:
                if not check(up_to(sess, "prompt" if where == "prompt" else "main"),
                             "-v%d workbench up for %s" % (mode, sig.name)):
                    continue
                if where == "question":
                    sess.key("Escape")
                    if not check(question_up(sess, font), "-v%d Esc asks the quit question" % mode):
                        continue
                sess.proc.send_signal(sig)
                ok, status = ended_within(sess.proc, END_WITHIN)
                check(ok and status == -sig,
                      "-v%d %s with %s: ended by the signal within %.0f s (status %s)"
                      % (mode, sig.name, what, END_WITHIN, status))
            finally:
                sess.stop()
        check(xvfb.poll() is None, "the X server outlived the signalled programs")
    finally:
        stop(xvfb, 5)


class FramedSession(Session):
    """A session whose window a window manager has framed and placed: the
    object places are offset by the window's origin on the screen."""
    ox = oy = 0

    def cmdline(self):
        x, y, w, h = super().cmdline()
        return (x + self.ox, y + self.oy, w, h)

    def msgbox(self):
        x, y, w, h = super().msgbox()
        return (x + self.ox, y + self.oy, w, h)

    def frame(self):
        """Finds the framed window: its origin and its title bar's height."""
        end = time.time() + 10
        while time.time() < end and self.proc.poll() is None:
            win = self.x("search", "--name", "^MOX$").split()
            if win:
                info = subprocess.run(["xwininfo", "-id", win[0]], env=self.env,
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                ext = subprocess.run(["xprop", "-id", win[0], "_NET_FRAME_EXTENTS"], env=self.env,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                vals = {}
                for line in info.stdout.decode().splitlines():
                    k, _, v = line.strip().partition(":")
                    vals[k] = v.strip()
                extents = ext.stdout.decode().partition("=")[2].split(",")
                if (len(extents) == 4 and int(extents[2]) > 0
                        and vals.get("Map State") == "IsViewable"):
                    self.ox = int(vals["Absolute upper-left X"])
                    self.oy = int(vals["Absolute upper-left Y"])
                    return int(extents[2])
            time.sleep(0.1)
        return 0

    def main_dialog_up(self):
        corner = (self.ox + self.sw - 3, self.oy + self.sh - 3)
        return self.wait(lambda s: close(s.rgb(*corner), grey(100))) is not None


def close_button(args, font):
    """The title bar's close button under openbox, at -v0 after the prompt
    was answered and at -v2 while the prompt still waits."""
    xvfb, display = start_xvfb()
    wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.0)
        check(wm.poll() is None, "openbox runs on the private X server")
        for mode, at_prompt in ((0, False), (2, True)):
            sess = FramedSession(args, display, mode)
            try:
                top = sess.frame()
                if not check(top > 0, "-v%d the window manager frames the window (title %d px)"
                             % (mode, top)):
                    continue
                # openbox puts the close button last on the title bar
                button = (sess.ox + sess.sw - 9, sess.oy - top // 2)

                def click_close():
                    sess.click(*button)
                    sess.x("mousemove", sess.ox + sess.sw // 2, sess.oy + sess.sh // 3)

                if not check(prompt_up(sess), "-v%d start-up prompt" % mode):
                    continue
                sess.x("mousemove", sess.ox + sess.sw // 2, sess.oy + sess.sh // 2)
                time.sleep(0.3)
                if not at_prompt:
                    sess.x("key", "q")
                    if not check(sess.main_dialog_up(), "-v%d main dialog up" % mode):
                        continue
                click_close()
                check(question_up(sess, font, sess.ox, sess.oy),
                      "-v%d the close button asks \"%s\"%s"
                      % (mode, QUESTION, " at the start-up prompt" if at_prompt else ""))
                sess.x("key", "Escape")
                time.sleep(0.5)
                gone = sess.wait(lambda s: not question_on(sess, font, s, sess.ox, sess.oy), 3)
                check(sess.proc.poll() is None and gone is not None and sess.main_dialog_up(),
                      "-v%d Esc cancels the question; the workbench stays" % mode)
                sess.type_line("print still here")
                got = msg_tail(font, sess, ["still here"])
                check(got[-1:] == ["still here"], "-v%d commands run after the cancelled question"
                      % mode)
                click_close()
                check(question_up(sess, font, sess.ox, sess.oy),
                      "-v%d a second click asks again" % mode)
                sess.x("key", "y")
                ok, status = ended_within(sess.proc, 5)
                check(ok and status == 0, "-v%d Yes ends the program with status 0 (%s)"
                      % (mode, status))
            finally:
                sess.stop()
    finally:
        stop(wm, 5)
        stop(xvfb, 5)


def main():
    args = gui_args(("Xvfb", "xdotool", "import", "openbox", "xwininfo", "xprop"))
    font = Font(args.font)
    display_loss(args, TRIES)
    signals_with_display(args, font)
    close_button(args, font)
    finish("ending check(s) failed", "all ending checks passed")


if __name__ == "__main__":
    main()
