"""Descriptions at the engine's limits: long formulas, deep nesting, long reference
chains, register addresses beyond 64 bits, bit numbers beyond the register, names a
formula shares with its constants, and enumeration-typed values outside their entries.

Input that used to overflow the stack runs in a child interpreter, so a crash is
reported as such and does not end the test run."""
import struct

import pytest

from conftest import run_python

HEAD = ('<RegisterDescription ModelName="M" VendorName="V" SchemaMajorVersion="1" SchemaMinorVersion="1" '
        'SchemaSubMinorVersion="0" xmlns="http://www.genicam.org/GenApi/Version_1_1">')

CHILD_PRELUDE = """
from PyCorv import _PyCorv as m, _sim as sim
HEAD = %r
def load(body, inject=None):
    nm = m.new_NodeMap()
    if inject is None:
        m.NodeMap_LoadXMLFromString(nm, HEAD + body + "</RegisterDescription>")
    else:
        m.NodeMap_LoadXMLFromStringInject(nm, HEAD + body + "</RegisterDescription>", HEAD + inject + "</RegisterDescription>")
    return nm
def node(nm, name):
    return m.NodeMap_GetNode(nm, name)
""" % HEAD


def run_child(code):
    r = run_python(CHILD_PRELUDE + code, timeout=300)
    assert r.returncode == 0, (r.returncode, r.stderr[-3000:])
    return r.stdout.splitlines()


def load(corv, body):
    nm = corv.new_NodeMap()
    corv.NodeMap_LoadXMLFromString(nm, HEAD + body + "</RegisterDescription>")
    return nm


def sdk_error(corv, fn, *args):
    with pytest.raises(corv.CorvantisException) as info:
        fn(*args)
    return info.value


# ---- long formulas: one chain per precedence level, evaluated from the left -----------------


def test_formulas_of_100000_terms_evaluate():
    out = run_child(
        """
terms = 100000
x = '<Integer Name="X"><Value>3</Value></Integer>'
knives = {
    "Sum": ("IntSwissKnife", "+".join(["X"] * terms)),
    "Diff": ("IntSwissKnife", "-".join(["X"] * terms)),
    "Mixed": ("IntSwissKnife", "+".join(["X*2-1"] * terms)),
    "Logic": ("IntSwissKnife", "&&".join(["X"] * terms)),
    "FSum": ("SwissKnife", "+".join(["X/2"] * terms)),
}
body = x
for name, (kind, formula) in knives.items():
    body += '<%s Name="%s"><pVariable Name="X">X</pVariable><Formula>%s</Formula></%s>' % (kind, name, formula, kind)
body += ('<Integer Name="T"><Value>0</Value></Integer>'
         '<IntConverter Name="Conv"><pVariable Name="X">X</pVariable><FormulaTo>FROM</FormulaTo>'
         '<FormulaFrom>%s</FormulaFrom><pValue>T</pValue></IntConverter>' % "+".join(["TO+X"] * terms))
nm = load(body)
for name in ("Sum", "Diff", "Mixed", "Logic", "Conv"):
    print(name, m.IInteger_GetValue(sim.AsInteger(node(nm, name))))
print("FSum", m.IFloat_GetValue(sim.AsFloat(node(nm, "FSum"))))
del nm
print("released")
"""
    )
    assert out == ["Sum 300000", "Diff -299994", "Mixed 500000", "Logic 1", "Conv 300000", "FSum 150000.0",
                   "released"]


NESTED = {  # Python expressions that build the formula in the child
    "power": '"2" + "**2" * 100000',
    "unary": '"-" * 100000 + "1"',
    "parentheses": '"(" * 100000 + "1" + ")" * 100000',
    "ternary": '"1?" * 100000 + "1" + ":1" * 100000',
    "calls": '"ABS(" * 100000 + "1" + ")" * 100000',
}


@pytest.mark.parametrize("build", NESTED.values(), ids=NESTED.keys())
def test_deeply_nested_formula_refused_with_line(build):
    out = run_child(
        """
formula = %s
try:
    load('<Integer Name="X"><Value>1</Value></Integer>\\n<IntSwissKnife Name="K">\\n'
         '<Formula>%%s</Formula></IntSwissKnife>' %% formula)
    print("loaded")
except m.CorvantisException as e:
    print(m.CorvantisException.errorcode)
    print(e.args[0].startswith("Corvantis: XML line 3: node 'K': Formula '" + formula[:20]))
    print("nesting too deep" in e.args[0])
""" % build
    )
    assert out == ["-2001", "True", "True"]


def test_expression_errors_name_their_line(corv):
    e = sdk_error(corv, load, corv,
                  '<IntSwissKnife Name="K">\n<Expression Name="A">1 +</Expression>\n<Formula>A</Formula></IntSwissKnife>')
    assert str(e).startswith("Corvantis: XML line 2: node 'K': Formula '1 +'")


