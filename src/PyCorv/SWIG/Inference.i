/*
 * Inference results: InferenceBoundingBoxResult and its records InferenceBoxRect,
 * InferenceBoxCircle, InferenceBoxRotatedRect and InferenceBoundingBox, as an
 * image's chunk data carries them (ImageExtras.i).  Included ahead of the
 * cameras, next to the transport-layer records.
 */
%{
#include "Inference.h"
%}

/* ---- inference results -------------------------------------------------------------- */
%ignore Corvantis::InferenceBoundingBoxResult::operator=;

/* A shape record given as None is not read: the box keeps its shape. */
%typemap(memberin, noblock=1) Corvantis::InferenceBoxRect rect, Corvantis::InferenceBoxCircle circle,
                              Corvantis::InferenceBoxRotatedRect rotatedRect {
  if (!$input) {
    %variable_nullref("$type", "$name");
  }
  if (arg1) $1 = *$input;
}

/* A shape proxy points into its box: it keeps the box alive while it lives. */
%include "MemberOwners.i"
%typemap(ret, noblock=1) Corvantis::InferenceBoxRect *rect, Corvantis::InferenceBoxCircle *circle,
                         Corvantis::InferenceBoxRotatedRect *rotatedRect {
  corv_member_keeps_owner($result, obj0, arg1);
}

%include "Inference.h"
