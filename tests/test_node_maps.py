"""Node maps: the NodeMap class, INodeMap/INodeMapDyn/IDeviceInfo, and the node-map
pointers CNodeMapPtr, CNodeMapDynPtr, CDeviceInfoPtr."""
import gc
import io
import zipfile

import pytest

from nodemodel_helpers import NODES_XML, NODES_XML_PATH, Nodes, overload_text

NS = "Corvantis::GenApi::"
GCS = "Corvantis::GenICam::gcstring const &"
CONNECT = [NS + "INodeMap::Connect(IPort *,Corvantis::GenICam::gcstring const &) const", NS + "INodeMap::Connect(IPort *) const"]


def raises_text(exc, text, fn, *args):
    with pytest.raises(exc) as info:
        fn(*args)
    assert str(info.value) == text
    return info.value


def zipped(name="nodes.xml", text=NODES_XML):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(name, text)
    return buf.getvalue()


@pytest.fixture
def nodes(corv, simext):
    return Nodes(corv, simext)


def version(corv, v):
    return (corv.Version_t_Major_get(v), corv.Version_t_Minor_get(v), corv.Version_t_SubMinor_get(v))


# ---- NodeMap -------------------------------------------------------------------------


def test_node_map_construction_and_loading(corv):
    nm = corv.new_NodeMap()
    assert corv.NodeMap_GetDeviceName(nm) == "Device"
    assert corv.NodeMap_GetNumNodes(nm) == 0
    named = corv.new_NodeMap(corv.new_gcstring("Cam7"))
    assert corv.NodeMap_GetDeviceName(named) == "Cam7"
    raises_text(NotImplementedError,
                overload_text("new_NodeMap", NS + "NodeMap::NodeMap(Corvantis::GenICam::gcstring)", NS + "NodeMap::NodeMap()"),
                corv.new_NodeMap, "Cam7")
    raises_text(ValueError, "invalid null reference in method 'new_NodeMap', argument 1 of type 'Corvantis::GenICam::gcstring'",
                corv.new_NodeMap, None)

    corv.NodeMap_LoadXMLFromString(nm, NODES_XML.encode() + b"\x00trailing garbage")  # bytes: up to the NUL
    assert corv.NodeMap_GetNumNodes(nm) == 24
    for bad in (None, 5):
        raises_text(ValueError, "Input not of type str.", corv.NodeMap_LoadXMLFromString, nm, bad)
    for bad in ("<RegisterDescription", "<Other/>", NODES_XML.replace('SchemaMajorVersion="1"', 'SchemaMajorVersion="9"')):
        with pytest.raises(corv.CorvantisException):
            corv.NodeMap_LoadXMLFromString(corv.new_NodeMap(), bad)

    from_file = corv.new_NodeMap()
    name = corv.new_gcstring(NODES_XML_PATH)
    corv.NodeMap_LoadXMLFromFile(from_file, name)
    assert corv.gcstring_c_str(name) == NODES_XML_PATH
    assert corv.NodeMap_GetNumNodes(from_file) == 24
    raises_text(TypeError, "in method 'NodeMap_LoadXMLFromFile', argument 2 of type 'Corvantis::GenICam::gcstring'",
                corv.NodeMap_LoadXMLFromFile, corv.new_NodeMap(), NODES_XML_PATH)
    raises_text(ValueError,
                "invalid null reference in method 'NodeMap_LoadXMLFromFileInject', argument 3 of type 'Corvantis::GenICam::gcstring'",
                corv.NodeMap_LoadXMLFromFileInject, corv.new_NodeMap(), name, None)
    with pytest.raises(corv.CorvantisException):
        corv.NodeMap_LoadXMLFromFile(corv.new_NodeMap(), corv.new_gcstring("/nonexistent/nodes.xml; touch /tmp/x"))


