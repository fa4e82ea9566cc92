"""PNG, JPEG and TIFF files made in pieces on the SDK's worker threads.

PNG image data is deflated in pieces joined into one zlib stream; JPEG files
that are not progressive are compressed in strips joined with restart markers;
compressed TIFF strips are coded apart and written raw in order.
Each file must be one that every reader takes whole: the same pixels as the
image, the same filtered rows (PNG) or decoded pixels (JPEG) as the file made
in one piece on the generic path, and bytes that do not depend on the threads.
"""
import shutil
import struct
import subprocess
import zlib

import numpy as np
import pytest

from conftest import imaging

Image = pytest.importorskip("PIL.Image")


def scene(h, w, channels, dtype=np.uint8, seed=1):
    """Camera-like content: smooth shading, edges and a little sensor noise."""
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    top = 255.0 if dtype == np.uint8 else 65535.0
    planes = []
    for c in range(channels):
        v = 0.5 + 0.3 * np.sin(x / (37.0 + 9 * c)) * np.cos(y / (53.0 + 7 * c)) + 0.15 * ((x // 97 + y // 71) % 2)
        v = v * top + rng.normal(0, top / 120.0, (h, w))
        planes.append(np.clip(v, 0, top))
    a = np.stack(planes, axis=2).astype(dtype)
    return a[:, :, 0] if channels == 1 else a


def save(corv, array, pf, path, option=None):
    h, w = array.shape[:2]
    img = corv.Image_Create(w, h, 0, 0, pf, np.ascontiguousarray(array))
    if option is None:
        corv._SWIG_ImgPtr_Save(img, str(path))
    else:
        corv._SWIG_ImgPtr_Save(img, str(path), option)
    corv._SWIG_ImgPtr_Release(img)
    return path.read_bytes()


def png_option(corv, level):
    o = corv.new_PNGOption()
    corv.PNGOption_compressionLevel_set(o, level)
    return o


def png_stream(data):
    """The filtered rows of a PNG file, after checking every chunk's CRC and that
    its IDAT chunks hold exactly one zlib stream (Adler-32 checked by zlib)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, types = 8, b"", []
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        assert struct.unpack(">I", data[at + 8 + n:at + 12 + n])[0] == zlib.crc32(kind + body), kind
        types.append(kind)
        if kind == b"IDAT":
            idat += body
        at += 12 + n
    assert at == len(data) and types[0] == b"IHDR" and types[-1] == b"IEND"
    d = zlib.decompressobj()
    rows = d.decompress(idat) + d.flush()
    assert d.eof and d.unused_data == b""
    return rows


PF = {"RGB8": "PixelFormat_RGB8", "BGR8": "PixelFormat_BGR8", "Mono8": "PixelFormat_Mono8",
      "RGB16": "PixelFormat_RGB16", "Mono16": "PixelFormat_Mono16"}

# (format, width, height, level): one piece, many pieces in one part, several parts,
# rows of 16-bit samples, and every kind of level
PNG_CASES = [
    ("RGB8", 1280, 1024, 6),
    ("BGR8", 301, 263, 6),
    ("Mono8", 2100, 2050, 1),
    ("RGB16", 640, 480, 6),
    ("Mono16", 1001, 333, 9),
    ("RGB8", 700, 500, 0),
    ("Mono8", 33, 5, 6),
]


@pytest.mark.parametrize("fmt,w,h,level", PNG_CASES)
def test_png_one_stream_same_rows_as_libpng(corv, simext, tmp_path, fmt, w, h, level):
    channels = 1 if fmt.startswith("Mono") else 3
    a = scene(h, w, channels, np.uint16 if fmt.endswith("16") else np.uint8)
    pf = getattr(corv, PF[fmt])
    ours = save(corv, a, pf, tmp_path / "a.png", png_option(corv, level))
    with imaging(simext, bands=3):
        assert save(corv, a, pf, tmp_path / "b.png", png_option(corv, level)) == ours
    with imaging(simext, direct=False):
        ref = save(corv, a, pf, tmp_path / "c.png", png_option(corv, level))
    assert ours[:33] == ref[:33]                 # signature and header as libpng's
    assert png_stream(ours) == png_stream(ref)   # the same filters and rows
    if fmt.endswith("8"):
        with Image.open(str(tmp_path / "a.png")) as f:
            got = np.asarray(f)
        assert np.array_equal(got, a[:, :, ::-1] if fmt == "BGR8" else a)


@pytest.fixture(scope="module")
def camera_frame(corv, simext):
    """A 1280x1024 RGB8 frame of the simulated colour camera's scene."""
    simext.ForceReleaseSystem()
    simext.SetStartupCameras("CV-SIM-C13,90000001")
    try:
        system = corv.System_GetInstance()
    finally:
        simext.ResetStartupCameras()
    cams = corv._SWIG_SysPtr_GetCameras(system)
    cam = corv.CameraList_GetByIndex(cams, 0)
    corv.CameraList_Clear(cams)
    corv._SWIG_CamPtr_Init(cam)
    try:
        nodemap = corv._SWIG_CamPtr_GetNodeMap(cam)
        for name, value in [("PixelFormat", "RGB8"), ("TestPattern", "Off")]:
            corv.IValue_FromString(simext.AsValue(corv.INodeMap_GetNode(nodemap, name)), value)
        corv._SWIG_CamPtr_BeginAcquisition(cam)
        for _ in range(3):  # the scene is built with the first frame
            img = corv._SWIG_CamPtr_GetNextImage(cam, 5000)
            frame = corv._SWIG_ImgPtr_GetNDArray(img).copy()
            corv._SWIG_ImgPtr_Release(img)
        corv._SWIG_CamPtr_EndAcquisition(cam)
    finally:
        corv._SWIG_CamPtr_DeInit(cam)
        del cam
        simext.ForceReleaseSystem()
    assert frame.shape == (1024, 1280, 3)
    return frame


def test_png_default_size_against_pillow_level_6(corv, tmp_path, camera_frame):
    a = camera_frame
    ours = len(save(corv, a, corv.PixelFormat_RGB8, tmp_path / "a.png"))
    Image.fromarray(a).save(str(tmp_path / "p.png"), compress_level=6)
    pillow = (tmp_path / "p.png").stat().st_size
    assert ours <= pillow * 1.03, (ours, pillow)


def jpeg_option(corv, quality, progressive=False):
    o = corv.new_JPEGOption()
    corv.JPEGOption_quality_set(o, quality)
    corv.JPEGOption_progressive_set(o, progressive)
    return o


def markers(data):
    """Restart intervals (DRI) and restart markers (RSTn, in order) of a JPEG file."""
    dri = [struct.unpack(">H", data[i + 4:i + 6])[0] for i in range(len(data) - 5) if data[i:i + 2] == b"\xff\xdd"]
    rst = [data[i + 1] - 0xD0 for i in range(len(data) - 1) if data[i] == 0xFF and 0xD0 <= data[i + 1] <= 0xD7]
    return dri, rst


# (format, width, height, quality, progressive): strips whole and cut short, a width
# that is no multiple of the blocks, grey, components in B, G, R order, progressive
JPEG_CASES = [
    ("RGB8", 640, 480, 75, False),
    ("BGR8", 1283, 1001, 90, False),
    ("Mono8", 2448, 203, 50, False),
    ("RGB8", 640, 480, 75, True),
]


@pytest.mark.parametrize("fmt,w,h,quality,progressive", JPEG_CASES)
def test_jpeg_strips_decode_as_the_whole(corv, simext, tmp_path, fmt, w, h, quality, progressive):
    a = scene(h, w, 1 if fmt == "Mono8" else 3)
    pf = getattr(corv, PF[fmt])
    ours = save(corv, a, pf, tmp_path / "a.jpg", jpeg_option(corv, quality, progressive))
    with imaging(simext, bands=1):
        assert save(corv, a, pf, tmp_path / "b.jpg", jpeg_option(corv, quality, progressive)) == ours
    with imaging(simext, direct=False):
        save(corv, a, pf, tmp_path / "c.jpg", jpeg_option(corv, quality, progressive))
    dri, rst = markers(ours)
    if progressive:
        assert (dri, rst) == ([], [])
    else:
        # one restart interval of whole MCU rows, markers numbered 0..7 in turn
        assert len(dri) == 1 and dri[0] % ((w + 7) // 8) == 0
        strips = -(-h // (8 * (dri[0] // ((w + 7) // 8))))
        assert strips >= 2 and rst == [k % 8 for k in range(strips - 1)]
    with Image.open(str(tmp_path / "a.jpg")) as f, Image.open(str(tmp_path / "c.jpg")) as g:
        assert f.size == (w, h)
        assert np.array_equal(np.asarray(f), np.asarray(g))


def tiff_tags(data):
    """{tag: values} of the first directory of a classic TIFF file."""
    order = {b"II": "<", b"MM": ">"}[data[:2]]
    assert struct.unpack(order + "H", data[2:4])[0] == 42
    at = struct.unpack(order + "I", data[4:8])[0]
    sizes = {1: "B", 3: "H", 4: "I", 16: "Q"}
    tags = {}
    for k in range(struct.unpack(order + "H", data[at:at + 2])[0]):
        tag, kind, count, value = struct.unpack(order + "HHI4s", data[at + 2 + 12 * k:at + 14 + 12 * k])
        if kind not in sizes:
            continue
        fmt = order + str(count) + sizes[kind]
        where = value if struct.calcsize(fmt) <= 4 else data[struct.unpack(order + "I", value)[0]:]
        tags[tag] = struct.unpack(fmt, where[:struct.calcsize(fmt)])
    return tags


TIFF_PREDICTOR, TIFF_STRIP_OFFSETS, TIFF_STRIP_BYTES = 317, 273, 279

# (format, width, height, compression): one strip and many (more strip offsets than
# fit in a small write), an odd width, components in B, G, R order, alpha, 16-bit
# samples, each compression whose strips are coded on the pool
TIFF_CASES = [
    ("RGB8", 1280, 1024, "LZW"),
    ("Mono8", 33, 5, "LZW"),
    ("BGR8", 301, 263, "ADOBE_DEFLATE"),
    ("RGBa8", 640, 480, "DEFLATE"),
    ("RGB16", 1030, 700, "LZW"),
    ("Mono16", 1001, 333, "DEFLATE"),
    ("Mono8", 2100, 700, "PACKBITS"),
]


def layout(corv, fmt):
    """A test format's channels, whether its samples are 16-bit, and its pixel format."""
    channels = {"Mono": 1, "RGBa": 4}.get(fmt.rstrip("0123456789"), 3)
    return channels, fmt.endswith("16"), getattr(corv, PF.get(fmt, "PixelFormat_" + fmt))


@pytest.mark.parametrize("fmt,w,h,method", TIFF_CASES)
def test_tiff_strips_decode_to_the_image(corv, simext, tmp_path, fmt, w, h, method):
    channels, deep, pf = layout(corv, fmt)
    a = scene(h, w, channels, np.uint16 if deep else np.uint8)
    option = corv.new_TIFFOption()
    corv.TIFFOption_compression_set(option, getattr(corv, "TIFFOption_" + method))
    ours = save(corv, a, pf, tmp_path / "a.tif", option)
    with imaging(simext, bands=1):
        assert save(corv, a, pf, tmp_path / "b.tif", option) == ours
    with imaging(simext, direct=False):
        assert save(corv, a, pf, tmp_path / "c.tif", option) == ours
    tags = tiff_tags(ours)
    # horizontal differencing before the dictionary codes, none before PackBits
    assert tags.get(TIFF_PREDICTOR, (1,)) == ((1,) if method == "PACKBITS" else (2,))
    for offset, size in zip(tags[TIFF_STRIP_OFFSETS], tags[TIFF_STRIP_BYTES]):
        assert 8 <= offset and offset + size <= len(ours)
    expected = a[:, :, [2, 1, 0]] if fmt == "BGR8" else a
    with Image.open(str(tmp_path / "a.tif")) as f:
        # Pillow has no 16-bit colour mode: it keeps the high bytes
        assert np.array_equal(np.asarray(f), expected >> 8 if deep and channels > 1 else expected)
    try:
        import cv2
    except ImportError:
        cv2 = None
    if cv2 is not None and channels != 4:  # OpenCV's reader multiplies colour by an unassociated alpha
        got = cv2.imread(str(tmp_path / "a.tif"), cv2.IMREAD_UNCHANGED)
        assert np.array_equal(got[:, :, ::-1] if channels == 3 else got, expected)
    tiffinfo = shutil.which("tiffinfo")
    if tiffinfo:
        r = subprocess.run([tiffinfo, "-D", "-d", str(tmp_path / "a.tif")], capture_output=True, text=True)
        assert r.returncode == 0 and r.stderr == "", r.stderr


# (format, width, height, content): LZW strips whose table fills over and over
# (random samples), whose strings grow long (constant samples), and whose table
# is cleared before it is full once the ratio stops improving (smooth rows, then
# random ones); 8 and 16 bits, 1, 3 and 4 channels
LZW_CONTENTS = [
    ("RGB8", 1280, 200, "random"),
    ("Mono8", 4000, 60, "constant"),
    ("RGB8", 2000, 90, "smooth then random"),
    ("RGBa8", 301, 77, "random"),
    ("Mono16", 999, 150, "smooth then random"),
    ("RGB16", 1, 500, "random"),
]


@pytest.mark.parametrize("fmt,w,h,content", LZW_CONTENTS)
def test_tiff_lzw_strips_are_the_ones_libtiff_codes(corv, simext, tmp_path, fmt, w, h, content):
    channels, deep, pf = layout(corv, fmt)
    dtype = np.uint16 if deep else np.uint8
    shape = (h, w) if channels == 1 else (h, w, channels)
    rng = np.random.default_rng(7)
    noise = rng.integers(0, np.iinfo(dtype).max, shape, dtype=dtype, endpoint=True)
    if content == "random":
        a = noise
    elif content == "constant":
        a = np.full(shape, 77, dtype)
    else:
        a = scene(h, w, channels, dtype)
        a[h // 2:] = noise[h // 2:]
    ours = save(corv, a, pf, tmp_path / "a.tif")  # LZW by default
    with imaging(simext, direct=False):
        assert save(corv, a, pf, tmp_path / "c.tif") == ours
    with Image.open(str(tmp_path / "a.tif")) as f:
        assert np.array_equal(np.asarray(f), a >> 8 if deep and channels > 1 else a)


def test_tiff_default_size_against_uncompressed_and_opencv(corv, tmp_path, camera_frame):
    a = camera_frame
    ours = len(save(corv, a, corv.PixelFormat_RGB8, tmp_path / "a.tif"))
    assert ours < a.nbytes // 2, ours  # without differencing the codes gain nothing on this scene
    cv2 = pytest.importorskip("cv2")
    cv2.imwrite(str(tmp_path / "c.tif"), np.ascontiguousarray(a[:, :, ::-1]))
    assert ours <= 1.02 * (tmp_path / "c.tif").stat().st_size
