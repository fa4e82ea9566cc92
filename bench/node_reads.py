#!/usr/bin/env python3
"""Node reads against a builtin one-argument C function call (math.floor(1.0)),
both timed the same way in one run; printed as ratios (aims in brackets):

1. `Width` of a simulated camera through CIntegerPtr_GetValue          (<= 10)
2. the nodes of a standalone node map, each through its node pointer  (<= 15)
   Integer, Float, Enumeration (GetIntValue), Boolean, String, IntSwissKnife

Each time is the best of several runs of a tight loop of calls (no lambda in
between), the builtin call and the node reads measured alternately.
"""
import math
import sys
import timeit

import PyCorv  # noqa: F401  (loads the package as users do)
from PyCorv import _PyCorv as m

NUMBER = 20000
REPEAT = 9

STANDALONE_XML = """<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="Bench" VendorName="Corvantis" ToolTip="node reads"
    StandardNameSpace="None" SchemaMajorVersion="1" SchemaMinorVersion="1" SchemaSubMinorVersion="0"
    MajorVersion="1" MinorVersion="0" SubMinorVersion="0" ProductGuid="{00000000-0000-0000-0000-000000000001}"
    VersionGuid="{00000000-0000-0000-0000-000000000002}"
    xmlns="http://www.genicam.org/GenApi/Version_1_1">
  <Integer Name="Int"><Value>640</Value><Min>0</Min><Max>4096</Max></Integer>
  <Float Name="Flt"><Value>1.5</Value><Min>0</Min><Max>100</Max></Float>
  <Enumeration Name="Enum">
    <EnumEntry Name="EnumEntry_A"><Value>0</Value></EnumEntry>
    <EnumEntry Name="EnumEntry_B"><Value>1</Value></EnumEntry>
    <Value>1</Value>
  </Enumeration>
  <Boolean Name="Bool"><Value>1</Value><OnValue>1</OnValue><OffValue>0</OffValue></Boolean>
  <String Name="Str"><Value>a short text</Value></String>
  <IntSwissKnife Name="Knife">
    <pVariable Name="A">Int</pVariable>
    <Formula>A * 2 + 1</Formula>
  </IntSwissKnife>
</RegisterDescription>
"""


def per_call(stmt, names):
    return timeit.Timer(stmt, globals=names).timeit(NUMBER) / NUMBER


def ratio(stmt, names):
    """Best time of the node read and of the builtin call, measured alternately."""
    builtin = dict(floor=math.floor, x=1.0)
    t_node, t_builtin = [], []
    for _ in range(REPEAT):
        t_builtin.append(per_call("floor(x)", builtin))
        t_node.append(per_call(stmt, names))
    return min(t_node), min(t_builtin)


def camera_width():
    system = m.System_GetInstance()
    cams = m._SWIG_SysPtr_GetCameras(system)
    cam = m.ICameraList___getitem__(cams, 0)
    m._SWIG_CamPtr_Init(cam)
    try:
        nodemap = m._SWIG_CamPtr_GetNodeMap(cam)
        width = m.new_CIntegerPtr(m.INodeMap_GetNode(nodemap, "Width"))
        result = ratio("f(p)", dict(f=m.CIntegerPtr_GetValue, p=width))
        del width
    finally:
        m._SWIG_CamPtr_DeInit(cam)
        del cam
        m.CameraList_Clear(cams)
        m._SWIG_SysPtr_ReleaseInstance(system)
    return result


def standalone():
    nodemap = m.new_NodeMap()
    m.NodeMap_LoadXMLFromString(nodemap, STANDALONE_XML)

    def node(name):
        return m.NodeMap_GetNode(nodemap, name)

    cases = [
        ("Integer", m.CIntegerPtr_GetValue, m.new_CIntegerPtr(node("Int"))),
        ("Float", m._SWIG_CFltPtr_GetValue, m.new_CFloatPtr(node("Flt"))),
        ("Enumeration GetIntValue", m.CEnumerationPtr_GetIntValue, m.new_CEnumerationPtr(node("Enum"))),
        ("Boolean", m.CBooleanPtr_GetValue, m.new_CBooleanPtr(node("Bool"))),
        ("String", m.CStringPtr_GetValue, m.new_CStringPtr(node("Str"))),
        ("IntSwissKnife", m.CIntegerPtr_GetValue, m.new_CIntegerPtr(node("Knife"))),
    ]
    rows = []
    for name, fn, ptr in cases:
        fn(ptr)  # a first read fills what the node caches
        rows.append((name,) + ratio("f(p)", dict(f=fn, p=ptr)))
    del cases
    m.delete_NodeMap(nodemap)
    return rows


def main():
    worst = 0.0
    t_node, t_builtin = camera_width()
    r = t_node / t_builtin
    print("node reads against a builtin one-argument call (math.floor(1.0))")
    print("1. Width through CIntegerPtr_GetValue  [<= 10]")
    print("   %.1f   (%.0f ns, floor %.0f ns)" % (r, t_node * 1e9, t_builtin * 1e9))
    ok = r <= 10
    print("2. standalone node map, through the node pointers  [<= 15]")
    for name, t_node, t_builtin in standalone():
        r = t_node / t_builtin
        worst = max(worst, r)
        print("   %-24s %5.1f   (%.0f ns, floor %.0f ns)" % (name, r, t_node * 1e9, t_builtin * 1e9))
    ok = ok and worst <= 15
    print("   aims %s" % ("met" if ok else "missed"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
