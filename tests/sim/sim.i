/*
 * PyCorv.sim: the test-control module.  It shares the type registry with _PyCorv
 * and drives the simulated SDK from tests: it makes objects that _PyCorv never
 * returns, injects failures and reads back what happened on SDK threads.
 */
%module(directors="1", package="PyCorv") sim
%feature("autodoc", "2");

%include "Compat.i"
%include <stdint.i>

%{
#include "CorvantisDefs.h"
#include "FrameProbe.h"
%}

%import "CorvantisDefs.h"

namespace std { class string; }

%nodefaultdtor CorvSim::LeakProbe;
%rename(__lt__) CorvSim::FrameProbe::operator<;
%rename(__eq__) CorvSim::FrameProbe::operator==;
%rename(__ne__) CorvSim::FrameProbe::operator!=;
%include "FrameProbe.h"

/* Controls of each subsystem's simulation; one file each. */
%include "sim_genapi.i"
%include "sim_devices.i"
%include "sim_images.i"
%include "sim_nodemodel.i"
%include "sim_nodeclasses.i"
%include "sim_nodepointers.i"
%include "sim_events.i"
%include "sim_features.i"
%include "sim_imageextras.i"
%include "sim_fork.i"
%include "sim_exit.i"
