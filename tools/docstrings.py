#!/usr/bin/env python3
"""Documentation strings of the method table, rebuilt from the interface's XML tree.

The wrapper generator writes its own docstring layout; the module documents every
function in the older layout that Python users of this SDK know.  This module reads
the tree that `swig -xmlout` writes for the same interface (run with `-doxygen`, so
that the header comments of the SDK ride along on the declarations) and rewrites
the documentation field of every row of `SwigMethods`:

* one block per variant, in prototype order, every default-argument form included;
* every variant but the last is written with the member's own name (a constructor
  with its class's name), without the object parameter and with the defaults that
  convert to Python literals; the last one with the module function's name, all its
  parameters and no defaults, `self` first;
* a block is the signature line, then (when the variant has parameters) an empty
  line, "Parameters", "----------" and one "name: type" line per parameter;
* where the SDK header documents the member, its prototype and comment follow;
* a function with one parameterless variant and no SDK text is its bare signature;
* `<Class>_swigregister`, `disown_<Class>` and `SWIG_PyInstanceMethod_New` carry none.

SDK text comes from an explicit `%feature("docstring")` when an interface file sets
one, else from the doxygen comment of the declaration: the prototype (the return
type on its own line when it is a single word), then the comment.  A one-line `//!`
or `///` comment, or an `@brief` paragraph, continues the prototype's paragraph; a
`/** ... */` block starts its own paragraphs.  Paragraphs are filled to 70 columns
and the text ends with a blank and a line break.  An empty comment (`/** */`)
documents the member with its prototype alone.
"""
import keyword
import re
import textwrap
import xml.etree.ElementTree as ET

# Elements of the XML tree that are not declarations.
_STRUCTURAL = {
    "attributelist", "attribute", "parmlist", "parm", "templateparms", "kwargs",
    "baselist", "base", "privatebaselist", "protectedbaselist", "throws",
    "pattern", "typescope",
}


class DocError(Exception):
    pass


class Node:
    __slots__ = ("tag", "a", "parms", "children", "parent", "bases", "tparms")

    def __init__(self, tag, parent):
        self.tag = tag
        self.a = {}
        self.parms = []
        self.children = []
        self.parent = parent
        self.bases = []
        self.tparms = []

    def get(self, key, default=None):
        return self.a.get(key, default)

    def ancestor(self, *tags):
        n = self.parent
        while n is not None:
            if n.tag in tags:
                return n
            n = n.parent
        return None


def load_tree(path):
    """Reads the XML tree into Node records (declarations only)."""
    root = Node("top", None)
    stack = []
    for event, elem in ET.iterparse(path, events=("start", "end")):
        tag = elem.tag
        if event == "start":
            parent_node = root
            for s in reversed(stack):
                if s[1] is not None:
                    parent_node = s[1]
                    break
            if tag not in _STRUCTURAL:
                node = Node(tag, parent_node)
                parent_node.children.append(node)
                stack.append([tag, node, None])
            elif tag == "parm":
                stack.append([tag, None, {}])
            else:
                stack.append([tag, None, None])
            continue
        entry = stack.pop()
        if tag == "attribute":
            if len(stack) >= 2 and stack[-1][0] == "attributelist":
                owner = stack[-2]
                if owner[2] is not None:
                    owner[2][elem.get("name")] = elem.get("value")
                elif owner[1] is not None:
                    owner[1].a[elem.get("name")] = elem.get("value")
        elif tag == "parm":
            parm = entry[2]
            if len(stack) >= 3 and stack[-2][0] == "attributelist" and stack[-3][1] is not None:
                if stack[-1][0] == "parmlist":
                    stack[-3][1].parms.append(parm)
                elif stack[-1][0] == "templateparms":
                    stack[-3][1].tparms.append(parm)
        elif tag == "base":
            if len(stack) >= 3 and stack[-1][0] == "baselist" and stack[-3][1] is not None:
                stack[-3][1].bases.append(elem.get("name"))
        elem.clear()
    return root


# ---------------------------------------------------------------------------
# SWIG type strings ("p.q(const).char" and the like)
# ---------------------------------------------------------------------------

