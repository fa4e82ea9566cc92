/*
 * ImageExtras: an image's chunk data (IChunkData, ChunkData), the inference
 * results it carries (InferenceBoundingBoxResult and its records) and the video
 * recorder CorvVideo with its option records.
 *
 * The chunk data an image owns comes back as a borrowed proxy.  Destroying it
 * explicitly (delete_ChunkData / delete_IChunkData on such a proxy) is refused,
 * so only chunk data made by new_ChunkData is ever freed from Python.
 */
%{
#include "ChunkData.h"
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

%include "Inference.h"

/* ---- chunk data ------------------------------------------------------------------- */
%ignore Corvantis::ChunkData::operator=;

%{
/* The destroy functions of the chunk-data classes: the chunk data an image owns
   is refused, everything else deleted. */
SWIGINTERN void corv_delete_chunk_data(Corvantis::IChunkData *p, const char *function) {
  Corvantis::ChunkData *c = dynamic_cast<Corvantis::ChunkData *>(p);
  if (c && c->IsOwnedByImage())
    throw Corvantis::Exception(__LINE__, "SWIG/ImageExtras", function,
                               "The chunk data belongs to its image and is freed with it.",
                               Corvantis::CORVANTIS_ERR_ACCESS_DENIED);
  delete p;
}
%}
%feature("unref") Corvantis::IChunkData "if ($this) corv_delete_chunk_data($this, \"delete_IChunkData\");"
%feature("unref") Corvantis::ChunkData "if ($this) corv_delete_chunk_data($this, \"delete_ChunkData\");"

%include "Interface/IChunkData.h"
%include "ChunkData.h"

/* ---- video recorder ----------------------------------------------------------------- */
%include "VideoRecorder.i"
