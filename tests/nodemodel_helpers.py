"""Shared set-up of the node-model tests: a NodeMap loaded from the node fixture and
connected to a memory port of the test-control module."""
import os

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "nodes")
NODES_XML_PATH = os.path.join(FIXTURES, "nodes.xml")

with open(NODES_XML_PATH, encoding="utf-8") as _f:
    NODES_XML = _f.read()


def overload_text(function, *prototypes):
    """The NotImplementedError text of an overloaded function."""
    return (
        f"Wrong number or type of arguments for overloaded function '{function}'.\n"
        "  Possible C/C++ prototypes are:\n" + "".join(f"    {p}\n" for p in prototypes)
    )


class Nodes:
    """A loaded, connected NodeMap and typed views of its nodes."""

    def __init__(self, corv, sim, xml=NODES_XML):
        self.corv, self.sim = corv, sim
        self.map = corv.new_NodeMap()
        corv.NodeMap_LoadXMLFromString(self.map, xml)
        assert sim.ConnectMemoryPort(self.map, 256)

    def node(self, name):
        n = self.corv.NodeMap_GetNode(self.map, name)
        assert n is not None, name
        return n

    def typed(self, kind, name):
        view = getattr(self.sim, "As" + kind)(self.node(name))
        assert view is not None, (kind, name)
        return view

    def port(self, address, length):
        return self.sim.PortBytes(self.map, address, length)
