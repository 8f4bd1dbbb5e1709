#!/usr/bin/env python3
"""The figures of talmona-send against a running keyer, on the clock of the simulated port's
trace (CLOCK_MONOTONIC): from the client's start to the PTT bit set, beside starting and
running `true`, and from a signal to the client to the line dropped. Medians of RUNS runs.

Usage: send_bench.py TALMONA_SEND TRACE RUNS
"""
import os
import signal
import statistics
import subprocess
import sys
import time

send, trace, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])


def control_writes():
    with open(trace) as lines:
        return [(int(f[0]), f[3]) for f in (line.split() for line in lines)
                if len(f) >= 4 and f[1:3] == ["W", "0x037A"]]


def wait_for_writes(count, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        writes = control_writes()
        if len(writes) >= count:
            return writes
        time.sleep(0.001)
    sys.exit(f"the line was not written {count} times")


def us(ns):
    return ns // 1000


to_keyed, to_dropped, true_runs = [], [], []
for _ in range(runs):
    started = us(time.monotonic_ns())
    subprocess.run(["true"], check=True)
    true_runs.append(us(time.monotonic_ns()) - started)

    before = len(control_writes())
    started = us(time.monotonic_ns())
    client = subprocess.Popen([send, "play", "1"], stderr=subprocess.DEVNULL)
    keyed_at, value = wait_for_writes(before + 1)[before]
    if value != "0xCF":
        sys.exit(f"the client's message wrote {value} first")
    to_keyed.append(keyed_at - started)
    time.sleep(0.3)
    signalled = us(time.monotonic_ns())
    client.send_signal(signal.SIGTERM)
    client.wait(timeout=20)
    dropped_at, value = wait_for_writes(before + 2)[before + 1]
    to_dropped.append(dropped_at - signalled)
    time.sleep(0.2)


def ms(values):
    return f"{statistics.median(values) / 1000:.1f} ms (from {min(values) / 1000:.1f} to " \
           f"{max(values) / 1000:.1f})"


print(f"talmona-send, medians of {runs} runs:")
print(f"  client started to PTT bit set:   {ms(to_keyed)}")
print(f"  starting and running `true`:     {ms(true_runs)}")
print(f"  SIGTERM to the client to line dropped: {ms(to_dropped)}")
