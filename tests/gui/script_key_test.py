#!/usr/bin/env python3
"""A script named at start, run for real: `mox -v0 script` on a private X
server (Xvfb) begins the script at the command line's idle message, and a
key pressed through xdotool interrupts it; a key stops a typed loop and a
long crater run too.
What the program said is read from its copy of the message channel
(MOXMSGDUMP).  Everything this script starts it stops by process id.

    script_key_test.py --mox build/mox --source DIR
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache folder left in the source tree
from gui_util import check, finish, stop  # noqa: E402

WAITS = 40


def free_display():
    n = 140
    while os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
        n += 1
    return n


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def wait_for(cond, timeout, proc):
    end = time.time() + timeout
    while not cond():
        if time.time() > end or proc.poll() is not None:
            return False
        time.sleep(0.1)
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mox", required=True)
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            raise SystemExit("%s is missing (tools/setup.sh installs it)" % tool)

    n = free_display()
    display = ":%d" % n
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    work = tempfile.mkdtemp(prefix="mox-script-key-")
    proc = None
    try:
        if not wait_for(lambda: os.path.exists("/tmp/.X11-unix/X%d" % n), 10, xvfb):
            raise SystemExit("Xvfb did not start")
        time.sleep(0.3)
        with open(os.path.join(work, "long.txt"), "w") as f:
            f.write("print started\n" + "wait 1\n" * WAITS + "print finished\n")
        dump = os.path.join(work, "messages.txt")
        env = dict(os.environ, DISPLAY=display, MOXMSGDUMP=dump,
                   MOXHELP=os.path.join(args.source, "resources", "mox.hlp"))

        def x(*a):
            return subprocess.run(["xdotool"] + [str(v) for v in a], env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout

        out = open(os.path.join(work, "stdout.txt"), "w+")
        proc = subprocess.Popen([os.path.abspath(args.mox), "-v0", "long.txt"], cwd=work, env=env,
                                stdout=out, stderr=subprocess.STDOUT)
        up = wait_for(lambda: x("search", "--name", "^MOX$").strip(), 10, proc)
        if not check(up, "the workbench window opens"):
            out.flush()
            print(read(out.name))
            raise SystemExit(1)
        x("mousemove", 320, 240)
        time.sleep(0.3)
        # The start-up prompt takes a key; only then does the dialog run.
        x("key", "q")
        started = wait_for(lambda: "started\n" in read(dump), 10, proc)
        check(started, "the script begins at the idle message, with no line typed")
        msgs = read(dump)
        check(msgs.startswith("print started\n>print started\nstarted\n"),
              "its first line is echoed as read, then as run: %r" % msgs[:60])
        check("Will read command file long.txt" in read(out.name), "start-up names the script")

        x("key", "x")
        interrupted = wait_for(lambda: "Script interrupted...\n" in read(dump), 5, proc)
        check(interrupted, "a key press interrupts the script")
        time.sleep(1.5)
        msgs = read(dump)
        check("finished" not in msgs, "no further line of the script runs")
        check(msgs.count(">wait 1\n") < WAITS, "the script stopped early (%d of %d waits)"
              % (msgs.count(">wait 1\n"), WAITS))

        # The interrupting key did not reach the command line: what is typed
        # next runs alone.
        before = len(msgs)
        x("type", "--delay", 30, "print after")
        x("key", "Return")
        ran = wait_for(lambda: "after\n" in read(dump)[before:], 5, proc)
        tail = read(dump)[before:]
        check(ran and tail.startswith(">print after\nafter\n"),
              "the next typed line runs by itself: %r" % tail[:60])

        # A typed loop stops at a key too; the loop leaves the key waiting,
        # so it reaches the command line afterwards.
        before = len(read(dump))
        x("type", "--delay", 30, "do 100000 {print %n}")
        x("key", "Return")
        looping = wait_for(lambda: "\n3\n" in read(dump)[before:], 10, proc)
        check(looping, "the typed loop runs")
        x("key", "z")

        def settled():
            a = read(dump)
            time.sleep(0.5)
            return a == read(dump)
        check(wait_for(settled, 10, proc), "the loop stops at the key")
        tail = read(dump)[before:]
        check("\n100000\n" not in tail, "the loop did not run to its end")
        def key_reaches_cmdline(k):
            """Enter runs the waiting key k, typed into the command line."""
            before = len(read(dump))
            x("key", "Return")
            ran = wait_for(lambda: "not understood" in read(dump)[before:], 5, proc)
            check(ran and read(dump)[before:].startswith(">%s\n'%s' not understood.\n" % (k, k)),
                  "the key stayed waiting and reached the command line: %r"
                  % read(dump)[before:][:40])
        key_reaches_cmdline("z")

        # Craters without end stop at a key as well, with the count placed;
        # the key then reaches the command line like the loop's.
        before = len(read(dump))
        x("type", "--delay", 30, "zero 64 64; crater 1000000000")
        x("key", "Return")
        busy = wait_for(lambda: "..." in read(dump)[before:], 10, proc)
        check(busy, "the craters are being placed")
        x("key", "y")
        stopped = wait_for(lambda: "craters placed.\n" in read(dump)[before:], 5, proc)
        tail = read(dump)[before:]
        line = tail[tail.rfind(".crater interrupted: ") + 1:].split("\n")[0]
        parts = line.split()
        check(stopped and len(parts) == 7 and parts[2].isdigit() and
              0 < int(parts[2]) < 1000000000 and parts[3:] == ["of", "1000000000", "craters",
                                                               "placed."],
              "a key stops the craters and says how many were placed: %r" % line)
        key_reaches_cmdline("y")
        check(proc.poll() is None, "the program is still running")
    finally:
        if proc is not None:
            stop(proc, 3)
        stop(xvfb, 5)
        shutil.rmtree(work, ignore_errors=True)
    finish("check(s) failed", "all script key checks passed")


if __name__ == "__main__":
    main()