def test_integer_formula_constants_beyond_64_bits_saturate():
    # A constant past the 64-bit range reads as the largest (or smallest) value in an
    # integer formula; it went through a double that cannot hold that value (undefined
    # behaviour, so this runs apart).
    out = run_child("""
nm = load('<IntSwissKnife Name="Hi"><Constant Name="C">18446744073709551615</Constant><Formula>C</Formula>'
          '</IntSwissKnife><IntSwissKnife Name="Lo"><Constant Name="C">-1e30</Constant><Formula>C</Formula>'
          '</IntSwissKnife>')
for n in ("Hi", "Lo"):
    print(m.IInteger_GetValue(sim.AsInteger(node(nm, n))))
""")
    assert out == [str(2**63 - 1), str(-2**63)]


def test_reference_chain_of_100000_nodes():
    out = run_child(
        """
n = 100000
body = "".join('<Integer Name="N%d"><pValue>N%d</pValue></Integer>' % (i, i + 1) for i in range(n))
nm = load(body + '<Integer Name="N%d"><Value>7</Value></Integer>' % n)
print(m.IInteger_GetValue(sim.AsInteger(node(nm, "N%d" % (n - 100)))))
try:
    m.IInteger_GetValue(sim.AsInteger(node(nm, "N0")))
except m.CorvantisException as e:
    print(m.CorvantisException.errorcode)
"""
    )
    assert out == ["7", "-2004"]


# ---- nesting of XML elements --------------------------------------------------------------


def test_deep_nesting_refused_with_line():
    out = run_child(
        """
n = 100000
deep = "<Group Name='g'>\\n" * n + '<Integer Name="X"><Value>1</Value></Integer>' + "</Group>" * n
other = '<Integer Name="Y"><Value>1</Value></Integer>'
for body, inject in ((deep, None), (other, deep), (deep, other),
                     ('<Integer Name="Z"><Value>1</Value><Extension>' + "<a>\\n" * n + "</a>" * n + "</Extension></Integer>", None)):
    try:
        load(body, inject)
        print("loaded")
    except m.CorvantisException as e:
        print(e.args[0])
"""
    )
    # The root element is level 1 and shares line 1 with the first group (or <a>).
    assert out == ["Corvantis: XML line 256: elements are nested deeper than 256 levels [-2001]"] * 3 + \
                  ["Corvantis: XML line 254: elements are nested deeper than 256 levels [-2001]"]


def test_nesting_up_to_the_limit_loads(corv, simext):
    # Root element, groups, the node and its <Value>: 256 levels load, 257 do not.
    def body(groups):
        return "<Group Name='g'>" * groups + '<Integer Name="X"><Value>5</Value></Integer>' + "</Group>" * groups

    nm = load(corv, body(253))
    assert corv.IInteger_GetValue(simext.AsInteger(corv.NodeMap_GetNode(nm, "X"))) == 5
    e = sdk_error(corv, load, corv, body(254))
    assert str(e) == "Corvantis: XML line 1: elements are nested deeper than 256 levels [-2001]"


# ---- register addresses ----------------------------------------------------------------


MAX = (1 << 63) - 1


@pytest.mark.parametrize("addresses, want", [
    ([MAX], MAX),
    ([MAX, -1, 1], MAX),
    ([-MAX - 1], -MAX - 1),
    ([MAX, 1], "line 4"),
    ([-MAX - 1, -1], "line 4"),
    ([MAX, MAX, -MAX], "line 4"),  # the running sum is checked, not only the total
    ([1, 2, MAX], "line 5"),
])
def test_register_address_sum_is_checked(corv, simext, addresses, want):
    # The Port is on line 1, the IntReg on line 2, its n-th <Address> on line 2 + n.
    body = ('<Port Name="P"/>\n<IntReg Name="R">\n' + "".join("<Address>%d</Address>\n" % a for a in addresses) +
            "<Length>4</Length><pPort>P</pPort></IntReg>")
    if isinstance(want, str):
        e = sdk_error(corv, load, corv, body)
        assert str(e) == "Corvantis: XML %s: node 'R': the <Address> elements add up beyond 64 bits [-2001]" % want
        assert corv.CorvantisException.errorcode == corv.GENICAM_ERR_INVALID_ARGUMENT
    else:
        nm = load(corv, body)
        assert corv.IRegister_GetAddress(simext.AsRegister(corv.NodeMap_GetNode(nm, "R"))) == want


