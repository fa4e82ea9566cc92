/*
 * Conversion frame shared by every wrapper module of the package (_PyCorv and the
 * test-control module).  Included first, before any SDK declaration.
 *
 * - error reporting that keeps a pending UnicodeEncodeError;
 * - integer and character widths: long/int are 32-bit, size_t and unsigned long
 *   0..4294967295, char 0..255;
 * - typecheck typemaps for references and values that let None select a variant
 *   (the variant then raises the "invalid null reference" ValueError);
 * - strict char const * / std::string input;
 * - None as the object of a method raises the argument-1 TypeError;
 * - a proxy argument is converted again before the call when a later argument's
 *   conversion ran Python code (which can end any object);
 * - a destroy function leaves its proxy holding no pointer;
 * - one out-of-line translation of Corvantis::Exception for every catch site.
 */

%header %{
#include <cstdlib>
#include <cstring>
#include <string>
#include "Exception.h"

/* Report an argument error, but never hide an encoding error that is already
   pending: a str with a lone surrogate must reach Python as UnicodeEncodeError. */
SWIGINTERN void corv_set_error(int code, const char *msg) {
  SWIG_PYTHON_THREAD_BEGIN_BLOCK;
  PyObject *pending = PyErr_Occurred();
  if (!(pending && PyErr_GivenExceptionMatches(pending, PyExc_UnicodeEncodeError))) {
    PyErr_SetString(SWIG_Python_ErrorType(code), msg);
  }
  SWIG_PYTHON_THREAD_END_BLOCK;
}
#undef SWIG_Error
#define SWIG_Error(code, msg) corv_set_error(code, msg)

/* The module's exception class; set once at start-up. */
SWIGINTERN PyObject *&corv_exception_slot() {
  static PyObject *cls = 0;
  return cls;
}

/* The class as _PyCorv published it; a module sharing the registry finds it there. */
SWIGINTERN PyObject *corv_exception_class() {
  PyObject *&cls = corv_exception_slot();
  if (!cls) {
    PyObject *mod = PyImport_ImportModule("PyCorv._PyCorv");
    if (mod) {
      cls = PyObject_GetAttrString(mod, "CorvantisException");
      Py_DECREF(mod);
    }
    PyErr_Clear();
  }
  return cls;
}

/* Translate an SDK exception: errorcode, message and fullmessage are written on the
   class object in that order, then the class is raised with what().  Runs with the
   interpreter lock held. */
SWIGINTERN void corv_raise_sdk_exception(const Corvantis::Exception &e) {
  PyObject *cls = corv_exception_class();
  if (!cls) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
    return;
  }
  PyObject *v = PyLong_FromLong((long)e.GetError());
  if (v) { PyObject_SetAttrString(cls, "errorcode", v); Py_DECREF(v); }
  const char *m = e.GetErrorMessage();
  v = PyUnicode_DecodeUTF8(m, (Py_ssize_t)strlen(m), "surrogateescape");
  if (v) { PyObject_SetAttrString(cls, "message", v); Py_DECREF(v); }
  const char *f = e.GetFullErrorMessage();
  v = PyUnicode_DecodeUTF8(f, (Py_ssize_t)strlen(f), "surrogateescape");
  if (v) { PyObject_SetAttrString(cls, "fullmessage", v); Py_DECREF(v); }
  PyErr_Clear();
  const char *w = e.what();
  v = PyUnicode_DecodeUTF8(w, (Py_ssize_t)strlen(w), "surrogateescape");
  if (v) { PyErr_SetObject(cls, v); Py_DECREF(v); }
}

/* Any other native exception must not end the process: it becomes a RuntimeError. */
SWIGINTERN void corv_raise_native_exception(const std::exception &e) {
  PyErr_SetString(PyExc_RuntimeError, e.what());
}

/* Functions whose object parameter may be None: destroy functions, disown functions
   and member setters (they do nothing with a null object). */
static constexpr bool corv_ends_with(const char *s, const char *suffix) {
  std::size_t n = 0, m = 0;
  while (s[n]) ++n;
  while (suffix[m]) ++m;
  if (m > n) return false;
  for (std::size_t i = 0; i < m; ++i)
    if (s[n - m + i] != suffix[i]) return false;
  return true;
}
static constexpr bool corv_starts_with(const char *s, const char *prefix) {
  for (std::size_t i = 0; prefix[i]; ++i)
    if (s[i] != prefix[i]) return false;
  return true;
}
static constexpr bool corv_null_self_ok(const char *symname) {
  return corv_starts_with(symname, "delete_") || corv_starts_with(symname, "disown_") ||
         corv_ends_with(symname, "_set");
}
%}

