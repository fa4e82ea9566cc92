//=============================================================================
// Transport-layer feature records: each member bound to its node.
//
// A record's members refer to the nodes of the same name in the node map the
// record is built over.  Integer, string, boolean and command members refer to
// the engine's nodes themselves; an enumeration member refers to the typed view
// of the engine's enumeration node (TypedEnumeration below), which maps the
// values of its C++ enumeration to the node's entries by their symbolic names.
// A typed view is made once per node and enumeration type; it refuses every
// call once the node's map has ended, so it never reaches a released node.  The
// views of one map share pages whose addresses are never handed out again, and
// go with them once the map has ended: a view proxy that outlives them meets a
// released address, and the stand-in of its type (RetiredTLEnumeration).
//
// The system, interface and camera objects embed records whose node maps are
// built with them: the records are default-constructed (bound to the nodes of
// a description that is never connected, so every access fails) and bound to
// the object's own map right after (TransportLayerBinding).
//=============================================================================
#include <algorithm>
#include <iterator>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "TransportLayerDevice.h"
#include "TransportLayerInterface.h"
#include "TransportLayerStream.h"
#include "TransportLayerSystem.h"
#include "device/TLFeatures.h"
#include "genapi/Engine.h"
#include "sim/Descriptions.h"

namespace Corvantis
{
namespace
{
    using GenICam::gcstring;
    namespace Engine = GenApi::Engine;

    // Stops a null map before it is dereferenced. The record constructors pass their pointer on
    // unchecked, so Lookup goes through here for each node it fetches.
    GenApi::INodeMap* Checked(GenApi::INodeMap* map)
    {
        if (!map)
            GC_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The node map is null.");
        return map;
    }

    // Turns a missing node into an exception, so callers always get a usable reference. A missing
    // name is reported as not available, while a node of the wrong kind is reported by Bind as an
    // invalid parameter, which lets a caller tell the two cases apart.
    GenApi::INode& Lookup(GenApi::INodeMap* map, const char* name)
    {
        GenApi::INode* node = Checked(map)->GetNode(name);
        if (!node)
            GC_THROW(CORVANTIS_ERR_NOT_AVAILABLE, std::string("The node map has no node named '") + name + "'.");
        return *node;
    }

    // Finds a node by name and hands out the interface asked for. The result refers into the map
    // and nothing is owned or copied, so it is good only as long as the map's nodes are. The kind
    // text, article included, serves only the error message, as in "is not a string node".
    template <typename I> I& Bind(GenApi::INodeMap* map, const char* name, const char* kind)
    {
        // The cast is made at run time because an INode reference does not tell which value
        // interfaces the node implements. The pointer form gives null on a mismatch, which becomes
        // the SDK's own error below instead of std::bad_cast.
        I* p = dynamic_cast<I*>(&Lookup(map, name));
        if (!p)
            GC_THROW(CORVANTIS_ERR_INVALID_PARAMETER,
                std::string("The node '") + name + "' is not " + kind + " node.");
        return *p;
    }

    /** Entry names of each enumeration, in value order (the enumerator without its feature prefix). */
    template <typename E> struct EnumNames;

    // The position of a name in the list is the numeric value of its enumerator, because
    // TypedEnumeration casts between index and enumerator. Value 5 is therefore "Mixed" and value
    // 6 is "Custom". Inserting, dropping or reordering a name shifts the meaning of those after
    // it.
    template <> struct EnumNames<TLTypeEnum>
    {
        static constexpr const char* type = "TLTypeEnum";
        static std::vector<std::string> Get() { return {"GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Mixed", "Custom"}; }
    };

    // Close to the list for TLTypeEnum but not interchangeable with it: there is no "Mixed" here,
    // so "Custom" is value 5 instead of 6.
    template <> struct EnumNames<InterfaceTypeEnum>
    {
        static constexpr const char* type = "InterfaceTypeEnum";
        static std::vector<std::string> Get() { return {"GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Custom"}; }
    };

    // Read in both directions: SetValue with value 2 looks for the entry "PowerOn", and a current
    // entry named "PowerOn" comes back from GetValue as value 2.
    template <> struct EnumNames<POEStatusEnum>
    {
        static constexpr const char* type = "POEStatusEnum";
        static std::vector<std::string> Get() { return {"NotSupported", "PowerOff", "PowerOn"}; }
    };

    template <> struct EnumNames<FilterDriverStatusEnum>
    {
        static constexpr const char* type = "FilterDriverStatusEnum";
        static std::vector<std::string> Get() { return {"NotSupported", "Disabled", "Enabled"}; }
    };

    // Used by two records, the interface's and the device's. Each binds its own node, so there are
    // two separate views that start from the same list of names.
    template <> struct EnumNames<DeviceAccessStatusEnum>
    {
        static constexpr const char* type = "DeviceAccessStatusEnum";
        static std::vector<std::string> Get() { return {"Unknown", "ReadWrite", "ReadOnly", "NoAccess", "Busy", "OpenReadWrite", "OpenReadOnly"}; }
    };

    template <> struct EnumNames<StreamTypeEnum>
    {
        static constexpr const char* type = "StreamTypeEnum";
        static std::vector<std::string> Get() { return {"GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Custom"}; }
    };

    template <> struct EnumNames<StreamBufferCountModeEnum>
    {
        static constexpr const char* type = "StreamBufferCountModeEnum";
        static std::vector<std::string> Get() { return {"Manual", "Auto"}; }
    };

    // The names have to match the node's symbolic names letter for letter, since they are compared
    // as whole strings. "OldestFirst" and "OldestFirstOverwrite" are thus distinct although one
    // begins with the other.
    template <> struct EnumNames<StreamBufferHandlingModeEnum>
    {
        static constexpr const char* type = "StreamBufferHandlingModeEnum";
        static std::vector<std::string> Get() { return {"OldestFirst", "OldestFirstOverwrite", "NewestOnly", "NewestFirst"}; }
    };

    template <> struct EnumNames<DeviceTypeEnum>
    {
        static constexpr const char* type = "DeviceTypeEnum";
        static std::vector<std::string> Get() { return {"GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Custom"}; }
    };

    // The order is that of the C++ values and need not agree with the integers the node stores.
    // SetValue finds the entry by name and then writes that entry's own integer.
    template <> struct EnumNames<GevCCPEnum>
    {
        static constexpr const char* type = "GevCCPEnum";
        static std::vector<std::string> Get() { return {"OpenAccess", "ExclusiveAccess", "ControlAccess"}; }
    };

    template <> struct EnumNames<GUIXMLLocationEnum>
    {
        static constexpr const char* type = "GUIXMLLocationEnum";
        static std::vector<std::string> Get() { return {"Device", "Host"}; }
    };

    // Holds the same two names as GUIXMLLocationEnum but needs its own specialization, because the
    // views are keyed by the C++ type and the type text differs.
    template <> struct EnumNames<GenICamXMLLocationEnum>
    {
        static constexpr const char* type = "GenICamXMLLocationEnum";
        static std::vector<std::string> Get() { return {"Device", "Host"}; }
    };