def split_type(t):
    """Splits a type string into its prefix elements and the base type."""
    elems = []
    i, n = 0, len(t)
    while i < n:
        c = t[i]
        if c in "prz" and i + 1 < n and t[i + 1] == ".":
            elems.append(t[i:i + 2])
            i += 2
            continue
        if c in "qafm" and i + 1 < n and t[i + 1] == "(":
            depth, j = 0, i + 1
            while j < n:
                if t[j] == "(":
                    depth += 1
                elif t[j] == ")":
                    depth -= 1
                    if depth == 0:
                        break
                j += 1
            if j + 1 < n and t[j + 1] == ".":
                elems.append(t[i:j + 2])
                i = j + 2
                continue
        break
    elems.append(t[i:])
    return elems


def _elem_parm(e):
    return e[2:-2]


def _split_args(s):
    out, depth, cur = [], 0, ""
    for c in s:
        if c in "(<":
            depth += 1
        elif c in ")>":
            depth -= 1
        if c == "," and depth == 0:
            out.append(cur)
            cur = ""
        else:
            cur += c
    if cur or out:
        out.append(cur)
    return out


def namestr(base):
    """A base type name as C++ writes it ("CPointer< IInteger,IBase >")."""
    k = base.find("<(")
    if k < 0:
        return base
    depth, j = 0, k + 1
    while j < len(base):
        if base[j] == "(":
            depth += 1
        elif base[j] == ")":
            depth -= 1
            if depth == 0:
                break
        j += 1
    args = _split_args(base[k + 2:j])
    inner = ",".join(type_str(a) for a in args)
    rest = base[j + 2:]  # after ")>"
    return base[:k] + "< " + inner + " >" + namestr(rest)


def type_str(t, name=""):
    """The C++ text of a type, as the wrapper generator writes it."""
    elems = split_type(t)
    result = name
    for i, e in enumerate(elems):
        nxt = elems[i + 1] if i + 1 < len(elems) else None
        fwd = nxt
        if nxt and nxt.startswith("q(") and i + 2 < len(elems):
            fwd = elems[i + 2]
        if i == len(elems) - 1:
            if e == "v(...)":
                result = "..." + result
            else:
                result = namestr(e) + " " + result
        elif e.startswith("q("):
            result = _elem_parm(e) + " " + result
        elif e == "p.":
            result = "*" + result
            if fwd and (fwd.startswith("f(") or fwd.startswith("a(")):
                result = "(" + result + ")"
        elif e in ("r.", "z."):
            result = ("&" if e == "r." else "&&") + result
            if fwd and (fwd.startswith("f(") or fwd.startswith("a(")):
                result = "(" + result + ")"
        elif e.startswith("a("):
            result = result + "[" + _elem_parm(e) + "]"
        elif e.startswith("f("):
            args = _split_args(_elem_parm(e))
            result = result + "(" + ",".join(type_str(a) for a in args) + ")"
        elif e.startswith("m("):
            result = _elem_parm(e) + "::*" + result
    return result.rstrip(" ")


def proto_type_str(t, as_written=False):
    """A type as the SDK reference prints prototypes: cv-qualifiers of the base
    type first ("const BasePtr &", "const int"); a template declaration's own
    template ids spaced as written ("CPointer< T, B >")."""
    elems = split_type(t)
    lead = ""
    if len(elems) >= 2 and elems[-2].startswith("q("):
        lead = _elem_parm(elems[-2]) + " "
        elems = elems[:-2] + elems[-1:]
    s = lead + type_str("".join(elems))
    if as_written:
        s = re.sub(r"<\s*([^<>]*?)\s*>", lambda m: "< " + ", ".join(
            a.strip() for a in m.group(1).split(",")) + " >", s)
    return s


def strip_qualifiers(t):
    return "".join(e for e in split_type(t) if not e.startswith("q("))


def _norm(name):
    return name.replace(" ", "")


def _unqualify(name):
    return re.sub(r"\b\w+::", "", _norm(name))


# ---------------------------------------------------------------------------
# The tree's index: classes, enumerations, typedefs, module functions
# ---------------------------------------------------------------------------

