/*
 * Events: the event-handler classes (with directors, so Python subclasses receive
 * the SDK's calls on its threads), the logging event record and its handle, and
 * the module's own node-callback class.
 *
 * Calls into Python that the SDK starts on its own (events on its threads, node
 * callbacks on the thread that changes a node) go through one gate:
 *   1. the interpreter lock is taken first;
 *   2. then, under the registry's lock, the handler or callback is checked to be
 *      still registered and not being destroyed, and its Python object is held
 *      (a strong reference) for the length of the call;
 *   3. the call; the reference is dropped and the lock given back.
 * Unregistering removes the entry before the unregistering function takes the
 * lock back, and a destroy function retires the object while it holds the lock,
 * so once either returns no call starts, and a call already started ends on a
 * live object.  Dropping a handler or a node callback that is still registered
 * is therefore safe.
 *
 * At interpreter exit (an atexit function, which runs before finalisation) the log
 * events of the calls that returned before it are delivered first (the event thread
 * runs what was queued before the exit); then the gate closes: no new call starts, and
 * the calls in flight are waited for with the lock released.  No SDK thread asks for
 * the lock after that.  Each of these waits ends: one whose other side makes no
 * progress for a second (a handler waiting for what the exiting thread holds, or for
 * what no thread will give it any more) gives up and says so on standard error, and
 * Ctrl-C ends them all; the exit then goes on, and its function raises the
 * KeyboardInterrupt (which the interpreter prints, as for any exit function).
 *
 * A call through the gate that fails where no wrapper raises its error is
 * reported through sys.unraisablehook (Directors.i keeps the exception): an event
 * handler's failure always (the SDK catches what a handler throws, on whatever
 * thread it called it), a node callback's when no wrapper of the module runs on
 * its thread (a thread of the SDK changed the node; on a thread inside a wrapper
 * the failure passes through the SDK to that wrapper, which raises it).  The
 * report waits in a list and is made on the SDK's event thread, where no lock of
 * the SDK is held (the hook runs Python code); the exit reports what is left
 * once the calls in flight have ended.
 * A waiting report keeps no frame's locals: they are cleared when it is listed
 * (Directors.i: corv_failure_clear_frames).  What the exception itself holds stays as
 * raised, an image included: an image a failed image handler leaves held (by its
 * exception, or anything else) gets a copy of its pixels of its own, and the stream its
 * buffer back (the SDK does that once the failed call returned), so no report holds a
 * stream's buffer.  The list has a bound
 * (kCorvFailuresListed); a failure beyond it is counted for the object whose method
 * failed, and the count is written once to standard error (sys.stderr) when the list
 * next drains:
 *   PyCorv: <n> failures of <Class.Method> were not reported: 256 reports were waiting already
 * The exit reports for about a second at most; what is left then is dropped, and
 * the number said on standard error:
 *   PyCorv: <n> failure reports were dropped at exit: reporting took longer than a second
 */
