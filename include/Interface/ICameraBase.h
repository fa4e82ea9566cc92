//=============================================================================
// Corvantis SDK - camera interface
//=============================================================================
#ifndef CORVANTIS_ICAMERABASE_H
#define CORVANTIS_ICAMERABASE_H

#include <cstddef>
#include <cstdint>

#include "CorvantisDefs.h"
#include "EventHandler.h"
#include "ImagePtr.h"
#include "CorvGenApi/Types.h"
#include "CorvGenApi/GCString.h"
#include "TransportLayerDevice.h"
#include "TransportLayerStream.h"

namespace Corvantis
{
    namespace GenApi
    {
        // Only references to INodeMap are used here, so this declaration is enough; code that
        // calls members of a node map needs its full definition.
        struct INodeMap;
    }

#ifndef SWIG
    /** Time-out that never ends: wait as long as it takes (all 64 bits set). */
    extern const uint64_t EVENT_TIMEOUT_INFINITE;
#endif

    /** The camera interface. */
    class ICameraBase
    {
      public:
        // Virtual so that a camera can be destroyed through an ICameraBase pointer. The empty body
        // does not free m_pCameraBaseData.
        virtual ~ICameraBase(void) {}

        virtual void Init() = 0;

        virtual void DeInit() = 0;

        virtual bool IsInitialized() = 0;

        virtual bool IsValid() = 0;

        virtual GenApi::INodeMap& GetNodeMap() const = 0;

        virtual GenApi::INodeMap& GetTLDeviceNodeMap() const = 0;

        virtual GenApi::INodeMap& GetTLStreamNodeMap() const = 0;

        virtual GenApi::EAccessMode GetAccessMode() const = 0;

        virtual void ReadPort(uint64_t iAddress, void* pBuffer, size_t iSize) = 0;

        virtual void WritePort(uint64_t iAddress, const void* pBuffer, size_t iSize) = 0;

        virtual void BeginAcquisition() = 0;

        virtual void EndAcquisition() = 0;

        virtual BufferOwnership GetBufferOwnership() const = 0;

        virtual void SetBufferOwnership(const BufferOwnership mode) = 0;

        virtual uint64_t GetUserBufferCount() const = 0;

        virtual uint64_t GetUserBufferSize() const = 0;

        virtual uint64_t GetUserBufferTotalSize() const = 0;

        // Takes one contiguous block; a void pointer carries no length, so totalSize is the only
        // measure of it.
        virtual void SetUserBuffers(void* const pMemBuffers, uint64_t totalSize) = 0;

        // Takes an array of bufferCount pointers: four buffers of 1000 bytes are passed as 4 and
        // 1000, where one block would be passed as 4000. Leaving out an argument still compiles,
        // because void** converts to void* and the single-block overload is chosen.
        virtual void SetUserBuffers(void** const ppMemBuffers, const uint64_t bufferCount, const uint64_t bufferSize) = 0;

        // The time-out comes first, so GetNextImage(1) sets a time-out of 1 on stream 0; choosing
        // another stream means passing both arguments.
        virtual ImagePtr GetNextImage(uint64_t grabTimeout = EVENT_TIMEOUT_INFINITE, uint64_t streamID = 0) = 0;

        virtual GenICam::gcstring GetUniqueID() = 0;

        virtual bool IsStreaming() const = 0;

        virtual GenICam::gcstring GetGuiXml() const = 0;

        virtual void RegisterEventHandler(EventHandler& evtHandlerToRegister) = 0;

        virtual void RegisterEventHandler(EventHandler& evtHandlerToRegister, const GenICam::gcstring& eventName) = 0;

        virtual void UnregisterEventHandler(EventHandler& evtHandlerToUnregister) = 0;

        virtual unsigned int GetNumImagesInUse() = 0;

        virtual unsigned int GetNumDataStreams() = 0;

        virtual unsigned int DiscoverMaxPacketSize() = 0;

        virtual void ForceIP() = 0;

        // Held by value, so references to TLDevice and TLStream end with the camera.
        TransportLayerDevice TLDevice;

        TransportLayerStream TLStream;

#ifndef SWIG
        struct CameraBaseData;
#endif

      protected:
        friend struct CameraAccess;
#ifdef SWIG
        struct CameraBaseData;
#endif
        // Null until a derived class or CameraAccess sets it.
        CameraBaseData* m_pCameraBaseData;

        ICameraBase(void) : m_pCameraBaseData(0) {}
        // Protected, so code outside the class hierarchy and its friend cannot copy a camera.
        ICameraBase(const ICameraBase&);
        ICameraBase& operator=(const ICameraBase&);
    };
} // namespace Corvantis

#endif // CORVANTIS_ICAMERABASE_H
