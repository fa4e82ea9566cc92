#!/usr/bin/env python3
"""os.fork() while another thread of the process is inside a Python node callback
(it holds the node map's lock and needs the interpreter lock to get on), against
os.fork() of the same process with that thread idle; printed as the ratio of the
medians (aim in brackets):

    fork with a thread inside a node callback / fork with none     (<= 2)

The child exits at once; each time is the median of several forks, taken in the
parent from the call to the return of os.fork(), after a round of forks not counted.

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


def fork_ms():
    times = []
    for _ in range(FORKS):
        start = time.perf_counter()
        pid = os.fork()
        if pid == 0:
            os._exit(0)
        times.append(time.perf_counter() - start)
        os.waitpid(pid, 0)
    return statistics.median(times) * 1000


def main():
    system = m.System_GetInstance()
    cams = m._SWIG_SysPtr_GetCameras(system)
    cam = m.CameraList_GetByIndex(cams, 0)
    m.CameraList_Clear(cams)
    m._SWIG_CamPtr_Init(cam)
    gain = m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), "Gain")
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
        m._SWIG_CamPtr_DeInit(cam)
    print("fork, a thread inside a node callback / none: %.2f  (%.2f ms / %.2f ms, aim <= 2)" % (busy / idle, busy, idle))


if __name__ == "__main__":
    main()
