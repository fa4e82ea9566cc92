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
 *   reference argument), in a call and in the check of earlier arguments alike.
 *
 * How: the pointer object of the borrowed proxy (its SwigPyObject) holds a
 * reference to the pointer object of the owner's proxy, the one whose release
 * destroys the object.  The reference sits in a table next to the pointer objects
 * and is dropped when the borrowed pointer object is deallocated (the module's
 * pointer object type gets a dealloc that looks into the table first).  A second
 * table lists, for each owner, the borrowed pointer objects into it; a proxy
 * borrowed from a borrowed one is listed under the first one's owner, so that
 * destroying the owner clears the whole line.  Nothing about the proxies changes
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

SWIGINTERN void corv_member_owner_dealloc(PyObject *v) {
  PyObject *held = 0;
  std::unordered_map<PyObject *, CorvMemberOwner> &owners = corv_member_owners();
  if (!owners.empty()) {
    std::unordered_map<PyObject *, CorvMemberOwner>::iterator it = owners.find(v);
    if (it != owners.end()) {
      held = it->second.held;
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
    }
  }
  corv_member_owner_next_dealloc(v);
  /* after the member is gone: the record may end now */
  Py_XDECREF(held);
}

/* The owner's object was destroyed (its proxy cleared): every borrowed proxy into it is
   cleared too.  They stay listed until they end. */
SWIGINTERN void corv_clear_members(PyObject *owner) {
  std::unordered_map<PyObject *, std::vector<PyObject *> > &lists = corv_owner_members();
  if (lists.empty()) return;
  std::unordered_map<PyObject *, std::vector<PyObject *> >::iterator list = lists.find(owner);
  if (list == lists.end()) return;
  for (PyObject *member : list->second) ((SwigPyObject *)member)->ptr = 0;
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
   lists it to be cleared when that object is destroyed.  Called with the lock held. */
SWIGINTERN void corv_member_keeps_owner(PyObject *member, PyObject *record, const void *ptr) {
  if (!member || !record || record == Py_None || !corv_member_owner_next_dealloc) return;
  SwigPyObject *m = SWIG_Python_GetSwigThis(member);
  SwigPyObject *r = m ? corv_member_record(record, ptr, m) : 0;
  if (!m || !r || (PyObject *)m == (PyObject *)r) return;
  if (Py_TYPE((PyObject *)m) != corv_member_owner_type) return;
  std::unordered_map<PyObject *, CorvMemberOwner> &owners = corv_member_owners();
  /* borrowed from a borrowed proxy: listed under the owner of the line */
  std::unordered_map<PyObject *, CorvMemberOwner>::const_iterator up = owners.find((PyObject *)r);
  PyObject *root = up != owners.end() ? up->second.root : (PyObject *)r;
  try {
    std::vector<PyObject *> &members = corv_owner_members()[root];
    members.reserve(members.size() + 1);
    if (owners.emplace((PyObject *)m, CorvMemberOwner{(PyObject *)r, root}).second) {
      members.push_back((PyObject *)m);
      Py_INCREF((PyObject *)r);
    }
  } catch (const std::bad_alloc &) {
    /* no room for the entry: the member proxy stays a plain borrowed proxy */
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
      corv_clear_members_of = corv_clear_members;
    }
  }
%}
