// Corvantis::Exception: the one error type the SDK lets out.
#include "Exception.h"

#include <cstdio>

namespace Corvantis
{
    namespace
    {
        // Turns an error code and its place of origin into texts that are ready before the
        // exception is thrown. The constructors copy their arguments into members and then call
        // Compose, which builds the short text for what() and the full text with the symbolic name
        // found here. The accessors only hand out what is stored, so reporting an error does no
        // string building. The pointers they return belong to the exception object and end with
        // it.
        const char* ErrorName(Error err)
        {
            // There is no default label, so a code without a case of its own leaves the switch and
            // reaches the return below it. A new error code needs a case here to show its name in
            // the full message.
            switch (err)
            {
            case CORVANTIS_ERR_SUCCESS: return "CORVANTIS_ERR_SUCCESS";
            case CORVANTIS_ERR_ERROR: return "CORVANTIS_ERR_ERROR";
            case CORVANTIS_ERR_NOT_INITIALIZED: return "CORVANTIS_ERR_NOT_INITIALIZED";
            case CORVANTIS_ERR_NOT_IMPLEMENTED: return "CORVANTIS_ERR_NOT_IMPLEMENTED";
            case CORVANTIS_ERR_RESOURCE_IN_USE: return "CORVANTIS_ERR_RESOURCE_IN_USE";
            case CORVANTIS_ERR_ACCESS_DENIED: return "CORVANTIS_ERR_ACCESS_DENIED";
            case CORVANTIS_ERR_INVALID_HANDLE: return "CORVANTIS_ERR_INVALID_HANDLE";
            case CORVANTIS_ERR_INVALID_ID: return "CORVANTIS_ERR_INVALID_ID";
            case CORVANTIS_ERR_NO_DATA: return "CORVANTIS_ERR_NO_DATA";
            case CORVANTIS_ERR_INVALID_PARAMETER: return "CORVANTIS_ERR_INVALID_PARAMETER";
            case CORVANTIS_ERR_IO: return "CORVANTIS_ERR_IO";
            case CORVANTIS_ERR_TIMEOUT: return "CORVANTIS_ERR_TIMEOUT";
            case CORVANTIS_ERR_ABORT: return "CORVANTIS_ERR_ABORT";
            case CORVANTIS_ERR_INVALID_BUFFER: return "CORVANTIS_ERR_INVALID_BUFFER";
            case CORVANTIS_ERR_NOT_AVAILABLE: return "CORVANTIS_ERR_NOT_AVAILABLE";
            case CORVANTIS_ERR_INVALID_ADDRESS: return "CORVANTIS_ERR_INVALID_ADDRESS";
            case CORVANTIS_ERR_BUFFER_TOO_SMALL: return "CORVANTIS_ERR_BUFFER_TOO_SMALL";
            case CORVANTIS_ERR_INVALID_INDEX: return "CORVANTIS_ERR_INVALID_INDEX";
            case CORVANTIS_ERR_PARSING_CHUNK_DATA: return "CORVANTIS_ERR_PARSING_CHUNK_DATA";
            case CORVANTIS_ERR_INVALID_VALUE: return "CORVANTIS_ERR_INVALID_VALUE";
            case CORVANTIS_ERR_RESOURCE_EXHAUSTED: return "CORVANTIS_ERR_RESOURCE_EXHAUSTED";
            case CORVANTIS_ERR_OUT_OF_MEMORY: return "CORVANTIS_ERR_OUT_OF_MEMORY";
            case CORVANTIS_ERR_BUSY: return "CORVANTIS_ERR_BUSY";
            case GENICAM_ERR_INVALID_ARGUMENT: return "GENICAM_ERR_INVALID_ARGUMENT";
            case GENICAM_ERR_OUT_OF_RANGE: return "GENICAM_ERR_OUT_OF_RANGE";
            case GENICAM_ERR_PROPERTY: return "GENICAM_ERR_PROPERTY";
            case GENICAM_ERR_RUN_TIME: return "GENICAM_ERR_RUN_TIME";
            case GENICAM_ERR_LOGICAL: return "GENICAM_ERR_LOGICAL";
            case GENICAM_ERR_ACCESS: return "GENICAM_ERR_ACCESS";
            case GENICAM_ERR_TIMEOUT: return "GENICAM_ERR_TIMEOUT";
            case GENICAM_ERR_DYNAMIC_CAST: return "GENICAM_ERR_DYNAMIC_CAST";
            case GENICAM_ERR_GENERIC: return "GENICAM_ERR_GENERIC";
            case GENICAM_ERR_BAD_ALLOCATION: return "GENICAM_ERR_BAD_ALLOCATION";
            case CORVANTIS_ERR_IM_CONVERT: return "CORVANTIS_ERR_IM_CONVERT";
            case CORVANTIS_ERR_IM_COPY: return "CORVANTIS_ERR_IM_COPY";
            case CORVANTIS_ERR_IM_MALLOC: return "CORVANTIS_ERR_IM_MALLOC";
            case CORVANTIS_ERR_IM_NOT_SUPPORTED: return "CORVANTIS_ERR_IM_NOT_SUPPORTED";
            case CORVANTIS_ERR_IM_HISTOGRAM_RANGE: return "CORVANTIS_ERR_IM_HISTOGRAM_RANGE";
            case CORVANTIS_ERR_IM_HISTOGRAM_MEAN: return "CORVANTIS_ERR_IM_HISTOGRAM_MEAN";
            case CORVANTIS_ERR_IM_MIN_MAX: return "CORVANTIS_ERR_IM_MIN_MAX";
            case CORVANTIS_ERR_IM_COLOR_CONVERSION: return "CORVANTIS_ERR_IM_COLOR_CONVERSION";
            case CORVANTIS_ERR_IM_DECOMPRESSION: return "CORVANTIS_ERR_IM_DECOMPRESSION";
            case CORVANTIS_ERR_CUSTOM_ID: return "CORVANTIS_ERR_CUSTOM_ID";
            }
            // The number is still printed next to this name by Compose, so an unlisted code can be
            // identified.
            return "CORVANTIS_ERR_UNKNOWN";
        }

