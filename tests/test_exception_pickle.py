"""CorvantisException crosses process boundaries: the class and its instances pickle and
come back as the very class, with the SDK's text, in this process and in others (a
multiprocessing pool of each start method, a queue from a forked child, a process that
never imported PyCorv), while the class keeps its module name "_PyCorv"."""
import pickle
import subprocess
import sys
import textwrap

import pytest

import PyCorv
from conftest import run_python_lines

BAD_XML = "<RegisterDescription"


def sdk_error():
    """A CorvantisException raised by the SDK itself (a description that does not parse)."""
    with pytest.raises(PyCorv.CorvantisException) as info:
        PyCorv.NodeMap().LoadXMLFromString(BAD_XML)
    return info.value


def test_the_class_and_an_sdk_error_round_trip_in_process():
    e = sdk_error()
    assert type(e).__module__ == "_PyCorv" and type(e).__qualname__ == "CorvantisException"
    assert type(e) is PyCorv.CorvantisException
    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        assert pickle.loads(pickle.dumps(PyCorv.CorvantisException, protocol)) is PyCorv.CorvantisException
        back = pickle.loads(pickle.dumps(e, protocol))
        assert type(back) is PyCorv.CorvantisException
        assert str(back) == str(e) and back.args == e.args
    assert type(e).__module__ == "_PyCorv"


def test_a_process_that_never_imported_pycorv_unpickles_it():
    data = pickle.dumps((sdk_error(), PyCorv.CorvantisException))
    code = textwrap.dedent("""
        import pickle, sys
        assert "PyCorv" not in sys.modules
        e, cls = pickle.loads(sys.stdin.buffer.read())
        import PyCorv
        print(type(e) is PyCorv.CorvantisException, cls is PyCorv.CorvantisException, type(e).__module__)
        print(str(e))
    """)
    r = subprocess.run([sys.executable, "-c", code], input=data, capture_output=True, timeout=120)
    assert r.returncode == 0, r.stderr.decode()[-3000:]
    assert r.stdout.decode().splitlines() == ["True True _PyCorv", str(sdk_error())]


# A worker that raises the SDK's error: each start method's pool hands it to the parent
# with its text; a queue carries (type(e), str(e)) from a forked child, as a data loader's
# workers do.  The script is a file, so that spawned children can import its functions.
WORKERS = """
import multiprocessing as mp
import sys

import PyCorv


def work(n):
    PyCorv.NodeMap().LoadXMLFromString("<RegisterDescription")


def child(q):
    try:
        work(0)
    except Exception as e:
        q.put((type(e), str(e)))


if __name__ == "__main__":
    for method in sys.argv[1:]:
        if method == "queue":
            ctx = mp.get_context("fork")
            q = ctx.Queue()
            p = ctx.Process(target=child, args=(q,))
            p.start()
            cls, text = q.get(timeout=60)
            p.join(60)
            print(method, cls is PyCorv.CorvantisException, text)
            continue
        with mp.get_context(method).Pool(1) as pool:
            try:
                pool.apply_async(work, (0,)).get(timeout=60)
                print(method, "no error")
            except Exception as e:
                print(method, type(e) is PyCorv.CorvantisException, str(e))
"""


def test_workers_of_every_start_method_hand_the_error_to_the_parent(tmp_path):
    script = tmp_path / "workers.py"
    script.write_text(WORKERS)
    methods = ["spawn", "forkserver", "fork", "queue"]
    r = subprocess.run([sys.executable, str(script)] + methods, capture_output=True, text=True, timeout=300,
                       cwd=tmp_path)
    assert r.returncode == 0, r.stderr[-3000:]
    text = str(sdk_error())
    assert r.stdout.splitlines() == ["%s True %s" % (m, text) for m in methods]
