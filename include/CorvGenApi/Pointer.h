//=============================================================================
// Corvantis SDK - GenApi smart pointer template CPointer
//
// A CPointer<T, B> holds a non-owning pointer to the T interface of a node or
// node map. It is built from a pointer to the interface B and is empty when
// that object does not implement T. Dereferencing an empty pointer throws
// Corvantis::Exception (GENICAM_ERR_LOGICAL); so does comparing a pointer
// with a nonzero integer.
//
// The template is compiled into the code that uses it. The source positions
// of its errors are part of what callers see: keep the layout of this file.
//=============================================================================
#ifndef CORVGENAPI_POINTER_H
#define CORVGENAPI_POINTER_H

#include <cstddef>
#include <type_traits>

#include "Exception.h"
#include "IBoolean.h"
#include "ICategory.h"
#include "ICommand.h"
#include "IEnumeration.h"
#include "IFloat.h"
#include "IInteger.h"
#include "INode.h"
#include "INodeMap.h"
#include "IRegister.h"
#include "IString.h"

//-----------------------------------------------------------------------------
// The file name that the template's errors report.
//-----------------------------------------------------------------------------
#define CORVGENAPI_POINTER_FILE "../../include/CorvGenApi/Pointer.h"

namespace Corvantis
{
namespace GenApi
{
    namespace PointerDetail
    {
        /** The pointer to T of an object given as a pointer to B. */
        template <class T, class B, bool Same = std::is_same<T, B>::value> struct Cast
        {
            static T* From(B* pB)
            {
                return pB ? dynamic_cast<T*>(pB) : 0;
            }
        };

        /** T and B are the same interface: no cast. */
        template <class T, class B> struct Cast<T, B, true>
        {
            static T* From(B* pB)
            {
                return pB;
            }
        };

        /** Throws the error of a released node map when the target's node map (or the map target) has ended. */
        void CheckTarget(const void* pT, bool map = false);
    } // namespace PointerDetail

    /**
     * Smart pointer template for node and node map interfaces.
     *
     * T is the interface the pointer yields, B the interface it is built
     * from. The pointer never owns its target.
     */
    template <class T, class B = IBase> class CPointer
    {
      public:
        CPointer(void) throw() : m_pT(0)
        {
            // Default constructor: an empty pointer.
        }

        /** Constructor from INode pointer type. */
        CPointer(B* pB) : m_pT(PointerDetail::Cast<T, B>::From(pB))
        {
        }
        /** */
        virtual ~CPointer(void)
        {
        }

        void operator=(B* pB)
        {
            // Assignment from a pointer to B.
            m_pT = PointerDetail::Cast<T, B>::From(pB);
        }

        operator T*(void) const
        {
            // The target's T interface; null for an empty pointer. Unlike
            // operator*, operator() and operator->, the conversion does not
            // throw: the caller tests the result like any other pointer.
            return m_pT;
        }

        // Use of a pointer
        // ----------------
        // A pointer is usually built from the node that a node map returns, for
        // example CPointer<IInteger> ptrWidth(nodeMap.GetNode("Width")), then tested
        // before use:
        //
        //     if (ptrWidth.IsValid())
        //         ptrWidth->SetValue(640);
        //
        // IsValid() and the conversion to bool never throw. The three dereferences
        // below (operator*, operator() and operator->) throw for an empty pointer
        // instead of handing out a null reference; each names itself in the error.
        // A pointer built from an object of another kind is empty, so building one
        // and testing it tells whether the object implements T:
        //
        //     if (!CNodeMapDynPtr(pNodeMap)) ... the node map cannot be reloaded ...
        //
        // The target belongs to its node map; once that has ended, operator->
        // throws the error of a released map instead of reaching the target.

        T& operator*(void) const
        {
            // Dereferencing.
            if (0 == m_pT)
            {
                throw Exception(__LINE__, CORVGENAPI_POINTER_FILE, "operator*",
                                "LogicalErrorException NULL pointer dereferenced", GENICAM_ERR_LOGICAL);
            }
            return *m_pT;
        }

        // operator() is the same dereference as operator*, for callers that
        // prefer to write ptr() for the target; it throws the same error,
        // with its own name, for an empty pointer. Both yield the target as
        // a T reference, never a copy, so changes reach the node itself and
        // the pointer stays unchanged.

        T& operator()(void) const
        {
            // Dereferencing.
            if (0 == m_pT)
            {
                throw Exception(__LINE__, CORVGENAPI_POINTER_FILE, "operator()",
                                "LogicalErrorException NULL pointer dereferenced", GENICAM_ERR_LOGICAL);
            }
            return *m_pT;
        }

        // operator-> is the member access through which every operation of
        // T is called: ptr->GetValue(). It tests the pointer first and throws
        // for an empty one, so a call through an empty pointer never reaches
        // the target. The test and the call happen in the caller's thread;
        // the pointer has no lock of its own.

        T* operator->(void) const
        {
            // Dereferencing.
            if (0 == m_pT)
            {
                throw Exception(__LINE__, CORVGENAPI_POINTER_FILE, "operator->",
                                "LogicalErrorException NULL pointer dereferenced", GENICAM_ERR_LOGICAL);
            }
            PointerDetail::CheckTarget(m_pT, !std::is_base_of<IBase, T>::value);
            return m_pT;
        }

        //! true if the pointer is valid
        bool IsValid() const throw()
        {
            return m_pT != 0;
        }

        operator bool(void) const throw()
        {
            // true if the pointer is valid
            return m_pT != 0;
        }

        bool operator==(T* pT) const
        {
            // pointer equal
            return m_pT == pT;
        }

        bool operator==(const CPointer<T, B>& rT) const
        {
            // pointer equal
            return m_pT == rT.m_pT;
        }

        // Comparisons
        // -----------
        // Two pointers are equal when they hold the same T pointer; two empty
        // pointers are equal. A pointer compared with a T pointer is equal when
        // it holds that pointer, and compared with the null pointer (0 or NULL)
        // when it is empty.
        //
        // The integer forms accept only 0 and throw for any other value, so a
        // pointer cannot be compared with an arbitrary number by mistake. The
        // int form of operator== below is the one that ptr == 0 and ptr == NULL
        // select; operator!= has an int and a long form for the same purpose,
        // and a std::nullptr_t form for ptr != nullptr; none changes the pointer.

        bool operator==(int nMustBeNull) const
        {
            // pointer equal; the argument must be 0
            if (0 != nMustBeNull)
            {
                throw Exception(__LINE__, CORVGENAPI_POINTER_FILE, "operator==",
                                "LogicalErrorException argument must be NULL", GENICAM_ERR_LOGICAL);
            }
            return 0 == m_pT;
        }

        bool operator!=(const CPointer<T, B>& rT) const
        {
            // pointer not equal
            return m_pT != rT.m_pT;
        }

        bool operator!=(T* pT) const
        {
            // pointer not equal
            return m_pT != pT;
        }

        // The long form of operator!= takes the same values as the int form
        // below and throws the same error for a nonzero argument. It exists so
        // that ptr != NULL compiles where NULL is a long; which of the two forms
        // a call selects is the compiler's choice, and both give the same result
        // for 0.
        //
        // Calling code should prefer IsValid() or the conversion to bool over
        // a comparison with 0: they say what is meant and cannot throw. The
        // comparisons with 0 stay for code that was written that way.

        bool operator!=(const long nMustBeNull) const
        {
            // pointer not equal; the argument must be 0
            if (0 != nMustBeNull)
            {
                throw Exception(__LINE__, CORVGENAPI_POINTER_FILE, "operator!=",
                                "LogicalErrorException argument must be NULL", GENICAM_ERR_LOGICAL);
            }
            return 0 != m_pT;
        }

        // The int form of operator!= is the one that ptr != 0 selects.
        // It is the negation of the int form of operator== and, like it,
        // refuses every argument but 0 with the must-be-null error, which
        // names operator!= and its own source position. It never changes
        // the pointer.

        bool operator!=(const int nMustBeNull) const
        {
            // pointer not equal; the argument must be 0
            if (0 != nMustBeNull)
            {
                throw Exception(__LINE__, CORVGENAPI_POINTER_FILE, "operator!=",
                                "LogicalErrorException argument must be NULL", GENICAM_ERR_LOGICAL);
            }
            return 0 != m_pT;
        }

        bool operator!=(const std::nullptr_t nullPtr) const
        {
            // pointer not equal to the null pointer
            return 0 != m_pT;
        }

      protected:
        /** The target's T interface, or null. */
        T* m_pT;
    };