def test_node_map_zip(corv, tmp_path):
    path = tmp_path / "nodes.zip"
    path.write_bytes(zipped())
    nm = corv.new_NodeMap()
    corv.NodeMap_LoadXMLFromZIPFile(nm, corv.new_gcstring(str(path)))
    assert corv.NodeMap_GetNumNodes(nm) == 24
    bad = tmp_path / "bad.zip"
    bad.write_bytes(zipped()[:-30])  # the central directory is cut off
    with pytest.raises(corv.CorvantisException):
        corv.NodeMap_LoadXMLFromZIPFile(corv.new_NodeMap(), corv.new_gcstring(str(bad)))

    raises_text(TypeError, "in method 'NodeMap_LoadXMLFromZIPData', argument 2 of type 'void const *'",
                corv.NodeMap_LoadXMLFromZIPData, nm, zipped(), 100)
    for size in (-1, 2**32):
        raises_text(OverflowError, "in method 'NodeMap_LoadXMLFromZIPData', argument 3 of type 'size_t'",
                    corv.NodeMap_LoadXMLFromZIPData, nm, None, size)
    with pytest.raises(corv.CorvantisException):  # a null address
        corv.NodeMap_LoadXMLFromZIPData(corv.new_NodeMap(), None, 0)


def test_node_map_queries(corv, nodes):
    nm = nodes.map
    w = corv.NodeMap_GetNode(nm, "Width")
    assert type(w).__name__ == "INode" and corv.INode_GetName(w) == "Width"
    assert corv.INode_GetName(corv.NodeMap_GetNode(nm, b"Width")) == "Width"
    assert corv.NodeMap_GetNode(nm, "NoSuchNode") is None
    raises_text(ValueError, "Input not of type str.", corv.NodeMap_GetNode, nm, 5)
    listed = corv.NodeMap_GetNodes(nm)
    assert len(listed) == corv.NodeMap_GetNumNodes(nm) == 24
    assert "Width" in [corv.INode_GetName(n) for n in listed]
    assert corv.NodeMap_GetSupportedSchemaVersions(nm) == ["1.0", "1.1"]
    assert corv.NodeMap_Poll(nm, 100) is None
    assert corv.NodeMap_InvalidateNodes(nm) is None
    raises_text(TypeError, "in method 'NodeMap_Poll', argument 2 of type 'int64_t'", corv.NodeMap_Poll, nm, 1.5)
    assert corv.NodeMap_Connect(nm, None) is False
    assert corv.NodeMap_Connect(nm, None, "Device") is False
    raises_text(NotImplementedError,
                overload_text("NodeMap_Connect", NS + "NodeMap::Connect(IPort *,Corvantis::GenICam::gcstring const &) const",
                              NS + "NodeMap::Connect(IPort *) const"),
                corv.NodeMap_Connect, nm, None, b"Device")
    raises_text(ValueError, "Input not of type str.", corv.NodeMap_Connect, nm, None, None)
    assert corv.NodeMap_ClearXMLCache() is True
    with pytest.raises(TypeError):
        corv.NodeMap_ClearXMLCache(nm)
    handle = corv.NodeMap_GetNodeMapHandle(nm)
    assert "void *" in repr(handle)

    # The interface functions take the NodeMap; the dynamic ones do not.
    assert corv.INode_GetName(corv.INodeMap_GetNode(nm, "Gain")) == "Gain"
    assert corv.INodeMap_GetDeviceName(nm) == "Device"
    assert len(corv.INodeMap_GetNodes(nm)) == 24
    raises_text(TypeError, "in method 'INodeMapDyn_ClearAllNodes', argument 1 of type 'Corvantis::GenApi::INodeMapDyn *'",
                corv.INodeMapDyn_ClearAllNodes, nm)
    raises_text(NotImplementedError, overload_text("INodeMap_Connect", *CONNECT), corv.INodeMap_Connect, nm, None, b"x")