def _scope_of(node):
    """Qualified scope prefix of a declaration ("Corvantis::GenApi::")."""
    n = node.parent
    while n is not None:
        if n.tag == "class":
            return _norm(n.get("name", "")) + "::"
        if n.tag == "namespace":
            parts = []
            m = n
            while m is not None:
                if m.tag == "namespace" and m.get("name"):
                    parts.append(m.get("name"))
                m = m.parent
            return "::".join(reversed(parts)) + "::"
        n = n.parent
    return ""


class Entry:
    """One module function: its variants in prototype order."""

    def __init__(self, kind, cls, smart=None):
        self.kind = kind      # method, static, function, ctor, dtor, get, set, sget, sset
        self.cls = cls        # class whose function it is (the smart pointer for forwarders)
        self.smart = smart    # pointee class for smart-pointer forwarders
        self.nodes = []


class Tree:
    def __init__(self, root):
        self.root = root
        self.classes = {}       # normalised qualified name -> class node
        self.classes_short = {}
        self.enums = set()
        self.typedefs = {}
        self.templates = {}
        self.ftemplates = {}    # qualified name -> function template nodes
        self.entries = {}
        self._index(root)
        self._entries()

    # -- index -------------------------------------------------------------
    def _walk(self, node, in_template=False):
        for c in node.children:
            yield c, in_template
            yield from self._walk(c, in_template or c.tag == "template")

    def _index(self, root):
        for n, in_tmpl in self._walk(root):
            if in_tmpl:
                if n.tag == "template" and n.get("templatetype") == "class":
                    self.templates.setdefault(_scope_of(n) + n.get("name", ""), n)
                continue
            if n.tag == "template" and n.get("templatetype") == "class":
                self.templates.setdefault(_scope_of(n) + n.get("name", ""), n)
            if n.tag == "template" and n.get("templatetype") == "cdecl":
                self.ftemplates.setdefault(_scope_of(n) + n.get("name", ""), []).append(n)
            if n.tag == "class" and n.get("name"):
                key = _norm(n.get("name"))
                self.classes.setdefault(key, n)
                self.classes_short.setdefault(_unqualify(key), n)
            elif n.tag == "enum" and n.get("name"):
                for key in ("name", "tdname"):
                    if n.get(key):
                        self.enums.add(_norm(n.get(key)))
                        self.enums.add(_unqualify(n.get(key)))
            elif n.tag == "cdecl" and n.get("kind") == "typedef" and n.get("name"):
                full = _norm(_scope_of(n) + n.get("name"))
                self.typedefs[full] = full_type(n)
                self.typedefs.setdefault(_norm(n.get("name")), full_type(n))

    def resolve_all(self, t, depth=0):
        """A type with every typedef of its base type followed."""
        elems = split_type(t)
        prefix, base = "".join(elems[:-1]), elems[-1]
        key = _norm(re.sub(r"^(enum|class|struct|union)\s+", "", base))
        if depth < 20 and key in self.typedefs:
            return self.resolve_all(prefix + self.typedefs[key], depth + 1)
        return t

    def _base_key(self, t):
        base = split_type(t)[-1]
        return _norm(re.sub(r"^(enum|class|struct|union)\s+", "", base))

    def is_enum(self, t):
        """True for an enumeration type (qualifiers aside), as the doc typemap sees it."""
        for cand in (t, self.resolve_all(t)):
            stripped = strip_qualifiers(cand)
            if split_type(stripped)[:-1]:
                return False
            key = self._base_key(stripped)
            if key in self.enums or ("::" not in key and key in self.enums):
                return True
        return False

    def find_class(self, base):
        key = _norm(base)
        n = self.classes.get(key)
        if n is None:
            n = self.classes_short.get(_unqualify(key))
        return n

    def class_lookup(self, t):
        """The Python class name of a type, when the type is a wrapped class."""
        for cand in (t, self.resolve_all(t)):
            elems = split_type(strip_qualifiers(cand))
            prefix = elems[:-1]
            if not all(e in ("p.", "r.", "z.") or e.startswith("a(") for e in prefix):
                continue
            n = self.find_class(self._base_key(cand))
            if n is not None and n.get("sym_name") and not n.get("feature_ignore"):
                return n.get("sym_name")
        return None

    # -- module functions ----------------------------------------------------
    def _members(self, cls):
        """Public declarations of a class, %extend blocks included."""
        for c in cls.children:
            if c.tag == "extend":
                yield from self._members(c)
                continue
            if c.tag in ("cdecl", "constructor", "destructor", "using"):
                if c.get("access", "public") != "public":
                    continue
                if c.get("feature_ignore") or not c.get("sym_name"):
                    continue
                yield c

    def _add(self, name, kind, cls, node, smart=None):
        e = self.entries.get(name)
        if e is None:
            e = self.entries[name] = Entry(kind, cls, smart)
        elif e.smart is not None and smart is None:
            # The class's own declaration hides a forwarded one.
            e = self.entries[name] = Entry(kind, cls, smart)
        elif e.smart is not smart:
            return
        if node is not None:
            e.nodes.append(node)

    def _entries(self):
        for n, in_tmpl in self._walk(self.root):
            if in_tmpl or n.tag not in ("cdecl", "constructor", "destructor"):
                continue
            if n.get("feature_ignore") or not n.get("sym_name"):
                continue
            cls = n.ancestor("class")
            if cls is not None and n.ancestor("template") is not None:
                continue
            if cls is None:
                if n.tag == "cdecl" and n.get("kind") == "function" and n.parent.tag != "class":
                    self._add(n.get("sym_name"), "function", None, n)
                continue
            if not cls.get("sym_name") or cls.get("feature_ignore"):
                continue
            if n.get("access", "public") != "public":
                continue
            self._add_member(cls, cls, n)
        for cls in list(self.classes.values()):
            pointee = cls.get("allocate_smartpointerpointeeclassname")
            if not pointee or not cls.get("sym_name") or cls.get("feature_ignore"):
                continue
            target = self.find_class(pointee)
            owner = {}
            for c in self._hierarchy(target):
                for m in self._members(c):
                    if m.tag in ("constructor", "destructor") or m.get("storage") == "static":
                        continue
                    if m.get("kind") not in ("function", "variable"):
                        continue
                    key = m.get("sym_name")
                    # A member declared in a derived class hides the bases' ones.
                    if owner.setdefault(key, c) is not c:
                        continue
                    self._add_member(cls, c, m, smart=target)


    def _hierarchy(self, cls):
        out, todo = [], [cls]
        while todo:
            c = todo.pop(0)
            if c is None or any(c is x for x in out):
                continue
            out.append(c)
            scope = _norm(c.get("name", "")).rsplit("::", 1)[0] + "::" if "::" in c.get("name", "") else ""
            for b in c.bases:
                base = self.find_class(scope + b) or self.find_class(b)
                todo.append(base)
        return out

    def _add_member(self, cls, decl_cls, n, smart=None):
        s = cls.get("sym_name")
        sym = n.get("sym_name")
        if n.tag == "constructor":
            if smart is None:
                self._add("new_" + s, "ctor", cls, n)
        elif n.tag == "destructor":
            if smart is None:
                self._add("delete_" + s, "dtor", cls, n)
        elif n.get("kind") == "function":
            static = n.get("storage") == "static"
            self._add(s + "_" + sym, "static" if static else "method", cls, n, smart)
        elif n.get("kind") == "variable":
            static = n.get("storage") == "static"
            self._add(s + "_" + sym + "_get", "sget" if static else "get", cls, n, smart)
            self._add(s + "_" + sym + "_set", "sset" if static else "set", cls, n, smart)


