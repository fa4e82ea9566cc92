// Test controls of the node model's small types.
#include "genapi_sim.h"

#include <cstring>

#include "CorvGenApi/GCUtilities.h"

namespace CorvSimGenApi
{
    void PushInt64(Corvantis::GenApi::int64_autovector_t& list, int64_t value) { list.push_back(value); }

    void PushDouble(Corvantis::GenApi::double_autovector_t& list, double value) { list.push_back(value); }

    // Writes two lowercase digits for each byte, high half first, so the UTF-8 bytes of "é" give
    // "c3a9". Reading ends at the first zero byte, and an empty text gives "".
    std::string TextBytes(const Corvantis::GenICam::gcstring& text)
    {
        static const char hex[] = "0123456789abcdef";
        std::string out;
        for (const char* p = text.c_str(); *p; ++p)
        {
            // Plain char may be signed; without the cast a byte such as 0xE9 would be negative and
            // index before the start of hex.
            unsigned char c = static_cast<unsigned char>(*p);
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
        return out;
    }

    void* CoreLibraryAddress() { return reinterpret_cast<void*>(&Corvantis::GenICam::UrlEncode); }
} // namespace CorvSimGenApi
