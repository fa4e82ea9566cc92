#!/usr/bin/env python3
"""Writes the ZIP archives that the ZIP reader's tests and fuzz runs read.

Each archive packs a description from the repository in one of the forms the
reader meets: deflated after another entry, stored, streamed (sizes in a data
descriptor after the data), none holding a description, and a cut description
under an upper-case name.  Entry times are fixed, so the bytes are the same on
every build.
"""
import argparse
import os
import zipfile

STAMP = (1980, 1, 1, 0, 0, 0)


class Stream:
    """A write-only file object without seek/tell: zipfile then writes each
    entry's sizes in a data descriptor after its data."""

    def __init__(self, f):
        self._f = f

    def write(self, data):
        return self._f.write(data)

    def flush(self):
        self._f.flush()


def archive(path, entries, streamed=False):
    with open(path, "wb") as raw:
        target = Stream(raw) if streamed else raw
        with zipfile.ZipFile(target, "w") as z:
            for name, data, method in entries:
                info = zipfile.ZipInfo(name, STAMP)
                info.compress_type = method
                z.writestr(info, data, compresslevel=6 if method == zipfile.ZIP_DEFLATED else None)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--device", required=True, help="the description of the ZIP reader's tests")
    ap.add_argument("--formulas", required=True, help="a second description, for the fuzz seeds")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    device = open(args.device, "rb").read()
    formulas = open(args.formulas, "rb").read()
    readme = b"not the description"
    D, S = zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED
    out = lambda name: os.path.join(args.out, name)
    archive(out("device.zip"), [("readme.txt", readme, D), ("device.xml", device, D)])
    archive(out("device_stored.zip"), [("device.xml", device, S)])
    archive(out("device_stream.zip"), [("device.xml", device, D)], streamed=True)
    archive(out("no_xml.zip"), [("a.txt", b"x", S)])
    archive(out("formulas.zip"), [("desc.xml", formulas, D)])
    archive(out("formulas_second.zip"), [("readme.txt", readme, D), ("a.xml", formulas, D)])
    archive(out("formulas_cut.zip"), [("Desc.XML", formulas[:600], S)])


if __name__ == "__main__":
    main()
