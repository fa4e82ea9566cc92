#!/usr/bin/env python3
"""Splits a post-processed wrapper (<name>_wrap.cxx) into a main part and N shards,
compiled in parallel and linked into the one module.

The generated file has four regions, found by the generator's own landmarks:

  preamble   from the start to the director methods (or to the wrapper functions
             when there are none): the runtime, the type table, the helpers of the
             interface files' %{ %} blocks; and the include of the directors' header
  directors  the director classes' methods (" * C++ director class methods")
  wrappers   from the `extern "C" {` that opens the wrapper functions to the method
             table
  tail       the method table, the type tables, the module's initialisation

The main part is preamble + directors + a declaration of every wrapper function +
tail; shard i is preamble + its share of the wrapper functions, cut only between
top-level definitions, in order.

Every part has the same preamble, so whatever it defines is defined in each part
once more; what has an identity must still exist once in the module:
  - every function and variable the preamble gives internal linkage (SWIGINTERN,
    SWIGRUNTIME, `static` at namespace scope) becomes an inline definition with
    hidden visibility: one copy in the module, function-local statics included (the
    runtime's type objects and caches, the type table, the helpers' thread-locals);
    hidden, so no other module shares them;
  - the wrapper functions lose their internal linkage (hidden visibility, defined
    in one shard) so that the main part's method table and the other shards reach
    them.

The split is checked: every top-level definition of the wrapper region lands in
exactly one shard, every function the method table names is declared in the main
part, and the preamble leaves no name of namespace scope with external linkage that
would be defined twice (a definition the rewriting does not understand stops the
split).

Usage: split_wrapper.py --cxx-in X_wrap.cxx --shards N --main-out MAIN --shard-out PATTERN
       (PATTERN holds {i}, 0-based)
"""
import argparse
import os
import re
import sys

SHARED = '__attribute__((visibility("hidden")))'

HEADER = """/* Part of a wrapper split by tools/split_wrapper.py: every part defines the
 * preamble's functions and variables inline with hidden visibility (one copy in the
 * module); the wrapper functions have hidden external linkage. */
#define SWIG_SHARED %s
#define SWIGINTERN SWIG_SHARED inline
#define SWIGINTERNINLINE SWIGINTERN
#define SWIGRUNTIME SWIGINTERN
#define SWIGRUNTIMEINLINE SWIGRUNTIME
#define SWIG_SHARDED SWIG_SHARED
""" % SHARED


class SplitError(Exception):
    pass


# One token of interest at a time; everything else is skipped.  Preprocessor lines
# (with their continuations) are single tokens: braces in a macro body do not count.
TOKEN = re.compile(
    r'(?P<comment>//[^\n]*|/\*.*?\*/)'
    r'|(?P<pp>^[ \t]*\#(?:[^\n\\]|\\.)*(?:\\\n(?:[^\n\\]|\\.)*)*)'
    r'|(?P<raw>R"(?P<delim>[^()\\\s]{0,16})\((?:.|\n)*?\)(?P=delim)")'
    r'|(?P<str>"(?:[^"\\\n]|\\.)*")'
    r"|(?P<chr>'(?:[^'\\\n]|\\.)+')"
    r'|(?P<open>\{)|(?P<close>\})|(?P<semi>;)'
    r'|(?P<ident>[A-Za-z_]\w*)',
    re.S | re.M)

TRANSPARENT = re.compile(r'(?:extern\s+"C"|namespace(?:\s+[\w:]+)?)\s*$')


FUNC_BODY_HEAD = re.compile(r"\)\s*(?:const|noexcept|override|final|throw\s*\(\s*\)|\s)*$|\)\s*:[^;]*$")
HEAD_NOISE = re.compile(r"//[^\n]*|/\*.*?\*/|^[ \t]*#[^\n]*", re.S | re.M)


