"""Selector iteration (CSelectorSet, ISelectorDigit) and feature bags (CFeatureBag, the
stream functions) over engine node maps."""
import itertools
import os

import pytest

from nodemodel_helpers import Nodes, overload_text

NS = "Corvantis::GenApi::"
XML_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "nodeclasses", "nodeclasses.xml")
with open(XML_PATH, encoding="utf-8") as _f:
    XML = _f.read()

SELECTORS = [("GainSelector", ["All", "Red", "Blue"]), ("Tap", ["0", "1"])]


@pytest.fixture
def nodes(corv, simext):
    return Nodes(corv, simext, XML)


def raises_text(exc, text, fn, *args):
    with pytest.raises(exc) as info:
        fn(*args)
    assert str(info.value) == text


def value(corv, nodes, name):
    return corv.IValue_ToString(nodes.typed("Value", name))


def set_value(corv, nodes, name, text):
    corv.IValue_FromString(nodes.typed("Value", name), text)


# ---- selector sets --------------------------------------------------------------------


def combinations(corv, nodes, selset, visit=None):
    seen = []
    ok = corv.CSelectorSet_SetFirst(selset)
    while ok:
        combo = tuple(value(corv, nodes, n) for n, _ in SELECTORS)
        seen.append(combo)
        if visit:
            visit(combo)
        ok = corv.CSelectorSet_SetNext(selset)
    return seen


def test_every_combination_once_and_values_restored(corv, simext, nodes):
    set_value(corv, nodes, "GainSelector", "Red")
    set_value(corv, nodes, "Tap", "1")
    selset = simext.NewSelectorSet(nodes.node("Gain"))
    assert corv.CSelectorSet_IsEmpty(selset) is False
    assert [corv.INode_GetName(s) for s in corv.CSelectorSet_GetSelectorList(selset)] == ["GainSelector", "Tap"]
    gain = simext.NewFloatNode(nodes.node("Gain"))
    written = {}

    def write(combo):
        written[combo] = float(len(written)) + 0.25
        corv.FloatNode_SetValue(gain, written[combo])

    seen = combinations(corv, nodes, selset, write)
    assert sorted(seen) == sorted(itertools.product(*[v for _, v in SELECTORS]))
    assert len(set(seen)) == len(seen) == 6
    corv.CSelectorSet_Restore(selset)
    assert (value(corv, nodes, "GainSelector"), value(corv, nodes, "Tap")) == ("Red", "1")
    # Each combination kept its own value.
    combinations(corv, nodes, selset, lambda combo: assert_gain(corv, gain, written[combo]))
    corv.CSelectorSet_Restore(selset)
    assert corv.CSelectorSet_ToString(selset) == "GainSelector=Red Tap=1"


def assert_gain(corv, gain, want):
    assert corv.FloatNode_GetValue(gain) == want


def test_set_next_tick_and_incremental_list(corv, simext, nodes):
    selset = simext.NewSelectorSet(nodes.node("Gain"))
    assert corv.CSelectorSet_SetFirst(selset) is True
    incremental = lambda: [corv.INode_GetName(s) for s in corv.CSelectorSet_GetSelectorList(selset, True)]
    assert incremental() == ["GainSelector", "Tap"]
    assert corv.CSelectorSet_SetNext(selset, False) is True  # no tick: the same combination
    assert corv.CSelectorSet_ToString(selset) == "GainSelector=All Tap=0"
    assert corv.CSelectorSet_SetNext(selset, True) is True
    assert corv.CSelectorSet_ToString(selset) == "GainSelector=Red Tap=0"
    assert incremental() == ["GainSelector"]
    assert corv.CSelectorSet_SetNext(selset) is True
    assert corv.CSelectorSet_ToString(selset) == "GainSelector=Blue Tap=0"
    assert corv.CSelectorSet_SetNext(selset) is True
    assert corv.CSelectorSet_ToString(selset) == "GainSelector=All Tap=1"
    assert incremental() == ["GainSelector", "Tap"]
    corv.CSelectorSet_Restore(selset)
    raises_text(NotImplementedError, overload_text(
        "CSelectorSet_SetNext", NS + "CSelectorSet::SetNext(bool)", NS + "CSelectorSet::SetNext()"),
        corv.CSelectorSet_SetNext, selset, True, True)
    raises_text(NotImplementedError, overload_text(
        "CSelectorSet_SetNext", NS + "CSelectorSet::SetNext(bool)", NS + "CSelectorSet::SetNext()"),
        corv.CSelectorSet_SetNext, selset, 1)


