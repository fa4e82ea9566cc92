/*
 * Borrowed proxies that point into an object Python owns.
 *
 * Some results are borrowed proxies whose pointer addresses the inside of the
 * object they were called on: an embedded record member (a bounding box's rect,
 * circle and rotatedRect), the reserved words of an option record, the element a
 * node or value vector lends, and the string that gcstring's assign and append
 * return (the very string they changed).  Writes through such a proxy reach that
 * object, so it cannot be a copy; instead:
 *
 * - it keeps the object alive for as long as it lives:
 *
 *     rect = InferenceBoundingBox_rect_get(InferenceBoundingBoxResult_GetBoxAt(res, 0))
 *     s = gcstring("a").assign("b")
 *
 *   leave the temporary box or string with no other holder, and without this it
 *   would be freed before rect or s is used;
 * - when the object is destroyed explicitly (its destroy function, or the proxy's
 *   __swig_destroy__), every borrowed proxy into it is cleared with it, as the
 *   destroyed proxy itself is (Compat.i): from then on each fails as a proxy of no
 *   object does (the argument-1 error of a method, the null-reference error of a
 *   reference argument), in a call and in the check of earlier arguments alike;
 * - a proxy cleared by a destroy holds nothing: the borrowed proxies cleared with their
 *   object let go of it, and a borrowed proxy destroyed itself (which leaves the object to
 *   its owner) lets go of its owner at once, not when the program drops it: a camera's
 *   raw proxy destroyed no longer holds the camera's handle.
 *
 * How: the pointer object of the borrowed proxy (its SwigPyObject) holds a
 * reference to the pointer object of the owner's proxy, the one whose release
 * destroys the object.  The reference sits in a table next to the pointer objects
 * and is dropped when the borrowed pointer object is deallocated (the module's
 * pointer object type gets a dealloc that looks into the table first).  A second
 * table lists, for each owner, the borrowed pointer objects into it; a proxy
 * borrowed from a borrowed one is listed under the first one's owner, so that
 * destroying the owner clears the whole line; when one in the middle of a line is
 * destroyed, those taken from it hold its owner in its place.  Nothing about the proxies changes
 * that Python can see: type, repr, ownership flag, attributes and the pointer
 * chain stay as the runtime makes them.  An owner's pointer object refers to no
 * Python object but further pointer objects, so the reference never closes a
 * cycle that the collector would have to find.  The tables are used only with the
 * interpreter lock held.
 *
 * Use: a "ret" typemap on the result (member type *name, or the method's reference
 * result) that calls corv_member_keeps_owner($result, obj0, arg1), before the
 * class is declared.
 */
