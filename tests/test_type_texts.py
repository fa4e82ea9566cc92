"""Type texts of the registry entries: each holds the alternative spellings of its
pointer type in the entry's own order, and a bare proxy object shows the last one.

The registry is read back through its capsule in a fresh interpreter, once with the
module imported first and once with the test-control module first (whichever comes
first creates the shared entries)."""
import json

import pytest

from conftest import run_python
from PyCorv import _PyCorv as m
from test_method_table import READ_REGISTRY

G = "Corvantis::GenApi::"


def ptr(iface, base):
    return "%sCPointer< %s%s,%s%s > *" % (G, G, iface, G, base)


def short_ptr(iface, base):
    return "%sCPointer< %s,%s > *" % (G, iface, base)


def node_class(cls, ref, ref_first):
    forms = [G + cls + " *", G + ref + " *"]
    return "|".join(forms[::-1] if ref_first else forms)


TYPE_TEXTS = {
    # system and interface handles
    "_p_Corvantis__BasePtrT_Corvantis__ISystem_Corvantis__ISystem_t":
        "Corvantis::BasePtr< Corvantis::ISystem,Corvantis::ISystem > *|Corvantis::BasePtr< ISystem > *"
        "|Corvantis::BasePtr< Corvantis::ISystem > *",
    "_p_Corvantis__BasePtrT_Corvantis__IInterface_Corvantis__IInterface_t":
        "Corvantis::BasePtr< IInterface > *|Corvantis::BasePtr< Corvantis::IInterface > *"
        "|Corvantis::BasePtr< Corvantis::IInterface,Corvantis::IInterface > *",
    "_p_Corvantis__BasePtrT_Corvantis__Camera_Corvantis__ICameraBase_t":
        "Corvantis::BasePtr< Corvantis::Camera,Corvantis::ICameraBase > *|Corvantis::BasePtr< Camera,ICameraBase > *",
    "_p_Corvantis__SystemPtr": "Corvantis::SystemPtr *",
    "_p_Corvantis__InterfacePtr": "Corvantis::InterfacePtr *",
    "_p_Corvantis__CameraPtr": "Corvantis::CameraPtr *",
    "_p_std__nullptr_t": "std::nullptr_t *",
    # node and value node classes
    "_p_Corvantis__GenApi__Node": G + "CNodeRef *|" + G + "Node *|" + G + "CSelectorRef *",
    "_p_Corvantis__GenApi__ValueNode": node_class("ValueNode", "CValueRef", False),
    "_p_Corvantis__GenApi__BooleanNode": node_class("BooleanNode", "CBooleanRef", True),
    "_p_Corvantis__GenApi__CategoryNode": node_class("CategoryNode", "CCategoryRef", False),
    "_p_Corvantis__GenApi__FloatNode": node_class("FloatNode", "CFloatRef", True),
    "_p_Corvantis__GenApi__IntegerNode": node_class("IntegerNode", "CIntegerRef", False),
    "_p_Corvantis__GenApi__EnumNode": node_class("EnumNode", "CEnumerationRef", False),
    "_p_Corvantis__GenApi__StringNode": node_class("StringNode", "CStringRef", False),
    "_p_Corvantis__GenApi__CommandNode": node_class("CommandNode", "CCommandRef", True),
    "_p_Corvantis__GenApi__EnumEntryNode": node_class("EnumEntryNode", "CEnumEntryRef", False),
    "_p_Corvantis__GenApi__RegisterNode": node_class("RegisterNode", "CRegisterRef", False),
    "_p_Corvantis__GenApi__IntRegNode": G + "IntRegNode *",
    "_p_Corvantis__GenApi__FloatRegNode": G + "FloatRegNode *",
    "_p_Corvantis__GenApi__StringRegNode": G + "StringRegNode *",
    "_p_Corvantis__GenApi__CSelectorSet": G + "CSelectorSet *",
    # the node map and its pointers
    "_p_Corvantis__GenApi__NodeMap": G + "CNodeMapRef *|" + G + "NodeMap *",
    "_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__INodeMap_Corvantis__GenApi__INodeMap_t":
        "|".join([ptr("INodeMap", "INodeMap"), G + "CNodeMapPtr *", short_ptr("INodeMap", "INodeMap")]),
    "_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__INodeMapDyn_Corvantis__GenApi__INodeMap_t":
        "|".join([G + "CNodeMapDynPtr *", short_ptr("INodeMapDyn", "INodeMap"), ptr("INodeMapDyn", "INodeMap")]),
    "_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__IDeviceInfo_Corvantis__GenApi__INodeMap_t":
        "|".join([short_ptr("IDeviceInfo", "INodeMap"), G + "CDeviceInfoPtr *", ptr("IDeviceInfo", "INodeMap")]),
    # strings and lists
    "_p_Corvantis__GenICam__gcstring": "Corvantis::GenICam::gcstring *",
    "_p_GenICam__gcstring_vector": G + "StringList_t *|GenICam::gcstring_vector *",
    "_p_Corvantis__GenICam__gcstring_vector": "Corvantis::GenICam::gcstring_vector *",
    "_p_Corvantis__GenApi__node_vector": G + "NodeList_t *|" + G + "node_vector *",
    "_p_Corvantis__GenApi__value_vector": G + "FeatureList_t *|" + G + "value_vector *",
    "_p_p_Corvantis__GenApi__INode": G + "INode **|" + G + "node_vector::T *",
    "_p_p_Corvantis__GenApi__IValue": G + "IValue **|" + G + "value_vector::T *",
}


@pytest.fixture(scope="module", params=["PyCorv._PyCorv", "PyCorv._sim"])
def registry(request):
    r = run_python("import importlib\nimportlib.import_module(%r)\n" % request.param + READ_REGISTRY)
    assert r.returncode == 0, r.stderr
    return json.loads(r.stdout)


def test_type_texts_in_their_order(registry):
    got = {name: registry.get(name) for name in TYPE_TEXTS}
    assert got == TYPE_TEXTS


@pytest.mark.parametrize("make,name", [
    ("new__SWIG_SysPtr", "_p_Corvantis__BasePtrT_Corvantis__ISystem_Corvantis__ISystem_t"),
    ("new__SWIG_IFacePtr", "_p_Corvantis__BasePtrT_Corvantis__IInterface_Corvantis__IInterface_t"),
    ("new__SWIG_CamPtr", "_p_Corvantis__BasePtrT_Corvantis__Camera_Corvantis__ICameraBase_t"),
    ("new_CNodeMapPtr", "_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__INodeMap_Corvantis__GenApi__INodeMap_t"),
    ("new_CNodeMapDynPtr", "_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__INodeMapDyn_Corvantis__GenApi__INodeMap_t"),
    ("new_CDeviceInfoPtr", "_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__IDeviceInfo_Corvantis__GenApi__INodeMap_t"),
])
def test_bare_proxy_shows_the_last_spelling(make, name):
    last = TYPE_TEXTS[name].split("|")[-1]
    assert repr(getattr(m, make)()).startswith("<Swig Object of type '%s' at " % last)
