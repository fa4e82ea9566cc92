/*
 * Director bridge: what every director of the module shares.
 *
 * A Python method that raises while the SDK calls it through a director becomes
 * a Swig::DirectorMethodException whose RuntimeError reads
 *   "SWIG director method error. In method '<Method>': <ExcClass>: <str(value)>"
 * (the Python error itself is consumed).  CORV_DIRECTOR_METHOD(Class, Method)
 * installs that rule for one overriding method.
 *
 * A call that the SDK makes into Python on its own (an event handler, a node
 * callback; see Events.i) may fail where no wrapper can raise the error: on a
 * thread of the SDK, or inside the SDK, which catches what a handler throws.
 * For such a call the exception the method raised is kept, with its traceback and
 * the bound method it came from, in the director's exception (a CorvFailure).
 * Where that exception ends:
 *   - in a wrapper, which raises the RuntimeError: the kept exception is dropped
 *     (a wrapper's catch site holds the interpreter lock);
 *   - in the SDK: the failure is taken out of the exception and reported as Python
 *     reports an exception it cannot raise, through sys.unraisablehook, later and
 *     with no lock of the SDK held (Events.i: corv_failure_defer).
 * A director called by a wrapper directly, outside such a call, keeps nothing:
 * its error reaches that wrapper.
 */
%{
#include <memory>
#include <string>

/* Every director cast of a wrapper happens with the interpreter lock held (see
   corv_lock_for_director). */
template <class T> Swig::Director *corv_director_cast(T *object) {
  corv_lock_for_director();
  return dynamic_cast<Swig::Director *>(object);
}
#undef SWIG_DIRECTOR_CAST
#define SWIG_DIRECTOR_CAST(ARG) corv_director_cast(ARG)

/* A Python method's failure that may reach no wrapper.  Owns one reference to each
   object, touched only with the interpreter lock. */
struct CorvFailure {
  PyObject *where;                  /* the bound method that failed (else its object) */
  PyObject *type, *value, *traceback; /* the exception it raised, normalised */
  const void *owner;                /* the object whose method failed: compared, never used */
  bool cleared = false;             /* its frames were cleared (once is enough) */
};

/* Whether this thread runs a call that the SDK made into Python (Events.i). */
SWIGINTERN bool corv_in_sdk_call();
/* Reports a failure later, with no lock of the SDK held; any thread, lock or not (Events.i). */
SWIGINTERN void corv_failure_defer(CorvFailure *f);

/* With the lock held: the references go. */
SWIGINTERN void corv_failure_free(CorvFailure *f) {
  Py_XDECREF(f->where);
  Py_XDECREF(f->type);
  Py_XDECREF(f->value);
  Py_XDECREF(f->traceback);
  delete f;
}

/* With the lock held: the frames a traceback went through lose their locals, as
   traceback.clear_frames does; what the code was and where it stopped stays, so the
   traceback prints as before.  A frame still running, or one a generator still owns
   (it may be suspended, and clearing would close it), is left as it is. */
SWIGINTERN void corv_clear_traceback_frames(PyObject *tb) {
  Py_XINCREF(tb);
  while (tb && PyTraceBack_Check(tb)) {
    PyObject *frame = PyObject_GetAttrString(tb, "tb_frame");
    if (frame && PyFrame_Check(frame)) {
      if (PyObject *gen = PyFrame_GetGenerator((PyFrameObject *)frame)) {
        Py_DECREF(gen);
      } else if (PyObject *r = PyObject_CallMethod(frame, "clear", NULL)) {
        Py_DECREF(r);
      } else {
        PyErr_Clear(); /* a frame still running */
      }
    } else if (!frame) {
      PyErr_Clear();
    }
    Py_XDECREF(frame);
    PyObject *next = PyObject_GetAttrString(tb, "tb_next");
    if (!next)
      PyErr_Clear();
    Py_DECREF(tb);
    tb = next;
  }
  Py_XDECREF(tb);
}

/* With the lock held: a failure waiting to be reported keeps no frame's locals (the
   handler's arguments go back as soon as its call has ended, and a cycle through a
   frame is broken).  The frames of its traceback are cleared, and those of the
   exceptions it was raised from or while handling, and of an exception group's
   members: a small fixed number of exceptions at most.  What the exceptions hold
   themselves (an image in their arguments or attributes) stays as raised: a stream's
   buffer is not among it (an image a failed handler leaves held gets its own copy of
   its pixels, and the stream its buffer back).  An error pending on this thread stays
   pending. */
SWIGINTERN void corv_failure_clear_frames(CorvFailure *f) {
  if (f->cleared)
    return;
  enum { kMost = 64 };
  PyObject *held[kMost]; /* the exceptions walked, each held until the end */
  size_t count = 0, next = 0;
  PyObject *type, *value, *tb;
  PyErr_Fetch(&type, &value, &tb);
  corv_clear_traceback_frames(f->traceback);
  auto add = [&](PyObject *exc) { /* takes a reference */
    if (!exc)
      return;
    bool seen = !PyExceptionInstance_Check(exc) || count == kMost;
    for (size_t i = 0; i < count && !seen; ++i)
      seen = held[i] == exc;
    if (seen)
      Py_DECREF(exc);
    else
      held[count++] = exc;
  };
  if (f->value) {
    Py_INCREF(f->value);
    add(f->value);
  }
  while (next < count) {
    PyObject *exc = held[next++];
    PyObject *own = PyException_GetTraceback(exc);
    corv_clear_traceback_frames(own);
    Py_XDECREF(own);
    add(PyException_GetCause(exc));
    add(PyException_GetContext(exc));
    if (PyObject_TypeCheck(exc, (PyTypeObject *)PyExc_BaseExceptionGroup)) {
      PyObject *members = PyObject_GetAttrString(exc, "exceptions");
      if (members && PyTuple_Check(members)) {
        for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(members); ++i) {
          PyObject *member = PyTuple_GET_ITEM(members, i);
          Py_INCREF(member);
          add(member);
        }
      } else if (!members) {
        PyErr_Clear();
      }
      Py_XDECREF(members);
    }
  }
  for (size_t i = 0; i < count; ++i)
    Py_DECREF(held[i]);
  f->cleared = true;
  PyErr_Restore(type, value, tb);
}