def test_device_information(corv, nodes):
    nm = nodes.map
    texts = {
        "ModelName": "NodeCam", "VendorName": "Corvantis Test", "ToolTip": "Node model fixture",
        "StandardNameSpace": "GEV", "ProductGuid": "NODE-PRODUCT", "VersionGuid": "NODE-VERSION",
    }
    for what, text in texts.items():
        assert getattr(corv, "NodeMap_Get" + what)(nm) == text
        assert getattr(corv, "IDeviceInfo_Get" + what)(nm) == text
    v = corv.new_Version_t()
    assert corv.NodeMap_GetSchemaVersion(nm, v) is None and version(corv, v) == (1, 1, 0)
    corv.IDeviceInfo_GetDeviceVersion(nm, v)
    assert version(corv, v) == (3, 1, 4)
    for fn in ("NodeMap_GetSchemaVersion", "IDeviceInfo_GetDeviceVersion"):
        raises_text(ValueError, f"invalid null reference in method '{fn}', argument 2 of type 'Corvantis::GenICam::Version_t &'",
                    getattr(corv, fn), nm, None)
        raises_text(TypeError, f"in method '{fn}', argument 2 of type 'Corvantis::GenICam::Version_t &'",
                    getattr(corv, fn), nm, 1)
    for fn in ("NodeMap_GetGenApiVersion", "IDeviceInfo_GetGenApiVersion", "CDeviceInfoPtr_GetGenApiVersion"):
        obj = corv.new_CDeviceInfoPtr(nm) if fn.startswith("C") else nm
        raises_text(ValueError, f"invalid null reference in method '{fn}', argument 2 of type 'Corvantis::GenICam::Version_t &'",
                    getattr(corv, fn), obj, None, None)
        raises_text(ValueError, f"invalid null reference in method '{fn}', argument 3 of type 'uint16_t &'",
                    getattr(corv, fn), obj, v, None)
        raises_text(TypeError, f"in method '{fn}', argument 3 of type 'uint16_t &'", getattr(corv, fn), obj, v, 1)


def test_node_map_ownership(corv, simext):
    holder = corv.new_NodeMap()
    owned = corv.new_NodeMap()
    corv.NodeMap_LoadXMLFromString(owned, NODES_XML)
    corv.NodeMap__Ptr_set(holder, owned)  # takes the ownership away from the proxy
    got = corv.NodeMap__Ptr_get(holder)
    assert type(got).__name__ == "INodeMap"
    del owned
    gc.collect()
    assert corv.INodeMap_GetNumNodes(got) == 24  # not destroyed with its proxy
    corv.NodeMap__Ptr_set(holder, None)
    assert corv.NodeMap__Ptr_get(holder) is None

    # A node outlives its map as a stale proxy: using it is an SDK error, not a crash.
    nm = corv.new_NodeMap()
    corv.NodeMap_LoadXMLFromString(nm, NODES_XML)
    node = corv.NodeMap_GetNode(nm, "Width")
    corv.delete_NodeMap(nm)
    with pytest.raises(corv.CorvantisException):
        corv.INode_GetName(node)
    assert corv.delete_NodeMap(None) is None


# ---- INodeMapDyn ---------------------------------------------------------------------


