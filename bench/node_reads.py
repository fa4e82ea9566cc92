#!/usr/bin/env python3
"""Node reads against a builtin one-argument C function call (math.floor(1.0)),
both timed the same way in one run; printed as ratios (aims in brackets):

1. `Width` of a simulated camera through the flat CIntegerPtr_GetValue  (<= 12)
2. the nodes of a standalone node map, each through its node pointer:
   the flat function (<= 15) and the proxy's method (ptr.GetValue())
   Integer, Float, Enumeration (GetIntValue), Boolean, String, IntSwissKnife

3. an 8x8 image converted through the proxy layer (image.Convert(...)), the
   call's own cost around a conversion of 64 pixels               (<= 12)
   Mono8 -> RGB8 and BayerRG8 -> RGB8, with the default algorithm and with
   HQ_LINEAR given (the overloaded function's second variant test of that count)

The standalone reads' other peer, the GenApi reference binding on the same XML
(aim: every read at least as fast), is not installed here: those rows are
measured against the builtin call only.

Each time is the best of several runs of a tight loop of calls (no lambda in
between), the builtin call and the node reads measured alternately.
"""
import math
import sys
import timeit

import numpy as np

import PyCorv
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

    # (row, node, flat function, proxy class (its constructor makes the node pointer), its method)
    cases = [
        ("Integer", "Int", m.CIntegerPtr_GetValue, PyCorv.CIntegerPtr, "GetValue"),
        ("Float", "Flt", m._SWIG_CFltPtr_GetValue, PyCorv.CFloatPtr, "GetValue"),
        ("Enumeration GetIntValue", "Enum", m.CEnumerationPtr_GetIntValue, PyCorv.CEnumerationPtr, "GetIntValue"),
        ("Boolean", "Bool", m.CBooleanPtr_GetValue, PyCorv.CBooleanPtr, "GetValue"),
        ("String", "Str", m.CStringPtr_GetValue, PyCorv.CStringPtr, "GetValue"),
        ("IntSwissKnife", "Knife", m.CIntegerPtr_GetValue, PyCorv.CIntegerPtr, "GetValue"),
    ]
    rows = []
    for name, node_name, fn, cls, method in cases:
        proxy = cls(node(node_name))
        ptr = proxy.this  # the flat functions take the node pointer's proxy object
        fn(ptr)  # a first read fills what the node caches
        flat = ratio("f(p)", dict(f=fn, p=ptr))
        through_proxy = ratio("p.%s()" % method, dict(p=proxy))
        rows.append((name,) + flat + through_proxy)
        del proxy, ptr
    del cases
    m.delete_NodeMap(nodemap)
    return rows


def small_conversions():
    """8x8 images converted through the proxy layer's methods."""
    pixels = np.arange(64, dtype=np.uint8).reshape(8, 8)
    rows = []
    for source in ("Mono8", "BayerRG8"):
        image = PyCorv.Image.Create(8, 8, 0, 0, getattr(PyCorv, "PixelFormat_" + source), pixels)
        names = dict(image=image, RGB8=PyCorv.PixelFormat_RGB8, HQ=PyCorv.HQ_LINEAR)
        for label, stmt in (("", "image.Convert(RGB8)"), (", HQ_LINEAR", "image.Convert(RGB8, HQ)")):
            eval(stmt, names)  # a first conversion sets up what later ones reuse
            rows.append(("%s -> RGB8%s" % (source, label),) + ratio(stmt, names))
        m._SWIG_ImgPtr_Release(image)
    return rows


def main():
    t_node, t_builtin = camera_width()
    r = t_node / t_builtin
    print("node reads against a builtin one-argument call (math.floor(1.0)), as multiples of it")
    print("1. Width through the flat CIntegerPtr_GetValue")
    print("   %-24s %5.1f   (%.0f ns, floor %.0f ns)  [aim <= 12x]" % ("Width", r, t_node * 1e9, t_builtin * 1e9))
    ok = r <= 12
    print("2. standalone node map: flat function on the node pointer, and the proxy's method")
    print("   (the GenApi reference binding is not installed here: no row beside it)")
    worst = 0.0
    for name, t_flat, t_b1, t_proxy, t_b2 in standalone():
        r, rp = t_flat / t_b1, t_proxy / t_b2
        worst = max(worst, r)
        print("   %-24s %5.1f   (%.0f ns, floor %.0f ns)  [aim <= 15x]   proxy %5.1f   (%.0f ns)"
              % (name, r, t_flat * 1e9, t_b1 * 1e9, rp, t_proxy * 1e9))
    ok = ok and worst <= 15
    print("3. an 8x8 image converted through the proxy layer (image.Convert)")
    for name, t_conv, t_b in small_conversions():
        r = t_conv / t_b
        ok = ok and r <= 12
        print("   %-24s %5.1f   (%.0f ns, floor %.0f ns)  [aim <= 12x]" % (name, r, t_conv * 1e9, t_b * 1e9))
    print("   aims %s" % ("met" if ok else "missed"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
