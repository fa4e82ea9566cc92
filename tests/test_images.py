"""Images: the handle, properties, pixel data as arrays, arrays as image data,
conversions, files with their option records, and channel statistics."""
import ctypes
import os
import stat
import sys

import numpy as np
import pytest

from conftest import imaging, run_python

PF_MONO8, PF_MONO16, PF_RGB8PACKED = 0, 1, 2
PF_BAYERGR8, PF_BAYERRG8, PF_BAYERGB8, PF_BAYERBG8 = 3, 4, 5, 6
PF_MONO12PACKED, PF_MONO12P, PF_BGR8, PF_MONO8S = 11, 19, 27, 42
PF_MONO10, PF_MONO12, PF_MONO32F, PF_RGBA8, PF_RGB8 = 43, 44, 47, 56, 63
PF_BGRA16, PF_UNKNOWN = 83, 251

NOT_SUPPORTED = "The current pixel format is not supported. Please convert the image to a supported format."
PACKED = "Packed image formats are not supported in this function. Please convert the image to a supported format."


def reported_bytes(n):
    """The data of a reporting image (tests/sim/images_sim.h)."""
    return ((np.arange(n, dtype=np.uint64) * 7 + 3) & 0xFF).astype(np.uint8)


def sdk_error(corv, fn, *args):
    with pytest.raises(corv.CorvantisException) as e:
        fn(*args)
    return corv.CorvantisException.errorcode, corv.CorvantisException.message, str(e.value)


def make(corv, w, h, pf, data):
    return corv.Image_Create(w, h, 0, 0, pf, data)


# ---------------------------------------------------------------------------
# GetNDArray / GetData layout
# ---------------------------------------------------------------------------

# (pixel format, integer type, width, height, channels, stride, dtype, shape, strides)
LAYOUTS = [
    (PF_MONO8, 0, 640, 480, 1, 640, np.uint8, (480, 640), (640, 1)),
    (PF_MONO8, 0, 5, 3, 1, 8, np.uint8, (3, 5), (8, 1)),                 # row padding
    (PF_MONO8S, 1, 4, 2, 1, 4, np.int8, (2, 4), (4, 1)),
    (PF_MONO10, 2, 3, 3, 1, 6, np.uint16, (3, 3), (6, 2)),
    (PF_MONO12, 5, 3, 2, 1, 8, np.uint16, (2, 3), (8, 2)),
    (PF_MONO16, 9, 1, 1, 1, 2, np.uint16, (1, 1), (2, 2)),
    (PF_RGB8, 0, 5, 4, 3, 16, np.uint8, (4, 5, 3), (16, 3, 1)),          # odd width, padded rows
    (PF_BGRA16, 9, 3, 2, 4, 24, np.uint16, (2, 3, 4), (24, 8, 2)),
    (PF_MONO8, 0, 4, 2, 0, 4, np.uint8, (2, 4), (4, 1)),                 # no channel count: never a zero stride
]


@pytest.mark.parametrize("pf,it,w,h,c,s,dtype,shape,strides", LAYOUTS)
@pytest.mark.parametrize("via", ["handle", "interface"])
def test_ndarray_layout(corv, simext, via, pf, it, w, h, c, s, dtype, shape, strides):
    size = s * h
    handle = simext.MakeReportingImage(pf, it, w, h, c, s, size, size)
    if via == "handle":
        a = corv._SWIG_ImgPtr_GetNDArray(handle)
    else:
        a = corv.IImage_GetNDArray(corv._SWIG_ImgPtr___deref__(handle))
    assert type(a) is np.ndarray and a.dtype == dtype
    assert a.shape == shape and a.strides == strides
    assert not a.flags.writeable and a.flags.owndata and a.base is None
    ref = np.ndarray(shape, dtype=dtype, buffer=reported_bytes(size).tobytes(), strides=strides)
    assert np.array_equal(a, ref)
    with pytest.raises(ValueError):
        a[0, 0] = 1


@pytest.mark.parametrize("pf", [PF_MONO12PACKED, PF_MONO12P, PF_MONO32F, PF_UNKNOWN, 247, -1, 100000])
@pytest.mark.parametrize("it", [0, 7, 11])
def test_ndarray_refused_formats(corv, simext, pf, it):
    h = simext.MakeReportingImage(pf, it, 2, 2, 1, 2, 4, 4)
    code, msg, _ = sdk_error(corv, corv._SWIG_ImgPtr_GetNDArray, h)
    assert (code, msg) == (-1003, NOT_SUPPORTED)


@pytest.mark.parametrize("it", [3, 4, 6, 7, 10, 11, 12, 99])
def test_ndarray_refused_integer_types(corv, simext, it):
    h = simext.MakeReportingImage(PF_MONO16, it, 2, 2, 1, 4, 8, 8)
    code, msg, _ = sdk_error(corv, corv._SWIG_ImgPtr_GetNDArray, h)
    assert (code, msg) == (-1003, PACKED)


@pytest.mark.parametrize("it,size,dtype,length", [
    (7, 9, np.uint8, 9),        # packed: the raw bytes
    (9, 7, np.uint16, 3),       # an odd size drops the last byte
    (11, 10, np.float32, 2),
    (1, 5, np.int8, 5),
    (12, 6, np.uint8, 6),
])
def test_getdata_elements(corv, simext, it, size, dtype, length):
    h = simext.MakeReportingImage(PF_MONO12PACKED, it, 3, 2, 1, 5, size, size)
    a = corv._SWIG_ImgPtr_GetData(h)
    assert a.dtype == dtype and a.shape == (length,) and a.strides == (np.dtype(dtype).itemsize,)
    assert not a.flags.writeable and a.flags.owndata
    raw = reported_bytes(size)
    assert a.tobytes() == raw[: length * np.dtype(dtype).itemsize].tobytes()


@pytest.mark.parametrize("fn", ["_SWIG_ImgPtr_GetNDArray", "_SWIG_ImgPtr_GetData"])
@pytest.mark.parametrize("image_size,buffer_size", [
    (5, 5),      # the rows reach past the reported image size
    (12, 6),     # the reported image size reaches past the buffer
])
def test_export_never_reaches_past_the_buffer(corv, simext, fn, image_size, buffer_size):
    # 3 rows of stride 4, 2 pixels each: the array spans 2 * 4 + 2 = 10 bytes
    h = simext.MakeReportingImage(PF_MONO8, 0, 2, 3, 1, 4, image_size, buffer_size)
    if fn == "_SWIG_ImgPtr_GetData" and image_size <= buffer_size:
        assert getattr(corv, fn)(h).shape == (image_size,)
        return
    code, _, _ = sdk_error(corv, getattr(corv, fn), h)
    assert code == -1016


def test_array_outlives_and_ignores_the_image(corv):
    src = np.arange(12, dtype=np.uint8).reshape(3, 4)
    img = make(corv, 4, 3, PF_MONO8, src)
    a = corv._SWIG_ImgPtr_GetNDArray(img)
    d = corv._SWIG_ImgPtr_GetData(img)
    corv._SWIG_ImgPtr_ResetImage(img, 4, 3, 0, 0, PF_MONO8, np.full((3, 4), 9, np.uint8))
    del img
    assert np.array_equal(a, src) and np.array_equal(d, src.ravel())


