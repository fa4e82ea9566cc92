/*
 * Member proxies that point into their record.
 *
 * A getter of an embedded record member (a bounding box's rect, circle and
 * rotatedRect) hands out a borrowed proxy whose pointer addresses the inside of
 * the record it was called on.  Writes through it reach the record, so it cannot
 * be a copy; instead it keeps the record alive for as long as it lives:
 *
 *   rect = InferenceBoundingBox_rect_get(InferenceBoundingBoxResult_GetBoxAt(res, 0))
 *
 * leaves the temporary box with no other holder, and without this the box would
 * be freed before rect is read.
 *
 * How: the pointer object of the member proxy (its SwigPyObject) holds a
 * reference to the pointer object of the record's proxy, the one whose release
 * destroys the record.  The reference sits in a table next to the pointer objects
 * and is dropped when the member's pointer object is deallocated (the module's
 * pointer object type gets a dealloc that looks into the table first).  Nothing
 * about the proxies changes that Python can see: type, repr, ownership flag,
 * attributes and the pointer chain stay as the runtime makes them.  The record's
 * pointer object refers to no Python object but further pointer objects, so the
 * reference never closes a cycle that the collector would have to find.
 *
 * Use: a "ret" typemap on the getter's result (member type *name) that calls
 * corv_member_keeps_owner($result, obj0, arg1), before the record is declared.  A
 * destroy function called on the record still destroys it, as destroy functions
 * do.
 */
%{
#include <unordered_map>

/* member pointer object -> pointer object of the record it points into (one reference) */
SWIGINTERN std::unordered_map<PyObject *, PyObject *> &corv_member_owners() {
  static auto *m = new std::unordered_map<PyObject *, PyObject *>; /* never destroyed: proxies may end at exit */
  return *m;
}
static destructor corv_member_owner_next_dealloc = 0;

SWIGINTERN void corv_member_owner_dealloc(PyObject *v) {
  PyObject *owner = 0;
  std::unordered_map<PyObject *, PyObject *> &owners = corv_member_owners();
  if (!owners.empty()) {
    std::unordered_map<PyObject *, PyObject *>::iterator it = owners.find(v);
    if (it != owners.end()) {
      owner = it->second;
      owners.erase(it);
    }
  }
  corv_member_owner_next_dealloc(v);
  /* after the member is gone: the record may end now */
  Py_XDECREF(owner);
}

/* The pointer object the getter's conversion found for the record at `ptr`: a look-up of
   the record's "this" now may give another one (a property that makes a new proxy at each
   look-up), so what the conversion found is taken from the objects the wrapper holds. */
SWIGINTERN SwigPyObject *corv_member_record(PyObject *record, const void *ptr) {
  SwigPyObject *r = SWIG_Python_GetSwigThis(record);
  if (r && r->ptr == ptr) return r;
  const CorvKept &k = corv_kept;
  for (unsigned at = k.size; at-- > 0;) {
    PyObject *obj = at < kCorvKeptInline ? k.items[at] : k.more[at - kCorvKeptInline];
    if (SwigPyObject_Check(obj) && ((SwigPyObject *)obj)->ptr == ptr) return (SwigPyObject *)obj;
  }
  return 0;
}

/* Makes the pointer object of the member proxy `member` keep the pointer object of
   `record` (the proxy the getter was called on, holding the record at `ptr`) alive.
   Called with the lock held. */
SWIGINTERN void corv_member_keeps_owner(PyObject *member, PyObject *record, const void *ptr) {
  if (!member || !record || record == Py_None || !corv_member_owner_next_dealloc) return;
  SwigPyObject *m = SWIG_Python_GetSwigThis(member);
  SwigPyObject *r = corv_member_record(record, ptr);
  if (!m || !r || (PyObject *)m == (PyObject *)r) return;
  if (Py_TYPE((PyObject *)m)->tp_dealloc != corv_member_owner_dealloc) return;
  try {
    if (corv_member_owners().emplace((PyObject *)m, (PyObject *)r).second) Py_INCREF((PyObject *)r);
  } catch (const std::bad_alloc &) {
    /* no room for the entry: the member proxy stays a plain borrowed proxy */
  }
}
%}

%init %{
  {
    PyTypeObject *pointer_type = SwigPyObject_type();
    if (pointer_type && pointer_type->tp_dealloc != corv_member_owner_dealloc) {
      corv_member_owner_next_dealloc = pointer_type->tp_dealloc;
      pointer_type->tp_dealloc = corv_member_owner_dealloc;
    }
  }
%}
