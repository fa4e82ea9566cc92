#!/usr/bin/env python3
"""Runs one step of the build (CMake's configuration or its build) for the Makefile.

Outside CI the step runs as if it were started directly: the same terminal, output
and exit status.  A user's build shows whatever a newer compiler warns of and does
not fail on it.

In CI (CI=true) the step's output and errors still reach the same streams as they
come, and are also kept in LOG.out and LOG.err.  When the step succeeds but a line
of its output is a warning of the compiler, the linker, SWIG or CMake, the step
fails and names those lines: the build is kept free of warnings.  Only the forms
those tools print count (a path and position, then "warning:" or "Warning NNN:",
or a line that starts "CMake Warning"), so a file or test whose name has
"warning" in it is not taken for one.

Usage: build_step.py --log LOG -- COMMAND...
       build_step.py --check FILE...    (the warnings of logs already written)
"""
import argparse
import os
import re
import subprocess
import sys
import threading

# Colour escapes, which some compilers print even into a pipe when told to.
ESCAPES = re.compile(r"\x1b\[[0-9;]*[A-Za-z]")

WARNING_LINES = re.compile(
    r"""^(?:
      # the compiler, the linker, make: "file:12:5: warning: ...", "ld: warning: ..."
      (?:[^\s:][^:]*(?::\d+){0,2}:\x20)?warning:\x20
    | # SWIG: "file.i:12: Warning 509: ..."
      (?:[^\s:][^:]*:(?:\d+|EOF):\x20)?Warning\x20\d+:\x20
    | # CMake: "CMake Warning at ...", "CMake Warning (dev) ...", "CMake Deprecation Warning ..."
      CMake\x20(?:Deprecation\x20)?Warning\b
    )""",
    re.VERBOSE,
)


def is_warning(line):
    return WARNING_LINES.match(ESCAPES.sub("", line)) is not None


def warnings_in(paths):
    found = []
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if is_warning(line):
                    found.append(line.rstrip("\n"))
    return found


def in_ci():
    return os.environ.get("CI", "").lower() == "true"


def copy(source, stream, log, failures):
    # Bytes as they come, to the stream the step wrote them to and to its log.  A
    # stream whose reader has gone stops receiving (the step is never left blocked
    # on a full pipe); a log that cannot be written fails the step.
    while True:
        data = os.read(source, 65536)
        if not data:
            break
        for fd in (stream, log):
            if fd is None:
                continue
            view = memoryview(data)
            try:
                while view:
                    view = view[os.write(fd, view):]
            except OSError as e:
                if fd == log:
                    failures.append(e)
                    log = None
                else:
                    stream = None


def run_logged(log, command):
    os.makedirs(os.path.dirname(os.path.abspath(log)), exist_ok=True)
    out_log, err_log = log + ".out", log + ".err"
    with open(out_log, "wb") as out_f, open(err_log, "wb") as err_f:
        child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        failures = []
        copiers = [threading.Thread(target=copy, args=(child.stdout.fileno(), 1, out_f.fileno(), failures)),
                   threading.Thread(target=copy, args=(child.stderr.fileno(), 2, err_f.fileno(), failures))]
        for t in copiers:
            t.start()
        try:
            rc = child.wait()
        except KeyboardInterrupt:
            child.terminate()
            rc = child.wait()
        for t in copiers:
            t.join()
    if rc != 0:
        return rc if rc > 0 else 128 - rc
    if failures:
        sys.stderr.write("build: the step's output could not be kept in %s: %s\n" % (log, failures[0]))
        return 1
    found = warnings_in([out_log, err_log])
    if found:
        sys.stderr.write("build: %d warning line(s) in `%s` (CI allows none; logs: %s, %s):\n"
                         % (len(found), " ".join(command), out_log, err_log))
        for line in found:
            sys.stderr.write("    %s\n" % line)
        return 1
    return 0


def main():
    argv = sys.argv[1:]
    if "--" in argv:
        cut = argv.index("--")
        own, command = argv[:cut], argv[cut + 1:]
    else:
        own, command = argv, []
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--log", help="where the step's output is kept in CI (LOG.out, LOG.err)")
    ap.add_argument("--check", nargs="+", metavar="FILE", help="list the warning lines of these logs")
    args = ap.parse_args(own)
    if args.check:
        found = warnings_in(args.check)
        for line in found:
            print(line)
        return 1 if found else 0
    if not command or not args.log:
        ap.error("give --log LOG -- COMMAND...")
    if not in_ci():
        sys.stdout.flush()
        os.execvp(command[0], command)
    return run_logged(args.log, command)


if __name__ == "__main__":
    sys.exit(main())