def test_export_errors(corv):
    empty = corv.new_ImagePtr()
    code, _, _ = sdk_error(corv, corv._SWIG_ImgPtr_GetNDArray, empty)
    assert code == -1006
    proto = ("Wrong number or type of arguments for overloaded function 'IImage_GetData'.\n"
             "  Possible C/C++ prototypes are:\n    Corvantis::IImage::GetData() const\n"
             "    Corvantis::IImage::GetData()\n")
    for args in [(), (1,), (None, None)]:
        with pytest.raises(NotImplementedError) as e:
            corv.IImage_GetData(*args)
        assert str(e.value) == proto
    with pytest.raises(TypeError, match="in method 'IImage_GetNDArray', argument 1 of type 'Corvantis::IImage \\*'"):
        corv.IImage_GetNDArray(empty)


# ---------------------------------------------------------------------------
# Arrays as image data, creation, reset, copies
# ---------------------------------------------------------------------------

CREATE_PROTO = ("Wrong number or type of arguments for overloaded function 'Image_Create'.\n"
                "  Possible C/C++ prototypes are:\n    Corvantis::Image::Create()\n"
                "    Corvantis::Image::Create(Corvantis::ImagePtr const)\n"
                "    Corvantis::Image::Create(size_t,size_t,size_t,size_t,Corvantis::PixelFormatEnums,void *)\n")


def test_create_copies_a_checked_array(corv):
    data = np.arange(480 * 640, dtype=np.uint32).astype(np.uint8).reshape(480, 640)
    before = sys.getrefcount(data)
    img = make(corv, 640, 480, PF_MONO8, data)
    assert sys.getrefcount(data) == before          # no reference kept: nothing leaks
    data[:] = 0                                      # the image holds its own copy
    out = corv._SWIG_ImgPtr_GetNDArray(img)
    assert out[1, 2] == (640 + 2) & 0xFF and corv._SWIG_ImgPtr_GetValidPayloadSize(img) == 0
    # 16-bit data and a Bayer format: the array is checked by bytes, not by element type
    mono16 = np.arange(12, dtype=np.uint16).reshape(3, 4) * 1000
    assert np.array_equal(corv._SWIG_ImgPtr_GetNDArray(make(corv, 4, 3, PF_MONO16, mono16)), mono16)


@pytest.mark.parametrize("data,code,text", [
    (b"\0" * 64, -1009, "Last argument is not a NumPy array."),
    ([0] * 64, -1009, "Last argument is not a NumPy array."),
    (None, -1009, "Last argument is not a NumPy array."),
    (np.zeros(63, np.uint8), -1016, "The NumPy array holds 63 bytes; the image needs 64."),
    (np.zeros((8, 16), np.uint8)[:, ::2], -1009, "The NumPy array is not C-contiguous."),
])
def test_image_data_refused(corv, data, code, text):
    with pytest.raises(corv.CorvantisException):
        corv.Image_Create(8, 8, 0, 0, PF_MONO8, data)
    assert (corv.CorvantisException.errorcode, corv.CorvantisException.message) == (code, text)
    img = make(corv, 2, 2, PF_MONO8, np.zeros(4, np.uint8))
    with pytest.raises(corv.CorvantisException):
        corv._SWIG_ImgPtr_ResetImage(img, 8, 8, 0, 0, PF_MONO8, data)
    assert corv.CorvantisException.errorcode == code
    assert corv._SWIG_ImgPtr_GetWidth(img) == 2      # unchanged


def test_create_forms(corv):
    empty = corv.Image_Create()
    assert corv._SWIG_ImgPtr_IsValid(empty) and corv._SWIG_ImgPtr_GetWidth(empty) == 0
    src = make(corv, 3, 2, PF_RGB8, np.arange(18, dtype=np.uint8))
    copy = corv.Image_Create(src)
    assert not corv._SWIG_ImgPtr___eq__(copy, src)
    assert np.array_equal(corv._SWIG_ImgPtr_GetNDArray(copy), corv._SWIG_ImgPtr_GetNDArray(src))
    for args in [(640, -1, 0, 0, PF_MONO8, None), (1.5,), (1, 2)]:
        with pytest.raises(NotImplementedError) as e:
            corv.Image_Create(*args)
        assert str(e.value) == CREATE_PROTO
    with pytest.raises(ValueError, match="invalid null reference in method 'Image_Create', argument 1 of type "
                                         "'Corvantis::ImagePtr const'"):
        corv.Image_Create(None)


def test_reset_and_deepcopy(corv):
    img = make(corv, 2, 2, PF_MONO8, np.ones(4, np.uint8))
    assert corv._SWIG_ImgPtr_ResetImage(img, 5, 3, 1, 2, PF_RGB8) is None
    assert (corv._SWIG_ImgPtr_GetWidth(img), corv._SWIG_ImgPtr_GetHeight(img), corv._SWIG_ImgPtr_GetXOffset(img),
            corv._SWIG_ImgPtr_GetYOffset(img), corv._SWIG_ImgPtr_GetStride(img)) == (5, 3, 1, 2, 15)
    assert not corv._SWIG_ImgPtr_GetNDArray(img).any()
    src = make(corv, 4, 1, PF_MONO8, np.array([1, 2, 3, 4], np.uint8))
    corv._SWIG_ImgPtr_DeepCopy(img, src)
    assert corv._SWIG_ImgPtr_GetPixelFormat(img) == PF_MONO8
    assert corv._SWIG_ImgPtr_GetNDArray(img).tolist() == [[1, 2, 3, 4]]
    with pytest.raises(ValueError, match="invalid null reference in method 'IImage_DeepCopy', argument 2 of type "
                                         "'Corvantis::ImagePtr const'"):
        corv.IImage_DeepCopy(corv._SWIG_ImgPtr___deref__(img), None)
    with pytest.raises(corv.CorvantisException):
        corv._SWIG_ImgPtr_DeepCopy(corv.new_ImagePtr(), src)


# ---------------------------------------------------------------------------
# Conversions, against references computed here
# ---------------------------------------------------------------------------

def luma(rgb):
    r, g, b = (rgb[..., i].astype(np.uint64) for i in range(3))
    return ((19595 * r + 38470 * g + 7471 * b + 32768) >> 16).astype(np.uint8)


def test_conversions_against_numpy(corv):
    rng = np.random.default_rng(7)
    rgb = rng.integers(0, 256, (5, 7, 3), dtype=np.uint8)
    img = make(corv, 7, 5, PF_RGB8, rgb)
    conv = lambda im, pf, *a: corv._SWIG_ImgPtr_GetNDArray(corv._SWIG_ImgPtr_Convert(im, pf, *a))
    assert np.array_equal(conv(img, PF_BGR8), rgb[..., ::-1])
    rgba = conv(img, PF_RGBA8)
    assert np.array_equal(rgba[..., :3], rgb) and (rgba[..., 3] == 255).all()
    assert np.array_equal(conv(img, PF_MONO8), luma(rgb))
    mono = rng.integers(0, 256, (3, 5), dtype=np.uint8)
    m8 = make(corv, 5, 3, PF_MONO8, mono)
    assert np.array_equal(conv(m8, PF_RGB8), np.repeat(mono[..., None], 3, axis=2))
    assert np.array_equal(conv(m8, PF_MONO16), mono.astype(np.uint16) << 8)
    m12 = rng.integers(0, 4096, (3, 5), dtype=np.uint16)
    assert np.array_equal(conv(make(corv, 5, 3, PF_MONO12, m12), PF_MONO8), (m12 >> 4).astype(np.uint8))
    # into a given image
    dst = corv.Image_Create()
    assert corv._SWIG_ImgPtr_Convert(img, dst, PF_BGR8) is None
    assert np.array_equal(corv._SWIG_ImgPtr_GetNDArray(dst), rgb[..., ::-1])
    with pytest.raises(ValueError, match="invalid null reference in method 'IImage_Convert', argument 2 of type "
                                         "'Corvantis::ImagePtr'"):
        corv.IImage_Convert(corv._SWIG_ImgPtr___deref__(img), None, PF_MONO8)