def test_feature_without_selectors_and_rebinding(corv, simext, nodes):
    selset = simext.NewSelectorSet(nodes.node("Width"))
    assert corv.CSelectorSet_IsEmpty(selset) is True
    assert corv.CSelectorSet_SetFirst(selset) is True and corv.CSelectorSet_SetNext(selset) is False
    assert corv.CSelectorSet_GetSelectorList(selset) == [] and corv.CSelectorSet_ToString(selset) == ""
    # The set is a node: the Node wrappers take it, and rebinding changes its selectors.
    assert corv.Node_GetNameSpace(selset) == corv.INode_GetNameSpace(nodes.node("Width"))
    corv.Node_SetReference(selset, nodes.node("Gain"))
    assert corv.CSelectorSet_IsEmpty(selset) is False
    assert corv.INode_GetName(selset) == "Gain"


def test_selector_digit(corv, simext, nodes):
    set_value(corv, nodes, "GainSelector", "Blue")
    digit = simext.NewSelectorDigit(nodes.node("GainSelector"))
    seen = []
    ok = corv.ISelectorDigit_SetFirst(digit)
    while ok:
        seen.append(corv.ISelectorDigit_ToString(digit))
        ok = corv.ISelectorDigit_SetNext(digit)
    assert seen == ["GainSelector=All", "GainSelector=Red", "GainSelector=Blue"]
    assert [corv.INode_GetName(s) for s in corv.ISelectorDigit_GetSelectorList(digit, False)] == ["GainSelector"]
    corv.ISelectorDigit_Restore(digit)
    assert value(corv, nodes, "GainSelector") == "Blue"
    assert simext.NewSelectorDigit(nodes.node("Label")) is None

    selset = simext.NewSelectorSet(nodes.node("Gain"))
    raises_text(TypeError, "in method 'ISelectorDigit_SetFirst', argument 1 of type '%sISelectorDigit *'" % NS,
                corv.ISelectorDigit_SetFirst, selset)
    raises_text(NotImplementedError, overload_text(
        "ISelectorDigit_SetNext", NS + "ISelectorDigit::SetNext(bool)", NS + "ISelectorDigit::SetNext()"),
        corv.ISelectorDigit_SetNext, selset)
    raises_text(TypeError, "in method 'CSelectorSet_IsEmpty', argument 1 of type '%sCSelectorSet *'" % NS,
                corv.CSelectorSet_IsEmpty, simext.NewNode(nodes.node("Gain")))
    assert corv.delete_CSelectorSet(None) is None


# ---- feature bags --------------------------------------------------------------------------

FEATURES = {"Width": ("64", "128"), "Exposure": ("1000.123456789", "20.5"), "Label": ("hello", "a\tb\nc\\d"),
            "Mode": ("Off", "On"), "Flag": ("0", "1"), "Counter": ("0", "77"), "Temperature": ("0", "-3.25"),
            "DeviceName": ("", "cam")}


def snapshot(corv, simext, nodes):
    """Every stored feature, Gain once per selector combination."""
    out = {name: value(corv, nodes, name) for name in FEATURES}
    selset = simext.NewSelectorSet(nodes.node("Gain"))
    combinations(corv, nodes, selset, lambda combo: out.__setitem__(combo, value(corv, nodes, "Gain")))
    corv.CSelectorSet_Restore(selset)
    out["selectors"] = (value(corv, nodes, "GainSelector"), value(corv, nodes, "Tap"))
    return out


def change_everything(corv, simext, nodes):
    for name, (_, new) in FEATURES.items():
        set_value(corv, nodes, name, new)
    selset = simext.NewSelectorSet(nodes.node("Gain"))
    gain = simext.NewFloatNode(nodes.node("Gain"))
    combinations(corv, nodes, selset, lambda combo: corv.FloatNode_SetValue(gain, 9.5))
    corv.CSelectorSet_Restore(selset)
    set_value(corv, nodes, "GainSelector", "All")


def fill_gains(corv, simext, nodes):
    selset = simext.NewSelectorSet(nodes.node("Gain"))
    gain = simext.NewFloatNode(nodes.node("Gain"))
    n = iter(range(100))
    combinations(corv, nodes, selset, lambda combo: corv.FloatNode_SetValue(gain, next(n) / 3.0))
    corv.CSelectorSet_Restore(selset)