    template <> struct EnumNames<DeviceEndianessMechanismEnum>
    {
        static constexpr const char* type = "DeviceEndianessMechanismEnum";
        static std::vector<std::string> Get() { return {"Legacy", "Standard"}; }
    };

    // A node entry whose name is not in this list can still be current on the node. GetValue then
    // throws, while GetIntValue and ToString go straight to the node and do not consult the list.
    template <> struct EnumNames<DeviceCurrentSpeedEnum>
    {
        static constexpr const char* type = "DeviceCurrentSpeedEnum";
        static std::vector<std::string> Get() { return {"UnknownSpeed", "LowSpeed", "FullSpeed", "HighSpeed", "SuperSpeed"}; }
    };

    /**
     * The typed view of an engine enumeration node.  Everything but the typed
     * operations goes to the node itself, after a check that its map still lives.
     */
    struct View
    {
        // A base without template parameters lets ViewGroup keep views of different enumerations
        // in one map. The virtual destructor makes the explicit destructor call there reach the
        // derived class, and makes the type polymorphic, which the dynamic_cast in TypedEnum
        // depends on.
        virtual ~View() {}
    };

    // Two number spaces meet in this class: the C++ value, which is an index into m_names, and the
    // integer stored by the node. Only the operations that take or return E translate between
    // them, always by way of the symbolic name.
    template <typename E> class TypedEnumeration final : public virtual GenApi::IEnumerationT<E>, public View
    {
      public:
        // Keeps a plain reference to the node and a share of the map's core. The names are copied
        // into the view, so a later SetEnumReference or SetNumEnums changes this view alone and
        // not others of the same enumeration.
        TypedEnumeration(GenApi::IEnumeration& node, std::shared_ptr<Engine::Core> core)
            : m_node(node), m_core(std::move(core)), m_names(EnumNames<E>::Get())
        {
        }

        // ---- IBase, ISelector, IReference ----
        GenApi::EAccessMode GetAccessMode() const { return Live().GetAccessMode(); }
        bool IsSelector() const { return Live().IsSelector(); }
        void GetSelectedFeatures(GenApi::FeatureList_t& l) const { Live().GetSelectedFeatures(l); }
        void GetSelectingFeatures(GenApi::FeatureList_t& l) const { Live().GetSelectingFeatures(l); }
        // Passed on to the engine's node, so this does not redirect the view: m_node stays the
        // node it was built with.
        void SetReference(GenApi::IBase* pBase) { Live().SetReference(pBase); }

        // ---- IEnumReference ----
        void SetEnumReference(int Index, gcstring Name)
        {
            // Views are shared by all records bound to the same node, so another thread may be
            // searching the names in GetValue or EntryOf while one is replaced here.
            std::lock_guard<std::mutex> g(m_namesLock);
            // The negative test comes first because the cast to size_t would turn -1 into a huge
            // number. With three names the indexes 0 to 2 are accepted and 3 is refused, so the
            // list has to be enlarged with SetNumEnums before a further name is set.
            if (Index < 0 || (size_t)Index >= m_names.size())
                GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "The index " + std::to_string(Index) + " is beyond the number of values.");
            m_names[(size_t)Index] = Name.c_str();
        }
        void SetNumEnums(int NumEnums)
        {
            // Checked before the conversion to size_t, where a negative count would become an
            // enormous size for resize.
            if (NumEnums < 0)
                GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "The number of values cannot be negative.");
            std::lock_guard<std::mutex> g(m_namesLock);
            // Shrinking drops names from the end, after which their values no longer resolve to an
            // entry. Growing keeps the present names and adds empty slots that SetEnumReference is
            // to fill.
            m_names.resize((size_t)NumEnums);
        }

        // ---- INode ----
        gcstring GetName(bool FullQualified = false) const { return Live().GetName(FullQualified); }
        GenApi::ENameSpace GetNameSpace() const { return Live().GetNameSpace(); }
        GenApi::EVisibility GetVisibility() const { return Live().GetVisibility(); }
        void InvalidateNode() { Live().InvalidateNode(); }
        bool IsCachable() const { return Live().IsCachable(); }
        GenApi::EYesNo IsAccessModeCacheable() const { return Live().IsAccessModeCacheable(); }
        GenApi::ECachingMode GetCachingMode() const { return Live().GetCachingMode(); }
        int64_t GetPollingTime() const { return Live().GetPollingTime(); }
        gcstring GetToolTip() const { return Live().GetToolTip(); }
        gcstring GetDescription() const { return Live().GetDescription(); }
        gcstring GetDisplayName() const { return Live().GetDisplayName(); }
        gcstring GetDeviceName() const { return Live().GetDeviceName(); }
        void GetChildren(GenApi::NodeList_t& Children, GenApi::ELinkType LinkType = GenApi::ctReadingChildren) const
        {
            Live().GetChildren(Children, LinkType);
        }
        void GetParents(GenApi::NodeList_t& Parents) const { Live().GetParents(Parents); }
        // The callback is attached to the engine's node and not to the view. The handle returned
        // is the node's as well, which is why DeregisterCallback can pass it straight on.
        GenApi::CallbackHandleType RegisterCallback(GenApi::CNodeCallback* pCallback) { return Live().RegisterCallback(pCallback); }
        bool DeregisterCallback(GenApi::CallbackHandleType hCallback) { return Live().DeregisterCallback(hCallback); }
        GenApi::INodeMap* GetNodeMap() const { return Live().GetNodeMap(); }
        gcstring GetEventID() const { return Live().GetEventID(); }
        bool IsStreamable() const { return Live().IsStreamable(); }
        void GetPropertyNames(GenICam::gcstring_vector& Names) const { Live().GetPropertyNames(Names); }
        bool GetProperty(const gcstring& PropertyName, gcstring& ValueStr, gcstring& AttributeStr)
        {
            return Live().GetProperty(PropertyName, ValueStr, AttributeStr);
        }
        void ImposeAccessMode(GenApi::EAccessMode Mode) { Live().ImposeAccessMode(Mode); }
        void ImposeVisibility(GenApi::EVisibility Visibility) { Live().ImposeVisibility(Visibility); }
        GenApi::INode* GetAlias() const { return Live().GetAlias(); }
        GenApi::INode* GetCastAlias() const { return Live().GetCastAlias(); }
        gcstring GetDocuURL() const { return Live().GetDocuURL(); }
        bool IsDeprecated() const { return Live().IsDeprecated(); }
        GenApi::EInterfaceType GetPrincipalInterfaceType() const { return Live().GetPrincipalInterfaceType(); }
        bool IsFeature() const { return Live().IsFeature(); }
        // The comparison is left to the node's own operator with the same integer argument. Going
        // through Live means that even this test throws once the map has ended.
        bool operator==(int nullPtr) const { return Live() == nullPtr; }
        bool operator!=(int nullPtr) const { return Live() != nullPtr; }