# ---------------------------------------------------------------------------
# Documentation text
# ---------------------------------------------------------------------------

_INT_RE = re.compile(r"^-?(0[xX][0-9a-fA-F]+|\d+)([uUlL]*)$")
_FLOAT_RE = re.compile(r"^-?(\d+\.\d*|\.\d+|\d+)([eE][-+]?\d+)?[fFlL]?$")


def py_default(value, t):
    """The Python form of a C++ default value, or None when it has none."""
    v = value.strip()
    pointer = split_type(strip_qualifiers(t))[0] == "p."
    if v in ("NULL", "nullptr") or (pointer and v in ("0", "0L", "0UL")):
        return "None" if pointer else "0"
    if v in ("true", "TRUE"):
        return "True"
    if v in ("false", "FALSE"):
        return "False"
    m = _INT_RE.match(v)
    if m:
        return v[: len(v) - len(m.group(2))]
    if _FLOAT_RE.match(v) and any(c in v for c in ".eE"):
        return v.rstrip("fFlL")
    if len(v) >= 2 and v[0] == v[-1] and v[0] in "\"'":
        return v
    return None


class Param:
    __slots__ = ("sig", "doc", "type", "default")

    def __init__(self, sig, doc, type_, default=None):
        self.sig, self.doc, self.type, self.default = sig, doc, type_, default


