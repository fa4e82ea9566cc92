"""PyCorv: the Corvantis camera SDK for Python.

The functions, classes and constants of the SDK come from the generated proxy
layer over the extension module ``_PyCorv``.
"""
import sys as _sys

from . import _PyCorv
from .PyCorv import *  # noqa: F401,F403
from ._PyCorv import CorvantisException  # noqa: F401

# CorvantisException's module is "_PyCorv": pickle looks the class up by that name
# (see the top-level module _PyCorv, which does the same for a process that has not
# imported PyCorv).
_sys.modules.setdefault("_PyCorv", _PyCorv)

cvar = _PyCorv.cvar