def test_dynamic_node_map(corv, simext, tmp_path):
    dyn = simext.NewNodeMapDyn("Dyn")
    assert corv.INodeMapDyn_GetSupportedSchemaVersions(dyn) == ["1.0", "1.1"]
    corv.INodeMapDyn_LoadXMLFromString(dyn, NODES_XML.encode())
    assert corv.INodeMap_GetNumNodes(dyn) == 24
    assert simext.ConnectMemoryPort(dyn, 256)
    corv.INodeMapDyn_ClearAllNodes(dyn)
    assert corv.INodeMap_GetNumNodes(dyn) == 0
    (tmp_path / "nodes.zip").write_bytes(zipped())
    corv.INodeMapDyn_LoadXMLFromZIPFile(dyn, str(tmp_path / "nodes.zip"))
    assert corv.INodeMap_GetNumNodes(dyn) == 24
    corv.INodeMapDyn_ClearAllNodes(dyn)
    corv.INodeMapDyn_LoadXMLFromFile(dyn, NODES_XML_PATH)
    assert corv.INodeMap_GetNumNodes(dyn) == 24

    out = tmp_path / "out.xml"
    corv.INodeMapDyn_PreprocessXMLFromFile(dyn, NODES_XML_PATH, "", str(out))
    assert out.exists()
    corv.INodeMapDyn_PreprocessXMLFromFile(dyn, NODES_XML_PATH, "", str(out), 4294967295)
    preprocess = overload_text("INodeMapDyn_PreprocessXMLFromFile",
                               f"{NS}INodeMapDyn::PreprocessXMLFromFile({GCS},{GCS},{GCS},uint32_t const)",
                               f"{NS}INodeMapDyn::PreprocessXMLFromFile({GCS},{GCS},{GCS})")
    raises_text(NotImplementedError, preprocess, corv.INodeMapDyn_PreprocessXMLFromFile, dyn, "a", "b", "c", corv.xvAll)
    raises_text(NotImplementedError, preprocess, corv.INodeMapDyn_PreprocessXMLFromFile, dyn, b"a", "b", "c")
    raises_text(ValueError, "Input not of type str.", corv.INodeMapDyn_PreprocessXMLFromFile, dyn, "a", None, "c")

    subtree = corv.new_gcstring()
    corv.INodeMapDyn_ExtractIndependentSubtree(dyn, NODES_XML, "", "Width", subtree)
    assert "WidthReg" in corv.gcstring_c_str(subtree) and "Gain" not in corv.gcstring_c_str(subtree)
    raises_text(TypeError,
                "in method 'INodeMapDyn_ExtractIndependentSubtree', argument 5 of type 'Corvantis::GenICam::gcstring &'",
                corv.INodeMapDyn_ExtractIndependentSubtree, dyn, NODES_XML, "", "Width", "x")
    raises_text(ValueError, "Input not of type str.", corv.INodeMapDyn_MergeXMLFiles, dyn, "a", None, "c")
    raises_text(TypeError, "in method 'INodeMapDyn_LoadXMLFromZIPData', argument 2 of type 'void const *'",
                corv.INodeMapDyn_LoadXMLFromZIPData, dyn, zipped(), 10)
    with pytest.raises(corv.CorvantisException):
        corv.INodeMapDyn_LoadXMLFromString(dyn, "<RegisterDescription><Integer")


# ---- node-map pointers -------------------------------------------------------------------

POINTERS = ["CNodeMapPtr", "CNodeMapDynPtr", "CDeviceInfoPtr"]

# Every forwarder of each pointer class with arguments that convert.
FORWARDERS = {
    "CNodeMapPtr": [("GetNode", "Width"), ("InvalidateNodes",), ("Connect", None), ("Connect", None, "Device"),
                    ("Poll", 1), ("GetNumNodes",), ("GetNodes",), ("GetDeviceName",)],
    "CNodeMapDynPtr": [("ClearAllNodes",), ("LoadXMLFromFile", "f"), ("LoadXMLFromFileInject", "f", "g"),
                       ("LoadXMLFromString", "x"), ("LoadXMLFromStringInject", "x", "y"), ("LoadXMLFromZIPFile", "z"),
                       ("LoadXMLFromZIPData", None, 0), ("GetNode", "Width"), ("InvalidateNodes",), ("Poll", 1),
                       ("GetNumNodes",), ("PreprocessXMLFromFile", "a", "b", "c"), ("PreprocessXMLFromZIPFile", "a", "b", "c", 1),
                       ("MergeXMLFiles", "a", "b", "c"), ("GetSupportedSchemaVersions",), ("GetNodes",),
                       ("Connect", None), ("GetDeviceName",)],
    "CDeviceInfoPtr": [("GetModelName",), ("GetVendorName",), ("GetToolTip",), ("GetStandardNameSpace",),
                       ("GetProductGuid",), ("GetVersionGuid",)],
}


