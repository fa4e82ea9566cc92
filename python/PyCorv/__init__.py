"""PyCorv: the Corvantis camera SDK for Python.

The functions, classes and constants of the SDK come from the generated proxy
layer over the extension module ``_PyCorv``.
"""
from . import _PyCorv
from .PyCorv import *  # noqa: F401,F403
from ._PyCorv import CorvantisException  # noqa: F401

cvar = _PyCorv.cvar
