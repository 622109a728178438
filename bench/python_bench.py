"""The Python module's costs against the engine's: timeit figures for docs/DEVELOPING.md.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py build

1. korvane.measure on a 600 x 450 bool lesion mask, against the engine's own time for the same
   array (the object plane made, measured and its row made as a dict, timed in C++).
2. korvane.measure_labels on a 2048 x 2048 uint16 label image of 3,600 cells, jobs 1 and 2.
3. korvane.measure_files on 1,000 generated masks at jobs=2, against korvane-measure -j 2
   --format json on the same files (the whole command, process start included).
"""

import os
import subprocess
import sys
import tempfile
import time
import timeit

import numpy

import korvane
from korvane import _korvane


def lesion(height=450, width=600):
    y, x = numpy.mgrid[0:height, 0:width]
    angle = numpy.arctan2(y - height / 2, x - width / 2)
    radius = min(height, width) / 3 * (1 + 0.15 * numpy.sin(5 * angle))
    return numpy.hypot(y - height / 2, x - width / 2) < radius


def best(function, number):
    """The best of seven rounds, in seconds per call."""
    return min(timeit.repeat(function, number=number, repeat=7)) / number


def single_mask():
    mask = lesion()
    for descriptors in (False, True):
        options = {"descriptors": descriptors}
        engine = min(_korvane.engine_seconds(mask, "auto", options, 200) for _ in range(7))
        call = best(lambda: korvane.measure(mask, descriptors=descriptors), 200)
        print("measure 600 x 450 bool%s: %.1f us a call, engine %.1f us: %.2fx"
              % (", descriptors" if descriptors else "", call * 1e6, engine * 1e6,
                 call / engine))
    strided = numpy.zeros((450, 1200), bool)
    strided[:, ::2] = mask
    view = strided[:, ::2]
    print("measure the same as a view of every second column: %.1f us"
          % (best(lambda: korvane.measure(view), 200) * 1e6))


def label_image():
    """3,600 cells of varied size on a 60 x 60 grid, numbered in scan order."""
    rng = numpy.random.default_rng(19)
    y, x = numpy.mgrid[0:2048, 0:2048]
    cell_y, cell_x = y // 34, x // 34
    inside = (cell_y < 60) & (cell_x < 60)
    radius = rng.uniform(8, 16, size=(61, 61))
    centre = numpy.hypot(y % 34 - 17, x % 34 - 17)
    cell = inside & (centre < radius[cell_y.clip(0, 60), cell_x.clip(0, 60)])
    return numpy.where(cell, cell_y * 60 + cell_x + 1, 0).astype(numpy.uint16)


def many_labels():
    labels = label_image()
    assert len(korvane.measure_labels(labels)) == 3600
    for jobs in (1, 2):
        seconds = best(lambda: korvane.measure_labels(labels, jobs=jobs), 1)
        print("measure_labels 2048 x 2048 uint16, 3,600 cells, jobs=%d: %.1f ms, %.1f us a cell"
              % (jobs, seconds * 1e3, seconds / 3600 * 1e6))


def many_files(build):
    folder = tempfile.mkdtemp(prefix="korvane-bench-")
    subprocess.run([os.path.join(build, "bench", "korvane_make_masks"), "1000", folder],
                   check=True)
    paths = sorted(os.path.join(folder, name) for name in os.listdir(folder))
    command = [os.path.join(build, "cli", "korvane-measure"), "-j", "2", "--format", "json",
               folder]

    def run_command():
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)

    table = korvane.measure_files(paths, jobs=2)
    assert len(table) == 1000
    for name, function in (("korvane-measure -j 2 --format json", run_command),
                           ("measure_files(jobs=2), a DataFrame",
                            lambda: korvane.measure_files(paths, jobs=2)),
                           ("measure_files(jobs=1)", lambda: korvane.measure_files(paths, jobs=1))):
        print("1,000 masks, %s: %.1f ms" % (name, best(function, 1) * 1e3))
    for path in paths:
        os.remove(path)
    os.rmdir(folder)


if __name__ == "__main__":
    single_mask()
    many_labels()
    many_files(sys.argv[1] if len(sys.argv) > 1 else "build")