@pytest.mark.parametrize("cls", POINTERS)
def test_empty_pointer(corv, cls):
    for p in (getattr(corv, "new_" + cls)(), getattr(corv, "new_" + cls)(None)):
        assert getattr(corv, cls + "_IsValid")(p) is False
        assert getattr(corv, cls + "___nonzero__")(p) is False
        for op in ("___ref__", "___call__", "___deref__"):
            with pytest.raises(corv.CorvantisException) as info:
                getattr(corv, cls + op)(p)
            assert info.value.errorcode == -2005
        for name, *args in FORWARDERS[cls]:
            with pytest.raises(corv.CorvantisException) as info:
                getattr(corv, f"{cls}_{name}")(p, *args)
            assert info.value.errorcode == -2005 == corv.CorvantisException.errorcode
            assert "NULL pointer dereferenced" in corv.CorvantisException.message
        assert getattr(corv, cls + "___eq__")(p, None) is True
        assert getattr(corv, cls + "___eq__")(p, 0) is True and getattr(corv, cls + "___ne__")(p, False) is False
        assert getattr(corv, "delete_" + cls)(p) is None


def test_pointer_construction_and_casts(corv, simext, nodes):
    nm = nodes.map
    dyn = simext.NewNodeMapDyn()
    assert corv.CNodeMapPtr_IsValid(corv.new_CNodeMapPtr(nm))
    assert corv.CNodeMapPtr_IsValid(corv.new_CNodeMapPtr(dyn))
    # A map of the wrong kind gives an empty pointer, silently.
    assert not corv.CNodeMapDynPtr_IsValid(corv.new_CNodeMapDynPtr(nm))
    assert corv.CNodeMapDynPtr_IsValid(corv.new_CNodeMapDynPtr(dyn))
    assert corv.CDeviceInfoPtr_IsValid(corv.new_CDeviceInfoPtr(nm))
    assert not corv.CDeviceInfoPtr_IsValid(corv.new_CDeviceInfoPtr(dyn))
    p = corv.new_CNodeMapPtr(nm)
    raises_text(NotImplementedError,
                overload_text("new_CNodeMapPtr", NS + "CPointer< INodeMap,INodeMap >::CPointer()",
                              NS + "CPointer< INodeMap,INodeMap >::CPointer(Corvantis::GenApi::INodeMap *)"),
                corv.new_CNodeMapPtr, p)
    with pytest.raises(NotImplementedError):
        corv.new_CDeviceInfoPtr(nm, nm)
    for op in ("___ref__", "___call__", "___deref__"):
        target = getattr(corv, "CNodeMapPtr" + op)(p)
        assert type(target).__name__ == "INodeMap" and corv.INodeMap_GetNumNodes(target) == 24
    assert type(corv.CNodeMapDynPtr___deref__(corv.new_CNodeMapDynPtr(dyn))).__name__ == "INodeMapDyn"
    assert type(corv.CDeviceInfoPtr___deref__(corv.new_CDeviceInfoPtr(nm))).__name__ == "IDeviceInfo"
    raises_text(TypeError, "in method 'CNodeMapPtr_IsValid', argument 1 of type 'Corvantis::GenApi::CPointer< INodeMap,INodeMap > const *'",
                corv.CNodeMapPtr_IsValid, nm)
    raises_text(TypeError, "in method 'delete_CDeviceInfoPtr', argument 1 of type 'Corvantis::GenApi::CPointer< IDeviceInfo,INodeMap > *'",
                corv.delete_CDeviceInfoPtr, p)


