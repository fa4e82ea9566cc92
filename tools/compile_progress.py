"""Runs one compiler command and, while it runs, prints a line every few seconds.

The wrapper of _PyCorv is one large translation unit that takes a minute or more
to compile; without these lines a first build looks stuck for that long. The
command's own output, exit status and signals are passed through unchanged.

Usage: compile_progress.py --every SECONDS --what TEXT -- COMMAND...
"""
import argparse
import os
import subprocess
import sys
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--every", type=float, default=15.0)
    parser.add_argument("--what", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")
    # (the file being compiled, when the command names one: several may be at it at once)
    what = args.what
    if "-c" in command[:-1]:
        what += " (%s)" % os.path.basename(command[command.index("-c") + 1])
    start = time.monotonic()
    child = subprocess.Popen(command)
    while True:
        try:
            return child.wait(timeout=args.every)
        except subprocess.TimeoutExpired:
            print(f"   ... still compiling {what} ({time.monotonic() - start:.0f} s)", flush=True)
        except KeyboardInterrupt:
            child.terminate()
            return child.wait()


if __name__ == "__main__":
    sys.exit(main())
