#!/usr/bin/env python3
"""The rules that keep the module's borrowed results sound, and the table of them.

Every pointer object the wrapper makes without ownership (a borrowed result: a method's
result, a member's, an element of a list made from a vector, the argument a director
hands a Python override) points at an object that someone else ends.  Each must stay
sound whatever the Python program does with it afterwards, by one of these rules:

  owner kept, cleared on destroy   the result points into an object Python owns (a record's
                                   member, a string's own text object, reserved words): its
                                   pointer object keeps the owner's alive and is cleared
                                   when the owner is destroyed explicitly (MemberOwners.i)
  handle kept                      the raw target of a handle (get, __deref__), the logging
                                   event's record among them: its pointer object keeps the
                                   handle's alive, and is cleared with the handle's explicit
                                   destroy (DeviceHandles.i)
  the SDK's released-object check  an object the SDK makes in its pages (node, node map,
                                   chunk data, system, interface, camera and their
                                   transport-layer records), also one a list's element holds
                                   (it ends with its map, not with the list): every
                                   conversion asks the SDK whether it was released and
                                   answers with its stand-in (Released.i)
  lent for a handler call          what a director hands a Python override by reference, of
                                   a class other than those above (the list given to an
                                   Append override): the caller lends it for the call only,
                                   and it fails with a clear error once the call returned
  nothing reachable through it     no function reads through it: an untyped result (no
                                   class; an untyped parameter takes every proxy's address
                                   alike), a stream (no function of the module makes one;
                                   those that return one return the stream given), or a
                                   place whose type no function takes

The table is computed from the generated wrapper each time (never stored): classify()
takes the wrapper's text and gives one row per conversion site, with its rule, or None
for a site no rule covers.  The rules are patterns over the result's type and the kind
of function that makes it, never a list of functions.

  python3 tools/result_rules.py build/generated/PyCorv_wrap.cxx   # prints the counts
"""
import bisect
import collections
import re
import sys

OWNER = "owner kept, cleared on destroy"
HANDLE = "handle kept"
RELEASED = "the SDK's released-object check"
LENT = "lent for a handler call"
NOTHING = "nothing reachable through it"
RULES = (OWNER, HANDLE, RELEASED, LENT, NOTHING)

# A conversion site: the generator's call that makes a pointer object.
_SITE_RE = re.compile(r"\bSWIG_(?:Internal)?NewPointerObj\(")
# A function's first line, at the start of a line (wrappers, director methods, helpers).
_HEAD_RE = re.compile(r"^(?![ \t}#/{*])[^;\n]*\b([\w:~]+)\s*\([^;\n]*$", re.M)
_WRAPPER_RE = re.compile(r"^SWIGINTERN PyObject \*_wrap_(\w+)\(")
_DIRECTOR_RE = re.compile(r"\bSwigDirector_(\w+)::(\w+)\(")
_DESCRIPTOR_RE = re.compile(r"\bSWIGTYPE_(p_\w+)")

# The types the SDK makes in its pages, which every conversion checks (Released.i:
# corv_page_type): node interfaces and typed enumerations, node maps, chunk data, and the
# system, interface and camera objects with their transport-layer records.
_NODE_KINDS = ("IBase", "INode", "IValue", "IInteger", "IFloat", "IString", "IBoolean", "ICommand",
               "IEnumeration", "IEnumEntry", "IRegister", "ICategory", "ISelector", "IReference")
_PAGE_TYPE_RE = re.compile(
    r"^p_Corvantis__(?:GenApi__(?:%s|INodeMap|INodeMapDyn|NodeMap|IDeviceInfo"
    r"|IEnumerationTT_Corvantis__\w+_t)"
    r"|ChunkData|IChunkData|ISystem|System|IInterface|Camera|CameraBase|ICameraBase"
    r"|TransportLayer(?:System|Interface|Device|Stream))$" % "|".join(_NODE_KINDS))
_STREAM_RE = re.compile(r"^p_std__[io]stream$")
# A handle of the SDK's handle template, as the object of a method.
_HANDLE_SELF_RE = re.compile(r"^  Corvantis::BasePtr< .* > \*arg1 = ", re.M)
_KEEPS_OWNER = "corv_member_keeps_owner(resultobj, obj0, arg1);"

Site = collections.namedtuple("Site", "line function kind type rule")


def _types_taken(cxx):
    """The descriptors some function converts an argument to."""
    return set(re.findall(r"\b(?:SWIG_ConvertPtr|corv_convert_\w+)\([^;]*?\bSWIGTYPE_(p_\w+)", cxx))


def _untyped_parameters_take_any(cxx):
    """True when every untyped parameter converts with no type (every proxy alike)."""
    typed = re.findall(r"SWIG_as_voidptrptr\(&arg\d+\), (\w+),", cxx)
    return all(t == "0" for t in typed)


def _streams_made(cxx):
    """Conversion sites that make a stream object the caller owns (a constructor's)."""
    return [m.group(0) for m in re.finditer(r"SWIG_NewPointerObj\([^;]*SWIGTYPE_p_std__[io]stream[^;]*OWN", cxx)]


