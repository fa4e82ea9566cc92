/* Test controls of the image subsystem: images that report chosen properties. */
%{
#include "images_sim.h"
%}

namespace Corvantis { class ImagePtr; }
%include "images_sim.h"
