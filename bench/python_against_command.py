"""The module against korvane-measure on the same inputs: figures for the report.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_against_command.py build

1. measure_files(paths, jobs=N) against korvane-measure -j N --format json on 2,008 generated
   400 x 449 masks, N = 1, 2 and 5: wall time, best of 15, the module's after its import (and
   pandas') and the command's from its start.
2. An 8192 x 8192 uint16 label image of about 50,000 cells: the CPU time of
   measure_labels_table and measure_labels (jobs=1, the array already in memory) against
   korvane-measure --labels -j 1 --format json on the same labels as a 16-bit PNG, decoding
   included.
"""

import os
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

import numpy

import korvane

ROUNDS = 15


def best_wall(function, rounds=ROUNDS):
    spent = []
    for _ in range(rounds):
        start = time.perf_counter()
        function()
        spent.append(time.perf_counter() - start)
    return min(spent)


def many_files(build, folder):
    subprocess.run([os.path.join(build, "bench", "korvane_make_masks"), "2008", folder],
                   check=True)
    paths = sorted(os.path.join(folder, name) for name in os.listdir(folder))
    measure = os.path.join(build, "cli", "korvane-measure")
    korvane.measure_files(paths[:4])  # pandas imported, the files in the page cache
    for jobs in (1, 2, 5):
        command = [measure, "-j", str(jobs), "--format", "json", *paths]
        wall_command = best_wall(lambda: subprocess.run(command, stdout=subprocess.DEVNULL,
                                                        stderr=subprocess.DEVNULL, check=False))
        wall_module = best_wall(lambda: korvane.measure_files(paths, jobs=jobs))
        print("2,008 masks, jobs %d: korvane-measure %.1f ms, measure_files %.1f ms: %.2fx"
              % (jobs, wall_command * 1e3, wall_module * 1e3, wall_module / wall_command))


def cell_labels(side=8192, spacing=36, seed=5):
    """Round cells of varied radius on a grid, numbered in scan order: about 50,000 of them."""
    rng = numpy.random.default_rng(seed)
    cells = side // spacing
    radius = rng.uniform(6, 17, size=(cells + 1, cells + 1))
    labels = numpy.zeros((side, side), numpy.uint16 if cells * cells < 65536 else numpy.uint32)
    y, x = numpy.mgrid[0:spacing, 0:spacing]
    centre = numpy.hypot(y - spacing / 2, x - spacing / 2)
    for row in range(cells):
        for column in range(cells):
            inside = centre < radius[row, column]
            block = labels[row * spacing:(row + 1) * spacing,
                           column * spacing:(column + 1) * spacing]
            block[inside] = row * cells + column + 1
    return labels


def write_grey16_png(path, pixels):
    rows = pixels.astype(">u2")
    raw = b"".join(b"\0" + row.tobytes() for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", rows.shape[1], rows.shape[0], 16, 0, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def best_cpu(function, rounds=5):
    spent = []
    for _ in range(rounds):
        start = time.process_time()
        function()
        spent.append(time.process_time() - start)
    return min(spent)


def many_cells(build, folder):
    labels = cell_labels()
    path = os.path.join(folder, "cells-8192.png")
    write_grey16_png(path, labels)
    count = len(korvane.measure_labels_table(labels, jobs=1)["label"])
    measure = os.path.join(build, "cli", "korvane-measure")
    command_cpu = []
    for _ in range(5):
        before = children_cpu()
        subprocess.run([measure, "--labels", "-j", "1", "--format", "json", path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        command_cpu.append(children_cpu() - before)
    table = best_cpu(lambda: korvane.measure_labels_table(labels, jobs=1))
    rows = best_cpu(lambda: korvane.measure_labels(labels, jobs=1), rounds=3)
    print("8192 x 8192 labels, %d cells, CPU: korvane-measure --labels %.0f ms (decoding "
          "included), measure_labels_table %.0f ms, measure_labels %.0f ms; %.1f us a cell "
          "for the table" % (count, min(command_cpu) * 1e3, table * 1e3, rows * 1e3,
                             table / count * 1e6))


if __name__ == "__main__":
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    folder = tempfile.mkdtemp(prefix="korvane-bench-")
    try:
        many_files(build, folder)
        many_cells(build, folder)
    finally:
        shutil.rmtree(folder)
