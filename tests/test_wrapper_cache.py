"""The generated wrappers' cache (tools/generate_wrapper.py): a second build folder of
the same sources takes the files from the cache, also when another interpreter (pip's
build environment) runs the generation; a changed input generates them again."""
import os
import subprocess
import sys
import textwrap

from conftest import ROOT, wait_until

GENERATE = os.path.join(ROOT, "tools", "generate_wrapper.py")

# Stands in for the generator: writes the files it is told to (and the module's Python
# file into -outdir), and notes each run.
FAKE_SWIG = """\
#!%s
import os, sys
a = sys.argv[1:]
if a == ["-version"]:
    print("SWIG Version 0.0-test")
    sys.exit(0)
with open(os.environ["FAKE_SWIG_RUNS"], "a") as f:
    f.write("run\\n")
hold = os.environ.get("FAKE_SWIG_HOLD")
if hold:  # (a generation that lasts until the test lets it end)
    import time
    end = time.monotonic() + 60
    while not os.path.exists(hold) and time.monotonic() < end:
        time.sleep(0.02)
for opt in ("-o", "-xmlout"):
    if opt in a:
        with open(a[a.index(opt) + 1], "w") as f:
            f.write("// from " + a[-1] + "\\n")
out = a[a.index("-outdir") + 1]
os.makedirs(out, exist_ok=True)
open(os.path.join(out, "demo.py"), "w").close()
"""


def command(python, source, build, swig):
    gen = os.path.join(build, "generated")
    os.makedirs(gen, exist_ok=True)
    raw, out = os.path.join(gen, "demo_wrap.raw.cxx"), os.path.join(gen, "demo_wrap.cxx")
    cmd = [python, GENERATE, "--source-dir", source, "--build-dir", build, "--swig", swig,
           "--name", "demo", "--interface", os.path.join(source, "demo.i"), "--gen-dir", gen,
           "--raw-cxx", raw, "--raw-py", os.path.join(gen, "demo.raw.py"),
           "--doc-dir", os.path.join(build, "doc"), "--doc-xml", os.path.join(build, "doc", "demo.xml"),
           "--outputs", out, "--deps", os.path.join(source, "demo.i"),
           "--", "-python", "-I" + build,
           "--", python, "-c", "import shutil, sys; shutil.copyfile(sys.argv[1], sys.argv[2])", raw, out]
    return cmd, out


def generate(python, source, build, swig, cache, runs):
    cmd, out = command(python, source, build, swig)
    env = dict(os.environ, CORV_WRAPPER_CACHE=cache, FAKE_SWIG_RUNS=runs)
    r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120)
    assert r.returncode == 0, r.stderr
    with open(out) as f:
        return r.stdout, f.read()


def sources(tmp_path):
    """An interface file and the stand-in generator; returns their folder and the generator."""
    source = tmp_path / "src"
    source.mkdir()
    (source / "demo.i").write_text("%module demo\n")
    swig = tmp_path / "swig"
    swig.write_text(FAKE_SWIG % sys.executable)
    swig.chmod(0o755)
    return source, swig


def test_a_second_build_takes_the_wrapper_from_the_cache(tmp_path):
    source, swig = sources(tmp_path)
    # another interpreter of the same version, as pip's build environment has
    subprocess.run([sys.executable, "-m", "venv", "--without-pip", str(tmp_path / "env")], check=True, timeout=300)
    other = str(tmp_path / "env" / "bin" / "python")
    cache, runs = str(tmp_path / "cache"), str(tmp_path / "runs")
    count = lambda: len(open(runs).read().split())

    def build(python, folder):
        return generate(python, str(source), str(tmp_path / folder), str(swig), cache, runs)

    _, first = build(sys.executable, "build")
    assert count() == 2  # the wrapper and the declaration tree, side by side
    for python, folder in ((sys.executable, "build-sanitize"), (other, "build-pip")):
        said, text = build(python, folder)
        assert "taken from the cache" in said, (folder, said)
        assert text == first
    assert count() == 2

    (source / "demo.i").write_text("%module demo\n// changed\n")
    said, _ = build(other, "build-pip")
    assert "taken from the cache" not in said and count() == 4


def test_builds_started_together_generate_the_wrapper_once(tmp_path):
    # The sanitizer build starts beside the first one: the second to reach the wrapper
    # waits for the first's generation and takes its files from the cache.
    source, swig = sources(tmp_path)
    cache, runs, hold = str(tmp_path / "cache"), str(tmp_path / "runs"), str(tmp_path / "hold")
    open(runs, "w").close()
    count = lambda: len(open(runs).read().split())
    env = dict(os.environ, CORV_WRAPPER_CACHE=cache, FAKE_SWIG_RUNS=runs)

    first_cmd, first_out = command(sys.executable, str(source), str(tmp_path / "build"), str(swig))
    first = subprocess.Popen(first_cmd, env=dict(env, FAKE_SWIG_HOLD=hold), stdout=subprocess.DEVNULL)
    try:
        assert wait_until(lambda: count() == 2), "the first build's generation did not start"
        second_cmd, second_out = command(sys.executable, str(source), str(tmp_path / "build-sanitize"), str(swig))
        second = subprocess.Popen(second_cmd, env=env, stdout=subprocess.PIPE, text=True)
        said = second.stdout.readline()  # (at its end, were it to generate the files itself)
        assert "waiting for the demo wrapper another build generates" in said, said
    finally:
        open(hold, "w").close()
        first.wait(timeout=60)
    said += second.communicate(timeout=60)[0]
    assert first.returncode == 0 and second.returncode == 0
    assert "taken from the cache" in said, said
    assert count() == 2
    assert open(first_out).read() == open(second_out).read()
