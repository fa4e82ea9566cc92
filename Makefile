# PyCorv: build, demo, tests and benchmarks.  Every target installs what is missing.
BUILD_DIR ?= build
VENV := .venv
PY := $(VENV)/bin/python
JOBS ?= $(shell nproc)
SITE = $(shell $(PY) -c 'import sysconfig; print(sysconfig.get_paths()["purelib"])')

.PHONY: all setup build demo test bench clean

all: build

setup:
	@bash tools/setup.sh

build: setup
	@cmake -S . -B $(BUILD_DIR) -DPython3_EXECUTABLE=$(abspath $(PY)) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@echo "$(abspath $(BUILD_DIR))/python" > "$(SITE)/pycorv-build.pth"
	@$(PY) -c 'import PyCorv' && echo "build: PyCorv importable from $(VENV)"

demo: build
	$(PY) examples/acquire_and_save.py

test: build
	$(PY) -m pytest -q tests

bench: build
	@$(PY) -m pip install -q -r bench/requirements.txt
	$(PY) bench/run.py

clean:
	rm -rf $(BUILD_DIR)
