/*
 * Proxies that outlive their objects.
 *
 * A node or node-map proxy is borrowed: it holds no reference to the map, which may end
 * (DeInit, camera removal, system release, a NodeMap destroyed) while Python still holds
 * the proxy.  So are the chunk data of an image (it ends with the image) and the system,
 * interface and camera objects that handles lend out, with their transport-layer records
 * and feature nodes (they end when their last handle goes), and the record of a logging
 * event (it ends with its last handle).  The SDK never hands out the
 * address of such an ended object again, so every pointer conversion first asks it whether
 * the proxy's address was released.  A released one converts to a stand-in with the same
 * interface whose every operation raises the SDK's error, as the object itself did between
 * its end and the freeing of its memory; nothing reads the released memory.  The range of
 * released memory goes back to the system, which may place memory of its own there: only
 * proxies of the kinds the SDK makes in its pages are checked.
 *
 * Included by every wrapper module of the package (its %header code precedes all wrappers).
 */

%header %{
#include <atomic>
#include <cstdint>
#include "CorvGenApi/GenApi.h"
#include "Camera.h"
#include "ChunkData.h"
#include "Interface/IInterface.h"
#include "LoggingEventData.h"
#include "System.h"

namespace Corvantis {
  /* libCorvantis: the stand-ins of released chunk data, system, interface and camera
     objects, and of typed enumeration nodes (as IEnumerationT<enumType>; null for an
     unknown enumType) */
  ChunkData *RetiredChunkData();
  System *RetiredSystem();
  IInterface *RetiredInterface();
  Camera *RetiredCamera();
  void *RetiredEnumerationT(const char *enumType);
  /* the stand-in of a logging event record whose last handle went */
  LoggingEventData *RetiredLoggingEventData();
}

namespace Corvantis {
namespace GenApi {
namespace Engine {
  /* libCorvantis: released node-model memory and the stand-ins for it */
  bool IsReleased(const void *p);
  INode *RetiredNode(EInterfaceType principal);
  INodeMapDyn *RetiredMap();
  NodeMap *RetiredNodeMap();
}
}
}

/* The name of a type of the namespace prefix without it, or null. */
SWIGINTERN const char *corv_type_name(const swig_type_info *ty, const char *prefix) {
  const size_t n = std::strlen(prefix);
  return std::strncmp(ty->name, prefix, n) == 0 ? ty->name + n : 0;
}

/* The name of a node-model type without its namespace, or null. */
SWIGINTERN const char *corv_genapi_name(const swig_type_info *ty) {
  return corv_type_name(ty, "_p_Corvantis__GenApi__");
}

/* The stand-in of released chunk data, as the type named t; null when there is none. */
SWIGINTERN void *corv_released_chunk_data(const char *t) {
  Corvantis::ChunkData *c = Corvantis::RetiredChunkData();
  if (!std::strcmp(t, "ChunkData")) return static_cast<void *>(c);
  if (!std::strcmp(t, "IChunkData")) return static_cast<void *>(static_cast<Corvantis::IChunkData *>(c));
  return 0;
}

/* The stand-in of a released system, interface or camera object, or of a transport-layer
   record they embed, named f, as the type named t; null when there is none. */
SWIGINTERN void *corv_released_device_object(const char *f, const char *t) {
  using namespace Corvantis;
  if (!std::strcmp(f, "ISystem") || !std::strcmp(f, "System")) {
    System *s = RetiredSystem();
    if (!std::strcmp(t, "System")) return static_cast<void *>(s);
    if (!std::strcmp(t, "ISystem")) return static_cast<void *>(static_cast<ISystem *>(s));
    return 0;
  }
  if (!std::strcmp(f, "IInterface"))
    return !std::strcmp(t, "IInterface") ? static_cast<void *>(RetiredInterface()) : 0;
  if (!std::strcmp(f, "Camera") || !std::strcmp(f, "CameraBase") || !std::strcmp(f, "ICameraBase")) {
    Camera *c = RetiredCamera();
    if (!std::strcmp(t, "Camera")) return static_cast<void *>(c);
    if (!std::strcmp(t, "CameraBase")) return static_cast<void *>(static_cast<CameraBase *>(c));
    if (!std::strcmp(t, "ICameraBase")) return static_cast<void *>(static_cast<ICameraBase *>(c));
    return 0;
  }
  if (std::strcmp(f, t))
    return 0;
  if (!std::strcmp(f, "TransportLayerSystem")) return static_cast<void *>(&RetiredSystem()->TLSystem);
  if (!std::strcmp(f, "TransportLayerInterface")) return static_cast<void *>(&RetiredInterface()->TLInterface);
  if (!std::strcmp(f, "TransportLayerDevice")) return static_cast<void *>(&RetiredCamera()->TLDevice);
  if (!std::strcmp(f, "TransportLayerStream")) return static_cast<void *>(&RetiredCamera()->TLStream);
  return 0;
}

/* The typed enumeration nodes' type names after the namespace: this, the enumeration type, "_t". */
static const char corv_typed_enum_prefix[] = "IEnumerationTT_Corvantis__";

/* The node interfaces, with the principal interface of the stand-in of each. */
static const struct { const char *name; Corvantis::GenApi::EInterfaceType principal; } corv_node_kinds[] = {
  {"IInteger", Corvantis::GenApi::intfIInteger}, {"IFloat", Corvantis::GenApi::intfIFloat},
  {"IString", Corvantis::GenApi::intfIString}, {"IBoolean", Corvantis::GenApi::intfIBoolean},
  {"ICommand", Corvantis::GenApi::intfICommand}, {"IEnumeration", Corvantis::GenApi::intfIEnumeration},
  {"IEnumEntry", Corvantis::GenApi::intfIEnumEntry}, {"IRegister", Corvantis::GenApi::intfIRegister},
  {"ICategory", Corvantis::GenApi::intfICategory}, {"IValue", Corvantis::GenApi::intfIValue},
  {"INode", Corvantis::GenApi::intfIValue}, {"ISelector", Corvantis::GenApi::intfIValue},
  {"IReference", Corvantis::GenApi::intfIValue}, {"IBase", Corvantis::GenApi::intfIBase}};

/* The stand-in for a released object that a proxy of type `from` held, as the type `to`
   (the conversion from `from` to `to` is known to exist); null when there is none. */
SWIGINTERN void *corv_released_standin(const swig_type_info *from, const swig_type_info *to) {
  using namespace Corvantis::GenApi;
  const char *sf = corv_type_name(from, "_p_Corvantis__");
  const char *st = corv_type_name(to, "_p_Corvantis__");
  if (!sf || !st)
    return 0;
  if (!std::strcmp(sf, "ChunkData") || !std::strcmp(sf, "IChunkData"))
    return corv_released_chunk_data(st);
  if (!std::strcmp(sf, "LoggingEventData"))
    return !std::strcmp(st, "LoggingEventData") ? static_cast<void *>(Corvantis::RetiredLoggingEventData()) : 0;
  const char *f = corv_genapi_name(from);
  const char *t = corv_genapi_name(to);
  if (!f || !t)
    return corv_released_device_object(sf, st);
  /* a typed enumeration node: a camera feature's or a transport-layer record's */
  if (!std::strncmp(f, corv_typed_enum_prefix, sizeof(corv_typed_enum_prefix) - 1)) {
    std::string enumType(f + sizeof(corv_typed_enum_prefix) - 1);
    if (enumType.size() < 2 || enumType.compare(enumType.size() - 2, 2, "_t"))
      return 0;
    enumType.resize(enumType.size() - 2);
    void *standin = Corvantis::RetiredEnumerationT(enumType.c_str());
    if (!standin || !std::strcmp(f, t))
      return standin;
    f = "IEnumeration"; /* as one of its bases: the stand-in of an enumeration node, below */
  }
  if (!std::strcmp(f, "INodeMap") || !std::strcmp(f, "INodeMapDyn")) {
    INodeMapDyn *map = Engine::RetiredMap();
    if (!std::strcmp(t, "INodeMapDyn")) return static_cast<void *>(map);
    if (!std::strcmp(t, "INodeMap")) return static_cast<void *>(static_cast<INodeMap *>(map));
    return 0;
  }
  if (!std::strcmp(f, "NodeMap") || !std::strcmp(f, "IDeviceInfo")) {
    NodeMap *map = Engine::RetiredNodeMap();
    if (!std::strcmp(t, "NodeMap")) return static_cast<void *>(map);
    if (!std::strcmp(t, "IDeviceInfo")) return static_cast<void *>(static_cast<IDeviceInfo *>(map));
    if (!std::strcmp(t, "INodeMap")) return static_cast<void *>(static_cast<INodeMap *>(map));
    return 0;
  }
  INode *node = 0;
  for (const auto &k : corv_node_kinds)
    if (!std::strcmp(f, k.name)) node = Engine::RetiredNode(k.principal);
  if (!node)
    return 0;
#define CORV_STANDIN_AS(I) if (!std::strcmp(t, #I)) return static_cast<void *>(dynamic_cast<I *>(node));
  CORV_STANDIN_AS(IBase)
  CORV_STANDIN_AS(ISelector)
  CORV_STANDIN_AS(IReference)
  CORV_STANDIN_AS(INode)
  CORV_STANDIN_AS(IValue)
  CORV_STANDIN_AS(IInteger)
  CORV_STANDIN_AS(IFloat)
  CORV_STANDIN_AS(IString)
  CORV_STANDIN_AS(IBoolean)
  CORV_STANDIN_AS(ICommand)
  CORV_STANDIN_AS(IEnumeration)
  CORV_STANDIN_AS(IEnumEntry)
  CORV_STANDIN_AS(IRegister)
  CORV_STANDIN_AS(ICategory)
#undef CORV_STANDIN_AS
  return 0;
}

/* True for a type whose objects the SDK makes in its pages (the types with stand-ins).
   Only these are checked: the system may place other memory (a heap, a string, a
   buffer) in a range the SDK gave back. */
SWIGINTERN bool corv_page_type(const swig_type_info *ty) {
  const char *s = corv_type_name(ty, "_p_Corvantis__");
  if (!s)
    return false;
  static const char *const device[] = {"ChunkData", "IChunkData", "LoggingEventData", "ISystem", "System", "IInterface", "Camera",
                                       "CameraBase", "ICameraBase", "TransportLayerSystem", "TransportLayerInterface",
                                       "TransportLayerDevice", "TransportLayerStream"};
  for (const char *d : device)
    if (!std::strcmp(s, d)) return true;
  const char *g = corv_genapi_name(ty);
  if (!g)
    return false;
  if (!std::strncmp(g, corv_typed_enum_prefix, sizeof(corv_typed_enum_prefix) - 1))
    return true;
  for (const char *n : {"INodeMap", "INodeMapDyn", "NodeMap", "IDeviceInfo"})
    if (!std::strcmp(g, n)) return true;
  for (const auto &k : corv_node_kinds)
    if (!std::strcmp(g, k.name)) return true;
  return false;
}

/* corv_page_type, remembered: the answer for a type never changes, and conversions ask
   it on every call.  A slot holds a type's address with the answer in its lowest bit
   (type records are aligned); a slot another type took is asked again. */
SWIGINTERN bool corv_page_type_remembered(const swig_type_info *ty) {
  enum { kSlots = 256 };
  static std::atomic<uintptr_t> slots[kSlots];
  const uintptr_t key = reinterpret_cast<uintptr_t>(ty);
  std::atomic<uintptr_t> &slot = slots[(key >> 4) % kSlots];
  const uintptr_t seen = slot.load(std::memory_order_relaxed);
  if ((seen & ~uintptr_t(1)) == key)
    return seen & 1;
  const bool page = corv_page_type(ty);
  slot.store(key | (page ? 1 : 0), std::memory_order_relaxed);
  return page;
}

/* Every pointer conversion of the module: as the runtime's own, except that a proxy whose
   object was released converts to its stand-in (or, with no stand-in of the wanted type,
   fails as a proxy of another type would) without the released memory being read.  Inside
   a wrapper (its thread pinned from the wrapper's first line) only the kinds the SDK makes
   in its pages are asked whether they were released: for another kind the question would
   only pin the thread, as the wrapper did already.  found: the proxy object converted (obj
   itself or the one its "this" led to, which the wrapper holds until it returns, or the
   first proxy object linked behind that one that fits the type, which the wrapper holds
   too), null for None.  A conversion that takes the ownership (a destroy function's) notes
   whether the proxy object it chose owned its object (corv_disowned_owned) when it chose
   one: where it gives a pointer, it has noted it. */
SWIGINTERN int corv_convert_found(PyObject *obj, void **ptr, swig_type_info *ty, int flags, PyObject **found) {
  *found = 0;
  if (!ty || !obj || obj == Py_None || (flags & SWIG_POINTER_IMPLICIT_CONV))
    return SWIG_Python_ConvertPtrAndOwn(obj, ptr, ty, flags, 0);
  /* An int, a float or a text is no proxy and can have no attribute "this": the variant
     tests of overloaded functions try them against pointer types on most calls. */
  if (PyLong_CheckExact(obj) || PyFloat_CheckExact(obj) || PyUnicode_CheckExact(obj))
    return SWIG_ERROR;
  SwigPyObject *sobj = SWIG_Python_GetSwigThis(obj);
  if (!sobj)
    return SWIG_ERROR;
  *found = (PyObject *)sobj;
  if (sobj->ptr && (corv_wrapper_depth == 0 || corv_page_type_remembered(sobj->ty)) &&
      Corvantis::GenApi::Engine::IsReleased(sobj->ptr) && corv_page_type_remembered(sobj->ty)) {
    void *standin = (sobj->ty == ty || SWIG_TypeCheck(sobj->ty->name, ty)) ? corv_released_standin(sobj->ty, ty) : 0;
    if (!standin)
      return SWIG_ERROR;
    if (ptr) *ptr = standin;
    if (flags & SWIG_POINTER_DISOWN) {
      corv_disowned_owned = sobj->own || (PyObject *)sobj == corv_destroy_standin;
      sobj->own = 0;
    }
    return SWIG_OK;
  }
  if (sobj->next && sobj->ty != ty && !SWIG_TypeCheck(sobj->ty->name, ty)) {
    /* Proxy objects linked behind it (its append): the first that fits is converted, as
       the runtime's walk would find it, and it is the one found.  Python code may link
       others before the call, so it is held until the wrapper returns. */
    SwigPyObject *member = (SwigPyObject *)sobj->next;
    while (member && member->ty != ty && !SWIG_TypeCheck(member->ty->name, ty))
      member = (SwigPyObject *)member->next;
    if (member) {
      Py_INCREF((PyObject *)member);
      corv_keep_found((PyObject *)member);
      return corv_convert_found((PyObject *)member, ptr, ty, flags, found);
    }
  }
  if (!flags) {
    /* The runtime's answer for a proxy object of the very type or of one that converts to
       it, found without a second look-up, and the conversion found by the type record
       (the module's types are those of the shared registry) before any comparison of
       type names; anything else is left to the runtime. */
    if (sobj->ty == ty) {
      if (ptr) *ptr = sobj->ptr;
      return SWIG_OK;
    }
    if (swig_cast_info *tc = SWIG_TypeCheckStruct(sobj->ty, ty)) {
      if (ptr) {
        int newmemory = 0;
        *ptr = SWIG_TypeCast(tc, sobj->ptr, &newmemory);
      }
      return SWIG_OK;
    }
  }
  if (flags & SWIG_POINTER_DISOWN) {
    /* (the runtime walks on from sobj only when sobj does not fit, and then finds none) */
    const bool owned = sobj->own || (PyObject *)sobj == corv_destroy_standin;
    const int res = SWIG_Python_ConvertPtrAndOwn((PyObject *)sobj, ptr, ty, flags, 0);
    if (SWIG_IsOK(res)) corv_disowned_owned = owned;
    return res;
  }
  return SWIG_Python_ConvertPtrAndOwn((PyObject *)sobj, ptr, ty, flags, 0);
}
SWIGINTERN int corv_convert_ptr(PyObject *obj, void **ptr, swig_type_info *ty, int flags) {
  PyObject *found;
  return corv_convert_found(obj, ptr, ty, flags, &found);
}
#undef SWIG_ConvertPtr
#define SWIG_ConvertPtr(obj, pptr, type, flags) corv_convert_ptr(obj, pptr, type, flags)
%}
