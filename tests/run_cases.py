#!/usr/bin/env python3
"""Runs the command tables in tests/cases/*.case.

A case file holds any number of cases:

    === name of the case
    args: -v0 --key 2:q          (optional: arguments of the program)
    prog: mox                    (optional: run the real program, not mox-cmd)
    status: 1                    (optional: expected exit status, default 0)
    env: NAME=value              (optional, repeatable; MOXHELP=none unsets it)
    --- file scripts/a.txt       (optional, repeatable: a file in the scratch folder)
    lines of the file
    --- setup
    optional shell lines run in the scratch folder before the program (to
    make binary fixtures with other tools); each must succeed
    --- in
    command lines fed on standard input
    --- out
    the exact expected standard output (@PROG@ stands for the program's path)
    --- check
    optional shell lines run in the scratch folder afterwards; each must succeed

Setup and check lines find the headless runner in $MOX_CMD, to run it once
more under a tool of their own.

Every case runs in a fresh scratch folder.  Lines of a section are taken
as they stand; a section ends at the next line that begins with "--- " or
"=== ".  Empty lines at the end of a section only separate cases and are
dropped; a line "<empty>" stands for an empty line that counts.  Output is
compared byte for byte.
"""
import argparse
import difflib
import glob
import os
import shutil
import subprocess
import sys
import tempfile


def parse(path):
    cases = []
    cur = None
    section = None
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for line in lines:
        if line.startswith("=== "):
            cur = {"name": line[4:].strip(), "args": [], "prog": "runner", "status": 0,
                   "env": {}, "files": [], "setup": [], "in": [], "out": [], "check": [],
                   "file": path}
            cases.append(cur)
            section = None
            continue
        if cur is None:
            continue
        if line.startswith("--- "):
            head = line[4:].strip()
            if head.startswith("file "):
                cur["files"].append((head[5:].strip(), []))
                section = cur["files"][-1][1]
            else:
                section = cur[head]
            continue
        if section is None:
            if not line.strip() or line.startswith("#"):
                continue
            key, _, val = line.partition(":")
            val = val.strip()
            if key == "args":
                cur["args"] = val.split()
            elif key == "prog":
                cur["prog"] = val
            elif key == "status":
                cur["status"] = int(val)
            elif key == "env":
                k, _, v = val.partition("=")
                cur["env"][k] = v
            else:
                raise SystemExit("%s: unknown header %r in case %s" % (path, key, cur["name"]))
            continue
        section.append(line)
    return cases


def text_of(lines):
    lines = list(lines)
    while lines and lines[-1] == "":
        lines.pop()
    return "".join(("" if l == "<empty>" else l) + "\n" for l in lines)


def run_case(case, opts):
    work = tempfile.mkdtemp(prefix="mox-case-")
    try:
        for name, body in case["files"]:
            p = os.path.join(work, name)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, "w", newline="") as f:
                f.write(text_of(body))
        env = dict(os.environ)
        if opts.pybin:
            env["PATH"] = opts.pybin + os.pathsep + env.get("PATH", "")
        env["MOXHELP"] = os.path.join(opts.source, "resources", "mox.hlp")
        env["MOX_CMD"] = opts.runner
        for k, v in case["env"].items():
            if v == "none":
                env.pop(k, None)
            else:
                env[k] = v.replace("@SOURCE@", opts.source)
        for line in case["setup"]:
            r = subprocess.run(line, shell=True, cwd=work, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if r.returncode != 0:
                return "setup failed: %s\n%s" % (line, r.stdout.decode())
        prog = opts.mox if case["prog"] == "mox" else opts.runner
        try:
            proc = subprocess.run([prog] + case["args"], input=text_of(case["in"]).encode(),
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work,
                                  env=env, timeout=120)
        except subprocess.TimeoutExpired:
            return "timed out"
        got = proc.stdout.decode("utf-8", "replace")
        want = text_of(case["out"]).replace("@PROG@", prog)
        problems = []
        if got != want:
            diff = difflib.unified_diff(want.splitlines(True), got.splitlines(True),
                                        "expected", "got")
            problems.append("output differs:\n" + "".join(diff))
        if proc.returncode != case["status"]:
            problems.append("exit status %d, expected %d\n%s" % (
                proc.returncode, case["status"], proc.stderr.decode("utf-8", "replace")))
        for line in case["check"]:
            r = subprocess.run(line, shell=True, cwd=work, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if r.returncode != 0:
                problems.append("check failed: %s\n%s" % (line, r.stdout.decode()))
        return "\n".join(problems)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runner", required=True)
    ap.add_argument("--mox", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("-k", help="only cases whose name contains this text")
    ap.add_argument("paths", nargs="+")
    opts = ap.parse_args()
    opts.runner = os.path.abspath(opts.runner)
    opts.mox = os.path.abspath(opts.mox)
    opts.source = os.path.abspath(opts.source)
    files = []
    for p in opts.paths:
        files += sorted(glob.glob(os.path.join(p, "*.case"))) if os.path.isdir(p) else [p]
    # Checks use numpy, which the system's python3 has (from python3-numpy)
    # while another python3 may come first on PATH.
    opts.pybin = None
    if os.path.exists("/usr/bin/python3"):
        opts.pybin = tempfile.mkdtemp(prefix="mox-py-")
        os.symlink("/usr/bin/python3", os.path.join(opts.pybin, "python3"))
    failed = 0
    total = 0
    for path in files:
        for case in parse(path):
            if opts.k and opts.k not in case["name"]:
                continue
            total += 1
            msg = run_case(case, opts)
            if msg:
                failed += 1
                print("FAIL %s: %s\n%s" % (os.path.basename(path), case["name"], msg))
    print("%d of %d cases passed" % (total - failed, total))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
