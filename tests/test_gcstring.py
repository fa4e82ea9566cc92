"""The GenICam string class gcstring and the module-wide gcstring conversion rule:
construction and its dispatch, editing, comparisons, searches, substrings, npos,
and how str, bytes, None, NUL characters, lone surrogates and invalid UTF-8 cross
the boundary in both directions."""
import os

import pytest

from conftest import growth_env, run_python, run_python_lines

NPOS = 4294967295
UNI_BAD = "\udc80"


@pytest.fixture
def mk(corv):
    """Makes a gcstring (bare owning proxy) from a text."""
    return lambda text="": corv.new_gcstring(text)


def text_of(corv, s):
    return corv.gcstring_c_str(s)


# ---- construction ---------------------------------------------------------------------

CTOR_CASES = [
    ((), ""),
    (("abc",), "abc"),
    (("abcdef", 3), "abc"),
    (("ab", 10), "ab"),  # never past the text's NUL
    ((3, "x"), "xxx"),
    ((2, 65), "AA"),  # char given as its code
    ((2, ""), "\0\0"),  # empty str is the NUL character
    ((0, "x"), ""),
    (("a\0b",), "a"),  # the text is cut at its NUL
]


@pytest.mark.parametrize("args, text", CTOR_CASES)
def test_constructor_variants(corv, args, text):
    s = corv.new_gcstring(*args)
    assert type(s).__name__ == "SwigPyObject"  # constructors return the bare proxy
    assert s.own()
    assert corv.gcstring_size(s) == len(text)
    if "\0" not in text:
        assert corv.gcstring_c_str(s) == text


def test_copy_constructor_is_chosen_for_a_proxy_and_copies(corv, mk):
    src = mk("hello")
    cp = corv.new_gcstring(src)
    corv.gcstring_assign(src, "changed")
    assert text_of(corv, cp) == "hello"


CTOR_PROTOTYPES = (
    "Wrong number or type of arguments for overloaded function 'new_gcstring'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    Corvantis::GenICam::gcstring::gcstring()\n"
    "    Corvantis::GenICam::gcstring::gcstring(char const *)\n"
    "    Corvantis::GenICam::gcstring::gcstring(char const *,size_t)\n"
    "    Corvantis::GenICam::gcstring::gcstring(size_t,char)\n"
    "    Corvantis::GenICam::gcstring::gcstring(Corvantis::GenICam::gcstring const &)\n"
)


@pytest.mark.parametrize(
    "args",
    [(b"abc",), (3, "xy"), (5,), (UNI_BAD,), ("a", -1), (3, 256), (1, 2, 3), (1.5,)],
    ids=["bytes", "two-char", "int-alone", "surrogate", "negative-n", "char-256", "three", "float"],
)
def test_constructor_no_variant(corv, args):
    with pytest.raises(NotImplementedError) as ei:
        corv.new_gcstring(*args)
    assert str(ei.value) == CTOR_PROTOTYPES


def test_constructor_none_selects_copy_and_raises(corv):
    with pytest.raises(ValueError) as ei:
        corv.new_gcstring(None)
    assert str(ei.value) == (
        "invalid null reference in method 'new_gcstring', argument 1 of type 'Corvantis::GenICam::gcstring const &'"
    )


# ---- queries and editing ----------------------------------------------------------------


def test_size_queries(corv, mk):
    s = mk("abc")
    assert (corv.gcstring_size(s), corv.gcstring_length(s), corv.gcstring_empty(s)) == (3, 3, False)
    assert corv.gcstring_empty(mk()) is True
    assert 0 < corv.gcstring_max_size(s) <= NPOS
    corv.gcstring_resize(s, 5)
    assert corv.gcstring_size(s) == 5 and corv.gcstring_c_str(s) == "abc"  # NUL filled
    corv.gcstring_resize(s, 1)
    assert corv.gcstring_c_str(s) == "a"


def test_append_and_assign_return_borrowed_proxies_of_the_same_string(corv, mk):
    s = mk("ab")
    r = corv.gcstring_append(s, 2, "x")
    assert type(r).__name__ == "gcstring" and not r.this.own()
    assert text_of(corv, s) == "abxx"
    corv.gcstring_append(r, mk("!"))  # r is the same native string
    assert text_of(corv, s) == "abxx!"
    del r
    assert text_of(corv, s) == "abxx!"  # releasing the borrowed proxy frees nothing


