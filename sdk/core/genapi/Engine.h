// The GenICam node engine: node map and the node kinds behind the GenApi interfaces.
#ifndef CORV_GENAPI_ENGINE_H
#define CORV_GENAPI_ENGINE_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "CorvGenApi/GenApi.h"
#include "events/CallProgress.h"
#include "Errors.h"
#include "Formula.h"

namespace Corvantis
{
namespace GenApi
{
namespace Engine
{
    class NodeBase;
    class NodeMapImpl;
    class PortNode;

    using GenICam::gcstring;

    /**
     * One callback registration on a node. Every registration is listed, so that a fork
     * finds each whole (ForkPrepareCallbacks takes their locks last of all, nothing being
     * taken under them), and the child forgets the calls of the parent's other threads:
     * a thread that is not in the child has left every call, and a removal there waits
     * for none of them.
     */
    struct Registration
    {
        CNodeCallback* callback = nullptr;
        CallbackHandleType handle = 0;
        Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        /** Marks the start of a call; false once the registration is removed. */
        bool Enter();
        void Leave();
        /**
         * Removes the registration; with wait, waits for its calls on other threads, until
         * none has ended for a second (a callback may wait for what the caller holds): then
         * the calls go on, and the callback is destroyed when the last one ends.  False when
         * the wait gave up.
         */
        bool Kill(bool wait);
        ~Registration();

        static void ForkPrepareCallbacks();
        static void ForkParentCallbacks();
        static void ForkChildCallbacks();

      private:
        std::mutex m_mutex;
        std::condition_variable m_cv;
        std::vector<std::thread::id> m_callers;
        // their CPU clocks, each set as its thread starts a call (a removal's wait sees
        // a call that works get on)
        std::map<std::thread::id, clockid_t> m_clocks;
        bool m_dead = false;
        bool m_destroyed = false;
        Registration* m_prev = nullptr; // the list of registrations (its own lock)
        Registration* m_next = nullptr;
    };

    /** Calls a registration's callback for one moment. */
    void Invoke(const std::shared_ptr<Registration>& reg, ECallbackType type);

    /**
     * State shared by the nodes of one load of a node map. When the map is
     * cleared or destroyed, alive turns false and the nodes refuse every call;
     * the nodes themselves are gone then, the core may stay (typed views keep it).
     */
    struct Core
    {
        std::shared_ptr<CLock> lock;
        bool alive = true;
        int depth = 0;                    // nesting of public calls on the locking thread
        std::vector<NodeBase*> pending;   // nodes whose callbacks are due
        NodeMapImpl* map = nullptr;
        // Changes behind the map's back (its owner rewrote registers): a count the owner
        // raises without any lock; the map's calls catch up with it under the map's lock
        // (CatchUpOutsideChanges), so nothing that holds the map's lock ever waits for a
        // lock of the owner's to drop what the map cached.
        std::shared_ptr<const std::atomic<uint64_t>> outsideChanges;
        uint64_t outsideSeen = 0;
        // The map's record that the thread holding its lock called into the interpreter from
        // a callback inside the lock (BeginInterpreterCall), which a fork reads without the lock.
        std::shared_ptr<std::atomic<bool>> heldIntoInterpreter;
    };

    /** Drops what the map caches when its owner has counted changes since (map lock held). */
    void CatchUpOutsideChanges(Core& core);

    /** An element (or attribute) of a node's XML description. */
    struct RawProp
    {
        std::string name;
        std::string value;
        std::vector<std::pair<std::string, std::string>> attrs;
        int line = 0;
        std::string Attr(const std::string& n) const
        {
            for (const auto& a : attrs)
                if (a.first == n) return a.second;
            return std::string();
        }
    };

    /** A numeric property given as a constant or as a pointer to a node. */
    struct NumProp
    {
        bool present = false;
        NodeBase* node = nullptr;
        int64_t i = 0;
        double d = 0;
    };

