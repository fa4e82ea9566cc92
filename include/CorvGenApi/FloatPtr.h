//=============================================================================
// Corvantis SDK - GenApi float node pointer CFloatPtr
//
// The node pointer to a float node. Besides what every CPointer offers, it
// finds the integer or enumeration node that stands behind the float node as
// its cast alias.
//=============================================================================
#ifndef CORVGENAPI_FLOATPTR_H
#define CORVGENAPI_FLOATPTR_H

#include "IEnumeration.h"
#include "IFloat.h"
#include "IInteger.h"
#include "Pointer.h"

namespace Corvantis
{
namespace GenApi
{
    /** Smart pointer to a float node. */
    class CFloatPtr : public CPointer<IFloat, IBase>
    {
      public:
        CFloatPtr() : CPointer<IFloat, IBase>()
        {
            // Default constructor: an empty pointer.
        }

        /** Constructor from IBase pointer type. */
        CFloatPtr(IBase* pB) : CPointer<IFloat, IBase>(pB)
        {
        }

        void operator=(IBase* pB)
        {
            // Assignment from an IBase pointer.
            CPointer<IFloat, IBase>::operator=(pB);
        }

        /** gets the interface of an integer alias node. */
        IInteger* GetIntAlias()
        {
            return dynamic_cast<IInteger*>(CastAlias());
        }

        /** gets the interface of an enum alias node. */
        IEnumeration* GetEnumAlias()
        {
            return dynamic_cast<IEnumeration*>(CastAlias());
        }

      private:
        // The float node's cast alias, or null; an empty pointer throws the
        // dereference error of operator->.
        INode* CastAlias() const
        {
            INode* pNode = (*this)->GetNode();
            return pNode ? pNode->GetCastAlias() : 0;
        }
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_FLOATPTR_H
