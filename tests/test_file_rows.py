"""BMP, PPM and PGM rows written in chunks: made on the calling thread for small
images and with one thread, made by a worker while the writer writes the chunk
before from a megabyte on, by bands on the pool when each row is heavier.
Whatever the path, the file's bytes are the ones built here from the array
(padding, bottom-up order, BGR order, chunk boundaries that fall inside the image)."""
import struct

import numpy as np
import pytest

from conftest import imaging


def expected_bmp(a):
    h, w = a.shape[:2]
    grey = a.ndim == 2
    bpp = 8 if grey else 24
    row = (w * bpp // 8 + 3) & ~3
    pal = b"".join(bytes((i, i, i, 0)) for i in range(256)) if grey else b""
    off = 54 + len(pal)
    head = b"BM" + struct.pack("<IIIIiiHHIIiiII", off + row * h, 0, off, 40, w, h, 1, bpp, 0, row * h, 2835, 2835,
                                  256 if grey else 0, 0)
    px = (a if grey else a[:, :, ::-1]).reshape(h, -1)[::-1]
    body = np.zeros((h, row), np.uint8)
    body[:, : px.shape[1]] = px
    return head + pal + body.tobytes()


def expected_netpbm(a):
    h, w = a.shape[:2]
    return ("P%d\n%d %d\n255\n" % (5 if a.ndim == 2 else 6, w, h)).encode() + a.tobytes()


# widths with row padding; heights that end inside a chunk; 701x503 RGB is past the
# megabyte from which rows are made ahead, 2049x1400 RGB past 8 MiB
SIZES = [(1, 1), (640, 300), (701, 503), (1283, 1021), (2049, 1400)]
# the pool's default bands, bands of one row (the writer and the maker always two
# bands), everything on the calling thread
BANDS = [0, 1, 0xFFFFFFFF]


@pytest.mark.parametrize("bands", BANDS)
@pytest.mark.parametrize("w,h", SIZES)
@pytest.mark.parametrize("kind", ["RGB8", "BGR8", "Mono8"])
def test_bmp_ppm_pgm_bytes(corv, simext, tmp_path, w, h, kind, bands):
    rng = np.random.default_rng(w * 7 + h)
    a = rng.integers(0, 256, (h, w) if kind == "Mono8" else (h, w, 3), dtype=np.uint8)
    # the array as the pixels of the image: BGR8 holds them reversed
    mem = a[:, :, ::-1] if kind == "BGR8" else a
    img = corv.Image_Create(w, h, 0, 0, getattr(corv, "PixelFormat_" + kind), np.ascontiguousarray(mem))
    try:
        with imaging(simext, bands=bands):
            corv._SWIG_ImgPtr_Save(img, str(tmp_path / "a.bmp"))
            name = "a.pgm" if kind == "Mono8" else "a.ppm"
            corv._SWIG_ImgPtr_Save(img, str(tmp_path / name))
        assert (tmp_path / "a.bmp").read_bytes() == expected_bmp(a)
        assert (tmp_path / name).read_bytes() == expected_netpbm(a)
    finally:
        corv._SWIG_ImgPtr_Release(img)
