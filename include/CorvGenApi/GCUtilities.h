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