/* ---- the look-up of a proxy object ---------------------------------------------- */
/* An object converts through its attribute "this", followed while that yields no proxy
   object.  A chain this long is taken as a circle (an object whose "this" is itself, or
   two that name each other): the look-up fails, as for an object without the attribute.
   The post-processor bounds the runtime's own look-up with it. */
%begin %{
#define CORV_THIS_CHAIN_LIMIT 1000
/* The module's thread-locals: the default model (TLS descriptors, from the build's
   flags).  The module is loaded at run time, where a fixed offset from the thread
   pointer would need the C library's small static reserve, which libraries loaded
   before it may have used up. */
#define CORV_TLS
/* The module's own classes: called directly, not through the symbol table. */
#define CORV_LOCAL __attribute__((visibility("hidden")))
static thread_local int corv_this_depth CORV_TLS = 0;
%}

/* ---- releasing the interpreter lock --------------------------------------------- */
/* The wrappers' lock release and the GIL-state blocks, changed from the generator's
   own so that a thread the interpreter ends at exit unwinds cleanly. While the
   interpreter shuts down it ends every other thread that asks for its lock, by
   unwinding it; a destructor that is unwound while another exception is in flight
   ends the whole process. So:
   - every request for the lock is marked while it runs; a thread ended inside one
     keeps the mark, and the release objects on its way out leave the lock alone;
   - the release object is marked done before it asks (it never asks twice);
   - when a C++ exception leaves the action, the wrapper's catch site asks, not the
     destructor; a jump out of the action (an argument error found inside it) asks
     from the destructor, which then may be unwound. */
