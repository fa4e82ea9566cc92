//=============================================================================
// Corvantis SDK - image handle
//=============================================================================
#ifndef CORVANTIS_IMAGEPTR_H
#define CORVANTIS_IMAGEPTR_H

#include <cstddef>

#include "BasePtr.h"

namespace Corvantis
{
    class IImage;

    /** The image handle: a reference-counted handle to an image. */
    class ImagePtr : public BasePtr<IImage>
    {
      public:
        /** Default constructor: an empty handle. */
        ImagePtr() throw() : BasePtr<IImage>() {}

        /** Default constructor. */
        ImagePtr(const int /*nMustBeNull*/) throw() : BasePtr<IImage>() {}

        // Default constructor.
        ImagePtr(const long /*nMustBeNull*/) throw() : BasePtr<IImage>() {}

        // Default constructor.
        ImagePtr(const std::nullptr_t /*nullPtr*/) throw() : BasePtr<IImage>() {}

#ifndef SWIG
        /** Copy constructor: a second handle to the same image. */
        ImagePtr(const ImagePtr& other) throw() : BasePtr<IImage>(other) {}
#endif

        /** Virtual destructor. */
        virtual ~ImagePtr() {}

        /** Assignment: shares the other handle's image. */
        ImagePtr& operator=(const ImagePtr& other)
        {
            BasePtr<IImage>::operator=(other);
            return *this;
        }
    };
} // namespace Corvantis

#endif // CORVANTIS_IMAGEPTR_H
