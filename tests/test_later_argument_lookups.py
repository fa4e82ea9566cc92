"""A later argument's conversion that runs Python code (its attribute "this", a
sequence's own methods) may end the object an earlier proxy argument was converted to.
The wrapper converts that argument again before the call, from the proxy object its
conversion found, and it fails as it would given in that state: the argument's own
"in method" TypeError, the null-reference ValueError of a reference or value, the stand-in's SDK
error of a released node, or nothing at all for a record setter's object (which assigns
nothing).  Nothing is called on freed memory.

The cases run in child processes, each case in a namespace of its own, one after another:
before the re-check these calls crashed or read freed memory."""
import pytest

from PyCorv import _PyCorv as m

from conftest import Turns, run_python_lines

HEAD = ('<RegisterDescription ModelName="M" VendorName="V" SchemaMajorVersion="1" SchemaMinorVersion="1" '
        'SchemaSubMinorVersion="0" xmlns="http://www.genicam.org/GenApi/Version_1_1">')
XML = HEAD + ('<Integer Name="Int"><ToolTip>tip</ToolTip><Value>640</Value><Min>0</Min><Max>4096</Max></Integer>'
              '<Register Name="Reg"><Address>0</Address><Length>4</Length><AccessMode>RW</AccessMode>'
              '<pPort>Device</pPort></Register><Port Name="Device"/></RegisterDescription>')

CHILD = """
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim
nm = m.new_NodeMap()
m.NodeMap_LoadXMLFromString(nm, XML)
assert sim.ConnectMemoryPort(nm, 16)
def node(name):
    return m.NodeMap_GetNode(nm, name)
def xml_file(xml):
    import atexit, os, tempfile
    fd, path = tempfile.mkstemp(suffix=".xml")
    atexit.register(os.unlink, path)
    with os.fdopen(fd, "w") as f:
        f.write(xml)
    return path
def rect(x):
    r = m.new_InferenceBoxRect()
    m.InferenceBoxRect_topLeftXCoord_set(r, x)
    return r
class Holder:
    def __init__(self, inner):
        self.this = inner
class Victim:
    # its "this" (looked up by the later argument's conversion) ends `first` on look-up
    # number END (never when END is 0), then leads to `other`
    lookups = 0
    def __init__(self, first, other):
        self.first, self.other = first, other
    @property
    def this(self):
        Victim.lookups += 1
        if Victim.lookups == END:
            DESTROY(self.first)
        return self.other
class Sequence:
    # a sequence whose length, asked by the conversion to an array, ends `first`
    def __init__(self, first, other):
        self.first, self.items = first, other
    def __len__(self):
        if END:
            DESTROY(self.first)
        return len(self.items)
    def __getitem__(self, i):
        return self.items[i]
def made():
    first, other = MAKE
    if HOLDER == "borrowed":  # the string appending nothing lends: a borrowed proxy of it
        return m.gcstring_append(first, m.new_gcstring("")), first, other
    return (Holder(first) if HOLDER == "through this" else first), first, other
def shown(value):
    return repr(value) if isinstance(value, (bool, int, str, list, type(None))) else type(value).__name__
def outcome(call):
    try:
        return "returned " + shown(call())
    except Exception as e:
        return "%s: %s" % (type(e).__name__, e)
# given through the later argument, whose conversion runs Python code
given, first, other = made()
got = outcome(lambda: CALL(given, GIVE(first, other)))
after = outcome(lambda: AFTER(first)) if not END else ""
# the same arguments given directly, the first as that code left it
if not END:
    given, first, other = made()
direct = outcome(lambda: CALL(given, other))
direct_after = outcome(lambda: AFTER(first)) if not END else ""
print(got == direct and after == direct_after)
print(got)
print(after)
"""

T = "TypeError: in method '%s', argument %d of type '%s'"
V = "ValueError: invalid null reference in method '%s', argument %d of type '%s'"
GCS = "Corvantis::GenICam::gcstring"