%begin %{
/* Ahead of the generator's runtime, which uses these from its first functions on;
   the generator's own lock classes are then not defined. */
#define SWIG_PYTHON_NO_USE_GIL
#include <Python.h>
#include <cxxabi.h>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
class CORV_LOCAL CorvPythonThreadAllow;
/* What this thread does with the interpreter lock. */
struct CORV_LOCAL CorvThreadLock {
  bool asking;            /* inside a request for the lock */
  int blocks;             /* GIL-state blocks held */
  PyThreadState *retake;  /* state whose lock the catch site takes back */
  CorvPythonThreadAllow *releasing; /* the innermost wrapper action running without the lock */
  PyThreadState *made;    /* the interpreter's record of this thread, made by the outermost block */
};
static thread_local CorvThreadLock corv_thread_lock CORV_TLS = { false, 0, 0, 0, 0 };

/* A thread the interpreter never knew gets its record (a thread state) for each call
   into Python.  The interpreter makes it under its list of thread states' lock, taken
   without the interpreter lock; a process forked while another thread held that lock
   has it taken for good, and its child stops in the interpreter's own after-fork
   steps.  So the record is made under this lock, which a fork takes in its first step
   (an at-fork function, run before the interpreter takes any lock of its own) and
   gives back after.  Nothing else is taken while it is held. */
static std::mutex &corv_thread_state_lock() {
  static std::mutex *m = new std::mutex; /* never destroyed: SDK threads may call in until the end */
  return *m;
}
static PyObject *corv_thread_states_before_fork(PyObject *, PyObject *) {
  corv_thread_state_lock().lock(); /* its holder needs neither the interpreter lock nor another */
  Py_RETURN_NONE;
}
static PyObject *corv_thread_states_after_fork_parent(PyObject *, PyObject *) {
  corv_thread_state_lock().unlock();
  Py_RETURN_NONE;
}
static PyObject *corv_thread_states_after_fork_child(PyObject *, PyObject *) {
  new (&corv_thread_state_lock()) std::mutex;
  Py_RETURN_NONE;
}
/* At module start-up: the at-fork functions.  Without them (no os module) a fork is
   as it ever was. */
static void corv_thread_states_init() {
  static PyMethodDef defs[] = {
    { "_thread_states_before_fork", corv_thread_states_before_fork, METH_NOARGS, NULL },
    { "_thread_states_after_fork_parent", corv_thread_states_after_fork_parent, METH_NOARGS, NULL },
    { "_thread_states_after_fork_child", corv_thread_states_after_fork_child, METH_NOARGS, NULL },
  };
  PyObject *before = PyCFunction_New(&defs[0], NULL);
  PyObject *parent = PyCFunction_New(&defs[1], NULL);
  PyObject *child = PyCFunction_New(&defs[2], NULL);
  PyObject *os = before && parent && child ? PyImport_ImportModule("os") : NULL;
  PyObject *reg = os ? PyObject_GetAttrString(os, "register_at_fork") : NULL;
  PyObject *args = reg ? PyTuple_New(0) : NULL;
  PyObject *kw = args ? Py_BuildValue("{sOsOsO}", "before", before, "after_in_parent", parent, "after_in_child", child)
                      : NULL;
  PyObject *r = kw ? PyObject_Call(reg, args, kw) : NULL;
  if (!r)
    PyErr_Clear();
  Py_XDECREF(r);
  Py_XDECREF(kw);
  Py_XDECREF(args);
  Py_XDECREF(reg);
  Py_XDECREF(os);
  Py_XDECREF(child);
  Py_XDECREF(parent);
  Py_XDECREF(before);
}
static void corv_ask_for_lock(PyThreadState *save) {
  CorvThreadLock &t = corv_thread_lock;
  t.asking = true;
  PyEval_RestoreThread(save);
  t.asking = false;
}
/* Whether the interpreter shuts down: public from 3.13 on, which removed the private name. */
static inline int corv_py_finalizing() {
#if PY_VERSION_HEX >= 0x030D0000
  return Py_IsFinalizing();
#else
  return _Py_IsFinalizing();
#endif
}
/* Whether this thread holds the interpreter lock, under its own record.  Not
   PyGILState_Check: once the interpreter has forgotten its threads, late in the
   shutdown, that answers yes on every thread, a thread the interpreter ended on its
   way out included.  The answer stays right while the thread goes on: one that holds
   the lock keeps the shutdown from going further, and one that does not cannot get
   it from another thread. */
static bool corv_holds_lock() {
#if PY_VERSION_HEX >= 0x030D0000
  PyThreadState *current = PyThreadState_GetUnchecked();
#else
  PyThreadState *current = _PyThreadState_UncheckedGet();
#endif
  PyThreadState *mine = PyGILState_GetThisThreadState();
  return mine && mine == current;
}
static PyGILState_STATE corv_ensure_lock() {
  /* A thread the interpreter never knew (an SDK thread) must not ask once the
     interpreter shuts down: it may already be gone. The call fails instead, as a
     handler that raised (the SDK reports it and carries on). */
  if (corv_py_finalizing() && !PyGILState_GetThisThreadState())
    throw std::runtime_error("The Python interpreter is shutting down.");
  CorvThreadLock &t = corv_thread_lock;
  t.asking = true;
  if (!PyGILState_GetThisThreadState()) {
    PyThreadState *made;
    {
      std::lock_guard<std::mutex> g(corv_thread_state_lock());
      made = PyThreadState_New(PyInterpreterState_Main());
    }
    if (!made) {
      t.asking = false;
      throw std::runtime_error("No thread state could be made for this thread.");
    }
    t.made = made;
    PyEval_RestoreThread(made); /* ends this thread if the interpreter shuts down meanwhile */
  }
  PyGILState_STATE state = PyGILState_Ensure();
  t.asking = false;
  ++t.blocks;
  return state;
}
static void corv_release_lock(PyGILState_STATE state) {
  CorvThreadLock &t = corv_thread_lock;
  --t.blocks;
  if (t.asking)
    return; /* the interpreter is ending this thread, which holds no lock */
  if (!corv_holds_lock()) {
    /* The block ends without the lock: the interpreter ended this thread in a
       request of its own code run inside the block, and the thread unwinds (while
       the interpreter shuts down, or after it has ended).  From here on it is
       marked as ended, so nothing on its way out asks again. */
    t.asking = true;
    return;
  }
  PyGILState_Release(state);
  if (t.blocks == 0 && t.made) {
    /* the outermost block ends: the record this thread made goes, and the lock with it */
    t.made = 0;
    PyThreadState_Clear(PyThreadState_Get());
    PyThreadState_DeleteCurrent();
  }
}
class CORV_LOCAL CorvPythonThreadAllow {
  bool status;
  PyThreadState *save;
  CorvPythonThreadAllow *outer;
public:
  void end() {
    if (status) {
      status = false;
      corv_thread_lock.releasing = outer;
      corv_ask_for_lock(save);
    }
  }
  /* Inside a GIL-state block (an SDK thread calling into Python, such as an event
     handler dropping its event) a call made while the interpreter shuts down keeps
     the lock: given up there, it could not be taken back. */
  CorvPythonThreadAllow()
      : status(!(corv_thread_lock.blocks > 0 && corv_py_finalizing())), save(status ? PyEval_SaveThread() : 0),
        outer(corv_thread_lock.releasing) {
    if (status)
      corv_thread_lock.releasing = this;
  }
  ~CorvPythonThreadAllow() noexcept(false) {
    if (!status)
      return;
    status = false;
    corv_thread_lock.releasing = outer;
    if (corv_thread_lock.asking)
      return; /* the interpreter is ending this thread */
    if (std::uncaught_exceptions() > 0)
      corv_thread_lock.retake = save; /* the catch site asks */
    else
      corv_ask_for_lock(save);
  }
};
class CORV_LOCAL CorvPythonThreadBlock {
  bool status;
  PyGILState_STATE state;
public:
  void end() {
    if (status) {
      status = false;
      corv_release_lock(state);
    }
  }
  CorvPythonThreadBlock() : status(true), state(corv_ensure_lock()) {}
  ~CorvPythonThreadBlock() { end(); }
};
#define SWIG_PYTHON_INITIALIZE_THREADS
#define SWIG_PYTHON_THREAD_BEGIN_ALLOW CorvPythonThreadAllow _swig_thread_allow
#define SWIG_PYTHON_THREAD_END_ALLOW _swig_thread_allow.end()
#define SWIG_PYTHON_THREAD_BEGIN_BLOCK CorvPythonThreadBlock _swig_thread_block
#define SWIG_PYTHON_THREAD_END_BLOCK _swig_thread_block.end()
/* First step of every catch site: the lock back, if the action left without it. */
static void corv_retake_lock() {
  if (PyThreadState *save = corv_thread_lock.retake) {
    corv_thread_lock.retake = 0;
    corv_ask_for_lock(save);
  }
}
/* First call of a catch-all clause: when the interpreter is ending this thread,
   the thread unwinds on without the lock (the exception passes on from here);
   any other exception returns.  The thread-end exception has no object, which
   the null check of a sanitizer build would report at the catch's binding; the
   function stays out of line, since its callers are checked (inlined into one,
   its binding was checked as theirs). */
#if defined(__GNUC__)
__attribute__((noinline, no_sanitize("null")))
#endif
static void corv_pass_thread_end() {
  try {
    throw;
  }
  catch (abi::__forced_unwind &) {
    corv_thread_lock.retake = 0;
    throw;
  }
  catch (...) {
  }
}
/* The release of a reference by the runtime's reference holder (its destructor,
   rewritten by the post-processor).  While the interpreter shuts down, a thread
   without the lock that asked for it would be ended, and one that is being ended
   unwinds through here: either way the reference is left behind instead (late in
   the shutdown, when the interpreter has forgotten its threads, too). */
static void corv_release_reference(PyObject *obj) {
  if (!obj)
    return;
  if (corv_py_finalizing() && !corv_holds_lock())
    return;
  try {
    CorvPythonThreadBlock block;
    Py_DECREF(obj);
  } catch (const std::runtime_error &) {
    /* the shutdown went that far between the test above and the request */
  }
}
/* A director's Python object is looked at only with the lock: an action that runs
   without it (the generator's disown functions, which take a reference on the
   object) takes it back before it reaches the director. */
static void corv_lock_for_director() {
  if (corv_thread_lock.releasing && !corv_holds_lock())
    corv_thread_lock.releasing->end();
}
%}

