"""Ctrl-C during measure_files: acted on after the files being measured, in a child process."""

import os
import signal
import subprocess
import sys
import time

import numpy

from conftest import write_png

# A child that measures named pipes, each of which gives its mask only when the test writes it.
CHILD = """
import sys, korvane
try:
    korvane.measure_files(sys.argv[2:], jobs=int(sys.argv[1]))
except KeyboardInterrupt:
    print("interrupted")
"""
# Long enough for a loaded machine; a child that went on to the next pipe would wait forever.
PATIENCE = 60


def opened(pid, path):
    """Whether the process has the file open."""
    folder = "/proc/%d/fd" % pid
    for name in os.listdir(folder):
        try:
            if os.readlink(os.path.join(folder, name)) == path:
                return True
        except FileNotFoundError:
            pass
    return False


def wait_until(condition):
    deadline = time.monotonic() + PATIENCE
    while not condition():
        assert time.monotonic() < deadline
        time.sleep(0.01)


def test_ctrl_c_stops_after_the_files_being_measured(tmp_path):
    mask = numpy.zeros((8, 8), bool)
    mask[2:5, 2:5] = True
    write_png(tmp_path / "mask.png", mask)
    png = (tmp_path / "mask.png").read_bytes()
    for jobs in (1, 2):
        pipes = [str(tmp_path / ("pipe%d-%d.png" % (jobs, i))) for i in range(6)]
        writers = []
        for pipe in pipes:
            os.mkfifo(pipe)
            # Held open for writing, so that a worker reading the pipe waits for its mask.
            writers.append(os.open(pipe, os.O_RDWR))
        child = subprocess.Popen([sys.executable, "-c", CHILD, str(jobs), *pipes],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            busy = pipes[:jobs]
            # Every worker waits on its pipe: the signal comes while files are being measured.
            wait_until(lambda: all(opened(child.pid, pipe) for pipe in busy))
            child.send_signal(signal.SIGINT)
            time.sleep(0.1)
            for i in range(jobs):
                os.write(writers[i], png)
                os.close(writers[i])
            out, err = child.communicate(timeout=PATIENCE)
        finally:
            child.kill()
            for writer in writers[jobs:]:
                os.close(writer)
        assert (out, err, child.returncode) == (b"interrupted\n", b"", 0), jobs
