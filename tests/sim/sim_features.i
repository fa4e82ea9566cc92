/* sim_features: test controls of one subsystem, filled in by its own change. */
%include "sim_featureenums.i"
