#!/usr/bin/env python3
"""POV-Ray as the independent reader of the scenes and orb includes MOX writes.

    pov_tool.py render SCENE      renders SCENE to a small PNG beside it; fails
                                  when POV-Ray reports an error or the picture
                                  is blank (one grey level everywhere)
    pov_tool.py orb INCLUDE       renders INCLUDE as a mesh in a scene of its own
    pov_tool.py alike SCENE OTHER renders both; fails unless the pictures are the same
    pov_tool.py refuses SCENE TEXT
                                  fails unless POV-Ray stops on SCENE with an error
                                  that says TEXT
    pov_tool.py hffile SCENE      fails unless the height_field file that SCENE
                                  names exists
    pov_tool.py same FILE WANT    fails unless FILE is WANT byte for byte once
                                  its first date (in the runtime library's
                                  24-character form) is replaced by DATE
    pov_tool.py normals INCLUDE [ATOL]
                                  fails unless every vertex normal of a smooth
                                  orb include is the unit sum of the outward
                                  unit normals of the faces around it (to ATOL:
                                  the positions carry six digits)
"""
import difflib
import os
import re
import subprocess
import sys

import numpy as np

sys.dont_write_bytecode = True
from formats_tool import netpbm  # noqa: E402

ORB_SCENE = """camera { location <0, 2, -4.5> look_at <0, 0, 0> angle 40 }
light_source { <20, 30, -30> color rgb 1 }
mesh { #include "%s" texture { pigment { color rgb 1 } } }
"""


def povray(scene, out, streams=("-GA", "+GF")):
    """POV-Ray on scene; by default only its fatal messages are shown."""
    r = subprocess.run(["povray", "+I" + scene, "+O" + out, "+W80", "+H60", "-D", "-P",
                        "+FN", *streams, "+WT1"],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    log = r.stdout.decode("utf-8", "replace")
    failed = r.returncode != 0 or re.search(r"Parse Error|Fatal Error|Render failed", log)
    return failed, r.returncode, log


def render(scene):
    out = os.path.splitext(scene)[0] + "-render.png"
    failed, status, log = povray(scene, out)
    if failed:
        sys.exit("povray failed on %s (status %d):\n%s" % (scene, status, log))
    a, _ = netpbm("pngtopnm %s" % out)
    if a.max() == a.min():
        sys.exit("%s rendered blank (all %d)" % (scene, a.max()))
    return a


DATE = re.compile(rb"[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}")


def same(path, want):
    got = DATE.sub(b"DATE", open(path, "rb").read(), 1)
    exp = open(want, "rb").read()
    if got != exp:
        diff = difflib.unified_diff(exp.decode().splitlines(True), got.decode().splitlines(True),
                                    want, path)
        sys.exit("".join(diff))


def check_normals(path, atol):
    nums = [float(v) for v in re.findall(r"-?[0-9.]+(?:e[-+]?[0-9]+)?",
                                         open(path).read().split("*/", 2)[2])]
    tri = np.array(nums).reshape(-1, 3, 2, 3)   # face, corner, (position, normal)
    pos, nrm = tri[:, :, 0], tri[:, :, 1]
    e1, e2 = pos[:, 1] - pos[:, 0], pos[:, 2] - pos[:, 0]
    fn = np.cross(e2, e1)
    fn /= np.linalg.norm(fn, axis=1)[:, None]
    assert (np.einsum("ij,ij->i", fn, pos.mean(axis=1)) > 0).all(), "a face normal points inward"
    keys = {}
    for f in range(len(tri)):
        for k in range(3):
            keys.setdefault(tuple(pos[f, k]), []).append((f, k))
    for uses in keys.values():
        want = fn[[f for f, _ in uses]].sum(axis=0)
        if len(uses) > 1:
            want /= np.linalg.norm(want)
        for f, k in uses:
            assert np.allclose(nrm[f, k], want, atol=atol), (pos[f, k], nrm[f, k], want)


def main():
    what, path = sys.argv[1], sys.argv[2]
    if what == "render":
        render(path)
    elif what == "orb":
        scene = os.path.splitext(path)[0] + "-orb.pov"
        with open(scene, "w") as f:
            f.write(ORB_SCENE % path)
        a = render(scene)
        lit = np.count_nonzero(a.reshape(-1, a.shape[-1]).max(axis=1) > 0) if a.ndim == 3 \
            else np.count_nonzero(a > 0)
        if lit < 200:
            sys.exit("%s: the orb covers only %d pixels" % (path, lit))
    elif what == "alike":
        a, b = render(path), render(sys.argv[3])
        if a.shape != b.shape or (a != b).any():
            sys.exit("%s and %s render differently" % (path, sys.argv[3]))
    elif what == "refuses":
        failed, _, log = povray(path, os.path.splitext(path)[0] + "-render.png", ("+GA",))
        if not failed or " ".join(sys.argv[3].split()) not in " ".join(log.split()):
            sys.exit("povray did not stop on %s with %r:\n%s" % (path, sys.argv[3], log))
    elif what == "hffile":
        text = open(path).read()
        m = re.search(r'height_field\{\n   (\w+) "([^"]*)"', text)
        if not m:
            sys.exit("%s names no height_field file" % path)
        if not os.path.isfile(m.group(2)):
            sys.exit("%s names %s, which does not exist" % (path, m.group(2)))
    elif what == "same":
        same(path, sys.argv[3])
    elif what == "normals":
        check_normals(path, float(sys.argv[3]) if len(sys.argv) > 3 else 2e-6)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