    /** Smart pointer to a node map. */
    typedef CPointer<INodeMap, INodeMap> CNodeMapPtr;

    /** Smart pointer to a node map that is built from XML descriptions. */
    typedef CPointer<INodeMapDyn, INodeMap> CNodeMapDynPtr;

    /** Smart pointer to the device information of a node map. */
    typedef CPointer<IDeviceInfo, INodeMap> CDeviceInfoPtr;

    //-------------------------------------------------------------------------
    // Node pointers: built from any node interface, empty when the node does
    // not implement T. The float pointer is the class CFloatPtr (FloatPtr.h),
    // which adds the look-up of a float node's integer or enumeration alias.
    //-------------------------------------------------------------------------

    /** Smart pointer to a node's IBase interface. */
    typedef CPointer<IBase, IBase> CBasePtr;

    /** Smart pointer to a node's INode interface. */
    typedef CPointer<INode, IBase> CNodePtr;

    /** Smart pointer to a node's IValue interface. */
    typedef CPointer<IValue, IBase> CValuePtr;

    /** Smart pointer to a category node. */
    typedef CPointer<ICategory, IBase> CCategoryPtr;

    /** Smart pointer to a boolean node. */
    typedef CPointer<IBoolean, IBase> CBooleanPtr;

    /** Smart pointer to an integer node. */
    typedef CPointer<IInteger, IBase> CIntegerPtr;

    /** Smart pointer to a string node. */
    typedef CPointer<IString, IBase> CStringPtr;

    /** Smart pointer to a register node. */
    typedef CPointer<IRegister, IBase> CRegisterPtr;

    /** Smart pointer to an enumeration node. */
    typedef CPointer<IEnumeration, IBase> CEnumerationPtr;

    /** Smart pointer to an enumeration entry node. */
    typedef CPointer<IEnumEntry, IBase> CEnumEntryPtr;

    /** Smart pointer to a node's ISelector interface. */
    typedef CPointer<ISelector, IBase> CSelectorPtr;

    /** Smart pointer to a command node. */
    typedef CPointer<ICommand, IBase> CCommandPtr;
} // namespace GenApi
} // namespace Corvantis

#include "FloatPtr.h"

#endif // CORVGENAPI_POINTER_H