%{
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>

#include "EventHandlers.h"
#include "LoggingEventDataPtr.h"
#include "CorvGenApi/INode.h"

using Corvantis::LoggingEventData;

/* The SDK's own: Retire takes a handler out of every registry and drops the calls
   marked for it; Detach also waits for its calls on other threads.  The bridge is
   how the SDK calls handlers that live in the interpreter. */
namespace Corvantis { namespace GenApi { namespace Engine {
void BeginInterpreterCall();
void EndInterpreterCall();
void SetSayHook(void (*say)(const char *line));
} } }
namespace Corvantis { namespace events {
void Retire(Corvantis::EventHandler *handler);
bool Detach(Corvantis::EventHandler *handler);
void SetCallBridge(void *(*probe)(Corvantis::EventHandler *), int (*open)(), bool (*hold)(void *),
                   void (*close)(int, void *, bool));
void SetCallBridgeFork(void (*prepare)(), void (*parent)(), void (*child)());
void SetCallBridgeFailure(void (*failed)(void *, const char *));
void RunOnEventThread(void (*run)());
bool AwaitEarlierEvents(size_t *logEventsLeft);
struct ThreadSeen {
  clockid_t clock;
  int64_t at;
  bool ready;
  long voluntary;
  int64_t credit;
};
int64_t GotOnNs(std::vector<ThreadSeen> &seen, clockid_t clock);
void SetUndeliveredHook(void (*said)(Corvantis::EventHandler *handler, size_t logEvents));
} }

/* ---- the gate of calls into Python from other threads ---- */
/* How many failures wait to be reported at most.  A waiting report is small (an
   exception and its traceback; its frames keep no locals), and the hook makes one at
   a time on the event thread: 256 are more than a second of failures of a camera at
   200 frames a second, and seconds of a hook that takes a few milliseconds.  Failures
   that come while as many wait come faster than the hook takes them: they are only
   counted. */
static const size_t kCorvFailuresListed = 256;

/* How long the event thread reports in one turn (at least one report), before the
   events queued behind the turn get theirs: arrivals, removals, log events. */
static const std::chrono::milliseconds kCorvReportTurn(2);
/* How often the count of failures that found the list full is said while they go on. */
static const std::chrono::seconds kCorvUnlistedSaid(1);

/* The failures of one object's methods that found the list full since its last line. */
struct CorvUnlisted {
  PyObject *where;   /* the first one's bound method (its reference): the name to say */
  const void *owner; /* the object (CorvFailure::owner) */
  size_t count;
  std::chrono::steady_clock::time_point since; /* the first one's time */
};

struct CorvDelivery {
  std::mutex lock;
  std::condition_variable idle;
  bool closed = false;
  unsigned active = 0; /* calls between open and close, over all threads */
  /* the threads with calls open: how many, and the thread's CPU clock (the exit's wait
     sees a call that works get on) */
  struct Caller {
    unsigned calls = 0;
    bool clocked = false;
    clockid_t clock{};
  };
  std::map<std::thread::id, Caller> callers;
  std::deque<CorvFailure *> failures; /* to report, oldest first; kCorvFailuresListed at most */
  std::vector<CorvUnlisted> unlisted; /* to say: a second after the first, or when the list drains */
  bool flushing = false; /* a turn of reports is queued on the event thread, or running */
  /* failures not listed, taken without the interpreter lock: their references go at
     the next flush (one is due: the list is full) */
  std::vector<CorvFailure *> discarded;
};

static CorvDelivery &corv_delivery() {
  static CorvDelivery *d = new CorvDelivery; /* never destroyed: SDK threads outlive static destruction */
  return *d;
}

static thread_local unsigned corv_delivery_depth = 0; /* this thread's open calls */

SWIGINTERN bool corv_in_sdk_call() {
  return corv_delivery_depth > 0;
}

static void corv_delivery_leave() {
  CorvDelivery &d = corv_delivery();
  Corvantis::GenApi::Engine::EndInterpreterCall();
  --corv_delivery_depth;
  std::lock_guard<std::mutex> g(d.lock);
  --d.active;
  auto caller = d.callers.find(std::this_thread::get_id());
  if (caller != d.callers.end() && --caller->second.calls == 0)
    d.callers.erase(caller);
  d.idle.notify_all();
}

/* Opens a call: takes the interpreter lock.  The result is the lock state to give
   back, or -1 when calls into Python have ended (interpreter exit). */
SWIGINTERN int corv_call_open() {
  CorvDelivery &d = corv_delivery();
  {
    std::lock_guard<std::mutex> g(d.lock);
    if (d.closed)
      return -1;
    ++d.active;
    CorvDelivery::Caller &caller = d.callers[std::this_thread::get_id()];
    if (caller.calls++ == 0)
      caller.clocked = pthread_getcpuclockid(pthread_self(), &caller.clock) == 0;
  }
  ++corv_delivery_depth;
  /* From here to the close this thread gets on only with the interpreter lock, and
     keeps what it holds (a node map's lock, around a node callback) until then: a fork,
     whose thread holds the interpreter lock, does not wait for those. */
  Corvantis::GenApi::Engine::BeginInterpreterCall();
  PyGILState_STATE state;
  try {
    state = corv_ensure_lock();
  } catch (...) {
    corv_delivery_leave();
    return -1;
  }
  bool closed;
  {
    std::lock_guard<std::mutex> g(d.lock);
    closed = d.closed; /* closed while this thread waited for the lock */
  }
  if (closed) {
    corv_release_lock(state);
    corv_delivery_leave();
    return -1;
  }
  return (int)state;
}

SWIGINTERN void corv_call_close(int opened) {
  corv_release_lock((PyGILState_STATE)opened);
  corv_delivery_leave();
}

/* With the lock held: keeps a handler's Python object for the call.  An object
   whose last reference is gone (being deallocated) is not called. */
SWIGINTERN bool corv_call_hold(PyObject *self) {
  if (!self || Py_REFCNT(self) <= 0)
    return false;
  Py_INCREF(self);
  return true;
}

/* With the lock held: the call's reference goes (which may end the object); an
   error the call left pending stays pending.  A thread the interpreter ended in the
   call (a handler whose wait ended while the interpreter shuts down) unwinds through
   here without the lock: the reference is left behind, as the runtime's own are. */
SWIGINTERN void corv_call_drop(PyObject *self) {
  if (!corv_holds_lock())
    return;
  PyObject *type, *value, *tb;
  PyErr_Fetch(&type, &value, &tb);
  Py_DECREF(self);
  PyErr_Restore(type, value, tb);
}

/* ---- failures that no wrapper raises ---- */
/* With the lock held, no lock of the SDK held: the counts of failures that found the
   list full are written to standard error, one line for each object, and their
   references go.  An error pending on this thread stays pending. */
SWIGINTERN void corv_unlisted_say(std::vector<CorvUnlisted> &said) {
  PyObject *type, *value, *tb;
  PyErr_Fetch(&type, &value, &tb);
  for (CorvUnlisted &u : said) {
    /* the handler's name: its class's and the method's, "Class.Method" (a bound
       method's own name would give the class that defines the method); the object
       itself when that is not at hand */
    PyObject *self = u.where && PyMethod_Check(u.where) ? PyMethod_GET_SELF(u.where) : 0;
    PyObject *cls = self ? PyType_GetQualName(Py_TYPE(self)) : 0;
    PyObject *method = cls ? PyObject_GetAttrString(u.where, "__name__") : 0;
    PyObject *name = method ? PyUnicode_FromFormat("%S.%S", cls, method) : 0;
    if (!name && u.where) {
      PyErr_Clear();
      name = PyObject_Repr(u.where);
    }
    if (!name)
      PyErr_Clear();
    PySys_FormatStderr("PyCorv: %zu failures of %S were not reported: %zu reports were waiting already\n",
                       u.count, name ? name : Py_None, (size_t)kCorvFailuresListed);
    Py_XDECREF(name);
    Py_XDECREF(method);
    Py_XDECREF(cls);
    Py_XDECREF(u.where);
    u.where = 0;
  }
  said.clear();
  PyErr_Restore(type, value, tb);
}

/* With the lock held, no lock of the SDK held: reports the failures in the list, oldest
   first, also those that come while the hook runs.  On the event thread (not exiting) it
   reports for one turn: it stops once a report has ended after turn_end, and when the exit
   closes the gate (the exit reports what is left); the exit's own (exiting) starts no
   report after turn_end.  The counts of failures that found the list full are said a
   second after the first of each (kCorvUnlistedSaid), and all that are left once the list
   is empty.  True when the list was emptied. */
SWIGINTERN bool corv_failures_report(bool exiting, std::chrono::steady_clock::time_point turn_end) {
  CorvDelivery &d = corv_delivery();
  for (bool first = true;; first = false) {
    CorvFailure *f = 0;
    std::vector<CorvFailure *> discarded;
    std::vector<CorvUnlisted> said;
    bool stop, emptied = false;
    {
      std::lock_guard<std::mutex> g(d.lock);
      discarded.swap(d.discarded);
      const auto now = std::chrono::steady_clock::now();
      stop = exiting ? now >= turn_end : d.closed || (!first && now >= turn_end);
      if (!stop && !d.failures.empty()) {
        f = d.failures.front();
        d.failures.pop_front();
      }
      if (!f && !stop) {
        said.swap(d.unlisted); /* in this same hold: a failure later than this finds room */
        emptied = true;
      } else if (!exiting) {
        /* the counts that are due: said while failures go on */
        for (size_t i = 0; i < d.unlisted.size();) {
          if (now - d.unlisted[i].since >= kCorvUnlistedSaid) {
            said.push_back(d.unlisted[i]);
            d.unlisted.erase(d.unlisted.begin() + i);
          } else {
            ++i;
          }
        }
      }
    }
    for (CorvFailure *x : discarded)
      corv_failure_free(x);
    corv_unlisted_say(said);
    if (emptied)
      return true;
    if (!f)
      return false;
    corv_failure_report(f);
  }
}

/* On the SDK's event thread: a turn of reports, through the gate.  When failures are left
   after it, the next turn is queued behind what came meanwhile (other events take turns
   with the reports); else the turns end, and the next failure listed queues one. */
SWIGINTERN void corv_failures_flush() {
  CorvDelivery &d = corv_delivery();
  const int opened = corv_call_open();
  if (opened < 0)
    return; /* calls into Python have ended: the exit reported the list */
  corv_failures_report(false, std::chrono::steady_clock::now() + kCorvReportTurn);
  bool again;
  {
    std::lock_guard<std::mutex> g(d.lock);
    again = !d.closed && (!d.failures.empty() || !d.unlisted.empty());
    d.flushing = again;
  }
  corv_call_close(opened);
  if (again)
    Corvantis::events::RunOnEventThread(&corv_failures_flush);
}

SWIGINTERN void corv_failure_defer(CorvFailure *f) {
  CorvDelivery &d = corv_delivery();
  const bool locked = corv_holds_lock();
  /* With the lock, the failure's frames are cleared here, before anyone else can see it
     (the walk runs Python code, which lets other threads run).  Without the lock, the
     flush clears them, before the report. */
  if (locked)
    corv_failure_clear_frames(f);
  bool post = false, kept = true;
  try {
    std::lock_guard<std::mutex> g(d.lock);
    if (d.failures.size() < kCorvFailuresListed) {
      d.failures.push_back(f);
      post = !d.flushing;
      d.flushing = true;
    } else {
      auto u = std::find_if(d.unlisted.begin(), d.unlisted.end(),
                            [f](const CorvUnlisted &x) { return x.owner == f->owner; });
      if (u != d.unlisted.end()) {
        ++u->count;
      } else {
        d.unlisted.push_back(CorvUnlisted{ f->where, f->owner, 1, std::chrono::steady_clock::now() });
        f->where = 0; /* the record's now */
      }
      if (locked)
        kept = false;
      else
        d.discarded.push_back(f);
    }
  } catch (const std::bad_alloc &) {
    return; /* no room to note it: its references stay (a leak, never a crash); the SDK logged it */
  }
  if (!kept)
    corv_failure_free(f);
  /* One turn at a time is queued: a turn reports what was listed before it, and queues
     the next while failures are left. */
  if (post)
    Corvantis::events::RunOnEventThread(&corv_failures_flush);
}

/* How long the exit waits for calls in flight that make no progress: none ends, and
   their threads neither use CPU time to speak of nor wait, ready, for a processor
   (kCorvBusyCpuNs from when they were last seen getting on, 1 % of a core within the
   second: a call that converts or saves a large frame on a busy host gets on; one that
   waits for a lock, a queue or the interpreter's lock, or sleeps, uses next to none
   and is not ready to run; the SDK's rule, GotOnNs). */
static const std::chrono::seconds kCorvExitStall(1);
static const int64_t kCorvBusyCpuNs = 10000000;

/* With the delivery's lock held: how far the threads with calls open, other than this
   one, have got on together, in ns (-1: none could be read); `seen` is the wait's
   record of them. */
static int64_t corv_callers_got_on_ns(const CorvDelivery &d, std::vector<Corvantis::events::ThreadSeen> &seen) {
  int64_t total = -1;
  for (const auto &caller : d.callers) {
    if (caller.first == std::this_thread::get_id() || !caller.second.clocked)
      continue;
    const int64_t ns = Corvantis::events::GotOnNs(seen, caller.second.clock);
    if (ns >= 0)
      total = (total < 0 ? 0 : total) + ns;
  }
  return total;
}

/* With the lock held: "Class.Method" of a handler's Python object, or its repr; null
   (no error left) when neither is at hand. */
SWIGINTERN PyObject *corv_handler_name(PyObject *self, const char *method) {
  PyObject *cls = self ? PyType_GetQualName(Py_TYPE(self)) : 0;
  PyObject *name = cls ? PyUnicode_FromFormat("%S.%s", cls, method) : 0;
  Py_XDECREF(cls);
  if (!name && self) {
    PyErr_Clear();
    name = PyObject_Repr(self);
  }
  if (!name)
    PyErr_Clear();
  return name;
}

/* The SDK gave up waiting for the event thread while unregistering (a call there made
   no progress for a second): a line on standard error says what the handler, or all of
   them, will not get.  On the unregistering thread, no lock of the SDK held. */
SWIGINTERN void corv_say_undelivered(Corvantis::EventHandler *handler, size_t logEvents) {
  if (corv_py_finalizing())
    return;
  try {
    CorvPythonThreadBlock block;
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    Swig::Director *director = handler ? dynamic_cast<Swig::Director *>(handler) : 0;
    PyObject *name = director ? corv_handler_name(director->swig_get_self(), "OnLogEvent") : 0;
    if (name) {
      PySys_FormatStderr("PyCorv: %S was unregistered without waiting any longer for the event thread, whose call "
                         "made no progress for a second: %zu log events on their way were not delivered to it\n",
                         name, logEvents);
    } else {
      PySys_FormatStderr("PyCorv: %s unregistered without waiting any longer for the event thread, whose call made "
                         "no progress for a second: %zu log events on their way were not delivered\n",
                         handler ? "a logging handler was" : "the logging handlers were", logEvents);
    }
    Py_XDECREF(name);
    PyErr_Restore(type, value, tb);
    block.end();
  } catch (const std::runtime_error &) {
    /* the interpreter shuts down: nothing is said */
  }
}

/* A line of the SDK's about a wait that gave up, on standard error (sys.stderr).  On the
   thread that waited, no lock of the SDK held. */
SWIGINTERN void corv_say(const char *line) {
  if (corv_py_finalizing())
    return;
  try {
    CorvPythonThreadBlock block;
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    PySys_FormatStderr("PyCorv: %s\n", line);
    PyErr_Restore(type, value, tb);
    block.end();
  } catch (const std::runtime_error &) {
    /* the interpreter shuts down: nothing is said */
  }
}

/* With the lock held, on the exiting thread: waits with the lock released until the
   event thread has run what was queued before the exit (the log events of the calls
   that returned before it), as unregistering does.  False when Ctrl-C ended the wait
   (its KeyboardInterrupt is pending). */
SWIGINTERN bool corv_exit_flush_events() {
  CorvInterruptibleWait wait;
  size_t left = 0;
  bool complete = true, interrupted = false;
  PyThreadState *save = PyEval_SaveThread();
  try {
    complete = Corvantis::events::AwaitEarlierEvents(&left);
  } catch (const Corvantis::Exception &) {
    interrupted = wait.signalled();
  }
  PyEval_RestoreThread(save);
  if (!complete) {
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    PySys_FormatStderr("PyCorv: the exit did not wait any longer for the event thread, whose call made no progress "
                       "for a second: %zu log events on their way were not delivered\n",
                       left);
    PyErr_Restore(type, value, tb);
  }
  return !interrupted;
}

/* With the lock held, the gate closed: waits with the lock released until the calls in
   flight on other threads have ended, while they end (at least one a second).  False
   when Ctrl-C ended the wait (its KeyboardInterrupt is pending). */
SWIGINTERN bool corv_exit_await_calls() {
  CorvDelivery &d = corv_delivery();
  const unsigned own = corv_delivery_depth;
  CorvInterruptibleWait wait;
  unsigned left;
  bool interrupted = false;
  PyThreadState *save = PyEval_SaveThread();
  {
    std::unique_lock<std::mutex> g(d.lock);
    unsigned seen = d.active;
    auto since = std::chrono::steady_clock::now();
    std::vector<Corvantis::events::ThreadSeen> threads;
    int64_t cpu = corv_callers_got_on_ns(d, threads);
    while (!d.idle.wait_for(g, std::chrono::milliseconds(100), [&] { return d.active <= own; })) {
      const auto now = std::chrono::steady_clock::now();
      const int64_t used = corv_callers_got_on_ns(d, threads);
      if (d.active < seen || (used >= 0 && cpu >= 0 && used - cpu >= kCorvBusyCpuNs)) {
        seen = std::min(seen, d.active);
        since = now;
        cpu = used;
      } else if (used >= 0 && (cpu < 0 || used < cpu)) {
        cpu = used; /* the first look, or a thread's calls ended */
      } else if (now - since >= kCorvExitStall) {
        break;
      }
      g.unlock();
      interrupted = corv_wait_interrupted();
      g.lock();
      if (interrupted)
        break;
    }
    left = d.active > own ? d.active - own : 0;
  }
  PyEval_RestoreThread(save);
  if (left && !interrupted) {
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    PySys_FormatStderr("PyCorv: the exit went on while %u handler calls on other threads made no progress for a "
                       "second\n", left);
    PyErr_Restore(type, value, tb);
  }
  return !interrupted;
}

/* atexit: the log events of the calls that returned before the exit are delivered;
   then no call starts from now on; the calls in flight end first, with the lock
   released (a handler may need it to finish); then the failures that no wrapper raised
   are reported, before finalisation, for about a second at most (a slow hook would hold
   the exit up for as long as the list takes); the rest are dropped, and their number
   said.  Ctrl-C ends the waits; the exit goes on, and the KeyboardInterrupt is its
   result. */
SWIGINTERN PyObject *corv_close_delivery(PyObject *, PyObject *) {
  CorvDelivery &d = corv_delivery();
  bool interrupted = !corv_exit_flush_events();
  PyObject *itype = 0, *ivalue = 0, *itb = 0;
  if (interrupted)
    PyErr_Fetch(&itype, &ivalue, &itb);
  {
    std::lock_guard<std::mutex> g(d.lock);
    d.closed = true;
  }
  if (!interrupted && !corv_exit_await_calls()) {
    interrupted = true;
    PyErr_Fetch(&itype, &ivalue, &itb);
  }
  if (!corv_failures_report(true, std::chrono::steady_clock::now() + std::chrono::seconds(1))) {
    std::deque<CorvFailure *> rest;
    std::vector<CorvUnlisted> said;
    {
      std::lock_guard<std::mutex> g(d.lock);
      rest.swap(d.failures);
      said.swap(d.unlisted);
    }
    for (CorvFailure *f : rest)
      corv_failure_free(f);
    corv_unlisted_say(said);
    if (!rest.empty()) {
      PyObject *type, *value, *tb;
      PyErr_Fetch(&type, &value, &tb);
      PySys_FormatStderr("PyCorv: %zu failure reports were dropped at exit: reporting took longer than a second\n",
                         rest.size());
      PyErr_Restore(type, value, tb);
    }
  }
  if (interrupted) {
    PyErr_Restore(itype, ivalue, itb);
    return NULL;
  }
  Py_RETURN_NONE;
}

/* Fork: the gate's lock is held across it, and the child, where only the forking
   thread exists, counts that thread's calls alone (the others were calls of the
   parent's threads: an exit in the child must not wait for them).
   Lock order: a node callback opens its call (takes the gate's lock) inside its node
   map's lock, and an event handler's call inside the handler's serialising lock; nothing
   is taken under the gate's lock.  So the gate's lock comes after every lock of the SDK,
   around fork too: the SDK's fork handler takes it after its own (the node maps' among
   them), never a handler of the module's own, which would run before the SDK's and
   leave a thread that holds a map's lock waiting for the gate while the fork waits
   for the map. */
static void corv_delivery_prepare() { corv_delivery().lock.lock(); }
static void corv_delivery_parent() { corv_delivery().lock.unlock(); }
static void corv_delivery_child() {
  CorvDelivery &d = corv_delivery();
  new (&d.lock) std::mutex;
  new (&d.idle) std::condition_variable;
  d.active = corv_delivery_depth;
  /* only this thread's calls are left, and its clock is the child's own */
  for (auto caller = d.callers.begin(); caller != d.callers.end();)
    caller = caller->first == std::this_thread::get_id() ? std::next(caller) : d.callers.erase(caller);
  for (auto &caller : d.callers)
    caller.second.clocked = pthread_getcpuclockid(pthread_self(), &caller.second.clock) == 0;
  /* the parent reports its failures; their references are the parent's objects,
     never touched here (no lock yet, and they would be released twice) */
  d.failures.clear();
  d.unlisted.clear();
  d.discarded.clear();
  d.flushing = false; /* the event thread's queue is the parent's */
}

/* ---- the SDK's bridge to handlers that live in the interpreter ---- */
SWIGINTERN void *corv_bridge_probe(Corvantis::EventHandler *handler) {
  Swig::Director *director = dynamic_cast<Swig::Director *>(handler);
  return director ? director->swig_get_self() : 0;
}

SWIGINTERN bool corv_bridge_hold(void *self) {
  return corv_call_hold(static_cast<PyObject *>(self));
}

/* In the SDK's catch clause of a handler's call, with the lock held: the failure
   being handled goes to the list (the SDK journals and logs it besides).  The
   exception the Python method raised, when the director kept it; else the Python
   error a director set (a result of the wrong type, a missing object). */
SWIGINTERN void corv_bridge_failed(void *self, const char *what) {
  try {
    CorvFailure *f = corv_failure_in_flight();
    if (!f)
      f = corv_failure_take_error(static_cast<PyObject *>(self), what);
    if (f)
      corv_failure_defer(f);
  } catch (...) {
    corv_pass_thread_end(); /* nothing else leaves: the SDK's report follows */
  }
}

SWIGINTERN void corv_bridge_close(int opened, void *self, bool held) {
  if (held)
    corv_call_drop(static_cast<PyObject *>(self));
  if (corv_holds_lock()) /* else the interpreter ended this thread in the call */
    PyErr_Clear();       /* the error of a failed call: reported already */
  corv_call_close(opened);
}

/* Destroy functions, with the lock held: no call of the handler starts after this. */
SWIGINTERN void corv_retire_handler(Corvantis::EventHandler *handler) {
  Corvantis::events::Retire(handler);
}

SWIGINTERN void corv_events_init() {
  Corvantis::events::SetCallBridge(&corv_bridge_probe, &corv_call_open, &corv_bridge_hold, &corv_bridge_close);
  Corvantis::events::SetCallBridgeFork(&corv_delivery_prepare, &corv_delivery_parent, &corv_delivery_child);
  Corvantis::events::SetCallBridgeFailure(&corv_bridge_failed);
  Corvantis::events::SetUndeliveredHook(&corv_say_undelivered);
  Corvantis::GenApi::Engine::SetSayHook(&corv_say);
  static PyMethodDef def = { "_close_event_delivery", corv_close_delivery, METH_NOARGS, NULL };
  PyObject *fn = PyCFunction_New(&def, NULL);
  PyObject *atexit = fn ? PyImport_ImportModule("atexit") : NULL;
  PyObject *r = atexit ? PyObject_CallMethod(atexit, "register", "O", fn) : NULL;
  if (!r)
    PyErr_Clear(); /* without it, exit while a handler runs is as unsafe as it ever was */
  Py_XDECREF(r);
  Py_XDECREF(atexit);
  Py_XDECREF(fn);
}
%}