/* With the lock held, no lock of the SDK held: the failure goes to sys.unraisablehook,
   as an exception of its bound method that Python cannot raise; an error pending on
   this thread stays pending. */
SWIGINTERN void corv_failure_report(CorvFailure *f) {
  corv_failure_clear_frames(f); /* listed without the lock, it could not be cleared then */
  PyObject *type, *value, *tb;
  PyErr_Fetch(&type, &value, &tb);
  PyErr_Restore(f->type, f->value, f->traceback); /* the references go with it */
  PyErr_WriteUnraisable(f->where);
  PyErr_Restore(type, value, tb);
  Py_XDECREF(f->where);
  delete f;
}

/* With the lock held: a failure of the error pending on this thread (taken, which
   clears it) and of the method `method` of self; null when none is pending. */
SWIGINTERN CorvFailure *corv_failure_take_error(PyObject *self, const char *method) {
  PyObject *type = 0, *value = 0, *tb = 0;
  PyErr_Fetch(&type, &value, &tb);
  if (!type)
    return 0;
  PyErr_NormalizeException(&type, &value, &tb);
  if (value && tb)
    PyException_SetTraceback(value, tb);
  PyObject *where = self ? PyObject_GetAttrString(self, method) : 0;
  if (!where) {
    PyErr_Clear(); /* then the object itself */
    where = self;
    Py_XINCREF(where);
  }
  CorvFailure *f = new (std::nothrow) CorvFailure{ where, type, value, tb, self ? (const void *)self : where };
  if (!f) {
    Py_XDECREF(where);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(tb);
  }
  return f;
}

/* Keeps a failure for the length of an exception's flight; copies of the exception
   share it.  Whoever takes it reports it; left in the exception, it ends with it: with
   the lock held (a wrapper's catch site) it is dropped, without the lock the
   exception ended in the SDK's code, and the failure is reported. */
class CORV_LOCAL CorvFailureHold {
public:
  explicit CorvFailureHold(CorvFailure *f) : failure(f) {}
  ~CorvFailureHold() {
    if (!failure)
      return;
    if (corv_holds_lock())
      corv_failure_free(failure);
    else
      corv_failure_defer(failure);
  }
  CorvFailure *take() {
    CorvFailure *f = failure;
    failure = 0;
    return f;
  }
  CorvFailureHold(const CorvFailureHold &) = delete;
  CorvFailureHold &operator=(const CorvFailureHold &) = delete;

private:
  CorvFailure *failure;
};