    /** Register location, length and caching of a register-backed node. */
    struct RegInfo
    {
        int64_t address = 0;                             // sum of the Address elements
        std::vector<NodeBase*> pAddress;                 // added
        NodeBase* pIndex = nullptr;
        NumProp offset;                                  // stride of pIndex
        NumProp length;
        PortNode* port = nullptr;
        EAccessMode access = RO;
        ECachingMode caching = WriteThrough;
        EEndianess endian = LittleEndian;
        ESign sign = Unsigned;
        // cache
        bool cacheValid = false;
        int64_t cacheAddress = 0;
        std::vector<uint8_t> cache;
    };

    /**
     * Memory of node and node-map objects (Quarantine.cpp): an address handed out is never
     * handed out again. Released pages and their range go back to the system while a bit
     * per page stays, so a reference that outlived its object is told apart from a live one.
     */
    void* AllocatePages(size_t bytes, bool nodeMapMemory = false);
    void ReleasePages(void* p, size_t bytes);
    /**
     * Gives back the pages of [p + keep, p + bytes) of an allocation that nothing was
     * made in; the allocation is keep bytes from then on.
     */
    void ShrinkPages(void* p, size_t bytes, size_t keep);
    /** True for an address inside pages released before. */
    bool IsReleased(const void* p);
    /** True for an address inside pages of AllocatePages, live or released. */
    bool IsPageMemory(const void* p);
    /**
     * A call that checks an address with IsReleased after PinPages may use the memory
     * there until UnpinPages: pages released meanwhile stay mapped until no call is pinned.
     */
    void PinPages();
    void UnpinPages();

    /**
     * Teardown on one thread while another is on its way into the object: IsReleased pins
     * its thread until the thread's outermost engine call ends, and every engine call pins
     * its thread for its length (EnterCall / LeaveCall). ReclaimLater runs run once every
     * thread pinned now has been unpinned since (at once when there is none), after the
     * reclaims asked for before it; the caller marks the memory released first
     * (MarkPagesReleased), so that a check from then on refuses it. Only node-map memory
     * (AllocatePages with nodeMapMemory) pins on a check: nothing else is reclaimed so.
     */
    void EnterCall();
    void LeaveCall();
    /** Keeps its thread pinned over several engine calls whose results the later ones use. */
    struct CallPin
    {
        CallPin() { EnterCall(); }
        ~CallPin() { LeaveCall(); }
        CallPin(const CallPin&) = delete;
        CallPin& operator=(const CallPin&) = delete;
    };
    void ReclaimLater(std::function<void()> run, bool runDue = true);
    /** Runs the reclaims that are due (ReclaimLater with runDue false leaves them, under a lock). */
    void ReclaimDue();
    void MarkPagesReleased(void* p, size_t bytes);
    /** Marks the pages released now; they go back to the system as ReclaimLater allows. */
    void ReleasePagesLater(void* p, size_t bytes);

    /**
     * Small objects (up to 256 bytes), several to a page of the memory above. An object
     * given back with ReleaseSlot stays where it is and must be left inert (it answers
     * every call with an error): its page goes back to the system once every object on it
     * was given back, and from then on IsReleased holds for its address.
     */
    void* AllocateSlot(size_t size);
    void ReleaseSlot(void* p);

    /** Deleter of an object made in pages of its own: destroys it, then releases the pages. */
    template <class T> struct PageDeleter
    {
        void operator()(T* p) const
        {
            p->~T();
            ReleasePages(p, sizeof(T));
        }
    };

    /**
     * A T made in pages of its own by place(memory) (a placement new there, so a caller
     * with access to a protected constructor can make it), owned by the result.
     */
    template <class T, class F> std::shared_ptr<T> PlaceInPages(F place)
    {
        void* mem = AllocatePages(sizeof(T));
        T* p;
        try
        {
            p = place(mem);
        }
        catch (...)
        {
            ReleasePages(mem, sizeof(T));
            throw;
        }
        return std::shared_ptr<T>(p, PageDeleter<T>());
    }