# The colour of each site of the four 2x2 patterns, rows first.
BAYER = {PF_BAYERGR8: "GRBG", PF_BAYERRG8: "RGGB", PF_BAYERGB8: "GBRG", PF_BAYERBG8: "BGGR"}
ALGORITHMS = range(0, 11)


@pytest.mark.parametrize("pf", sorted(BAYER))
@pytest.mark.parametrize("algorithm", ALGORITHMS)
def test_demosaic_of_a_flat_colour(corv, pf, algorithm):
    colour = {"R": 200, "G": 120, "B": 40}
    pattern = BAYER[pf]
    h, w = 8, 10
    mosaic = np.empty((h, w), np.uint8)
    for y in range(h):
        for x in range(w):
            mosaic[y, x] = colour[pattern[(y % 2) * 2 + (x % 2)]]
    img = make(corv, w, h, pf, mosaic)
    out = corv._SWIG_ImgPtr_GetNDArray(corv._SWIG_ImgPtr_Convert(img, PF_RGB8, algorithm))
    inner = out[2:-2, 2:-2].reshape(-1, 3)
    if algorithm == 1:  # no colour processing: each site keeps its own sample only
        return
    assert (inner == [200, 120, 40]).all(), (algorithm, inner[:4])


def test_conversion_errors(corv):
    img = make(corv, 2, 2, PF_MONO8, np.zeros(4, np.uint8))
    code, _, _ = sdk_error(corv, corv._SWIG_ImgPtr_Convert, img, PF_UNKNOWN)
    assert code in (-3001, -3004)
    empty = corv.new_ImagePtr()
    code, _, _ = sdk_error(corv, corv._SWIG_ImgPtr_Convert, empty, PF_MONO8)
    assert code == -1006


def test_default_colour_processing(corv):
    old = corv.Image_GetDefaultColorProcessing()
    try:
        corv._SWIG_ImgPtr_SetDefaultColorProcessing(corv.new_ImagePtr(), corv.BILINEAR)
        assert corv.IImage_GetDefaultColorProcessing() == corv.BILINEAR
        assert corv._SWIG_ImgPtr_GetDefaultColorProcessing(corv.new_ImagePtr()) == corv.BILINEAR
        corv.Image_SetDefaultColorProcessing(99)
        assert corv.Image_GetDefaultColorProcessing() == 99
        with pytest.raises(OverflowError, match="in method 'Image_SetDefaultColorProcessing', argument 1 of type "
                                                "'Corvantis::ColorProcessingAlgorithm'"):
            corv.Image_SetDefaultColorProcessing(2 ** 31)
    finally:
        corv.Image_SetDefaultColorProcessing(old)


# ---------------------------------------------------------------------------
# Direct kernels and the SDK's worker threads, against the generic path
# ---------------------------------------------------------------------------


def image_of(corv, w, h, pf, seed, offset=(0, 0)):
    """A w x h image of random bytes (the image keeps as many as its format needs)."""
    data = np.random.default_rng(seed).integers(0, 256, w * h * 8 + 64, dtype=np.uint8)
    return corv.Image_Create(w, h, offset[0], offset[1], pf, data)


def pixels(corv, img):
    return corv._SWIG_ImgPtr_GetData(img).tobytes()


PF_BAYERRG16, PF_BAYERGB12P, PF_MONO10P, PF_RGB16, PF_BGRA8, PF_YUV422_8 = 8, 22, 34, 73, 28, 231
# (source, destinations, algorithms): the conversions users run on every frame
DIRECT = [
    (PF_BAYERRG8, [PF_RGB8, PF_BGR8, PF_RGBA8, PF_BGRA8, PF_MONO8, PF_RGB16], range(0, 11)),
    (PF_BAYERGB8, [PF_RGB8, PF_MONO8], [2, 4, 5, 6, 8, 10]),
    (PF_BAYERRG16, [PF_RGB8, PF_RGB16, PF_MONO16], [1, 3, 4, 6, 9]),
    (PF_BAYERGB12P, [PF_BGR8, PF_MONO8], [4, 6, 10]),
    (PF_RGB8, [PF_BGR8, PF_MONO8, PF_RGBA8, PF_BGRA8, PF_RGB16], [0]),
    (PF_BGRA8, [PF_RGB8, PF_MONO8], [0]),
    (PF_MONO8, [PF_RGB8, PF_BGRA8, PF_MONO16, PF_MONO12P], [0]),
    (PF_MONO12P, [PF_MONO8, PF_MONO16], [0]),
    (PF_MONO10P, [PF_MONO16, PF_MONO8], [0]),
    (PF_YUV422_8, [PF_RGB8, PF_BGR8], [0]),
]


@pytest.mark.parametrize("src,targets,algorithms", DIRECT)
def test_direct_kernels_match_the_generic_path(corv, simext, src, targets, algorithms):
    # the last sizes are wide enough for the vector kernels, one of them with an odd width
    for w, h, offset in [(1, 1, (0, 0)), (2, 2, (1, 0)), (3, 5, (0, 1)), (7, 4, (1, 1)), (61, 37, (5, 3)),
                         (97, 9, (3, 1)), (130, 6, (0, 0))]:
        img = image_of(corv, w, h, src, w * h + src, offset)
        for dst in targets:
            for alg in algorithms:
                with imaging(simext, direct=False):
                    ref = corv._SWIG_ImgPtr_Convert(img, dst, alg)
                for bands in (0, 1, 3, 4294967295):
                    with imaging(simext, bands=bands):
                        got = corv._SWIG_ImgPtr_Convert(img, dst, alg)
                    assert pixels(corv, got) == pixels(corv, ref), (src, dst, alg, w, h, bands)
                    assert corv._SWIG_ImgPtr_GetXOffset(got) == offset[0]
                    assert corv._SWIG_ImgPtr_GetColorProcessing(got) == corv._SWIG_ImgPtr_GetColorProcessing(ref)


def yuv_sources(corv):
    """Every YUV/YCbCr pixel format that converts, by name."""
    names = sorted(n for n in dir(corv) if n.startswith(("PixelFormat_YUV", "PixelFormat_YCbCr")))
    one = image_of(corv, 4, 1, PF_MONO8, 0)
    found = []
    for n in names:
        try:
            corv._SWIG_ImgPtr_Convert(corv._SWIG_ImgPtr_Convert(one, getattr(corv, n), 0), PF_RGB8, 0)
        except corv.CorvantisException:
            continue
        found.append(n)
    return found


def test_every_yuv_source_direct_and_generic_alike(corv, simext):
    # widths through the vector body, its tail and a partial 4:2:2 or 4:1:1 group, into
    # colour and grey of 8 and 16 bits: the kernels and the generic path give the same bytes
    sources = yuv_sources(corv)
    assert len(sources) == 57
    apart = []
    for name in sources:
        for w, h in ((17, 3), (67, 2), (130, 5)):
            img = image_of(corv, w, h, getattr(corv, name), w * h)
            for dst in (PF_RGB8, PF_BGR8, PF_BGRA8, PF_MONO8, PF_RGB16, PF_MONO16):
                with imaging(simext, direct=False):
                    ref = pixels(corv, corv._SWIG_ImgPtr_Convert(img, dst, 0))
                got = pixels(corv, corv._SWIG_ImgPtr_Convert(img, dst, 0))
                if got != ref:
                    apart.append((name, w, h, dst))
    assert apart == []


