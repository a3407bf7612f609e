"""What the workbench tests share: the tally of checks and stopping the
processes they start (by process id, never by name)."""
import signal
import subprocess
import sys
import time

FAILURES = []


def check(cond, what):
    print(("  ok   " if cond else "  FAIL ") + what)
    if not cond:
        FAILURES.append(what)
    return cond


def stop(proc, grace):
    """Asks proc to end and kills it when it has not after grace seconds."""
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def finish(failed, passed):
    """Ends the run: status 1 after "N <failed>" when a check failed."""
    if FAILURES:
        print("%d %s" % (len(FAILURES), failed))
        sys.exit(1)
    print(passed)


def start_xvfb():
    """A private X server on a display it picks itself (-displayfd writes the
    number on the pipe): (process, ":N").  The caller stops the process."""
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    number = xvfb.stdout.readline().decode().strip()
    if not number.isdigit():
        stop(xvfb, 5)
        raise SystemExit("Xvfb did not start")
    time.sleep(0.3)
    return xvfb, ":" + number