    /** A T made with args in pages of its own, owned by the result. */
    template <class T, class... A> std::shared_ptr<T> MakeInPages(A&&... args)
    {
        return PlaceInPages<T>([&](void* mem) { return new (mem) T(std::forward<A>(args)...); });
    }

    /** The node objects of one load of a node map, in pages of their own. */
    class NodeArena
    {
      public:
        NodeArena() {}
        ~NodeArena();
        NodeArena(const NodeArena&) = delete;
        NodeArena& operator=(const NodeArena&) = delete;

        void* Allocate(size_t size);
        /** Takes back the last allocation (a node made and dropped while loading); else nothing. */
        void Free(void* p, size_t size);
        /** Ends every object's memory; the objects must have been destroyed. */
        void Release();
        /**
         * Marks the memory released and hands it to the result, which ends it; the arena
         * is empty afterwards.
         */
        std::function<void()> Retire();
        bool Empty() const { return m_chunks.empty(); }
        /** Gives back the pages after the last object (the load is over: no more come). */
        void Trim();

        /** The arena that nodes made on this thread go to, while a load runs. */
        static NodeArena* Current();
        class Scope
        {
          public:
            explicit Scope(NodeArena& arena);
            ~Scope();

          private:
            NodeArena* m_prev;
        };

      private:
        struct Chunk
        {
            char* base;
            size_t size;
        };
        std::vector<Chunk> m_chunks;
        char* m_top = nullptr;
        char* m_end = nullptr;
    };

    /**
     * Runs an engine operation under the node map lock and fires the due callbacks afterwards.
     * The core is not counted: its nodes hold it, and they end no sooner than every call
     * that was on its way in when their map ended (ReclaimLater).
     */
    class CallScope
    {
      public:
        /** A node's call: the node's core never changes. */
        explicit CallScope(Core* core);
        /** A map's own call: its current core, read under the map's lock. */
        CallScope(CLock& lock, const std::shared_ptr<Core>& current);
        ~CallScope();
        /** Fires the callbacks of the outermost call; called on success only. */
        void Finish();

      private:
        /** Refuses a call on an ended map with the text given (the node's or the map's own). */
        void Enter(const char* released);
        Core* m_core = nullptr;
        bool m_locked = false;
        bool m_counted = false;
    };

    template <typename F> auto RunIn(CallScope& scope, F&& f) -> decltype(f())
    {
        if constexpr (std::is_void_v<decltype(f())>)
        {
            f();
            scope.Finish();
        }
        else
        {
            auto r = f();
            scope.Finish();
            return r;
        }
    }

    template <typename F> auto Run(Core* core, F&& f) -> decltype(f())
    {
        CallScope scope(core);
        return RunIn(scope, std::forward<F>(f));
    }

    /** Base of every node kind: everything of INode and IValue. */
    class NodeBase : public virtual IValue
    {
      public:
        NodeBase();
        virtual ~NodeBase();

        /** Nodes made while a map loads live in that load's arena. */
        static void* operator new(size_t size);
        static void operator delete(void* p, size_t size);

        // ---- set-up by the loader ----
        void Init(const std::shared_ptr<Core>& core, const std::string& name, const std::string& kind, int line,
                  std::vector<RawProp> props);
        /** As above, with properties shared by every node made from one description (never changed). */
        void Init(const std::shared_ptr<Core>& core, const std::string& name, const std::string& kind, int line,
                  std::shared_ptr<const std::vector<RawProp>> props);
        /** Resolves the node references; throws naming the XML line. */
        virtual void Link();
        const std::string& Kind() const { return m_kind; }
        const std::string& Name() const { return m_name; }
        int Line() const { return m_line; }
        const std::vector<RawProp>& Props() const { return *m_props; }

