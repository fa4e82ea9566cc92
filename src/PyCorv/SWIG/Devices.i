/*
 * Devices: the system, interfaces, cameras, their handles and lists, action
 * commands, the library version and firmware update.
 */
%{
#include "System.h"
#include "Camera.h"
#include "CameraList.h"
#include "InterfaceList.h"
#include "CameraPtr.h"
#include "InterfacePtr.h"
#include "SystemPtr.h"
#include "CorvantisRecords.h"
#include "Interface/IInterface.h"

/* Handle instances name their targets without the namespace (see below). */
using Corvantis::Camera;
using Corvantis::ICameraBase;
using Corvantis::IInterface;
using Corvantis::ISystem;
%}

%include "Directors.i"
%include "DeviceHandles.i"

namespace Corvantis {
  class EventHandler;
  class LoggingEventHandler;
  namespace GenApi { struct INodeMap; }
  namespace GenICam { class gcstring; }
}

/* ---- records ------------------------------------------------------------------- */
%include "CorvantisRecords.h"

/* Transport-layer feature records: borrowed, never replaced. */
/* Read through a handle, member access may throw: the getters translate it. */
%allowexception TLSystem;
%allowexception TLInterface;
%allowexception TLDevice;
%allowexception TLStream;
%immutable Corvantis::ISystem::TLSystem;
%immutable Corvantis::IInterface::TLInterface;
%immutable Corvantis::ICameraBase::TLDevice;
%immutable Corvantis::ICameraBase::TLStream;
/* The records themselves are wrapped by TLFeatures.i, included before this file. */

/* The results buffer of an action command from Python is one record: the SDK is
   told it may store at most one answer, and the caller's count word receives the
   number stored. */
%typemap(check, noblock=1) Corvantis::ActionCommandResult results[] (unsigned int _corv_count = 0, unsigned int *_corv_word = 0) {
  if ($1 && arg6) {
    _corv_word = arg6;
    _corv_count = *arg6 < 1u ? *arg6 : 1u;
    arg6 = &_corv_count;
  }
}
%typemap(argout, noblock=1) Corvantis::ActionCommandResult results[] {
  if (_corv_word$argnum) *_corv_word$argnum = _corv_count$argnum;
}

/* The count word can only be the reserved words of an option record; one whose record
   has gone is refused, as the records' own setters refuse it, instead of being read and
   written after its memory was freed. */
%typemap(check, noblock=1) unsigned int *pResultSize {
  if ($1 && !corv_option_words_live($1) && !corv_video_words_live($1)) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', argument " "$argnum" " of type '" "$1_type" "': the pointer does not address the reserved words of a live option record");
  }
}

/* ---- image handle (GetNextImage) ------------------------------------------------- */
%include "ImageHandle.i"

/* ---- lists ----------------------------------------------------------------------- */
%feature("director") Corvantis::CameraList;
%feature("director") Corvantis::InterfaceList;
CORV_DIRECTOR_METHOD(Corvantis::CameraList, GetSize)
CORV_DIRECTOR_METHOD(Corvantis::CameraList, GetByIndex)
CORV_DIRECTOR_METHOD(Corvantis::CameraList, GetBySerial)
CORV_DIRECTOR_METHOD(Corvantis::CameraList, Clear)
CORV_DIRECTOR_METHOD(Corvantis::CameraList, RemoveBySerial)
CORV_DIRECTOR_METHOD(Corvantis::CameraList, RemoveByIndex)
CORV_DIRECTOR_METHOD(Corvantis::CameraList, Append)
CORV_DIRECTOR_METHOD(Corvantis::InterfaceList, GetSize)
CORV_DIRECTOR_METHOD(Corvantis::InterfaceList, GetByIndex)
CORV_DIRECTOR_METHOD(Corvantis::InterfaceList, Clear)

/* The overridable-method wrappers keep the interpreter lock for the whole call. */
%nothreadallow Corvantis::CameraList::GetSize;
%nothreadallow Corvantis::CameraList::GetByIndex;
%nothreadallow Corvantis::CameraList::GetBySerial;
%nothreadallow Corvantis::CameraList::Clear;
%nothreadallow Corvantis::CameraList::RemoveBySerial;
%nothreadallow Corvantis::CameraList::RemoveByIndex;
%nothreadallow Corvantis::CameraList::Append;
%nothreadallow Corvantis::InterfaceList::GetSize;
%nothreadallow Corvantis::InterfaceList::GetByIndex;
%nothreadallow Corvantis::InterfaceList::Clear;

/* Serial numbers reach a Python override as str (any bytes survive). */
%typemap(directorin, noblock=1) std::string {
  $input = PyUnicode_DecodeUTF8($1.data(), (Py_ssize_t)$1.size(), "surrogateescape");
}

