#!/usr/bin/env python3
"""Checks that the help file answers every word the program knows.

Usage: check_help.py SOURCE_DIR

The help lookup takes the first header line of the file, in file order,
that agrees with "#" + the typed topic over the topic's length, without
regard to case.  A header therefore answers every shorter word that
begins its name: "#rotate" placed before "#rot" would answer a typed
"rot", so a name must come before the longer names that begin with it,
and a typed abbreviation finds the first header that begins with it.
This script
reads the command words from command/vocabulary.cpp (plus "help" and
"?") and the setting names from engine/settings_table.cpp, and checks that

  - every command word, setting name, fixed topic and help-index word
    lands on a header group that holds exactly that name;
  - every abbreviation that the dispatcher takes for a command word
    ("rmf" for rmf1, "v" for view3d) lands on that word's topic too;
  - the file has a preamble, the last topic has text and is closed by
    one more "#" line, header names are unique, and no line is
    so long that it would be read in pieces (a piece could begin with
    "#" and be taken for a header).
"""
import os
import re
import sys

PIECE = 79  # the help reader takes at most this many characters at a time

FIXED_TOPICS = ["command", "message", "stack", "views", "formats", "list",
                "author", "warranty"]

# Buttons of the help index ask for their label's first word; these are the
# ones that are neither a command word nor an abbreviation of one.
INDEX_TOPICS = ["constant", "bpfilter", "brfilter", "hpfilter", "lpfilter",
                "comma", ",", "credits", "keyboard"]


def read_vocabulary(src):
    text = open(os.path.join(src, "command", "vocabulary.cpp"), encoding="utf-8").read()
    rows = [(w, int(m)) for w, m in re.findall(r'ROW\("((?:[^"\\]|\\.)*)",\s*(\d+)', text)]
    if len(rows) < 100:
        raise SystemExit("only %d vocabulary rows found; has the table changed shape?" % len(rows))
    # the dispatcher answers the two help words before every row
    return [("help", 1), ("?", 1)] + rows


def read_settings(src):
    text = open(os.path.join(src, "engine", "settings_table.cpp"), encoding="utf-8").read()
    names = re.findall(r'\{"([^"]+)",\s*\d+,\s*SETTING_', text)
    if len(names) < 20:
        raise SystemExit("only %d setting names found in settings_table.cpp" % len(names))
    return names


def keyword_match(word, keyword, minimum):
    n = min(len(word), len(keyword))
    return n >= minimum and word[:n].lower() == keyword[:n].lower()


def dispatch(vocab, token):
    for word, minimum in vocab:
        if keyword_match(token, word, minimum):
            return word
    return None


def pieces(path):
    """The file as the help reader sees it: pieces of at most 79 characters."""
    out = []
    with open(path, encoding="latin-1", newline="") as f:
        for line in f.read().splitlines(True):
            while len(line) > PIECE:
                out.append(line[:PIECE])
                line = line[PIECE:]
            out.append(line)
    return out


def lookup(parts, topic):
    """Header names of the group the lookup lands on, or None."""
    key = ("#" + topic).lower()
    for i, p in enumerate(parts):
        m = min(len(key), len(p))
        if p[:m].lower() == key[:m]:
            start = i
            while start > 0 and parts[start - 1].startswith("#"):
                start -= 1
            end = i
            while end < len(parts) and parts[end].startswith("#"):
                end += 1
            return [h[1:].rstrip("\r\n").lower() for h in parts[start:end]]
    return None


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    src = sys.argv[1]
    path = os.path.join(src, "resources", "mox.hlp")
    vocab = read_vocabulary(src)
    settings = read_settings(src)
    parts = pieces(path)
    lines = open(path, encoding="latin-1").read().split("\n")
    problems = []

    # layout of the file
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0].startswith("#"):
        problems.append("the file has no preamble")
    if not lines or not lines[-1].startswith("#"):
        problems.append("the last topic is not closed by a '#' line")
    names = {}
    for n, line in enumerate(lines, 1):
        if len(line) >= PIECE:
            problems.append("line %d is %d characters long and would be read in pieces"
                            % (n, len(line)))
        if line.startswith("#"):
            name = line[1:].lower()
            if not name or name != name.strip():
                if n != len(lines):
                    problems.append("line %d: header with an empty or padded name" % n)
            elif name in names and n != len(lines):
                problems.append("line %d: header #%s repeats line %d" % (n, name, names[name]))
            names.setdefault(name, n)
    # a header right before the closing line would leave the last topic
    # without text (the closing line would read as one more of its names)
    if len(lines) >= 2 and lines[-2].startswith("#"):
        problems.append("the last topic #%s has no text" % lines[-2][1:])

    # every word, setting and fixed topic lands on its own topic
    wanted = {}
    for word, minimum in vocab:
        wanted[word] = word
        for length in range(minimum, len(word)):
            abbrev = word[:length]
            if dispatch(vocab, abbrev) == word:
                wanted.setdefault(abbrev, word)
    for name in settings + FIXED_TOPICS + INDEX_TOPICS:
        wanted.setdefault(name, name)
    for typed, word in sorted(wanted.items()):
        group = lookup(parts, typed)
        if group is None:
            problems.append("help %s: no topic found (wanted #%s)" % (typed, word))
        elif word.lower() not in group:
            problems.append("help %s: lands on #%s, not on #%s" % (typed, " #".join(group), word))

    if problems:
        print("\n".join(problems))
        print("%d problem(s) in %s" % (len(problems), path))
        return 1
    print("%s: %d command words, %d settings, %d typed forms checked"
          % (path, len(vocab), len(settings), len(wanted)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
