// Runs the registered native unit tests; prints "N passed, N failed, of N" (the
// number registered).
//   corv_unit_tests              every test
//   corv_unit_tests <text>       the tests whose names hold <text>
//   corv_unit_tests --part=K/N   every N-th test from the K-th (0 <= K < N), so that
//                                N processes side by side run each test once
#include <cstdio>
#include <cstring>

#include "unit.h"

int main(int argc, char** argv)
{
    const char* filter = argc > 1 ? argv[1] : nullptr;
    unsigned part = 0, parts = 1;
    if (filter && std::strncmp(filter, "--part=", 7) == 0)
    {
        char end = 0;
        if (std::sscanf(filter + 7, "%u/%u%c", &part, &parts, &end) != 2 || parts == 0 || part >= parts)
        {
            std::cerr << "corv_unit_tests: --part=K/N with 0 <= K < N" << std::endl;
            return 2;
        }
        filter = nullptr;
    }
    int passed = 0, failed = 0;
    size_t index = 0;
    for (const auto& c : unit::Registry())
    {
        if (index++ % parts != part) continue;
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
    std::cout << "native: " << passed << " passed, " << failed << " failed, of " << unit::Registry().size() << std::endl;
    return failed ? 1 : 0;
}