        // Constructing a std::string from a null pointer is undefined, so a null argument becomes
        // an empty string. Compose then treats it as not given.
        std::string Str(const char* s) { return s ? std::string(s) : std::string(); }
    } // namespace

    // With no message the short text has two spaces before the bracket, and the full text has
    // neither a place nor a build part.
    Exception::Exception() : m_line(0), m_error(CORVANTIS_ERR_SUCCESS) { Compose(); }

    // The texts are copied, so the caller's buffers may end after the call. Date and time stay
    // empty here, which leaves the build part out of the full message.
    Exception::Exception(int line, const char* fileName, const char* funcName, const char* pMsg, Error err)
        : m_line(line), m_error(err), m_file(Str(fileName)), m_function(Str(funcName)), m_message(Str(pMsg))
    {
        Compose();
    }

    Exception::Exception(
        int line,
        const char* fileName,
        const char* funcName,
        const char* srcDate,
        const char* srcTime,
        const char* pMsg,
        Error err)
        : m_line(line), m_error(err), m_file(Str(fileName)), m_function(Str(funcName)), m_date(Str(srcDate)),
          m_time(Str(srcTime)), m_message(Str(pMsg))
    {
        Compose();
    }

    // Copies take the composed texts along with the parts, so they need no new Compose. Pointers
    // obtained from the source still point into the source, not into the copy.
    Exception::Exception(const Exception& other) = default;
    Exception& Exception::operator=(const Exception& other) = default;
    Exception::~Exception() noexcept = default;

    // Reads the members, so it has to run after they are all set. A message "Bad" with a code
    // whose number is -5 gives "Corvantis: Bad [-5]" as the short text.
    void Exception::Compose()
    {
        // what():  "Corvantis: <message> [<code>]"
        m_what = "Corvantis: " + m_message + " [" + std::to_string(static_cast<int>(m_error)) + "]";
        // Full message: description, symbolic code and where it came from.
        m_full = m_message + " [" + ErrorName(m_error) + " " + std::to_string(static_cast<int>(m_error)) + "]";
        if (!m_function.empty() || !m_file.empty())
        {
            m_full += " in " + (m_function.empty() ? std::string("?") : m_function) + "() at " +
                      (m_file.empty() ? std::string("?") : m_file) + ":" + std::to_string(m_line);
        }
        if (!m_date.empty() || !m_time.empty())
        {
            m_full += " (built " + m_date + " " + m_time + ")";
        }
    }

    // May not throw, which holds because the text was built by the constructor.
    const char* Exception::what() const noexcept { return m_what.c_str(); }
    // The bare message, without the prefix and code that what() adds.
    const char* Exception::GetErrorMessage() const { return m_message.c_str(); }
    const char* Exception::GetFullErrorMessage() const { return m_full.c_str(); }
    const char* Exception::GetFileName() const { return m_file.c_str(); }
    const char* Exception::GetFunctionName() const { return m_function.c_str(); }
    const char* Exception::GetBuildDate() const { return m_date.c_str(); }
    const char* Exception::GetBuildTime() const { return m_time.c_str(); }
    int Exception::GetLineNumber() const { return m_line; }
    Error Exception::GetError() const { return m_error; }
} // namespace Corvantis