ASSIGN_CASES = [
    (("abc",), "abc"),  # assign(const char *)
    (("abcdef", 2), "ab"),  # assign(const char *, size_t)
    ((3, "z"), "zzz"),  # assign(size_t, char)
    (("",), ""),
]


@pytest.mark.parametrize("args, text", ASSIGN_CASES)
def test_assign_variants(corv, mk, args, text):
    s = mk("old")
    r = corv.gcstring_assign(s, *args)
    assert text_of(corv, s) == text and text_of(corv, r) == text


def test_assign_from_gcstring_and_none(corv, mk):
    s = mk("old")
    corv.gcstring_assign(s, mk("new"))
    assert text_of(corv, s) == "new"
    with pytest.raises(ValueError, match=r"invalid null reference in method 'gcstring_assign', argument 2 of type 'Corvantis::GenICam::gcstring const &'"):
        corv.gcstring_assign(s, None)
    with pytest.raises(NotImplementedError, match=r"gcstring::assign\(char const \*,size_t\)\n$"):
        corv.gcstring_assign(s, b"bytes")


@pytest.mark.parametrize("args", [("x",), (b"x",), (5,)])
def test_append_takes_no_text(corv, mk, args):
    with pytest.raises(NotImplementedError) as ei:
        corv.gcstring_append(mk("a"), *args)
    assert str(ei.value).endswith(
        "    Corvantis::GenICam::gcstring::append(Corvantis::GenICam::gcstring const &)\n"
        "    Corvantis::GenICam::gcstring::append(size_t,char)\n"
    )


def test_swap_and_compare(corv, mk):
    a, b = mk("a"), mk("b")
    assert corv.gcstring_compare(a, b) < 0 < corv.gcstring_compare(b, a)
    assert corv.gcstring_compare(a, mk("a")) == 0
    corv.gcstring_swap(a, b)
    assert (text_of(corv, a), text_of(corv, b)) == ("b", "a")
    with pytest.raises(TypeError, match=r"^in method 'gcstring_swap', argument 2 of type 'Corvantis::GenICam::gcstring &'$"):
        corv.gcstring_swap(a, "x")
    with pytest.raises(TypeError, match=r"^in method 'gcstring_compare', argument 2 of type 'Corvantis::GenICam::gcstring const &'$"):
        corv.gcstring_compare(a, "abc")
    with pytest.raises(ValueError, match="invalid null reference in method 'gcstring_compare'"):
        corv.gcstring_compare(a, None)


# ---- comparisons --------------------------------------------------------------------------


@pytest.mark.parametrize(
    "operand, eq",
    [("abc", True), ("abd", False), ("", False), ("gcs:abc", True), ("gcs:x", False),
     (5, NotImplemented), (b"abc", NotImplemented), (UNI_BAD, NotImplemented), (1.0, NotImplemented)],
)
def test_eq_ne_dispatch(corv, mk, operand, eq):
    s = mk("abc")
    if isinstance(operand, str) and operand.startswith("gcs:"):
        operand = mk(operand[4:])
    assert corv.gcstring___eq__(s, operand) is eq
    ne = NotImplemented if eq is NotImplemented else (not eq)
    assert corv.gcstring___ne__(s, operand) is ne


@pytest.mark.parametrize("fn", ["gcstring___eq__", "gcstring___ne__"])
def test_eq_ne_none_raises(corv, mk, fn):
    with pytest.raises(ValueError) as ei:
        getattr(corv, fn)(mk("a"), None)
    assert str(ei.value) == (
        f"invalid null reference in method '{fn}', argument 2 of type 'Corvantis::GenICam::gcstring const &'"
    )


@pytest.mark.parametrize("fn", ["gcstring___lt__", "gcstring___gt__"])
def test_single_variant_comparisons_raise(corv, mk, fn):
    a, b = mk("a"), mk("b")
    assert getattr(corv, fn)(a, b) is (fn == "gcstring___lt__")
    for bad in (5, "b"):
        with pytest.raises(TypeError) as ei:
            getattr(corv, fn)(a, bad)
        assert str(ei.value) == f"in method '{fn}', argument 2 of type 'Corvantis::GenICam::gcstring const &'"
    with pytest.raises(ValueError):
        getattr(corv, fn)(a, None)


def test_python_operators_on_proxy_class():
    import PyCorv

    s = PyCorv.gcstring("abc")
    assert s == "abc" and s == PyCorv.gcstring("abc") and not (s != "abc")
    assert (s == 5) is False and (s != 5) is True  # NotImplemented falls back to identity
    assert (s == b"abc") is False
    assert PyCorv.gcstring("a") < PyCorv.gcstring("b")
    assert repr(s) == "abc"
    with pytest.raises(TypeError):
        s < 5