/* ---- what a look-up of "this" found stays alive until the wrapper returns ------------ */
/* An attribute "this" may yield a proxy object that nothing else holds (a property that
   makes a new one at each look-up), and a Python object run later in the same wrapper (a
   later argument's look-up, another thread while the lock is released) may replace the one
   an object held.  So the proxy object a conversion found through "this" is held, in a
   short list of the thread's, until the wrapper that converted returns (CorvCallPin marks
   the list's length at the wrapper's first line and releases what is above it on return).
   A proxy object given itself is held by the argument tuple and is not listed. */
%begin %{
enum { kCorvKeptInline = 8 };
struct CorvKept {
  unsigned size;          /* objects held */
  unsigned spare;         /* room in more */
  PyObject **more;        /* the objects beyond the first kCorvKeptInline */
  PyObject *items[kCorvKeptInline];
};
static thread_local CorvKept corv_kept CORV_TLS = { 0, 0, 0, { 0 } };
/* Conversions of this thread that may have run Python code: each look-up of an attribute
   "this", and each sequence converted to an array (its own methods run).  While it stays,
   no conversion ran Python code. */
static thread_local unsigned corv_this_lookups CORV_TLS = 0;
/* Holds the new reference obj (a proxy object a look-up of "this" returned) until the
   wrapper returns; outside a wrapper it is released at once. */
static void corv_keep_found(PyObject *obj);
%}

/* ---- exception translation ------------------------------------------------------ */
/* Every catching wrapper has one catch site that calls this translation of the
   exception in flight; exceptions of other kinds pass on unchanged. */
%header %{
SWIGINTERN void corv_translate_exception() {
  corv_pass_thread_end();
  corv_retake_lock();
  try {
    throw;
  }
#ifdef SWIG_DIRECTORS
  catch (Swig::DirectorException &) {
    /* the director has set the Python error already */
  }
#endif
  catch (const Corvantis::Exception &e) {
    corv_raise_sdk_exception(e);
  }
  catch (const std::exception &e) {
    corv_raise_native_exception(e);
  }
}
%}

