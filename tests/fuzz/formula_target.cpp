// Fuzz target: the formula grammar of SwissKnife and Converter nodes, parsed
// and evaluated in integer and floating-point arithmetic.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Exception.h"
#include "genapi/Formula.h"

using Corvantis::GenApi::Engine::Formula;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // The first byte picks the names the node declares (they hide PI and E).
    static const std::vector<std::string> declared[] = {{}, {"E"}, {"PI", "X"}, {"E", "PI", "VAR"}};
    const std::vector<std::string>& names = declared[data[0] % 4];
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto ivar = [](const std::string& n) -> int64_t {
        if (n.empty()) return 0;
        switch (n.size() % 5)
        {
        case 0: return std::numeric_limits<int64_t>::min();
        case 1: return -1;
        case 2: return 0;
        case 3: return std::numeric_limits<int64_t>::max();
        default: return static_cast<int64_t>(n[0]);
        }
    };
    auto fvar = [&](const std::string& n) -> double {
        if (n.size() % 7 == 6) return std::numeric_limits<double>::quiet_NaN();
        if (n.size() % 7 == 5) return std::numeric_limits<double>::infinity();
        return static_cast<double>(ivar(n)) * 0.5;
    };
    try
    {
        Formula f;
        f.Parse(text, names);
        f.Variables();
        try
        {
            f.EvalInt(ivar);
        }
        catch (const ::Corvantis::Exception&)
        {
        }
        f.EvalFloat(fvar);
    }
    catch (const ::Corvantis::Exception&)
    {
    }
    return 0;
}