def test_bag_round_trip_in_memory_and_through_a_file(corv, simext, nodes, tmp_path):
    fill_gains(corv, simext, nodes)
    set_value(corv, nodes, "GainSelector", "Blue")
    want = snapshot(corv, simext, nodes)
    bag = simext.NewFeatureBag()
    count = corv.CFeatureBag_StoreToBag(bag, nodes.map)
    assert count == len(simext.BagText(bag).splitlines()) - 2  # two comment lines

    change_everything(corv, simext, nodes)
    assert snapshot(corv, simext, nodes) != want
    assert corv.CFeatureBag_LoadFromBag(bag, nodes.map) is True
    assert snapshot(corv, simext, nodes) == want
    again = simext.NewFeatureBag()
    corv.CFeatureBag_StoreToBag(again, nodes.map)
    assert corv.CFeatureBag___eq__(bag, again) is True

    # The text form through a file: the values with tabs, line breaks and all float digits survive.
    set_value(corv, nodes, "Label", "a\tb\nc\\d")
    corv.CFeatureBag_SetInfo(bag, corv.new_gcstring("bench 2\nrig A"))
    corv.CFeatureBag_StoreToBag(bag, nodes.map)
    want = snapshot(corv, simext, nodes)
    path = str(tmp_path / "features bag.txt")
    simext.SaveBag(bag, path)
    read = simext.NewFeatureBag()
    simext.ReadBag(read, path)
    assert corv.CFeatureBag___eq__(read, bag) is True
    assert simext.BagText(read) == simext.BagText(bag)
    change_everything(corv, simext, nodes)
    assert corv.CFeatureBag_LoadFromBag(read, nodes.map, True) is True
    assert snapshot(corv, simext, nodes) == want
    assert corv.CFeatureBag_LoadFromBag(read, nodes.map, False, None) is True


def test_bag_into_a_map_with_fewer_features_reports_them(corv, simext, nodes):
    bag = simext.NewFeatureBag()
    corv.CFeatureBag_StoreToBag(bag, nodes.map)
    smaller_xml = (XML.replace("<pFeature>Label</pFeature>", "")
                   .replace('<String Name="Label">', '<String Name="Caption">'))
    smaller = Nodes(corv, simext, smaller_xml)
    set_value(corv, smaller, "Width", "256")
    assert corv.CFeatureBag_LoadFromBag(bag, smaller.map) is False
    assert simext.LoadErrors(bag, smaller.map, True) == "Label: the node map has no such node"
    assert value(corv, smaller, "Width") == "64"  # the others are still written


def test_values_under_a_failed_selector_are_skipped(corv, simext, nodes):
    fill_gains(corv, simext, nodes)
    bag = simext.NewFeatureBag()
    corv.CFeatureBag_StoreToBag(bag, nodes.map)
    no_blue = Nodes(corv, simext, XML.replace('<EnumEntry Name="Blue"><Value>2</Value></EnumEntry>', ""))
    errors = simext.LoadErrors(bag, no_blue.map, True).split("\n")
    skipped = "Gain: not set, because the selector GainSelector could not be set"
    assert errors[1::2] == [skipped] * 2 and len(errors) == 4
    assert all(e.startswith("GainSelector: ") for e in errors[::2])
    # The values stored for Red were not overwritten by those stored for Blue.
    state, stored = {}, {}
    for line in simext.BagText(bag).splitlines()[2:]:
        name, text = line.split("\t")
        state[name] = text
        if name == "Gain":
            stored[(state["GainSelector"], state["Tap"])] = float(text)
    gain = simext.NewFloatNode(no_blue.node("Gain"))
    for tap in ("0", "1"):
        set_value(corv, no_blue, "Tap", tap)
        set_value(corv, no_blue, "GainSelector", "Red")
        assert corv.FloatNode_GetValue(gain) == stored[("Red", tap)] != stored[("Blue", tap)]


def test_store_and_load_arguments(corv, simext, nodes):
    bag = simext.NewFeatureBag()
    assert corv.CFeatureBag_StoreToBag(bag, nodes.map, 0) == 0
    assert corv.CFeatureBag_StoreToBag(bag, nodes.map, True) == 1
    assert simext.BagText(bag).splitlines()[2:] == ["Width\t64"]
    assert corv.CFeatureBag_StoreToBag(bag, nodes.map, -1) == corv.CFeatureBag_StoreToBag(bag, nodes.map)
    store_text = overload_text(
        "CFeatureBag_StoreToBag", NS + "CFeatureBag::StoreToBag(Corvantis::GenApi::INodeMap *,int const)",
        NS + "CFeatureBag::StoreToBag(Corvantis::GenApi::INodeMap *)")
    ptr = corv.new_CNodeMapPtr(nodes.map)
    for args in ((bag, nodes.map, 2 ** 31), (bag, nodes.map, 1.0), (bag, ptr), (bag,)):
        raises_text(NotImplementedError, store_text, corv.CFeatureBag_StoreToBag, *args)
    load_text = overload_text(
        "CFeatureBag_LoadFromBag",
        NS + "CFeatureBag::LoadFromBag(Corvantis::GenApi::INodeMap *,bool,Corvantis::GenICam::gcstring_vector *)",
        NS + "CFeatureBag::LoadFromBag(Corvantis::GenApi::INodeMap *,bool)",
        NS + "CFeatureBag::LoadFromBag(Corvantis::GenApi::INodeMap *)")
    for args in ((bag, nodes.map, 1), (bag, ptr), (bag, nodes.map, True, [])):
        raises_text(NotImplementedError, load_text, corv.CFeatureBag_LoadFromBag, *args)
    for fn in (corv.CFeatureBag_StoreToBag, corv.CFeatureBag_LoadFromBag):
        with pytest.raises(corv.CorvantisException) as info:
            fn(bag, None)
        assert info.value.errorcode == -2001