def test_pointer_comparisons(corv, simext, nodes):
    nm = nodes.map
    p, q = corv.new_CNodeMapPtr(nm), corv.new_CNodeMapPtr(nm)
    assert corv.CNodeMapPtr___eq__(p, q) is True and corv.CNodeMapPtr___ne__(p, q) is False
    assert corv.CNodeMapPtr___eq__(p, nm) is True
    assert corv.CNodeMapPtr___eq__(p, None) is False
    assert corv.CNodeMapPtr___eq__(p, 0) is False and corv.CNodeMapPtr___ne__(p, 0) is True
    assert corv.CNodeMapPtr___ne__(p, corv.new_CNodeMapPtr()) is True
    info = corv.new_CDeviceInfoPtr(nm)
    assert corv.CDeviceInfoPtr___eq__(info, nm) is True  # the map's IDeviceInfo part
    dyn = corv.new_CNodeMapDynPtr(simext.NewNodeMapDyn())
    for other in (nm, "x", 2**40, corv.new_CNodeMapPtr()):
        assert corv.CNodeMapDynPtr___eq__(dyn, other) is NotImplemented
    assert corv.CNodeMapPtr___eq__(p, q, q) is NotImplemented
    assert corv.CNodeMapPtr___ne__(p) is NotImplemented
    for fn, line in (("CNodeMapPtr___eq__", 209), ("CNodeMapPtr___ne__", 259)):
        for value in (1, True, -1, 2147483647):
            with pytest.raises(corv.CorvantisException) as e:
                getattr(corv, fn)(p, value)
            assert e.value.errorcode == -2005
            assert "argument must be NULL" in corv.CorvantisException.message
            assert f"Pointer.h:{line}" in corv.CorvantisException.fullmessage
    raises_text(ValueError,
                "invalid null reference in method 'CNodeMapPtr___ne__', argument 2 of type "
                "'Corvantis::GenApi::CPointer< Corvantis::GenApi::INodeMap,Corvantis::GenApi::INodeMap > const &'",
                corv.CNodeMapPtr___ne__, p, None)


def test_pointer_forwarders(corv, simext, nodes, tmp_path):
    nm = nodes.map
    p = corv.new_CNodeMapPtr(nm)
    assert corv.INode_GetName(corv.CNodeMapPtr_GetNode(p, b"Width")) == "Width"
    assert corv.CNodeMapPtr_GetNode(p, "Nope") is None
    assert len(corv.CNodeMapPtr_GetNodes(p)) == corv.CNodeMapPtr_GetNumNodes(p) == 24
    assert corv.CNodeMapPtr_GetDeviceName(p) == "Device"
    assert corv.CNodeMapPtr_Poll(p, 10) is None and corv.CNodeMapPtr_InvalidateNodes(p) is None
    assert corv.CNodeMapPtr_Connect(p, None) is False
    raises_text(NotImplementedError, overload_text("CNodeMapPtr_Connect", *CONNECT), corv.CNodeMapPtr_Connect, p, None, b"Device")
    raises_text(ValueError, "Input not of type str.", corv.CNodeMapPtr_Connect, p, None, None)

    info = corv.new_CDeviceInfoPtr(nm)
    assert corv.CDeviceInfoPtr_GetModelName(info) == "NodeCam"
    assert corv.CDeviceInfoPtr_GetVersionGuid(info) == "NODE-VERSION"
    v = corv.new_Version_t()
    corv.CDeviceInfoPtr_GetSchemaVersion(info, v)
    assert version(corv, v) == (1, 1, 0)
    raises_text(ValueError, "invalid null reference in method 'CDeviceInfoPtr_GetSchemaVersion', argument 2 of type "
                "'Corvantis::GenICam::Version_t &'", corv.CDeviceInfoPtr_GetSchemaVersion, info, None)

    dyn = corv.new_CNodeMapDynPtr(simext.NewNodeMapDyn("Dyn"))
    corv.CNodeMapDynPtr_LoadXMLFromString(dyn, NODES_XML)
    assert corv.CNodeMapDynPtr_GetNumNodes(dyn) == 24 and corv.CNodeMapDynPtr_GetDeviceName(dyn) == "Dyn"
    assert corv.CNodeMapDynPtr_GetSupportedSchemaVersions(dyn) == ["1.0", "1.1"]
    assert corv.CNodeMapDynPtr_Connect(dyn, None, "Device") is False
    subtree = corv.new_gcstring()
    assert corv.CNodeMapDynPtr_ExtractIndependentSubtree(dyn, NODES_XML, "", "Mode", subtree) is None
    assert "ModeReg" in corv.gcstring_c_str(subtree)
    (tmp_path / "inject.xml").write_text(NODES_XML)
    out = tmp_path / "merged.xml"
    corv.CNodeMapDynPtr_MergeXMLFiles(dyn, NODES_XML_PATH, str(tmp_path / "inject.xml"), str(out))
    assert out.exists()
    raises_text(NotImplementedError,
                overload_text("CNodeMapDynPtr_PreprocessXMLFromZIPFile",
                              f"{NS}INodeMapDyn::PreprocessXMLFromZIPFile({GCS},{GCS},{GCS},uint32_t const)",
                              f"{NS}INodeMapDyn::PreprocessXMLFromZIPFile({GCS},{GCS},{GCS})"),
                corv.CNodeMapDynPtr_PreprocessXMLFromZIPFile, dyn, "a", "b", "c", -1)
    raises_text(NotImplementedError, overload_text("CNodeMapDynPtr_Connect", *CONNECT), corv.CNodeMapDynPtr_Connect, dyn, None, b"x")
    raises_text(TypeError, "in method 'CNodeMapDynPtr_LoadXMLFromZIPData', argument 2 of type 'void const *'",
                corv.CNodeMapDynPtr_LoadXMLFromZIPData, dyn, b"PK", 2)
    raises_text(OverflowError, "in method 'CNodeMapDynPtr_LoadXMLFromZIPData', argument 3 of type 'size_t'",
                corv.CNodeMapDynPtr_LoadXMLFromZIPData, dyn, None, -1)

    # Dropping a pointer leaves its node map alone.
    corv.delete_CNodeMapPtr(p)
    del info
    gc.collect()
    assert corv.NodeMap_GetNumNodes(nm) == 24


