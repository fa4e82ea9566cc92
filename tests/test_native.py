"""The stand-in SDK's own native unit tests."""
import os
import subprocess

from conftest import BUILD_DIR


def test_native_unit_tests():
    exe = os.path.join(BUILD_DIR, "corv_unit_tests")
    env = dict(os.environ)
    if env.get("PYCORV_SANITIZE") == "1":
        # They hold only our own code: under the sanitizers, leaks count as well (off
        # for the interpreter's processes only, tools/check_sanitize.sh).
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=1"
    p = subprocess.run([exe], capture_output=True, text=True, timeout=600, env=env)
    assert p.returncode == 0, p.stdout[-3000:] + p.stderr[-5000:]
    assert " 0 failed" in p.stdout