        // ---- IBase / ISelector / IReference ----
        virtual EAccessMode GetAccessMode() const;
        virtual bool IsSelector() const;
        virtual void GetSelectedFeatures(FeatureList_t& list) const;
        virtual void GetSelectingFeatures(FeatureList_t& list) const;
        virtual void SetReference(IBase* pBase);

        // ---- INode ----
        virtual gcstring GetName(bool FullQualified = false) const;
        virtual ENameSpace GetNameSpace() const;
        virtual EVisibility GetVisibility() const;
        virtual void InvalidateNode();
        virtual bool IsCachable() const;
        virtual EYesNo IsAccessModeCacheable() const;
        virtual ECachingMode GetCachingMode() const;
        virtual int64_t GetPollingTime() const;
        virtual gcstring GetToolTip() const;
        virtual gcstring GetDescription() const;
        virtual gcstring GetDisplayName() const;
        virtual gcstring GetDeviceName() const;
        virtual void GetChildren(NodeList_t& Children, ELinkType LinkType = ctReadingChildren) const;
        virtual void GetParents(NodeList_t& Parents) const;
        virtual CallbackHandleType RegisterCallback(CNodeCallback* pCallback);
        virtual bool DeregisterCallback(CallbackHandleType hCallback);
        virtual INodeMap* GetNodeMap() const;
        virtual gcstring GetEventID() const;
        virtual bool IsStreamable() const;
        virtual void GetPropertyNames(GenICam::gcstring_vector& PropertyNames) const;
        virtual bool GetProperty(const gcstring& PropertyName, gcstring& ValueStr, gcstring& AttributeStr);
        virtual void ImposeAccessMode(EAccessMode ImposedAccessMode);
        virtual void ImposeVisibility(EVisibility ImposedVisibility);
        virtual INode* GetAlias() const;
        virtual INode* GetCastAlias() const;
        virtual gcstring GetDocuURL() const;
        virtual bool IsDeprecated() const;
        virtual EInterfaceType GetPrincipalInterfaceType() const;
        virtual bool IsFeature() const;
        virtual bool operator==(int nullPtr) const;
        virtual bool operator!=(int nullPtr) const;

        // ---- IValue ----
        virtual INode* GetNode();
        virtual gcstring ToString(bool Verify = false, bool IgnoreCache = false);
        virtual void FromString(const gcstring& ValueStr, bool Verify = true);
        virtual bool IsValueCacheValid() const;

        // ---- engine internals (map lock held) ----
        /** The node's value as an integer / a float / a text, for other nodes and formulas. */
        virtual int64_t EvalInt(bool Verify, bool IgnoreCache);
        virtual double EvalFloat(bool Verify, bool IgnoreCache);
        virtual std::string EvalString(bool Verify, bool IgnoreCache);
        virtual void StoreInt(int64_t v, bool Verify);
        virtual void StoreFloat(double v, bool Verify);
        virtual void StoreString(const std::string& v, bool Verify);
        /** Limits of the value, for nodes pointing at this one. */
        virtual int64_t EvalIntMin();
        virtual int64_t EvalIntMax();
        virtual int64_t EvalIntInc();
        virtual double EvalFloatMin();
        virtual double EvalFloatMax();
        virtual int64_t EvalMaxLength();

        /** Access mode with every rule applied. */
        EAccessMode Access();
        /** The kind's own access mode before availability, locking and imposing. */
        virtual EAccessMode BaseAccess();
        virtual std::string ValueText(bool Verify, bool IgnoreCache);
        virtual void ValueFromText(const std::string& text, bool Verify);
        virtual bool CacheValidInternal();
        /** Drops the node's own cached value. */
        virtual void DropCache();
        /** Nodes read to produce the value or access mode. */
        virtual void ReadingChildren(std::vector<NodeBase*>& out) const;
        /** Nodes written when the value is written. */
        virtual void WritingChildren(std::vector<NodeBase*>& out) const;

