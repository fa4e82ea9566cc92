// The library's own handler for a call of a pure virtual function (a call through an
// object being constructed or destroyed), as the C++ runtime's: a message, then
// std::terminate.
//
// The vtables of the library's abstract classes (every typed enumeration interface among
// them) hold about 60,000 slots that point here.  Defined in the library and hidden, the
// slots are filled in at load time like any other address inside the library, not by a
// symbol look-up each in the C++ runtime.
#include <cstdio>
#include <exception>

extern "C" __attribute__((visibility("hidden"), noreturn)) void __cxa_pure_virtual()
{
    std::fputs("pure virtual method called\n", stderr);
    std::terminate();
}
