//=============================================================================
// Corvantis SDK - camera handle
//=============================================================================
#ifndef CORVANTIS_CAMERAPTR_H
#define CORVANTIS_CAMERAPTR_H

#include <cstddef>

#include "BasePtr.h"

namespace Corvantis
{
    class Camera;
    class ICameraBase;

    /**
     * The camera handle the SDK returns: a reference-counted handle to a Camera.
     */
    class CameraPtr : public BasePtr<Camera, ICameraBase>
    {
      public:
        /** Default constructor: an empty handle. */
        CameraPtr() throw() : BasePtr<Camera, ICameraBase>() {}

        /** Default constructor. */
        CameraPtr(const int /*nMustBeNull*/) throw() : BasePtr<Camera, ICameraBase>() {}

        // Default constructor.
        CameraPtr(const long /*nMustBeNull*/) throw() : BasePtr<Camera, ICameraBase>() {}

        // Default constructor.
        CameraPtr(const std::nullptr_t /*nullPtr*/) throw() : BasePtr<Camera, ICameraBase>() {}

        /** Virtual destructor. */
        virtual ~CameraPtr() {}
    };
} // namespace Corvantis

#endif // CORVANTIS_CAMERAPTR_H