        // ---- IValue ----
        GenApi::INode* GetNode() { return Live().GetNode(); }
        gcstring ToString(bool Verify = false, bool IgnoreCache = false) { return Live().ToString(Verify, IgnoreCache); }
        void FromString(const gcstring& ValueStr, bool Verify = true) { Live().FromString(ValueStr, Verify); }
        bool IsValueCacheValid() const { return Live().IsValueCacheValid(); }

        // ---- IEnumeration ----
        void GetSymbolics(GenApi::StringList_t& Symbolics) { Live().GetSymbolics(Symbolics); }
        void GetEntries(GenApi::NodeList_t& Entries) { Live().GetEntries(Entries); }
        // Assignment by text takes the node's own path and does not use m_names, so an entry that
        // has no C++ value can still be set this way. The view is returned instead of the node, so
        // a chained call passes the check for a live map again.
        GenApi::IEnumeration& operator=(const gcstring& ValueStr)
        {
            Live() = ValueStr;
            return *this;
        }
        void SetIntValue(int64_t Value, bool Verify = true) { Live().SetIntValue(Value, Verify); }
        gcstring operator*() { return *Live(); }
        // Yields the integer stored by the node, which may differ from the C++ value that GetValue
        // returns for the same entry.
        int64_t GetIntValue(bool Verify = false, bool IgnoreCache = false) { return Live().GetIntValue(Verify, IgnoreCache); }
        GenApi::IEnumEntry* GetEntryByName(const gcstring& Symbolic) { return Live().GetEntryByName(Symbolic); }
        // Takes the node's integer. The overload for E further down takes the C++ value and goes
        // by name, so a cast between the two argument types can select a different entry.
        GenApi::IEnumEntry* GetEntry(const int64_t IntValue) { return Live().GetEntry(IntValue); }
        GenApi::IEnumEntry* GetCurrentEntry(bool Verify = false, bool IgnoreCache = false)
        {
            return Live().GetCurrentEntry(Verify, IgnoreCache);
        }

