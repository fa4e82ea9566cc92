/* sim_fork: test controls of fork (what the SDK's fork handlers ran into). */
%{
#include "fork_sim.h"
%}

%include "fork_sim.h"
