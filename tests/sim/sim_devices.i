/* Test controls of the simulated transport layer (cameras, handlers, user buffers,
   firmware-update callbacks). */
%{
#include "devices_sim.h"
%}

%nodefaultctor Corvantis::EventHandler;
namespace Corvantis {
  class EventHandler { public: virtual ~EventHandler(); };
  class CameraPtr;
}
%include "devices_sim.h"