def test_linear_demosaic_at_widths_around_its_edge_blocks(corv, simext):
    # a row is an edge block at each end, over mirrored columns, and 32-pixel blocks
    # between them: none (64), one cut short by the right edge, several; and frames of
    # preview size, with rows between the mirrored ones at the top and the bottom
    sizes = [(w, 6) for w in (64, 65, 66, 67, 95, 96, 97, 98, 99, 128, 129, 641)]
    for w, h in sizes + [(2, 2), (64, 48), (65, 49), (67, 13)]:
        for src in (PF_BAYERRG8, PF_BAYERGB8):
            img = image_of(corv, w, h, src, w + src)
            for dst in (PF_RGB8, PF_BGRA8, PF_MONO8):
                for alg in (corv.BILINEAR, corv.HQ_LINEAR):
                    with imaging(simext, direct=False):
                        ref = corv._SWIG_ImgPtr_Convert(img, dst, alg)
                    got = corv._SWIG_ImgPtr_Convert(img, dst, alg)
                    assert pixels(corv, got) == pixels(corv, ref), (w, h, src, dst, alg)


def test_red_blue_swap_at_every_tail(corv, simext):
    # the vector swap works on blocks of 32 pixels: widths around the block edges,
    # each row starting at another alignment, against the bytes reversed per pixel
    for w in (1, 2, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 95, 96, 97, 127, 641, 2448):
        h = 5
        rgb = np.random.default_rng(w).integers(0, 256, (h, w, 3), dtype=np.uint8)
        for src, dst in ((PF_RGB8, PF_BGR8), (PF_BGR8, PF_RGB8)):
            img = make(corv, w, h, src, rgb)
            for bands in (0, 1, 4294967295):
                with imaging(simext, bands=bands):
                    got = corv._SWIG_ImgPtr_Convert(img, dst, corv.DEFAULT)
                assert np.array_equal(corv._SWIG_ImgPtr_GetNDArray(got), rgb[..., ::-1]), (w, src, bands)


def test_large_frame_on_the_workers_matches_one_thread(corv, simext):
    assert simext.ImagingThreads() >= 1
    img = image_of(corv, 2448, 2048, PF_BAYERRG8, 11)
    for alg in (corv.BILINEAR, corv.HQ_LINEAR, corv.EDGE_SENSING):
        with imaging(simext, bands=4294967295):
            one = pixels(corv, corv._SWIG_ImgPtr_Convert(img, PF_RGB8, alg))
        assert pixels(corv, corv._SWIG_ImgPtr_Convert(img, PF_RGB8, alg)) == one
    with imaging(simext, direct=False):
        ref = pixels(corv, corv._SWIG_ImgPtr_Convert(img, PF_RGB8, corv.BILINEAR))
    assert pixels(corv, corv._SWIG_ImgPtr_Convert(img, PF_RGB8, corv.BILINEAR)) == ref
    # into an image of the same size: its buffer is written in place, the result stays the same
    dst = corv._SWIG_ImgPtr_Convert(img, PF_RGB8, corv.BILINEAR)
    corv._SWIG_ImgPtr_Convert(image_of(corv, 2448, 2048, PF_BAYERRG8, 12), dst, PF_RGB8, corv.BILINEAR)
    corv._SWIG_ImgPtr_Convert(img, dst, PF_RGB8, corv.BILINEAR)
    assert pixels(corv, dst) == ref


@pytest.mark.parametrize("alg", [11, 99, -1, 2 ** 31 - 1, -2 ** 31])
def test_unknown_colour_algorithm(corv, alg):
    bayer = image_of(corv, 4, 4, PF_BAYERRG8, 1)
    code, _, _ = sdk_error(corv, corv._SWIG_ImgPtr_Convert, bayer, PF_RGB8, alg)
    assert code == corv.CORVANTIS_ERR_IM_COLOR_CONVERSION
    # no demosaicing: the value is not looked at; a mosaic kept as one reports no colour processing
    mono = image_of(corv, 4, 4, PF_MONO8, 2)
    assert corv._SWIG_ImgPtr_GetWidth(corv._SWIG_ImgPtr_Convert(mono, PF_RGB8, alg)) == 4
    same = corv._SWIG_ImgPtr_Convert(bayer, PF_BAYERRG16, alg)
    assert corv._SWIG_ImgPtr_GetColorProcessing(same) == corv.NO_COLOR_PROCESSING


def test_empty_image_converts(corv):
    empty = corv.Image_Create()
    for pf in (corv._SWIG_ImgPtr_GetPixelFormat(empty), PF_RGB8):
        out = corv._SWIG_ImgPtr_Convert(empty, pf)
        assert (corv._SWIG_ImgPtr_GetWidth(out), corv._SWIG_ImgPtr_GetHeight(out)) == (0, 0)


@pytest.mark.parametrize("pf", [PF_MONO8, PF_MONO12, PF_RGB8, PF_BGRA8, PF_BAYERGB8, PF_BAYERRG16])
def test_statistics_match_the_generic_path(corv, simext, pf):
    img = image_of(corv, 53, 31, pf, pf)
    for channel in range(7):
        with imaging(simext, direct=False):
            ref = corv._SWIG_ImgPtr_CalculateChannelStatistics(img, channel)
        with imaging(simext, bands=2):
            got = corv._SWIG_ImgPtr_CalculateChannelStatistics(img, channel)
        for field in ("range_min", "range_max", "pixel_value_min", "pixel_value_max", "num_pixel_values",
                      "pixel_value_mean"):
            getter = getattr(corv, "ChannelStatistics_%s_get" % field)
            assert getter(got) == getter(ref), (pf, channel, field)
        assert np.array_equal(corv.ChannelStatistics_histogram_get(got), corv.ChannelStatistics_histogram_get(ref))


def test_interpreter_exit_while_converting_on_other_threads():
    r = run_python("""
        import threading
        import numpy as np
        from PyCorv import _PyCorv as m
        data = np.zeros((2048, 2448), np.uint8)
        img = m.Image_Create(2448, 2048, 0, 0, 4, data)
        started = threading.Barrier(4)
        def work():
            started.wait()
            while True:
                m._SWIG_ImgPtr_Convert(img, 63, 10)
        for _ in range(3):
            threading.Thread(target=work, daemon=True).start()
        started.wait()
        print("exiting", flush=True)
    """, timeout=60)
    assert r.returncode == 0, r.stderr
    assert r.stdout.strip() == "exiting"


def test_fork_after_the_workers_started():
    r = run_python("""
        import os, sys
        import numpy as np
        from PyCorv import _PyCorv as m
        img = m.Image_Create(2448, 2048, 0, 0, 4, np.arange(2448 * 2048, dtype=np.uint32).astype(np.uint8))
        ref = m._SWIG_ImgPtr_GetData(m._SWIG_ImgPtr_Convert(img, 63, 6)).tobytes()
        pid = os.fork()
        if pid == 0:
            same = m._SWIG_ImgPtr_GetData(m._SWIG_ImgPtr_Convert(img, 63, 6)).tobytes() == ref
            os._exit(0 if same else 3)
        _, status = os.waitpid(pid, 0)
        print(os.waitstatus_to_exitcode(status))
    """, timeout=120)
    assert r.returncode == 0, r.stderr
    assert r.stdout.strip() == "0"


# ---------------------------------------------------------------------------
# Handle and properties
# ---------------------------------------------------------------------------

