#!/usr/bin/env python3
"""Times two commands in alternation (A B A B ...), so that what else the
machine does at a moment weighs on both alike, and prints for each the minimum
and the median wall time and the median processor time (user + system of the
command and its children), then the median of the ratios A / B of the pairs and
the goal. The load average is printed before and after.

Usage:
  paired_runs.py --goal TEXT [--runs N] [--warmup N] [--prepare COMMAND] NAME_A COMMAND_A NAME_B COMMAND_B

A command is split as the shell splits words (quotes work) and started without
a shell: one that needs pipes or globs says so itself with sh -c '...'. Its
output is discarded; a run that fails ends the benchmark. --prepare runs before
every timed run, untimed (to remove what the last run made, say).
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import time


def run_once(argv):
    """Wall and processor seconds of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{shlex.join(argv)} failed with status {process.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def load_average():
    return " ".join(f"{value:.2f}" for value in os.getloadavg())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--goal", required=True, help="the goal, as printed after the ratio")
    parser.add_argument("--runs", type=int, default=15, help="timed pairs (default 15)")
    parser.add_argument("--warmup", type=int, default=3, help="untimed pairs first (default 3)")
    parser.add_argument("--prepare", help="command run before every run, untimed")
    parser.add_argument("name_a")
    parser.add_argument("command_a")
    parser.add_argument("name_b")
    parser.add_argument("command_b")
    arguments = parser.parse_args()

    sides = [(arguments.name_a, shlex.split(arguments.command_a)),
             (arguments.name_b, shlex.split(arguments.command_b))]
    prepare = shlex.split(arguments.prepare) if arguments.prepare else None
    times = {name: [] for name, _ in sides}
    processor = {name: [] for name, _ in sides}
    load_before = load_average()
    for pair in range(arguments.warmup + arguments.runs):
        for name, argv in sides:
            if prepare:
                subprocess.run(prepare, check=True, stdout=subprocess.DEVNULL)
            wall, cpu = run_once(argv)
            if pair >= arguments.warmup:
                times[name].append(wall)
                processor[name].append(cpu)
    load_after = load_average()

    width = max(len(name) for name, _ in sides) + 1
    for name, _ in sides:
        print(f"{name + ':':<{width}} min {min(times[name]) * 1000:8.1f} ms, "
              f"median {statistics.median(times[name]) * 1000:8.1f} ms "
              f"(processor time median {statistics.median(processor[name]) * 1000:.1f} ms)")
    (name_a, _), (name_b, _) = sides
    ratios = [a / b for a, b in zip(times[name_a], times[name_b])]
    print(f"{name_a} / {name_b}: median of {arguments.runs} paired ratios "
          f"{statistics.median(ratios):.2f} (goal: {arguments.goal})")
    print(f"load average before: {load_before}, after: {load_after}, on {os.cpu_count()} processors")


if __name__ == "__main__":
    main()