class Builder:
    def __init__(self, tree):
        self.tree = tree
        self.visible = None  # parameter names Python passes, for the row at hand

    # -- parameter and type texts ---------------------------------------------
    def doc_type(self, t):
        s = type_str(t)
        return "enum " + s if self.tree.is_enum(t) else s

    def result(self, t):
        if not t or t == "void":
            return None
        return self.tree.class_lookup(t) or type_str(t)

    def self_type(self, entry, node):
        cls = entry.cls
        t = "p."
        if entry.kind == "method" and "q(const)" in (node.get("qualifier") or ""):
            t += "q(const)."
        return t + cls.get("name")

    @staticmethod
    def _is_void_parms(parms):
        return len(parms) == 1 and parms[0].get("type") == "void" and not parms[0].get("name")

    def params(self, entry, node, last):
        in_class = entry.cls is not None
        base = 2 if in_class else 1
        raw = [] if self._is_void_parms(node.parms) else list(node.parms)
        wrapper = []  # (name or None, type, default, is_self)
        doc_types = {}
        kind = entry.kind
        if kind in ("get", "set", "sget", "sset"):
            raw = []
            if kind == "set" or kind == "sset":
                raw = [{"name": node.get("sym_name"), "type": full_type(node)}]
        if last and kind in ("method", "dtor", "get", "set"):
            wrapper.append(("self", self.self_type(entry, node), None, True))
        if last and kind == "ctor" and entry.cls.get("feature_director"):
            wrapper.append(("self", "p.PyObject", None, False))
        first = 2 if kind in ("method", "dtor", "get", "set") else 1
        for i, p in enumerate(raw):
            name = p.get("name")
            if self.visible is not None:
                shown = name if name else "arg%d" % (i + first)
                if shown not in self.visible and shown != "self" and not keyword.iskeyword(shown):
                    continue  # filled by the wrapper itself; Python never passes it
            wrapper.append((name, p.get("type", ""), p.get("value"), False))
            if name and node.get("feature_doctype_" + name):
                # the interface names the type that this parameter's errors show
                doc_types[len(wrapper) - 1] = node.get("feature_doctype_" + name)
        names = [w[0] for w in wrapper]
        out = []
        for pos, (name, t, value, is_self) in enumerate(wrapper):
            made = "arg%d" % (pos + base)
            if is_self:
                sig = doc = "self"
            elif (not name or names.count(name) > 1 or (name == "self" and not is_self)
                  or keyword.iskeyword(name)):
                # The signature cannot show a parameter under a Python keyword.
                sig = made
                doc = name if (last and name) else ("arg%d" % (pos + 1) if last else made)
            else:
                sig = doc = name
            default = None
            if not last and value is not None:
                default = py_default(value, t)
            out.append(Param(sig, doc, doc_types.get(pos) or self.doc_type(t), default))
        return out

    def variant(self, entry, node, fname, last):
        params = self.params(entry, node, last)
        kind = entry.kind
        if last:
            name = fname
        elif kind == "ctor":
            name = entry.cls.get("sym_name")
        else:
            name = node.get("sym_name")
        sig = name + "(" + ", ".join(p.sig + ("=" + p.default if p.default else "") for p in params) + ")"
        if kind == "ctor":
            res = entry.cls.get("sym_name") if last else None
        elif kind in ("dtor", "set", "sset"):
            res = None
        else:
            res = self.result(full_type(node))
        if res:
            sig += " -> " + res
        block = sig + "\n"
        if params:
            block += "\nParameters\n----------\n" + "".join("%s: %s\n" % (p.doc, p.type) for p in params) + "\n"
        return block, bool(params)

    def docstring(self, fname, entry):
        nodes = entry.nodes
        if entry.kind in ("get", "set", "sget", "sset"):
            nodes = nodes[-1:]
        elif len(nodes) > 1:
            nodes = sorted(nodes, key=_overname)
        blocks, any_params = [], False
        for i, n in enumerate(nodes):
            b, has = self.variant(entry, n, fname, i == len(nodes) - 1)
            blocks.append(b)
            any_params = any_params or has
        sdk = self.sdk_text(entry, nodes)
        if len(blocks) == 1 and not any_params and not sdk:
            return blocks[0][:-1]
        doc = "\n" + "".join(blocks)
        if sdk:
            doc += "\n" + sdk
        return doc

    # -- SDK text --------------------------------------------------------------
    def sdk_text(self, entry, nodes):
        if entry.kind in ("get", "set", "sget", "sset"):
            return None
        chosen = None
        for n in nodes:
            if n.get("feature_docstring"):
                chosen = ("feature", n)
            elif n.get("doxygen") is not None:
                chosen = ("doxygen", n)
        if chosen is None:
            return None
        kind, n = chosen
        if kind == "feature":
            return n.get("feature_docstring")
        # A default-argument form documents the declaration it was made from.
        k = next(i for i, x in enumerate(nodes) if x is n)
        while k > 0 and nodes[k].get("defaultargs"):
            k -= 1
        return self.prototype_text(entry, nodes[k])

    def _decl_class(self, node):
        cls = node.ancestor("class")
        return cls

    def _template_member(self, cls, node):
        """The declaration inside the class template, for a member of an instance."""
        name = _norm(cls.get("name", ""))
        k = name.find("<(")
        if k < 0:
            return None, None
        tmpl = self.tree.templates.get(name[:k])
        if tmpl is None:
            return None, None
        want = node.tag
        cands = [c for c in tmpl.children if c.tag == want]
        if want == "cdecl":
            cands = [c for c in cands if c.get("name") == node.get("name")]
        cands = [c for c in cands if len(c.parms) == len(node.parms) or
                 (self._is_void_parms(c.parms) and not node.parms)]
        if not cands:
            return tmpl, None
        # Overloads with the same count: the one whose parameter names agree.
        names = [p.get("name") for p in node.parms]
        for c in cands:
            if [p.get("name") for p in c.parms] == names:
                return tmpl, c
        return tmpl, cands[0]

    def _function_template(self, node):
        """The template declaration an instantiated function was made from."""
        name = node.get("name") or ""
        k = name.find("<(")
        if k < 0:
            return None
        cands = self.tree.ftemplates.get(name[:k]) or self.tree.ftemplates.get(
            _scope_of(node) + name[:k].rsplit("::", 1)[-1]) or []
        cands = [c for c in cands if len(c.parms) == len(node.parms)]
        return cands[0] if cands else None

    def prototype_text(self, entry, node):
        cls = self._decl_class(node)
        decl = node
        scope_name = ""
        if cls is not None:
            qual = _norm(cls.get("name", ""))
            tmpl, tdecl = self._template_member(cls, node)
            if tmpl is not None:
                tparams = [p.get("name") for p in tmpl.tparms]
                base = qual[: qual.find("<(")]
                scope_name = base + "< " + ", ".join(tparams) + " >"
                if tdecl is not None:
                    decl = tdecl
            else:
                scope_name = namestr(qual)
            ns = qual[: qual.find("<(")] if "<(" in qual else qual
            ns = ns.rsplit("::", 1)[0] + "::" if "::" in ns else ""
        else:
            ns = _scope_of(node)
            scope_name = ns[:-2] if ns else ""
            tdecl = self._function_template(node)
            if tdecl is not None:
                decl = tdecl
        as_written = decl is not node and cls is None
        member = decl.get("name") or node.get("name")
        if node.tag == "constructor":
            member = scope_name.rsplit("::", 1)[-1].split("<")[0].strip()
        elif node.tag == "destructor":
            member = "~" + scope_name.rsplit("::", 1)[-1].split("<")[0].strip()
        if "::" in member:
            qualified = member
        else:
            qualified = (scope_name + "::" if scope_name else "") + member

        # Types are written as the header spells them inside its namespace:
        # relative to the innermost enclosing namespace that prefixes them.
        scopes = []
        if ns:
            parts = ns[:-2].split("::")
            scopes = ["::".join(parts[:k]) + "::" for k in range(len(parts), 0, -1)]

        def local(t):
            s = proto_type_str(t, as_written)
            if not as_written:
                for sc in scopes:
                    s = re.sub(r"(?<![\w:])" + re.escape(sc), "", s)
            return s

        args = []
        if self._is_void_parms(decl.parms) or "f(void)." in (decl.get("decl") or ""):
            args = ["void"]
        else:
            for p in decl.parms:
                t = p.get("type", "")
                s = local(t)
                pname = p.get("name")
                if pname:
                    s = (s + " " + pname) if not s.endswith(("*", "&")) else \
                        re.sub(r"\s*([*&]+)$", r" \1", s) + pname
                if p.get("value") is not None:
                    s += "=" + p.get("value")
                args.append(s)
        trailing = ""
        quals = decl.get("qualifier") or node.get("qualifier") or ""
        if "q(const)" in quals:
            trailing += " const"
        if decl.get("throw") or node.get("throw"):
            trailing += "  throw ()"
        proto = qualified + "(" + ", ".join(args) + ")" + trailing
        head = ""
        if node.tag == "destructor":
            if (decl.get("storage") or node.get("storage")) == "virtual":
                proto = "virtual " + proto
        elif node.tag == "cdecl":
            rt = full_type(decl) if decl.get("type") else full_type(node)
            head = re.sub(r"\s+([*&]+)$", r"\1", local(rt))

        brief, paras = parse_comment(node.get("doxygen") or "")
        first = proto + (" " + brief if brief else "")
        if head and re.fullmatch(r"[A-Za-z_]\w*", head):
            text = head + "\n" + _fill(first)
        elif head:
            text = _fill(head + " " + first)
        else:
            text = _fill(first)
        for p in paras:
            text += "\n\n" + p
        return text + " \n"