/* What the argument conversion found alive (a node, a node map, a camera, interface or
   system object) stays whole until the wrapper is done, whatever another thread ends
   meanwhile: every wrapper function keeps its thread pinned from its first line to its
   return (the post-processor puts a CorvCallPin there), not only for each engine call
   inside its action (an action may use what one call returned in the next).  Whichever
   way the wrapper returns (a result, an SDK error, an argument that does not convert, an
   overloaded function that no variant fits, a Python exception, NotImplemented), the pin
   ends with it: nothing the SDK ends waits for a thread that is no longer inside it. */
%header %{
namespace Corvantis { namespace GenApi { namespace Engine {
  void EnterCall();
  void LeaveCall();
} } }
/* Wrappers of this module the thread is inside: an overloaded function's dispatcher and
   the variant it calls, or a wrapper called from Python code that a conversion ran, pin
   only at the outermost one. */
static thread_local int corv_wrapper_depth CORV_TLS = 0;

static void corv_keep_found(PyObject *obj) {
  CorvKept &k = corv_kept;
  if (corv_wrapper_depth == 0) {
    Py_DECREF(obj);
    return;
  }
  if (k.size < kCorvKeptInline) {
    k.items[k.size++] = obj;
    return;
  }
  const unsigned at = k.size - kCorvKeptInline;
  if (at == k.spare) {
    const unsigned spare = k.spare ? 2 * k.spare : 16;
    PyObject **more = (PyObject **)std::realloc(k.more, spare * sizeof(PyObject *));
    if (!more)
      return; /* no room to note it: it stays alive for good (a leak, never a crash) */
    k.more = more;
    k.spare = spare;
  }
  k.more[at] = obj;
  ++k.size;
}

/* Releases what the thread's conversions found since the list held mark objects.  One at
   a time from the top: a release may run Python code that calls wrappers of this module,
   which hold and release their own above it. */
static void corv_release_kept(unsigned mark) {
  CorvKept &k = corv_kept;
  while (k.size > mark) {
    const unsigned at = --k.size;
    PyObject *obj = at < kCorvKeptInline ? k.items[at] : k.more[at - kCorvKeptInline];
    /* a thread the interpreter ends at exit unwinds through here without the lock: the
       references are left */
    if (!corv_thread_lock.asking) Py_DECREF(obj);
  }
}

struct CORV_LOCAL CorvCallPin {
  unsigned kept_mark;
  CorvCallPin() : kept_mark(corv_kept.size) {
    if (corv_wrapper_depth++ == 0) Corvantis::GenApi::Engine::EnterCall();
  }
  /* May be unwound: a release may reach a wrapper whose thread the interpreter ends.  The
     pin ends either way, after the release (which runs pinned). */
  ~CorvCallPin() noexcept(false) {
    struct Leave {
      ~Leave() {
        if (--corv_wrapper_depth == 0) Corvantis::GenApi::Engine::LeaveCall();
      }
    } leave;
    if (corv_kept.size != kept_mark) corv_release_kept(kept_mark);
  }
  CorvCallPin(const CorvCallPin &) = delete;
  CorvCallPin &operator=(const CorvCallPin &) = delete;
};
%}

%exception {
  try {
    $action
  }
  catch (...) {
    corv_translate_exception();
    SWIG_fail;
  }
}

/* ---- None as the object of a method ---------------------------------------------- */
%typemap(check, noblock=1) SWIGTYPE *self {
  if (!$1) {
    if (!corv_null_self_ok("$symname")) {
      SWIG_exception_fail(SWIG_TypeError, "in method '" "$symname" "', argument " "$argnum" " of type '" "$1_type" "'");
    }
  }
}

/* ---- destroy functions: the proxy keeps no pointer to what they destroyed ---------- */
/* Once a destroy function (delete_<Class>) has done its work it clears the proxy's
   pointer and those of the borrowed proxies into the object (MemberOwners.i), so a
   later call with any of them gets the argument-1 TypeError above and a second destroy
   does nothing; a destroy that fails leaves the proxy as it was.  A proxy cleared so lets
   go of what it kept (a borrowed proxy's owner, a raw proxy's handle), and so do the
   borrowed proxies cleared with it: a cleared proxy kept by the program holds nothing.
   The proxy object cleared is the one whose object was destroyed: the one the conversion
   chose, which may be a proxy object linked behind the one given (the post-processor hands
   it to the clearing in place of the argument). */
