/* Test controls of the node model: number lists, gcstring arguments, addresses. */
%include "GCStringTypemaps.i"

%{
#include "genapi_sim.h"
%}

%include "genapi_sim.h"
