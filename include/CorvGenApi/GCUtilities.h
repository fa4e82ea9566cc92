//=============================================================================
// Corvantis SDK - GenICam utilities
//=============================================================================
#ifndef CORVGENAPI_GCUTILITIES_H
#define CORVGENAPI_GCUTILITIES_H

// The Python module publishes the values of these macros from its own constant
// list, so its interface generator does not read them here.
#ifndef SWIG

// Keep the node-map cache in a temporary file while it is written.
#define USE_TEMP_CACHE_FILE 1

// Name of the platform the SDK was built for.
#define PLATFORM_NAME "Linux32_i86"

// Source-location texts for compiler messages.  These are fixed texts naming
// the lines of this header at which the SDK defines them; they are literals so
// that edits elsewhere in this file cannot change them.
#define __LINE_STR__ "242"
#define __LOCATION__ "../../include/CorvGenApi/GCUtilities.h(243)"
#define __WARN__ "../../include/CorvGenApi/GCUtilities.h(247) : WARNING : "
#define __ERR__ "../../include/CorvGenApi/GCUtilities.h(248) : ERROR : "
#define __TODO__ "../../include/CorvGenApi/GCUtilities.h(249) : TBD : "

#endif // SWIG

#endif // CORVGENAPI_GCUTILITIES_H

//=============================================================================
// GenICam utility functions: environment, paths, URL coding, file lists
//=============================================================================
#ifndef CORVGENAPI_GCUTILITIES_FUNCTIONS_H
#define CORVGENAPI_GCUTILITIES_FUNCTIONS_H

#include "GCString.h"
#include "GCTypes.h"

namespace Corvantis
{
namespace GenICam
{
    /**
     * Returns the value of an environment variable, or the empty string when
     * the process environment has no variable of that name.
     */
    gcstring GetValueOfEnvironmentVariable(const gcstring& VariableName);

    /**
     * Writes the value of an environment variable into VariableContent.
     * Returns false (and leaves VariableContent unchanged) when the variable
     * does not exist.
     */
    bool GetValueOfEnvironmentVariable(const gcstring& VariableName, gcstring& VariableContent);

    /** Returns true when the process environment has a variable of that name. */
    bool DoesEnvironmentVariableExist(const gcstring& VariableName);

    /**
     * Replaces every reference $(NAME) in Buffer by the value of the environment
     * variable NAME; references to variables that do not exist are kept as they
     * are, and values are not expanded again. With ReplaceBlankBy20 true every
     * blank of the result is then replaced by the three characters %20.
     */
    void ReplaceEnvironmentVariables(gcstring& Buffer, bool ReplaceBlankBy20 = false);

    /**
     * Decodes the %XX escapes of a URL component (X a hexadecimal digit);
     * malformed escapes are kept unchanged.
     */
    gcstring UrlDecode(const gcstring& Input);

    /**
     * Encodes a file name or path for use in a URL: backslashes become slashes,
     * and every character other than letters, digits and - _ . ~ / : becomes a
     * %XX escape.
     */
    gcstring UrlEncode(const gcstring& Input);

    /**
     * Returns the full path of the shared library (or executable) that contains
     * the given address, or the empty string when no loaded module contains it.
     */
    gcstring GetModulePathFromFunction(void* pFunction);

    /**
     * Returns the folder of the Camera Link protocol drivers: the folder stored
     * by SetGenICamCLProtocolFolder or, before any was stored, the value of the
     * environment variable GENICAM_CLPROTOCOL. Throws
     * Corvantis::Exception (GENICAM_ERR_RUN_TIME) when that variable does not exist.
     */
    gcstring GetGenICamCLProtocolFolder();

    /**
     * Returns the path of the logging configuration file: the path stored by
     * SetGenICamLogConfig or, before any was stored, the value of the environment
     * variable GENICAM_LOG_CONFIG_V3_0. Throws Corvantis::Exception
     * (GENICAM_ERR_RUN_TIME) when that variable does not exist.
     */
    gcstring GetGenICamLogConfig();

    /**
     * Returns the folder of the node-map cache: the folder stored by
     * SetGenICamCacheFolder or, before any was stored, the value of the
     * environment variable GENICAM_CACHE_V3_0. Throws Corvantis::Exception
     * (GENICAM_ERR_RUN_TIME) when that variable does not exist.
     */
    gcstring GetGenICamCacheFolder();

    /** Stores the folder of the Camera Link protocol drivers (process-wide). */
    void SetGenICamCLProtocolFolder(const gcstring& path);

    /** Stores the path of the logging configuration file (process-wide). */
    void SetGenICamLogConfig(const gcstring& path);

    /** Stores the folder of the node-map cache (process-wide). */
    void SetGenICamCacheFolder(const gcstring& path);

    /**
     * Lists the names in a folder that match a template "<folder>/<pattern>"
     * (without a folder, the current folder), where the pattern may hold the
     * wildcards * ? and [...]. With DirectoriesOnly true only subfolders are
     * listed, otherwise only files. The names are appended to FileNames in
     * ascending order; a folder that cannot be read lists nothing.
     */
    void GetFiles(const gcstring& FileTemplate, gcstring_vector& FileNames, const bool DirectoriesOnly = false);

    /**
     * Splits str at every character of delimiters and appends the non-empty
     * tokens to tokens, in order.
     */
    void Tokenize(const gcstring& str, gcstring_vector& tokens, const gcstring& delimiters = " ");

    /** Throws the out-of-memory error, Corvantis::Exception (GENICAM_ERR_BAD_ALLOCATION). */
    void ThrowBadAlloc();
} // namespace GenICam
} // namespace Corvantis

#endif // CORVGENAPI_GCUTILITIES_FUNCTIONS_H
