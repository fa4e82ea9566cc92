"""tools/run_tests.sh, which make test runs: the side-by-side tests, the work given to
run beside them (BESIDE), then the serial tests, never beside that work."""
import os
import subprocess
import textwrap

import pytest

from conftest import ROOT

# (beside command, side-by-side tests' status, expected status, whether the beside work ran)
CASES = {
    "nothing beside": ("", 0, 0, False),
    "work beside": ("sleep 0.5; touch {marker}", 0, 0, True),
    "failing work beside": ("sleep 0.5; touch {marker}; exit 3", 0, 1, True),
    "failing tests": ("touch {marker}", 1, 1, True),
}


@pytest.mark.parametrize("case", list(CASES))
def test_serial_tests_wait_for_the_work_beside(tmp_path, case):
    beside, tests_status, expected, ran = CASES[case]
    marker, log = tmp_path / "beside-done", tmp_path / "runs"
    # an interpreter that notes each pytest run and whether the work beside had ended
    py = tmp_path / "python"
    py.write_text(textwrap.dedent(f"""\
        #!/bin/sh
        case "$*" in
            *"not serial"*) echo "side-by-side" >> {log}; exit {tests_status} ;;
            *) if [ -e {marker} ]; then echo "serial after" >> {log}; else echo "serial before" >> {log}; fi ;;
        esac
        """))
    py.chmod(0o755)
    env = dict(os.environ, PY=str(py), TEST_WORKERS="2", BESIDE=beside.format(marker=marker),
               PYCORV_BUILD_DIR=str(tmp_path))
    p = subprocess.run(["bash", os.path.join(ROOT, "tools", "run_tests.sh")], env=env, capture_output=True,
                       text=True, timeout=60)
    assert (p.returncode != 0) == bool(expected), p.stdout + p.stderr
    assert log.read_text().split("\n")[:-1] == ["side-by-side", "serial after" if ran else "serial before"]
    if "exit 3" in beside:
        assert "failed beside the tests (3)" in p.stdout