def test_handle_forms(corv):
    text_a = ("Wrong number or type of arguments for overloaded function 'new_ImagePtr'.\n"
              "  Possible C/C++ prototypes are:\n    Corvantis::ImagePtr::ImagePtr()\n"
              "    Corvantis::ImagePtr::ImagePtr(int const)\n    Corvantis::ImagePtr::ImagePtr(long const)\n"
              "    Corvantis::ImagePtr::ImagePtr(std::nullptr_t const)\n")
    for args in [(), (0,), (False,)]:
        assert not corv._SWIG_ImgPtr_IsValid(corv.new_ImagePtr(*args))
    for args in [(2 ** 31,), (1.5,), (1, 2)]:
        with pytest.raises(NotImplementedError) as e:
            corv.new_ImagePtr(*args)
        assert str(e.value) == text_a
    with pytest.raises(ValueError, match="invalid null reference in method 'new_ImagePtr', argument 1"):
        corv.new_ImagePtr(None)
    img = make(corv, 1, 1, PF_MONO8, np.zeros(1, np.uint8))
    copy = corv.new__SWIG_ImgPtr(img)
    assert corv._SWIG_ImgPtr___eq__(copy, img) and corv._SWIG_ImgPtr_get(corv.new_ImagePtr()) is None
    assert corv._SWIG_ImgPtr___eq__(img, "x") is NotImplemented
    with pytest.raises(ValueError):
        corv._SWIG_ImgPtr___eq__(img, None)


def test_properties(corv, simext):
    h = simext.MakeReportingImage(PF_MONO8, 0, 4294967295, 1, 1, 4294967295, 0, 0)
    assert corv._SWIG_ImgPtr_GetWidth(h) == 4294967295 and corv._SWIG_ImgPtr_GetStride(h) == 4294967295
    assert corv._SWIG_ImgPtr_GetTimeStamp(h) == 2 ** 63 and corv._SWIG_ImgPtr_GetID(h) == 2 ** 63
    assert corv._SWIG_ImgPtr_GetImageStatus(h) == -1
    img = make(corv, 3, 2, PF_RGB8, np.zeros(18, np.uint8))
    iface = corv._SWIG_ImgPtr___deref__(img)
    assert corv.IImage_GetWidth(iface) == corv._SWIG_ImgPtr_GetWidth(img) == 3
    assert corv._SWIG_ImgPtr_GetPixelFormatName(img) == "RGB8"
    assert (corv._SWIG_ImgPtr_GetBitsPerPixel(img), corv._SWIG_ImgPtr_GetNumChannels(img),
            corv._SWIG_ImgPtr_GetImageSize(img), corv._SWIG_ImgPtr_GetBufferSize(img)) == (24, 3, 18, 18)
    assert corv._SWIG_ImgPtr_GetPrivateData(img) is None
    assert corv._SWIG_ImgPtr_GetDataAbsoluteMax(img) == 255.0
    assert corv.Image_GetImageStatusDescription(0) and corv.Image_GetImageStatusDescription(12345) is None
    with pytest.raises(TypeError, match="in method 'IImage_GetWidth', argument 1 of type 'Corvantis::IImage const \\*'"):
        corv.IImage_GetWidth(img)
    with pytest.raises(TypeError, match="in method 'Image_GetWidth', argument 1 of type 'Corvantis::Image const \\*'"):
        corv.Image_GetWidth(iface)
    with pytest.raises(corv.CorvantisException):
        corv._SWIG_ImgPtr_GetWidth(corv.new_ImagePtr())


# ---------------------------------------------------------------------------
# Option records
# ---------------------------------------------------------------------------

DEFAULTS = [
    ("PNGOption", {"interlaced": False, "compressionLevel": 6}),
    ("PPMOption", {"binaryFile": True}),
    ("PGMOption", {"binaryFile": True}),
    ("TIFFOption", {"compression": 7}),
    ("JPEGOption", {"progressive": False, "quality": 75}),
    ("JPG2Option", {"quality": 16}),
    ("BMPOption", {"indexedColor_8bit": False}),
]


@pytest.mark.parametrize("record,fields", DEFAULTS)
def test_option_defaults(corv, record, fields):
    r = getattr(corv, "new_" + record)()
    for f, v in fields.items():
        got = getattr(corv, "%s_%s_get" % (record, f))(r)
        assert got == v and type(got) is type(v)
    words = corv.__dict__[record + "_reserved_get"](r)
    assert "unsigned int *" in repr(words)
    corv.__dict__["delete_" + record](r)


@pytest.mark.parametrize("fn,value,exc,text", [
    ("PNGOption_interlaced_set", 1, TypeError, "in method 'PNGOption_interlaced_set', argument 2 of type 'bool'"),
    ("JPEGOption_quality_set", -1, OverflowError, "in method 'JPEGOption_quality_set', argument 2 of type 'unsigned int'"),
    ("JPEGOption_quality_set", 2 ** 32, OverflowError, "in method 'JPEGOption_quality_set', argument 2 of type 'unsigned int'"),
    ("PNGOption_compressionLevel_set", "6", TypeError, "in method 'PNGOption_compressionLevel_set', argument 2 of type 'unsigned int'"),
    ("TIFFOption_compression_set", 2 ** 31, OverflowError,
     "in method 'TIFFOption_compression_set', argument 2 of type 'Corvantis::TIFFOption::CompressionMethod'"),
])
def test_option_field_errors(corv, fn, value, exc, text):
    record = fn.split("_")[0]
    r = getattr(corv, "new_" + record)()
    getter = fn[:-4] + "_get"
    before = getattr(corv, getter)(r)
    with pytest.raises(exc) as e:
        getattr(corv, fn)(r, value)
    assert str(e.value) == text and getattr(corv, getter)(r) == before


def test_option_fields_store_unchecked_values(corv):
    j = corv.new_JPEGOption()
    corv.JPEGOption_quality_set(j, 500)
    assert corv.JPEGOption_quality_get(j) == 500
    t = corv.new_TIFFOption()
    corv.TIFFOption_compression_set(t, 0)
    assert corv.TIFFOption_compression_get(t) == 0
    p = corv.new_PNGOption()
    corv.PNGOption_interlaced_set(p, True)
    assert corv.PNGOption_interlaced_get(p) is True
    assert corv.PNGOption_interlaced_set(None, True) is None     # no record: nothing stored


def aimed_at(words, address):
    """The reserved words' pointer object `words` made to address `address`, as a stray
    pointer of their type would (the address follows the object's header)."""
    field = ctypes.c_void_p.from_address(id(words) + object.__basicsize__)
    assert (field.value or 0) == int(words)
    field.value = address
    return words


def test_reserved_words(corv, PyCorv_mod=None):
    import PyCorv
    a, b = PyCorv.PNGOption(), PyCorv.PNGOption()
    words_a = corv.PNGOption_reserved_get(a.this)
    corv.PNGOption_reserved_set(b.this, words_a)        # copies a's 16 words
    with pytest.raises(ValueError) as e:
        corv.PNGOption_reserved_set(b.this, None)
    assert str(e.value) == "invalid null reference in variable 'reserved' of type 'unsigned int [16]'"
    with pytest.raises(TypeError, match="argument 2 of type 'unsigned int \\[16\\]'"):
        corv.PNGOption_reserved_set(b.this, 5)
    # the words keep their record alive (once it is destroyed they address nothing:
    # test_member_owners.py)
    del a
    corv.PNGOption_reserved_set(b.this, words_a)
    # the words of another kind of record are fine while it lives
    t = PyCorv.TIFFOption()
    corv.PNGOption_reserved_set(b.this, corv.TIFFOption_reserved_get(t.this))