        void CheckReadable();
        void CheckWritable();
        void FireCallbacks(ECallbackType type);
        void CollectRegistrations(std::vector<std::shared_ptr<Registration>>& out) const;
        void DestroyCallbacks();

        // graph built at link time
        std::vector<NodeBase*> m_dependents;   // nodes to invalidate when this one changes
        std::vector<NodeBase*> m_parents;      // nodes reading this one
        std::vector<NodeBase*> m_selected;     // pSelected
        std::vector<NodeBase*> m_selecting;
        std::vector<NodeBase*> m_invalidators; // pInvalidator
        bool m_isFeature = false;
        int64_t m_pollElapsed = 0;

      protected:
        friend class NodeMapImpl;
        friend class CallScope;

        template <typename F> auto Locked(F&& f) const -> decltype(f()) { return Run(m_core.get(), std::forward<F>(f)); }

        const RawProp* Prop(const char* name) const;
        std::vector<const RawProp*> AllProps(const char* name) const;
        std::string Text(const char* name, const std::string& def = std::string()) const;
        NodeBase* Ref(const RawProp& p) const;
        NodeBase* OptRef(const char* name) const;
        void ReadNumProp(NumProp& out, const char* constName, const char* ptrName, bool isFloat) const;
        int64_t GetNumI(const NumProp& p) const;
        double GetNumF(const NumProp& p) const;
        [[noreturn]] void Fail(Error code, const std::string& msg) const;
        [[noreturn]] void FailAt(int line, const std::string& msg) const;
        /** Records that this node's value changed: caches of dependants dropped, callbacks queued. */
        void Changed(bool keepOwnCache);

        std::shared_ptr<Core> m_core;
        std::string m_name;
        std::string m_kind;
        int m_line = 0;
        std::shared_ptr<const std::vector<RawProp>> m_props; // set by Init, never null after it

        ENameSpace m_nameSpace = Custom;
        EVisibility m_visibility = Beginner;
        EVisibility m_imposedVisibility = _UndefinedVisibility;
        EAccessMode m_xmlImposedAccess = _UndefinedAccesMode;
        EAccessMode m_imposedAccess = _UndefinedAccesMode;
        NodeBase* m_pIsImplemented = nullptr;
        NodeBase* m_pIsAvailable = nullptr;
        NodeBase* m_pIsLocked = nullptr;
        NodeBase* m_pAlias = nullptr;
        NodeBase* m_pCastAlias = nullptr;
        int64_t m_pollingTime = -1;
        bool m_hasCachable = false;
        ECachingMode m_cachable = WriteThrough;
        std::vector<std::shared_ptr<Registration>> m_callbacks;
    };

    /** The more restrictive of two access modes (a node's own and one imposed on it): NI, then NA (RO with WO too), then WO or RO, then RW. */
    EAccessMode CombineAccess(EAccessMode a, EAccessMode b);

    /**
     * The node map behind NodeMap and every device's node maps. Destroying it ends its
     * nodes; a reference that outlives them meets a released address (IsReleased).
     */
    class NodeMapImpl : public virtual INodeMapDyn
    {
      public:
        explicit NodeMapImpl(const std::string& deviceName);
        virtual ~NodeMapImpl();

        /** A map on the heap has its own page (or its NodeMap's). */
        static void* operator new(size_t size);
        static void operator delete(void* p, size_t size);

        // INodeMap
        virtual void GetNodes(NodeList_t& Nodes) const;
        virtual INode* GetNode(const gcstring& Name) const;
        virtual void InvalidateNodes() const;
        virtual bool Connect(IPort* pPort, const gcstring& PortName) const;
        virtual bool Connect(IPort* pPort) const;
        virtual gcstring GetDeviceName();
        virtual void Poll(int64_t ElapsedTime);
        virtual CLock& GetLock() const;
        virtual uint64_t GetNumNodes() const;

