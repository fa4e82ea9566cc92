#!/usr/bin/env python3
"""Generates one wrapper module: the generator's two runs side by side (the wrapper,
and the declaration tree the documentation strings are rebuilt from), then the
post-processor, then (with --split) the splitter.

What a run writes is kept in a cache, under a key made of everything it reads: the
generator's version, the commands (with the source and build folders' paths taken
out) and the contents of every file they depend on.  Another build folder of the
same sources (the sanitizer build's, pip's) takes the files from there instead of
generating them again.  The cache is $CORV_WRAPPER_CACHE, or pycorv-wrappers in the
user's cache folder; CORV_WRAPPER_CACHE=off turns it off.

Usage: generate_wrapper.py --source-dir S --build-dir B --swig SWIG --name NAME
         --interface I --gen-dir G --outputs FILE... --deps FILE...
         -- SWIG-FLAGS... -- POSTPROCESS-COMMAND... [-- SPLIT-COMMAND...]
"""
import argparse
import fcntl
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

VERSION = "1"  # of this script's cache layout


def cache_root():
    where = os.environ.get("CORV_WRAPPER_CACHE")
    if where == "off":
        return None
    if where:
        return where
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "pycorv-wrappers")


def key_of(args, commands):
    h = hashlib.sha256()
    h.update(VERSION.encode())
    h.update(subprocess.run([args.swig, "-version"], capture_output=True, text=True).stdout.encode())

    # The interpreter that runs the post-processor and the splitter counts by its
    # version, not its path: pip's build runs them with its own environment's.
    h.update(("python %d.%d" % sys.version_info[:2]).encode())

    def neutral(text):
        text = text.replace(sys.executable, "<python>")
        return text.replace(args.build_dir, "<build>").replace(args.source_dir, "<source>")

    for cmd in commands:
        h.update(b"\0cmd\0" + neutral("\x1f".join(cmd)).encode())
    for path in sorted(set(args.deps)):
        h.update(b"\0file\0" + neutral(path).encode() + b"\0")
        with open(path, "rb") as f:
            h.update(hashlib.sha256(f.read()).digest())
    return h.hexdigest()


KEEP = 8  # entries kept: a few source states of a few work trees


def prune(root):
    entries = []
    for name in os.listdir(root):
        path = os.path.join(root, name)
        if not name.startswith(".") and os.path.isdir(path):
            entries.append((os.path.getmtime(path), path))
    for _, path in sorted(entries, reverse=True)[KEEP:]:
        shutil.rmtree(path, ignore_errors=True)
        try:
            os.remove(os.path.join(root, ".lock-" + os.path.basename(path)))
        except OSError:
            pass


def try_lock(f):
    try:
        fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return True
    except BlockingIOError:
        return False


def run(cmd):
    r = subprocess.run(cmd)
    if r.returncode != 0:
        sys.exit(r.returncode)


def generate(args, swig_raw, swig_doc, post, split):
    # the two generator runs side by side; a run that fails stops the build
    os.makedirs(args.doc_dir, exist_ok=True)
    started = time.monotonic()
    raw = subprocess.Popen(swig_raw)
    doc = subprocess.Popen(swig_doc)
    while True:
        try:
            rc = [raw.wait(timeout=30), doc.wait()]
            break
        except subprocess.TimeoutExpired:
            print("   ... still generating the %s wrapper (%.0f s)" % (args.name, time.monotonic() - started), flush=True)
    if any(rc):
        sys.exit(1)
    os.replace(os.path.join(args.gen_dir, args.name + ".py"), args.raw_py)
    run(post)
    if split:
        run(split)


def main():
    argv = sys.argv[1:]
    if argv.count("--") < 2:
        sys.exit("generate_wrapper.py: usage: see the file's head")
    cut = argv.index("--")
    own, rest = argv[:cut], argv[cut + 1:]
    ap = argparse.ArgumentParser()
    for opt in ("--source-dir", "--build-dir", "--swig", "--name", "--interface", "--gen-dir",
                "--raw-cxx", "--raw-py", "--doc-dir", "--doc-xml"):
        ap.add_argument(opt, required=True)
    ap.add_argument("--outputs", nargs="+", required=True)
    ap.add_argument("--deps", nargs="*", default=[])
    args = ap.parse_args(own)
    groups, cur = [], []
    for a in rest:
        if a == "--":
            groups.append(cur)
            cur = []
        else:
            cur.append(a)
    groups.append(cur)
    swig_flags, post = groups[0], groups[1]
    split = groups[2] if len(groups) > 2 else None
    swig_raw = [args.swig] + swig_flags + ["-outdir", args.gen_dir, "-o", args.raw_cxx, args.interface]
    swig_doc = [args.swig] + swig_flags + ["-doxygen", "-outdir", args.doc_dir,
                                           "-o", os.path.join(args.doc_dir, args.name + "_wrap.cxx"),
                                           "-xmlout", args.doc_xml, args.interface]
    # the header of the director classes, which the wrapper includes, comes along
    outputs = list(args.outputs)
    header = os.path.splitext(args.raw_cxx)[0] + ".h"
    commands = [swig_raw, swig_doc, post] + ([split] if split else [])

    root = cache_root()
    key = key_of(args, commands) if root else None
    entry = os.path.join(root, key) if root else None
    lock = None
    if entry:
        # One build folder generates a wrapper at a time: another one that needs the same
        # files (the sanitizer build beside the first build) waits for them here, then
        # takes them from the cache, rather than generating them a second time.
        try:
            os.makedirs(root, exist_ok=True)
            lock = open(os.path.join(root, ".lock-" + key), "w")
            if not try_lock(lock):
                print("generate_wrapper: waiting for the %s wrapper another build generates" % args.name, flush=True)
                fcntl.flock(lock, fcntl.LOCK_EX)
        except OSError as e:
            print("generate_wrapper: cache not locked: %s" % e, file=sys.stderr)
    if entry and os.path.isfile(os.path.join(entry, "done")):
        for out in outputs + [header]:
            src = os.path.join(entry, os.path.basename(out))
            if os.path.exists(src):
                shutil.copyfile(src, out + ".tmp")
                os.replace(out + ".tmp", out)
        os.utime(entry)
        print("generate_wrapper: the %s wrapper taken from the cache (%s)" % (args.name, key[:12]))
        return 0

    generate(args, swig_raw, swig_doc, post, split)

    if entry:
        try:
            os.makedirs(root, exist_ok=True)
            tmp = tempfile.mkdtemp(dir=root, prefix=".new-")
            for out in outputs + ([header] if os.path.exists(header) else []):
                shutil.copyfile(out, os.path.join(tmp, os.path.basename(out)))
            open(os.path.join(tmp, "done"), "w").close()
            try:
                os.rename(tmp, entry)
            except OSError:
                shutil.rmtree(tmp, ignore_errors=True)  # another build stored it first
            prune(root)
        except OSError as e:
            print("generate_wrapper: not cached: %s" % e, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
