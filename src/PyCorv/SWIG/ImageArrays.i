/*
 * Pixel data as NumPy arrays, and NumPy arrays as image buffers.
 *
 * GetNDArray and GetData copy the image data once into memory that the new array
 * owns, so the array outlives the image.  An array whose elements fill its memory
 * (no row padding) is allocated by NumPy through a memory handler of ours, which
 * takes image-sized blocks from the SDK's pool of recently freed blocks and gives
 * them back when the array goes: a loop taking a frame per array reuses mapped
 * pages instead of faulting in fresh ones.  Other arrays get malloc'd memory,
 * which NumPy's free releases.  Before the copy the array's extent is checked
 * against the image: its last element must lie inside the copied bytes, and those
 * inside the image's buffer.  An SDK image's pixels are held during the copy, so
 * that a Release on another thread hands its buffer back only afterwards; the
 * pixels of an image released before are refused with the SDK's error.
 *
 * An array given as image data to Image.Create or ResetImage must be a C-contiguous
 * array that holds the whole image of the given size and pixel format; the SDK
 * copies it, so the image never refers to the array's memory.
 */
%{
#include <cstdlib>
#include <cstring>
#include <string>

/* The interpreter lock, taken through the GIL-state interface for as long as this
   object lives: every path out of an array builder gives the state back. */
struct CorvGilState {
  PyGILState_STATE state;
  CorvGilState() : state(corv_ensure_lock()) {}
  ~CorvGilState() { corv_release_lock(state); }
};

#define CORV_IMAGE_THROW(line, func, msg, code) \
  throw Corvantis::Exception((line), "SWIG/Image", (func), __DATE__, __TIME__, (msg), (code))

namespace Corvantis {
  std::shared_ptr<const void> HoldImagePixels(const IImage *image, const void **data, size_t *size);
  namespace Imaging {
    void *TakeBlock(size_t size);
    void GiveBlock(void *block, size_t size);
  }
}

/* The bytes an array builder copies: an SDK image's pixels, held until the copy is
   over (throws for an image released before), or what another image's GetData gives. */
struct corv_image_bytes {
  std::shared_ptr<const void> hold;
  const void *data = NULL;
  size_t size = 0; /* bytes at data */
  explicit corv_image_bytes(const Corvantis::IImage *img) {
    hold = Corvantis::HoldImagePixels(img, &data, &size);
    if (!hold) {
      data = img->GetData();
      size = img->GetBufferSize();
    }
  }
};

/* NumPy's memory handler for the arrays the builders fill: blocks of the SDK's pool,
   each with a header that keeps its size (the pool's key), 64 bytes before the data. */
#define CORV_POOL_HEADER 64
SWIGINTERN void *corv_pool_malloc(void *, size_t size) {
  if (size > (size_t)-1 - CORV_POOL_HEADER) return NULL;
  const size_t total = size + CORV_POOL_HEADER;
  char *block = (char *)Corvantis::Imaging::TakeBlock(total);
  if (!block) return NULL;
  std::memcpy(block, &total, sizeof total);
  return block + CORV_POOL_HEADER;
}
SWIGINTERN size_t corv_pool_size(void *p) {
  size_t total;
  std::memcpy(&total, (char *)p - CORV_POOL_HEADER, sizeof total);
  return total;
}
SWIGINTERN void corv_pool_free(void *, void *p, size_t) {
  if (p) Corvantis::Imaging::GiveBlock((char *)p - CORV_POOL_HEADER, corv_pool_size(p));
}
SWIGINTERN void *corv_pool_calloc(void *ctx, size_t n, size_t elsize) {
  size_t size;
  if (__builtin_mul_overflow(n, elsize, &size)) return NULL;
  void *p = corv_pool_malloc(ctx, size);
  if (p) std::memset(p, 0, size);
  return p;
}
SWIGINTERN void *corv_pool_realloc(void *ctx, void *p, size_t size) {
  if (!p) return corv_pool_malloc(ctx, size);
  void *q = corv_pool_malloc(ctx, size);
  if (!q) return NULL;
  const size_t old = corv_pool_size(p) - CORV_POOL_HEADER;
  std::memcpy(q, p, old < size ? old : size);
  corv_pool_free(ctx, p, old);
  return q;
}
static PyDataMem_Handler corv_pool_handler = {
  "pycorv_image_blocks", 1, { NULL, corv_pool_malloc, corv_pool_calloc, corv_pool_realloc, corv_pool_free }
};

/* NumPy's PyDataMem_SetHandler (API slot 304, NumPy 1.22 on; the module is built for
   older ones too): null when the NumPy running has none. */
typedef PyObject *(*corv_set_handler_fn)(PyObject *);
SWIGINTERN corv_set_handler_fn corv_set_handler() {
  static const corv_set_handler_fn fn = PyArray_GetNDArrayCFeatureVersion() >= NPY_1_22_API_VERSION
                                            ? (corv_set_handler_fn)PyArray_API[304] : NULL;
  return fn;
}

/* Whether corv_pooled_array can make arrays: the running NumPy takes memory handlers. */
SWIGINTERN bool corv_pool_arrays() { return corv_set_handler() != NULL; }

/* A new C-contiguous array that NumPy allocates through the pool handler, read-only
   (flags 0) like the others; takes the descriptor.  The caller holds the lock.  Throws
   when memory is out; null with the Python error set for any other failure. */
SWIGINTERN PyObject *corv_pooled_array(PyArray_Descr *descr, int nd, npy_intp *dims, int line, const char *func) {
  static PyObject *capsule = NULL; /* kept for the life of the process */
  if (!capsule) capsule = PyCapsule_New(&corv_pool_handler, "mem_handler", NULL);
  const corv_set_handler_fn set_handler = corv_set_handler();
  PyObject *previous = capsule ? set_handler(capsule) : NULL;
  if (!previous) {
    Py_DECREF(descr);
    return NULL;
  }
  PyObject *arr = PyArray_NewFromDescr(&PyArray_Type, descr, nd, dims, NULL, NULL, 0, NULL);
  /* the handler goes back at once: only this array's memory comes from the pool */
  PyObject *ours = set_handler(previous);
  Py_DECREF(previous);
  if (!ours) {
    Py_XDECREF(arr);
    return NULL;
  }
  Py_DECREF(ours);
  if (!arr) {
    if (PyErr_ExceptionMatches(PyExc_MemoryError)) {
      PyErr_Clear();
      CORV_IMAGE_THROW(line, func, "Unable to allocate memory.", Corvantis::CORVANTIS_ERR_OUT_OF_MEMORY);
    }
    return NULL;
  }
  PyArray_CLEARFLAGS((PyArrayObject *)arr, NPY_ARRAY_WRITEABLE);
  return arr;
}

SWIGINTERN bool corv_ndarray_format(int pf) {
  switch (pf) {
  case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
  case 18: case 24: case 27: case 28:
  case 42: case 43: case 44: case 45:
  case 48: case 49: case 50: case 51: case 52: case 53: case 54: case 55: case 56: case 57:
  case 59: case 61: case 62: case 63: case 65: case 69: case 72: case 73:
  case 78: case 80: case 82: case 83: case 85: case 87: case 89: case 90:
  case 92: case 93: case 94: case 95: case 96: case 97: case 98: case 99: case 100: case 101: case 102: case 103:
  case 182: case 183: case 185: case 197: case 198: case 213: case 214: case 216: case 229:
  case 245: case 246:
    return true;
  default:
    return false;
  }
}

/* A read-only (flags 0) or writeable array over copy that owns it; on failure the copy is freed. */
SWIGINTERN PyObject *corv_owning_array(PyArray_Descr *descr, int nd, npy_intp *dims, npy_intp *strides, void *copy, int flags) {
  PyObject *arr = PyArray_NewFromDescr(&PyArray_Type, descr, nd, dims, strides, copy, flags, NULL);
  if (!arr) {
    std::free(copy);
    return NULL;
  }
  PyArray_ENABLEFLAGS((PyArrayObject *)arr, NPY_ARRAY_OWNDATA);
  return arr;
}

/* The new read-only array (dims, strides) holding a copy of the image's size bytes;
   contiguous ones (dims fill exactly size bytes) take their memory from the pool.
   The caller holds the interpreter lock; takes the descriptor.  Throws (the GIL state
   object gives the lock state back), or null with the Python error set. */
SWIGINTERN PyObject *corv_image_array(const corv_image_bytes &bytes, size_t size, PyArray_Descr *descr, int nd,
                                      npy_intp *dims, npy_intp *strides, bool contiguous, int line, const char *func) {
  if (size && !bytes.data) {
    Py_DECREF(descr);
    CORV_IMAGE_THROW(line, func, "The image has no data.", Corvantis::CORVANTIS_ERR_INVALID_BUFFER);
  }
  /* (NumPy gives an empty array zero strides: those keep the layout's through malloc) */
  if (contiguous && size && corv_pool_arrays()) {
    PyObject *arr = corv_pooled_array(descr, nd, dims, line, func);
    if (arr && size) std::memcpy(PyArray_DATA((PyArrayObject *)arr), bytes.data, size);
    return arr;
  }
  void *copy = std::malloc(size ? size : 1);
  if (!copy) {
    Py_DECREF(descr);
    CORV_IMAGE_THROW(line, func, "Unable to allocate memory.", Corvantis::CORVANTIS_ERR_OUT_OF_MEMORY);
  }
  if (size) std::memcpy(copy, bytes.data, size);
  return corv_owning_array(descr, nd, dims, strides, copy, 0);
}
%}

