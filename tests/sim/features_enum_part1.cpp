// Typed enumeration objects, part 1 of the feature enumeration types (features_enum_make.h).
#include "features_enum_make.h"

void* CorvSimFeatureEnums::detail::MakePart1(size_t Position, INodeMap* pNodeMap, const std::string& Name,
                                                const char* TypeName, bool Named, bool Journal)
{
    return MakeInPart<1>(Position, pNodeMap, Name, TypeName, Named, Journal);
}
