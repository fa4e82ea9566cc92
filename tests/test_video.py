"""The video recorder: option records, the Open variants, frames written into
uncompressed AVI, Motion JPEG and H.264 files (decoded again with ffmpeg), file
splitting, and the errors of calls out of turn."""
import ctypes
import gc
import json
import os
import re
import shutil
import subprocess

import numpy as np
import pytest

import PyCorv
from PyCorv import _PyCorv as m

from conftest import run_python_lines
from nodemodel_helpers import overload_text

E = m.CorvantisException

pytestmark = pytest.mark.skipif(shutil.which("ffprobe") is None or shutil.which("ffmpeg") is None,
                                reason="ffmpeg is needed to read the videos back")

OPTIONS = [
    ("AVIOption", {"frameRate": 15.0}),
    ("MJPGOption", {"frameRate": 15.0, "quality": 75}),
    ("H264Option", {"frameRate": 15.0, "width": 0, "height": 0, "bitrate": 1000000}),
]
OPEN_TEXT = overload_text(
    "CorvVideo_Open",
    "Corvantis::Video::CorvVideo::Open(char const *,Corvantis::Video::AVIOption &)",
    "Corvantis::Video::CorvVideo::Open(char const *,Corvantis::Video::MJPGOption &)",
    "Corvantis::Video::CorvVideo::Open(char const *,Corvantis::Video::H264Option &)")


def frame(k, w=64, h=48):
    """A BGR frame that changes with k, and the image made from it."""
    a = np.zeros((h, w, 3), np.uint8)
    a[:, :, 0] = (np.arange(w) * 3 + k * 10) % 256
    a[:, :, 1] = (np.arange(h) * 5)[:, None]
    a[:, :, 2] = 200 - k
    return a, m.Image_Create(w, h, 0, 0, m.PixelFormat_BGR8, a)


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                          "stream=codec_name,width,height,r_frame_rate:format=format_name", "-count_frames",
                          "-show_entries", "stream=nb_read_frames", "-of", "json", path],
                         capture_output=True, text=True, check=True).stdout
    info = json.loads(out)
    return info["streams"][0], info["format"]["format_name"]


def decode(path, w=64, h=48):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "bgr24", "-"],
                         capture_output=True, check=True).stdout
    return np.frombuffer(raw, np.uint8).reshape(-1, h, w, 3)


def record(path, option, frames):
    v = m.new_CorvVideo()
    m.CorvVideo_Open(v, path, option)
    for _, img in frames:
        m.CorvVideo_Append(v, img)
    m.CorvVideo_Close(v)
    m.delete_CorvVideo(v)


# ---------------------------------------------------------------------------
# Option records
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("record,fields", OPTIONS)
def test_option_defaults(record, fields):
    r = getattr(m, "new_" + record)()
    for f, v in fields.items():
        got = getattr(m, "%s_%s_get" % (record, f))(r)
        assert got == v and type(got) is type(v)
    assert "unsigned int *" in repr(getattr(m, record + "_reserved_get")(r))


@pytest.mark.parametrize("fn,value,exc,text", [
    ("H264Option_bitrate_set", 2 ** 32, OverflowError, "in method 'H264Option_bitrate_set', argument 2 of type 'unsigned int'"),
    ("H264Option_width_set", -1, OverflowError, "in method 'H264Option_width_set', argument 2 of type 'unsigned int'"),
    ("MJPGOption_quality_set", "75", TypeError, "in method 'MJPGOption_quality_set', argument 2 of type 'unsigned int'"),
    ("AVIOption_frameRate_set", 1e39, OverflowError, "in method 'AVIOption_frameRate_set', argument 2 of type 'float'"),
])
def test_option_field_errors(fn, value, exc, text):
    r = getattr(m, "new_" + fn.split("_")[0])()
    with pytest.raises(exc) as e:
        getattr(m, fn)(r, value)
    assert str(e.value) == text


