//=============================================================================
// Corvantis SDK - camera list interface
//=============================================================================
#ifndef CORVANTIS_ICAMERALIST_H
#define CORVANTIS_ICAMERALIST_H

#include <string>

#include "CameraPtr.h"

namespace Corvantis
{
    class CameraList;

    /** A list of camera handles. */
    class ICameraList
    {
      public:
        virtual ~ICameraList(void) {}

        // The camera at that index; throws for an index out of range.
        virtual CameraPtr operator[](unsigned int index) = 0;

        // Number of cameras in the list.
        virtual unsigned int GetSize() const = 0;

        // The camera at that index; throws for an index out of range.
        virtual CameraPtr GetByIndex(unsigned int index) const = 0;

        // The camera with that serial number; an empty handle when none has it.
        virtual CameraPtr GetBySerial(std::string serialNumber) const = 0;

        // Removes every camera from the list.
        virtual void Clear() = 0;

        // Removes the camera with that serial number; throws when none has it.
        virtual void RemoveBySerial(std::string serialNumber) = 0;

        // Removes the camera at that index; throws for an index out of range.
        virtual void RemoveByIndex(unsigned int index) = 0;

        // Appends the cameras of another list that this list does not hold yet.
        virtual void Append(CameraList& otherList) = 0;

      protected:
        friend struct ListAccess;
        struct CameraListData;
        CameraListData* m_pCameraListData;

        ICameraList(void) : m_pCameraListData(0) {}
        ICameraList(const ICameraList&) : m_pCameraListData(0) {}
        ICameraList& operator=(const ICameraList&) { return *this; }
    };
} // namespace Corvantis

#endif // CORVANTIS_ICAMERALIST_H
