/* sim_imageextras: test controls of chunk data and inference results. */
%{
#include "imageextras_sim.h"
%}

namespace Corvantis {
  class ChunkData;
  class InferenceBoundingBoxResult;
  class ImagePtr;
}
%include "imageextras_sim.h"
