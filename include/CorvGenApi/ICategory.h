//=============================================================================
// Corvantis SDK - GenApi category interface
//=============================================================================
#ifndef CORVGENAPI_ICATEGORY_H
#define CORVGENAPI_ICATEGORY_H

#include "INode.h"

namespace Corvantis
{
namespace GenApi
{
    /** A node that groups features. */
    struct ICategory : virtual public IValue
    {
        // Fills the list with the category's features.
        virtual void GetFeatures(FeatureList_t&) const = 0;

      protected:
        ~ICategory() {}
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_ICATEGORY_H