@pytest.mark.parametrize("bits, endian, want", [
    ("<LSB>-2147483648</LSB><MSB>7</MSB>", "LittleEndian", "-2147483648..7"),  # found by the XML fuzz run
    ("<LSB>4294967297</LSB><MSB>1</MSB>", "LittleEndian", "4294967297..1"),  # no longer taken as bit 1
    ("<Bit>32</Bit>", "LittleEndian", "32..32"),
    ("<LSB>7</LSB><MSB>3</MSB>", "LittleEndian", "7..3"),
    ("<LSB>3</LSB><MSB>7</MSB>", "BigEndian", "3..7"),
    ("<LSB>3</LSB><MSB>7</MSB>", "LittleEndian", None),
    ("<Bit>31</Bit>", "BigEndian", None),
])
def test_masked_register_bit_numbers_are_checked(corv, simext, bits, endian, want):
    body = ('<Port Name="Device"/><MaskedIntReg Name="M"><Address>0</Address><Length>4</Length><AccessMode>RW</AccessMode>'
            "<pPort>Device</pPort><Endianess>%s</Endianess>%s</MaskedIntReg>" % (endian, bits))
    if want is None:
        nm = load(corv, body)
        assert simext.ConnectMemoryPort(nm, 16)
        corv.IInteger_SetValue(simext.AsInteger(corv.NodeMap_GetNode(nm, "M")), 1)
        assert corv.IInteger_GetValue(simext.AsInteger(corv.NodeMap_GetNode(nm, "M"))) == 1
    else:
        e = sdk_error(corv, load, corv, body)
        assert str(e) == "Corvantis: XML line 1: node 'M': bits %s do not fit the register [-2001]" % want


# ---- a declared variable hides the constant of the same name ----------------------------


@pytest.mark.parametrize("kind, variables, formula, want", [
    ("SwissKnife", '<pVariable Name="G">G</pVariable><pVariable Name="E">V</pVariable>', "G * E + 0.5", 105.5),
    ("SwissKnife", '<Constant Name="PI">3</Constant>', "PI * 2", 6.0),
    ("SwissKnife", '<Expression Name="E">2 * 2</Expression>', "E + 1", 5.0),
    ("SwissKnife", '<pVariable Name="G">G</pVariable>', "LN(E) + G", 31.0),  # undeclared: the constant
    ("IntSwissKnife", '<pVariable Name="E">G</pVariable>', "E * 2", 60),
    ("IntSwissKnife", '<pVariable Name="PI">G</pVariable>', "PI / 7", 4),
])
def test_declared_variable_wins_over_constant(corv, simext, kind, variables, formula, want):
    nm = load(corv, '<Integer Name="G"><Value>30</Value></Integer><Float Name="V"><Value>3.5</Value></Float>'
                    '<%s Name="K">%s<Formula>%s</Formula></%s>' % (kind, variables, formula, kind))
    k = corv.NodeMap_GetNode(nm, "K")
    got = corv.IFloat_GetValue(simext.AsFloat(k)) if kind == "SwissKnife" else corv.IInteger_GetValue(simext.AsInteger(k))
    assert got == pytest.approx(want) and type(got) is type(want)


def test_converter_variable_named_e(corv, simext):
    nm = load(corv, '<Float Name="V"><Value>4.0</Value></Float><Float Name="T"><Value>10.0</Value></Float>'
                    '<Converter Name="C"><pVariable Name="E">V</pVariable><FormulaTo>FROM / E</FormulaTo>'
                    '<FormulaFrom>TO * E</FormulaFrom><pValue>T</pValue></Converter>')
    c = simext.AsFloat(corv.NodeMap_GetNode(nm, "C"))
    assert corv.IFloat_GetValue(c) == 40.0
    corv.IFloat_SetValue(c, 8.0)
    assert corv.IFloat_GetValue(simext.AsFloat(corv.NodeMap_GetNode(nm, "T"))) == 2.0


# ---- enumeration-typed values outside their entries ------------------------------------


def test_inference_box_type_outside_the_entries_reads_back(corv, simext):
    box = struct.pack("<BBhf5hxx", 200, 0, 4, 0.5, 1, 2, 3, 4, 0)
    res = simext.ParseInference((struct.pack("<bbh", 1, 20, 1) + box).hex())
    b = corv.InferenceBoundingBoxResult_GetBoxAt(res, 0)
    assert corv.InferenceBoundingBox_boxType_get(b) == 200
    rect = corv.InferenceBoundingBox_rect_get(b)
    assert [corv.InferenceBoxRect_topLeftXCoord_get(rect), corv.InferenceBoxRect_bottomRightYCoord_get(rect)] == [1, 4]
    corv.InferenceBoundingBox_boxType_set(b, -(1 << 31))
    assert corv.InferenceBoundingBox_boxType_get(b) == -(1 << 31)
