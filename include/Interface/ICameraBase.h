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
        struct INodeMap;
    }

    /** The camera interface. */
    class ICameraBase
    {
      public:
        virtual ~ICameraBase(void) {}

        /** Connects to the camera and builds its node map; needed before acquisition. */
        virtual void Init() = 0;

        /** Disconnects from the camera; its event handlers must be unregistered first. */
        virtual void DeInit() = 0;

        /** True once Init() has run. */
        virtual bool IsInitialized() = 0;

        /** True while the camera may still be used. */
        virtual bool IsValid() = 0;

        /** The camera's node map (needs Init()). */
        virtual GenApi::INodeMap& GetNodeMap() const = 0;

        /** The transport-layer device node map. */
        virtual GenApi::INodeMap& GetTLDeviceNodeMap() const = 0;

        /** The transport-layer stream node map. */
        virtual GenApi::INodeMap& GetTLStreamNodeMap() const = 0;

        /** The access mode the application has to the camera. */
        virtual GenApi::EAccessMode GetAccessMode() const = 0;

        /** Reads iSize bytes at iAddress of the camera's port. */
        virtual void ReadPort(uint64_t iAddress, void* pBuffer, size_t iSize) = 0;

        /** Writes iSize bytes at iAddress of the camera's port. */
        virtual void WritePort(uint64_t iAddress, const void* pBuffer, size_t iSize) = 0;

        /** Starts the acquisition engine. */
        virtual void BeginAcquisition() = 0;

        /** Stops the acquisition engine; the buffers still queued are discarded. */
        virtual void EndAcquisition() = 0;

        /** Who owns the stream's buffers. */
        virtual BufferOwnership GetBufferOwnership() const = 0;

        /** Sets who owns the stream's buffers (not while streaming). */
        virtual void SetBufferOwnership(const BufferOwnership mode) = 0;

        /** Number of user buffers. */
        virtual uint64_t GetUserBufferCount() const = 0;

        /** Size of one user buffer in bytes. */
        virtual uint64_t GetUserBufferSize() const = 0;

        /** Total size of the user buffers in bytes. */
        virtual uint64_t GetUserBufferTotalSize() const = 0;

        /** Gives the stream one block of memory, split into as many buffers as fit. */
        virtual void SetUserBuffers(void* const pMemBuffers, uint64_t totalSize) = 0;

        /** Gives the stream bufferCount buffers of bufferSize bytes each. */
        virtual void SetUserBuffers(void** const ppMemBuffers, const uint64_t bufferCount, const uint64_t bufferSize) = 0;

        /** Waits at most grabTimeout milliseconds for the next image of the stream. */
        virtual ImagePtr GetNextImage(uint64_t grabTimeout = 0xFFFFFFFFFFFFFFFFULL, uint64_t streamID = 0) = 0;

        /** The camera's unique ID: its serial number. */
        virtual GenICam::gcstring GetUniqueID() = 0;

        /** True while the camera acquires. */
        virtual bool IsStreaming() const = 0;

        /** The uncompressed XML description of the camera's features. */
        virtual GenICam::gcstring GetGuiXml() const = 0;

        /** Registers a handler for the camera's events. */
        virtual void RegisterEventHandler(EventHandler& evtHandlerToRegister) = 0;

        /** Registers a handler for one named device event. */
        virtual void RegisterEventHandler(EventHandler& evtHandlerToRegister, const GenICam::gcstring& eventName) = 0;

        /** Unregisters a handler. */
        virtual void UnregisterEventHandler(EventHandler& evtHandlerToUnregister) = 0;

        /** Images handed out and not yet released. */
        virtual unsigned int GetNumImagesInUse() = 0;

        /** Number of the camera's streams. */
        virtual unsigned int GetNumDataStreams() = 0;

        /** The largest packet size that can be used safely on the camera's link. */
        virtual unsigned int DiscoverMaxPacketSize() = 0;

        /** Forces the camera's IP address into the interface's subnet. */
        virtual void ForceIP() = 0;

        /** The transport-layer device features. */
        TransportLayerDevice TLDevice;

        /** The transport-layer stream features. */
        TransportLayerStream TLStream;

#ifndef SWIG
        /** SDK-internal: the private data. */
        struct CameraBaseData;
#endif

      protected:
        friend struct CameraAccess;
#ifdef SWIG
        struct CameraBaseData;
#endif
        CameraBaseData* m_pCameraBaseData;

        ICameraBase(void) : m_pCameraBaseData(0) {}
        ICameraBase(const ICameraBase&);
        ICameraBase& operator=(const ICameraBase&);
    };
} // namespace Corvantis

#endif // CORVANTIS_ICAMERABASE_H
