/*
 * Events: the event-handler classes (with directors, so Python subclasses receive
 * the SDK's calls on its threads), the logging event record and its handle, and
 * the module's own node-callback class.
 *
 * Dropping a handler or a node callback that is still registered is safe: its
 * destroy function first takes it out of every registry of the SDK (waiting for a
 * call of it in progress on another thread), then destroys it.
 */
%{
#include <mutex>
#include <vector>
#include "EventHandlers.h"
#include "LoggingEventDataPtr.h"
#include "CorvGenApi/INode.h"

using Corvantis::LoggingEventData;

/* The SDK's own: takes a handler out of every registry and waits for its calls on
   other threads. */
namespace Corvantis { namespace events { void Detach(Corvantis::EventHandler *handler); } }
%}

/* ---- handler classes ------------------------------------------------------------ */
%feature("director") Corvantis::ImageEventHandler;
%feature("director") Corvantis::DeviceEventHandler;
%feature("director") Corvantis::DeviceArrivalEventHandler;
%feature("director") Corvantis::DeviceRemovalEventHandler;
%feature("director") Corvantis::InterfaceEventHandler;
%feature("director") Corvantis::LoggingEventHandler;

CORV_DIRECTOR_METHOD(Corvantis::ImageEventHandler, OnImageEvent)
CORV_DIRECTOR_METHOD(Corvantis::DeviceEventHandler, OnDeviceEvent)
CORV_DIRECTOR_METHOD(Corvantis::DeviceEventHandler, GetDeviceEventId)
CORV_DIRECTOR_METHOD(Corvantis::DeviceEventHandler, GetDeviceEventName)
CORV_DIRECTOR_METHOD(Corvantis::DeviceArrivalEventHandler, OnDeviceArrival)
CORV_DIRECTOR_METHOD(Corvantis::DeviceRemovalEventHandler, OnDeviceRemoval)
CORV_DIRECTOR_METHOD(Corvantis::InterfaceEventHandler, OnDeviceArrival)
CORV_DIRECTOR_METHOD(Corvantis::InterfaceEventHandler, OnDeviceRemoval)
CORV_DIRECTOR_METHOD(Corvantis::LoggingEventHandler, OnLogEvent)

/* The overridable-method wrappers keep the interpreter lock for the whole call. */
%nothreadallow Corvantis::ImageEventHandler::OnImageEvent;
%nothreadallow Corvantis::DeviceEventHandler::OnDeviceEvent;
%nothreadallow Corvantis::DeviceEventHandler::GetDeviceEventId;
%nothreadallow Corvantis::DeviceEventHandler::GetDeviceEventName;
%nothreadallow Corvantis::DeviceArrivalEventHandler::OnDeviceArrival;
%nothreadallow Corvantis::DeviceRemovalEventHandler::OnDeviceRemoval;
%nothreadallow Corvantis::InterfaceEventHandler::OnDeviceArrival;
%nothreadallow Corvantis::InterfaceEventHandler::OnDeviceRemoval;
%nothreadallow Corvantis::LoggingEventHandler::OnLogEvent;

/* The event name a Python GetDeviceEventName returns must be a gcstring proxy;
   None (no string to copy) is a type mismatch like a str. */
CORV_HANDLE_DIRECTOROUT(Corvantis::GenICam::gcstring)

/* Destroy functions: out of every registry first, then destroyed (with the
   interpreter lock released, like every destroy function). */
%define CORV_DETACHING_DELETE(CLASS, NAME)
%feature("action") CLASS::~NAME {
  if (arg1) {
    Corvantis::events::Detach(arg1);
    delete arg1;
  }
}
%enddef
CORV_DETACHING_DELETE(Corvantis::EventHandler, EventHandler)
CORV_DETACHING_DELETE(Corvantis::IImageEventHandler, IImageEventHandler)
CORV_DETACHING_DELETE(Corvantis::IDeviceEventHandler, IDeviceEventHandler)
CORV_DETACHING_DELETE(Corvantis::IDeviceArrivalEventHandler, IDeviceArrivalEventHandler)
CORV_DETACHING_DELETE(Corvantis::IDeviceRemovalEventHandler, IDeviceRemovalEventHandler)
CORV_DETACHING_DELETE(Corvantis::IInterfaceEventHandler, IInterfaceEventHandler)
CORV_DETACHING_DELETE(Corvantis::ILoggingEventHandler, ILoggingEventHandler)
CORV_DETACHING_DELETE(Corvantis::ImageEventHandler, ImageEventHandler)
CORV_DETACHING_DELETE(Corvantis::DeviceEventHandler, DeviceEventHandler)
CORV_DETACHING_DELETE(Corvantis::DeviceArrivalEventHandler, DeviceArrivalEventHandler)
CORV_DETACHING_DELETE(Corvantis::DeviceRemovalEventHandler, DeviceRemovalEventHandler)
CORV_DETACHING_DELETE(Corvantis::InterfaceEventHandler, InterfaceEventHandler)
CORV_DETACHING_DELETE(Corvantis::LoggingEventHandler, LoggingEventHandler)

/* The event payload as a NumPy array that owns a copy of the bytes (the SDK's
   byte-address form is not published). */
%extend Corvantis::EventHandler {
  PyObject *GetEventPayloadData() {
    const size_t n = $self->GetEventPayloadDataSize();
    const void *src = $self->GetEventPayloadData();
    CorvGilState gil;
    void *copy = std::malloc(n ? n : 1);
    if (!copy) {
      throw Corvantis::Exception(14, "SWIG/EventHandler", "Corvantis_EventHandler_GetEventPayloadData", __DATE__, __TIME__,
                                 "Unable to allocate memory.", Corvantis::CORVANTIS_ERR_OUT_OF_MEMORY);
    }
    if (n) std::memcpy(copy, src, n);
    PyArray_Descr *descr = PyArray_DescrFromType(NPY_UBYTE);
    if (!descr) {
      std::free(copy);
      return NULL;
    }
    npy_intp dims[1] = { (npy_intp)n };
    return corv_owning_array(descr, 1, dims, NULL, copy, NPY_ARRAY_CARRAY);
  }
}

