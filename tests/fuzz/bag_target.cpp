// Fuzz target: the text form of feature bags. What a bag reads it writes back
// in a form that reads back to the same bag and the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "CorvGenApi/FeatureBag.h"
#include "Exception.h"

using namespace Corvantis::GenApi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        std::istringstream skip(text);
        EatComments(skip);
    }
    catch (const ::Corvantis::Exception&)
    {
    }
    CFeatureBag bag;
    try
    {
        std::istringstream in(text);
        in >> bag;
    }
    catch (const ::Corvantis::Exception&)
    {
        return 0;
    }
    std::ostringstream first;
    first << bag;
    CFeatureBag again;
    std::istringstream in2(first.str());
    in2 >> again;
    std::ostringstream second;
    second << again;
    if (!(again == bag) || second.str() != first.str())
    {
        std::fprintf(stderr, "bag text does not read back:\n%s\n---\n%s\n", first.str().c_str(), second.str().c_str());
        std::abort();
    }
    return 0;
}
