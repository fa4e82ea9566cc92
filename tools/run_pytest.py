"""pytest, as `python -m pytest` runs it, with a line on what runs while no test ends.

tools/run_tests.sh runs the suite through this: `python tools/run_pytest.py ARGS`.
Long tests (minutes on a loaded machine) run last in the side-by-side processes, and
a serial test may run for minutes alone; pytest's own progress then says nothing.
Every PROGRESS_SECONDS (60) in which no test ended, a line names the tests running,
for how long, and how many of the run have ended:

    test: 11:42:03 3391 of 3409 ended; running: test_a.py::test_b (7 min), ...

The plugin lives in this process only: with pytest-xdist it is the process that
reports, where no test runs, and without it the lines go to the standard output the
run started with, past pytest's capture of a test's output.  Nothing else of pytest's
output changes (its closing line included).
"""
import os
import sys
import threading
import time

import pytest

# (the tests see the sys.path that `python -m pytest` gives them: the working folder
# first, not this one)
sys.path[0] = os.getcwd()

SHOWN = 4  # running tests named on a line; the rest are counted


def _ago(seconds):
    return "%d s" % seconds if seconds < 120 else "%d min" % (seconds // 60)


class Progress:
    def __init__(self, every):
        self.every = every
        # the standard output the run started with: a test's output is captured at
        # its file descriptor while the test runs
        self.out = os.dup(sys.stdout.fileno())
        # the reporter's lines and ours, one at a time (taken before the standard
        # output's own lock, never while a thread holds that)
        self.lock = threading.Lock()
        self.running = {}  # node id: when it started
        self.ended = 0
        self.last = time.monotonic()  # a test's end or our last line
        self.stop = threading.Event()
        self.reporter = None
        self.session = None
        self.thread = None

    @pytest.hookimpl(trylast=True)
    def pytest_configure(self, config):
        self.reporter = config.pluginmanager.get_plugin("terminalreporter")

    def pytest_sessionstart(self, session):
        self.session = session

    def pytest_runtest_logstart(self, nodeid, location):
        with self.lock:
            self.running.setdefault(nodeid, time.monotonic())

    def pytest_runtest_logfinish(self, nodeid, location):
        with self.lock:
            if self.running.pop(nodeid, None) is not None:
                self.ended += 1
            self.last = time.monotonic()

    @pytest.hookimpl(wrapper=True)
    def pytest_runtest_logreport(self, report):
        with self.lock:
            return (yield)

    @pytest.hookimpl(wrapper=True)
    def pytest_runtestloop(self, session):
        self.thread = threading.Thread(target=self._watch, name="test progress", daemon=True)
        self.thread.start()
        try:
            return (yield)
        finally:
            self.stop.set()
            self.thread.join()

    def _watch(self):
        while not self.stop.wait(1):
            with self.lock:
                now = time.monotonic()
                if not self.running or now - self.last < self.every:
                    continue
                self.last = now
                self._say(now)

    def _say(self, now):
        """With the lock held: the line, on a line of its own."""
        running = sorted(self.running.items(), key=lambda item: item[1])
        names = ["%s (%s)" % (nodeid.rsplit("/", 1)[-1], _ago(now - started)) for nodeid, started in running[:SHOWN]]
        if len(running) > SHOWN:
            names.append("%d more" % (len(running) - SHOWN))
        line = "test: %s %d of %d ended; running: %s\n" % (time.strftime("%H:%M:%S"), self.ended,
                                                             self.session.testscollected,
                                                             ", ".join(names))
        tw = getattr(self.reporter, "_tw", None)
        if tw is not None:
            tw.flush()
            if tw.width_of_current_line:
                line = "\n" + line
        try:
            os.write(self.out, line.encode())
        except OSError:
            return
        if tw is not None and hasattr(tw, "_current_line"):
            tw._current_line = ""  # (pytest's own progress counts its columns from here)


def main():
    every = float(os.environ.get("PROGRESS_SECONDS") or 60)
    return pytest.main(sys.argv[1:], plugins=[Progress(every)])


if __name__ == "__main__":
    sys.exit(main())