/* A handle returned by a Python override must be a handle proxy of the derived
   class; None (no handle to copy) is a type mismatch. */
%define CORV_HANDLE_DIRECTOROUT(TYPE)
%typemap(directorout, noblock=1) TYPE (void *swig_argp = 0, int swig_res = 0) {
  swig_res = SWIG_ConvertPtr($input, &swig_argp, $&descriptor, 0);
  if (!SWIG_IsOK(swig_res) || !swig_argp) {
    Swig::DirectorTypeMismatchException::raise(SWIG_IsOK(swig_res) ? PyExc_TypeError : SWIG_ErrorType(SWIG_ArgError(swig_res)), "in output value of type '" "$type" "'");
  }
  $result = *(reinterpret_cast< $&ltype >(swig_argp));
}
%enddef
CORV_HANDLE_DIRECTOROUT(Corvantis::CameraPtr)
CORV_HANDLE_DIRECTOROUT(Corvantis::InterfacePtr)

%ignore Corvantis::ICameraList::operator[];
%ignore Corvantis::ICameraList::operator=;
%ignore Corvantis::CameraList::operator[];
%ignore Corvantis::CameraList::operator=;
%ignore Corvantis::IInterfaceList::operator[];
%ignore Corvantis::IInterfaceList::operator=;
%ignore Corvantis::InterfaceList::operator[];
%ignore Corvantis::InterfaceList::operator=;
%nodefaultctor Corvantis::ICameraList;
%nodefaultctor Corvantis::IInterfaceList;

/* Indexing: any SDK failure is an IndexError, so iteration stops at the end.  Like
   indexing, the length takes the list as a modifiable object. */
%define CORV_GETITEM_EXCEPTION(CLASS)
%exception CLASS::__getitem__ {
  try {
    $action
  }
%#ifdef SWIG_DIRECTORS
  catch (Swig::DirectorException &) {
    corv_retake_lock();
    SWIG_fail;
  }
%#endif
  catch (...) {
    corv_pass_thread_end();
    corv_retake_lock();
    SWIG_exception_fail(SWIG_IndexError, "Index out of bounds");
  }
}
%enddef
CORV_GETITEM_EXCEPTION(Corvantis::ICameraList)
CORV_GETITEM_EXCEPTION(Corvantis::IInterfaceList)

%extend Corvantis::ICameraList {
  Corvantis::CameraPtr __getitem__(size_t i) { return (*$self)[(unsigned int)i]; }
  size_t __len__() { return $self->GetSize(); }
}
%extend Corvantis::IInterfaceList {
  Corvantis::InterfacePtr __getitem__(size_t i) { return (*$self)[(unsigned int)i]; }
  size_t __len__() { return $self->GetSize(); }
}

/* ---- waits that Ctrl-C ends -------------------------------------------------------- */
/* An infinite GetNextImage, the wait of UnregisterLoggingEventHandler and
   UnregisterAllLoggingEventHandlers for the log events on their way, and the wait of
   EndAcquisition for the event handler call its stream is in, wait inside the SDK with
   the interpreter lock released; every 100 ms the SDK asks this hook, on the waiting
   thread, whether to give up.  The hook takes the lock and lets the interpreter run its
   signal handlers, as time.sleep does: Ctrl-C raises KeyboardInterrupt from the wait.  A
   finite wait for an image is not interrupted.  An interrupted unregistering leaves the
   handlers registered (the SDK stops before it takes them out); an interrupted
   EndAcquisition has ended the acquisition (the handler call on its way goes on, and no
   call comes after it). */
%{
namespace Corvantis { namespace sim { void SetWaitInterruptHook(bool (*interrupted)()); } }

/* set while this thread runs a wrapper whose wait Ctrl-C ends, and once a signal ended
   its wait */
static thread_local bool corv_wait_armed = false;
static thread_local bool corv_wait_signalled = false;

static bool corv_wait_interrupted() {
  if (!corv_wait_armed || corv_py_finalizing())
    return false;
  bool stop;
  {
    CorvPythonThreadBlock block;
    stop = PyErr_CheckSignals() != 0; /* the handler's exception (KeyboardInterrupt) stays set */
    block.end();
  }
  corv_wait_signalled = stop;
  return stop;
}

class CorvInterruptibleWait {
public:
  CorvInterruptibleWait() : outer(corv_wait_armed) { corv_wait_armed = true; corv_wait_signalled = false; }
  ~CorvInterruptibleWait() { corv_wait_armed = outer; }
  bool signalled() const { return corv_wait_signalled; }

private:
  bool outer; /* a wait inside a wait (a handler's wrapper on this thread) ends its own */
};
%}

