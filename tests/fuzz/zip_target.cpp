// Fuzz target: the reader of the XML description inside ZIP data.
#include <cstdint>
#include <string>

#include "genapi/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        std::string xml = Corvantis::GenApi::Engine::XmlFromZip(data, size);
        (void)xml;
    }
    catch (const ::Corvantis::Exception&)
    {
    }
    return 0;
}
