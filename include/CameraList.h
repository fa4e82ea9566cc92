//=============================================================================
// Corvantis SDK - camera list
//=============================================================================
#ifndef CORVANTIS_CAMERALIST_H
#define CORVANTIS_CAMERALIST_H

#include "Interface/ICameraList.h"

namespace Corvantis
{
    /**
     * The list of cameras the system and the interfaces return.  The list holds
     * its own handles to its cameras: clear or release it before the system.
     */
    class CameraList : public ICameraList
    {
      public:
        /** Default constructor: an empty list. */
        CameraList(void);

        /** Virtual destructor. */
        virtual ~CameraList(void);

        /** Copy constructor: a list holding handles to the same cameras. */
        CameraList(const CameraList& iface);

        /** Assignment: holds handles to the other list's cameras. */
        CameraList& operator=(const CameraList& iface);

        /** The camera at that index. */
        CameraPtr operator[](unsigned int index);

        /** Number of cameras in the list. */
        unsigned int GetSize() const;

        /** The camera at that index. */
        CameraPtr GetByIndex(unsigned int index) const;

        /** The camera with that serial number, or an empty handle. */
        CameraPtr GetBySerial(std::string serialNumber) const;

        /** Removes every camera from the list. */
        void Clear();

        /** Removes the camera with that serial number. */
        void RemoveBySerial(std::string serialNumber);

        /** Removes the camera at that index. */
        void RemoveByIndex(unsigned int index);

        /** Appends the cameras of another list that this list does not hold yet. */
        void Append(CameraList& otherList);
    };
} // namespace Corvantis

#endif // CORVANTIS_CAMERALIST_H
