"""What the workbench tests share: the tally of checks and stopping the
processes they start (by process id, never by name)."""
import signal
import subprocess
import sys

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