def test_reserved_words_copy_only_from_live_video_records():
    a, b = PyCorv.MJPGOption(), PyCorv.MJPGOption()
    words = m.MJPGOption_reserved_get(a.this)
    m.MJPGOption_reserved_set(b.this, words)
    with pytest.raises(ValueError) as e:
        m.MJPGOption_reserved_set(b.this, None)
    assert str(e.value) == "invalid null reference in variable 'reserved' of type 'unsigned int [256]'"
    # the 16 words of an image-file option record are never read as 256
    png = PyCorv.PNGOption()
    with pytest.raises(ValueError, match="live video option record"):
        m.MJPGOption_reserved_set(b.this, m.PNGOption_reserved_get(png.this))
    # the words keep their record alive (once it is destroyed they address nothing:
    # test_member_owners.py)
    del a
    gc.collect()
    m.MJPGOption_reserved_set(b.this, words)
    h = PyCorv.H264Option()
    m.AVIOption_reserved_set(PyCorv.AVIOption().this, m.H264Option_reserved_get(h.this))
    # nor are a destroyed video record's words (made to address it again, as a stray
    # pointer would: the address follows the pointer object's header)
    dead = m.new_H264Option()
    words = m.H264Option_reserved_get(dead)
    at = int(words)
    m.delete_H264Option(dead)
    ctypes.c_void_p.from_address(id(words) + object.__basicsize__).value = at
    assert int(words) == at
    with pytest.raises(ValueError) as e:
        m.MJPGOption_reserved_set(b.this, words)
    assert str(e.value) == ("in variable 'reserved' of type 'unsigned int [256]': "
                            "the pointer does not address the reserved words of a live video option record")


# ---------------------------------------------------------------------------
# Recording
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("rec,ext,codec,container", [
    ("AVIOption", ".avi", "rawvideo", "avi"),
    ("MJPGOption", ".avi", "mjpeg", "avi"),
    ("H264Option", ".mp4", "h264", "mp4"),
])
def test_each_option_picks_its_format(tmp_path, rec, ext, codec, container):
    opt = getattr(m, "new_" + rec)()
    getattr(m, rec + "_frameRate_set")(opt, 25.0)
    frames = [frame(k) for k in range(6)]
    record_path = str(tmp_path / "clip")
    record(record_path, opt, frames)
    assert os.listdir(tmp_path) == ["clip" + ext]
    stream, fmt = probe(record_path + ext)
    assert stream["codec_name"] == codec and container in fmt.split(",")
    assert (stream["width"], stream["height"], stream["r_frame_rate"]) == (64, 48, "25/1")
    assert int(stream["nb_read_frames"]) == 6
    got = decode(record_path + ext)
    assert len(got) == 6
    for (want, _), have in zip(frames, got):
        err = np.abs(have.astype(int) - want).mean()
        assert err == 0 if codec == "rawvideo" else err < 6


def test_mono_frames_and_a_given_name_extension(tmp_path):
    a = (np.arange(64 * 48) % 251).astype(np.uint8).reshape(48, 64)
    img = m.Image_Create(64, 48, 0, 0, m.PixelFormat_Mono8, a)
    path = str(tmp_path / "mono.AVI")
    record(path, m.new_AVIOption(), [(a, img)])
    got = decode(path)
    assert len(got) == 1 and (got[0] == a[:, :, None]).all()


def test_mjpeg_quality_trades_size_for_fidelity(tmp_path):
    rng = np.random.default_rng(1)
    noisy = rng.integers(0, 256, (48, 64, 3), dtype=np.uint8)
    frames = [(noisy, m.Image_Create(64, 48, 0, 0, m.PixelFormat_BGR8, noisy))] * 3
    sizes, errors = [], []
    for q in (10, 95):
        opt = m.new_MJPGOption()
        m.MJPGOption_quality_set(opt, q)
        path = str(tmp_path / ("q%d.avi" % q))
        record(path, opt, frames)
        sizes.append(os.path.getsize(path))
        errors.append(np.abs(decode(path)[0].astype(int) - noisy).mean())
    assert sizes[0] < sizes[1] and errors[0] > errors[1]


def test_h264_scales_to_the_given_size(tmp_path):
    opt = m.new_H264Option()
    m.H264Option_width_set(opt, 32)
    m.H264Option_height_set(opt, 24)
    m.H264Option_bitrate_set(opt, 200000)
    path = str(tmp_path / "small.mp4")
    record(path, opt, [frame(k) for k in range(4)])
    stream, _ = probe(path)
    assert (stream["width"], stream["height"], int(stream["nb_read_frames"])) == (32, 24, 4)


def test_files_split_at_the_maximum_size(tmp_path):
    v = m.new_CorvVideo()
    m.CorvVideo_SetMaximumFileSize(v, 1)            # megabytes
    m.CorvVideo_Open(v, str(tmp_path / "long"), m.new_AVIOption())
    big = [frame(k, 640, 480) for k in range(5)]    # 900 KB a frame
    for _, img in big:
        m.CorvVideo_Append(v, img)
    m.CorvVideo_Close(v)
    names = sorted(os.listdir(tmp_path))
    assert names == ["long-0001.avi", "long-0002.avi", "long.avi"]
    counts = [len(decode(str(tmp_path / n), 640, 480)) for n in names]
    assert sum(counts) == 5


