#!/usr/bin/env python3
"""Builds data/kirvo.hlp from tools/kirvo-help.txt.

The help file is 360 records of 70 characters (code page 437, padded with
blanks) and CR LF, shown 20 records to a page.  The source holds one line per
record.  Every page begins with a marker line

    @page N [topic] TITLE

which stands for record N itself: the title in capitals, centred between
three asterisks on each side.  N must be the record the marker falls on, so a
page that grows past 20 records is an error rather than a shifted topic.
Short pages are filled with blank records.  "topic" marks the pages that the
screens open on F1; each of those must be marked, and nothing else may be.
Lines beginning "@#" are comments.

    make-help.py            write data/kirvo.hlp
    make-help.py --check    exit 1 when data/kirvo.hlp is not what the source gives
"""

import argparse
import os
import re
import sys
import tempfile

WIDTH = 70
PAGE = 20
RECORDS = 360
# The first records of the pages the screens open on: main menu, configuration, new storm,
# storm utilities, storm matching, map screens, track-to city.
TOPICS = {41, 61, 181, 201, 221, 281, 341}

MARKER = re.compile(r"@page\s+(\d+)\s+(?:(topic)\s+)?(\S.*)$")


class SourceError(Exception):
    pass


def heading(title):
    text = "*** " + title + " ***"
    if len(text) > WIDTH:
        raise SourceError("heading longer than %d characters: %s" % (WIDTH, title))
    return " " * ((WIDTH - len(text)) // 2) + text


def check_text(text, where):
    if len(text) > WIDTH:
        raise SourceError("%s: %d characters, at most %d" % (where, len(text), WIDTH))
    for ch in text:
        if ord(ch) < 32 or ord(ch) == 127:
            raise SourceError("%s: control character %r" % (where, ch))
        try:
            code = ch.encode("cp437")
        except UnicodeEncodeError:
            raise SourceError("%s: %r is not in code page 437" % (where, ch)) from None
        if code == b"\xff":
            raise SourceError("%s: no-break space" % where)


def build_records(lines):
    """Returns the 360 records as texts (not yet padded)."""
    records = []
    topics_seen = set()
    page_start = None
    for number, raw in enumerate(lines, 1):
        where = "line %d" % number
        line = raw.rstrip("\r\n").rstrip(" ")
        if line.startswith("@#"):
            continue
        if line.startswith("@"):
            m = MARKER.match(line)
            if not m:
                raise SourceError("%s: not a page marker: %s" % (where, line))
            record = int(m.group(1))
            is_topic = m.group(2) is not None
            title = m.group(3)
            while len(records) % PAGE != 0:
                records.append("")
            if record != len(records) + 1:
                raise SourceError("%s: page marker %d falls on record %d"
                                  % (where, record, len(records) + 1))
            if title != title.upper():
                raise SourceError("%s: a heading is written in capitals" % where)
            if is_topic != (record in TOPICS):
                raise SourceError("%s: record %d %s a help topic"
                                  % (where, record, "is not" if is_topic else "is"))
            if is_topic:
                topics_seen.add(record)
            records.append(heading(title))
            page_start = record
            continue
        if page_start is None:
            raise SourceError("%s: text before the first page marker" % where)
        if "\t" in line:
            raise SourceError("%s: tab character (use blanks)" % where)
        check_text(line, where)
        if len(records) - page_start + 1 >= PAGE:
            raise SourceError("%s: page %d holds more than %d records"
                              % (where, page_start, PAGE))
        records.append(line)
    while len(records) % PAGE != 0:
        records.append("")
    if len(records) != RECORDS:
        raise SourceError("%d records, the help file has %d" % (len(records), RECORDS))
    missing = TOPICS - topics_seen
    if missing:
        raise SourceError("no page for topic(s) %s" % sorted(missing))
    return records


def encode(records):
    out = bytearray()
    for text in records:
        out += text.ljust(WIDTH).encode("cp437") + b"\r\n"
    return bytes(out)


def write_atomically(path, data):
    directory = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(dir=directory, prefix=".kirvo-hlp-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Build the KIRVO help file.")
    parser.add_argument("--check", action="store_true",
                        help="only compare the output with the existing file")
    parser.add_argument("source", nargs="?", default=os.path.join(top, "tools", "kirvo-help.txt"))
    parser.add_argument("output", nargs="?", default=os.path.join(top, "data", "kirvo.hlp"))
    args = parser.parse_args()

    with open(args.source, encoding="utf-8") as f:
        lines = f.readlines()
    try:
        data = encode(build_records(lines))
    except SourceError as e:
        print("%s: %s" % (args.source, e), file=sys.stderr)
        return 1

    if args.check:
        try:
            with open(args.output, "rb") as f:
                current = f.read()
        except OSError:
            current = None
        if current != data:
            print("%s is out of date; run %s" % (args.output, sys.argv[0]), file=sys.stderr)
            return 1
        return 0
    write_atomically(args.output, data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
