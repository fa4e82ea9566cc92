/*
 * The image handle and the image's basic properties: what a camera's
 * GetNextImage needs.  The image subsystem builds on these declarations.
 */
%{
#include "Image.h"
#include "ImagePtr.h"
%}

%nodefaultctor Corvantis::IImage;
%nodefaultctor Corvantis::Image;
%ignore Corvantis::IImage::GetData;
%ignore Corvantis::Image::GetData;
%ignore Corvantis::ImagePtr::operator=;

%include "Interface/IImage.h"
%include "Image.h"
%template(_SWIG_ImgPtr) Corvantis::BasePtr<Corvantis::IImage, Corvantis::IImage>;
%include "ImagePtr.h"
