//=============================================================================
// Corvantis SDK - plain records: action-command answers and library version
//=============================================================================
#ifndef CORVANTIS_RECORDS_H
#define CORVANTIS_RECORDS_H

#include "CorvantisDefs.h"

namespace Corvantis
{
    /** One device's answer to an action command. */
    struct ActionCommandResult
    {
        unsigned int DeviceAddress;
        ActionCommandStatus Status;
    };

    /** Version of the SDK library. */
    struct LibraryVersion
    {
        unsigned int major;
        unsigned int minor;
        unsigned int type;
        unsigned int build;
    };
} // namespace Corvantis

#endif // CORVANTIS_RECORDS_H