def scan(text, start, end):
    """Yields (kind, match, depth) for the tokens of text[start:end]: depth counts the
    braces that open a scope other than extern "C" or a namespace (a namespace scope
    is depth 0).  Also yields ("item_end", match, 0) where a namespace-scope
    declaration or definition ends: at its ';', or at the '}' of a function body."""
    stack = []  # "T" transparent scope, "F" a function body at depth 0, "C" another brace at depth 0, "N" nested
    depth = 0
    last_end = start  # where the text since the last boundary begins
    for m in TOKEN.finditer(text, start, end):
        kind = m.lastgroup
        if kind in ("comment", "str", "chr", "raw"):
            continue
        if kind == "pp":
            yield "pp", m, depth
            continue
        if kind == "open":
            if depth == 0:
                head = HEAD_NOISE.sub("", text[last_end:m.start()]).strip()
                if TRANSPARENT.search(head):
                    stack.append("T")
                    yield "scope_open", m, depth
                    last_end = m.end()
                    continue
                stack.append("F" if FUNC_BODY_HEAD.search(head) else "C")
            else:
                stack.append("N")
            depth += 1
            continue
        if kind == "close":
            if not stack:
                raise SplitError("unbalanced '}' at offset %d" % m.start())
            what = stack.pop()
            if what == "T":
                yield "scope_close", m, depth
                last_end = m.end()
                continue
            depth -= 1
            if what == "F":
                yield "item_end", m, 0
                last_end = m.end()
            continue
        if kind == "semi":
            if depth == 0:
                yield "item_end", m, 0
                last_end = m.end()
            continue
        yield "ident", m, depth


def line_start(text, pos):
    return text.rfind("\n", 0, pos) + 1


def find_regions(text):
    """(directors_start, wrappers_start, wrappers_body, tail_start): offsets."""
    m = re.search(r'^static PyMethodDef SwigMethods\[\] = \{', text, re.M)
    if not m:
        raise SplitError("no method table")
    tail = m.start()
    first = re.search(r'^SWIGINTERN [^\n(]*\b(?:_wrap_|Swig_var_)\w*\(', text, re.M)
    if not first or first.start() > tail:
        raise SplitError("no wrapper function")
    opening = '#ifdef __cplusplus\nextern "C" {\n#endif\n'
    wrappers = text.rfind(opening, 0, first.start())
    if wrappers < 0:
        raise SplitError('no extern "C" block before the wrapper functions')
    d = text.find("/* ---------------------------------------------------\n * C++ director class methods", 0, wrappers)
    if d < 0:
        d = wrappers
    types_end = text.find("/* -------- TYPES TABLE (END) -------- */")
    if types_end < 0 or types_end > d:
        raise SplitError("no type table before the wrapper functions")
    return d, wrappers, wrappers + len(opening), tail


STATIC_AT = re.compile(
    r"(?:__attribute__\s*\(\((?:[^()]|\([^()]*\))*\)\)\s*|^[ \t]*#[^\n]*\n\s*)*"
    r"(?P<static>static\s+(?:inline\b\s*)?)", re.M)
MEMBER_VAR = re.compile(r"[\w:<>,\s*&]*?\b\w+::\w+\s*(?:=|;|\{)")


def rewrite_preamble(text):
    """The preamble with every namespace-scope `static` definition made inline and
    hidden, and so every out-of-class definition of a static data member.  Raises on
    a namespace-scope definition with external linkage that is neither inline nor a
    template (it would be defined in every part)."""
    out = []
    pos = 0
    at_item_start = True
    pending = None  # offset of the first identifier of the current item
    items = []
    for kind, m, depth in scan(text, 0, len(text)):
        if kind in ("item_end", "scope_open", "scope_close"):
            if pending is not None:
                if not SAFE_START.match(text, pending) and MEMBER_VAR.match(text, pending):
                    out.append(text[pos:pending])
                    out.append("SWIG_SHARED inline ")
                    pos = pending
                else:
                    items.append((pending, m.end()))
            at_item_start, pending = True, None
            continue
        if kind == "pp":
            continue
        if kind == "ident" and depth == 0 and at_item_start:
            at_item_start = False
            sm = STATIC_AT.match(text, m.start())
            if sm:
                out.append(text[pos:sm.start("static")])
                out.append("SWIG_SHARED inline ")
                pos = sm.end()
            else:
                pending = m.start()
    out.append(text[pos:])
    check_linkage(text, items)
    return "".join(out)


