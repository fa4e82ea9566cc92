/*
 * Test controls of process exit: what a thread does after the interpreter has ended.
 */
#ifndef CORV_EXIT_SIM_H
#define CORV_EXIT_SIM_H

namespace CorvSim
{
    /** Keeps the process from ending, after the interpreter has ended, until the thread
        with the kernel thread id tid (threading.get_native_id()) has ended too, or for at
        most `seconds` from this call.  A thread the interpreter ends at exit (one that
        asks for its lock once it shuts down) then unwinds while the process is still
        there, after the interpreter has forgotten its threads.  Several threads may be
        held for; the longest patience counts. */
    void HoldExitUntilThreadEnds(long tid, double seconds);
}

#endif