%extend Corvantis::IImage {
  PyObject *GetNDArray() {
    static const char *func = "Corvantis_IImage_GetNDArray";
    const int pf = (int)$self->GetPixelFormat();
    if (!corv_ndarray_format(pf))
      CORV_IMAGE_THROW(171, func, "The current pixel format is not supported. Please convert the image to a supported format.",
                       Corvantis::CORVANTIS_ERR_NOT_IMPLEMENTED);
    int type;
    switch ((int)$self->GetPixelFormatIntType()) {
    case Corvantis::IntType_UINT8: type = NPY_UBYTE; break;
    case Corvantis::IntType_INT8: type = NPY_BYTE; break;
    case Corvantis::IntType_UINT10: case Corvantis::IntType_UINT12:
    case Corvantis::IntType_UINT14: case Corvantis::IntType_UINT16: type = NPY_USHORT; break;
    default:
      CORV_IMAGE_THROW(197, func, "Packed image formats are not supported in this function. Please convert the image to a supported format.",
                       Corvantis::CORVANTIS_ERR_NOT_IMPLEMENTED);
    }
    const size_t h = $self->GetHeight(), w = $self->GetWidth(), c = $self->GetNumChannels(), s = $self->GetStride();
    const size_t item = (type == NPY_USHORT) ? 2 : 1;
    const size_t cc = c ? c : 1; /* no channel count gives a zero stride */
    npy_intp dims[3] = { (npy_intp)h, (npy_intp)w, (npy_intp)c };
    npy_intp strides[3] = { (npy_intp)s, (npy_intp)(cc * item), (npy_intp)item };
    const int nd = c > 1 ? 3 : 2;
    const corv_image_bytes bytes($self); /* (given back after the lock state) */

    CorvGilState gil;
    PyArray_Descr *descr = PyArray_DescrFromType(type);
    if (!descr) return NULL;
    const size_t size = $self->GetImageSize();
    /* the array must not reach past the copy, nor the copy past the image's buffer */
    unsigned __int128 extent = 0;
    if (h && w) extent = (unsigned __int128)(h - 1) * s + (unsigned __int128)w * cc * item;
    if (extent > size || size > bytes.size) {
      Py_DECREF(descr);
      CORV_IMAGE_THROW(__LINE__, func, "The image buffer is smaller than the image it describes.",
                       Corvantis::CORVANTIS_ERR_BUFFER_TOO_SMALL);
    }
    const bool contiguous = s == w * cc * item && extent == size;
    return corv_image_array(bytes, size, descr, nd, dims, strides, contiguous, 228, func);
  }

  PyObject *GetData() {
    static const char *func = "Corvantis_IImage_GetData__SWIG_1";
    int type;
    switch ((int)$self->GetPixelFormatIntType()) {
    case Corvantis::IntType_UINT8: type = NPY_UBYTE; break;
    case Corvantis::IntType_INT8: type = NPY_BYTE; break;
    case Corvantis::IntType_UINT10: case Corvantis::IntType_UINT12:
    case Corvantis::IntType_UINT14: case Corvantis::IntType_UINT16: type = NPY_USHORT; break;
    case Corvantis::IntType_FLOAT32: type = NPY_FLOAT; break;
    default: type = NPY_UBYTE; break;
    }
    const size_t item = type == NPY_USHORT ? 2 : type == NPY_FLOAT ? 4 : 1;
    const corv_image_bytes bytes($self); /* (given back after the lock state) */

    CorvGilState gil;
    PyArray_Descr *descr = PyArray_DescrFromType(type);
    if (!descr) return NULL;
    const size_t size = $self->GetImageSize();
    if (size > bytes.size) {
      Py_DECREF(descr);
      CORV_IMAGE_THROW(__LINE__, func, "The image buffer is smaller than the image it describes.",
                       Corvantis::CORVANTIS_ERR_BUFFER_TOO_SMALL);
    }
    npy_intp dims[1] = { (npy_intp)(size / item) };
    npy_intp strides[1] = { (npy_intp)item };
    return corv_image_array(bytes, size, descr, 1, dims, strides, size % item == 0, 67, func);
  }
}

