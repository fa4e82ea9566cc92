// Error helpers of the GenICam node engine: every failure leaves as Corvantis::Exception.
#ifndef CORV_GENAPI_ERRORS_H
#define CORV_GENAPI_ERRORS_H

#include <new>
#include <stdexcept>
#include <string>

#include "Exception.h"

namespace Corvantis
{
namespace GenApi
{
namespace Engine
{
    // Takes the source position as parameters because __FILE__ and __LINE__ written in this body
    // would name this header, not the place that failed. [[noreturn]] lets a value-returning
    // function end in this call without a dummy return.
    [[noreturn]] inline void Throw(Error code, const std::string& msg, const char* file, int line, const char* func)
    {
        // The constructor takes the line first and the code last, unlike this function's own
        // parameter order. The c_str() pointer is valid while the exception is built, since msg
        // outlives the throw expression.
        throw Corvantis::Exception(line, file, func, msg.c_str(), code);
    }
} // namespace Engine
} // namespace GenApi
} // namespace Corvantis

// Must stay a macro so the position expands at the point of use; inside GC_TRANSLATE that is the
// line of the wrapped statement's macro call, not where the library threw. The leading :: makes it
// resolve from any namespace. In GC_TRANSLATE handler order matters: bad_alloc and length_error
// derive from std::exception, so placing that handler first would turn both into
// GENICAM_ERR_GENERIC.
#define GC_THROW(code, msg) ::Corvantis::GenApi::Engine::Throw((code), (msg), __FILE__, __LINE__, __FUNCTION__)

// Runs a statement and turns standard-library failures into SDK exceptions.
#define GC_TRANSLATE(stmt)                                                                  \
    try                                                                                     \
    {                                                                                       \
        stmt;                                                                               \
    }                                                                                       \
    catch (const ::Corvantis::Exception&)                                                   \
    {                                                                                       \
        throw;                                                                              \
    }                                                                                       \
    catch (const std::bad_alloc&)                                                           \
    {                                                                                       \
        GC_THROW(::Corvantis::GENICAM_ERR_BAD_ALLOCATION, "Out of memory");                 \
    }                                                                                       \
    catch (const std::length_error&)                                                        \
    {                                                                                       \
        GC_THROW(::Corvantis::GENICAM_ERR_OUT_OF_RANGE, "String length out of range");      \
    }                                                                                       \
    catch (const std::exception& e)                                                         \
    {                                                                                       \
        GC_THROW(::Corvantis::GENICAM_ERR_GENERIC, e.what());                               \
    }

#endif
