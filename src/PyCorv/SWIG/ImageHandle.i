/*
 * Images: the handle ImagePtr over _SWIG_ImgPtr, the image interface IImage and
 * the concrete Image, with every image operation.  The handle's member access
 * offers each IImage operation on the handle as well.  Included from Devices.i,
 * before the cameras, whose GetNextImage returns the handle.
 */
%{
#include "Image.h"
#include "ImagePtr.h"
#include "ImageStatistics.h"
%}

/* the option records' reserved-word check applies to those records only */
%clear unsigned int reserved[16];

namespace Corvantis { class ImageStatistics; }

%nodefaultctor Corvantis::IImage;
%nodefaultctor Corvantis::Image;
%ignore Corvantis::IImage::GetImageData;
%ignore Corvantis::Image::GetImageData;
%ignore Corvantis::Image::GetData;
/* The statistics object is forwarded through the image interface and the handle only. */
%ignore Corvantis::Image::CalculateStatistics;
%ignore Corvantis::ImagePtr::operator=;
%ignore Corvantis::IImage::operator=;
/* The constructors from 0 as an int and as a long take the same Python ints, so
   only one of them is ever called (both make an empty handle); both stay in the
   documentation. */
%warnfilter(509) Corvantis::ImagePtr::ImagePtr;

%include "ImageArrays.i"
%include "ImageStats.i"
namespace Corvantis { class IImage; }
%template(_SWIG_ImgPtr) Corvantis::BasePtr<IImage>;
%include "ImagePtr.h"
%include "Interface/IImage.h"
/* Create is documented for Python callers: the image data comes as a NumPy array. */
%feature("docstring") Corvantis::Image::Create "Creates a new Image object, either using a default constructor, copied from another ImagePtr, or using width, height,
offset_x, offset_y, pixel format, and a NumPy array containing 8-bit unsigned ints representing the image data
(replaces the void* pData argument).
";
%include "Image.h"

/* The statics of the image class on the handle: they do not use the handle, so they
   also work on an empty one. */
%extend Corvantis::BasePtr<IImage> {
  Corvantis::ColorProcessingAlgorithm GetDefaultColorProcessing() {
    return Corvantis::Image::GetDefaultColorProcessing();
  }
  void SetDefaultColorProcessing(Corvantis::ColorProcessingAlgorithm colorAlgorithm) {
    Corvantis::Image::SetDefaultColorProcessing(colorAlgorithm);
  }
}