def test_info_features_and_comparison(corv, simext, nodes):
    bag = simext.NewFeatureBag()
    raises_text(TypeError, "in method 'CFeatureBag_SetInfo', argument 2 of type 'Corvantis::GenICam::gcstring &'",
                corv.CFeatureBag_SetInfo, bag, "text")
    raises_text(ValueError, "invalid null reference in method 'IPersistScript_SetInfo', argument 2 of type "
                "'Corvantis::GenICam::gcstring &'", corv.IPersistScript_SetInfo, bag, None)
    corv.CFeatureBag_SetInfo(bag, corv.new_gcstring("camera\t1"))
    raises_text(TypeError, "in method 'CFeatureBag_PersistFeature', argument 2 of type '%sIValue &'" % NS,
                corv.CFeatureBag_PersistFeature, bag, nodes.node("Width"))
    raises_text(ValueError, "invalid null reference in method 'CFeatureBag_PersistFeature', argument 2 of type "
                "'%sIValue &'" % NS, corv.CFeatureBag_PersistFeature, bag, None)
    corv.CFeatureBag_PersistFeature(bag, nodes.typed("Integer", "Width"))
    corv.IPersistScript_PersistFeature(bag, simext.NewStringNode(nodes.node("Label")))
    assert simext.BagText(bag) == "# Corvantis feature bag\n# Info: camera\\t1\nWidth\t64\nLabel\thello\n"
    copy = simext.NewFeatureBag()
    simext.BagFromText(copy, simext.BagText(bag))
    assert simext.BagText(copy) == simext.BagText(bag)
    assert corv.CFeatureBag___eq__(bag, bag) is True and corv.CFeatureBag___eq__(bag, copy) is True
    assert corv.CFeatureBag___eq__(bag, simext.NewFeatureBag()) is False
    raises_text(ValueError, "invalid null reference in method 'CFeatureBag___eq__', argument 2 of type "
                "'%sCFeatureBag const &'" % NS, corv.CFeatureBag___eq__, bag, None)
    raises_text(TypeError, "in method 'CFeatureBag___eq__', argument 2 of type '%sCFeatureBag const &'" % NS,
                corv.CFeatureBag___eq__, bag, 5)
    assert corv.CFeatureBag_GetFeatureBagHandle(bag) is not None
    with pytest.raises(corv.CorvantisException):
        simext.BagFromText(copy, "Width 64\n")  # no tab
    assert simext.BagText(copy) == simext.BagText(bag)  # a failed read changes nothing


def test_stream_functions(corv, simext, nodes):
    bag = simext.NewFeatureBag()
    for fn, args, t in ((corv.EatComments, (None,), "std::istream &"),
                        (corv.__rshift__, (None, bag), "std::istream &"),
                        (corv.__lshift__, (None, bag), "std::ostream &")):
        name = fn.__name__
        raises_text(ValueError, "invalid null reference in method '%s', argument 1 of type '%s'" % (name, t), fn, *args)
        raises_text(TypeError, "in method '%s', argument 1 of type '%s'" % (name, t), fn, 1, *args[1:])
    # Streams made by the test-control module reach the SDK.
    corv.CFeatureBag_StoreToBag(bag, nodes.map)
    out = simext.NewOutputStream()
    assert corv.__lshift__(out, bag) is not None
    assert simext.OutputText(out) == simext.BagText(bag)
    inp = simext.NewInputStream("# one\n# two\nWidth\t80\n")
    corv.EatComments(inp)
    assert simext.RemainingText(inp) == "Width\t80\n"
    read = simext.NewFeatureBag()
    corv.__rshift__(inp, read)
    assert simext.BagText(read).splitlines()[2:] == ["Width\t80"]