%{
#include <unordered_map>

#include <vector>

/* A borrowed pointer object's entry: the pointer object it keeps alive (one reference),
   and the owner it is listed under (the first owner of a line of borrowed proxies). */
struct CorvMemberOwner {
  PyObject *held;
  PyObject *root;
};
/* borrowed pointer object -> its entry */
SWIGINTERN std::unordered_map<PyObject *, CorvMemberOwner> &corv_member_owners() {
  static auto *m = new std::unordered_map<PyObject *, CorvMemberOwner>; /* never destroyed: proxies may end at exit */
  return *m;
}
/* owner's pointer object -> the borrowed pointer objects into its object */
SWIGINTERN std::unordered_map<PyObject *, std::vector<PyObject *> > &corv_owner_members() {
  static auto *m = new std::unordered_map<PyObject *, std::vector<PyObject *> >;
  return *m;
}
static destructor corv_member_owner_next_dealloc = 0;
/* The pointer object type whose dealloc looks into the table (another hook on the same
   type may sit in front of this one, and chains on to it). */
static PyTypeObject *corv_member_owner_type = 0;

/* Takes the borrowed pointer object v out of the tables (its entry, and its place in its
   owner's list) and gives the reference the entry held, now the caller's to drop; null
   when v has no entry.  Runs no Python code. */
SWIGINTERN PyObject *corv_member_unlist(PyObject *v, PyObject **root = 0) {
  std::unordered_map<PyObject *, CorvMemberOwner> &owners = corv_member_owners();
  if (owners.empty()) return 0;
  std::unordered_map<PyObject *, CorvMemberOwner>::iterator it = owners.find(v);
  if (it == owners.end()) return 0;
  PyObject *held = it->second.held;
  if (root) *root = it->second.root;
  std::unordered_map<PyObject *, std::vector<PyObject *> > &lists = corv_owner_members();
  std::unordered_map<PyObject *, std::vector<PyObject *> >::iterator list = lists.find(it->second.root);
  if (list != lists.end()) {
    std::vector<PyObject *> &members = list->second;
    for (size_t i = 0; i < members.size(); ++i) {
      if (members[i] == v) {
        members[i] = members.back();
        members.pop_back();
        break;
      }
    }
    if (members.empty()) lists.erase(list);
  }
  owners.erase(it);
  return held;
}

SWIGINTERN void corv_member_owner_dealloc(PyObject *v) {
  PyObject *held = corv_member_unlist(v);
  corv_member_owner_next_dealloc(v);
  /* after the member is gone: the record may end now */
  Py_XDECREF(held);
}

/* A pointer object was cleared by a destroy (Compat.i: corv_clear_proxy): it lets go of
   what it kept, and so do the borrowed proxies into its object, which are cleared with it.
 * - A borrowed one leaves the tables and drops its owner.  The borrowed proxies taken from
 *   it (listed under the same first owner) keep that owner in its place: what they point
 *   into is the owner's, which the destroy of a borrowed proxy leaves alone (Destroy.i).
 * - An owner's borrowed proxies are cleared, leave the tables and drop what they held.
 * Each reference is dropped with the tables consistent and no iterator held: a release
 * may end pointer objects (their dealloc looks into the tables) and run Python code that
 * lends or clears other proxies, on this thread or, once it lets the lock go, another. */
SWIGINTERN void corv_cleared_lets_go(PyObject *cleared) {
  PyObject *root = 0;
  PyObject *held = corv_member_unlist(cleared, &root);
  if (held) {
    std::unordered_map<PyObject *, CorvMemberOwner> &owners = corv_member_owners();
    std::unordered_map<PyObject *, std::vector<PyObject *> >::iterator list = corv_owner_members().find(root);
    Py_ssize_t moved = 0;
    if (list != corv_owner_members().end()) {
      for (PyObject *member : list->second) {
        std::unordered_map<PyObject *, CorvMemberOwner>::iterator e = owners.find(member);
        if (e != owners.end() && e->second.held == cleared) {
          Py_INCREF(held);
          e->second.held = held;
          ++moved;
        }
      }
    }
    /* (the caller holds the cleared one: these never end it) */
    while (moved-- > 0) Py_DECREF(cleared);
    Py_DECREF(held);
  }
  for (;;) {
    std::unordered_map<PyObject *, std::vector<PyObject *> > &lists = corv_owner_members();
    if (lists.empty()) return;
    std::unordered_map<PyObject *, std::vector<PyObject *> >::iterator list = lists.find(cleared);
    if (list == lists.end()) return;
    if (list->second.empty()) {
      lists.erase(list);
      return;
    }
    PyObject *member = list->second.back();
    ((SwigPyObject *)member)->ptr = 0;
    Py_XDECREF(corv_member_unlist(member));
  }
}

/* The pointer object the conversion found for the record at `ptr`: a look-up of the
   record's "this" now would run Python code once more, and may give another one (a
   property that makes a new proxy at each look-up), so what the conversion found is taken
   from the objects the wrapper holds. */
SWIGINTERN SwigPyObject *corv_member_record(PyObject *record, const void *ptr, const SwigPyObject *member) {
  if (corv_is_proxy_object(record) && ((SwigPyObject *)record)->ptr == ptr) return (SwigPyObject *)record;
  const CorvKept &k = corv_kept;
  for (unsigned at = k.size; at-- > 0;) {
    PyObject *obj = at < kCorvKeptInline ? k.items[at] : k.more[at - kCorvKeptInline];
    /* (a string's borrowed proxy holds the very pointer of its owner) */
    if (obj != (const PyObject *)member && SwigPyObject_Check(obj) && ((SwigPyObject *)obj)->ptr == ptr)
      return (SwigPyObject *)obj;
  }
  return 0;
}

/* Makes the pointer object of the member proxy `member` keep the pointer object of
   `record` (the proxy the getter was called on, holding the record at `ptr`) alive, and
   lists it to be cleared when that object is destroyed.  Called with the lock held, once
   the result's proxy is made: making it may have run Python code (its class's attribute
   hooks, the collector's finalizers), which may have destroyed the record.  The record's
   proxy object was cleared then, and the member proxy, pointing into what was destroyed,
   is cleared too; so it is when there is no room to list it (it would not keep the
   record alive). */
SWIGINTERN void corv_member_keeps_owner(PyObject *member, PyObject *record, const void *ptr) {
  if (!member || !record || record == Py_None || !ptr || !corv_member_owner_next_dealloc) return;
  SwigPyObject *m = SWIG_Python_GetSwigThis(member);
  if (!m || Py_TYPE((PyObject *)m) != corv_member_owner_type) return;
  SwigPyObject *r = corv_member_record(record, ptr, m);
  if (!r) {
    m->ptr = 0;
    return;
  }
  if ((PyObject *)m == (PyObject *)r) return;
  std::unordered_map<PyObject *, CorvMemberOwner> &owners = corv_member_owners();
  /* borrowed from a borrowed proxy: listed under the owner of the line */
  std::unordered_map<PyObject *, CorvMemberOwner>::const_iterator up = owners.find((PyObject *)r);
  PyObject *root = up != owners.end() ? up->second.root : (PyObject *)r;
  std::unordered_map<PyObject *, std::vector<PyObject *> > &lists = corv_owner_members();
  try {
    std::vector<PyObject *> &members = lists[root];
    try {
      members.reserve(members.size() + 1);
      if (owners.emplace((PyObject *)m, CorvMemberOwner{(PyObject *)r, root}).second) {
        members.push_back((PyObject *)m);
        Py_INCREF((PyObject *)r);
      }
    } catch (const std::bad_alloc &) {
      if (members.empty()) lists.erase(root); /* (no list stays empty) */
      throw;
    }
  } catch (const std::bad_alloc &) {
    m->ptr = 0;
  }
}
%}

%init %{
  {
    PyTypeObject *pointer_type = SwigPyObject_type();
    if (pointer_type && !corv_member_owner_type) { /* once: a hook in front of this one chains on to it */
      corv_member_owner_next_dealloc = pointer_type->tp_dealloc;
      pointer_type->tp_dealloc = corv_member_owner_dealloc;
      corv_member_owner_type = pointer_type;
      corv_cleared_lets_go_of = corv_cleared_lets_go;
    }
  }
%}
