"""Every byte korvane-measure writes for a fixed set of inputs, against the committed record.

The inputs are the mask sets of tests/data/mask-sets (laid out as public sets ship them), the
BMP suite, and small masks this script writes itself. Each case runs the tool in a fresh folder
and records its exit code, its standard output and error, and every file it wrote, by size and
SHA-256. A change to the code that should not change any output is checked against the record:

    whole_output.py KORVANE_MEASURE TESTS_DIR            check (the test)
    whole_output.py KORVANE_MEASURE TESTS_DIR --write    record the present outputs

With --sets FOLDER, the cases also run over the mask sets in FOLDER (larger ones, not committed),
recorded in a record of their own.
"""

import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib


def png(path, width, height, colour_type, bit_depth, pixel):
    """A PNG whose sample tuple at (x, y) is pixel(x, y)."""
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour_type]
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            samples = pixel(x, y)
            if channels == 1 and not isinstance(samples, tuple):
                samples = (samples,)
            for sample in samples:
                raw += sample.to_bytes(bit_depth // 8, "big")

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


def one_bit_bmp(path, width, height, black):
    """A 1-bit BMP, black (index 0) where black(x, y), white elsewhere; rows bottom up."""
    stride = (width + 31) // 32 * 4
    pixels = bytearray()
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            if not black(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        pixels += row
    offset = 14 + 40 + 8
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset))
        out.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(pixels),
                              2835, 2835, 2, 0))
        out.write(bytes([0, 0, 0, 0, 255, 255, 255, 0]) + pixels)


