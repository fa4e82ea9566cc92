/*
 * Blocks D to G of the module constants, in this order:
 *   D  the macros of CorvGenApi/GCUtilities.h (one integer, six strings);
 *   E  the 14 transport-layer feature enumerations of TransportLayerDefs.h;
 *   F  the entries of InferenceBoxType (CorvantisDefs.h);
 *   G  the SDK version numbers (CorvantisVersion.h).
 * The values of D, F and G come from the headers when the wrapper is compiled.
 */
%{
#include "CorvGenApi/GCUtilities.h"
#include "TransportLayerDefs.h"
#include "CorvantisDefs.h"
#include "CorvantisVersion.h"
%}

/* D: header macros */
%constant int USE_TEMP_CACHE_FILE = USE_TEMP_CACHE_FILE;
%constant const char *PLATFORM_NAME = PLATFORM_NAME;
%constant const char *__LINE_STR__ = __LINE_STR__;
%constant const char *__LOCATION__ = __LOCATION__;
%constant const char *__WARN__ = __WARN__;
%constant const char *__ERR__ = __ERR__;
%constant const char *__TODO__ = __TODO__;

/* E: transport-layer feature enumerations */
%include "TransportLayerDefs.h"

/* F: inference box types */
%constant int INFERENCE_BOX_TYPE_RECTANGLE = Corvantis::INFERENCE_BOX_TYPE_RECTANGLE;
%constant int INFERENCE_BOX_TYPE_CIRCLE = Corvantis::INFERENCE_BOX_TYPE_CIRCLE;
%constant int INFERENCE_BOX_TYPE_ROTATED_RECTANGLE = Corvantis::INFERENCE_BOX_TYPE_ROTATED_RECTANGLE;

/* G: SDK version */
%constant int ZOVA_CORVANTIS_VERSION_MAJOR = ZOVA_CORVANTIS_VERSION_MAJOR;
%constant int ZOVA_CORVANTIS_VERSION_MINOR = ZOVA_CORVANTIS_VERSION_MINOR;
%constant int ZOVA_CORVANTIS_VERSION_TYPE = ZOVA_CORVANTIS_VERSION_TYPE;
%constant int ZOVA_CORVANTIS_VERSION_BUILD = ZOVA_CORVANTIS_VERSION_BUILD;
