// Runs the registered native unit tests; prints "N passed, N failed".
#include <cstring>

#include "unit.h"

int main(int argc, char** argv)
{
    const char* filter = argc > 1 ? argv[1] : nullptr;
    int passed = 0, failed = 0;
    for (const auto& c : unit::Registry())
    {
        if (filter && !std::strstr(c.name, filter)) continue;
        int before = unit::Failures();
        try
        {
            c.fn();
        }
        catch (const Corvantis::Exception& e)
        {
            unit::Fail(c.name, 0, std::string("unexpected SDK exception: ") + e.what());
        }
        catch (const std::exception& e)
        {
            unit::Fail(c.name, 0, std::string("unexpected exception: ") + e.what());
        }
        if (unit::Failures() == before)
            ++passed;
        else
        {
            ++failed;
            std::cerr << "FAILED: " << c.name << std::endl;
        }
    }
    std::cout << "native: " << passed << " passed, " << failed << " failed" << std::endl;
    return failed ? 1 : 0;
}
