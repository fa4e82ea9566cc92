/*
 * ImageExtras: an image's chunk data (IChunkData, ChunkData) and the video
 * recorder CorvVideo with its option records.  The inference results the chunk
 * data carries are wrapped by Inference.i.
 *
 * The chunk data an image owns comes back as a borrowed proxy.  Destroying it
 * explicitly (delete_ChunkData / delete_IChunkData on such a proxy) is refused,
 * so only chunk data made by new_ChunkData is ever freed from Python.  Once its
 * image has gone, every call with such a proxy raises the SDK's error (the chunk
 * data is an empty shell, or its memory went back and the proxy converts to the
 * stand-in, Released.i).
 */
%{
#include "ChunkData.h"
#include "Inference.h"
%}

/* ---- chunk data ------------------------------------------------------------------- */
%ignore Corvantis::ChunkData::operator=;
%ignore Corvantis::IChunkData::operator=;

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
/* Chunk data ends with its image, which another thread may drop while a call here runs.
   A call pins the SDK's released pages and looks at the address once more (its
   conversion did so already, but the image may have gone since): chunk data retired in
   between is its stand-in, and the memory stays in place until the call is over. */
%{
namespace Corvantis {
  ChunkData *RetiredChunkData();
  namespace GenApi { namespace Engine {
    bool IsReleased(const void *p);
    void PinPages();
    void UnpinPages();
  } }
}

struct corv_chunk_pin {
  bool pinned = false;
  template <class T> T *enter(T *p) {
    Corvantis::GenApi::Engine::PinPages();
    pinned = true;
    return p && Corvantis::GenApi::Engine::IsReleased(p) ? static_cast<T *>(Corvantis::RetiredChunkData()) : p;
  }
  ~corv_chunk_pin() {
    if (pinned) Corvantis::GenApi::Engine::UnpinPages();
  }
};
%}
%typemap(check, noblock=1) Corvantis::IChunkData *self (corv_chunk_pin pin), Corvantis::IChunkData const *self (corv_chunk_pin pin),
                           Corvantis::ChunkData *self (corv_chunk_pin pin), Corvantis::ChunkData const *self (corv_chunk_pin pin) {
  if (!$1) {
    if (!corv_null_self_ok("$symname")) {
      SWIG_exception_fail(SWIG_TypeError, "in method '" "$symname" "', argument " "$argnum" " of type '" "$1_type" "'");
    }
  }
  $1 = pin.enter($1);
}
%typemap(check, noblock=1) Corvantis::ChunkData const &src (corv_chunk_pin pin) {
  $1 = pin.enter($1);
}

%feature("unref") Corvantis::IChunkData "if ($this) corv_delete_chunk_data($this, \"delete_IChunkData\");"
%feature("unref") Corvantis::ChunkData "if ($this) corv_delete_chunk_data($this, \"delete_ChunkData\");"

%include "Interface/IChunkData.h"
%include "ChunkData.h"

/* ---- video recorder ----------------------------------------------------------------- */
%include "VideoRecorder.i"
