//=============================================================================
// Corvantis SDK - exception class
//
// Every SDK operation reports failure by throwing Corvantis::Exception.
//=============================================================================
#ifndef CORVANTIS_EXCEPTION_H
#define CORVANTIS_EXCEPTION_H

#include <exception>
#include <string>

#include "CorvantisDefs.h"

namespace Corvantis
{
    /**
     * The exception object thrown by every SDK operation that fails.
     */
    class Exception : public std::exception
    {
      public:
        /**
         * Default constructor: an exception carrying CORVANTIS_ERR_SUCCESS.
         */
        Exception();

        /**
         * Constructor used by the SDK's inline header code.
         *
         * @param line The source line that raised the error
         * @param fileName The source file that raised the error
         * @param funcName The function that raised the error
         * @param pMsg The error description
         * @param err The error code
         */
        Exception(int line, const char* fileName, const char* funcName, const char* pMsg, Error err);

        /**
         * Constructor used by code built outside the SDK library, carrying its build stamp.
         *
         * @param line The source line that raised the error
         * @param fileName The source file that raised the error
         * @param funcName The function that raised the error
         * @param srcDate The build date of the raising code
         * @param srcTime The build time of the raising code
         * @param pMsg The error description
         * @param err The error code
         */
        Exception(
            int line,
            const char* fileName,
            const char* funcName,
            const char* srcDate,
            const char* srcTime,
            const char* pMsg,
            Error err);

        Exception(const Exception& other);
        Exception& operator=(const Exception& other);
        virtual ~Exception() noexcept;

        /** The full error text: code, description and origin. */
        virtual const char* what() const noexcept;

        /** The error description alone. */
        const char* GetErrorMessage() const;

        /** The full error message: description, error code, origin and build stamp. */
        const char* GetFullErrorMessage() const;

        /** The source file that raised the error. */
        const char* GetFileName() const;

        /** The function that raised the error. */
        const char* GetFunctionName() const;

        /** The build date of the raising code. */
        const char* GetBuildDate() const;

        /** The build time of the raising code. */
        const char* GetBuildTime() const;

        /** The source line that raised the error. */
        int GetLineNumber() const;

        /** The error code. */
        Error GetError() const;

      private:
        void Compose();

        int m_line;
        Error m_error;
        std::string m_file;
        std::string m_function;
        std::string m_date;
        std::string m_time;
        std::string m_message;
        std::string m_what;
        std::string m_full;
    };
} // namespace Corvantis

#endif // CORVANTIS_EXCEPTION_H
