/*
 * Block A of the module constants: the SDK core enumerations of CorvantisDefs.h,
 * from Error to BufferOwnership.  The header also declares InferenceBoxType; its
 * entries are published with the later blocks (ConstantsTail.i), so only the type
 * is made known here.
 */
%{
#include "CorvantisDefs.h"
%}

%ignore Corvantis::INFERENCE_BOX_TYPE_RECTANGLE;
%ignore Corvantis::INFERENCE_BOX_TYPE_CIRCLE;
%ignore Corvantis::INFERENCE_BOX_TYPE_ROTATED_RECTANGLE;

%include "ImageOptions.i"
%include "CorvantisDefs.h"
