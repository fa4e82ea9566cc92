"""Processes forked while parent threads are inside Python node callbacks.  In the
child only the forking thread exists: the callbacks' calls on the other threads have
ended there, so removing a callback (by its handle or by destroying the callback
object), writing its node and ending the camera all go on.  Every child runs to a
deadline: a hang fails the test instead of stopping the run."""
import contextlib
import os

import pytest

from conftest import CHILD_WAIT_UNTIL, FORKS_BESIDE_ALLOCATING_THREADS, busy_beside, run_python_lines

PRELUDE = CHILD_WAIT_UNTIL + """
import os, sys, threading, time
import PyCorv
from PyCorv import _PyCorv as m, _sim as sim
os.sched_setaffinity(0, %(cores)r)
s = m.System_GetInstance()
cams = m._SWIG_SysPtr_GetCameras(s)
cam = m.CameraList_GetByIndex(cams, 0)
m.CameraList_Clear(cams)
m._SWIG_CamPtr_Init(cam)
gain = m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), "Gain")
def set_gain(v):
    m.IValue_FromString(sim.AsValue(gain), str(v))

class Seen(PyCorv.NodeCallback):
    def __init__(self):
        super().__init__()
        self.calls = 0
    def CallbackFunction(self, node):
        self.calls += 1

# Forks a child that runs body() and exits with its result (True: 0); the parent waits
# for it to a deadline.  What went wrong is returned: None, the exit code or "hangs".
def in_child(body, deadline=30):
    pid = os.fork()
    if pid == 0:
        try:
            ok = body()
        except BaseException as e:
            print("child:", repr(e), flush=True)
            ok = False
        os._exit(0 if ok else 3)
    end = time.monotonic() + deadline
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            code = os.waitstatus_to_exitcode(status)
            return code or None
        if time.monotonic() > end:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            return "hangs"
        time.sleep(0.01)
"""


def placements():
    cpus = sorted(os.sched_getaffinity(0))
    out = [pytest.param(cpus[:1], False, id="one-core")]
    if len(cpus) >= 2:
        out.append(pytest.param(cpus[:2], True, id="two-loaded-cores"))
    return out


def run(body, cores, load, timeout=300):
    with busy_beside(cores) if load else contextlib.nullcontext():
        return run_python_lines(PRELUDE % {"cores": set(cores)} + body, timeout=timeout)


@pytest.mark.parametrize("cores, load", placements())
def test_child_ends_callbacks_a_parent_thread_is_inside(cores, load):
    # A parent thread changed the node and stays inside its callback (holding the
    # node map's lock, needing the interpreter lock to get on) while the children are
    # forked.  Each child ends the inherited callback its own way; the other callback
    # on the node still sees the child's writes, the ended one never does.
    lines = run("""
inside, release = threading.Event(), threading.Event()
class Held(PyCorv.NodeCallback):
    def __init__(self):
        super().__init__()
        self.calls = 0
    def CallbackFunction(self, node):
        self.calls += 1
        if self.calls == 1:
            inside.set()
            release.wait(120)
held, seen = Held(), Seen()
m.RegisterNodeCallback(gain, held)
m.RegisterNodeCallback(gain, seen)
writer = threading.Thread(target=set_gain, args=(1,))
writer.start()
assert inside.wait(60)

def deregister():
    m.DeregisterNodeCallback(held)
def destroy():
    m.delete_NodeCallback(held)  # what dropping the last reference does
def both():
    deregister()
    destroy()

def child(end):
    def body():
        calls, seen_before = held.calls, seen.calls
        end()
        set_gain(2)
        ok = seen.calls == seen_before + 1 and held.calls == calls
        m._SWIG_CamPtr_DeInit(cam)
        return ok
    return body

failed = [(name, r) for name, end in (("deregister", deregister), ("destroy", destroy), ("both", both))
          for r in [in_child(child(end))] if r]
release.set()
writer.join(60)
assert not writer.is_alive()
m.DeregisterNodeCallback(held)  # the parent's own thread has left the call
set_gain(3)
assert held.calls == 1 and seen.calls == 2, (held.calls, seen.calls)
print(failed)
""", cores, load)
    assert lines == ["[]"]


@FORKS_BESIDE_ALLOCATING_THREADS
@pytest.mark.parametrize("cores, load", placements())
def test_children_forked_while_parent_threads_run_callbacks(cores, load):
    # Parent threads write nodes over and over, each write calling Python callbacks
    # that give up the interpreter lock on the way; the children are forked at any
    # point of that (a call starting, in Python, ending).  Each child removes the
    # callbacks, writes the nodes and ends the camera.
    lines = run("""
width = m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), "Width")
class Nap(PyCorv.NodeCallback):
    def CallbackFunction(self, node):
        time.sleep(0.0005)
naps, seen = [Nap(), Nap()], Seen()
m.RegisterNodeCallback(gain, naps[0])
m.RegisterNodeCallback(width, naps[1])
m.RegisterNodeCallback(gain, seen)
stop = threading.Event()
def write(set_one):
    i = 0
    while not stop.is_set():
        set_one(i)
        i += 1
writers = [threading.Thread(target=write, args=(f,)) for f in
           (lambda i: set_gain(i % 5), lambda i: m.IValue_FromString(sim.AsValue(width), str(16 + 8 * (i % 4))))]
for t in writers:
    t.start()
assert wait_until(lambda: seen.calls > 10)

def body():
    for f in naps:
        m.DeregisterNodeCallback(f)
    before = seen.calls
    set_gain(4)
    m.IValue_FromString(sim.AsValue(width), "32")
    ok = seen.calls == before + 1
    m._SWIG_CamPtr_DeInit(cam)
    return ok

failed = []
for i in range(20):
    time.sleep(0.001 * (i % 4))
    r = in_child(body)
    if r:
        failed.append((i, r))
stop.set()
for t in writers:
    t.join(60)
print(failed)
""", cores, load)
    assert lines == ["[]"]


@pytest.mark.parametrize("cores, load", placements())
def test_forks_never_wait_out_a_node_map_a_callback_holds(cores, load):
    # A parent thread writes a node over and over, each write calling a Python callback
    # that returns at once: at any fork the writer may hold the node map's lock on its way
    # into the interpreter or out of it.  Such a holder waits only for the interpreter lock
    # (which the forking thread holds), so the fork gives up on the map at once; were the
    # fork to hold another lock that holder takes meanwhile, it would wait out its whole
    # patience for the map.  The SDK counts the forks that did; none may.
    lines = run("""
quick = Seen()
m.RegisterNodeCallback(gain, quick)
stop = threading.Event()
def write():
    i = 0
    while not stop.is_set():
        set_gain(i % 5)
        i += 1
writer = threading.Thread(target=write)
writer.start()
assert wait_until(lambda: quick.calls > 10)
before = sim.ForksOutOfPatience()
failed = [r for r in (in_child(lambda: True) for _ in range(60)) if r]
waited_out = sim.ForksOutOfPatience() - before
stop.set()
writer.join(60)
assert not writer.is_alive()
m.DeregisterNodeCallback(quick)
m._SWIG_CamPtr_DeInit(cam)
print(failed, waited_out)
""", cores, load)
    assert lines == ["[] 0"]