def disk(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def write_small_masks(folder):
    os.makedirs(folder)
    ring = lambda x, y: disk(20, 15, 10)(x, y) and not disk(20, 15, 4)(x, y)
    one_bit_bmp(os.path.join(folder, "ring.bmp"), 41, 31, ring)
    one_bit_bmp(os.path.join(folder, "edge.bmp"), 20, 12, lambda x, y: x < 6 or y == 11)
    one_bit_bmp(os.path.join(folder, "blank.bmp"), 9, 7, lambda x, y: False)
    # Two pieces, one with a hole; white on black.
    two = lambda x, y: (2 <= x < 12 and 2 <= y < 14 and not (5 <= x < 8 and 6 <= y < 9)) \
        or disk(24, 10, 4)(x, y)
    png(os.path.join(folder, "pieces.png"), 32, 18, 0, 8, lambda x, y: 255 if two(x, y) else 0)
    # Pieces touching only at a corner are one 8-connected piece.
    corner = lambda x, y: (3 <= x < 7 and 3 <= y < 7) or (7 <= x < 11 and 7 <= y < 11)
    png(os.path.join(folder, "corner.png"), 14, 14, 0, 8, lambda x, y: 255 if corner(x, y) else 0)
    # Soft edges: a few grey levels around the object.
    png(os.path.join(folder, "soft.png"), 30, 24, 0, 8,
        lambda x, y: 255 if disk(15, 12, 7)(x, y) else (128 if disk(15, 12, 8)(x, y) else 0))
    # Dark object on light, 16-bit.
    png(os.path.join(folder, "dark16.png"), 25, 20, 0, 16,
        lambda x, y: 0 if disk(12, 10, 6)(x, y) else 65535)
    # Drawn in its alpha channel only.
    png(os.path.join(folder, "alpha.png"), 20, 20, 6, 8,
        lambda x, y: (0, 0, 0, 255 if disk(10, 10, 5)(x, y) else 0))
    # Larger than the pane: one object on it, one beyond it.
    png(os.path.join(folder, "large.png"), 420, 470, 0, 8,
        lambda x, y: 255 if disk(200, 200, 30)(x, y) or (x > 405 and y > 455) else 0)
    png(os.path.join(folder, "beyond.png"), 410, 460, 0, 8,
        lambda x, y: 255 if x > 402 and y > 452 else 0)
    # Labels: three separate cells and two touching ones, 16-bit.
    def label(x, y):
        if 2 <= x < 8 and 2 <= y < 8:
            return 1
        if 10 <= x < 16 and 2 <= y < 8:
            return 2
        if 2 <= x < 8 and 10 <= y < 16:
            return 3
        if 10 <= x < 13 and 10 <= y < 16:
            return 4
        if 13 <= x < 17 and 10 <= y < 16:
            return 5
        return 0
    png(os.path.join(folder, "cells.png"), 20, 18, 0, 16, label)
    # A photo: many levels, seeded.
    state = [12345]

    def noise(x, y):
        state[0] = (state[0] * 1103515245 + 12345) % 2 ** 31
        v = state[0] >> 16
        return (v & 255, (v >> 3) & 255, (x * 7 + y * 3) & 255)
    png(os.path.join(folder, "photo.png"), 40, 30, 2, 8, noise)
    with open(os.path.join(folder, "empty.png"), "wb"):
        pass
    with open(os.path.join(folder, "notes.txt"), "w") as out:
        out.write("not a mask\n")


# Each case: its name, and the arguments after the program's name, run in a folder holding
# "inputs" and a fresh, empty "out" for the outputs.
CASES = [
    ("csv", ["-r", "inputs"]),
    ("json", ["--format", "json", "-r", "inputs"]),
    ("log", ["--format", "log", "-r", "inputs"]),
    ("descriptors", ["--descriptors", "-r", "inputs"]),
    ("descriptors-json", ["--format", "json", "--descriptors", "--pixel-size", "0.0125",
                          "-r", "inputs"]),
    ("pixel-size", ["--pixel-size", "0.02", "-r", "inputs"]),
    ("largest-fill", ["--largest", "--fill-holes", "--descriptors", "-r", "inputs"]),
    ("pane", ["--pane", "--format", "json", "-r", "inputs"]),
    ("white", ["--object", "white", "-r", "inputs"]),
    ("black-threshold", ["--object", "black", "--threshold", "100", "-r", "inputs"]),
    ("threshold", ["--threshold", "60", "--format", "json", "-r", "inputs"]),
    ("labels", ["--labels", "-r", "inputs"]),
    ("labels-json", ["--labels", "--format", "json", "--descriptors", "--pixel-size", "0.5",
                     "-r", "inputs"]),
    ("each-piece", ["--each-piece", "-r", "inputs"]),
    ("each-piece-json", ["--each-piece", "--format", "json", "--descriptors", "--largest",
                         "--fill-holes", "-r", "inputs"]),
    ("as-window", ["--as-window", "-r", "inputs"]),
    ("as-window-log", ["--as-window", "--format", "log", "-r", "inputs"]),
    ("log-file", ["--log", "out/results.log", "-r", "inputs"]),
    ("report", ["--report", "out/page.html", "--descriptors", "-r", "inputs"]),
    ("report-pieces", ["--report", "out/page.html", "--each-piece", "-r", "inputs"]),
    ("panes", ["--panes", "out/panes", "-r", "inputs"]),
    ("panes-labels", ["--panes", "out/panes", "--labels", "-r", "inputs"]),
    ("panes-pieces", ["--panes", "out/panes", "--each-piece", "--report", "out/page.html",
                      "-r", "inputs"]),
    ("panes-window", ["--panes", "out/panes", "--as-window", "--report", "out/page.html",
                      "-r", "inputs"]),
]


MADE_AT = re.compile(rb"Made \d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC")


def digest(data):
    return "%d %s" % (len(data), hashlib.sha256(data).hexdigest())


def run_case(program, work, args):
    """The lines that record one case's outputs, and the folder that keeps them."""
    out = os.path.join(work, "out")
    os.mkdir(out)
    env = dict(os.environ, HOME=out, LC_ALL="C.UTF-8")
    # Under the sanitizers: LeakSanitizer's tracer now and then fails by itself at exit on a
    # loaded machine, which would change the error output; leaks are for the other tests to
    # find, and any other sanitizer report still changes the output compared here.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    done = subprocess.run([program, "-j", "3"] + args, cwd=work, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
    lines = ["exit %d" % done.returncode, "stdout " + digest(done.stdout),
             "stderr " + digest(done.stderr)]
    # Every file written, in one digest of names and bytes (the folder kept names each).
    listing = []
    for root, dirs, files in os.walk(out):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                data = f.read()
            if name.endswith(".html"):
                # The moment a report page was made is the one byte range that may differ.
                data = MADE_AT.sub(b"Made (the time) UTC", data)
            listing.append("%s %s" % (os.path.relpath(path, out), digest(data)))
    if listing:
        lines.append("files %d %s" % (len(listing),
                                      hashlib.sha256("\n".join(listing).encode()).hexdigest()))
    kept = tempfile.mkdtemp(dir=work, prefix="case-")
    os.rename(out, os.path.join(kept, "out"))
    with open(os.path.join(kept, "files"), "w") as f:
        f.write("\n".join(listing) + "\n")
    for stream, data in (("stdout", done.stdout), ("stderr", done.stderr)):
        with open(os.path.join(kept, stream), "wb") as f:
            f.write(data)
    return lines, kept


def record_of(program, work):
    record = []
    kept = {}
    for name, args in CASES:
        lines, case_dir = run_case(program, work, args)
        kept[name] = case_dir
        record.append("[%s] %s" % (name, " ".join(args)))
        record += lines
    return "\n".join(record) + "\n", kept


def main():
    program, tests_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    write = "--write" in sys.argv
    sets = sys.argv[sys.argv.index("--sets") + 1] if "--sets" in sys.argv else None
    work = tempfile.mkdtemp(prefix="korvane-whole-output-")
    inputs = os.path.join(work, "inputs")
    if sets:
        record_name = "whole-output-sets.txt"
        shutil.copytree(os.path.abspath(sets), inputs)
    else:
        record_name = "whole-output.txt"
        shutil.copytree(os.path.join(tests_dir, "data", "mask-sets"), inputs)
        shutil.copytree(os.path.join(tests_dir, "data", "bmp-suite"),
                        os.path.join(inputs, "bmp-suite"))
        write_small_masks(os.path.join(inputs, "small"))
    # Copies of read-only sets stay removable.
    for root, dirs, files in os.walk(inputs):
        for name in dirs + files:
            os.chmod(os.path.join(root, name), 0o755 if name in dirs else 0o644)
    record, kept = record_of(program, work)
    expected_path = os.path.join(tests_dir, "expected", record_name)
    if write:
        with open(expected_path, "w") as out:
            out.write(record)
        shutil.rmtree(work)
        return 0
    with open(expected_path) as f:
        expected = f.read()
    if record == expected:
        shutil.rmtree(work)
        return 0
    # Name each case that differs, and keep its outputs to compare.
    got, want = record.split("\n["), expected.split("\n[")
    for got_case, want_case in zip(got, want):
        if got_case != want_case:
            name = got_case.split("]")[0].lstrip("[")
            print("differs: [%s  (outputs kept in %s)" % (got_case.split("\n")[0].lstrip("["),
                                                          kept.get(name, work)))
            print("  expected:\n    " + want_case.replace("\n", "\n    "))
            print("  got:\n    " + got_case.replace("\n", "\n    "))
    if len(got) != len(want):
        print("the record has %d cases, the expected one %d" % (len(got), len(want)))
    return 1


if __name__ == "__main__":
    sys.exit(main())
