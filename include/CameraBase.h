//=============================================================================
// Corvantis SDK - camera base class
//=============================================================================
#ifndef CORVANTIS_CAMERABASE_H
#define CORVANTIS_CAMERABASE_H

#include "Interface/ICameraBase.h"

namespace Corvantis
{
    /** The camera's operations. */
    class CameraBase : public ICameraBase
    {
      public:
        /** Virtual destructor. */
        virtual ~CameraBase(void);

        /** Connects to the camera and builds its node map. */
        virtual void Init();

        /** Disconnects from the camera and frees its node map. */
        virtual void DeInit();

        /** True once Init() has run. */
        virtual bool IsInitialized();

        /** True while the camera may still be used. */
        virtual bool IsValid();

        /** The camera's node map; needs Init(). */
        virtual GenApi::INodeMap& GetNodeMap() const;

        /** The transport-layer device node map; available before Init(). */
        virtual GenApi::INodeMap& GetTLDeviceNodeMap() const;

        /** The transport-layer stream node map; available before Init(). */
        virtual GenApi::INodeMap& GetTLStreamNodeMap() const;

        /** The access mode the application has to the camera. */
        virtual GenApi::EAccessMode GetAccessMode() const;

        virtual void ReadPort(uint64_t iAddress, void* pBuffer, size_t iSize);
        virtual void WritePort(uint64_t iAddress, const void* pBuffer, size_t iSize);

        /** Starts the acquisition engine. */
        virtual void BeginAcquisition();

        /** Stops the acquisition engine; every image taken must be released first. */
        virtual void EndAcquisition();

        virtual BufferOwnership GetBufferOwnership() const;
        virtual void SetBufferOwnership(const BufferOwnership mode);
        virtual uint64_t GetUserBufferCount() const;
        virtual uint64_t GetUserBufferSize() const;
        virtual uint64_t GetUserBufferTotalSize() const;
        virtual void SetUserBuffers(void* const pMemBuffers, uint64_t totalSize);
        virtual void SetUserBuffers(void** const ppMemBuffers, const uint64_t bufferCount, const uint64_t bufferSize);

        /** Waits at most grabTimeout milliseconds for the next image of stream streamID. */
        virtual ImagePtr GetNextImage(uint64_t grabTimeout = EVENT_TIMEOUT_INFINITE, uint64_t streamID = 0);

        /** The camera's serial number, its unique ID. */
        virtual GenICam::gcstring GetUniqueID();

        /** True while the camera acquires. */
        virtual bool IsStreaming() const;

        /** The uncompressed XML description of the camera's features for a GUI. */
        virtual GenICam::gcstring GetGuiXml() const;

        virtual void RegisterEventHandler(EventHandler& evtHandlerToRegister);
        virtual void RegisterEventHandler(EventHandler& evtHandlerToRegister, const GenICam::gcstring& eventName);
        virtual void UnregisterEventHandler(EventHandler& evtHandlerToUnregister);

        /** Images handed out and not yet released. */
        virtual unsigned int GetNumImagesInUse();

        /** Number of the camera's streams. */
        virtual unsigned int GetNumDataStreams();

        /** The largest packet size that can be used safely on the camera's link. */
        virtual unsigned int DiscoverMaxPacketSize();

        virtual void ForceIP();

      protected:
        CameraBase(void);
    };
} // namespace Corvantis

#endif // CORVANTIS_CAMERABASE_H
