//=============================================================================
// Corvantis SDK - helpers over access modes, visibilities and caching modes
//=============================================================================
#ifndef CORVGENAPI_ACCESSMODEHELPERS_H
#define CORVGENAPI_ACCESSMODEHELPERS_H

#include "Types.h"

namespace Corvantis
{
namespace GenApi
{
    /** Tests whether a feature of visibility Visibility is shown at the level MaxVisiblity. */
    inline bool IsVisible(EVisibility Visibility, EVisibility MaxVisiblity)
    {
        return static_cast<int>(Visibility) <= static_cast<int>(MaxVisiblity);
    }

    /** Tests whether a caching mode keeps values in the cache (anything but NoCache). */
    inline bool IsCacheable(ECachingMode CachingMode) { return CachingMode != NoCache; }

    /**
     * Combines the access modes of two nodes, for example of a node and of the node
     * it refers to: NI before NA, read-only with write-only gives NA, then WO, then
     * RO; otherwise RW.
     */
    inline EAccessMode Combine(EAccessMode first, EAccessMode second)
    {
        if (first == NI || second == NI) return NI;
        if (first == NA || second == NA) return NA;
        if ((first == RO && second == WO) || (first == WO && second == RO)) return NA;
        if (first == WO || second == WO) return WO;
        if (first == RO || second == RO) return RO;
        return RW;
    }

    /** Combines two visibilities: the less visible one wins. */
    inline EVisibility Combine(EVisibility first, EVisibility second)
    {
        return static_cast<int>(first) >= static_cast<int>(second) ? first : second;
    }

    /** Combines two caching modes: NoCache wins, then WriteAround, then WriteThrough. */
    inline ECachingMode Combine(ECachingMode first, ECachingMode second)
    {
        if (first == NoCache || second == NoCache) return NoCache;
        if (first == WriteAround || second == WriteAround) return WriteAround;
        if (first == WriteThrough || second == WriteThrough) return WriteThrough;
        return _UndefinedCachingMode;
    }
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_ACCESSMODEHELPERS_H
