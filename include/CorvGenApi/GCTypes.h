//=============================================================================
// Corvantis SDK - GenICam basic types: version record and string list
//=============================================================================
#ifndef CORVGENAPI_GCTYPES_H
#define CORVGENAPI_GCTYPES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "GCString.h"

namespace Corvantis
{
namespace GenICam
{
    /** A version number: major, minor and sub-minor parts. */
    struct Version_t
    {
        uint16_t Major;
        uint16_t Minor;
        uint16_t SubMinor;
    };

    /**
     * A list of gcstrings.
     *
     * at() and operator[] throw Corvantis::Exception (GENICAM_ERR_OUT_OF_RANGE)
     * for an index at or beyond the size.
     */
    class gcstring_vector
    {
      public:
        gcstring_vector();
        gcstring_vector(const gcstring_vector& obj);
        virtual ~gcstring_vector();
        gcstring_vector& operator=(const gcstring_vector& obj);

        size_t size() const;
        bool empty() const;
        gcstring& at(size_t uiIndex);
        const gcstring& at(size_t uiIndex) const;
        gcstring& operator[](size_t uiIndex);
        const gcstring& operator[](size_t uiIndex) const;
        void push_back(const gcstring& str);
        void clear();

        static void* operator new(size_t size);
        static void operator delete(void* p);

      private:
        std::vector<gcstring> m_items;
    };
} // namespace GenICam
} // namespace Corvantis

#endif // CORVGENAPI_GCTYPES_H
