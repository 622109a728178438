"""Shared helpers: mask files with known pixels, and korvane-measure itself."""

import json
import math
import os
import struct
import subprocess
import zlib

import numpy
import pandas
import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
# The batch tool of the same build; make test and ctest name it, a build in build/ is the default.
MEASURE = os.environ.get("KORVANE_MEASURE",
                         os.path.join(HERE, "..", "..", "build", "cli", "korvane-measure"))


def write_png(path, mask):
    """An 8-bit grey PNG of a bool mask, as lesion sets ship them: the object 255 on 0."""
    write_grey_png(path, numpy.where(numpy.asarray(mask, dtype=bool), 255, 0).astype(numpy.uint8))


def write_grey_png(path, pixels):
    """A grey PNG of a uint8 or uint16 array, sample for sample."""
    depth = 8 * pixels.dtype.itemsize
    rows = pixels.astype(">u%d" % pixels.dtype.itemsize)
    raw = b"".join(b"\0" + row.tobytes() for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", rows.shape[1], rows.shape[0], depth, 0, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def write_grey_tiff(path, pixels):
    """An uncompressed grey TIFF of a 2-D integer (8, 16 or 32 bits, signed or not) or float
    (32 or 64 bits) array, sample for sample, as tifffile saves one."""
    pixels = numpy.ascontiguousarray(pixels, dtype=pixels.dtype.newbyteorder("<"))
    height, width = pixels.shape
    sample_format = {"u": 1, "i": 2, "f": 3}[pixels.dtype.kind]
    data = pixels.tobytes()
    tags = [(256, 4, width), (257, 4, height), (258, 3, 8 * pixels.dtype.itemsize),
            (259, 3, 1), (262, 3, 1), (273, 4, 8), (277, 3, 1), (278, 4, height),
            (279, 4, len(data)), (339, 3, sample_format)]
    directory = struct.pack("<H", len(tags)) + b"".join(
        struct.pack("<HHI", tag, kind, 1) + (struct.pack("<HH", value, 0) if kind == 3
                                             else struct.pack("<I", value))
        for tag, kind, value in tags) + struct.pack("<I", 0)
    with open(path, "wb") as out:
        out.write(b"II*\0" + struct.pack("<I", 8 + len(data)) + data + directory)


def command_rows(*arguments):
    """korvane-measure --format json's rows for the arguments."""
    run = subprocess.run([MEASURE, "--format", "json", *arguments], capture_output=True,
                         check=False)
    assert run.returncode in (0, 1), run.stderr
    return [json.loads(line) for line in run.stdout.decode().splitlines()]


def missing(value):
    """Whether a cell holds no value: None in a row, NaN or <NA> in a table's."""
    return value is None or value is pandas.NA or (isinstance(value, float) and math.isnan(value))


def with_values(row):
    """A module's row, or a table's, as korvane-measure's JSON writes it: without the keys that
    hold no value."""
    return {key: value for key, value in row.items() if not missing(value)}


@pytest.fixture
def square():
    """The 4 x 4 square at columns and rows 10 to 13 of a 20 x 20 mask."""
    mask = numpy.zeros((20, 20), dtype=bool)
    mask[10:14, 10:14] = True
    return mask
