//=============================================================================
// Corvantis SDK - GenApi register interface
//=============================================================================
#ifndef CORVGENAPI_IREGISTER_H
#define CORVGENAPI_IREGISTER_H

#include "INode.h"

namespace Corvantis
{
namespace GenApi
{
    /** A node giving raw access to a block of device registers. */
    struct IRegister : virtual public IValue
    {
        // Writes Length bytes (at most the register's length) from pBuffer.
        virtual void Set(const uint8_t* pBuffer, int64_t Length, bool Verify = true) = 0;

        // Reads Length bytes (at most the register's length) into pBuffer.
        virtual void Get(uint8_t* pBuffer, int64_t Length, bool Verify = false, bool IgnoreCache = false) = 0;

        // The register's length in bytes.
        virtual int64_t GetLength() = 0;

        // The register's address.
        virtual int64_t GetAddress() = 0;

      protected:
        ~IRegister() {}
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_IREGISTER_H
