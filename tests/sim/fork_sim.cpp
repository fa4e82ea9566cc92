/*
 * Passes on the engine's count of forks that stopped waiting for a lock.
 */
#include "fork_sim.h"

#include "genapi/Engine.h"

namespace CorvSim
{
    unsigned ForksOutOfPatience() { return Corvantis::GenApi::Engine::ForksOutOfPatience(); }
}
