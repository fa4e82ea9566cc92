/*
 * ImageExtras: an image's chunk data (IChunkData, ChunkData) and the video
 * recorder CorvVideo with its option records.  The inference results the chunk
 * data carries are wrapped by Inference.i.
 *
 * The chunk data an image owns comes back as a borrowed proxy.  Destroying it
 * explicitly (delete_ChunkData / delete_IChunkData on such a proxy) is refused,
 * so only chunk data made by new_ChunkData is ever freed from Python.
 */
%{
#include "ChunkData.h"
#include "Inference.h"
%}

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