def test_destroying_an_open_recorder_finishes_its_file(tmp_path):
    v = m.new_CorvVideo()
    m.CorvVideo_Open(v, str(tmp_path / "open"), m.new_MJPGOption())
    m.CorvVideo_Append(v, frame(0)[1])
    m.delete_CorvVideo(v)
    assert len(decode(str(tmp_path / "open.avi"))) == 1


# ---------------------------------------------------------------------------
# Arguments and calls out of turn
# ---------------------------------------------------------------------------

def test_open_arguments(tmp_path):
    v = m.new_CorvVideo()
    for args in [(v, "x", 1), (v, b"x", m.new_AVIOption()), (v, "x"), (v, "x", m.new_AVIOption(), 1)]:
        with pytest.raises(NotImplementedError) as e:
            m.CorvVideo_Open(*args)
        assert str(e.value) == OPEN_TEXT
    with pytest.raises(ValueError) as e:
        m.CorvVideo_Open(v, "x", None)
    assert str(e.value) == ("invalid null reference in method 'CorvVideo_Open', argument 3 of type "
                            "'Corvantis::Video::AVIOption &'")
    with pytest.raises(E):
        m.CorvVideo_Open(v, None, m.new_AVIOption())     # a null name reaches the recorder, which refuses it
    assert E.errorcode == m.CORVANTIS_ERR_INVALID_PARAMETER
    with pytest.raises(E):
        m.CorvVideo_Open(v, str(tmp_path / "missing" / "x"), m.new_AVIOption())
    assert E.errorcode == m.CORVANTIS_ERR_IO
    bad = m.new_AVIOption()
    m.AVIOption_frameRate_set(bad, 0.0)
    with pytest.raises(E):
        m.CorvVideo_Open(v, str(tmp_path / "x"), bad)
    assert E.errorcode == m.CORVANTIS_ERR_INVALID_PARAMETER
    assert os.listdir(tmp_path) == []


