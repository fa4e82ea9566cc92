#!/usr/bin/env python3
"""Acquire images from the first camera and save them as PNG files.

    python examples/acquire_and_save.py [output-folder]        (default ./output)

Lists the cameras, initialises the first one, sets its pixel format and exposure
time through its node map, acquires 10 images, prints one line per frame (ID,
size, mean value), converts a Bayer frame to RGB and saves every frame as a PNG
file.  Everything is released in order at the end: images, acquisition, camera,
camera list, system.  With no camera attached the SDK's simulated camera is used.
"""
import os
import sys

import PyCorv

NUM_IMAGES = 10
EXPOSURE_US = 5000.0


def set_feature(nodemap, name, value):
    """Sets a node of the node map from its text form; False when the node is not there."""
    node = nodemap.GetNode(name)
    if node is None:
        print("  %s: not available" % name)
        return False
    # A value node pointer takes any value node's text form (numbers, entry names).
    PyCorv.CValuePtr(node).FromString(str(value))
    print("  %s = %s" % (name, value))
    return True


def main(argv):
    out_dir = argv[1] if len(argv) > 1 else os.path.join(".", "output")
    os.makedirs(out_dir, exist_ok=True)

    system = PyCorv.System.GetInstance()
    cam_list = system.GetCameras()
    print("Cameras found: %d" % cam_list.GetSize())
    for i in range(cam_list.GetSize()):
        print("  [%d] %s" % (i, cam_list.GetByIndex(i).GetUniqueID()))
    if cam_list.GetSize() == 0:
        cam_list.Clear()
        system.ReleaseInstance()
        print("No camera.")
        return 1

    cam = cam_list.GetByIndex(0)
    saved = []
    try:
        cam.Init()
        nodemap = cam.GetNodeMap()
        print("Settings:")
        # a colour camera delivers its raw Bayer mosaic, a monochrome one grey
        formats = PyCorv.CEnumerationPtr(nodemap.GetNode("PixelFormat"))
        entry = formats.GetEntryByName("BayerRG8")
        set_feature(nodemap, "PixelFormat", "BayerRG8" if entry is not None and PyCorv.IsAvailable(entry) else "Mono8")
        set_feature(nodemap, "ExposureTime", EXPOSURE_US)

        cam.BeginAcquisition()
        try:
            for n in range(NUM_IMAGES):
                image = cam.GetNextImage(1000)
                try:
                    if image.IsIncomplete():
                        print("frame %d incomplete: %s" % (n, PyCorv.Image.GetImageStatusDescription(image.GetImageStatus())))
                        continue
                    pixels = image.GetNDArray()
                    print("frame %2d: id %d, %d x %d %s, mean %.2f" % (
                        n, image.GetFrameID(), image.GetWidth(), image.GetHeight(), image.GetPixelFormatName(),
                        float(pixels.mean())))
                    if image.GetPixelFormatName().startswith("Bayer"):
                        # demosaic: a colour image of the same size
                        out = image.Convert(PyCorv.PixelFormat_RGB8, PyCorv.HQ_LINEAR)
                    else:
                        out = PyCorv.Image.Create(image)
                    path = os.path.join(out_dir, "frame-%02d.png" % n)
                    out.Save(path)
                    saved.append(path)
                finally:
                    image.Release()
        finally:
            cam.EndAcquisition()
        cam.DeInit()
    finally:
        del cam
        cam_list.Clear()
        system.ReleaseInstance()

    print("Saved %d PNG files in %s" % (len(saved), os.path.abspath(out_dir)))
    return 0 if len(saved) == NUM_IMAGES else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
