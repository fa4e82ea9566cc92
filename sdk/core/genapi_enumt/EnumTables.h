// The entry names of the SDK's feature enumerations, for binding typed
// enumeration nodes (CEnumerationTRef<EnumT>) to the nodes of a node map.
#ifndef CORV_GENAPI_ENUMT_ENUMTABLES_H
#define CORV_GENAPI_ENUMT_ENUMTABLES_H

#include <cstddef>

#include "CorvGenApi/EnumerationTRef.h"

namespace Corvantis
{
namespace GenApi
{
namespace EnumTables
{
    /** One enumeration: value i stands for the entry named symbolics[i]. */
    struct Table
    {
        const char* type;    //!< "TriggerModeEnums", "TLTypeEnum"
        const char* feature; //!< "TriggerMode", "TLType"
        int count;           //!< number of values (the enumeration's NUM constant)
        const char* const* symbolics;
    };

    /** The table of the enumeration type named TypeName, or null. */
    const Table* Find(const char* TypeName);

    /** Every table: the camera enumerations in declaration order, then the transport-layer ones. */
    const Table* All(size_t& Count);

    /** Gives Ref the names of TypeName's values; throws GENICAM_ERR_INVALID_ARGUMENT for an unknown type. */
    void Apply(IEnumReference& Ref, const char* TypeName);

    /** Binds Ref to the enumeration node pNode with the names of TypeName's values. */
    template <typename EnumT> void Bind(CEnumerationTRef<EnumT>& Ref, INode* pNode, const char* TypeName)
    {
        Apply(Ref, TypeName);
        Ref.SetReference(pNode);
    }
} // namespace EnumTables
} // namespace GenApi
} // namespace Corvantis

#endif
