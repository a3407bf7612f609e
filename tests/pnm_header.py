"""The header of a netpbm image, read by the test tools that decode PGM and
PPM bytes themselves (format checks, screenshots)."""


def pnm_header(b):
    """(magic, width, height, maxval, offset) of the bytes b; the offset is
    that of the single white-space character after the maxval."""
    toks = []
    i = 0
    while len(toks) < 4:
        while b[i:i + 1].isspace():
            i += 1
        if b[i:i + 1] == b"#":
            i = b.index(b"\n", i)
            continue
        j = i
        while not b[j:j + 1].isspace():
            j += 1
        toks.append(b[i:j])
        i = j
    return toks[0], int(toks[1]), int(toks[2]), int(toks[3]), i