/* pData of Image::Create and ResetImage: any object selects the variant; then it must
   be a C-contiguous NumPy array holding the whole image. */
%typemap(typecheck, precedence=SWIG_TYPECHECK_POINTER, noblock=1) void *pData {
  $1 = 1;
}
%typemap(in, noblock=1) void *pData {
  {
%#if $argnum == 6
    const size_t corv_w = (size_t)arg1, corv_h = (size_t)arg2;
    const Corvantis::PixelFormatEnums corv_pf = arg5;
%#else
    const size_t corv_w = (size_t)arg2, corv_h = (size_t)arg3;
    const Corvantis::PixelFormatEnums corv_pf = arg6;
%#endif
    if (!PyArray_Check($input)) {
      corv_raise_sdk_exception(Corvantis::Exception(250, "SWIG/Image", corv_pdata_wrapper("$symname"),
        __DATE__, __TIME__, "Last argument is not a NumPy array.", Corvantis::CORVANTIS_ERR_INVALID_PARAMETER));
      SWIG_fail;
    }
    PyArrayObject *corv_array = (PyArrayObject *)$input;
    size_t corv_need = 0;
    try {
      corv_need = Corvantis::Image::RequiredDataSize(corv_w, corv_h, corv_pf);
    } catch (const Corvantis::Exception &corv_e) {
      corv_raise_sdk_exception(corv_e);
      SWIG_fail;
    }
    if (!PyArray_IS_C_CONTIGUOUS(corv_array)) {
      corv_raise_sdk_exception(Corvantis::Exception(__LINE__, "SWIG/Image", corv_pdata_wrapper("$symname"), __DATE__, __TIME__,
        "The NumPy array is not C-contiguous.", Corvantis::CORVANTIS_ERR_INVALID_PARAMETER));
      SWIG_fail;
    }
    if ((size_t)PyArray_NBYTES(corv_array) < corv_need) {
      std::string corv_msg = "The NumPy array holds " + std::to_string((size_t)PyArray_NBYTES(corv_array)) +
                             " bytes; the image needs " + std::to_string(corv_need) + ".";
      corv_raise_sdk_exception(Corvantis::Exception(__LINE__, "SWIG/Image", corv_pdata_wrapper("$symname"), __DATE__, __TIME__,
        corv_msg.c_str(), Corvantis::CORVANTIS_ERR_BUFFER_TOO_SMALL));
      SWIG_fail;
    }
    $1 = PyArray_DATA(corv_array);
  }
}
%{
/* The wrapper that takes an array as image data, for the origin of its errors. */
SWIGINTERN const char *corv_pdata_wrapper(const char *symname) {
  if (!std::strcmp(symname, "Image_Create")) return "_wrap_Image_Create__SWIG_2";
  if (!std::strcmp(symname, "IImage_ResetImage")) return "_wrap_IImage_ResetImage__SWIG_1";
  if (!std::strcmp(symname, "Image_ResetImage")) return "_wrap_Image_ResetImage__SWIG_1";
  return "_wrap__SWIG_ImgPtr_ResetImage__SWIG_1";
}
%}