%header %{
/* Lets go of what a cleared proxy object and the borrowed proxies into its object kept,
   and clears those (MemberOwners.i, where the module lends them).  May run Python code. */
static void (*corv_cleared_lets_go_of)(PyObject *cleared) = 0;
SWIGINTERN void corv_clear_proxy(PyObject *obj) {
  if (obj && obj != Py_None) {
    SwigPyObject *sobj = SWIG_Python_GetSwigThis(obj);
    if (sobj) {
      sobj->ptr = 0;
      if (corv_cleared_lets_go_of) corv_cleared_lets_go_of((PyObject *)sobj);
    }
  }
}
%}
%typemap(argout, noblock=1) SWIGTYPE *self {
  if (corv_starts_with("$symname", "delete_")) corv_clear_proxy($input);
}
/* What a destroy function does with an object that is not the caller's to destroy. */
%include "Destroy.i"

/* ---- the object of an overloaded method: found by each test, once more by the variant -- */
/* The post-processor lets a dispatcher's variant tests hand the first argument they
   converted on to the variant chosen.  Each test converts it as the single-variant frame
   does: an object other than a proxy object is looked up through its attribute "this"
   again by every test (a look-up may run Python code, and may find another object each
   time: a property, __getattr__, even a plain entry of the object's dict, whose key may
   compare itself with Python code), and a test takes the answer of the test before it
   only when the look-up found the very proxy object that one converted, still holding the
   pointer and ownership it held then, with no proxy object linked behind it then or now
   (Python code may link one that fits, or cut a link, between two tests).  A proxy object
   given itself needs no look-up: a test takes the answer of before under the same
   condition.  The variant converts once more, cheaply: the proxy object given itself, or
   the one its "this" leads to again, takes the answer of the test under the same
   condition; anything else (another object, none, or a proxy object whose object was
   destroyed meanwhile) is converted as it is now, and fails with the variant's own
   argument-1 error.  Every proxy object found through "this" stays alive until the
   wrapper returns (corv_keep_found). */
