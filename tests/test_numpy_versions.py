"""Where the module meets the NumPy it runs on: the module is built with NumPy 2's
headers and runs on NumPy 1.26 as on every 2.x, whose structures differ in layout."""
import numpy as np
import pytest

from nodemodel_helpers import Nodes

NUMPY_MAJOR = int(np.__version__.split(".")[0])
PF_MONO8, PF_MONO16, PF_RGB8 = 0, 1, 63


# An image buffer is measured in bytes through its element descriptor, whose layout
# differs between NumPy 1.x and 2.x: element sizes 1, 2, 4 and 8, exact and one
# element short.
@pytest.mark.parametrize("dtype", [np.uint8, np.uint16, np.float32, np.float64])
def test_image_buffer_measured_by_element_size(corv, dtype):
    item = np.dtype(dtype).itemsize
    need = 8 * 4 * 2  # Mono16, 8 x 4
    exact = np.zeros(need // item, dtype)
    img = corv.Image_Create(8, 4, 0, 0, PF_MONO16, exact)
    assert corv._SWIG_ImgPtr_GetNDArray(img).shape == (4, 8)
    with pytest.raises(corv.CorvantisException):
        corv.Image_Create(8, 4, 0, 0, PF_MONO16, np.zeros(need // item - 1, dtype))
    assert corv.CorvantisException.message == (
        f"The NumPy array holds {need - item} bytes; the image needs {need}.")


def test_image_arrays_leave_numpy_allocator_as_it_was(corv):
    core = np._core if NUMPY_MAJOR >= 2 else np.core
    before = core.multiarray.get_handler_name()
    img = corv.Image_Create(16, 8, 0, 0, PF_RGB8, np.arange(16 * 8 * 3, dtype=np.uint8))
    a = corv._SWIG_ImgPtr_GetNDArray(img)
    assert core.multiarray.get_handler_name(a) == "pycorv_image_blocks"
    assert core.multiarray.get_handler_name() == before
    assert core.multiarray.get_handler_name(np.empty(1 << 16, np.uint8)) == before
    assert not a.flags.writeable and a.flags.owndata and a.base is None
    assert np.array_equal(a.ravel(), np.arange(16 * 8 * 3, dtype=np.uint8))


@pytest.mark.skipif(NUMPY_MAJOR < 2, reason="NumPy 1.x wraps such integers with a warning")
def test_register_write_refuses_integers_out_of_byte_range(corv, simext):
    # NumPy 2 refuses a Python integer that does not fit the element type; the
    # register keeps its bytes (1.x wrote 256 as 0).
    nodes = Nodes(corv, simext)
    blob = nodes.typed("Register", "Blob")
    corv.IRegister_Set(blob, [5, 6])
    for bad in ([1, 256], [-1, 2]):
        with pytest.raises(OverflowError):
            corv.IRegister_Set(blob, bad)
        assert nodes.port(0x40, 2) == "0506"