%init %{
  corv_events_init();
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

/* Destroy functions: retired with the interpreter lock held (no call starts on
   the handler after that), then, with the lock released, out of every registry,
   the calls in progress on other threads waited for while they get on, and
   destroyed.  A call that made no progress for a second (it may wait for what this
   thread holds) goes on, and the handler is left to it, never destroyed (a few
   bytes, said on standard error). */
%define CORV_DETACHING_DELETE(CLASS, NAME)
%nothreadallow CLASS::~NAME;
%feature("action") CLASS::~NAME {
  if (arg1) {
    corv_retire_handler(arg1);
    SWIG_PYTHON_THREAD_BEGIN_ALLOW;
    if (Corvantis::events::Detach(arg1))
      delete arg1;
    else
      corv_say("an event handler destroyed while its call on another thread made no progress for a second is left "
               "to that call, and never freed");
    SWIG_PYTHON_THREAD_END_ALLOW;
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
class NodeCallback;

/* What a node's registration knows of its callback object: the object, until it
   is destroyed, and the threads whose calls of it are under way.  Shared by the
   registrations, so one left in a node after the object ended finds it gone. */
struct CorvCallbackLink {
  std::mutex lock;
  NodeCallback *target = 0;
  std::multiset<std::thread::id> callers;

  /* with lock held */
  bool CalledElsewhere() const {
    const std::thread::id self = std::this_thread::get_id();
    return std::any_of(callers.begin(), callers.end(), [&](std::thread::id t) { return t != self; });
  }
};

/* The module's callback object: Python derives from it and overrides
   CallbackFunction.  It keeps the handles of its registrations, last on top.
   Destroying it removes the registrations that are left (waiting for a call in
   progress on another thread), so a node never calls a destroyed callback. */
class NodeCallback {
public:
  NodeCallback() : link(std::make_shared<CorvCallbackLink>()) { link->target = this; }
  virtual ~NodeCallback() {
    Retire();
    DeregisterAll();
  }
  virtual void CallbackFunction(Corvantis::GenApi::INode *node) = 0;

  /* No call of this object starts from now on. */
  void Retire() {
    std::lock_guard<std::mutex> g(link->lock);
    link->target = 0;
  }

  /* Whether a call of this object is still under way on another thread. */
  bool CalledElsewhere() const {
    std::lock_guard<std::mutex> g(link->lock);
    return link->CalledElsewhere();
  }

  const std::shared_ptr<CorvCallbackLink> &Link() const { return link; }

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
  std::shared_ptr<CorvCallbackLink> link;
  std::vector<intptr_t> callbackAddrList;
  std::mutex listLock;
};

/* A node calls its callback object: through the gate, like an event (the thread
   changing the node holds the node map's lock meanwhile).  A failure of the
   Python method passes on to the code that changed the node: on a thread inside a
   wrapper of the module, the SDK lets it through to that wrapper, which raises it;
   on any other thread (one of the SDK's) no wrapper will, and it is reported. */
SWIGINTERN void corv_node_callback(CorvCallbackLink &link, Corvantis::GenApi::INode *node) {
  struct Call {
    CorvCallbackLink &link;
    int opened = corv_call_open();
    PyObject *held = 0;
    bool listed = false;
    ~Call() {
      if (opened < 0)
        return;
      if (listed) {
        std::lock_guard<std::mutex> g(link.lock);
        link.callers.erase(link.callers.find(std::this_thread::get_id()));
      }
      if (held)
        corv_call_drop(held);
      corv_call_close(opened);
    }
  } call{link};
  if (call.opened < 0)
    return;
  NodeCallback *target;
  {
    std::lock_guard<std::mutex> g(link.lock);
    target = link.target;
    if (target) {
      link.callers.insert(std::this_thread::get_id());
      call.listed = true;
    }
  }
  if (!target)
    return; /* destroyed, or being destroyed */
  Swig::Director *director = dynamic_cast<Swig::Director *>(target);
  if (PyObject *self = director ? director->swig_get_self() : 0) {
    if (!corv_call_hold(self))
      return;
    call.held = self;
  }
  try {
    target->CallbackFunction(node);
  } catch (...) {
    corv_pass_thread_end();
    if (corv_wrapper_depth == 0)
      if (CorvFailure *f = corv_failure_in_flight())
        corv_failure_defer(f);
    throw;
  }
}

SWIGINTERN void RegisterNodeCallback(Corvantis::GenApi::INode *pNode, NodeCallback &f) {
  std::shared_ptr<CorvCallbackLink> link = f.Link();
  std::function<void(Corvantis::GenApi::INode *)> call = [link](Corvantis::GenApi::INode *node) {
    corv_node_callback(*link, node);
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
/* Retired with the interpreter lock held, then destroyed with it released.  The removal
   of its registrations waits for its calls on other threads while they get on; one that
   made no progress for a second (it may wait for what this thread holds) goes on, and the
   object is left to it, never destroyed (a few bytes, said on standard error). */
%nothreadallow NodeCallback::~NodeCallback;
%feature("action") NodeCallback::~NodeCallback {
  if (arg1) {
    arg1->Retire();
    SWIG_PYTHON_THREAD_BEGIN_ALLOW;
    arg1->DeregisterAll();
    if (!arg1->CalledElsewhere())
      delete arg1;
    else
      corv_say("a node callback destroyed while its call on another thread made no progress for a second is left "
               "to that call, and never freed");
    SWIG_PYTHON_THREAD_END_ALLOW;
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