%include "EventHandler.h"

/* ---- logging event record and handle -------------------------------------------- */
/* The record's getters as the SDK documents them. */
%feature("docstring") Corvantis::LoggingEventData::GetCategoryName "const char* Corvantis::LoggingEventData::GetCategoryName()

Gets the logging event category name.

The category name 
";
%feature("docstring") Corvantis::LoggingEventData::GetLogMessage "const char* Corvantis::LoggingEventData::GetLogMessage()

Gets the logging event message.

The log message 
";
%feature("docstring") Corvantis::LoggingEventData::GetTimestamp "const char* Corvantis::LoggingEventData::GetTimestamp()

Gets the logging event time stamp.

The time stamp of the log 
";
%feature("docstring") Corvantis::LoggingEventData::GetNDC "const
char* Corvantis::LoggingEventData::GetNDC()

Gets the logging event's Nested Diagnostic Context (NDC).

The log event's NDC 
";
%feature("docstring") Corvantis::LoggingEventData::GetThreadName "const char* Corvantis::LoggingEventData::GetThreadName()

Gets the logging event thread name.

The thread name 
";
%feature("docstring") Corvantis::LoggingEventData::GetPriorityName "const char* Corvantis::LoggingEventData::GetPriorityName()

Gets the logging event priority name.

The priority name of the log 
";
%feature("docstring") Corvantis::LoggingEventData::GetPriority "const int Corvantis::LoggingEventData::GetPriority()

Gets the logging event priority.

The log priority 
";
%nodefaultctor Corvantis::LoggingEventData;
%ignore Corvantis::LoggingEventDataPtr::operator=;
%include "LoggingEventData.h"
%template(_SWIG_LogPtr) Corvantis::BasePtr<LoggingEventData>;
%feature("docstring") Corvantis::LoggingEventDataPtr::~LoggingEventDataPtr "virtual
Corvantis::LoggingEventDataPtr::~LoggingEventDataPtr(void)

Virtual Destructor 
";
%include "LoggingEventDataPtr.h"

%include "Interface/IEventHandlers.h"
%include "EventHandlers.h"

/* ---- node callbacks ------------------------------------------------------------- */
%{
/* The module's callback object: Python derives from it and overrides
   CallbackFunction.  It keeps the handles of its registrations, last on top.
   Destroying it removes the registrations that are left (waiting for a call in
   progress on another thread), so a node never calls a destroyed callback. */
class NodeCallback {
public:
  NodeCallback() {}
  virtual ~NodeCallback() { DeregisterAll(); }
  virtual void CallbackFunction(Corvantis::GenApi::INode *node) = 0;

  void AddCallbackAddr(intptr_t handle) {
    std::lock_guard<std::mutex> g(listLock);
    callbackAddrList.push_back(handle);
  }

  intptr_t GetCallbackAddr() {
    std::lock_guard<std::mutex> g(listLock);
    if (callbackAddrList.empty()) {
      throw Corvantis::Exception(5424, "PyCorv_wrap", "GetCallbackAddr", __DATE__, __TIME__,
                                 "Callback function already deregistered.", Corvantis::CORVANTIS_ERR_NOT_INITIALIZED);
    }
    intptr_t handle = callbackAddrList.back();
    callbackAddrList.pop_back();
    return handle;
  }

  void DeregisterAll() {
    std::vector<intptr_t> left;
    {
      std::lock_guard<std::mutex> g(listLock);
      left.swap(callbackAddrList);
    }
    for (size_t i = left.size(); i-- > 0;) {
      try {
        Corvantis::GenApi::Deregister(left[i]);
      } catch (...) {
        /* the node map is gone: so is the registration */
      }
    }
  }

private:
  std::vector<intptr_t> callbackAddrList;
  std::mutex listLock;
};

SWIGINTERN void RegisterNodeCallback(Corvantis::GenApi::INode *pNode, NodeCallback &f) {
  NodeCallback *target = &f;
  std::function<void(Corvantis::GenApi::INode *)> call = [target](Corvantis::GenApi::INode *node) {
    target->CallbackFunction(node);
  };
  /* a null node is refused by Register */
  intptr_t handle = Corvantis::GenApi::Register(pNode, call, Corvantis::GenApi::cbPostInsideLock);
  f.AddCallbackAddr(handle);
}

SWIGINTERN void DeregisterNodeCallback(NodeCallback &f) {
  Corvantis::GenApi::Deregister(f.GetCallbackAddr());
}
%}

%feature("director") NodeCallback;
CORV_DIRECTOR_METHOD(NodeCallback, CallbackFunction)
%nothreadallow NodeCallback::CallbackFunction;
%feature("action") NodeCallback::~NodeCallback {
  if (arg1) {
    arg1->DeregisterAll();
    delete arg1;
  }
}

%feature("docstring") NodeCallback::CallbackFunction "
Callback function used in node callbacks (see NodeMapCallback example for more details). Users should override this function
when using node callbacks.

Parameters:
-----------

node: INode passed to the function during the callback. 
";

class NodeCallback {
public:
  NodeCallback();
  virtual ~NodeCallback();
  virtual void CallbackFunction(Corvantis::GenApi::INode *node) = 0;
};

void RegisterNodeCallback(Corvantis::GenApi::INode *pNode, NodeCallback &f);
void DeregisterNodeCallback(NodeCallback &f);
