//=============================================================================
// Corvantis SDK - GenApi register port interface
//=============================================================================
#ifndef CORVGENAPI_IPORT_H
#define CORVGENAPI_IPORT_H

#include "INode.h"

namespace Corvantis
{
namespace GenApi
{
    /** Access to a device's register space. */
    struct IPort : virtual public IBase
    {
        /** Reads Length bytes at Address into pBuffer. */
        virtual void Read(void* pBuffer, int64_t Address, int64_t Length) = 0;

        /** Writes Length bytes from pBuffer at Address. */
        virtual void Write(const void* pBuffer, int64_t Address, int64_t Length) = 0;

      protected:
        ~IPort() {}
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_IPORT_H