def test_a_name_is_only_ever_a_local_path(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    os.makedirs("http:/localhost")
    record("http://localhost/clip", m.new_AVIOption(), [frame(0)])
    assert os.listdir(os.path.join("http:", "localhost")) == ["clip.avi"]


def test_append_arguments_and_handle(tmp_path):
    v = m.new_CorvVideo()
    m.CorvVideo_Open(v, str(tmp_path / "a"), m.new_AVIOption())
    with pytest.raises(ValueError) as e:
        m.CorvVideo_Append(v, None)
    assert str(e.value) == "invalid null reference in method 'CorvVideo_Append', argument 2 of type 'Corvantis::ImagePtr'"
    _, img = frame(0)
    with pytest.raises(TypeError):
        m.CorvVideo_Append(v, m.new__SWIG_ImgPtr(img))   # only an ImagePtr converts
    m.CorvVideo_Append(v, img)
    assert m._SWIG_ImgPtr_IsValid(img) and m._SWIG_ImgPtr_GetWidth(img) == 64
    with pytest.raises(E):
        m.CorvVideo_Append(v, m.new_ImagePtr())        # an empty handle
    m.CorvVideo_Close(v)


def test_calls_out_of_turn(tmp_path):
    v = m.new_CorvVideo()
    with pytest.raises(E):
        m.CorvVideo_Append(v, frame(0)[1])
    assert E.errorcode == m.CORVANTIS_ERR_NOT_INITIALIZED
    m.CorvVideo_Close(v)                                # nothing open: nothing to do
    m.CorvVideo_Open(v, str(tmp_path / "one"), m.new_AVIOption())
    with pytest.raises(E):
        m.CorvVideo_Open(v, str(tmp_path / "two"), m.new_MJPGOption())
    assert E.errorcode == m.CORVANTIS_ERR_RESOURCE_IN_USE
    m.CorvVideo_Close(v)
    assert os.listdir(tmp_path) == []                   # no frame, no file
    assert m.delete_CorvVideo(None) is None


def test_set_maximum_file_size_range():
    v = m.new_CorvVideo()
    with pytest.raises(OverflowError) as e:
        m.CorvVideo_SetMaximumFileSize(v, -1)
    assert str(e.value) == "in method 'CorvVideo_SetMaximumFileSize', argument 2 of type 'unsigned int'"
    assert m.CorvVideo_SetMaximumFileSize(v, 4294967295) is None
    with pytest.raises(TypeError) as e:
        m.CorvVideo_Close(m.new_AVIOption())
    assert str(e.value) == "in method 'CorvVideo_Close', argument 1 of type 'Corvantis::Video::CorvVideo *'"


def test_acquired_frames_into_a_video(tmp_path):
    from PyCorv import _sim as sim
    from conftest import first_camera

    sim.ForceReleaseSystem()
    features = dict(Width=64, Height=48, AcquisitionFrameRate=200, ExposureTime=100)
    with first_camera(m.System_GetInstance(), **features) as cam:
        v = m.new_CorvVideo()
        m.CorvVideo_Open(v, str(tmp_path / "acquired"), m.new_AVIOption())
        m._SWIG_CamPtr_BeginAcquisition(cam)
        pixels = []
        for _ in range(3):
            img = m._SWIG_CamPtr_GetNextImage(cam, 2000)
            pixels.append(m._SWIG_ImgPtr_GetNDArray(img).copy())
            m.CorvVideo_Append(v, img)
            m._SWIG_ImgPtr_Release(img)
    m.CorvVideo_Close(v)
    got = decode(str(tmp_path / "acquired.avi"))
    assert len(got) == 3
    for want, have in zip(pixels, got):
        assert (have == want.reshape(48, 64)[:, :, None]).all()


@pytest.mark.parametrize("rec,ext,size", [
    ("AVIOption", ".avi", (13, 7)),
    ("MJPGOption", ".avi", (13, 7)),
    ("H264Option", ".mp4", (12, 6)),     # the H.264 encoder needs even sizes
])
def test_odd_frame_sizes(tmp_path, rec, ext, size):
    a, img = frame(1, 13, 7)
    path = str(tmp_path / "odd")
    record(path, getattr(m, "new_" + rec)(), [(a, img)])
    stream, _ = probe(path + ext)
    assert (stream["width"], stream["height"]) == size
    if rec == "AVIOption":
        assert (decode(path + ext, 13, 7)[0] == a).all()


@pytest.mark.parametrize("rec,ext,size", [
    ("AVIOption", ".avi", (31, 7)),
    ("MJPGOption", ".avi", (31, 7)),
    ("H264Option", ".mp4", (30, 6)),
])
def test_a_frame_of_another_size_is_refused(tmp_path, rec, ext, size):
    path = str(tmp_path / "sizes")
    frames = [frame(k, 31, 7) for k in range(5)]
    v = m.new_CorvVideo()
    m.CorvVideo_Open(v, path, getattr(m, "new_" + rec)())
    for _, img in frames:
        m.CorvVideo_Append(v, img)
    with pytest.raises(E):
        m.CorvVideo_Append(v, frame(5, 64, 64)[1])
    assert E.errorcode == m.CORVANTIS_ERR_INVALID_PARAMETER
    assert E.message == "The image size 64x64 differs from the size of the video's first image, 31x7."
    m.CorvVideo_Close(v)
    m.delete_CorvVideo(v)
    # the frames before it are in a sound file
    stream, _ = probe(path + ext)
    assert (stream["width"], stream["height"], int(stream["nb_read_frames"])) == size + (5,)
    if rec == "AVIOption":
        got = decode(path + ext, 31, 7)
        assert len(got) == 5 and all((have == want).all() for (want, _), have in zip(frames, got))


def test_append_holds_the_pixels_against_a_release_on_another_thread(tmp_path):
    # An acquired BGR8 image is read as it is. A Release on another thread while Append
    # copies it must wait for the copy: the stream refills a buffer handed back at once
    # (one buffer), so a copy made after would write another frame's pixels.
    import threading
    from PyCorv import _sim as sim
    from conftest import set_features

    w, h = 1024, 768
    sim.ForceReleaseSystem()
    sim.SetStartupCameras("CV-SIM-C13,502")
    try:
        system = m.System_GetInstance()
    finally:
        sim.ResetStartupCameras()
    try:
        cams = m._SWIG_SysPtr_GetCameras(system)
        cam = m.CameraList_GetBySerial(cams, "502")
        m.CameraList_Clear(cams)
        m._SWIG_CamPtr_Init(cam)
        set_features(cam, PixelFormat="BGR8", Width=w, Height=h, AcquisitionFrameRate=200, ExposureTime=50)
        stream = m._SWIG_CamPtr_GetTLStreamNodeMap(cam)
        for name, value in (("StreamBufferCountMode", "Manual"), ("StreamBufferCountManual", "1")):
            m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(stream, name)), value)
        v = m.new_CorvVideo()
        m.CorvVideo_Open(v, str(tmp_path / "raced"), m.new_AVIOption())
        m._SWIG_CamPtr_BeginAcquisition(cam)
        written, refused = [], []
        for _ in range(100):
            img = m._SWIG_CamPtr_GetNextImage(cam, 5000)
            want = m._SWIG_ImgPtr_GetNDArray(img).copy()
            started = threading.Event()

            def append():
                started.set()
                try:
                    m.CorvVideo_Append(v, img)
                    written.append(want)
                except E as e:
                    refused.append(str(e))

            t = threading.Thread(target=append)
            t.start()
            started.wait()
            m._SWIG_ImgPtr_Release(img)
            t.join()
        m._SWIG_CamPtr_EndAcquisition(cam)
        m.CorvVideo_Close(v)
        m.delete_CorvVideo(v)
    finally:
        sim.ForceReleaseSystem()
    # refused only as a released image (the Release came first), never as an empty one
    assert all("The image has been released: its buffer went back to the stream." in r for r in refused), refused[:3]
    got = decode(str(tmp_path / "raced.avi"), w, h)
    assert len(got) == len(written)
    for want, have in zip(written, got):
        assert (have == want.reshape(h, w, 3)).all()


