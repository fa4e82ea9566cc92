/*
 * Channel statistics: the record ChannelStatistics, built from an image and a
 * channel through the SDK's ImageStatistics, with the histogram copied into a
 * writeable int32 array that the record holds.
 */
%{
#include <memory>
using Corvantis::IImage;
using Corvantis::StatisticsChannel;

struct ChannelStatistics;
SWIGINTERN void corv_channel_statistics(ChannelStatistics *rec, IImage *image, StatisticsChannel channel);

struct ChannelStatistics {
  int channel;
  unsigned int range_min;
  unsigned int range_max;
  unsigned int pixel_value_min;
  unsigned int pixel_value_max;
  unsigned int num_pixel_values;
  float pixel_value_mean;
  PyObject *histogram;

  /**
   * Constructor for the ChannelStatistics class.
   *
   * @param image ImagePtr to generate statistics for.
   * @param channel Channel to generate statistics on.
   */
  ChannelStatistics(IImage *image, StatisticsChannel channel)
      : channel(0), range_min(0), range_max(0), pixel_value_min(0), pixel_value_max(0), num_pixel_values(0),
        pixel_value_mean(0.0f), histogram(NULL) {
    corv_channel_statistics(this, image, channel);
  }

#ifndef SWIG
  /* an empty record, filled by CalculateChannelStatistics */
  ChannelStatistics()
      : channel(0), range_min(0), range_max(0), pixel_value_min(0), pixel_value_max(0), num_pixel_values(0),
        pixel_value_mean(0.0f), histogram(NULL) {}
#endif

  ~ChannelStatistics() {
    if (histogram) {
      SWIG_PYTHON_THREAD_BEGIN_BLOCK;
      Py_DECREF(histogram);
      SWIG_PYTHON_THREAD_END_BLOCK;
    }
  }
};
%}

/* histogram: a Python object the record holds one reference to; reference counts
   change with the interpreter lock held */
%typemap(memberin, noblock=1) PyObject *histogram {
  if (arg1) {
    SWIG_PYTHON_THREAD_BEGIN_BLOCK;
    PyObject *corv_old = $1;
    Py_XINCREF($input);
    $1 = $input;
    Py_XDECREF(corv_old);
    SWIG_PYTHON_THREAD_END_BLOCK;
  }
}
%typemap(out, noblock=1) PyObject *histogram {
  $result = $1 ? $1 : Py_None;
  Py_INCREF($result);
}

/* The channel parameter names the bare type its argument errors show; the
   constructor's notes are the module's own. */
%feature("doctype_channel") ChannelStatistics::ChannelStatistics "StatisticsChannel";
%feature("docstring") ChannelStatistics::ChannelStatistics "Constructor for the ChannelStatistics class.

Parameters:
-----------

image: ImagePtr to generate statistics for.

channel: Channel to generate statistics on. 
";

struct ChannelStatistics {
  int channel;
  unsigned int range_min;
  unsigned int range_max;
  unsigned int pixel_value_min;
  unsigned int pixel_value_max;
  unsigned int num_pixel_values;
  float pixel_value_mean;
  PyObject *histogram;

  /**
   * Constructor for the ChannelStatistics class.
   *
   * @param image ImagePtr to generate statistics for.
   * @param channel Channel to generate statistics on.
   */
  ChannelStatistics(IImage *image, StatisticsChannel channel);
  ~ChannelStatistics();
};

%clear PyObject *histogram;

%{
SWIGINTERN void corv_channel_statistics(ChannelStatistics *rec, IImage *image, StatisticsChannel channel) {
  if (!image)
    throw Corvantis::Exception(__LINE__, "PyCorv_wrap", "ChannelStatistics", __DATE__, __TIME__,
                               "No image was given.", Corvantis::CORVANTIS_ERR_INVALID_PARAMETER);
  Corvantis::ImageStatistics stats;
  stats.SetChannelStatus(channel, true);
  image->CalculateStatistics(stats);
  int *counts = NULL;
  stats.GetStatistics(channel, &rec->range_min, &rec->range_max, &rec->pixel_value_min, &rec->pixel_value_max,
                      &rec->num_pixel_values, &rec->pixel_value_mean, &counts);
  rec->channel = (int)channel;

  CorvGilState gil;
  const size_t n = rec->num_pixel_values;
  void *copy = std::malloc(n ? n * sizeof(npy_int) : 1);
  if (!copy)
    throw Corvantis::Exception(__LINE__, "PyCorv_wrap", "ChannelStatistics", __DATE__, __TIME__,
                               "Unable to allocate memory.", Corvantis::CORVANTIS_ERR_OUT_OF_MEMORY);
  if (n && counts) std::memcpy(copy, counts, n * sizeof(npy_int));
  else if (n) std::memset(copy, 0, n * sizeof(npy_int));
  npy_intp dims[1] = { (npy_intp)n };
  PyObject *arr = PyArray_New(&PyArray_Type, 1, dims, NPY_INT, NULL, copy, 0, NPY_ARRAY_CARRAY, NULL);
  if (!arr) {
    std::free(copy);
    PyErr_Clear();
    throw Corvantis::Exception(__LINE__, "PyCorv_wrap", "ChannelStatistics", __DATE__, __TIME__,
                               "Unable to create the histogram array.", Corvantis::CORVANTIS_ERR_OUT_OF_MEMORY);
  }
  PyArray_ENABLEFLAGS((PyArrayObject *)arr, NPY_ARRAY_OWNDATA);
  Py_XDECREF(rec->histogram);
  rec->histogram = arr;
}
%}

%newobject Corvantis::IImage::CalculateChannelStatistics;
%extend Corvantis::IImage {
  ChannelStatistics *CalculateChannelStatistics(Corvantis::StatisticsChannel channel) {
    std::unique_ptr<ChannelStatistics> rec(new ChannelStatistics());
    corv_channel_statistics(rec.get(), $self, channel);
    return rec.release();
  }
}
