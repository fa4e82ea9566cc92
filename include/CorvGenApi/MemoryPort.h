//=============================================================================
// Corvantis SDK - an in-memory register port
//
// A byte array covering the addresses [BaseAddress, BaseAddress + Size).
// Reads and writes outside that range throw Corvantis::Exception
// (CORVANTIS_ERR_INVALID_ADDRESS). Simulated devices derive from it to react
// to writes.
//=============================================================================
#ifndef CORVGENAPI_MEMORYPORT_H
#define CORVGENAPI_MEMORYPORT_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "IPort.h"

namespace Corvantis
{
namespace GenApi
{
    class MemoryPort : public IPort
    {
      public:
        MemoryPort(size_t Size, int64_t BaseAddress = 0);
        virtual ~MemoryPort();

        virtual EAccessMode GetAccessMode() const;
        virtual void Read(void* pBuffer, int64_t Address, int64_t Length);
        virtual void Write(const void* pBuffer, int64_t Address, int64_t Length);

        int64_t GetBaseAddress() const;
        size_t GetSize() const;

      protected:
        /** Offset of [Address, Address + Length) in the array; throws if outside. */
        size_t CheckRange(const void* pBuffer, int64_t Address, int64_t Length) const;

        mutable std::recursive_mutex m_lock;
        std::vector<uint8_t> m_bytes;
        int64_t m_base;
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_MEMORYPORT_H