# (call: how the function takes `given` (the first object, or what holds it) and the
# later argument `v`; how the first and the later argument's object are made; destroy
# function; how the later argument is given; what is read after the call that ended
# nothing; the look-up that ends the first object (the variant's own, after the
# dispatcher's); the outcome when it is ended)
CASES = [
    ("lambda f, v: m.node_vector_push_back(f, v)", "m.new_node_vector(), node('Int')", "m.delete_node_vector",
     "Victim", "m.node_vector_size", 1,
     T % ("node_vector_push_back", 1, "Corvantis::GenApi::node_vector *")),
    ("lambda f, v: m.node_vector_assign(f, 3, v)", "m.new_node_vector(), node('Int')", "m.delete_node_vector",
     "Victim", "m.node_vector_size", 1, T % ("node_vector_assign", 1, "Corvantis::GenApi::node_vector *")),
    ("lambda f, v: m.value_vector_push_back(f, v)", "m.new_value_vector(), sim.AsValue(node('Int'))",
     "m.delete_value_vector", "Victim", "m.value_vector_size", 1,
     T % ("value_vector_push_back", 1, "Corvantis::GenApi::value_vector *")),
    ("lambda f, v: m.gcstring_swap(f, v)", "m.new_gcstring('x' * 90), m.new_gcstring('yyy')", "m.delete_gcstring",
     "Victim", "m.gcstring_c_str", 1, T % ("gcstring_swap", 1, GCS + " *")),
    ("lambda f, v: m.gcstring___lt__(f, v)", "m.new_gcstring('abc' * 30), m.new_gcstring('abd')", "m.delete_gcstring",
     "Victim", "m.gcstring_c_str", 1, T % ("gcstring___lt__", 1, GCS + " const *")),
    ("lambda f, v: m.gcstring_compare(f, v)", "m.new_gcstring('abc' * 30), m.new_gcstring('abd')", "m.delete_gcstring",
     "Victim", "m.gcstring_c_str", 1, T % ("gcstring_compare", 1, GCS + " const *")),
    # an overloaded function: the variant's own look-up of its second argument ends the first
    ("lambda f, v: m.gcstring_find_first_of(f, v)", "m.new_gcstring('abc' * 30), m.new_gcstring('c')",
     "m.delete_gcstring", "Victim", "m.gcstring_c_str", 2, T % ("gcstring_find_first_of", 1, GCS + " const *")),
    # a record setter's object: None (or a destroyed one) assigns nothing
    ("lambda f, v: m.InferenceBoundingBox_rect_set(f, v)", "m.new_InferenceBoundingBox(), rect(7)",
     "m.delete_InferenceBoundingBox", "Victim",
     "lambda b: m.InferenceBoxRect_topLeftXCoord_get(m.InferenceBoundingBox_rect_get(b))", 1, "returned None"),
    # a reference parameter before the later argument
    ("lambda f, v: m.INode_GetProperty(node('Int'), 'ToolTip', f, v)", "m.new_gcstring(''), m.new_gcstring('')",
     "m.delete_gcstring", "Victim", "m.gcstring_c_str", 1, V % ("INode_GetProperty", 3, GCS + " &")),
    # an object taken by value before the later argument: copied again as it is now
    ("lambda f, v: m.NodeMap_LoadXMLFromFileInject(m.new_NodeMap(), f, v)",
     "m.new_gcstring(xml_file(XML)), m.new_gcstring(xml_file(HEAD + '<Boolean Name=\"B\"><Value>1</Value>"
     "</Boolean></RegisterDescription>'))", "m.delete_gcstring", "Victim", "lambda s: None", 1,
     V % ("NodeMap_LoadXMLFromFileInject", 2, GCS)),
    # a node whose map the later argument's look-up destroys: the released node's stand-in
    ("lambda f, v: m.INode_GetProperty(f, 'ToolTip', m.new_gcstring(''), v)", "node('Int'), m.new_gcstring('')",
     "lambda n: m.delete_NodeMap(nm)", "Victim", "m.INode_GetName", 1, "CorvantisException: "),
    # an overloaded function: the variant's own look-up of its third argument ends the first
    ("lambda f, v: m.node_vector_insert(f, 0, v)", "m.new_node_vector(), node('Int')", "m.delete_node_vector",
     "Victim", "m.node_vector_size", 2, T % ("node_vector_insert", 1, "Corvantis::GenApi::node_vector *")),
    # a sequence converted to an array
    ("lambda f, v: m.CRegisterPtr_Set(f, v)", "m.new_CRegisterPtr(node('Reg')), [1, 2, 3, 4]", "m.delete_CRegisterPtr",
     "Sequence", "lambda r: m.CRegisterPtr_Get(r, 4).tolist()", 1,
     T % ("CRegisterPtr_Set", 1, "Corvantis::GenApi::CPointer< IRegister,IBase > *")),
]
IDS = ["%s%s" % (c[0].split("m.", 1)[1].split("(", 1)[0], "-released node" if "delete_NodeMap" in c[2] else "")
       for c in CASES]


