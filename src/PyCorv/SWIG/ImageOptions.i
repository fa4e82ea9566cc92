/*
 * The image-file option records (PNGOption ... BMPOption of CorvantisDefs.h).
 *
 * Their reserved words are handed out as bare "unsigned int *" pointer objects
 * into the record.  Setting reserved copies 16 words from such a pointer, so the
 * copy is only made from the reserved words of a record that is still alive and
 * has at least that many: each record made by new_<R> registers its words and
 * their count, delete_<R> removes them.  The registry is shared with the video
 * option records (VideoRecorder.i), whose 256 words serve the 16-word copy too.
 * Any other pointer (a freed record's, one from elsewhere) is refused without
 * being read.
 *
 * Included before the SDK core definitions are wrapped; ImageHandle.i clears the
 * typemap again, so other records keep the plain copy.
 */
%{
#include <map>
#include <mutex>

SWIGINTERN std::mutex &corv_option_words_lock() {
  static std::mutex m;
  return m;
}
/* the reserved words of every live option record -> how many there are */
SWIGINTERN std::map<const unsigned int *, size_t> &corv_option_words() {
  static std::map<const unsigned int *, size_t> s;
  return s;
}
SWIGINTERN void corv_option_words_add(const unsigned int *w, size_t count = 16) {
  std::lock_guard<std::mutex> g(corv_option_words_lock());
  corv_option_words()[w] = count;
}
SWIGINTERN void corv_option_words_remove(const unsigned int *w) {
  std::lock_guard<std::mutex> g(corv_option_words_lock());
  corv_option_words().erase(w);
}
/* True when w is the reserved words of a live option record of at least `count` words. */
SWIGINTERN bool corv_option_words_live(const unsigned int *w, size_t count = 16) {
  std::lock_guard<std::mutex> g(corv_option_words_lock());
  std::map<const unsigned int *, size_t>::const_iterator it = corv_option_words().find(w);
  return it != corv_option_words().end() && it->second >= count;
}
%}

%define CORV_OPTION_RECORD(R)
%feature("ref") Corvantis::R "corv_option_words_add($this->reserved);"
%feature("unref") Corvantis::R "if ($this) { corv_option_words_remove($this->reserved); delete $this; }"
%enddef
CORV_OPTION_RECORD(PNGOption)
CORV_OPTION_RECORD(PPMOption)
CORV_OPTION_RECORD(PGMOption)
CORV_OPTION_RECORD(TIFFOption)
CORV_OPTION_RECORD(JPEGOption)
CORV_OPTION_RECORD(JPG2Option)
CORV_OPTION_RECORD(BMPOption)

%typemap(memberin, noblock=1) unsigned int reserved[16] {
  if (!arg1) {
    /* no record: nothing is stored */
  } else if ($input) {
    if (!corv_option_words_live((const unsigned int *)$input)) {
      SWIG_exception_fail(SWIG_ValueError, "in variable 'reserved' of type 'unsigned int [16]': the pointer does not address the reserved words of a live option record");
    }
    if ((const unsigned int *)$input != (const unsigned int *)$1) {
      for (size_t ii = 0; ii < 16; ++ii) $1[ii] = ((const unsigned int *)$input)[ii];
    }
  } else {
    %variable_nullref("$type","$name");
  }
}
/* The reserved words' pointer object keeps its record alive (MemberOwners.i). */
%include "MemberOwners.i"
%typemap(ret, noblock=1) unsigned int reserved[16] {
  corv_member_keeps_owner($result, obj0, arg1);
}
