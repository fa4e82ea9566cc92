/* sim_events: test controls of event delivery (logging, device events, event
   records, the journal of failed callbacks). */
%{
#include "events_sim.h"
%}

%include "events_sim.h"