# ---- maps loaded from one description ---------------------------------------------------


def test_maps_from_one_description_share_nothing_they_change(corv, simext):
    # A camera makes its maps from the same texts at every Init: each load is its own map,
    # whichever loaded that text before it, whichever of them has ended, and however many
    # other descriptions were loaded meanwhile.
    def described(nodes):
        mode = simext.AsEnumeration(nodes.node("Mode"))
        burst = simext.AsEnumEntry(corv.IEnumeration_GetEntryByName(mode, "Burst"))
        return (corv.NodeMap_GetModelName(nodes.map), corv.INode_GetToolTip(nodes.node("Gain")),
                corv.INode_GetToolTip(nodes.node("Width")), corv.IEnumEntry_GetSymbolic(burst))

    first, second = Nodes(corv, simext), Nodes(corv, simext)
    expected = ("NodeCam", "Gain in dB", "Width of the image", "Burst")
    assert described(first) == described(second) == expected
    corv.IInteger_SetValue(first.typed("Integer", "Width"), 640)
    width = second.typed("Integer", "Width")
    assert corv.IInteger_GetValue(width) != 640
    corv.IInteger_SetValue(width, 320)
    assert corv.IInteger_GetValue(first.typed("Integer", "Width")) == 640

    # one letter apart: the other text's own values, never the first's
    other = NODES_XML.replace("Gain in dB", "Gain in dB!")
    assert corv.INode_GetToolTip(Nodes(corv, simext, other).node("Gain")) == "Gain in dB!"

    del first
    gc.collect()
    for i in range(12):  # more texts than the loader keeps at once
        kept = Nodes(corv, simext, NODES_XML.replace('ModelName="NodeCam"', 'ModelName="NodeCam%d"' % i))
        assert corv.NodeMap_GetModelName(kept.map) == "NodeCam%d" % i
    assert described(second) == expected
    assert corv.IInteger_GetValue(width) == 320
    assert described(Nodes(corv, simext)) == expected


def test_a_description_that_fails_fails_every_time(corv):
    bad = NODES_XML.replace('<IntReg Name="WidthReg">', '<IntReg Name="Height">')  # a second node named Height
    texts = []
    for _ in range(2):
        with pytest.raises(corv.CorvantisException) as info:
            corv.NodeMap_LoadXMLFromString(corv.new_NodeMap(), bad)
        texts.append(str(info.value))
    assert texts[0] == texts[1] and "a second node is named 'Height'" in texts[0], texts
    nm = corv.new_NodeMap()
    corv.NodeMap_LoadXMLFromString(nm, NODES_XML)
    assert corv.NodeMap_GetNumNodes(nm) == 24