def _owned(call):
    return "SWIG_POINTER_OWN" in call or "SWIG_POINTER_NEW" in call


def classify(cxx):
    """One Site per conversion site of the wrapper that makes a pointer object without
    ownership (rule None where no rule covers it).  A helper that converts a type it is
    given counts once per place that calls it, with that type."""
    line_starts = [0]
    for m in re.finditer("\n", cxx):
        line_starts.append(m.end())
    heads = [(m.start(), m.group(0)) for m in _HEAD_RE.finditer(cxx)]
    head_at = [h[0] for h in heads]
    taken = _types_taken(cxx)
    untyped_any = _untyped_parameters_take_any(cxx)
    no_streams_made = not _streams_made(cxx)
    sites = []

    def rule_for(ty, kind, body, before, after):
        """The rule of a result of type ty, made by a function of the given kind whose text
        is body: before and after the conversion."""
        if kind == "director":
            # what the SDK hands a Python override for the length of the call
            if _PAGE_TYPE_RE.match(ty):
                return RELEASED
            return LENT
        if ty == "p_void":
            return NOTHING if untyped_any else None
        if _STREAM_RE.match(ty):
            # the stream given as an argument, given back
            return NOTHING if no_streams_made and re.search(r"SWIGTYPE_%s\b" % ty, before) else None
        if ty.startswith("p_p_") and ty not in taken:
            return NOTHING  # a place no function takes
        keeps = _KEEPS_OWNER in after.split("return resultobj;")[0]
        if keeps and _HANDLE_SELF_RE.search(body):
            return HANDLE
        if _PAGE_TYPE_RE.match(ty):
            # an object of the SDK's pages that a list holds (a node a vector's element
            # holds) ends with its map, not with the list: the check is what keeps it sound
            return RELEASED
        if keeps:
            return OWNER
        return None

    for m in _SITE_RE.finditer(cxx):
        line = bisect.bisect_right(line_starts, m.start()) - 1
        if cxx[line_starts[line]:m.start()].lstrip().startswith("#define"):
            continue  # the macro itself
        call = cxx[m.start():cxx.index(";", m.start())]
        if _owned(call):
            continue
        i = bisect.bisect_right(head_at, m.start()) - 1
        head = heads[i][1]
        body_start = heads[i][0]
        body_end = heads[i + 1][0] if i + 1 < len(heads) else len(cxx)
        body = cxx[body_start:body_end]
        after = cxx[m.start():body_end]
        w, d = _WRAPPER_RE.match(head), _DIRECTOR_RE.search(head)
        desc = _DESCRIPTOR_RE.search(call)
        if w:
            name, kind = w.group(1), "wrapper"
        elif d:
            name, kind = "SwigDirector_%s::%s" % d.groups(), "director"
        else:
            name, kind = head.split("(")[0].split()[-1].lstrip("*"), "helper"
        if desc:
            ty = desc.group(1)
            sites.append(Site(line + 1, name, kind, ty, rule_for(ty, kind, body, cxx[body_start:m.start()], after)))
            continue
        # a helper converting a type it is given: each place that calls it, with its type
        callers = list(re.finditer(r"\b%s\(([^;]*?)\bSWIGTYPE_(p_\w+)\)" % re.escape(name), cxx))
        if callers:
            for c in callers:
                cl = bisect.bisect_right(line_starts, c.start()) - 1
                ci = bisect.bisect_right(head_at, c.start()) - 1
                cw = _WRAPPER_RE.match(heads[ci][1])
                cname = cw.group(1) if cw else name
                cbody = cxx[heads[ci][0]:heads[ci + 1][0] if ci + 1 < len(heads) else len(cxx)]
                sites.append(Site(cl + 1, cname, "list element", c.group(2),
                                  rule_for(c.group(2), "wrapper", cbody, cbody, "")))
            continue
        if name == "SWIG_PropagateClientData" and re.search(r"swig_const_table\[\] = \{\n\{0, 0, 0, 0\.0, 0, 0\}\};", cxx):
            continue  # the table of pointer constants is empty: it converts nothing
        sites.append(Site(line + 1, name, kind, call, None))
    return sites


def page_kind(ty):
    """The kind of object of the SDK's pages a result type is (its class without the
    namespaces; every typed enumeration is the one kind "IEnumerationT"), or None."""
    if not _PAGE_TYPE_RE.match(ty):
        return None
    name = ty[len("p_Corvantis__"):]
    name = name[len("GenApi__"):] if name.startswith("GenApi__") else name
    return "IEnumerationT" if name.startswith("IEnumerationTT_") else name


def counts(sites):
    c = collections.Counter(s.rule for s in sites)
    return {r: c.get(r, 0) for r in RULES + (None,)}


def main(argv):
    with open(argv[1], encoding="utf-8") as f:
        sites = classify(f.read())
    for rule, n in counts(sites).items():
        print("%5d  %s" % (n, rule or "NO RULE"))
    for s in sites:
        if s.rule is None:
            print("no rule: line %d %s (%s) %s" % (s.line, s.function, s.kind, s.type))
    return 0 if all(s.rule for s in sites) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