SAFE_START = re.compile(
    r"(?:SWIGINTERN|SWIGRUNTIME|SWIGINTERNINLINE|SWIGRUNTIMEINLINE|inline|template|typedef|using|"
    r"class|struct|union|enum|extern|namespace|static_assert|friend|constexpr|"
    r"SWIGEXPORT|SWIG_SHARED)\b")


def check_linkage(text, items):
    """Namespace-scope items of the preamble that would be defined in every part."""
    bad = []
    for start, end in items:
        body = text[start:end]
        if SAFE_START.match(body):
            continue
        head = re.split(r"[{=;]", body, maxsplit=1)[0]
        stripped = body.rstrip()
        if stripped.endswith(";") and "{" not in body and "=" not in body:
            # a declaration: a variable declared so is defined here too unless extern
            if "(" in head:
                continue  # a function's declaration
            if re.match(r"const\b|(?:\w+\s+)*const\b", head):
                continue  # a const variable has internal linkage
        elif "(" in head and "=" not in head:
            # a function definition: out-of-class members (X::f) are the directors'
            # and a class's; at namespace scope anything else is defined twice
            pass
        elif re.match(r"(?:\w+\s+)*const\b", head) or head.lstrip().startswith("const "):
            continue
        bad.append(" ".join(body.split())[:160])
    if bad:
        raise SplitError("the preamble defines names with external linkage, which every part "
                         "would define again:\n  " + "\n  ".join(bad[:20]))


FUNC_HEAD = re.compile(r"SWIGINTERN\s+([^{;]*?\b(\w+)\s*\([^{;]*\))\s*\{")


def wrapper_items(text, start, end):
    """The top-level items of the wrapper region, as (start, end, name or None);
    items are cut only where no #if is open."""
    items = []
    item_start = start
    pp_depth = 0
    for kind, m, depth in scan(text, start, end):
        if kind == "pp":
            directive = m.group().strip()
            if re.match(r"#\s*if", directive):
                pp_depth += 1
            elif re.match(r"#\s*endif", directive):
                pp_depth -= 1
            continue
        if kind in ("scope_open", "scope_close"):
            raise SplitError("a namespace or extern block inside the wrapper functions at offset %d" % m.start())
        if kind == "item_end" and pp_depth == 0:
            items.append((item_start, m.end()))
            item_start = m.end()
    if text[item_start:end].strip():
        raise SplitError("the wrapper region ends inside a definition")
    out = []
    for s, e in items:
        body = text[s:e]
        lead = len(body) - len(body.lstrip())
        core = body[lead:]
        if core.startswith("SWIGINTERN "):
            fm = FUNC_HEAD.match(core)
            if not fm:
                raise SplitError("cannot read the definition: " + " ".join(core[:160].split()))
            out.append((s, e, fm.group(2), fm.group(1)))
        elif core.startswith("static ") or not core.strip():
            if core.strip():
                raise SplitError("a static definition among the wrapper functions: " + " ".join(core[:160].split()))
            out.append((s, e, None, None))
        else:
            raise SplitError("an unexpected definition among the wrapper functions: " + " ".join(core[:160].split()))
    return out