# ---- searches and substrings ------------------------------------------------------------

FIND_CASES = [
    # (haystack, args after self, expected); "gcs:" marks a gcstring proxy argument
    ("abcabc", ("gcs:bc",), 1),
    ("abcabc", ("gcs:bc", 2), 4),
    ("abcabc", ("gcs:bcz", 0, 2), 1),  # first two characters of the string
    ("abcabc", ("c",), 2),  # one character: the char form
    ("abcabc", (99,), 2),  # int: the char form
    ("abcabc", ("c", 3), 5),
    ("abcabc", ("bc",), 1),  # longer text: the text form
    ("abcabc", ("bc", 2), 4),
    ("abcabc", ("c", 3, 1), 5),  # four items: the text form with a count
    ("abcabc", ("cz", 0, 1), 2),
    ("abcabc", ("z",), NPOS),
    ("abcabc", ("",), NPOS),  # empty str: searches for NUL
    ("abcabc", ("a", 10), NPOS),  # offset beyond the end: not found
    ("abcabc", ("gcs:a", NPOS), NPOS),
]


@pytest.mark.parametrize("hay, args, expected", FIND_CASES)
def test_find(corv, mk, hay, args, expected):
    args = tuple(mk(a[4:]) if isinstance(a, str) and a.startswith("gcs:") else a for a in args)
    assert corv.gcstring_find(mk(hay), *args) == expected


@pytest.mark.parametrize("args", [(256,), (-1,), (b"a",), (UNI_BAD,), ("a", -1), ("a", 0, -1), (5, 0, 1), ()])
def test_find_no_variant(corv, mk, args):
    with pytest.raises(NotImplementedError) as ei:
        corv.gcstring_find(mk("abc"), *args)
    lines = str(ei.value).split("\n")
    assert lines[0] == "Wrong number or type of arguments for overloaded function 'gcstring_find'."
    assert lines[2:10] == [
        "    Corvantis::GenICam::gcstring::find(char,size_t) const",
        "    Corvantis::GenICam::gcstring::find(char) const",
        "    Corvantis::GenICam::gcstring::find(Corvantis::GenICam::gcstring const &,size_t) const",
        "    Corvantis::GenICam::gcstring::find(Corvantis::GenICam::gcstring const &) const",
        "    Corvantis::GenICam::gcstring::find(Corvantis::GenICam::gcstring const &,size_t,size_t) const",
        "    Corvantis::GenICam::gcstring::find(char const *,size_t) const",
        "    Corvantis::GenICam::gcstring::find(char const *) const",
        "    Corvantis::GenICam::gcstring::find(char const *,size_t,size_t) const",
    ]


def test_find_none_selects_the_string_form(corv, mk):
    with pytest.raises(ValueError) as ei:
        corv.gcstring_find(mk("abc"), None)
    assert str(ei.value) == (
        "invalid null reference in method 'gcstring_find', argument 2 of type 'Corvantis::GenICam::gcstring const &'"
    )


@pytest.mark.parametrize(
    "fn, hay, chars, offset, expected",
    [
        ("gcstring_find_first_of", "hello world", "ow", None, 4),
        ("gcstring_find_first_of", "hello world", "ow", 5, 6),
        ("gcstring_find_first_of", "hello", "xyz", None, NPOS),
        ("gcstring_find_first_not_of", "aaab", "a", None, 3),
        ("gcstring_find_first_not_of", "aaa", "a", None, NPOS),
        ("gcstring_find_first_not_of", "abab", "a", 2, 3),
    ],
)
def test_find_first_of_and_not_of(corv, mk, fn, hay, chars, offset, expected):
    args = (mk(hay), mk(chars)) + (() if offset is None else (offset,))
    assert getattr(corv, fn)(*args) == expected


@pytest.mark.parametrize("fn", ["gcstring_find_first_of", "gcstring_find_first_not_of"])
def test_find_first_of_takes_only_gcstring(corv, mk, fn):
    with pytest.raises(NotImplementedError) as ei:
        getattr(corv, fn)(mk("abc"), "a")
    name = fn[len("gcstring_"):]
    assert f"    Corvantis::GenICam::gcstring::{name}(Corvantis::GenICam::gcstring const &,size_t) const\n" in str(ei.value)
    with pytest.raises(ValueError, match=f"invalid null reference in method '{fn}', argument 2"):
        getattr(corv, fn)(mk("abc"), None)


