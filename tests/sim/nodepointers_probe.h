// Test controls of the node pointers: an integer node whose every answer is set
// by the test and which writes down every call it receives, with its arguments
// as received.
#pragma once

#include <cstdint>

#include "CorvGenApi/GenApi.h"

namespace CorvSimNodePointers
{
    /**
     * A new probe: an integer node (IInteger, with IValue, INode, ISelector,
     * IReference and IBase) that answers with the values set below and records
     * each call. It lives until the process ends.
     */
    Corvantis::GenApi::IInteger* NewProbeInteger();

    /** The calls the probe received since the last reset, one per line ("GetValue(1,0)"). */
    const char* ProbeJournal(Corvantis::GenApi::IInteger* pProbe);

    /** Clears the journal. */
    void ProbeReset(Corvantis::GenApi::IInteger* pProbe);

    /** The answers: access mode, visibility and principal interface type as any 32-bit value. */
    void ProbeSetAccessMode(Corvantis::GenApi::IInteger* pProbe, int AccessMode);
    void ProbeSetVisibility(Corvantis::GenApi::IInteger* pProbe, int Visibility);
    void ProbeSetInterfaceType(Corvantis::GenApi::IInteger* pProbe, int InterfaceType);

    /** The value, minimum and maximum the probe answers. */
    void ProbeSetNumbers(Corvantis::GenApi::IInteger* pProbe, int64_t Value, int64_t Min, int64_t Max);

    /** Children the probe reports: itself, then a null node, then itself. */
    void ProbeSetChildrenWithNull(Corvantis::GenApi::IInteger* pProbe, bool On);

    /** A description text holding bytes that are not UTF-8. */
    void ProbeSetBadText(Corvantis::GenApi::IInteger* pProbe, bool On);
} // namespace CorvSimNodePointers
