// Test controls of the typed enumeration classes: typed enumeration node objects
// (CEnumerationTRef<EnumT>) over real enumeration nodes of a node map, and a
// journal variant that records the calls the module makes on them.
#pragma once

#include <cstdint>
#include <string>

#include "CorvGenApi/INodeMap.h"

namespace CorvSimFeatureEnums
{
    /**
     * A typed enumeration node object of the SDK enumeration TypeName
     * ("TriggerModeEnums", "TLTypeEnum") bound to the node Name of pNodeMap, as a
     * pointer to its IEnumerationT<EnumT>.  With Named true the values map to the
     * entries by symbolic name, else by integer value.  With Journal true every
     * typed operation and GetEntry/GetCurrentEntry is recorded (see Journal) before
     * it runs.  The object lives until the process ends.  Throws for an unknown
     * type or a node that is no enumeration.
     */
    void* MakeTypedEnumeration(Corvantis::GenApi::INodeMap* pNodeMap, const std::string& Name, const std::string& TypeName,
                               bool Named, bool Journal);

    /** The mangled type-registry name of IEnumerationT<TypeName> pointers. */
    std::string MangledTypeName(const std::string& TypeName);

    /**
     * The names of every feature enumeration type, one a line: camera ones in
     * declaration order, then transport-layer ones.
     */
    std::string EnumerationTypes();

    /** The feature name of an enumeration type ("TriggerModeEnums" -> "TriggerMode"). */
    std::string FeatureOf(const std::string& TypeName);

    /**
     * The calls recorded by journal objects since the last ClearJournal, one a
     * line, oldest first, e.g. "SetValue(3,true)".
     */
    std::string Journal();
    void ClearJournal();

    /**
     * The next recorded call throws Corvantis::Exception with Code and Message
     * instead of running (once).
     */
    void FailNextCall(int64_t Code, const std::string& Message);

    /** While set, the recorded GetEntry and GetCurrentEntry calls return null instead of running. */
    void SetNullEntries(bool Null);
} // namespace CorvSimFeatureEnums