/* The director's exception of a call the SDK made into Python: the same text and
   Python error as its base, and the failure kept. */
class CORV_LOCAL CorvDirectorMethodException : public Swig::DirectorMethodException {
public:
  CorvDirectorMethodException(const char *msg, const std::shared_ptr<CorvFailureHold> &hold)
      : Swig::DirectorMethodException(msg), hold(hold) {}
  CorvFailure *take() { return hold ? hold->take() : 0; }

private:
  std::shared_ptr<CorvFailureHold> hold;
};

/* In a catch clause: the failure kept in the exception being handled, taken out of it;
   null for any other exception. */
SWIGINTERN CorvFailure *corv_failure_in_flight() {
  try {
    throw;
  }
  catch (CorvDirectorMethodException &e) {
    return e.take();
  }
  catch (...) {
  }
  return 0;
}

/* Fetches the pending Python error, composes the director message and throws.  self:
   the director's Python object. */
SWIGINTERN void corv_director_method_error(const char *method, PyObject *self) {
  PyObject *type = 0, *value = 0, *tb = 0;
  PyErr_Fetch(&type, &value, &tb);
  PyErr_NormalizeException(&type, &value, &tb);
  std::string msg = "In method '";
  msg += method;
  msg += "': ";
  PyObject *name = type ? PyObject_GetAttrString(type, "__name__") : 0;
  const char *text = name ? PyUnicode_AsUTF8(name) : 0;
  if (text) {
    msg += text;
  } else {
    PyErr_Clear();
    msg += "<unknown exception>";
  }
  Py_XDECREF(name);
  if (value) {
    PyObject *str = PyObject_Str(value);
    const char *vtext = str ? PyUnicode_AsUTF8(str) : 0;
    msg += ": ";
    if (vtext) {
      msg += vtext;
    } else {
      PyErr_Clear();
      msg += "<unprintable exception value>";
    }
    Py_XDECREF(str);
  }
  if (type && corv_in_sdk_call()) {
    /* the SDK called: the exception may reach no wrapper, so it is kept */
    PyErr_Restore(type, value, tb);
    CorvFailure *f = corv_failure_take_error(self, method);
    std::shared_ptr<CorvFailureHold> hold;
    if (f) {
      try {
        hold = std::make_shared<CorvFailureHold>(f);
      } catch (const std::bad_alloc &) {
        corv_failure_free(f);
      }
    }
    throw CorvDirectorMethodException(msg.c_str(), hold);
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(tb);
  throw Swig::DirectorMethodException(msg.c_str());
}
%}

/* ---- what a director lends to the Python method it calls ---- */
/* The proxy a director makes of an argument it has by reference points into the caller's
   object, which the caller lends for the call only.  Once the call has returned (or
   failed), the proxy is a proxy of no object, whatever the Python method kept of it: it
   fails as one, and never reaches the object after its owner ended it. */
%{
class CORV_LOCAL CorvLentProxy {
public:
  explicit CorvLentProxy(PyObject *proxy) : proxy(proxy) {}
  /* with the lock held (the director holds it for the whole call) */
  ~CorvLentProxy() {
    if (!proxy)
      return;
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    corv_clear_proxy(proxy);
    PyErr_Clear(); /* (a look-up of "this" that failed) */
    PyErr_Restore(type, value, tb);
  }
  CorvLentProxy(const CorvLentProxy &) = delete;
  CorvLentProxy &operator=(const CorvLentProxy &) = delete;

private:
  PyObject *proxy; /* borrowed: the director's own reference outlives this */
};
%}

/* CameraList::Append(CameraList &otherList), the one director argument by reference */
%typemap(directorin, noblock=1) Corvantis::CameraList &otherList {
  $input = SWIG_NewPointerObj(SWIG_as_voidptr(&$1), $descriptor, 0);
  CorvLentProxy corv_lent_$1_name($input);
}

%define CORV_DIRECTOR_METHOD(Class, Method)
%feature("director:except") Class::Method {
  if ($error != NULL) {
    corv_director_method_error(#Method, swig_get_self());
  }
}
%enddef
