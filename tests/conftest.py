import os
import subprocess
import sys
import textwrap

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD_DIR = os.environ.get("PYCORV_BUILD_DIR", os.path.join(ROOT, "build"))


@pytest.fixture(scope="session")
def corv():
    from PyCorv import _PyCorv

    return _PyCorv


@pytest.fixture(scope="session")
def simext():
    """The test-control extension module (flat functions)."""
    from PyCorv import _sim

    return _sim


@pytest.fixture(scope="session")
def simpy():
    """The test-control module's proxy classes."""
    from PyCorv import sim

    return sim


def run_python(code, timeout=120, env=None):
    """Runs code in a fresh interpreter; returns the CompletedProcess."""
    return subprocess.run(
        [sys.executable, "-c", textwrap.dedent(code)],
        capture_output=True,
        text=True,
        timeout=timeout,
        env=env,
    )
