// Number texts of the node engine: the shortest exact text of a double.
#include <cmath>
#include <limits>
#include <string>

#include "genapi/Parse.h"
#include "unit.h"

using Corvantis::GenApi::Engine::ShortestFloat;

namespace
{
    /**
     * Leaves digits in the stack below the caller, where the locals of the next call
     * it makes will lie: a text made there and read past its end meets digits, as it
     * does after any earlier call left some. Runs of run - 1 digits, each ended by a
     * blank (a run as long as the junk: digits only).
     */
    __attribute__((noinline)) void StackFullOfDigits(size_t run)
    {
        volatile char junk[8192];
        for (size_t i = 0; i < sizeof junk; ++i) junk[i] = static_cast<char>(i % run == run - 1 ? ' ' : '0' + i % 10);
        __asm__ volatile("" : : "r"(junk) : "memory");
    }
} // namespace

TEST(genapi_shortest_float_texts_end_where_the_number_does)
{
    struct Case
    {
        double v;
        const char* text;
    } cases[] = {
        // plain digits from 1e-5 to below 1e16, whatever the stack held
        {100, "100"},
        {24, "24"},
        {-1, "-1"},
        {48.0000001, "48.0000001"},
        {123456789.125, "123456789.125"},
        {0.0001, "0.0001"},
        {1e-5, "0.00001"},
        {-2.5e-3, "-0.0025"},
        {9.999999999999999e-05, "0.00009999999999999999"},
        {1e15, "1000000000000000"},
        {9999999999999998.0, "9999999999999998"},
        // an exponent outside it, with every digit of the exponent
        {1e16, "1e+16"},
        {9.5e-6, "9.5e-06"},
        {-1.0000000000000002e20, "-1.0000000000000002e+20"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {0.0, "0"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (size_t run : {size_t(3), size_t(8192)})
        for (const Case& c : cases)
        {
            StackFullOfDigits(run);
            const std::string text = ShortestFloat(c.v);
            CHECK_EQ(text, std::string(c.text));
        }
}