def split(text, shards):
    directors, wrappers, body, tail = find_regions(text)
    header_inc = re.compile(r'^#include "[^"\n]*_wrap[^"\n]*\.h"\n', re.M)
    preamble = text[:directors]
    director_text = text[directors:wrappers]
    inc = header_inc.search(director_text)
    if inc:
        preamble += inc.group()
        director_text = director_text[:inc.start()] + director_text[inc.end():]
    preamble = HEADER + rewrite_preamble(preamble)
    opening = text[wrappers:body]

    items = wrapper_items(text, body, tail)
    names = [n for _, _, n, _ in items if n]
    dup = {n for n in names if names.count(n) > 1} if len(set(names)) != len(names) else set()
    if dup:
        raise SplitError("defined twice: " + ", ".join(sorted(dup)[:10]))
    protos = "".join("SWIG_SHARDED %s;\n" % sig for _, _, n, sig in items if n)

    # the method table's functions are all declared in the main part
    table_end = text.find("\n};", tail)
    listed = set(re.findall(r'^\s*\{\s*"[^"]*",\s*(\w+)\s*,', text[tail:table_end], re.M))
    known = set(names) | {"SWIG_PyInstanceMethod_New", "SWIG_PyStaticMethod_New"}
    missing = sorted(listed - known)
    if missing:
        raise SplitError("the method table names functions the wrapper region does not define: " + ", ".join(missing[:10]))

    # contiguous shares of about the same size
    total = sum(e - s for s, e, _, _ in items)
    parts = [[] for _ in range(shards)]
    acc = 0
    for s, e, n, sig in items:
        i = min(shards - 1, acc * shards // max(total, 1))
        parts[i].append(FUNC_REWRITE.sub(r"\1SWIG_SHARDED ", text[s:e], count=1) if n else text[s:e])
        acc += e - s
    # The module's initialisation sets some thousands of constants one statement
    # after another; as one function that is most of the main part's compile time.
    # Each run of them is set, in the same order, by functions of the shards.
    tail_text, const_funcs = split_constants(text[tail:])
    for k, (name, body) in enumerate(const_funcs):
        protos += "SWIG_SHARDED void %s(PyObject *d);\n" % name
        parts[k % shards].append("\n\nSWIG_SHARDED void %s(PyObject *d) {\n%s}\n" % (name, body))
    main = preamble + director_text + opening + protos + tail_text
    shard_texts = []
    for i, p in enumerate(parts):
        # (NumPy's function table, as every other variable, is defined by the main part)
        shard_texts.append("#define NO_IMPORT_ARRAY\n" + preamble + opening + protos + "".join(p) + '\n#ifdef __cplusplus\n}\n#endif\n')
    return main, shard_texts, len(names)


FUNC_REWRITE = re.compile(r"^(\s*)SWIGINTERN ")
CONSTANT = re.compile(r'^  SWIG_Python_SetConstant\(d, "\w+",[^\n]*\);\n', re.M)
CONSTANTS_PER_FUNCTION = 200


def split_constants(tail):
    """The tail with each run of constants in the initialisation function replaced by
    calls, and the functions that set them: [(name, body)]."""
    init = re.search(r"^SWIG_init\(void\) \{\n", tail, re.M)
    if not init:
        raise SplitError("no initialisation function")
    out, funcs = [tail[:init.end()]], []
    pos = init.end()
    for run in re.finditer(r"(?:%s)+" % CONSTANT.pattern[1:], tail[init.end():], re.M):
        start, end = init.end() + run.start(), init.end() + run.end()
        out.append(tail[pos:start])
        lines = run.group().splitlines(keepends=True)
        for i in range(0, len(lines), CONSTANTS_PER_FUNCTION):
            name = "SWIG_set_constants_%d" % len(funcs)
            funcs.append((name, "".join(lines[i:i + CONSTANTS_PER_FUNCTION])))
            out.append("  %s(d);\n" % name)
        pos = end
    out.append(tail[pos:])
    return "".join(out), funcs


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--cxx-in", required=True)
    ap.add_argument("--shards", type=int, required=True)
    ap.add_argument("--main-out", required=True)
    ap.add_argument("--shard-out", required=True, help="path with {i}")
    args = ap.parse_args()
    if args.shards < 1:
        ap.error("--shards must be at least 1")
    with open(args.cxx_in, encoding="utf-8") as f:
        text = f.read()
    try:
        main_text, shard_texts, count = split(text, args.shards)
    except SplitError as e:
        print("split_wrapper: %s: %s" % (args.cxx_in, e), file=sys.stderr)
        return 1
    write_if_changed(args.main_out, main_text)
    for i, t in enumerate(shard_texts):
        write_if_changed(args.shard_out.format(i=i), t)
    print("split_wrapper: %d wrapper functions in %d shards" % (count, args.shards))
    return 0


if __name__ == "__main__":
    sys.exit(main())