@pytest.mark.parametrize(
    "args, text",
    [((), "abcdef"), ((2,), "cdef"), ((2, 3), "cde"), ((6,), ""), ((0, 0), ""), ((1, NPOS), "bcdef"), ((4, 100), "ef")],
)
def test_substr(corv, mk, args, text):
    r = corv.gcstring_substr(mk("abcdef"), *args)
    assert type(r).__name__ == "gcstring" and r.this.own()
    assert text_of(corv, r) == text


@pytest.mark.parametrize("offset", [7, 100, NPOS])
def test_substr_beyond_the_end_is_an_sdk_error(corv, mk, offset):
    with pytest.raises(corv.CorvantisException):
        corv.gcstring_substr(mk("abcdef"), offset)
    assert corv.CorvantisException.errorcode == corv.GENICAM_ERR_OUT_OF_RANGE


@pytest.mark.parametrize("args", [(-1,), (0, -1), (1 << 32,), ("1",), (0, 1, 2)])
def test_substr_no_variant(corv, mk, args):
    with pytest.raises(NotImplementedError) as ei:
        corv.gcstring_substr(mk("abc"), *args)
    assert str(ei.value).endswith(
        "    Corvantis::GenICam::gcstring::substr(size_t,size_t) const\n"
        "    Corvantis::GenICam::gcstring::substr(size_t) const\n"
        "    Corvantis::GenICam::gcstring::substr() const\n"
    )


def test_substr_result_outlives_its_source(corv):
    src = corv.new_gcstring("abcdef")
    part = corv.gcstring_substr(src, 3)
    corv.delete_gcstring(src)
    assert text_of(corv, part) == "def"


# ---- npos ----------------------------------------------------------------------------------


def test_npos(corv):
    assert corv.cvar.gcstring_npos == NPOS
    assert corv.gcstring__npos() == NPOS
    assert str(corv.cvar) == "(gcstring_npos, EVENT_TIMEOUT_INFINITE, EVENT_TIMEOUT_NONE)"
    with pytest.raises(AttributeError, match="Variable gcstring_npos is read-only."):
        corv.cvar.gcstring_npos = 1


# ---- null self, release ----------------------------------------------------------------------


@pytest.mark.parametrize(
    "fn, args, self_type",
    [
        ("gcstring_c_str", (), "Corvantis::GenICam::gcstring const *"),
        ("gcstring_find", ("a",), "Corvantis::GenICam::gcstring const *"),
        ("gcstring_substr", (), "Corvantis::GenICam::gcstring const *"),
        ("gcstring___eq__", ("a",), "Corvantis::GenICam::gcstring const *"),
        ("gcstring_append", (2, "x"), "Corvantis::GenICam::gcstring *"),
    ],
)
def test_none_as_self_raises_argument_1_error(corv, fn, args, self_type):
    with pytest.raises(TypeError) as ei:
        getattr(corv, fn)(None, *args)
    assert str(ei.value) == f"in method '{fn}', argument 1 of type '{self_type}'"


def test_delete_gcstring(corv):
    s = corv.new_gcstring("x")
    assert corv.delete_gcstring(s) is None
    assert not s.own()
    assert corv.delete_gcstring(None) is None


# ---- the conversion rule of const gcstring & parameters ---------------------------------
# TextBytes (test-control module) reports the bytes the SDK received, in hex; UrlEncode
# is a one-variant module function; Tokenize and GetValueOfEnvironmentVariable are
# overloaded.

CREF_CASES = [
    ("abc", "616263"),
    ("é", "c3a9"),
    ("a\0b", "61"),
    (b"a\0b", "61"),
    (b"\xff\xfe", "fffe"),  # bytes pass undecoded
    (bytearray(b"x"), ValueError),
    ("", ""),
    (b"", ""),
    (None, ValueError),
    (5, ValueError),
    (1.5, ValueError),
    (UNI_BAD, UnicodeEncodeError),
]


@pytest.mark.parametrize("value, expected", CREF_CASES)
def test_cref_rule_single_variant(simext, value, expected):
    if isinstance(expected, type):
        with pytest.raises(expected) as ei:
            simext.TextBytes(value)
        if expected is ValueError:
            assert str(ei.value) == "Input not of type str."
    else:
        assert simext.TextBytes(value) == expected