def test_reserved_words_copy_from_any_live_record_long_enough(corv):
    # The setter copies 16 words: from a live video option record's 256 as from an image
    # option record's 16.  Words that are no live record's (a destroyed record's, a stray
    # pointer) are refused without being read, and the record keeps its words.
    import PyCorv
    b = PyCorv.PNGOption()
    words_b = corv.PNGOption_reserved_get(b.this)
    read = lambda words, n: list((ctypes.c_uint * n).from_address(int(words)))  # noqa: E731
    for record in ("AVIOption", "MJPGOption", "H264Option"):
        video = getattr(PyCorv, record)()
        words = getattr(corv, record + "_reserved_get")(video.this)
        ctypes.memmove(int(words), (ctypes.c_uint * 256)(*range(7, 263)), 256 * 4)
        corv.PNGOption_reserved_set(b.this, words)
        assert read(words_b, 16) == list(range(7, 23)), record
    dead = corv.new_JPEGOption()
    words = corv.JPEGOption_reserved_get(dead)
    at = int(words)
    corv.delete_JPEGOption(dead)
    dead_video = corv.new_AVIOption()
    words_video = corv.AVIOption_reserved_get(dead_video)
    at_video = int(words_video)
    corv.delete_AVIOption(dead_video)
    live = corv.new_TIFFOption()
    strays = [aimed_at(words, at), aimed_at(words_video, at_video),
              aimed_at(corv.TIFFOption_reserved_get(live), int(corv.TIFFOption_reserved_get(live)) + 4)]
    for words in strays:
        with pytest.raises(ValueError) as e:
            corv.PNGOption_reserved_set(b.this, words)
        assert str(e.value) == ("in variable 'reserved' of type 'unsigned int [16]': "
                                "the pointer does not address the reserved words of a live option record")
        assert read(words_b, 16) == list(range(7, 23))
    corv.delete_TIFFOption(live)


# ---------------------------------------------------------------------------
# Files: every format, read back by an independent decoder
# ---------------------------------------------------------------------------

Image = pytest.importorskip("PIL.Image")


@pytest.fixture
def rgb_image(corv):
    rng = np.random.default_rng(3)
    # smooth content, so that lossy codecs stay close
    y, x = np.mgrid[0:48, 0:64]
    rgb = np.stack([x * 4, y * 5, (x + y) * 2], axis=2).astype(np.uint8)
    rgb[::7, ::5] = rng.integers(0, 256, rgb[::7, ::5].shape, dtype=np.uint8) // 8 + rgb[::7, ::5] // 2
    return rgb, make(corv, 64, 48, PF_RGB8, rgb)


def _record(corv, name, **fields):
    r = getattr(corv, "new_" + name)()
    for f, v in fields.items():
        getattr(corv, "%s_%s_set" % (name, f))(r, v)
    return r


# (file name, how to save: format constant name or (record, fields), lossless, mode)
SAVES = [
    ("a.png", None, True, "RGB"),
    ("b.png", ("PNGOption", {"interlaced": True, "compressionLevel": 9}), True, "RGB"),
    ("c.ppm", "PPM", True, "RGB"),
    ("d.ppm", ("PPMOption", {"binaryFile": False}), True, "RGB"),
    ("e.bmp", "BMP", True, "RGB"),
    ("f.bmp", ("BMPOption", {}), True, "RGB"),
    ("g.tif", "TIFF", True, "RGB"),
    ("h.tif", ("TIFFOption", {"compression": 1}), True, "RGB"),
    ("i.tif", ("TIFFOption", {"compression": 3}), True, "RGB"),
    ("j.tif", ("TIFFOption", {"compression": 2}), True, "RGB"),
    ("k.jpg", "JPEG", False, "RGB"),
    ("l.jpg", ("JPEGOption", {"quality": 95, "progressive": True}), False, "RGB"),
    ("m.jp2", "JPEG2000", False, "RGB"),
    ("n.jp2", ("JPG2Option", {"quality": 1}), True, "RGB"),
    ("o.dat", "PNG", True, "RGB"),                       # the format wins over the name
]


@pytest.mark.parametrize("name,how,lossless,mode", SAVES)
def test_save_and_read_back(corv, tmp_path, rgb_image, name, how, lossless, mode):
    rgb, img = rgb_image
    path = str(tmp_path / name)
    if how is None:
        corv._SWIG_ImgPtr_Save(img, path)
    elif isinstance(how, str):
        corv._SWIG_ImgPtr_Save(img, path, getattr(corv, how))
    else:
        corv._SWIG_ImgPtr_Save(img, path, _record(corv, how[0], **how[1]))
    with Image.open(path) as f:
        got = np.asarray(f.convert(mode))
    assert got.shape == rgb.shape
    diff = np.abs(got.astype(int) - rgb.astype(int))
    if lossless:
        assert diff.max() == 0
    else:
        assert diff.mean() < 6


@pytest.mark.parametrize("name,how", [("a.pgm", None), ("b.pgm", ("PGMOption", {"binaryFile": False})),
                                      ("c.png", None), ("d.tif", None)])
def test_save_mono_and_read_back(corv, tmp_path, name, how):
    mono = (np.arange(30 * 20) % 251).astype(np.uint8).reshape(20, 30)
    img = make(corv, 30, 20, PF_MONO8, mono)
    path = str(tmp_path / name)
    if how:
        corv._SWIG_ImgPtr_Save(img, path, _record(corv, how[0], **how[1]))
    else:
        corv._SWIG_ImgPtr_Save(img, path)
    with Image.open(path) as f:
        assert np.array_equal(np.asarray(f.convert("L")), mono)


def test_save_raw_and_bayer(corv, tmp_path):
    mosaic = (np.arange(8 * 6) * 5 % 256).astype(np.uint8).reshape(6, 8)
    img = make(corv, 8, 6, PF_BAYERRG8, mosaic)
    corv._SWIG_ImgPtr_Save(img, str(tmp_path / "x.raw"), corv.RAW)
    assert (tmp_path / "x.raw").read_bytes() == mosaic.tobytes()
    corv._SWIG_ImgPtr_Save(img, str(tmp_path / "x.png"))       # Bayer: demosaiced to colour
    with Image.open(str(tmp_path / "x.png")) as f:
        assert f.mode == "RGB" and f.size == (8, 6)


def test_save_errors_and_paths(corv, tmp_path):
    img = make(corv, 2, 2, PF_MONO8, np.zeros(4, np.uint8))
    code, _, _ = sdk_error(corv, corv._SWIG_ImgPtr_Save, img, str(tmp_path / "x.j12"), corv.JPEG12_C)
    assert code == -1014
    code, _, _ = sdk_error(corv, corv._SWIG_ImgPtr_Save, img, str(tmp_path / "noextension"))
    assert code == -1009
    # a file name is a path, nothing else
    odd = "a; touch pwned $(touch pwned2) `x`|y.png"
    corv._SWIG_ImgPtr_Save(img, str(tmp_path / odd))
    assert sorted(os.listdir(tmp_path)) == [odd]
    code, _, _ = sdk_error(corv, corv._SWIG_ImgPtr_Save, img, str(tmp_path / "missing-dir" / "x.png"))
    assert code < 0


