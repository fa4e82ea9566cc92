// Test controls of chunk data and inference results.
#include "imageextras_sim.h"

#include <vector>

#include "Exception.h"
#include "image/ChunkDataAccess.h"
#include "image/ImageData.h"

using namespace Corvantis;

namespace CorvSim
{
    namespace
    {
        // Being noreturn lets the digit lambda in FromHex end in a call to it without returning a
        // value.
        [[noreturn]] void Fail(const char* msg)
        {
            throw Exception(__LINE__, __FILE__, __FUNCTION__, msg, CORVANTIS_ERR_INVALID_PARAMETER);
        }

        // Turns a name into the index used for both ints and floats; an unknown name throws here,
        // before any value is touched.
        int Id(const std::string& name)
        {
            const int id = ChunkIdByName(name.c_str());
            if (id < 0)
                Fail("No chunk value of that name.");
            return id;
        }

        // Decodes two digits a byte, in either case and without separators: "1f" gives 1 * 16 + 15
        // = 31. An empty string gives an empty vector.
        std::vector<uint8_t> FromHex(const std::string& hex)
        {
            if (hex.size() % 2)
                Fail("Odd number of hex digits.");
            auto digit = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                Fail("Not a hex digit.");
            };
            std::vector<uint8_t> out(hex.size() / 2);
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = (uint8_t)(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
            return out;
        }
    } // namespace

    void SetChunkInt(ChunkData& chunk, const std::string& name, int64_t value)
    {
        const int id = Id(name);
        // The values are copied, changed and set back as a whole, so the other chunk values keep
        // what they had.
        ChunkValues v = *ChunkDataAccess::Values(chunk);
        v.ints[id] = value;
        // Both arrays are kept in step, so the value can be read as either type. Above 2^53 the
        // double is rounded: 9007199254740993 is stored as 9007199254740992.
        v.floats[id] = (double)value;
        ChunkDataAccess::SetValues(chunk, std::move(v));
    }

    void SetChunkFloat(ChunkData& chunk, const std::string& name, double value)
    {
        const int id = Id(name);
        ChunkValues v = *ChunkDataAccess::Values(chunk);
        v.floats[id] = value;
        // The conversion cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. The value has to fit
        // int64_t, as the result is undefined otherwise.
        v.ints[id] = (int64_t)value;
        ChunkDataAccess::SetValues(chunk, std::move(v));
    }

    void SetChunkInference(ChunkData& chunk, const std::string& hex)
    {
        ChunkValues v = *ChunkDataAccess::Values(chunk);
        // The bytes are stored as given, with no check of their layout. A bad digit throws before
        // SetValues, which leaves chunk unchanged.
        v.inference = FromHex(hex);
        ChunkDataAccess::SetValues(chunk, std::move(v));
    }

    InferenceBoundingBoxResult ParseInference(const std::string& hex)
    {
        const std::vector<uint8_t> bytes = FromHex(hex);
        // The length is passed in bytes, half the number of hex digits.
        return InferenceBoundingBoxResult(bytes.data(), (int64_t)bytes.size());
    }

    void SetImageChunks(ImagePtr image, const ChunkData& chunk)
    {
        ImageAccess::SetChunkValues(ImageAccess::From(image, "image"), *ChunkDataAccess::Values(chunk));
    }
} // namespace CorvSim