def substitutions(case, end, holder):
    """What the child's code of a case has in place of its names."""
    call, make, destroy, give, after, _, _ = case
    return [(name, "(%s)" % value if name != "MAKE" else value)
            for name, value in (("CALL", call), ("MAKE", make), ("DESTROY", destroy), ("GIVE", give),
                                ("AFTER", after), ("END", str(end)), ("HOLDER", repr(holder)))]


# The runs of one child: each in a namespace of its own, its objects gone before the next;
# a line before each says which one runs (the last one a crash leaves names the case).
RUNS = """
import gc
for i, subs in enumerate(RUNS):
    code = CODE
    for name, value in subs:
        code = code.replace(name, value)
    print("run %d" % i, flush=True)
    exec(compile(code, "<case %d>" % i, "exec"), {"__name__": "__main__"})
    gc.collect()
"""


def children(runs):
    """Runs the cases [(case, end, holder)] one after another in one child; returns the
    three lines (same, got, after) that each printed."""
    code = "HEAD = %r\nXML = %r\n" % (HEAD, XML) + CHILD
    lines = run_python_lines("CODE = %r\nRUNS = %r\n" % (code, [substitutions(*run) for run in runs]) + RUNS,
                             timeout=60 + 30 * len(runs))
    out = []
    for i in range(len(runs)):
        k = lines.index("run %d" % i)
        out.append(lines[k + 1:k + 4])
    return out


# How the first object is given: itself, through an attribute "this", or (a string) as
# the borrowed proxy its append returns, whose string the later argument's code destroys
# through the string's own proxy.
def holders(case):
    return [holder for holder in ("itself", "through this", "borrowed")
            if holder != "borrowed" or ("new_gcstring" in case[1].split(",")[0] and "delete_gcstring" in case[2])]


@pytest.mark.parametrize("case", CASES, ids=IDS)
def test_an_argument_ended_by_a_later_arguments_conversion_fails_as_given_so(case):
    """The first object is ended by the later argument's conversion: the call fails as it
    does with the ended object given directly (or, for a setter, assigns nothing); each way
    of giving the first object (one child for them all)."""
    ways = holders(case)
    for holder, (same, got, _) in zip(ways, children([(case, case[5], holder) for holder in ways])):
        assert got.startswith(case[6]) and same == "True", (holder, got, case[6])


def test_a_later_argument_whose_conversion_ends_nothing_calls_as_given_directly():
    """The later argument's "this" (or the sequence's length) runs Python code that ends
    nothing: the call gives what it gives with that argument's object given directly; every
    case (one child for them all)."""
    wrong = []
    for ident, (same, got, after) in zip(IDS, children([(case, 0, "itself") for case in CASES])):
        if not (same == "True" and not got.startswith(("TypeError", "ValueError", "CorvantisException"))):
            wrong.append((ident, got, after))
    assert not wrong, wrong