        // ---- IEnumerationT<E> ----
        void SetValue(E Value, bool Verify = true)
        {
            Engine::CallPin pin; // the entry stays whole while it is used, whatever ends its map
            // Null covers two cases: the value lies outside the list of names, or the node has no
            // entry of that name. For TLTypeEnum with its seven initial names, a value cast from 7
            // falls under the first and ends in the invalid argument error.
            GenApi::IEnumEntry* entry = EntryOf(Value);
            if (!entry)
                GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "The value " + std::to_string((int)Value) + " of " +
                    EnumNames<E>::type + " has no entry in the node '" + NodeName() + "'.");
            // Writes the integer that belongs to the entry and not the C++ value. Verify is handed
            // on, so the checks of the write itself are left to the node.
            Live().SetIntValue(entry->GetValue(), Verify);
        }
        // Works as SetValue with verification on. A caller who wants to skip verification has to
        // call SetValue directly.
        GenApi::IEnumeration& operator=(E Value)
        {
            SetValue(Value, true);
            return *this;
        }
        // Goes the opposite way to SetValue: from the node's current entry to its symbolic name,
        // then to the position of that name in m_names, which is the C++ value.
        E GetValue(bool Verify = false, bool IgnoreCache = false)
        {
            Engine::CallPin pin; // the entry stays whole while it is used, whatever ends its map
            GenApi::IEnumEntry* entry = Live().GetCurrentEntry(Verify, IgnoreCache);
            if (!entry)
                GC_THROW(GENICAM_ERR_RUN_TIME, "The node '" + NodeName() + "' has no current entry.");
            // The text is copied into a string of its own, so the search and the error message
            // below do not depend on a temporary returned by the entry.
            const std::string symbolic = entry->GetSymbolic().c_str();
            std::lock_guard<std::mutex> g(m_namesLock);
            // The index of the match is the result: for POEStatusEnum the symbolic "PowerOff"
            // matches at i = 1 and gives value 1. Should SetEnumReference have put the same name
            // in two slots, the lower value wins.
            for (size_t i = 0; i < m_names.size(); ++i)
                if (m_names[i] == symbolic)
                    return static_cast<E>(i);
            // Reached when the node is on an entry that the list does not know. It is an error
            // because no enumerator of E could stand for it.
            GC_THROW(GENICAM_ERR_RUN_TIME, "The entry '" + symbolic + "' of the node '" + NodeName() +
                "' has no value in " + EnumNames<E>::type + ".");
        }
        E operator()() { return GetValue(); }
        // Unlike SetValue this does not throw for a value without an entry but returns null, so
        // the caller has to test the result.
        GenApi::IEnumEntry* GetEntry(const E Value) { return EntryOf(Value); }

      private:
        // The gate in front of each use of m_node. The flag is read under the core's lock, and the
        // core is shared with the view, so both can still be reached after the map is gone. The
        // lock covers just the reading of the flag and is free again before the forwarded call
        // begins.
        GenApi::IEnumeration& Live() const
        {
            bool alive;
            {
                // Locked and unlocked by hand. Only a flag is copied in between, which cannot
                // throw, so no path leaves the lock held.
                m_core->lock->Lock();
                alive = m_core->alive;
                m_core->lock->Unlock();
            }
            // The throw comes after the unlock on purpose: thrown inside the block above, it would
            // leave the core's lock held for good.
            if (!alive)
                GC_THROW(GENICAM_ERR_ACCESS, "The node map holding this node has been released");
            return m_node;
        }

        // Used for building error messages. It passes through Live too, so if the map ends in the
        // meantime the caller gets the access error in place of the message being put together.
        std::string NodeName() const { return Live().GetName().c_str(); }

        // Translates a C++ value to the node's entry in two steps: the name is taken from m_names
        // under the lock, then the node is searched by that name with the lock released. Null
        // means there is no such entry.
        GenApi::IEnumEntry* EntryOf(E Value)
        {
            std::string symbolic;
            {
                std::lock_guard<std::mutex> g(m_namesLock);
                const int i = static_cast<int>(Value);
                // The comma expression calls Live only for its check. An out-of-range value on an
                // ended map thus raises the access error, as other calls do, and null is returned
                // only while the map lives.
                if (i < 0 || (size_t)i >= m_names.size())
                    return Live(), nullptr;
                // A copy and not a reference, because the string may be replaced by
                // SetEnumReference as soon as the names lock is released.
                symbolic = m_names[(size_t)i];
            }
            return Live().GetEntryByName(gcstring(symbolic.c_str()));
        }

        // Not owned, and dangling once the map has released its nodes. New methods should reach it
        // through Live and not directly.
        GenApi::IEnumeration& m_node;
        // The share keeps the lock and the alive flag in existence for as long as the view exists,
        // even if the map goes first.
        std::shared_ptr<Engine::Core> m_core;
        mutable std::mutex m_namesLock;
        // Guarded by m_namesLock. The index is the value of the enumerator, so order matters and
        // the length sets the range of accepted values.
        std::vector<std::string> m_names;
    };

    /**
     * The typed views of one node map, one per node and enumeration type, in pages of
     * their own. The group holds the map's core, so its key is not reused while it lives.
     */
    class ViewGroup
    {
      public:
        // No page is taken here. The first Make finds no room and fetches one, so a group without
        // views costs no view memory.
        explicit ViewGroup(std::shared_ptr<Engine::Core> core) : m_core(std::move(core)) {}
        // A copy would hold the same view pointers and pages, and both destructors would then end
        // the views and release the pages.
        ViewGroup(const ViewGroup&) = delete;
        ViewGroup& operator=(const ViewGroup&) = delete;

        ~ViewGroup()
        {
            // The views were built by placement new in the group's pages, so they are ended by an
            // explicit destructor call and not by delete. This has to come before the pages are
            // released, since the destructors still read the objects.
            for (auto& v : m_views)
                v.second->~View();
            for (const auto& p : m_pages)
                Engine::ReleasePages(p.first, p.second);
        }

        const std::shared_ptr<Engine::Core>& Core() const { return m_core; }

        /** From now on a check of a view's address finds it released (the views end later). */
        void MarkReleased()
        {
            // Marking by whole pages is exact enough because a group's pages hold views of this
            // one map only. The memory itself stays in place until the destructor releases it.
            for (const auto& p : m_pages)
                Engine::MarkPagesReleased(p.first, p.second);
        }

        /** True once the map has ended; a map whose lock is busy counts as live for now. */
        bool Ended() const
        {
            if (!m_core->lock->TryLock())
                return false; // the map is in use elsewhere (waiting here could deadlock)
            // Read under the lock, like the check in TypedEnumeration::Live. A group passed over
            // because its lock was busy is looked at again by the next TypedEnum call, so its
            // clean-up is delayed and not lost.
            const bool ended = !m_core->alive;
            m_core->lock->Unlock();
            return ended;
        }

        // The node's address alone would not do as a key: the same node may be viewed through
        // different enumeration types, and each such view is an object of a different class.
        template <typename E> View* Find(const void* node)
        {
            auto it = m_views.find(std::make_pair(node, std::type_index(typeid(E))));
            return it != m_views.end() ? it->second : nullptr;
        }

        // Expects that Find has returned null for the same node and type, that the node belongs to
        // this group's map, and that the cache's lock is held. The group has no lock of its own.
        template <typename E> View* Make(GenApi::IEnumeration& node)
        {
            auto key = std::make_pair(static_cast<const void*>(&node), std::type_index(typeid(E)));
            m_views.emplace(key, nullptr); // room first: nothing is made that cannot be kept
            void* mem = Allocate(sizeof(TypedEnumeration<E>));
            View* view;
            try
            {
                // The constructor copies the list of names and may therefore run out of memory,
                // hence the try. The pointer is converted to the View base here, so the address
                // stored may differ from mem.
                view = new (mem) TypedEnumeration<E>(node, m_core);
            }
            catch (...)
            {
                // The slot is taken out again when construction fails, since the destructor calls
                // through the pointers in m_views.
                m_views.erase(key);
                throw; // the memory stays with the group, unused
            }
            m_views[key] = view;
            return view;
        }

      private:
        // Hands out memory by moving m_top forward through the current page. Single pieces are
        // never given back, which is enough here because the views of a group end together.
        void* Allocate(size_t size)
        {
            // Rounds up to a multiple of 16, so that the next piece keeps the alignment of the
            // page start: 200 becomes 215 / 16 = 13, times 16 = 208, while 208 stays 208.
            size = (size + 15) / 16 * 16;
            // Both pointers are null at first, so their difference is 0 and the first call always
            // fetches a page. When a later piece does not fit, the rest of the old page is left
            // unused.
            if (static_cast<size_t>(m_end - m_top) < size)
            {
                // A view larger than the usual page size gets a block of its own size instead of
                // failing.
                const size_t bytes = std::max(size, kGroupPage);
                // node-map memory: a check of a view's address pins the thread (MarkReleased)
                char* page = static_cast<char*>(Engine::AllocatePages(bytes, true));
                // The size is kept with the address because marking and releasing the pages both
                // need it.
                m_pages.emplace_back(page, bytes);
                m_top = page;
                m_end = page + bytes;
            }
            void* p = m_top;
            m_top += size;
            return p;
        }

        // The smallest block requested. With pieces of 208 bytes, 19 views fit in one block before
        // the next is needed.
        static constexpr size_t kGroupPage = 4096;
        std::shared_ptr<Engine::Core> m_core;
        // Keyed by node address and enumeration type. The pointers refer into m_pages and are not
        // freed one by one.
        std::map<std::pair<const void*, std::type_index>, View*> m_views;
        std::vector<std::pair<char*, size_t>> m_pages;
        char* m_top = nullptr;
        char* m_end = nullptr;
    };

    struct ViewCache
    {
        // Guards the map of groups and also the contents of the groups, which TypedEnum searches
        // and extends while holding it.
        std::mutex lock;
        std::map<const void*, std::unique_ptr<ViewGroup>> groups; // by core
    };

    ViewCache& Views()
    {
        // The first call creates the cache, and the language makes that initialization safe when
        // several threads arrive at once.
        static ViewCache* cache = new ViewCache; // never destroyed: views may be reached at exit
        return *cache;
    }

    // Finds or makes the shared view for a named node: look up the node, get its map's core, clear
    // out groups of ended maps, then search the group of this core. The reference returned belongs
    // to the cache, so records must not delete it, and two records over the same map get the same
    // view.
    template <typename E> GenApi::IEnumerationT<E>& TypedEnum(GenApi::INodeMap* map, const char* name)
    {
        GenApi::IEnumeration& node = Bind<GenApi::IEnumeration>(map, name, "an enumeration");
        // The owner is asked from the node and not taken from the map argument, because the group
        // has to follow the core of the map that really holds the node.
        Engine::NodeMapImpl* owner = Engine::EngineMap(node.GetNodeMap());
        if (!owner)
            GC_THROW(CORVANTIS_ERR_INVALID_PARAMETER, std::string("The node '") + name + "' belongs to no node map.");
        // This share is held to the end of the function, so the core's address stays valid as a
        // key even if the map ends meanwhile.
        std::shared_ptr<Engine::Core> core = owner->CoreState();
        ViewCache& cache = Views();
        {
            // The views of maps that have ended go (their records refer to released
            // addresses). Another thread may have checked a view and be on its way into it:
            // the views are marked released now and end once such threads have moved on.
            std::lock_guard<std::mutex> g(cache.lock);
            // The loop header does not advance the iterator, because an erased element must not be
            // stepped from. A live group advances by hand, and an ended one continues from the
            // iterator that erase returns.
            for (auto it = cache.groups.begin(); it != cache.groups.end();)
            {
                if (!it->second->Ended())
                {
                    ++it;
                    continue;
                }
                it->second->MarkReleased();
                // Ownership is taken out of the unique_ptr before the erase. Otherwise erasing the
                // element would delete the group at once, while a thread might still be entering
                // one of its views.
                ViewGroup* ended = it->second.release();
                it = cache.groups.erase(it);
                Engine::ReclaimLater([ended] { delete ended; }, false);
            }
        }
        Engine::ReclaimDue(); // outside the cache's lock
        // The lock was free for a moment, so another thread may have added the group or the view
        // meanwhile. That is why both are looked up from here on and nothing is carried over from
        // the sweep.
        std::lock_guard<std::mutex> g(cache.lock);
        try
        {
            std::unique_ptr<ViewGroup>& group = cache.groups[core.get()];
            if (!group)
                group.reset(new ViewGroup(core));
            // Searching first is what makes the view unique for its node and type: a second record
            // bound to the same node receives the existing view.
            View* view = group->Find<E>(&node);
            if (!view)
                view = group->Make<E>(node);
            // View and IEnumerationT<E> are separate bases of the same object, so the conversion
            // has to be made at run time through the full object. It fits because the key contains
            // the type E.
            return dynamic_cast<GenApi::IEnumerationT<E>&>(*view);
        }
        catch (const std::bad_alloc&)
        {
            // Running out of memory while the group or the view is being made is reported as the
            // SDK's own error, so callers need not handle std::bad_alloc from this block.
            GC_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Not enough memory for the node.");
        }
    }

    /** The stand-in for released views of enumeration E: a view of no live node. */
    template <typename E> void* RetiredView()
    {
        static TypedEnumeration<E>* view = [] {
            auto core = std::make_shared<Engine::Core>();
            // Live locks through this pointer before it looks at the flag, so a core without a
            // lock could not even report that its map has ended.
            core->lock = std::make_shared<GenApi::CLock>();
            core->alive = false;
            // A node is needed only because the view holds a reference, which has to be bound to
            // something. With the flag above false, Live throws before it returns it.
            GenApi::IEnumeration& node = dynamic_cast<GenApi::IEnumeration&>(*Engine::RetiredNode(GenApi::intfIEnumeration));
            return new TypedEnumeration<E>(node, core); // never destroyed: stale references may be used at exit
        }();
        // The pointer is converted to IEnumerationT<E> before its type is dropped, since that base
        // may lie at another address than the view. Whoever receives the void pointer has to cast
        // it back to exactly that type.
        return static_cast<void*>(static_cast<GenApi::IEnumerationT<E>*>(view));
    }

    /** Records built by the embedding objects' constructors refer here until they are bound. */
    enum PlaceholderKind
    {
        // The values index both the maps and the names in Placeholder, so they start at 0 without
        // gaps, and their order has to match the list of names there.
        PH_SYSTEM,
        PH_INTERFACE,
        PH_STREAM,
        PH_DEVICE,
        // Not a kind but the number of kinds, used as the array size. It has to stay last, and it
        // must not be passed to Placeholder.
        PH_COUNT
    };

    // Builds each placeholder map on first request and then returns the same one, so
    // default-constructed records of one kind share it instead of parsing the description again.
    GenApi::INodeMap& Placeholder(PlaceholderKind kind)
    {
        // Held through the whole build, so two threads asking for the same kind cannot both load
        // it. A thread that wants another kind waits as well.
        static std::mutex lock;
        // Starts with null pointers. Null means not built yet, which is also the state after a
        // failed build.
        static Engine::NodeMapImpl* maps[PH_COUNT] = {};
        std::lock_guard<std::mutex> g(lock);
        if (!maps[kind])
        {
            static const char* const names[PH_COUNT] = {"TLSystem", "TLInterface", "TLStream", "TLDevice"};
            // The last branch is the default and serves PH_DEVICE. A new kind needs its own
            // condition here, or it would silently load the device description.
            const std::string& xml = kind == PH_SYSTEM ? Sim::SystemDescription()
                : kind == PH_INTERFACE                  ? Sim::InterfaceDescription()
                : kind == PH_STREAM                     ? Sim::StreamDescription()
                                                        : Sim::DeviceDescription();
            // Never connected and never freed: its nodes answer every value access with an error.
            std::unique_ptr<Engine::NodeMapImpl> map(new Engine::NodeMapImpl(names[kind]));
            // The map is still owned by the unique_ptr during loading. If this throws, the map is
            // freed, the slot stays null, and the next call tries again.
            map->LoadXMLFromString(gcstring(xml.c_str()));
            maps[kind] = map.release();
        }
        return *maps[kind];
    }
} // namespace

    // Every member is a reference, so all nodes have to be found while the record is being
    // constructed. The first missing or mismatched node throws, and no partly bound record comes
    // into being. TLType is the one member that goes through the view cache; the others refer to
    // the engine's nodes.
    TransportLayerSystem::TransportLayerSystem(GenApi::INodeMap* nodeMapTLDevice)
        : EnumerateGEVInterfaces(Bind<GenApi::IBoolean>(nodeMapTLDevice, "EnumerateGEVInterfaces", "a boolean")),
          TLID(Bind<GenApi::IString>(nodeMapTLDevice, "TLID", "a string")),
          TLVendorName(Bind<GenApi::IString>(nodeMapTLDevice, "TLVendorName", "a string")),
          TLModelName(Bind<GenApi::IString>(nodeMapTLDevice, "TLModelName", "a string")),
          TLVersion(Bind<GenApi::IString>(nodeMapTLDevice, "TLVersion", "a string")),
          TLFileName(Bind<GenApi::IString>(nodeMapTLDevice, "TLFileName", "a string")),
          TLDisplayName(Bind<GenApi::IString>(nodeMapTLDevice, "TLDisplayName", "a string")),
          TLPath(Bind<GenApi::IString>(nodeMapTLDevice, "TLPath", "a string")),
          TLType(TypedEnum<TLTypeEnum>(nodeMapTLDevice, "TLType")),
          GenTLVersionMajor(Bind<GenApi::IInteger>(nodeMapTLDevice, "GenTLVersionMajor", "an integer")),
          GenTLVersionMinor(Bind<GenApi::IInteger>(nodeMapTLDevice, "GenTLVersionMinor", "an integer")),
          GenTLSFNCVersionMajor(Bind<GenApi::IInteger>(nodeMapTLDevice, "GenTLSFNCVersionMajor", "an integer")),
          GenTLSFNCVersionMinor(Bind<GenApi::IInteger>(nodeMapTLDevice, "GenTLSFNCVersionMinor", "an integer")),
          GenTLSFNCVersionSubMinor(Bind<GenApi::IInteger>(nodeMapTLDevice, "GenTLSFNCVersionSubMinor", "an integer")),
          GevVersionMajor(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevVersionMajor", "an integer")),
          GevVersionMinor(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevVersionMinor", "an integer")),
          InterfaceUpdateList(Bind<GenApi::ICommand>(nodeMapTLDevice, "InterfaceUpdateList", "a command")),
          InterfaceSelector(Bind<GenApi::IInteger>(nodeMapTLDevice, "InterfaceSelector", "an integer")),
          InterfaceID(Bind<GenApi::IString>(nodeMapTLDevice, "InterfaceID", "a string")),
          InterfaceDisplayName(Bind<GenApi::IString>(nodeMapTLDevice, "InterfaceDisplayName", "a string")),
          GevInterfaceMACAddress(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceMACAddress", "an integer")),
          GevInterfaceDefaultIPAddress(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceDefaultIPAddress", "an integer")),
          GevInterfaceDefaultSubnetMask(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceDefaultSubnetMask", "an integer")),
          GevInterfaceDefaultGateway(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceDefaultGateway", "an integer"))
    {
    }

    // References cannot be left unset, so a record without a map borrows the shared placeholder. A
    // node missing from the description used there would make this constructor throw.
    TransportLayerSystem::TransportLayerSystem() : TransportLayerSystem(&Placeholder(PH_SYSTEM))
    {
    }

    // Nothing to release: the members are references, the nodes belong to their map, and the typed
    // view belongs to the cache.
    TransportLayerSystem::~TransportLayerSystem()
    {
    }

    // Applies to records created by a new expression. One embedded as a member of another object
    // lies in that object's memory and does not pass through here.
    void* TransportLayerSystem::operator new(size_t size) { return Engine::AllocatePages(size); }
    // The size is taken from the sized form of delete, because releasing pages needs the same size
    // that was requested and none is stored with the record.
    void TransportLayerSystem::operator delete(void* p, size_t size) { Engine::ReleasePages(p, size); }

    // Points the record at another map. A reference member cannot be made to refer to something
    // else, so the record is ended and built again at the same address, which keeps the object
    // that embeds it in place.
    TransportLayerSystem& TransportLayerSystem::operator=(GenApi::INodeMap& nodeMap)
    {
        // Built aside first: a map that lacks a node leaves this record as it was.
        { TransportLayerSystem check(&nodeMap); }
        // Done only after the trial record has been built, which shows that every node exists and
        // has the right kind. The trial also creates the typed view, so the second build finds it
        // in the cache.
        this->~TransportLayerSystem();
        new (this) TransportLayerSystem(&nodeMap);
        return *this;
    }

    // The right side is a node map, so this selects the rebinding operator above and not a copy of
    // another record.
    void TransportLayerBinding::Bind(TransportLayerSystem& record, GenApi::INodeMap& nodeMap)
    {
        record = nodeMap;
    }

    // Some names, such as InterfaceID and GevInterfaceMACAddress, also occur in the system record.
    // Each is looked up in the map given here, so the two records refer to different nodes when
    // built over different maps. The four enumeration members share one view group, as their nodes
    // belong to one map.
    TransportLayerInterface::TransportLayerInterface(GenApi::INodeMap* nodeMapTLDevice)
        : InterfaceID(Bind<GenApi::IString>(nodeMapTLDevice, "InterfaceID", "a string")),
          InterfaceDisplayName(Bind<GenApi::IString>(nodeMapTLDevice, "InterfaceDisplayName", "a string")),
          InterfaceType(TypedEnum<InterfaceTypeEnum>(nodeMapTLDevice, "InterfaceType")),
          GevInterfaceGatewaySelector(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceGatewaySelector", "an integer")),
          GevInterfaceGateway(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceGateway", "an integer")),
          GevInterfaceMACAddress(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceMACAddress", "an integer")),
          GevInterfaceSubnetSelector(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceSubnetSelector", "an integer")),
          GevInterfaceSubnetIPAddress(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceSubnetIPAddress", "an integer")),
          GevInterfaceSubnetMask(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceSubnetMask", "an integer")),
          GevInterfaceTransmitLinkSpeed(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceTransmitLinkSpeed", "an integer")),
          GevInterfaceReceiveLinkSpeed(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceReceiveLinkSpeed", "an integer")),
          GevInterfaceMTU(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevInterfaceMTU", "an integer")),
          POEStatus(TypedEnum<POEStatusEnum>(nodeMapTLDevice, "POEStatus")),
          FilterDriverStatus(TypedEnum<FilterDriverStatusEnum>(nodeMapTLDevice, "FilterDriverStatus")),
          GevActionDeviceKey(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevActionDeviceKey", "an integer")),
          GevActionGroupKey(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevActionGroupKey", "an integer")),
          GevActionGroupMask(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevActionGroupMask", "an integer")),
          GevActionTime(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevActionTime", "an integer")),
          ActionCommand(Bind<GenApi::ICommand>(nodeMapTLDevice, "ActionCommand", "a command")),
          DeviceUnlock(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceUnlock", "a string")),
          DeviceUpdateList(Bind<GenApi::ICommand>(nodeMapTLDevice, "DeviceUpdateList", "a command")),
          DeviceCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "DeviceCount", "an integer")),
          DeviceSelector(Bind<GenApi::IInteger>(nodeMapTLDevice, "DeviceSelector", "an integer")),
          DeviceID(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceID", "a string")),
          DeviceVendorName(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceVendorName", "a string")),
          DeviceModelName(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceModelName", "a string")),
          DeviceSerialNumber(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceSerialNumber", "a string")),
          DeviceAccessStatus(TypedEnum<DeviceAccessStatusEnum>(nodeMapTLDevice, "DeviceAccessStatus")),
          GevDeviceIPAddress(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceIPAddress", "an integer")),
          GevDeviceSubnetMask(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceSubnetMask", "an integer")),
          GevDeviceGateway(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceGateway", "an integer")),
          GevDeviceMACAddress(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceMACAddress", "an integer")),
          IncompatibleDeviceCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "IncompatibleDeviceCount", "an integer")),
          IncompatibleDeviceSelector(Bind<GenApi::IInteger>(nodeMapTLDevice, "IncompatibleDeviceSelector", "an integer")),
          IncompatibleDeviceID(Bind<GenApi::IString>(nodeMapTLDevice, "IncompatibleDeviceID", "a string")),
          IncompatibleDeviceVendorName(Bind<GenApi::IString>(nodeMapTLDevice, "IncompatibleDeviceVendorName", "a string")),
          IncompatibleDeviceModelName(Bind<GenApi::IString>(nodeMapTLDevice, "IncompatibleDeviceModelName", "a string")),
          IncompatibleGevDeviceIPAddress(Bind<GenApi::IInteger>(nodeMapTLDevice, "IncompatibleGevDeviceIPAddress", "an integer")),
          IncompatibleGevDeviceSubnetMask(Bind<GenApi::IInteger>(nodeMapTLDevice, "IncompatibleGevDeviceSubnetMask", "an integer")),
          IncompatibleGevDeviceMACAddress(Bind<GenApi::IInteger>(nodeMapTLDevice, "IncompatibleGevDeviceMACAddress", "an integer")),
          GevDeviceForceIP(Bind<GenApi::ICommand>(nodeMapTLDevice, "GevDeviceForceIP", "a command")),
          GevDeviceForceIPAddress(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceForceIPAddress", "an integer")),
          GevDeviceForceSubnetMask(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceForceSubnetMask", "an integer")),
          GevDeviceForceGateway(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceForceGateway", "an integer")),
          GevDeviceAutoForceIP(Bind<GenApi::ICommand>(nodeMapTLDevice, "GevDeviceAutoForceIP", "a command")),
          HostAdapterName(Bind<GenApi::IString>(nodeMapTLDevice, "HostAdapterName", "a string")),
          HostAdapterVendor(Bind<GenApi::IString>(nodeMapTLDevice, "HostAdapterVendor", "a string")),
          HostAdapterDriverVersion(Bind<GenApi::IString>(nodeMapTLDevice, "HostAdapterDriverVersion", "a string"))
    {
    }

    // The interface placeholder is built when the first record of this kind is
    // default-constructed, and later ones reuse it.
    TransportLayerInterface::TransportLayerInterface() : TransportLayerInterface(&Placeholder(PH_INTERFACE))
    {
    }

    TransportLayerInterface::~TransportLayerInterface()
    {
    }

    // Paired with the sized delete below: memory from AllocatePages has to go back through
    // ReleasePages and not to the general heap.
    void* TransportLayerInterface::operator new(size_t size) { return Engine::AllocatePages(size); }
    void TransportLayerInterface::operator delete(void* p, size_t size) { Engine::ReleasePages(p, size); }

    // Rebinds in two passes over the map, a trial and the real one, so each node is looked up
    // twice. That is the price for keeping the old binding when the new map does not fit.
    TransportLayerInterface& TransportLayerInterface::operator=(GenApi::INodeMap& nodeMap)
    {
        // Built aside first: a map that lacks a node leaves this record as it was.
        { TransportLayerInterface check(&nodeMap); }
        // From here until the rebuild is finished the record must not be used by another thread,
        // since its members are being replaced and no lock is taken.
        this->~TransportLayerInterface();
        new (this) TransportLayerInterface(&nodeMap);
        return *this;
    }

    void TransportLayerBinding::Bind(TransportLayerInterface& record, GenApi::INodeMap& nodeMap)
    {
        record = nodeMap;
    }

    // Of the three enumeration members, the first to be initialized creates the view group of this
    // map and the other two find it. StreamBufferCountManual and StreamBufferCountMax are plain
    // integer nodes and are not connected with the count mode by this code.
    TransportLayerStream::TransportLayerStream(GenApi::INodeMap* nodeMapTLDevice)
        : StreamID(Bind<GenApi::IString>(nodeMapTLDevice, "StreamID", "a string")),
          StreamType(TypedEnum<StreamTypeEnum>(nodeMapTLDevice, "StreamType")),
          StreamBufferCountManual(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamBufferCountManual", "an integer")),
          StreamBufferCountResult(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamBufferCountResult", "an integer")),
          StreamBufferCountMax(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamBufferCountMax", "an integer")),
          StreamBufferCountMode(TypedEnum<StreamBufferCountModeEnum>(nodeMapTLDevice, "StreamBufferCountMode")),
          StreamBufferHandlingMode(TypedEnum<StreamBufferHandlingModeEnum>(nodeMapTLDevice, "StreamBufferHandlingMode")),
          StreamAnnounceBufferMinimum(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamAnnounceBufferMinimum", "an integer")),
          StreamAnnouncedBufferCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamAnnouncedBufferCount", "an integer")),
          StreamStartedFrameCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamStartedFrameCount", "an integer")),
          StreamDeliveredFrameCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamDeliveredFrameCount", "an integer")),
          StreamLostFrameCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamLostFrameCount", "an integer")),
          StreamInputBufferCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamInputBufferCount", "an integer")),
          StreamOutputBufferCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamOutputBufferCount", "an integer")),
          StreamCRCCheckEnable(Bind<GenApi::IBoolean>(nodeMapTLDevice, "StreamCRCCheckEnable", "a boolean")),
          GevPacketResendMode(Bind<GenApi::IBoolean>(nodeMapTLDevice, "GevPacketResendMode", "a boolean")),
          GevMaximumNumberResendRequests(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevMaximumNumberResendRequests", "an integer")),
          GevPacketResendTimeout(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevPacketResendTimeout", "an integer")),
          StreamIsGrabbing(Bind<GenApi::IBoolean>(nodeMapTLDevice, "StreamIsGrabbing", "a boolean")),
          StreamChunkCountMaximum(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamChunkCountMaximum", "an integer")),
          StreamBufferAlignment(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamBufferAlignment", "an integer")),
          GevTotalPacketCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevTotalPacketCount", "an integer")),
          GevFailedPacketCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevFailedPacketCount", "an integer")),
          GevResendPacketCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevResendPacketCount", "an integer")),
          StreamFailedBufferCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamFailedBufferCount", "an integer")),
          GevResendRequestCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevResendRequestCount", "an integer")),
          StreamBlockTransferSize(Bind<GenApi::IInteger>(nodeMapTLDevice, "StreamBlockTransferSize", "an integer"))
    {
    }

    // Until a real stream map is bound, the members refer to valid nodes of the placeholder, so
    // the references themselves never dangle.
    TransportLayerStream::TransportLayerStream() : TransportLayerStream(&Placeholder(PH_STREAM))
    {
    }

    TransportLayerStream::~TransportLayerStream()
    {
    }

    void* TransportLayerStream::operator new(size_t size) { return Engine::AllocatePages(size); }
    void TransportLayerStream::operator delete(void* p, size_t size) { Engine::ReleasePages(p, size); }

    // Returns the same object, now bound to the new map. References held to the record stay
    // usable, but a reference copied earlier from one of its members still leads to the old map's
    // node.
    TransportLayerStream& TransportLayerStream::operator=(GenApi::INodeMap& nodeMap)
    {
        // Built aside first: a map that lacks a node leaves this record as it was.
        { TransportLayerStream check(&nodeMap); }
        // Ending the old binding does not touch the old map or its views. Those views stay in the
        // cache until a later TypedEnum call finds that map ended.
        this->~TransportLayerStream();
        new (this) TransportLayerStream(&nodeMap);
        return *this;
    }

    void TransportLayerBinding::Bind(TransportLayerStream& record, GenApi::INodeMap& nodeMap)
    {
        record = nodeMap;
    }

    // The widest use of typed views, with seven enumeration members in one group. Each calls
    // TypedEnum, so each also sweeps the groups of ended maps. Adding a member means that every
    // device description, the placeholder's included, must contain its node, or construction
    // fails.
    TransportLayerDevice::TransportLayerDevice(GenApi::INodeMap* nodeMapTLDevice)
        : DeviceID(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceID", "a string")),
          DeviceSerialNumber(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceSerialNumber", "a string")),
          DeviceVendorName(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceVendorName", "a string")),
          DeviceModelName(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceModelName", "a string")),
          DeviceType(TypedEnum<DeviceTypeEnum>(nodeMapTLDevice, "DeviceType")),
          DeviceDisplayName(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceDisplayName", "a string")),
          DeviceAccessStatus(TypedEnum<DeviceAccessStatusEnum>(nodeMapTLDevice, "DeviceAccessStatus")),
          DeviceVersion(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceVersion", "a string")),
          DeviceUserID(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceUserID", "a string")),
          DeviceDriverVersion(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceDriverVersion", "a string")),
          DeviceIsUpdater(Bind<GenApi::IBoolean>(nodeMapTLDevice, "DeviceIsUpdater", "a boolean")),
          GevCCP(TypedEnum<GevCCPEnum>(nodeMapTLDevice, "GevCCP")),
          GUIXMLLocation(TypedEnum<GUIXMLLocationEnum>(nodeMapTLDevice, "GUIXMLLocation")),
          GUIXMLPath(Bind<GenApi::IString>(nodeMapTLDevice, "GUIXMLPath", "a string")),
          GenICamXMLLocation(TypedEnum<GenICamXMLLocationEnum>(nodeMapTLDevice, "GenICamXMLLocation")),
          GenICamXMLPath(Bind<GenApi::IString>(nodeMapTLDevice, "GenICamXMLPath", "a string")),
          GevDeviceIPAddress(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceIPAddress", "an integer")),
          GevDeviceSubnetMask(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceSubnetMask", "an integer")),
          GevDeviceMACAddress(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceMACAddress", "an integer")),
          GevDeviceGateway(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceGateway", "an integer")),
          DeviceLinkSpeed(Bind<GenApi::IInteger>(nodeMapTLDevice, "DeviceLinkSpeed", "an integer")),
          GevVersionMajor(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevVersionMajor", "an integer")),
          GevVersionMinor(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevVersionMinor", "an integer")),
          GevDeviceModeIsBigEndian(Bind<GenApi::IBoolean>(nodeMapTLDevice, "GevDeviceModeIsBigEndian", "a boolean")),
          GevDeviceReadAndWriteTimeout(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceReadAndWriteTimeout", "an integer")),
          GevDeviceMaximumRetryCount(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceMaximumRetryCount", "an integer")),
          GevDevicePort(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDevicePort", "an integer")),
          GevDeviceDiscoverMaximumPacketSize(Bind<GenApi::ICommand>(nodeMapTLDevice, "GevDeviceDiscoverMaximumPacketSize", "a command")),
          GevDeviceMaximumPacketSize(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceMaximumPacketSize", "an integer")),
          GevDeviceIsWrongSubnet(Bind<GenApi::IBoolean>(nodeMapTLDevice, "GevDeviceIsWrongSubnet", "a boolean")),
          GevDeviceAutoForceIP(Bind<GenApi::ICommand>(nodeMapTLDevice, "GevDeviceAutoForceIP", "a command")),
          GevDeviceForceIP(Bind<GenApi::ICommand>(nodeMapTLDevice, "GevDeviceForceIP", "a command")),
          GevDeviceForceIPAddress(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceForceIPAddress", "an integer")),
          GevDeviceForceSubnetMask(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceForceSubnetMask", "an integer")),
          GevDeviceForceGateway(Bind<GenApi::IInteger>(nodeMapTLDevice, "GevDeviceForceGateway", "an integer")),
          DeviceMulticastMonitorMode(Bind<GenApi::IBoolean>(nodeMapTLDevice, "DeviceMulticastMonitorMode", "a boolean")),
          DeviceEndianessMechanism(TypedEnum<DeviceEndianessMechanismEnum>(nodeMapTLDevice, "DeviceEndianessMechanism")),
          DeviceInstanceId(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceInstanceId", "a string")),
          DeviceLocation(Bind<GenApi::IString>(nodeMapTLDevice, "DeviceLocation", "a string")),
          DeviceCurrentSpeed(TypedEnum<DeviceCurrentSpeedEnum>(nodeMapTLDevice, "DeviceCurrentSpeed")),
          DeviceU3VProtocol(Bind<GenApi::IBoolean>(nodeMapTLDevice, "DeviceU3VProtocol", "a boolean"))
    {
    }

    // Shares the placeholder with other unbound device records, so a node's address does not tell
    // one unbound record from another.
    TransportLayerDevice::TransportLayerDevice() : TransportLayerDevice(&Placeholder(PH_DEVICE))
    {
    }

    TransportLayerDevice::~TransportLayerDevice()
    {
    }

    // Called with the size of the object, which the matching delete receives again. A class
    // derived from this one would pass its own, larger size to both.
    void* TransportLayerDevice::operator new(size_t size) { return Engine::AllocatePages(size); }
    void TransportLayerDevice::operator delete(void* p, size_t size) { Engine::ReleasePages(p, size); }

    // A map that lacks a node throws from the trial record, before the destructor below is
    // reached, and the caller sees the error from Lookup or Bind unchanged.
    TransportLayerDevice& TransportLayerDevice::operator=(GenApi::INodeMap& nodeMap)
    {
        // Built aside first: a map that lacks a node leaves this record as it was.
        { TransportLayerDevice check(&nodeMap); }
        // An explicit destructor call ends the object but keeps its memory, which the next line
        // uses for the new one.
        this->~TransportLayerDevice();
        new (this) TransportLayerDevice(&nodeMap);
        return *this;
    }

    void TransportLayerBinding::Bind(TransportLayerDevice& record, GenApi::INodeMap& nodeMap)
    {
        record = nodeMap;
    }

    void* RetiredTLEnumeration(const char* enumType)
    {
        static const std::pair<const char*, void* (*)()> kViews[] = {
#define CORV_TL_RETIRED(E) {EnumNames<E>::type, &RetiredView<E>}
            CORV_TL_RETIRED(TLTypeEnum), CORV_TL_RETIRED(InterfaceTypeEnum), CORV_TL_RETIRED(POEStatusEnum),
            CORV_TL_RETIRED(FilterDriverStatusEnum), CORV_TL_RETIRED(DeviceAccessStatusEnum),
            CORV_TL_RETIRED(StreamTypeEnum), CORV_TL_RETIRED(StreamBufferCountModeEnum),
            CORV_TL_RETIRED(StreamBufferHandlingModeEnum), CORV_TL_RETIRED(DeviceTypeEnum), CORV_TL_RETIRED(GevCCPEnum),
            CORV_TL_RETIRED(GUIXMLLocationEnum), CORV_TL_RETIRED(GenICamXMLLocationEnum),
            CORV_TL_RETIRED(DeviceEndianessMechanismEnum), CORV_TL_RETIRED(DeviceCurrentSpeedEnum),
#undef CORV_TL_RETIRED
        };
        // Compares the characters and not the pointers, since the caller's text need not be the
        // same literal. Case and spelling have to agree exactly.
        for (const auto& v : kViews)
            if (!std::strcmp(enumType, v.first))
                return v.second();
        // An unknown name is answered with null and not with an exception, so the caller has to
        // test for it.
        return nullptr;
    }

} // namespace Corvantis
