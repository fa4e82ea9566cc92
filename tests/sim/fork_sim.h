/*
 * Test controls of fork: what the SDK's fork handlers ran into.
 */
#ifndef CORV_FORK_SIM_H
#define CORV_FORK_SIM_H

namespace CorvSim
{
    /** How many forks of this process (a child counts its parent's) waited the SDK's whole
        patience for a lock whose holder did not let go, and went on without it. */
    unsigned ForksOutOfPatience();
}

#endif
