"""The benchmarks' simulated camera: a system started with one camera of a model, initialised."""
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim


def one_camera(model):
    """Starts the system anew with one camera of `model` and returns it initialised."""
    sim.ForceReleaseSystem()
    sim.SetStartupCameras(model + ",90000001")
    try:
        system = m.System_GetInstance()
    finally:
        sim.ResetStartupCameras()
    cams = m._SWIG_SysPtr_GetCameras(system)
    cam = m.CameraList_GetByIndex(cams, 0)
    m.CameraList_Clear(cams)
    m._SWIG_CamPtr_Init(cam)
    return cam