def full_type(node):
    """The complete type of a function's result or of a variable."""
    decl = node.get("decl") or ""
    elems = split_type(decl + "x")[:-1]
    k = max((i for i, e in enumerate(elems) if e.startswith("f(")), default=-1)
    if k >= 0:
        elems = elems[k + 1:]
    return "".join(elems) + (node.get("type") or "")


def _fill(s):
    return textwrap.fill(s, width=70, break_long_words=False)


def _overname(n):
    m = re.search(r"(\d+)$", n.get("sym_overname") or "__SWIG_0")
    return int(m.group(1))


_TAG_RE = re.compile(r"^[@\\](\w+)\s*(.*)$", re.S)


def parse_comment(raw):
    """Splits a doxygen comment into the brief text and the filled paragraphs."""
    single = "\n" not in raw and not raw.endswith(" ")
    lines = []
    for line in raw.split("\n"):
        line = line.strip()
        if line.startswith("*"):
            line = line[1:].strip()
        lines.append(line)
    # Paragraphs are separated by blank lines; a tag starts a new one.
    paras, cur = [], []
    for line in lines:
        if not line:
            if cur:
                paras.append(cur)
                cur = []
            continue
        if _TAG_RE.match(line) and cur:
            paras.append(cur)
            cur = []
        cur.append(line)
    if cur:
        paras.append(cur)
    brief = ""
    out = []
    params = []
    returns = []
    for p in paras:
        text = " ".join(p)
        m = _TAG_RE.match(text)
        if m:
            tag, rest = m.group(1).lower(), m.group(2).strip()
            if tag == "brief" or tag == "short":
                brief = (brief + " " + rest).strip()
                continue
            if tag == "param":
                pm = re.match(r"(?:\[[^\]]*\]\s*)?(\w+)\s*(.*)$", rest, re.S)
                if pm:
                    params.append((pm.group(1), pm.group(2)))
                continue
            if tag in ("return", "returns", "retval"):
                returns.append(rest)
                continue
            text = rest
        if not text:
            continue
        if single and not out and not brief:
            brief = text
            continue
        out.append(text)
    result = [_fill(t) for t in out]
    if params:
        result.append("Parameters:\n-----------")
        result.extend(_fill("%s:  %s" % (n, d)) for n, d in params)
    if returns:
        result.append("Returns:\n--------")
        result.extend(_fill(r) for r in returns)
    return brief, result


