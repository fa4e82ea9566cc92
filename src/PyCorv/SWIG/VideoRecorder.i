/*
 * The video recorder CorvVideo and its option records AVIOption, MJPGOption and
 * H264Option (libCorvVideo).
 *
 * The records' 256 reserved words are handed out as bare "unsigned int *"
 * pointer objects into the record.  Setting reserved copies 256 words, so the
 * copy is only made from the reserved words of a live record that has as many:
 * a video option record (registered by new_<R>, removed by delete_<R>, in the
 * registry of the image-file option records, ImageOptions.i); any other pointer
 * (the 16 words of an image-file option record, a freed record's) is refused
 * without being read.
 */
%{
#include "CorvVideo.h"

SWIGINTERN void corv_video_words_add(const unsigned int *w) {
  corv_option_words_add(w, 256);
}
SWIGINTERN void corv_video_words_remove(const unsigned int *w) {
  corv_option_words_remove(w);
}
SWIGINTERN bool corv_video_words_live(const unsigned int *w) {
  return corv_option_words_live(w, 256);
}
%}

%define CORV_VIDEO_OPTION_RECORD(R)
%feature("ref") Corvantis::Video::R "corv_video_words_add($this->reserved);"
%feature("unref") Corvantis::Video::R "if ($this) { corv_video_words_remove($this->reserved); delete $this; }"
%enddef
CORV_VIDEO_OPTION_RECORD(AVIOption)
CORV_VIDEO_OPTION_RECORD(MJPGOption)
CORV_VIDEO_OPTION_RECORD(H264Option)

%typemap(memberin, noblock=1) unsigned int reserved[256] {
  if (!arg1) {
    /* no record: nothing is stored */
  } else if ($input) {
    if (!corv_video_words_live((const unsigned int *)$input)) {
      SWIG_exception_fail(SWIG_ValueError, "in variable 'reserved' of type 'unsigned int [256]': the pointer does not address the reserved words of a live video option record");
    }
    if ((const unsigned int *)$input != (const unsigned int *)$1) {
      for (size_t ii = 0; ii < 256; ++ii) $1[ii] = ((const unsigned int *)$input)[ii];
    }
  } else {
    %variable_nullref("$type","$name");
  }
}
/* The reserved words' pointer object keeps its record alive (MemberOwners.i). */
%include "MemberOwners.i"
%typemap(ret, noblock=1) unsigned int reserved[256] {
  corv_member_keeps_owner($result, obj0, arg1);
}

%include "CorvVideo.h"

%clear unsigned int reserved[256];