def test_the_check_reads_the_proxy_object_found_without_looking_again():
    """An earlier argument given through its attribute "this" is looked up once; the
    re-check after a later argument's Python code converts the proxy object that look-up
    found, which lives until the call returns, even when that code replaced the "this"."""
    nm = m.new_NodeMap()
    m.NodeMap_LoadXMLFromString(nm, XML)
    vec = m.new_node_vector()
    first = Turns(vec, "no proxy")

    class Later:
        @property
        def this(self):
            first.objects = ("no proxy",)  # the next look-up would find no proxy object
            return m.NodeMap_GetNode(nm, "Int").this

    m.node_vector_push_back(first, Later())
    assert first.lookups == 1 and m.node_vector_size(vec) == 1

    class Plain:
        pass

    holder = Plain()
    holder.this = m.new_gcstring("abc")

    class Replacing:
        @property
        def this(self):
            holder.this = m.new_gcstring("zzz")  # the only reference to "abc" goes
            return m.new_gcstring("abd")

    assert m.gcstring_compare(holder, Replacing()) < 0
    assert m.gcstring_c_str(holder) == "zzz"


# (function, the later argument's look-up that links the other string behind the first
# argument's proxy object, the result)
LINKED = [
    # one variant: the re-check converts the string the conversion chose ("b" < "c")
    (m.gcstring___lt__, 1, True),
    # linked during the variant's own conversion of the second argument: "b" == "b"
    (m.gcstring___eq__, 2, True),
    # linked during the dispatcher's test, before the variant converts the first argument
    # again: that conversion finds "z" first
    (m.gcstring___eq__, 1, False),
]


@pytest.mark.parametrize("fn,at,want", LINKED, ids=["%s-lookup %d" % (f.__name__, at) for f, at, _ in LINKED])
def test_a_proxy_object_linked_by_a_later_arguments_code_leaves_the_converted_one(fn, at, want):
    """The first argument is a proxy object of another type with the string "b" linked
    behind it; the later argument's look-up links "z" in front of "b".  The check after it
    looks at the string the first argument's conversion chose, not at the chain as it is
    now."""
    first = m.new_node_vector()
    b, z = m.new_gcstring("b"), m.new_gcstring("z")
    first.append(b)

    class Later:
        lookups = 0

        @property
        def this(self):
            Later.lookups += 1
            if Later.lookups == at:
                first.append(z)
            return m.new_gcstring("c" if fn is m.gcstring___lt__ else "b")

    assert fn(first, Later()) is want
    assert first.next() is z and z.next() is b


def test_the_recheck_sees_a_linked_string_destroyed_through_the_proxy_object_it_hangs_on():
    """The first argument converts to a string linked behind a proxy object of another
    type; the later argument's look-up destroys the string through that proxy object.  The
    string's own proxy object is the one cleared, so the check before the call refuses it."""
    lines = run_python_lines("""
        from PyCorv import _PyCorv as m
        first = m.new_node_vector()
        linked = m.new_gcstring("abc" * 30)
        first.append(linked)
        class Later:
            @property
            def this(self):
                m.delete_gcstring(first)
                return m.new_gcstring("abd")
        for call in (lambda: m.gcstring_compare(first, Later()), lambda: m.gcstring_length(linked),
                     lambda: m.node_vector_size(first)):
            try:
                print("returned", call())
            except TypeError as e:
                print(e)
    """)
    assert lines == [
        "in method 'gcstring_compare', argument 1 of type 'Corvantis::GenICam::gcstring const *'",
        "in method 'gcstring_length', argument 1 of type 'Corvantis::GenICam::gcstring const *'",
        "returned 0"], lines
