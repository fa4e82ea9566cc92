/*
 * Destroy functions given an object that is not the caller's to destroy.
 *
 * The module lends out objects that others own: the system, interface and camera
 * objects behind their handles (with the transport-layer records they embed), the
 * image behind an image handle, the record behind a logging-event handle, and the
 * shape records inside a bounding box.  Destroying one of them would free memory
 * the C allocator never handed out, or pull the object away from the handles that
 * share it.  So a destroy function leaves such an object to its owner, exactly as
 * releasing a borrowed proxy does: the call returns None, the proxy is cleared
 * (Compat.i) and every handle goes on working.
 *
 * - Classes whose objects only the SDK makes (no constructor in the module) are
 *   never destroyed from Python.
 * - Records that have a constructor as well as being lent out are destroyed only
 *   when a constructor of the module made them: the constructor registers the
 *   record, the destroy function takes it out again and deletes it.
 * - A string is destroyed only through a proxy that owns it (or the stand-in the
 *   runtime hands the destroy function when such a proxy ends): the one append and
 *   assign lend out is the string of another proxy, which destroys it in turn.
 *
 * Included by Compat.i, before any class is wrapped (the features below must be
 * known when the classes are).
 */

/* The stand-in proxy object that the runtime hands a destroy function while a proxy object
   that owned its object ends (post-processor), on this thread, or null.  It owns nothing;
   it stands for the owner's release. */
%begin %{
static thread_local PyObject *corv_destroy_standin CORV_TLS = 0;
/* Whether the proxy object that this thread's last conversion taking the ownership (a
   destroy function's) chose owned its object then, or stood for the release of one that
   did (Released.i).  Read at once after that conversion: nothing runs in between. */
static thread_local bool corv_disowned_owned CORV_TLS = false;
%}

%header %{
#include <mutex>
#include <unordered_set>

/* The records made by a constructor of the module and not destroyed yet. */
SWIGINTERN std::mutex &corv_made_records_lock() {
  static std::mutex *m = new std::mutex; /* never destroyed: proxies may end at exit */
  return *m;
}
SWIGINTERN std::unordered_set<const void *> &corv_made_records() {
  static auto *s = new std::unordered_set<const void *>;
  return *s;
}
SWIGINTERN void corv_made_record(const void *p) {
  std::lock_guard<std::mutex> g(corv_made_records_lock());
  try {
    corv_made_records().insert(p);
  } catch (const std::bad_alloc &) {
    /* no room to note it: its destroy function leaves it (a leak, never a crash) */
  }
}
/* True (once) for a record a constructor made: its destroy function may delete it. */
SWIGINTERN bool corv_take_made_record(const void *p) {
  std::lock_guard<std::mutex> g(corv_made_records_lock());
  return corv_made_records().erase(p) != 0;
}

%}

/* Objects only the SDK makes: the destroy function leaves them alone. */
%define CORV_SDK_OWNED(CLASS)
%feature("unref") CLASS "(void)$this; /* the SDK's object: left to its owner */"
%enddef
CORV_SDK_OWNED(Corvantis::ISystem)
CORV_SDK_OWNED(Corvantis::System)
CORV_SDK_OWNED(Corvantis::IInterface)
CORV_SDK_OWNED(Corvantis::ICameraBase)
CORV_SDK_OWNED(Corvantis::CameraBase)
CORV_SDK_OWNED(Corvantis::Camera)
CORV_SDK_OWNED(Corvantis::IImage)
CORV_SDK_OWNED(Corvantis::Image)
CORV_SDK_OWNED(Corvantis::LoggingEventData)

/* Records that are made by constructors and lent out: only the made ones are deleted. */
%define CORV_MADE_RECORD(CLASS)
%feature("ref") CLASS "corv_made_record($this);"
%feature("unref") CLASS "if ($this && corv_take_made_record($this)) delete $this;"
%enddef
CORV_MADE_RECORD(Corvantis::TransportLayerSystem)
CORV_MADE_RECORD(Corvantis::TransportLayerInterface)
CORV_MADE_RECORD(Corvantis::TransportLayerDevice)
CORV_MADE_RECORD(Corvantis::TransportLayerStream)
CORV_MADE_RECORD(Corvantis::InferenceBoxRect)
CORV_MADE_RECORD(Corvantis::InferenceBoxCircle)
CORV_MADE_RECORD(Corvantis::InferenceBoxRotatedRect)

/* Strings: the conversion of a destroy function's argument notes whether the proxy object
   it chose (the one given, or one linked behind it) owned the string (the conversion takes
   the ownership away); a lent one converts to none.  The proxy object cleared after the
   destroy is that chosen one too (the post-processor hands it on). */
%typemap(in, noblock=1) Corvantis::GenICam::gcstring *self (void *argp = 0, int res = 0) {
  {
    res = SWIG_ConvertPtr($input, &argp, $descriptor, $disown | %convertptr_flags);
    if (!SWIG_IsOK(res)) {
      %argument_fail(res, "$type", $symname, $argnum);
    }
    if (corv_starts_with("$symname", "delete_") && !corv_disowned_owned) argp = 0; /* its owning proxy destroys it */
  }
  $1 = %reinterpret_cast(argp, $ltype);
}
