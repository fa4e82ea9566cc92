# PyCorv: build, demo, tests and benchmarks.  Every target installs what is missing.
BUILD_DIR ?= build
# The interpreter the package is built for, and the virtual environment made from
# it: another interpreter takes its own, beside the default one, e.g.
#   make test PYTHON=python3.13 VENV=.venv313 BUILD_DIR=build313
PYTHON ?= python3
VENV ?= .venv
export PYTHON VENV
# (the tests find the build folder they run against here)
export PYCORV_BUILD_DIR := $(abspath $(BUILD_DIR))
PY := $(VENV)/bin/python
# Compile jobs: twice the cores, so that on a host shared with other work the build
# keeps the cores busy (and its share of them) while some of its jobs wait.
JOBS ?= $(shell echo $$(( 2 * $$(nproc) )))
# The makes that CMake's build runs do not announce each folder they enter and leave
# (all of them work in the build folder).
MAKEFLAGS += --no-print-directory

# CMake's configuration and build steps.  In CI (CI=true) their output is also kept
# in <build folder>/logs, and a warning of the compiler, the linker, SWIG or CMake in
# it fails the step; a user's build runs them as they are, shows any warning (a newer
# compiler may add some) and does not fail on it (tools/build_step.py).
STEP = $(PY) tools/build_step.py

.PHONY: all setup build demo test bench clean sanitize-build check-sanitize dev-install

all: build

setup:
	@bash tools/setup.sh

# The package's metadata and the build folder's path, installed in the environment
# (tools/dev_install.py): the last step of the build, which needs nothing built.
# (.ci/run takes it first: the sanitizer build's suite, which can start before the
# first build ends, checks that metadata too.)
DEV_INSTALL = $(PY) tools/dev_install.py --pyproject pyproject.toml --build-python $(BUILD_DIR)/python --out-dir $(BUILD_DIR)/dist
dev-install: setup
	@$(DEV_INSTALL)

# What the build makes: the package, and for `make test` the native unit tests with
# it (for_tests, one target: see CMakeLists.txt), whose compiles then fill the cores
# while the package's last parts compile.
BUILD_TARGETS ?= all

build: setup
	@$(STEP) --log $(BUILD_DIR)/logs/configure -- cmake -S . -B $(BUILD_DIR) -DPython3_EXECUTABLE=$(abspath $(PY)) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(STEP) --log $(BUILD_DIR)/logs/build -- cmake --build $(BUILD_DIR) -j $(JOBS) --target $(BUILD_TARGETS)
	@$(DEV_INSTALL)
	@$(PY) -c 'import PyCorv' && echo "build: PyCorv installed in $(VENV) (from $(BUILD_DIR)/python)"

demo: build
	$(PY) examples/acquire_and_save.py

# The native unit tests and their fixtures are built for the tests only, with
# the package (BUILD_TARGETS).  The suite runs in TEST_WORKERS processes side by side,
# then the tests marked serial (they pin processes to cores or measure time) alone;
# tests/conftest.py names them.  Most tests wait on simulated cameras' frame
# clocks; three processes per core keep the cores busy, also where other work
# shares them (each process there gets its share of a core).  BESIDE: a
# command run beside the side-by-side tests and finished before the serial ones
# (tools/run_tests.sh; .ci/run gives it the header check and the sanitizer build).
# JOIN: a command run once the side-by-side tests have ended, before waiting for
# BESIDE (.ci/run: joining the sanitizer build's suite).
# A line says when each part starts, and while no test ends for a minute, a line a
# minute names the tests still running (tools/run_pytest.py).
TEST_WORKERS ?= $(shell echo $$(( 3 * $$(nproc) )))
BESIDE ?=
export BESIDE
JOIN ?=
export JOIN

test: BUILD_TARGETS = for_tests
test: build
	@PY=$(PY) TEST_WORKERS=$(TEST_WORKERS) bash tools/run_tests.sh

bench: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target acq_loop
	@$(PY) -m pip install -q -r bench/requirements.txt
	$(PY) bench/run.py
	$(PY) bench/node_reads.py
	$(PY) bench/sim_render.py
	$(PY) bench/file_save.py
	$(PY) bench/import_time.py
	$(PY) bench/fork_latency.py

# ASan + UBSan build in its own folder (sanitize-build), then the whole test
# suite (the native unit tests with it) and four bounded fuzz runs (XML loader,
# formulas, ZIP reader, bag text; FUZZ_SECONDS each, one per core at a time)
# under it; any sanitizer report fails. What is checked where, and why leak
# detection is off for the interpreter's processes: tools/check_sanitize.sh.
# SAN_PARTS picks parts of the check, in this order: suite (the tests side by side),
# serial (the serial tests, alone), fuzz; .ci/run runs the suite beside make test's
# tests and the rest after them.
SAN_BUILD_DIR ?= build-sanitize
FUZZ_SECONDS ?= 60
SAN_PARTS ?= suite serial fuzz

sanitize-build: setup
	@$(STEP) --log $(SAN_BUILD_DIR)/logs/configure -- cmake -S . -B $(SAN_BUILD_DIR) -DPython3_EXECUTABLE=$(abspath $(PY)) -DCMAKE_BUILD_TYPE=Sanitize -DCORV_SANITIZE=ON >/dev/null
	@$(STEP) --log $(SAN_BUILD_DIR)/logs/build -- cmake --build $(SAN_BUILD_DIR) -j $(JOBS)

check-sanitize: sanitize-build
	@SAN_BUILD_DIR=$(SAN_BUILD_DIR) PY=$(PY) FUZZ_SECONDS=$(FUZZ_SECONDS) TEST_WORKERS=$(TEST_WORKERS) SAN_PARTS="$(SAN_PARTS)" bash tools/check_sanitize.sh

clean:
	rm -rf $(BUILD_DIR) $(SAN_BUILD_DIR)
