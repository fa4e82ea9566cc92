"""The stand-in SDK's own native unit tests."""
import os
import subprocess

from conftest import BUILD_DIR


def test_native_unit_tests():
    exe = os.path.join(BUILD_DIR, "corv_unit_tests")
    p = subprocess.run([exe], capture_output=True, text=True, timeout=600)
    assert p.returncode == 0, p.stdout[-3000:] + p.stderr[-5000:]
    assert " 0 failed" in p.stdout
