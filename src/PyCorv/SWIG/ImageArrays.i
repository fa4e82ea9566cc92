/*
 * Pixel data as NumPy arrays, and NumPy arrays as image buffers.
 *
 * GetNDArray and GetData copy the image data once into memory that the new array
 * owns (malloc, which NumPy's free releases), so the array outlives the image.
 * Before the copy the array's extent is checked against the image: its last
 * element must lie inside the copied bytes, and those inside the image's buffer.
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

/* Copies size bytes of the image into new memory for an array; the caller holds
   the interpreter lock.  Throws (the GIL state object gives the lock state back). */
SWIGINTERN void *corv_copy_image_bytes(const Corvantis::IImage *img, size_t size, int line, const char *func) {
  void *copy = std::malloc(size ? size : 1);
  if (!copy) CORV_IMAGE_THROW(line, func, "Unable to allocate memory.", Corvantis::CORVANTIS_ERR_OUT_OF_MEMORY);
  if (size) {
    const void *src = img->GetData();
    if (!src) {
      std::free(copy);
      CORV_IMAGE_THROW(line, func, "The image has no data.", Corvantis::CORVANTIS_ERR_INVALID_BUFFER);
    }
    std::memcpy(copy, src, size);
  }
  return copy;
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

    CorvGilState gil;
    PyArray_Descr *descr = PyArray_DescrFromType(type);
    if (!descr) return NULL;
    const size_t size = $self->GetImageSize();
    /* the array must not reach past the copy, nor the copy past the image's buffer */
    unsigned __int128 extent = 0;
    if (h && w) extent = (unsigned __int128)(h - 1) * s + (unsigned __int128)w * cc * item;
    if (extent > size || size > $self->GetBufferSize()) {
      Py_DECREF(descr);
      CORV_IMAGE_THROW(__LINE__, func, "The image buffer is smaller than the image it describes.",
                       Corvantis::CORVANTIS_ERR_BUFFER_TOO_SMALL);
    }
    void *copy;
    try {
      copy = corv_copy_image_bytes($self, size, 228, func);
    } catch (...) {
      Py_DECREF(descr);
      throw;
    }
    return corv_owning_array(descr, nd, dims, strides, copy, 0);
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

    CorvGilState gil;
    PyArray_Descr *descr = PyArray_DescrFromType(type);
    if (!descr) return NULL;
    const size_t size = $self->GetImageSize();
    if (size > $self->GetBufferSize()) {
      Py_DECREF(descr);
      CORV_IMAGE_THROW(__LINE__, func, "The image buffer is smaller than the image it describes.",
                       Corvantis::CORVANTIS_ERR_BUFFER_TOO_SMALL);
    }
    void *copy;
    try {
      copy = corv_copy_image_bytes($self, size, 67, func);
    } catch (...) {
      Py_DECREF(descr);
      throw;
    }
    npy_intp dims[1] = { (npy_intp)(size / item) };
    npy_intp strides[1] = { (npy_intp)item };
    return corv_owning_array(descr, 1, dims, strides, copy, 0);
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
