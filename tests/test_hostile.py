"""Every function of the extension modules, called with hostile arguments, must
raise a Python error or return: never crash the interpreter.

The calls run in child interpreters; a child that dies names the function it was
in, and the sweep goes on from the next one, so one run reports every crasher."""
import json
import os
import subprocess
import sys
import textwrap

import pytest

CHILD = textwrap.dedent(
    r'''
    import importlib, json, sys
    modname, start = sys.argv[1], int(sys.argv[2])
    mod = importlib.import_module(modname)

    class Unrelated:
        pass

    class BadThis:
        this = "not a proxy"

    ARGSETS = [
        (),
        (None,),
        (None, None),
        (None, None, None),
        (None, None, None, None),
        (Unrelated(),),
        (BadThis(), 0),
        (1 << 100,),
        (-1,),
        ("\udc80",),
        (b"\x00\xff",),
        (None, 1 << 70),
        (None, "\udc80"),
        (None, -1, -1),
        (3.5, None, 1e308 * 10),
        tuple([None] * 12),
    ]

    names = sorted(n for n in dir(mod) if callable(getattr(mod, n)) and not n.startswith("__")
                   and not isinstance(getattr(mod, n), type))
    for i in range(start, len(names)):
        name = names[i]
        sys.stdout.write(json.dumps(["enter", i, name]) + "\n")
        sys.stdout.flush()
        fn = getattr(mod, name)
        for args in ARGSETS:
            try:
                fn(*args)
            except BaseException:
                pass
    sys.stdout.write(json.dumps(["done", len(names)]) + "\n")
    '''
)


def sweep(modname):
    crashes = []
    start = 0
    while True:
        p = subprocess.run(
            [sys.executable, "-c", CHILD, modname, str(start)],
            capture_output=True,
            text=True,
            timeout=600,
        )
        last = None
        for line in p.stdout.splitlines():
            try:
                rec = json.loads(line)
            except ValueError:
                continue  # a function may print (e.g. the leak message)
            if rec[0] == "done":
                return crashes
            last = rec
        if last is None:
            raise AssertionError(f"sweep child failed to start: {p.stderr[-2000:]}")
        crashes.append((last[2], p.returncode, p.stderr[-500:]))
        start = last[1] + 1


@pytest.mark.parametrize("modname", ["PyCorv._PyCorv", "PyCorv._sim"])
def test_hostile_arguments_never_crash(modname):
    crashes = sweep(modname)
    assert crashes == []