def test_save_fails_whole_when_the_file_cannot_grow(tmp_path):
    # in a child: a file size limit makes writes past 1 MiB fail part of the way in
    r = run_python("""
        import os, resource, signal, sys
        import numpy as np
        from PyCorv import _PyCorv as m
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, 1 << 20))
        d = %r
        rgb = np.random.default_rng(3).integers(0, 256, (1000, 1200, 3), dtype=np.uint8)
        img = m.Image_Create(1200, 1000, 0, 0, 63, rgb)
        small = m.Image_Create(40, 30, 0, 0, 63, np.ascontiguousarray(rgb[:30, :40]))
        def record(name, **fields):
            rec = getattr(m, "new_" + name)()
            for k, v in fields.items():
                getattr(m, "%%s_%%s_set" %% (name, k))(rec, v)
            return rec
        saves = [("x.raw", (m.RAW,)), ("x.bmp", ()), ("x.ppm", ()), ("x.pgm", ()),
                 ("x.tif", (record("TIFFOption", compression=m.TIFFOption_NONE),)),
                 ("y.tif", (record("TIFFOption", compression=m.TIFFOption_PACKBITS),)),
                 ("x.png", (record("PNGOption", compressionLevel=0),)), ("x.jpg", (record("JPEGOption", quality=100),))]
        for name, extra in saves:
            path = os.path.join(d, name)
            try:
                m._SWIG_ImgPtr_Save(img, path, *extra)
                print("no error", name)
            except m.CorvantisException:
                print("error", name, m.CorvantisException.errorcode, os.path.exists(path))
            m._SWIG_ImgPtr_Save(small, path, *extra)
            print("small", name, os.path.getsize(path) > 0)
    """ % str(tmp_path), timeout=120)
    assert r.returncode == 0, r.stderr
    lines = r.stdout.split("\n")
    for name in ("x.raw", "x.bmp", "x.ppm", "x.pgm", "x.tif", "y.tif", "x.png", "x.jpg"):
        assert "error %s -1010 False" % name in lines, r.stdout
        assert "small %s True" % name in lines, r.stdout


@pytest.mark.skipif(not hasattr(os, "geteuid") or os.geteuid() != 0, reason="making a device node needs root")
def test_failed_save_keeps_a_device_given_as_the_path(corv, tmp_path):
    # a node of the device that is always full: every write to it fails
    full = tmp_path / "full.pgm"
    os.mknod(str(full), stat.S_IFCHR | 0o666, os.makedev(1, 7))
    img = make(corv, 64, 64, PF_MONO8, np.zeros(64 * 64, np.uint8))
    for how in [(corv.RAW,), (_record(corv, "TIFFOption", compression=corv.TIFFOption_NONE),), ()]:
        code, _, _ = sdk_error(corv, corv._SWIG_ImgPtr_Save, img, str(full), *how)
        assert code == -1010
        assert stat.S_ISCHR(os.stat(str(full)).st_mode)


def test_save_dispatch(corv, tmp_path):
    img = make(corv, 2, 2, PF_MONO8, np.zeros(4, np.uint8))
    iface = corv._SWIG_ImgPtr___deref__(img)
    with pytest.raises(ValueError) as e:
        corv.IImage_Save(iface, str(tmp_path / "x.png"), None)
    assert str(e.value) == "invalid null reference in method 'IImage_Save', argument 3 of type 'Corvantis::PNGOption &'"
    for args in [(iface,), (iface, str(tmp_path / "x.png"), 1.5), (iface, b"x.png")]:
        with pytest.raises(NotImplementedError) as e:
            corv.IImage_Save(*args)
        text = str(e.value)
        assert text.startswith("Wrong number or type of arguments for overloaded function 'IImage_Save'.\n")
        assert "    Corvantis::IImage::Save(char const *,Corvantis::ImageFileFormat)\n" \
               "    Corvantis::IImage::Save(char const *)\n" \
               "    Corvantis::IImage::Save(char const *,Corvantis::PNGOption &)\n" in text
        assert text.endswith("Corvantis::IImage::Save(char const *,Corvantis::BMPOption &)\n")


# ---------------------------------------------------------------------------
# Channel statistics
# ---------------------------------------------------------------------------

def test_channel_statistics(corv):
    mono = np.array([[0, 10, 10, 255]], np.uint8)
    img = make(corv, 4, 1, PF_MONO8, mono)
    for s in (corv._SWIG_ImgPtr_CalculateChannelStatistics(img, corv.GREY),
              corv.IImage_CalculateChannelStatistics(corv._SWIG_ImgPtr___deref__(img), corv.GREY)):
        hist = corv.ChannelStatistics_histogram_get(s)
        assert corv.ChannelStatistics_channel_get(s) == 0
        assert corv.ChannelStatistics_num_pixel_values_get(s) == len(hist) == 256
        assert hist.dtype == np.int32 and hist.flags.writeable and hist.flags.owndata
        assert hist[10] == 2 and hist[0] == 1 and hist[255] == 1 and hist.sum() == 4
        assert (corv.ChannelStatistics_pixel_value_min_get(s), corv.ChannelStatistics_pixel_value_max_get(s)) == (0, 255)
        assert corv.ChannelStatistics_pixel_value_mean_get(s) == pytest.approx(68.75)
        assert corv.ChannelStatistics_histogram_get(s) is hist
    # the histogram outlives its record; a list replaces it
    del s
    assert hist.sum() == 4
    s = corv._SWIG_ImgPtr_CalculateChannelStatistics(img, corv.GREY)
    corv.ChannelStatistics_histogram_set(s, [1, 2])
    assert corv.ChannelStatistics_histogram_get(s) == [1, 2]
    with pytest.raises(OverflowError, match="argument 2 of type 'Corvantis::StatisticsChannel'"):
        corv._SWIG_ImgPtr_CalculateChannelStatistics(img, 2 ** 31)
    with pytest.raises(corv.CorvantisException):
        corv._SWIG_ImgPtr_CalculateChannelStatistics(img, 100)
    with pytest.raises(corv.CorvantisException):
        corv._SWIG_ImgPtr_CalculateChannelStatistics(corv.new_ImagePtr(), corv.GREY)
    with pytest.raises(TypeError, match="in method 'new_ChannelStatistics', argument 1 of type 'IImage \\*'"):
        corv.new_ChannelStatistics(img, corv.GREY)
    with pytest.raises(OverflowError, match="in method 'ChannelStatistics_range_min_set', argument 2 of type 'unsigned int'"):
        corv.ChannelStatistics_range_min_set(s, -1)


def test_image_handle_type_texts():
    from PyCorv import _PyCorv as m

    with pytest.raises(TypeError) as ei:
        m._SWIG_ImgPtr_IsValid(1)
    assert str(ei.value) == "in method '_SWIG_ImgPtr_IsValid', argument 1 of type 'Corvantis::BasePtr< IImage > const *'"
    with pytest.raises(ValueError) as ei:
        m.new__SWIG_ImgPtr(None)
    assert str(ei.value) == (
        "invalid null reference in method 'new__SWIG_ImgPtr', argument 1 of type "
        "'Corvantis::BasePtr< Corvantis::IImage > const &'"
    )
    with pytest.raises(NotImplementedError) as ei:
        m.new__SWIG_ImgPtr(1)
    assert str(ei.value) == (
        "Wrong number or type of arguments for overloaded function 'new__SWIG_ImgPtr'.\n"
        "  Possible C/C++ prototypes are:\n"
        "    Corvantis::BasePtr< IImage >::BasePtr()\n"
        "    Corvantis::BasePtr< IImage >::BasePtr(Corvantis::BasePtr< Corvantis::IImage > const &)\n"
    )
    with pytest.raises(TypeError) as ei:
        m.delete__SWIG_ImgPtr(1)
    assert str(ei.value) == "in method 'delete__SWIG_ImgPtr', argument 1 of type 'Corvantis::BasePtr< IImage > *'"


