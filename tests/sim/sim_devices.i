/* Test controls of the simulated transport layer (cameras, handlers, user buffers,
   firmware-update callbacks). */

/* Node and node-map proxies that outlive their map are refused here as in _PyCorv. */
%include "Released.i"
%{
#include "devices_sim.h"
%}

%nodefaultctor Corvantis::EventHandler;
namespace Corvantis {
  class EventHandler { public: virtual ~EventHandler(); };
  class CameraPtr;
}
%include "devices_sim.h"