%init %{
  Corvantis::sim::SetWaitInterruptHook(&corv_wait_interrupted);
%}

%define CORV_INTERRUPTIBLE_WAIT(NAME)
%exception NAME {
  CorvInterruptibleWait _corv_wait;
  try {
    $action
  }
  catch (...) {
    corv_pass_thread_end();
    if (_corv_wait.signalled()) {
      /* a signal ended the wait: the exception its handler raised is the result */
      corv_retake_lock();
      SWIG_fail;
    }
    corv_translate_exception();
    SWIG_fail;
  }
}
%enddef
CORV_INTERRUPTIBLE_WAIT(GetNextImage)
CORV_INTERRUPTIBLE_WAIT(EndAcquisition)
CORV_INTERRUPTIBLE_WAIT(UnregisterLoggingEventHandler)
CORV_INTERRUPTIBLE_WAIT(UnregisterAllLoggingEventHandlers)

/* ---- cameras -------------------------------------------------------------------- */
%nodefaultctor Corvantis::ICameraBase;
%nodefaultctor Corvantis::CameraBase;
%nodefaultctor Corvantis::Camera;
%ignore Corvantis::CameraAccess;
%ignore Corvantis::ICameraBase::ReadPort(uint64_t, void *, size_t);
%ignore Corvantis::ICameraBase::WritePort(uint64_t, const void *, size_t);
%ignore Corvantis::ICameraBase::operator=;
%ignore Corvantis::CameraBase::ReadPort;
%ignore Corvantis::CameraBase::WritePort;

/* Port access from Python moves one 32-bit value in native byte order. */
%extend Corvantis::ICameraBase {
  PyObject *ReadPort(uint64_t iAddress) {
    uint32_t value = 0;
    $self->ReadPort(iAddress, &value, 4);
    SWIG_PYTHON_THREAD_BEGIN_BLOCK;
    PyObject *result = PyLong_FromUnsignedLong(value);
    SWIG_PYTHON_THREAD_END_BLOCK;
    return result;
  }
  void WritePort(uint64_t iAddress, uint32_t pBuffer) {
    $self->WritePort(iAddress, &pBuffer, 4);
  }
}

/* User buffers from Python: a native address of unknown extent would let the
   stream write past the object it belongs to, so only None (no buffer) passes. */
%typemap(check, noblock=1) void *const pMemBuffers {
  if ($1) {
    SWIG_exception_fail(SWIG_ValueError, "in method '" "$symname" "', argument " "$argnum" " of type 'void *const': memory of unknown size cannot be handed to the SDK as user buffers");
  }
}

/* ---- classes, in dependency order ---------------------------------------------- */
%include "Interface/ICameraBase.h"
%include "CameraBase.h"
/* The typed enumeration classes of the camera's enumeration members (FeatureEnums.i),
   declared before the camera that hands them out. */
CORV_CAMERA_TYPED_ENUMERATIONS
/* The camera's feature members: read through a handle, member access may throw,
   so their accessors translate SDK errors like every forwarded operation. */
%feature("allowexcept");
%include "Camera.h"
%feature("allowexcept", "");
/* The handle instances take their arguments as the SDK headers spell them, so
   argument texts and documentation name BasePtr< Camera,ICameraBase >,
   BasePtr< IInterface > and BasePtr< ISystem >; the wrapper sees those names
   through the using-declarations above. */
%template(_SWIG_CamPtr) Corvantis::BasePtr<Camera, ICameraBase>;
/* Each handle's constructors from 0 as an int and as a long take the same Python
   ints, so only one of them is ever called (both make an empty handle); both stay
   in the documentation. */
%warnfilter(509) Corvantis::CameraPtr::CameraPtr;
%include "CameraPtr.h"

%include "Interface/ICameraList.h"
%include "CameraList.h"

%nodefaultctor Corvantis::IInterface;
%ignore Corvantis::IInterface::operator=;
%include "Interface/IInterface.h"
%template(_SWIG_IFacePtr) Corvantis::BasePtr<IInterface>;
%warnfilter(509) Corvantis::InterfacePtr::InterfacePtr;
%include "InterfacePtr.h"

%include "Interface/IInterfaceList.h"
%include "InterfaceList.h"

%nodefaultctor Corvantis::ISystem;
%nodefaultctor Corvantis::System;
%ignore Corvantis::System::Data;
%ignore Corvantis::System::SystemData;
%ignore Corvantis::ISystem::operator=;
%include "Interface/ISystem.h"
%template(_SWIG_SysPtr) Corvantis::BasePtr<ISystem>;
%warnfilter(509) Corvantis::SystemPtr::SystemPtr;
%include "SystemPtr.h"
%include "System.h"

/* ---- firmware update ------------------------------------------------------------ */
%include "Update.i"