%header %{
/* The module's pointer conversion (Released.i, which every module includes), and the same
   that also gives the proxy object it found (null for None or none found). */
SWIGINTERN int corv_convert_ptr(PyObject *obj, void **ptr, swig_type_info *ty, int flags);
SWIGINTERN int corv_convert_found(PyObject *obj, void **ptr, swig_type_info *ty, int flags, PyObject **found);

/* SwigPyObject_Check, without a call for the module's own proxy objects and for types
   whose name cannot be "SwigPyObject". */
SWIGINTERNINLINE bool corv_is_proxy_object(PyObject *obj) {
  PyTypeObject *t = Py_TYPE(obj);
  return t == SwigPyObject_type() || (t->tp_name[0] == 'S' && std::strcmp(t->tp_name, "SwigPyObject") == 0);
}

/* The proxy object that obj leads to, as a new reference, or null (no error set):
   obj itself if it is one, else its attribute "this", followed while that is none. */
SWIGINTERN PyObject *corv_lookup_this(PyObject *obj) {
  Py_INCREF(obj);
  for (int hops = 0; !corv_is_proxy_object(obj); ++hops) {
    ++corv_this_lookups;
    PyObject *next = hops < CORV_THIS_CHAIN_LIMIT ? PyObject_GetAttr(obj, SWIG_This()) : 0;
    Py_DECREF(obj);
    if (!next) {
      PyErr_Clear();
      return 0;
    }
    obj = next;
  }
  return obj;
}

/* The dispatcher's conversions of its first argument, in its variant tests: the proxy
   object the last one found (held by the argument tuple or by the wrapper's list of found
   objects, so it lives until the dispatcher returns) and what it held when converted
   (Python code run in between may have destroyed the object, its proxy then holding no
   pointer, or taken its ownership), and the last test's object, type and answer. */
struct CORV_LOCAL CorvFirstSelf {
  PyObject *found = 0;
  void *held_ptr = 0;
  int held_own = 0;
  bool held_linked = false;
  PyObject *asked = 0;
  swig_type_info *asked_ty = 0;
  void *answer_ptr = 0;
  int answer = SWIG_ERROR;
  CorvFirstSelf() = default;
  CorvFirstSelf(const CorvFirstSelf &) = delete;
  CorvFirstSelf &operator=(const CorvFirstSelf &) = delete;
  /* A variant test's conversion of its first argument obj to ty. */
  int convert_shared(PyObject *obj, void **ptr, swig_type_info *ty) {
    PyObject *p = obj;
    if (obj != Py_None && !corv_is_proxy_object(obj)) {
      /* every test looks it up, as a single-variant frame does */
      p = corv_lookup_this(obj);
      if (!p) {
        asked = 0;
        found = 0;
        *ptr = 0;
        return SWIG_ERROR;
      }
      if (p == found)
        Py_DECREF(p); /* held already */
      else
        corv_keep_found(p);
    }
    if (obj != asked || ty != asked_ty || (p == Py_None ? found != 0 : !same(p))) {
      asked = obj;
      asked_ty = ty;
      answer_ptr = 0;
      if (p == Py_None) {
        found = 0;
      } else {
        const SwigPyObject *sobj = (const SwigPyObject *)p;
        found = p;
        held_ptr = sobj->ptr;
        held_own = sobj->own;
        held_linked = sobj->next != 0;
      }
      answer = corv_convert_ptr(p, &answer_ptr, ty, 0);
    }
    *ptr = answer_ptr;
    return answer;
  }
  /* True when obj is the proxy object found and still holds what it held then, with no
     proxy object linked behind it (the answer was its own, and still is). */
  bool same(PyObject *obj) const {
    if (obj != found) return false;
    const SwigPyObject *sobj = (const SwigPyObject *)found;
    return sobj->ptr == held_ptr && sobj->own == held_own && !held_linked && !sobj->next;
  }
};

/* ---- a later argument's conversion may end what an earlier one found ---------------- */
/* Python code that a later argument's conversion runs (a look-up of its "this", the
   methods of a sequence converted to an array) may end the object an earlier proxy
   argument was converted to: destroy it through its proxy, or end the node map or device
   it belongs to.  So for every proxy argument that a conversion which may run Python code
   follows, the post-processor notes the proxy object the argument's conversion found and
   corv_this_lookups after it (CorvSeen).  After the last conversion, before the call, an
   argument whose count has moved is converted again from that proxy object as it is now
   (the one the conversion chose: a proxy object linked behind the one given, when that
   one fits; proxy objects linked since are not looked at), and fails as it would fail
   given in that state (its "in method" error, the null-reference ValueError of a
   reference or value, or the null-object check of a method's object); an argument taken
   by value is copied again.  The proxy object lives until the wrapper returns (held by
   the argument tuple, or by the list of found objects), and the conversion of a proxy
   object runs no Python code: once the checks begin, nothing ends an argument before the
   call.  Where no Python code ran, the check is one comparison per argument. */
struct CorvSeen {
  PyObject *proxy;  /* the proxy object found; null for None */
  unsigned lookups; /* corv_this_lookups after the conversion */
};

/* A proxy argument's conversion, noted in seen. */
SWIGINTERNINLINE int corv_convert_seen(PyObject *obj, void **ptr, swig_type_info *ty, int flags, CorvSeen &seen) {
  const int res = corv_convert_found(obj, ptr, ty, flags, &seen.proxy);
  seen.lookups = corv_this_lookups;
  return res;
}

/* True when a conversion that may run Python code followed the one noted in seen. */
SWIGINTERNINLINE bool corv_seen_moved(const CorvSeen &seen) {
  return seen.proxy && seen.lookups != corv_this_lookups;
}

/* The conversion noted in seen once more, of the proxy object it found as that is now
   (no look-up: nothing runs). */
SWIGINTERNINLINE int corv_convert_seen_again(const CorvSeen &seen, void **ptr, swig_type_info *ty, int flags) {
  return corv_convert_ptr(seen.proxy, ptr, ty, flags);
}

/* The second conversion, in the chosen variant, of the same argument obj; noted in seen
   when one is given (the proxy object the conversion chose). */
SWIGINTERN int corv_convert_self_again(PyObject *obj, const CorvFirstSelf &first, void *converted, void **ptr,
                                       swig_type_info *ty, CorvSeen *seen = 0) {
  PyObject *proxy = 0;
  int res = SWIG_OK;
  if (first.same(obj)) {
    proxy = obj;
    *ptr = converted;
  } else if (obj == Py_None && !first.found) {
    *ptr = converted;
  } else if (PyObject *again = corv_lookup_this(obj)) {
    if (again == first.found) {
      Py_DECREF(again); /* held already */
      if (first.same(again)) {
        proxy = again;
        *ptr = converted;
      } else {
        res = corv_convert_found(again, ptr, ty, 0, &proxy);
      }
    } else {
      corv_keep_found(again);
      res = corv_convert_found(again, ptr, ty, 0, &proxy);
    }
  } else {
    res = SWIG_ERROR;
  }
  if (seen) {
    seen->proxy = proxy;
    seen->lookups = corv_this_lookups;
  }
  return res;
}
%}

/* ---- references and values: None fits the variant test --------------------------- */
%typemap(typecheck, precedence=SWIG_TYPECHECK_POINTER, noblock=1) SWIGTYPE & {
  void *vptr = 0;
  int res = SWIG_ConvertPtr($input, &vptr, $descriptor, 0);
  $1 = SWIG_CheckState(res);
}
%typemap(typecheck, precedence=SWIG_TYPECHECK_POINTER, noblock=1) const SWIGTYPE & {
  void *vptr = 0;
  int res = SWIG_ConvertPtr($input, &vptr, $descriptor, 0);
  $1 = SWIG_CheckState(res);
}
%typemap(typecheck, precedence=SWIG_TYPECHECK_POINTER, noblock=1) SWIGTYPE && {
  void *vptr = 0;
  int res = SWIG_ConvertPtr($input, &vptr, $descriptor, 0);
  $1 = SWIG_CheckState(res);
}
%typemap(typecheck, precedence=SWIG_TYPECHECK_POINTER, noblock=1) SWIGTYPE {
  void *vptr = 0;
  int res = SWIG_ConvertPtr($input, &vptr, $&descriptor, 0);
  $1 = SWIG_CheckState(res);
}