        // INodeMapDyn
        virtual void ClearAllNodes();
        virtual void LoadXMLFromFile(const gcstring& FileName);
        virtual void LoadXMLFromFileInject(const gcstring& TargetFileName, const gcstring& InjectFileName);
        virtual void LoadXMLFromString(const gcstring& XMLData);
        virtual void LoadXMLFromStringInject(const gcstring& TargetXMLData, const gcstring& InjectXMLData);
        virtual void PreprocessXMLFromFile(const gcstring& XMLFileName, const gcstring& StyleSheetFileName,
                                           const gcstring& OutputFileName, const uint32_t XMLValidation = 0);
        virtual void MergeXMLFiles(const gcstring& TargetFileName, const gcstring& InjectedFileName, const gcstring& OutputFileName);
        virtual void ExtractIndependentSubtree(const gcstring& XMLData, const gcstring& InjectXMLData,
                                               const gcstring& SubTreeRootNodeName, gcstring& ExtractedSubtree);
        virtual void GetSupportedSchemaVersions(GenICam::gcstring_vector& SchemaVersions);
        virtual void LoadXMLFromZIPFile(const gcstring& ZipFileName);
        virtual void LoadXMLFromZIPData(const void* zipData, size_t zipSize);
        virtual void PreprocessXMLFromZIPFile(const gcstring& XMLFileName, const gcstring& StyleSheetFileName,
                                              const gcstring& OutputFileName, const uint32_t XMLValidation = 0);

        // description data
        struct Info
        {
            std::string modelName, vendorName, toolTip, standardNameSpace, productGuid, versionGuid;
            GenICam::Version_t schema = {0, 0, 0};
            GenICam::Version_t device = {0, 0, 0};
        };
        Info GetInfo() const;

        /** Builds the nodes from a parsed description (used by the loader). */
        void Install(std::vector<std::unique_ptr<NodeBase>> nodes, const Info& info);
        const std::shared_ptr<Core>& CoreState() const { return m_core; }
        NodeBase* Find(const std::string& name) const;
        /** Invalidates node and everything depending on it and queues their callbacks. */
        void Propagate(NodeBase* node, bool keepOwnCache);
        /** The map its nodes name as theirs: the NodeMap wrapping this one, else this one. */
        INodeMap* PublicMap() const { return m_public ? m_public : const_cast<NodeMapImpl*>(this); }
        void SetPublicMap(INodeMap* map) { m_public = map; }

        /**
         * Ends a map made with new: its nodes refuse every call from now on, and a stale
         * reference to it or them is refused; the memory goes once no call on its way in
         * can still touch it.
         */
        static void Retire(NodeMapImpl* map);
        /** In a forked child, for a map whose lock another thread held: lock anew, caches dropped. */
        static void ForkReset(void* map);

        /**
         * The owner tells the map of register changes it makes behind the map's back by
         * raising counter (no lock taken); every call on the map catches up first. Set
         * once, before the map is handed out; every later load of the map keeps it.
         */
        void WatchOutsideChanges(std::shared_ptr<const std::atomic<uint64_t>> counter);
        /** Drops every node's cached value (map lock held). */
        void DropCaches() const;

      private:
        template <typename F> auto Locked(F&& f) const -> decltype(f())
        {
            CallScope scope(*m_lock, m_core);
            return RunIn(scope, std::forward<F>(f));
        }
        /** Ends the nodes of the current load (map lock held): calls refused, memory freed later. */
        void EndNodes();
        void CheckEmpty() const;
        /** Runs a load into this map's arena; a failed load leaves nothing behind. */
        template <typename F> void Load(F&& load);