def test_cref_rule_subclasses(simext):
    class S(str):
        pass

    class B(bytes):
        pass

    assert simext.TextBytes(S("ab")) == "6162"
    assert simext.TextBytes(B(b"ab")) == "6162"


def test_cref_rule_in_module_function(corv):
    assert corv.UrlEncode(b"a b") == corv.UrlEncode("a b") == "a%20b"
    assert corv.UrlEncode(b"a\0 b") == "a"
    for bad in (None, 3):
        with pytest.raises(ValueError, match=r"^Input not of type str\.$"):
            corv.UrlEncode(bad)


@pytest.mark.parametrize("fn", ["Tokenize", "GetValueOfEnvironmentVariable"])
def test_cref_rule_overloaded(corv, fn):
    f = getattr(corv, fn)
    with pytest.raises(NotImplementedError, match=f"overloaded function '{fn}'"):
        f(b"HOME")
    with pytest.raises(NotImplementedError):
        f(UNI_BAD)
    with pytest.raises(ValueError, match=r"^Input not of type str\.$"):
        f(None)  # None passes the variant test, then fails the conversion


# ---- results ---------------------------------------------------------------------------------


def test_result_is_strict_utf8_cut_at_nul(corv):
    assert corv.UrlDecode("a%C3%A9") == "aé"
    assert corv.UrlDecode("ab%00cd") == "ab"
    with pytest.raises(UnicodeDecodeError):
        corv.UrlDecode("%FF")


def test_c_str_and_repr_use_surrogateescape(corv):
    s = corv.new_gcstring(2, 0xFF)
    assert corv.gcstring_c_str(s) == "\udcff\udcff"
    assert corv.gcstring___repr__(s) == "\udcff\udcff"
    assert corv.gcstring_c_str(corv.new_gcstring("é")) == "é"


def test_string_list_element_invalid_utf8(corv):
    # "é" is C3 A9 and "©" is C2 A9: splitting at A9 leaves the lone byte C3.
    with pytest.raises(UnicodeDecodeError):
        corv.Tokenize("é", "©")


@pytest.mark.skipif(os.environ.get("PYCORV_SANITIZE") == "1",
                    reason="AddressSanitizer's quarantine and shadow memory make the process size meaningless")
def test_temporaries_freed_on_every_path():
    # A large text converted and thrown away many times, on success and failure paths,
    # must not accumulate: the process stays far below what a leak would take.
    r = run_python(
        """
        import resource
        from PyCorv import _PyCorv as m
        big = b"x" * (4 << 20)
        for i in range(200):
            m.UrlDecode(big)
            try:
                m.GetValueOfEnvironmentVariable(big.decode(), None)
            except ValueError:
                pass
        print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
        """
    )
    assert r.returncode == 0, r.stderr
    assert int(r.stdout.split()[-1]) < 400 * 1024  # KiB; a leak would be about 1.6 GiB


def test_a_string_its_proxy_owns_is_freed_with_the_proxy():
    # A string goes when the proxy that owns it goes, whichever form the proxy takes
    # and however it ends; strings lent out (append's result) stay with their owner.
    lines = run_python_lines("""
        import gc
        import PyCorv
        from PyCorv import _PyCorv as m
        def rss():
            with open("/proc/self/statm") as f:
                return int(f.read().split()[1]) * 4096
        big = "x" * (256 << 10)
        owner = m.new_gcstring("kept")
        makers = {
            "bare proxy": lambda: m.new_gcstring(big),
            "proxy class": lambda: PyCorv.gcstring(big),
            "copy": lambda: m.new_gcstring(m.new_gcstring(big)),
            "substring": lambda: m.gcstring_substr(m.new_gcstring(big), 1),
            "in a cycle": lambda: (lambda a: a.append(a) or a)([m.new_gcstring(big)]),
        }
        for name, make in makers.items():
            for _ in range(20):
                make()
            gc.collect()
            start = rss()
            for _ in range(400):  # 100 MiB if they stayed
                x = make()
                m.gcstring_append(owner, m.new_gcstring("")).size()  # a lent string, dropped
                del x
            gc.collect()
            print(name, (rss() - start) >> 20)
        print("owner", m.gcstring_c_str(owner))
        """, env=growth_env())
    assert lines[-1] == "owner kept"
    grown = {line.rsplit(" ", 1)[0]: int(line.rsplit(" ", 1)[1]) for line in lines[:-1]}
    assert grown and all(mb < 24 for mb in grown.values()), grown
