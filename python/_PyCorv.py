"""The extension module PyCorv._PyCorv under the top-level name "_PyCorv".

`CorvantisException` names "_PyCorv" as its module, so pickle finds the class under
that name, in every process: an exception that crosses a process boundary (a
multiprocessing worker, a data loader's worker processes) is rebuilt through this
module, in a process that has not imported PyCorv too.  Importing it imports PyCorv
and leaves the extension module itself in its place.
"""
import sys

from PyCorv import _PyCorv as _module

sys.modules[__name__] = _module
