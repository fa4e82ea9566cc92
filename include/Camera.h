//=============================================================================
// Corvantis SDK - camera
//
// The camera's feature members are added with the camera feature properties.
//=============================================================================
#ifndef CORVANTIS_CAMERA_H
#define CORVANTIS_CAMERA_H

#include "CameraBase.h"

namespace Corvantis
{
    /** A camera, with its features. */
    class Camera : public CameraBase
    {
      public:
        /** */
        ~Camera();

        /** */
        void Init();

      protected:
        friend struct CameraAccess;
        Camera();

      private:
        Camera(const Camera&);
        Camera& operator=(const Camera&);
    };
} // namespace Corvantis

#endif // CORVANTIS_CAMERA_H