        std::string m_deviceName;
        std::shared_ptr<CLock> m_lock;
        std::shared_ptr<std::atomic<bool>> m_heldIntoInterpreter; // every load's core records here
        std::shared_ptr<Core> m_core;
        std::shared_ptr<const std::atomic<uint64_t>> m_outsideChanges;
        INodeMap* m_public = nullptr;
        NodeArena m_arena; // before m_nodes: outlives them
        std::vector<std::unique_ptr<NodeBase>> m_nodes;
        std::unordered_map<std::string, NodeBase*> m_byName;
        Info m_info;
        bool m_loaded = false;
    };

    // ---------------------------------------------------------------- fork
    //
    // Locks a forked child may meet, taken around fork() so that the child finds each
    // free and what it guards whole. They are taken in rank order, outermost first:
    //   kForkCamera      a camera's object lock (Init/DeInit, acquisition start/stop)
    //   kForkCameraMaps  a camera's lock over which node maps exist
    //   kForkNodeMap     a node map's lock
    //   kForkDeviceState a device's own state (clock, counters, look-up table): its holder
    //                    reads registers
    //   kForkPort        a register space's lock (MemoryPort)
    //   kForkLeaf        locks under which no other lock is taken
    // A thread holding one of them only ever waits for locks of a higher rank, so it
    // gets on while the forking thread holds those of lower ranks. They are only tried,
    // for a bounded time: the forking thread holds the interpreter lock, and a thread
    // holding a node map's lock may be inside a callback waiting for it. A lock not got
    // by then is made anew in the child (where its holder does not exist), and the
    // state it guards reset (a node map drops every cached value). A lock whose holder
    // gets on only with the interpreter lock (a node map's, held around a callback that
    // called into the interpreter) is given up on at once.
    // The event dispatcher's fork handlers call these: the locks here are taken before
    // the dispatcher's own (a node write takes a stream's lock, never the reverse), and
    // the binding's call gate last of all (a node callback into the interpreter takes it
    // inside its node map's lock: were the gate taken first, a thread holding a map's
    // lock on its way in or out would wait for the gate, unmarked, and the fork would
    // wait out its patience for the map).
    enum ForkRank { kForkCamera, kForkCameraMaps, kForkNodeMap, kForkDeviceState, kForkPort, kForkLeaf };
    struct ForkLockOps
    {
        bool (*tryLock)(void*);
        void (*unlock)(void*);
        void (*childUnlock)(void*); // in the child, for a lock the forking thread holds
        void (*reset)(void*);       // in the child, for a lock whose holder was another thread
        // true when the lock's holder gets on only with the interpreter lock (null: never)
        bool (*holderWaitsForInterpreter)(void*);
    };
    void TrackForFork(void* obj, int rank, const ForkLockOps& ops);
    void UntrackForFork(void* obj, int rank);
    /**
     * A recursive mutex held by the forking thread, given back in the child: the C library
     * refuses an unlock there (the thread has a new id, the mutex names the old one as its
     * owner), so the owner is set to the thread's id first; every level the thread holds stays.
     */
    void UnlockRecursiveInChild(std::recursive_mutex& m);
    template <class M> void TrackMutexForFork(M& m, int rank)
    {
        static const ForkLockOps ops = {
            [](void* p) { return static_cast<M*>(p)->try_lock(); },
            [](void* p) { static_cast<M*>(p)->unlock(); },
            [](void* p) {
                if constexpr (std::is_same_v<M, std::recursive_mutex>)
                    UnlockRecursiveInChild(*static_cast<M*>(p));
                else
                    static_cast<M*>(p)->unlock();
            },
            [](void* p) { new (p) M; },
            nullptr};
        TrackForFork(&m, rank, ops);
    }
    void ForkPrepareLocks();
    void ForkParentLocks();
    void ForkChildLocks();
    /**
     * How many forks of this process (a child counts its parent's) gave up on a lock here
     * because its holder kept it for the whole of the fork's patience: a holder that waits
     * for something the forking thread holds, other than the interpreter lock.
     */
    unsigned ForksOutOfPatience();