# ---------------------------------------------------------------------------
# Acquired images after Release
# ---------------------------------------------------------------------------

RELEASED = -1013


@pytest.fixture
def fast_camera(corv, simext):
    """A camera sending a moving pattern at its top rate into one stream buffer, each
    image with the CRC chunk of its own pixels."""
    from conftest import first_camera, set_features

    simext.ForceReleaseSystem()
    with first_camera(corv.System_GetInstance(), Width=512, Height=512, PixelFormat="Mono8",
                      TestPattern="Increment", ExposureTime=100, ChunkModeActive="true", ChunkSelector="CRC",
                      ChunkEnable="true") as cam:
        rate = corv.new_CFloatPtr(corv.INodeMap_GetNode(corv._SWIG_CamPtr_GetNodeMap(cam), "AcquisitionFrameRate"))
        corv._SWIG_CFltPtr_SetValue(rate, corv._SWIG_CFltPtr_GetMax(rate))
        stream = corv._SWIG_CamPtr_GetTLStreamNodeMap(cam)
        for name, value in (("StreamBufferCountMode", "Manual"), ("StreamBufferCountManual", "1")):
            corv.IValue_FromString(simext.AsValue(corv.INodeMap_GetNode(stream, name)), value)
        corv._SWIG_CamPtr_BeginAcquisition(cam)
        yield cam


def next_image(corv, cam):
    """The next image and the CRC its chunk carries."""
    img = corv._SWIG_CamPtr_GetNextImage(cam, 5000)
    return img, corv.ChunkData_GetCRC(corv._SWIG_ImgPtr_GetChunkData(img))


def test_released_image_refuses_its_pixels(corv, fast_camera, tmp_path):
    import zlib

    img, crc = next_image(corv, fast_camera)
    assert zlib.crc32(corv._SWIG_ImgPtr_GetNDArray(img)) == crc
    frame = corv._SWIG_ImgPtr_GetFrameID(img)
    corv._SWIG_ImgPtr_Release(img)
    # the one buffer goes on to the next frames
    later, _ = next_image(corv, fast_camera)
    assert corv._SWIG_ImgPtr_GetFrameID(later) > frame
    corv._SWIG_ImgPtr_Release(later)
    reads = [
        (corv._SWIG_ImgPtr_GetNDArray,), (corv._SWIG_ImgPtr_GetData,), (corv._SWIG_ImgPtr_Convert, PF_RGB8),
        (corv._SWIG_ImgPtr_Save, str(tmp_path / "released.png")), (corv._SWIG_ImgPtr_CalculateChannelStatistics, corv.GREY),
        (corv._SWIG_ImgPtr_GetChunkData,), (corv._SWIG_ImgPtr_CheckCRC,), (corv.Image_Create,),
        (corv._SWIG_ImgPtr_Release,),
    ]
    for fn, *args in reads:
        code, message, _ = sdk_error(corv, fn, img, *args)
        assert code == RELEASED, fn.__name__
    assert not (tmp_path / "released.png").exists()
    # what the image says of itself stays
    assert corv._SWIG_ImgPtr_GetFrameID(img) == frame and not corv._SWIG_ImgPtr_IsInUse(img)
    assert (corv._SWIG_ImgPtr_GetWidth(img), corv._SWIG_ImgPtr_GetHeight(img)) == (512, 512)
    # converted into, it holds pixels of its own again; it was released all the same
    src = make(corv, 512, 512, PF_MONO8, np.full(512 * 512, 7, np.uint8))
    corv._SWIG_ImgPtr_Convert(src, img, PF_MONO8)
    assert (corv._SWIG_ImgPtr_GetNDArray(img) == 7).all()
    assert sdk_error(corv, corv._SWIG_ImgPtr_Release, img)[0] == RELEASED
    # images the SDK made were never a stream's: Release leaves them be
    for _ in range(2):
        corv._SWIG_ImgPtr_Release(src)
    assert (corv._SWIG_ImgPtr_GetNDArray(src) == 7).all()


def test_release_while_another_thread_copies_the_pixels(corv, fast_camera):
    """A read that is under way when the image goes back finishes on the image's own
    pixels; every read after it is refused."""
    import threading
    import time
    import zlib

    for _ in range(15):
        img, crc = next_image(corv, fast_camera)
        seen = []

        def reader():
            end = time.monotonic() + 60
            while time.monotonic() < end:
                try:
                    a = corv._SWIG_ImgPtr_GetNDArray(img)
                except corv.CorvantisException:
                    seen.append("refused")
                    return
                seen.append(zlib.crc32(a) == crc)

        t = threading.Thread(target=reader, daemon=True)
        t.start()
        deadline = time.monotonic() + 30
        while len(seen) < 3 and time.monotonic() < deadline:
            time.sleep(0.001)
        corv._SWIG_ImgPtr_Release(img)
        t.join(60)
        assert not t.is_alive()
        assert seen[-1] == "refused" and len(seen) > 3
        assert all(r is True for r in seen[:-1]), seen


@pytest.mark.skipif(os.environ.get("PYCORV_SANITIZE") == "1",
                    reason="the sanitizer build frees every block: reads past a buffer are caught, not reused")
def test_frame_sized_blocks_are_reused():
    """A loop converting and exporting frames takes its blocks from the SDK's pool: no
    fresh pages are faulted in per frame (a fresh 5 MP colour frame and its array are
    some 7,000 faults; a 36 MiB frame is beyond what the C allocator keeps mapped, so
    there it happens whatever the allocator's state).  Releasing the system gives the
    blocks kept back to the system."""
    lines = run_python_lines_checked("""
        import resource
        import numpy as np
        from PyCorv import _PyCorv as m
        def faults():
            return resource.getrusage(resource.RUSAGE_SELF).ru_minflt
        def rss_mb():
            with open("/proc/self/statm") as f:
                return int(f.read().split()[1]) * 4096 / 2**20
        system = m.System_GetInstance()
        bayer = m.Image_Create(2448, 2048, 0, 0, 4, np.arange(2448 * 2048, dtype=np.uint32).astype(np.uint8))
        big = m.Image_Create(6144, 6144, 0, 0, 0, np.zeros(6144 * 6144, np.uint8))
        nd, convert = m._SWIG_ImgPtr_GetNDArray, m._SWIG_ImgPtr_Convert
        for what, step in (("RGB8", lambda: nd(convert(bayer, 63))), ("BGR8", lambda: nd(convert(bayer, 27))),
                           ("raw", lambda: nd(bayer)), ("36MiB", lambda: nd(convert(big, 0)))):
            for _ in range(5):
                a = step()
            f0 = faults()
            for _ in range(20):
                a = step()
            print(what, (faults() - f0) / 20)
        ref = nd(convert(bayer, 63))
        a = nd(convert(bayer, 63))
        print("same", bool((a == ref).all()) and not a.flags.writeable and a.flags.owndata and a.base is None)
        del a, ref, big
        before = rss_mb()
        m._SWIG_SysPtr_ReleaseInstance(system)
        print("returned", before - rss_mb())
    """)
    per_frame = {l.split()[0]: float(l.split()[1]) for l in lines[:4]}
    assert all(f < 100 for f in per_frame.values()), per_frame
    assert lines[4] == "same True"
    assert float(lines[5].split()[1]) > 20, lines


def run_python_lines_checked(code):
    r = run_python(code, timeout=180)
    assert r.returncode == 0, r.stderr[-3000:]
    return r.stdout.split("\n")[:-1]
