#!/usr/bin/env python3
"""os.fork() while another thread of the process works in Python node callbacks,
against os.fork() of the same process with that thread idle; printed as ratios
(aims in brackets):

1. a thread stays inside a node callback (it holds the node map's lock and needs the
   interpreter lock to get on): median fork / median idle fork        (<= 2)
2. on one core, a thread writes Gain over and over, each write calling a node callback
   that returns at once (so at any fork it may be on its way into the interpreter or out
   of it, holding the node map's lock): median and maximum fork over 60 forks / median
   idle fork on that core, with the times and the number of forks that took 100 ms or
   more (aim: none)

The child exits at once; each time is taken in the parent from the call to the return
of os.fork(), after a round of forks not counted.

    python bench/fork_latency.py
"""
import os
import statistics
import threading
import time

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

FORKS = 15
WRITER_FORKS = 60


def fork_times(n):
    times = []
    for _ in range(n):
        start = time.perf_counter()
        pid = os.fork()
        if pid == 0:
            os._exit(0)
        times.append(time.perf_counter() - start)
        os.waitpid(pid, 0)
    return times


def fork_ms():
    return statistics.median(fork_times(FORKS)) * 1000


def inside_a_callback(gain):
    inside, release = threading.Event(), threading.Event()

    class Held(PyCorv.NodeCallback):
        def CallbackFunction(self, node):
            inside.set()
            release.wait(120)

    held = Held()
    m.RegisterNodeCallback(gain, held)
    try:
        fork_ms()  # the first forks of a process copy more
        idle = fork_ms()
        writer = threading.Thread(target=lambda: m.IValue_FromString(sim.AsValue(gain), "1"))
        writer.start()
        assert inside.wait(60), "the writer never reached its callback"
        busy = fork_ms()
        release.set()
        writer.join()
    finally:
        release.set()
        m.DeregisterNodeCallback(held)
    print("fork, a thread inside a node callback / none: %.2f  (%.2f ms / %.2f ms, aim <= 2)" % (busy / idle, busy, idle))


def beside_a_writer(gain):
    # this thread, and the writer it starts, on one core of those the process may use
    core = min(os.sched_getaffinity(0))
    before = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {core})
    calls = [0]

    class Quick(PyCorv.NodeCallback):
        def CallbackFunction(self, node):
            calls[0] += 1

    quick = Quick()
    m.RegisterNodeCallback(gain, quick)
    stop = threading.Event()

    def write():
        i = 0
        while not stop.is_set():
            m.IValue_FromString(sim.AsValue(gain), str(i % 5))
            i += 1

    writer = threading.Thread(target=write)
    try:
        fork_ms()
        idle = fork_ms()
        writer.start()
        while calls[0] < 10:
            time.sleep(0.001)
        times = fork_times(WRITER_FORKS)
    finally:
        stop.set()
        if writer.is_alive():
            writer.join()
        m.DeregisterNodeCallback(quick)
        os.sched_setaffinity(0, before)
    median, worst = statistics.median(times) * 1000, max(times) * 1000
    slow = sum(t >= 0.1 for t in times)
    print("fork on one core beside a Gain writer with a node callback / none, over %d forks: "
          "median %.2f, maximum %.2f  (%.2f ms, %.2f ms / %.2f ms; %d forks >= 100 ms, aim: none)"
          % (len(times), median / idle, worst / idle, median, worst, idle, slow))


def main():
    system = m.System_GetInstance()
    cams = m._SWIG_SysPtr_GetCameras(system)
    cam = m.CameraList_GetByIndex(cams, 0)
    m.CameraList_Clear(cams)
    m._SWIG_CamPtr_Init(cam)
    gain = m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), "Gain")
    try:
        inside_a_callback(gain)
        beside_a_writer(gain)
    finally:
        m._SWIG_CamPtr_DeInit(cam)


if __name__ == "__main__":
    main()
