// Test controls of the node model's small types: fill number lists, look at the
// text a gcstring argument carried, and hand out an address inside the SDK library.
#pragma once

#include <cstdint>
#include <string>

#include "CorvGenApi/Container.h"
#include "CorvGenApi/GCString.h"

namespace CorvSimGenApi
{
    /** Appends a value to a number list. */
    void PushInt64(Corvantis::GenApi::int64_autovector_t& list, int64_t value);

    /** Appends a value to a number list. */
    void PushDouble(Corvantis::GenApi::double_autovector_t& list, double value);

    /** The bytes of a const gcstring & argument as the SDK received it, in hexadecimal. */
    std::string TextBytes(const Corvantis::GenICam::gcstring& text);

    /** The address of a function of the SDK core library (a bare void * proxy). */
    void* CoreLibraryAddress();
} // namespace CorvSimGenApi
