/* sim_exit: test controls of process exit (a thread's end after the interpreter's). */
%{
#include "exit_sim.h"
%}

%include "exit_sim.h"
