#!/usr/bin/env python3
"""What `import PyCorv` costs a program (aim in brackets).

Each round starts a fresh interpreter that imports NumPy and then PyCorv, and
reads both times from the interpreter's own import timing (-X importtime): the
median over the rounds of
1. `import numpy`                                   (for comparison)
2. PyCorv's own part, imported after NumPy          (<= 35 ms)

    python bench/import_time.py [rounds]
"""
import re
import statistics
import subprocess
import sys


def one_round():
    err = subprocess.run([sys.executable, "-X", "importtime", "-c", "import numpy; import PyCorv"],
                         capture_output=True, text=True, check=True).stderr
    # "import time: self [us] | cumulative | imported package", top-level packages unindented
    times = {m.group(2): int(m.group(1)) for m in re.finditer(r"^import time:\s+\d+ \|\s+(\d+) \| (\w+)$", err, re.M)}
    return times["numpy"] / 1e3, times["PyCorv"] / 1e3


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    one_round()  # the files in the page cache
    results = [one_round() for _ in range(rounds)]
    numpy_ms = statistics.median(r[0] for r in results)
    ours_ms = statistics.median(r[1] for r in results)
    print(f"import numpy                       {numpy_ms:7.1f} ms")
    print(f"import PyCorv (after NumPy)        {ours_ms:7.1f} ms   [aim <= 35 ms]")


if __name__ == "__main__":
    main()