/* ---- integer widths ---------------------------------------------------------------- */
%apply int { long };
%apply const int & { const long & };
%apply unsigned int { size_t, unsigned long };
%apply const unsigned int & { const size_t &, const unsigned long & };

/* ---- char: one UTF-8 byte, "" or None (NUL), or 0..255 ------------------------------- */
%fragment("corv_AsVal_char", "header") {
SWIGINTERN int corv_AsVal_char(PyObject *obj, char *val) {
  if (obj == Py_None) {
    if (val) *val = 0;
    return SWIG_OK;
  }
  if (PyUnicode_Check(obj)) {
    Py_ssize_t n = 0;
    const char *s = PyUnicode_AsUTF8AndSize(obj, &n);
    if (!s) return SWIG_TypeError;
    if (n > 1) return SWIG_TypeError;
    if (val) *val = n ? s[0] : 0;
    return SWIG_OK;
  }
  if (PyLong_Check(obj)) {
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(obj, &overflow);
    if (overflow || v < 0 || v > 255) return SWIG_OverflowError;
    if (val) *val = (char)(unsigned char)v;
    return SWIG_OK;
  }
  return SWIG_TypeError;
}
}
%typemap(in, noblock=1, fragment="corv_AsVal_char") char (char val, int ecode = 0) {
  ecode = corv_AsVal_char($input, &val);
  if (!SWIG_IsOK(ecode)) {
    %argument_fail(ecode, "$type", $symname, $argnum);
  }
  $1 = val;
}
%typemap(typecheck, precedence=SWIG_TYPECHECK_CHAR, noblock=1, fragment="corv_AsVal_char") char {
  $1 = SWIG_IsOK(corv_AsVal_char($input, 0)) ? 1 : 0;
  if (!$1) PyErr_Clear();
}

/* ---- char const *: a dispatch test must not leave an encoding error behind ---------- */
%typemap(typecheck, precedence=SWIG_TYPECHECK_STRING, noblock=1, fragment="SWIG_AsCharPtrAndSize") char const *, char * {
  {
    int res = SWIG_AsCharPtrAndSize($input, 0, NULL, 0);
    $1 = SWIG_CheckState(res);
    if (!$1) PyErr_Clear();
  }
}

/* ---- std::string: a str only, its UTF-8 form with NULs kept ------------------------ */
%fragment("corv_AsStdString", "header") {
SWIGINTERN int corv_AsStdString(PyObject *obj, std::string *val) {
  if (!PyUnicode_Check(obj)) return SWIG_TypeError;
  Py_ssize_t n = 0;
  const char *s = PyUnicode_AsUTF8AndSize(obj, &n);
  if (!s) return SWIG_TypeError; /* UnicodeEncodeError stays pending */
  if (val) val->assign(s, (size_t)n);
  return SWIG_OK;
}
}
%typemap(in, noblock=1, fragment="corv_AsStdString") std::string (int res = 0) {
  res = corv_AsStdString($input, &$1);
  if (!SWIG_IsOK(res)) {
    %argument_fail(res, "$type", $symname, $argnum);
  }
}
%typemap(in, noblock=1, fragment="corv_AsStdString") const std::string & (std::string temp, int res = 0) {
  res = corv_AsStdString($input, &temp);
  if (!SWIG_IsOK(res)) {
    %argument_fail(res, "$type", $symname, $argnum);
  }
  $1 = &temp;
}
%typemap(typecheck, precedence=SWIG_TYPECHECK_STRING, noblock=1, fragment="corv_AsStdString") std::string, const std::string & {
  $1 = SWIG_IsOK(corv_AsStdString($input, 0)) ? 1 : 0;
  if (!$1) PyErr_Clear();
}
%typemap(out, noblock=1) std::string {
  $result = PyUnicode_DecodeUTF8($1.data(), (Py_ssize_t)$1.size(), "surrogateescape");
}

/* ---- the instance-method maker the proxy layer binds functions with ------------------ */
%wrapper %{
SWIGINTERN PyObject *SWIG_PyInstanceMethod_New(PyObject *SWIGUNUSEDPARM(self), PyObject *func) {
  return PyInstanceMethod_New(func);
}
%}

/* The at-fork functions that keep a fork from meeting a thread state half made. */
%init %{
  corv_thread_states_init();
%}
