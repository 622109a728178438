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
# How long a pipe takes to give its mask: ten times the module's wait between looks for a signal.
SPELL = 0.2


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


def test_ctrl_c_stops_within_a_file_or_two(tmp_path):
    mask = numpy.zeros((8, 8), bool)
    mask[2:5, 2:5] = True
    write_png(tmp_path / "mask.png", mask)
    png = (tmp_path / "mask.png").read_bytes()
    for jobs in (1, 2):
        pipes = [str(tmp_path / ("pipe%d-%d.png" % (jobs, i))) for i in range(8)]
        writers = {}
        for pipe in pipes:
            os.mkfifo(pipe)
            # Held open for writing, so that a worker reading the pipe waits for its mask.
            writers[pipe] = os.open(pipe, os.O_RDWR)
        # Each worker may finish the file it has and take one more before it sees the signal.
        allowed = pipes[:2 * jobs]
        child = subprocess.Popen([sys.executable, "-c", CHILD, str(jobs), *pipes],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            # Every worker waits on its pipe: the signal comes while files are being measured.
            wait_until(lambda: all(opened(child.pid, pipe) for pipe in pipes[:jobs]))
            child.send_signal(signal.SIGINT)
            deadline = time.monotonic() + PATIENCE
            while child.poll() is None:
                assert time.monotonic() < deadline
                for pipe in pipes:
                    if pipe in writers and opened(child.pid, pipe):
                        assert pipe in allowed, "went on to %s after Ctrl-C" % pipe
                        # A file takes a while, as a large one would: the signal is seen during it.
                        time.sleep(SPELL)
                        os.write(writers[pipe], png)
                        os.close(writers.pop(pipe))
                time.sleep(0.01)
            out, err = child.communicate()
        finally:
            child.kill()
            for writer in writers.values():
                os.close(writer)
        assert (out, err, child.returncode) == (b"interrupted\n", b"", 0), jobs