# ---------------------------------------------------------------------------
# The method table
# ---------------------------------------------------------------------------

_ROW_RE = re.compile(
    r'^(\t \{ "(\w+)", (\w+), (METH_\w+), )'
    r'(NULL|"(?:[^"\\\n]|\\.)*"(?:\n\t\t"(?:[^"\\\n]|\\.)*")*)'
    r'(\},)$',
    re.M,
)


def c_literal(doc):
    s = doc.replace("\\", "\\\\").replace('"', '\\"')
    return '"' + s.replace("\n", '\\n"\n\t\t"') + '"'


def undocumented(name):
    return (name == "SWIG_PyInstanceMethod_New" or name.endswith(("_swigregister", "_swiginit"))
            or name.startswith("disown_"))


def table_rows(cxx):
    start = cxx.find("static PyMethodDef SwigMethods[] = {\n")
    if start < 0:
        raise DocError("method table not found")
    end = cxx.find("\n};", start)
    return start, end


def rewrite(cxx, tree):
    """Rewrites the documentation field of every row; returns (text, rows documented)."""
    if not isinstance(tree, Tree):
        tree = Tree(load_tree(tree))
    builder = Builder(tree)
    start, end = table_rows(cxx)
    table = cxx[start:end]
    missing = []
    count = [0]

    def repl(m):
        name = m.group(2)
        if undocumented(name):
            return m.group(1) + "NULL" + m.group(6)
        entry = tree.entries.get(name)
        if entry is None or (not entry.nodes and entry.kind not in ("get", "set")):
            missing.append(name)
            return m.group(0)
        count[0] += 1
        builder.visible = visible_names(m.group(5), name)
        try:
            return m.group(1) + c_literal(builder.docstring(name, entry)) + m.group(6)
        finally:
            builder.visible = None

    new_table = _ROW_RE.sub(repl, table)
    if missing:
        raise DocError("no declaration found for: " + ", ".join(missing[:20]) +
                       (" ..." if len(missing) > 20 else ""))
    return cxx[:start] + new_table + cxx[end:], count[0]


