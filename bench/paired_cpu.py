"""Compares the CPU time (perf's task-clock, every thread and child counted) of shell commands
run in turn, round after round: on a machine shared with other work a command's time drifts with
the load, so each round's ratio to the first command, taken minutes apart from the next round's,
says more than the commands' own medians.

    python3 bench/paired_cpu.py [--rounds R] [--repeats N] COMMAND COMMAND...

Each COMMAND is one command line (quote it), run N times a round by `perf stat -r N`; its
standard output is thrown away. It runs directly, so that the times hold no shell's start; with
--shell it runs through `sh -c`, for commands that need one (several processes at once, say),
and then each holds a shell's start. Prints each round, then each command's median and the median of
its ratios to the first command of the same round. For example, workers against one worker:

    python3 bench/paired_cpu.py "korvane-measure --format log -j 1 masks" \\
                                "korvane-measure --format log -j 5 masks"
"""
import argparse
import shlex
import statistics
import subprocess
import sys


def task_clock_ms(command, repeats, shell):
    """The mean task-clock of `repeats` runs of `command`, in milliseconds."""
    argv = ["sh", "-c", command] if shell else shlex.split(command)
    perf = subprocess.run(["perf", "stat", "-x,", "-r", str(repeats), "-e", "task-clock"] + argv,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                          check=True)
    for line in perf.stderr.splitlines():
        fields = line.split(",")
        if len(fields) > 2 and fields[2].startswith("task-clock"):
            return float(fields[0])
    sys.exit("perf stat printed no task-clock for: " + command)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=8)
    parser.add_argument("--repeats", type=int, default=10)
    parser.add_argument("--shell", action="store_true")
    parser.add_argument("commands", nargs="+")
    options = parser.parse_args()
    rounds = []
    for round_number in range(options.rounds):
        times = [task_clock_ms(command, options.repeats, options.shell) for command in options.commands]
        rounds.append(times)
        print(f"round {round_number + 1}: " + "  ".join(f"{t:8.2f}" for t in times), flush=True)
    for k, command in enumerate(options.commands):
        median = statistics.median(times[k] for times in rounds)
        ratio = statistics.median(times[k] / times[0] for times in rounds)
        print(f"{median:8.2f} ms  {ratio:5.3f}x  {command}")


main()
