// The acquisition loop of bench/run.py written in C++ on the stand-in SDK:
// GetNextImage, read the data (one copy, as GetNDArray does), Release.
//   acq_loop <frames> <width> <height> <fps|max>   prints the frames per second
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Camera.h"
#include "CameraList.h"
#include "CameraPtr.h"
#include "CorvGenApi/GenApi.h"
#include "Image.h"
#include "System.h"

using namespace Corvantis;
using namespace Corvantis::GenApi;

static void SetValue(INodeMap& nm, const char* name, const std::string& value)
{
    // The lookup and the cast are tested together, so a node that exists but is not an IValue also
    // ends in the "no node" error.
    IValue* v = dynamic_cast<IValue*>(nm.GetNode(name));
    if (!v)
        throw std::runtime_error(std::string("no node ") + name);
    v->FromString(value.c_str());
}

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? atoi(argv[1]) : 200;
    const char* width = argc > 2 ? argv[2] : "640";
    const char* height = argc > 3 ? argv[3] : "480";
    const char* fps = argc > 4 ? argv[4] : "max";
    try
    {
        SystemPtr system = System::GetInstance();
        CameraList cams = system->GetCameras();
        CameraPtr cam = cams.GetByIndex(0);
        cam->Init();
        INodeMap& nm = cam->GetNodeMap();
        // Size and pixel format are set before the frame rate, because the "max" rate is read back
        // from the camera at this size.
        SetValue(nm, "Width", width);
        SetValue(nm, "Height", height);
        SetValue(nm, "PixelFormat", "Mono8");
        SetValue(nm, "ExposureTime", "100");
        IFloat* rate = dynamic_cast<IFloat*>(nm.GetNode("AcquisitionFrameRate"));
        if (!rate)
            throw std::runtime_error("no node AcquisitionFrameRate");
        // "max": the camera's maximum frame rate at this size
        rate->SetValue(std::strcmp(fps, "max") == 0 ? rate->GetMax() : std::atof(fps));
        // Declared outside the loop so that its memory is reused from frame to frame; resize
        // allocates again only when an image exceeds the capacity.
        std::vector<uint8_t> copy;
        cam->BeginAcquisition();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
        {
            ImagePtr img = cam->GetNextImage(1000);
            copy.resize(img->GetImageSize());
            std::memcpy(copy.data(), img->GetData(), copy.size());
            // Each image goes back before the next wait, and EndAcquisition needs every image
            // released.
            img->Release();
        }
        // The clock is read before EndAcquisition, so stopping the camera is not timed.
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cam->EndAcquisition();
        cam->DeInit();
        // The camera handle and the list are emptied before the system is released.
        cam = nullptr;
        cams.Clear();
        system->ReleaseInstance();
        // For example, 200 frames in 0.5 s print 400.000.
        std::printf("%.3f\n", frames / s);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "acq_loop: %s\n", e.what());
        return 1;
    }
}
