"""The objects the module returns: each is a new instance of its proxy class holding
the result as `this`, and making one changes nothing in that class, so the
interpreter's attribute cache for the class (and for every class below it) stays
valid from one result to the next."""
import numpy as np
import pytest

import PyCorv
from PyCorv import _PyCorv as m

_testcapi = pytest.importorskip("_testcapi")
type_version = _testcapi.type_get_version

HEAD = ('<RegisterDescription ModelName="M" VendorName="V" SchemaMajorVersion="1" SchemaMinorVersion="1" '
        'SchemaSubMinorVersion="0" xmlns="http://www.genicam.org/GenApi/Version_1_1">')
XML = HEAD + '<Integer Name="Int"><Value>640</Value><Min>0</Min><Max>4096</Max></Integer></RegisterDescription>'


@pytest.fixture(scope="module")
def sources():
    pixels = np.arange(64 * 48, dtype=np.uint8).reshape(48, 64)
    image = m.Image_Create(64, 48, 0, 0, m.PixelFormat_BayerRG8, pixels)
    nodemap = m.new_NodeMap()
    m.NodeMap_LoadXMLFromString(nodemap, XML)
    yield dict(image=image, nodemap=nodemap)
    m._SWIG_ImgPtr_Release(image)


# (what is made, the proxy class, a call that makes one from the sources, a read of the result)
CASES = [
    ("converted image", "ImagePtr",
     lambda s: m._SWIG_ImgPtr_Convert(s["image"], m.PixelFormat_RGB8, m.HQ_LINEAR),
     lambda r: (m._SWIG_ImgPtr_GetWidth(r), m._SWIG_ImgPtr_GetPixelFormat(r)), (64, m.PixelFormat_RGB8)),
    ("node of a node map", "INode",
     lambda s: m.NodeMap_GetNode(s["nodemap"], "Int"),
     lambda r: m.INode_GetName(r, False), "Int"),
]


@pytest.mark.parametrize("what,cls,make,read,want", CASES, ids=[c[0] for c in CASES])
def test_a_result_leaves_its_proxy_class_as_it_was(sources, what, cls, make, read, want):
    klass = getattr(PyCorv, cls)
    first = make(sources)
    assert type(first) is klass and "this" in vars(first)
    first.thisown  # an attribute looked up in the class gives it a cache version
    before = type_version(klass)
    assert before != 0
    results = [make(sources) for _ in range(20)]
    assert type_version(klass) == before
    assert all(type(r) is klass and read(r) == want for r in results)
    assert len({id(r) for r in results}) == len(results)