def _literal_text(lit):
    parts = re.findall(r'"((?:[^"\\\n]|\\.)*)"', lit)
    return bytes("".join(parts), "utf-8").decode("unicode_escape")


def visible_names(lit, fname):
    """The parameter names the generator's own documentation shows for a row: the
    parameters Python passes.  A parameter that a typemap fills inside the wrapper
    (a list the SDK fills, say) is not among them.  None when the row had none."""
    if lit == "NULL":
        return None
    text = _literal_text(lit)
    names = set()
    sigs = [m.group(2) for m in re.finditer(r"^(\w+)\((.*)\)(?: -> .*)?$", text, re.M)
            if m.group(1) == fname or fname.endswith("_" + m.group(1))]
    if not sigs:
        return None  # not the generator's signature form: nothing to learn from it
    for sig in sigs:
        for part in sig.split(","):
            part = part.strip().split("=", 1)[0].strip()
            if part:
                names.add(part)
    return names


def documented_rows(cxx):
    """Number of rows that must carry a documentation string."""
    start, end = table_rows(cxx)
    names = [m.group(2) for m in _ROW_RE.finditer(cxx[start:end])]
    return sum(1 for n in names if not undocumented(n))


def docs_from_table(cxx):
    """{function name: documentation string or None} read back from a wrapper."""
    start, end = table_rows(cxx)
    out = {}
    for m in _ROW_RE.finditer(cxx[start:end]):
        lit = m.group(5)
        if lit == "NULL":
            out[m.group(2)] = None
            continue
        parts = re.findall(r'"((?:[^"\\\n]|\\.)*)"', lit)
        out[m.group(2)] = bytes("".join(parts), "utf-8").decode("unicode_escape")
    return out