    /**
     * Calls into the interpreter from the SDK (callbacks and event handlers that live
     * there) start and end with these, strictly nested on their thread. A call made by a
     * node callback inside its node map's lock marks the map (Core::heldIntoInterpreter)
     * until it ends: from the start, which asks for the interpreter lock, the thread lets go
     * of the map's lock only once it has the interpreter lock again.
     */
    void BeginInterpreterCall();
    void EndInterpreterCall();
    /**
     * Installs what says a line of the SDK's about a wait that gave up (a wait for a call
     * on another thread that made no progress: a removed callback's, the stream's handler
     * call at the end of acquisition); the binding writes it where its program's standard
     * error is.  Called on the thread that waited, with no lock of the SDK held.  Without
     * it, the line goes to standard error.
     */
    void SetSayHook(void (*say)(const char* line));
    void Say(const char* line);
    /** In a forked child, after ForkChildLocks: the pins of the threads that stayed behind are let go. */
    void ForkChildPins();

    /**
     * One of a few leaf mutexes, tracked for fork, picked by address: for short sections on
     * small objects that take no other lock. LoadShared/StoreShared: a shared_ptr that
     * several threads read and replace whole. (The library's own atomic access to a
     * shared_ptr locks mutexes of its own that no fork handler can take: a child forked
     * while another thread was in one hangs in its next access.)
     */
    std::mutex& StripeLock(const void* p);
    template <class T> std::shared_ptr<T> LoadShared(const std::shared_ptr<T>& p)
    {
        std::lock_guard<std::mutex> g(StripeLock(&p));
        return p;
    }
    template <class T> void StoreShared(std::shared_ptr<T>& p, std::shared_ptr<T> v)
    {
        {
            std::lock_guard<std::mutex> g(StripeLock(&p));
            p.swap(v);
        }
        // the old value goes outside the lock
    }

    /** Parses XML descriptions into nodes (Loader.cpp). */
    void LoadDescription(NodeMapImpl& map, const std::string& xml, const std::string* inject);
    /** Merges an inject description into a target one and returns the text. */
    std::string MergeDescriptions(const std::string& target, const std::string& inject);
    /** The description holding the named node and every node it refers to. */
    std::string ExtractSubtree(const std::string& xml, const std::string* inject, const std::string& root);
    /** Loads, checks and returns a description file's text. */
    std::string ReadTextFile(const std::string& path);
    void WriteTextFile(const std::string& path, const std::string& text);
    /** The XML description inside ZIP data; reads nothing outside [data, data + size). */
    std::string XmlFromZip(const uint8_t* data, size_t size);
    std::string ReadBinaryFile(const std::string& path);

    /**
     * Told of every failure a node reports (refused access, value out of range, ...)
     * before it is thrown: the owner of a map may log it.  Null: nobody.
     */
    using FailureObserver = void (*)(const NodeMapImpl* map, const std::string& node, Error code, const std::string& msg);
    void SetFailureObserver(FailureObserver observer);

    /** The engine map behind a node map object (a NodeMap's own), or null. */
    NodeMapImpl* EngineMap(INodeMap* map);

    /** Throws the error of a released node map when p lies in released memory. */
    void CheckNotReleased(const void* p);

    /**
     * Stand-ins for released objects, for references that outlive their node map: live
     * objects of each node kind and of the node maps whose every operation fails as a
     * released map's would.
     */
    INode* RetiredNode(EInterfaceType principal);
    INodeMapDyn* RetiredMap();
    NodeMap* RetiredNodeMap();

    /** Global registry of callback handles, so that Deregister finds the node. */
    CallbackHandleType AddHandle(NodeBase* node, const std::shared_ptr<Core>& core);
    void RemoveHandle(CallbackHandleType h);

    std::unique_ptr<NodeBase> CreateNode(const std::string& kind);
} // namespace Engine
} // namespace GenApi
} // namespace Corvantis

#endif