CODEC_LIBRARIES = ("libavformat", "libavcodec", "libavutil", "libswscale")


def test_the_codec_libraries_are_loaded_by_the_first_open_only(tmp_path):
    """A program that never writes a video never loads the codec libraries; the first Open
    loads them, and a recorder made and dropped before that frees nothing of theirs."""
    lines = run_python_lines(f"""
        import os
        from PyCorv import _PyCorv as m
        def loaded():
            names = set(os.path.basename(l.split()[-1]) for l in open("/proc/self/maps") if ".so" in l)
            return sorted(n for n in names if n.startswith({CODEC_LIBRARIES!r}))
        print(loaded())
        v = m.new_CorvVideo(); m.CorvVideo_SetMaximumFileSize(v, 1); m.CorvVideo_Close(v); m.delete_CorvVideo(v)
        print(loaded())
        v = m.new_CorvVideo()
        opt = m.new_AVIOption()
        m.CorvVideo_Open(v, {str(tmp_path / "clip")!r}, opt)
        m.CorvVideo_Close(v)
        print(sorted(set(n.split(".so")[0] for n in loaded())))
    """)
    assert lines == ["[]", "[]", str(sorted(CODEC_LIBRARIES))]


def test_missing_codec_libraries_are_a_clear_error_and_the_recorder_stays_usable(tmp_path):
    """A codec library that cannot be loaded makes Open raise the SDK's NOT_AVAILABLE error
    naming the library; the recorder is left closed and usable, nothing else breaks."""
    found = run_python_lines(f"""
        import os
        from PyCorv import _PyCorv as m
        v = m.new_CorvVideo(); m.CorvVideo_Open(v, {str(tmp_path / "probe")!r}, m.new_AVIOption()); m.CorvVideo_Close(v)
        print(sorted(set(os.path.basename(l.split()[-1]) for l in open("/proc/self/maps")
                         if os.path.basename(l.split()[-1]).startswith("libavformat.so"))))
    """)
    soname = re.match(r"\['(libavformat\.so\.\d+)", found[0]).group(1)
    broken = tmp_path / "libs"
    broken.mkdir()
    (broken / soname).write_bytes(b"not a library")
    env = dict(os.environ, LD_LIBRARY_PATH=str(broken))
    lines = run_python_lines(f"""
        import numpy
        from PyCorv import _PyCorv as m
        v = m.new_CorvVideo()
        for attempt in range(2):
            try:
                m.CorvVideo_Open(v, {str(tmp_path / "clip")!r}, m.new_MJPGOption())
            except m.CorvantisException as e:
                print(e.errorcode == m.CORVANTIS_ERR_NOT_AVAILABLE, {soname!r} in e.message)
        m.CorvVideo_Close(v)
        try:
            m.CorvVideo_Append(v, m.Image_Create(8, 8, 0, 0, m.PixelFormat_Mono8, numpy.zeros((8, 8), numpy.uint8)))
        except m.CorvantisException as e:
            print(e.errorcode == m.CORVANTIS_ERR_NOT_INITIALIZED)
        m.delete_CorvVideo(v)
        print("done")
    """, env=env)
    assert lines == ["True True", "True True", "True", "done"]
    assert not (tmp_path / "clip.avi").exists()
