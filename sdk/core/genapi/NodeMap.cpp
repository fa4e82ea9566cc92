// The engine's node map and the NodeMap class built on it.
#include <unistd.h>

#include <sched.h>
#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <set>

#include "Engine.h"
#include "CorvGenApi/Pointer.h"

namespace Corvantis
{
namespace GenApi
{
namespace Engine
{
    // Connect takes a false result as a refusal: it passes it on to its caller and leaves the
    // caches as they are.
    bool ConnectPortNode(NodeBase* node, IPort* port);

    namespace
    {
        // Tells an engine map with pages of its own from one placed behind its NodeMap. With
        // 4096-byte pages, a map placed 48 bytes into a page leaves a remainder of 48 and is not
        // aligned; a map that got its own pages starts at remainder 0.
        bool PageAligned(const void* p) { return reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)) == 0; }

        // A CLock is its recursive mutex and nothing else.
        static_assert(std::is_standard_layout_v<CLock> && sizeof(CLock) == sizeof(std::recursive_mutex), "CLock layout");
        // Rests on the assertion above: if CLock gained a member or a virtual function, the cast
        // would no longer point at the mutex.
        std::recursive_mutex& AsRecursiveMutex(CLock& lock) { return *reinterpret_cast<std::recursive_mutex*>(&lock); }
    } // namespace
    // A null result makes the feature walk in Install treat the node as a leaf.
    const std::vector<NodeBase*>* CategoryFeatures(NodeBase* n);

    // The lock and the interpreter flag are shared pointers because the core holds them too, and a
    // core may outlive its map. Registration for fork comes last, since from then on a forking
    // thread may call the functions in ops on this object.
    NodeMapImpl::NodeMapImpl(const std::string& deviceName)
        : m_deviceName(deviceName), m_lock(std::make_shared<CLock>()),
          m_heldIntoInterpreter(std::make_shared<std::atomic<bool>>(false))
    {
        m_core = std::make_shared<Core>();
        m_core->lock = m_lock;
        m_core->heldIntoInterpreter = m_heldIntoInterpreter;
        m_core->map = this;
        // One table serves all maps, so the functions capture nothing and get the map as a plain
        // pointer. Their order must match ForkLockOps: try, unlock, unlock in the child, reset,
        // and whether the holder waits for the interpreter.
        static const ForkLockOps ops = {
            [](void* p) { return static_cast<NodeMapImpl*>(p)->m_lock->TryLock(); },
            [](void* p) { static_cast<NodeMapImpl*>(p)->m_lock->Unlock(); },
            [](void* p) { UnlockRecursiveInChild(AsRecursiveMutex(*static_cast<NodeMapImpl*>(p)->m_lock)); },
            &NodeMapImpl::ForkReset,
            // set by the holder of the lock only, while a callback inside it is in the interpreter
            [](void* p) { return static_cast<NodeMapImpl*>(p)->m_heldIntoInterpreter->load(); }};
        TrackForFork(this, kForkNodeMap, ops);
    }

    // Runs in a forked child for a map whose lock the forking thread did not get. The thread that
    // held it does not exist here, so the calls counted in depth and the nodes in pending belong
    // to work that will never finish.
    void NodeMapImpl::ForkReset(void* p)
    {
        NodeMapImpl* map = static_cast<NodeMapImpl*>(p);
        // Built in place over the old lock without destroying it: the core shares this very object
        // and GetLock hands out references to it, so its address must not change.
        new (map->m_lock.get()) CLock;
        Core& c = *map->m_core;
        c.depth = 0;
        c.pending.clear();
        map->m_heldIntoInterpreter->store(false);
        // The holder may have been halfway through changing a cache. EndNodes clears alive before
        // it moves the nodes away, so a map caught in there is not walked.
        if (c.alive) map->DropCaches();
    }

    // Untracking comes first and waits for a fork in progress, so no fork handler meets a map that
    // is half gone. ReclaimDue runs after the unlock because reclaims may take the locks of other
    // maps.
    NodeMapImpl::~NodeMapImpl()
    {
        UntrackForFork(this, kForkNodeMap);
        m_lock->Lock();
        EndNodes();
        m_lock->Unlock();
        ReclaimDue();
    }

    // Ends the nodes for the destructor, Retire and ClearAllNodes; the caller holds the lock.
    // Clearing alive first turns the core into one that refuses calls, and the nodes themselves
    // are destroyed later by the queued reclaim.
    void NodeMapImpl::EndNodes()
    {
        m_core->alive = false;
        for (auto& n : m_nodes) n->DestroyCallbacks();
        // The index holds plain pointers into m_nodes, so it must go no later than they do.
        m_byName.clear();
        m_info = Info();
        m_loaded = false;
        if (m_nodes.empty() && m_arena.Empty()) return;
        // A call on its way in may still reach a node: the nodes stay whole until it is in
        // (and refused), and their memory is marked released now.
        using Nodes = std::vector<std::unique_ptr<NodeBase>>;
        std::shared_ptr<Nodes> nodes;
        try
        {
            // The move is only carried out once the memory for the shared vector is there. If that
            // allocation fails, m_nodes is still full, which is why the handler walks m_nodes and
            // not the new vector.
            nodes = std::make_shared<Nodes>(std::move(m_nodes));
        }
        catch (const std::bad_alloc&)
        {
            // no room to wait: the nodes stay as they are, never reclaimed
            for (auto& n : m_nodes) n.release();
        }
        // What is left here is either a moved-from vector or one of null pointers, so clearing it
        // destroys no node.
        m_nodes.clear();
        std::function<void()> chunks = m_arena.Retire();
        // The nodes were let go without an owner and stay in use, so the function that would give
        // back their memory is dropped without being called.
        if (!nodes) return;
        try
        {
            // queued only: the map's lock is held, and reclaims take locks of other maps
            ReclaimLater(
                [nodes, chunks] {
                    // The nodes go before the chunks they lie in; the other way round their
                    // destructors would run in memory already given back.
                    nodes->clear();
                    chunks();
                },
                false);
        }
        catch (const std::bad_alloc&)
        {
            // no room to wait: the nodes stay as they are, never reclaimed
            for (auto& n : *nodes) n.release();
        }
    }

    // Ends a map in two steps: the nodes now, under the lock, and the object itself later through
    // ReclaimLater, whose destructor call then finds the nodes already gone. The lock is let go
    // before the map's pages are marked. Null does nothing.
    void NodeMapImpl::Retire(NodeMapImpl* map)
    {
        if (!map) return;
        map->m_lock->Lock();
        map->EndNodes();
        map->m_lock->Unlock();
        // A map sharing its NodeMap's page goes with that page.
        if (PageAligned(map)) MarkPagesReleased(map, sizeof(NodeMapImpl));
        ReclaimLater([map] { delete map; });
    }

    // ---- fork

    namespace
    {
        struct ForkEntry
        {
            ForkLockOps ops;
            // True while the forking thread holds this lock, from ForkPrepareLocks until the
            // parent or child handler puts it back to false.
            bool held;
        };
        // never destroyed: maps and ports end during static destruction
        std::mutex& ForkMutex()
        {
            static std::mutex* m = new std::mutex;
            return *m;
        }
        // The key is rank, then address, so walking the map gives one fixed order for taking the
        // locks: lower ranks first, and by address within a rank. The handlers after the fork walk
        // it backwards.
        std::map<std::pair<int, void*>, ForkEntry>& ForkLocks()
        {
            static auto* locks = new std::map<std::pair<int, void*>, ForkEntry>;
            return *locks;
        }
        // How long the forking thread tries the locks in all: a holder that has not let
        // go by then waits for something the forking thread holds (the interpreter lock).
        constexpr std::chrono::milliseconds kForkPatience(500);
        std::atomic<unsigned> g_forksOutOfPatience{0};
    } // namespace

    unsigned ForksOutOfPatience() { return g_forksOutOfPatience.load(); }

    // A recursive mutex remembers the thread that owns it and refuses an unlock from another. The
    // child's thread has a new id while the copied mutex still names the parent's, so the owner is
    // rewritten first. If the thread held the lock more than once, the remaining holds are then
    // under the right id as well.
    void UnlockRecursiveInChild(std::recursive_mutex& m)
    {
        m.native_handle()->__data.__owner = static_cast<int>(syscall(SYS_gettid));
        m.unlock();
    }

    // Picks one of 16 locks from bits 4 to 7 of the address: 0x1230 shifted by 4 is 0x123, and its
    // low four bits give lock 3. Address 0x1330 gives lock 3 too, so a thread holding one stripe
    // must not take another: it may be the same mutex, which is not recursive.
    std::mutex& StripeLock(const void* p)
    {
        static std::mutex* locks = [] {
            std::mutex* l = new std::mutex[16]; // never destroyed: used until the process ends
            for (int i = 0; i < 16; ++i) TrackMutexForFork(l[i], kForkLeaf);
            return l;
        }();
        return locks[(reinterpret_cast<uintptr_t>(p) >> 4) & 15];
    }

    // Waits while a fork is in progress, as ForkPrepareLocks keeps the registry locked. Tracking
    // the same object and rank again replaces the entry.
    void TrackForFork(void* obj, int rank, const ForkLockOps& ops)
    {
        std::lock_guard<std::mutex> g(ForkMutex());
        try
        {
            ForkLocks()[std::make_pair(rank, obj)] = ForkEntry{ops, false};
        }
        catch (const std::bad_alloc&)
        {
            // no room to track it: a child forked while another thread holds it may wait for it
        }
    }

    // Needs the rank given to TrackForFork, as it is part of the key. An object that is not in the
    // registry, for instance because there was no room to track it, is passed over. The caller
    // must come here before the object's memory goes.
    void UntrackForFork(void* obj, int rank)
    {
        std::lock_guard<std::mutex> g(ForkMutex());
        ForkLocks().erase(std::make_pair(rank, obj));
    }

    // Runs in the forking thread before the fork and returns with the registry locked.
    // ForkParentLocks in the parent and ForkChildLocks in the child must follow, or the next
    // TrackForFork or UntrackForFork waits forever.
    void ForkPrepareLocks()
    {
        // The registry's lock is held until the fork is over: nothing tracked ends meanwhile.
        ForkMutex().lock();
        // One deadline for all the locks together: if the first takes 300 ms to get, 200 ms remain
        // for the rest. Past the deadline, each further lock still gets the single try made before
        // the loop, so free locks are taken even then.
        const auto giveUp = std::chrono::steady_clock::now() + kForkPatience;
        bool outOfPatience = false;
        for (auto& e : ForkLocks())
        {
            void* obj = e.first.second;
            ForkEntry& f = e.second;
            f.held = f.ops.tryLock(obj);
            bool waitsForInterpreter = false;
            while (!f.held && std::chrono::steady_clock::now() < giveUp)
            {
                // its holder waits for the interpreter lock, which this thread holds
                waitsForInterpreter = f.ops.holderWaitsForInterpreter && f.ops.holderWaitsForInterpreter(obj);
                if (waitsForInterpreter) break;
                sched_yield();
                f.held = f.ops.tryLock(obj);
            }
            // A lock given up because its holder waits for the interpreter is expected and not
            // counted. The counter below goes up by one for a fork, however many locks ran out of
            // time.
            if (!f.held && !waitsForInterpreter) outOfPatience = true;
        }
        if (outOfPatience) ++g_forksOutOfPatience;
    }

    // Lets go in the reverse of the order in which the locks were taken, skipping those that were
    // never obtained, and opens the registry last so that no entry changes during the walk.
    void ForkParentLocks()
    {
        auto& locks = ForkLocks();
        for (auto it = locks.rbegin(); it != locks.rend(); ++it)
            if (it->second.held)
            {
                it->second.held = false;
                it->second.ops.unlock(it->first.second);
            }
        ForkMutex().unlock();
    }

    // Leaves the tracked locks free in the child: those held by the forking thread are unlocked,
    // and the others are rebuilt by reset. The child's one thread is the copy of the thread that
    // locked the registry, so it can unlock it here.
    void ForkChildLocks()
    {
        auto& locks = ForkLocks();
        for (auto it = locks.rbegin(); it != locks.rend(); ++it)
        {
            if (it->second.held)
                it->second.ops.childUnlock(it->first.second);
            else
                it->second.ops.reset(it->first.second); // its holder is not in this process
            it->second.held = false;
        }
        ForkMutex().unlock();
        ForkChildPins();
    }

    // Common frame of the LoadXML methods. It takes the lock, refuses a map that is already loaded
    // before any input is read, and has the nodes made by load come from m_arena. Running out of
    // memory becomes a GenICam error; other exceptions pass on unchanged after the same cleanup.
    template <typename F> void NodeMapImpl::Load(F&& load)
    {
        Locked([&] {
            CheckEmpty();
            try
            {
                NodeArena::Scope scope(m_arena);
                load();
                m_arena.Trim(); // address space is never reused: what the nodes leave goes back
            }
            // Nothing of a failed load survives it: its nodes are destroyed already.
            catch (const std::bad_alloc&)
            {
                // Install sets m_loaded as its last step. If something throws after that, the
                // installed nodes live in the arena and its memory must stay.
                if (!m_loaded) m_arena.Release();
                GC_THROW(GENICAM_ERR_BAD_ALLOCATION, "Out of memory");
            }
            catch (...)
            {
                if (!m_loaded) m_arena.Release();
                throw;
            }
        });
    }

    // ClearAllNodes makes a loaded map ready for another load, as EndNodes sets m_loaded back to
    // false.
    void NodeMapImpl::CheckEmpty() const
    {
        if (m_loaded) GC_THROW(GENICAM_ERR_LOGICAL, "The node map is already loaded");
    }

    // Takes no lock, so the caller must hold it. Install uses it too, before m_loaded is set.
    NodeBase* NodeMapImpl::Find(const std::string& name) const
    {
        auto it = m_byName.find(name);
        return it == m_byName.end() ? nullptr : it->second;
    }

    // Takes over the nodes of a description: checks the names, links the nodes, builds the
    // dependency graph, refuses reading loops and marks the features. A duplicate name throws
    // before any member changes. A failure while linking clears the index again, and the nodes end
    // with the parameter that still owns them.
    void NodeMapImpl::Install(std::vector<std::unique_ptr<NodeBase>> nodes, const Info& info)
    {
        std::unordered_map<std::string, NodeBase*> byName(nodes.size());
        for (auto& n : nodes)
            if (!byName.emplace(n->Name(), n.get()).second)
                GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "XML line " + std::to_string(n->Line()) + ": a second node is named '" + n->Name() + "'");
        // Must be in place before the search for Root below, which goes through Find.
        m_byName = std::move(byName);
        try
        {
            for (auto& n : nodes) n->Link();
            // Dependency graph.
            for (auto& n : nodes)
            {
                // Edges run from what is read to its reader: if A reads B, A becomes a parent and
                // a dependent of B, so a change of B reaches A in Propagate. A may name B several
                // times, hence the search before adding.
                std::vector<NodeBase*> kids;
                n->ReadingChildren(kids);
                for (NodeBase* k : kids)
                {
                    if (std::find(k->m_parents.begin(), k->m_parents.end(), n.get()) == k->m_parents.end()) k->m_parents.push_back(n.get());
                    if (std::find(k->m_dependents.begin(), k->m_dependents.end(), n.get()) == k->m_dependents.end())
                        k->m_dependents.push_back(n.get());
                }
                // An invalidator reaches the node when it changes but is not read by it, so it
                // gets a dependent and no parent. Duplicates do no harm here, as Propagate visits
                // a node once.
                for (NodeBase* i : n->m_invalidators) i->m_dependents.push_back(n.get());
                for (NodeBase* s : n->m_selected)
                {
                    // The edge goes from the selector to the selected node: changing the selector
                    // changes what the selected node refers to, so its cache must go.
                    n->m_dependents.push_back(s);
                    s->m_selecting.push_back(n.get());
                }
            }
            // Reading loops would never end. Depth first with a stack of its own: a
            // chain of references may be as long as the description.
            std::map<NodeBase*, int> state;
            struct Visit
            {
                NodeBase* node;
                std::vector<NodeBase*> kids;
                // Index of the next entry of kids to look at; once it equals their number, the
                // node is finished.
                size_t next;
            };
            std::vector<Visit> stack;
            // State 0 is a node not seen yet, 1 one on the current path and 2 one that is
            // finished.
            auto enter = [&](NodeBase* n) {
                state[n] = 1;
                stack.push_back(Visit{n, {}, 0});
                n->ReadingChildren(stack.back().kids);
            };
            for (auto& n : nodes)
            {
                if (state[n.get()] != 0) continue;
                enter(n.get());
                while (!stack.empty())
                {
                    // Fetched anew in each round, because enter may make the vector grow and move
                    // its elements.
                    Visit& v = stack.back();
                    if (v.next == v.kids.size())
                    {
                        state[v.node] = 2;
                        stack.pop_back();
                        continue;
                    }
                    NodeBase* k = v.kids[v.next++];
                    // Meeting a node that is still on the path closes a loop: with A reading B and
                    // B reading A, both are at 1 when B's child A comes up, and A is reported. If
                    // B and C both read D, the second visit finds D at 2 and goes on. Loops
                    // through invalidators or selectors are not looked at here and are allowed.
                    if (state[k] == 1)
                        GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "XML line " + std::to_string(k->Line()) + ": node '" + k->Name() +
                                                                   "' is part of a reference loop");
                    if (state[k] == 0) enter(k);
                }
            }
            // Features: everything reachable from the category Root.
            if (NodeBase* root = Find("Root"))
            {
                // Root is in seen from the start, so it is not marked as a feature itself. Nested
                // categories are marked and then walked in turn; without a Root no node is marked.
                std::vector<NodeBase*> todo{root};
                std::set<NodeBase*> seen{root};
                while (!todo.empty())
                {
                    NodeBase* c = todo.back();
                    todo.pop_back();
                    if (const auto* f = CategoryFeatures(c))
                        for (NodeBase* x : *f)
                            if (seen.insert(x).second)
                            {
                                x->m_isFeature = true;
                                todo.push_back(x);
                            }
                }
            }
        }
        catch (...)
        {
            // The index points at nodes that die with the parameter when the exception leaves.
            m_byName.clear();
            throw;
        }
        m_nodes = std::move(nodes);
        m_info = info;
        m_loaded = true;
    }

    // Walks m_dependents from the node, dropping caches and adding the nodes to the core's pending
    // list, which it fills but does not work off. The caller holds the lock. The seen set ends the
    // walk on cyclic edges, and the search in pending keeps out nodes queued by an earlier walk.
    void NodeMapImpl::Propagate(NodeBase* node, bool keepOwnCache)
    {
        std::vector<NodeBase*> todo{node};
        std::set<NodeBase*> seen{node};
        auto& pending = m_core->pending;
        while (!todo.empty())
        {
            NodeBase* n = todo.back();
            todo.pop_back();
            // With keepOwnCache the starting node keeps its value but is still queued as changed.
            if (n != node || !keepOwnCache) n->DropCache();
            if (std::find(pending.begin(), pending.end(), n) == pending.end()) pending.push_back(n);
            for (NodeBase* d : n->m_dependents)
                if (seen.insert(d).second) todo.push_back(d);
        }
    }

    // ---- INodeMap

    void NodeMapImpl::GetNodes(NodeList_t& Nodes) const
    {
        // The list is replaced, not extended. The pointers stay owned by the map and are good
        // until its nodes are ended.
        Locked([&] {
            Nodes.clear();
            for (const auto& n : m_nodes) Nodes.push_back(static_cast<INode*>(n.get()));
        });
    }

    // Null if no node has this name.
    INode* NodeMapImpl::GetNode(const gcstring& Name) const
    {
        return Locked([&] { return static_cast<INode*>(Find(Name.c_str())); });
    }

    void NodeMapImpl::InvalidateNodes() const
    {
        Locked([&] { DropCaches(); });
    }

    // Takes no lock itself; InvalidateNodes adds it. Unlike Propagate it queues nothing in
    // pending.
    void NodeMapImpl::DropCaches() const
    {
        for (const auto& n : m_nodes) n->DropCache();
    }

    void NodeMapImpl::WatchOutsideChanges(std::shared_ptr<const std::atomic<uint64_t>> counter)
    {
        Locked([&] {
            // Kept in the map as well as in the core, so that ClearAllNodes can hand the counter
            // to the next core.
            m_outsideChanges = std::move(counter);
            m_core->outsideChanges = m_outsideChanges;
            m_core->outsideSeen = UINT64_MAX; // the first call starts afresh
        });
    }

    // Drops all caches if the counter has moved since the last look; going from 7 to 9 costs one
    // drop, not two. Without a counter, or once the core is no longer alive, nothing happens.
    void CatchUpOutsideChanges(Core& core)
    {
        if (!core.outsideChanges || !core.alive || !core.map) return;
        const uint64_t now = core.outsideChanges->load(std::memory_order_acquire);
        if (now == core.outsideSeen) return;
        // Stored from the value read above, not from a second load, so an increase that arrives
        // during the drop is noticed at the next call.
        core.outsideSeen = now;
        core.map->DropCaches();
    }

    // A null port, an unknown name or a node that refuses the port gives false and changes no
    // cache. After a success every cache goes, since values read through the port used before may
    // not hold for the new one.
    bool NodeMapImpl::Connect(IPort* pPort, const gcstring& PortName) const
    {
        return Locked([&] {
            if (!pPort) return false;
            NodeBase* n = Find(PortName.c_str());
            if (!n || !ConnectPortNode(n, pPort)) return false;
            for (const auto& x : m_nodes) x->DropCache();
            return true;
        });
    }

    bool NodeMapImpl::Connect(IPort* pPort) const { return Connect(pPort, "Device"); }

    gcstring NodeMapImpl::GetDeviceName()
    {
        return Locked([&] { return gcstring(m_deviceName.c_str()); });
    }

    // Adds the elapsed time to each polled node and propagates a change once its polling time is
    // reached. Nodes with a polling time of zero or less are skipped, and a negative ElapsedTime
    // counts as zero.
    void NodeMapImpl::Poll(int64_t ElapsedTime)
    {
        Locked([&] {
            for (const auto& n : m_nodes)
            {
                if (n->m_pollingTime <= 0) continue;
                n->m_pollElapsed += ElapsedTime > 0 ? ElapsedTime : 0;
                if (n->m_pollElapsed >= n->m_pollingTime)
                {
                    // The surplus is dropped, not carried over: with a polling time of 1000 and
                    // calls of 600, the second call reaches 1200, fires and starts again from 0,
                    // not 200.
                    n->m_pollElapsed = 0;
                    Propagate(n.get(), false);
                }
            }
        });
    }

    // The reference stays good across ClearAllNodes, which hands the same lock to the new core.
    CLock& NodeMapImpl::GetLock() const { return *m_lock; }

    uint64_t NodeMapImpl::GetNumNodes() const
    {
        return Locked([&] { return static_cast<uint64_t>(m_nodes.size()); });
    }

    // ---- INodeMapDyn

    void NodeMapImpl::ClearAllNodes()
    {
        Locked([&] {
            // Clearing from inside another call on this map would take away nodes that call is
            // still using.
            if (m_core->depth > 1) GC_THROW(GENICAM_ERR_LOGICAL, "The node map cannot be cleared from a callback");
            EndNodes();
            // A new core, not the old one revived: whatever still holds the old core keeps finding
            // it dead. The lock, the interpreter flag and the outside counter carry over.
            auto core = std::make_shared<Core>();
            core->lock = m_lock;
            core->heldIntoInterpreter = m_heldIntoInterpreter;
            core->map = this;
            core->outsideChanges = m_outsideChanges;
            core->outsideSeen = UINT64_MAX;
            // From here on the map can be loaded again.
            m_core = core;
        });
    }

    void NodeMapImpl::LoadXMLFromString(const gcstring& XMLData)
    {
        Load([&] { LoadDescription(*this, XMLData.c_str(), nullptr); });
    }

    void NodeMapImpl::LoadXMLFromStringInject(const gcstring& TargetXMLData, const gcstring& InjectXMLData)
    {
        // The injected text is copied into a local that outlives the LoadDescription call, which
        // gets only its address.
        Load([&] {
            std::string inject = InjectXMLData.c_str();
            LoadDescription(*this, TargetXMLData.c_str(), &inject);
        });
    }

    void NodeMapImpl::LoadXMLFromFile(const gcstring& FileName)
    {
        // The file is read inside Load, so a map that is already loaded is refused before the file
        // is touched, and a failed read goes through the same cleanup.
        Load([&] { LoadDescription(*this, ReadTextFile(FileName.c_str()), nullptr); });
    }

    void NodeMapImpl::LoadXMLFromFileInject(const gcstring& TargetFileName, const gcstring& InjectFileName)
    {
        Load([&] {
            std::string inject = ReadTextFile(InjectFileName.c_str());
            LoadDescription(*this, ReadTextFile(TargetFileName.c_str()), &inject);
        });
    }

    void NodeMapImpl::LoadXMLFromZIPFile(const gcstring& ZipFileName)
    {
        Load([&] {
            // The string serves as a byte buffer and is passed on with its size, as an archive may
            // contain zero bytes.
            std::string zip = ReadBinaryFile(ZipFileName.c_str());
            LoadDescription(*this, XmlFromZip(reinterpret_cast<const uint8_t*>(zip.data()), zip.size()), nullptr);
        });
    }

    void NodeMapImpl::LoadXMLFromZIPData(const void* zipData, size_t zipSize)
    {
        Load([&] { LoadDescription(*this, XmlFromZip(static_cast<const uint8_t*>(zipData), zipSize), nullptr); });
    }

    namespace
    {
        // Loads the description into a temporary map, so one that does not load throws before the
        // output file is written. What is written is the text as read, without changes.
        void Preprocess(const std::string& xml, const gcstring& StyleSheetFileName, const gcstring& OutputFileName)
        {
            if (!StyleSheetFileName.empty()) GC_THROW(GENICAM_ERR_RUN_TIME, "Style sheets are not supported");
            NodeMapImpl check("Device");
            check.LoadXMLFromString(xml.c_str());
            WriteTextFile(OutputFileName.c_str(), xml);
        }
    } // namespace

    void NodeMapImpl::PreprocessXMLFromFile(const gcstring& XMLFileName, const gcstring& StyleSheetFileName,
                                            const gcstring& OutputFileName, const uint32_t)
    {
        // The nodes of this map are not involved, so it may be loaded or empty. The last parameter
        // is ignored.
        Locked([&] { Preprocess(ReadTextFile(XMLFileName.c_str()), StyleSheetFileName, OutputFileName); });
    }

    void NodeMapImpl::PreprocessXMLFromZIPFile(const gcstring& XMLFileName, const gcstring& StyleSheetFileName,
                                               const gcstring& OutputFileName, const uint32_t)
    {
        Locked([&] {
            std::string zip = ReadBinaryFile(XMLFileName.c_str());
            Preprocess(XmlFromZip(reinterpret_cast<const uint8_t*>(zip.data()), zip.size()), StyleSheetFileName, OutputFileName);
        });
    }

    // Works on files alone and does not load the result. The output is written only after both
    // inputs were read and merged, so a failure there leaves it untouched.
    void NodeMapImpl::MergeXMLFiles(const gcstring& TargetFileName, const gcstring& InjectedFileName, const gcstring& OutputFileName)
    {
        Locked([&] {
            std::string merged = MergeDescriptions(ReadTextFile(TargetFileName.c_str()), ReadTextFile(InjectedFileName.c_str()));
            WriteTextFile(OutputFileName.c_str(), merged);
        });
    }

    void NodeMapImpl::ExtractIndependentSubtree(const gcstring& XMLData, const gcstring& InjectXMLData,
                                                const gcstring& SubTreeRootNodeName, gcstring& ExtractedSubtree)
    {
        Locked([&] {
            std::string inject = InjectXMLData.c_str();
            // An empty inject text is passed as null, which stands for nothing to inject, as in
            // LoadXMLFromString.
            std::string out = ExtractSubtree(XMLData.c_str(), inject.empty() ? nullptr : &inject, SubTreeRootNodeName.c_str());
            ExtractedSubtree.assign(out.c_str());
        });
    }

    void NodeMapImpl::GetSupportedSchemaVersions(GenICam::gcstring_vector& SchemaVersions)
    {
        Locked([&] {
            SchemaVersions.clear();
            SchemaVersions.push_back("1.0");
            SchemaVersions.push_back("1.1");
        });
    }

    // Returns a copy made under the lock, so the caller can read it after a later clear or load.
    NodeMapImpl::Info NodeMapImpl::GetInfo() const
    {
        return Locked([&] { return m_info; });
    }

    // ---- memory of the maps

    namespace
    {
        // The rest of the page a NodeMap was just given, for its engine map.
        thread_local char* t_companion = nullptr;
        // One past the last usable byte. Both pointers are per thread because NodeMap's operator
        // new sets them and its constructor, on the same thread, uses them.
        thread_local char* t_companionEnd = nullptr;

    } // namespace

    // Uses the space behind a NodeMap if there is some and it is large enough, and clears the
    // pointers so that no second map lands there. Otherwise the map gets pages of its own, which
    // is how PageAligned recognises it later.
    void* NodeMapImpl::operator new(size_t size)
    {
        if (t_companion && size <= static_cast<size_t>(t_companionEnd - t_companion))
        {
            void* p = t_companion;
            t_companion = t_companionEnd = nullptr;
            return p;
        }
        return AllocatePages(size, true);
    }

    void NodeMapImpl::operator delete(void* p, size_t size)
    {
        // A map sharing its NodeMap's page goes with that page.
        if (PageAligned(p)) ReleasePages(p, size);
    }

    // Gives the engine map behind either kind of INodeMap, or null for null and for other
    // implementations. The handle is a void pointer made from an INodeMap pointer, so it has to be
    // cast back to that type before the dynamic cast.
    NodeMapImpl* EngineMap(INodeMap* map)
    {
        if (NodeMap* wrapper = dynamic_cast<NodeMap*>(map)) map = static_cast<INodeMap*>(wrapper->GetNodeMapHandle());
        return dynamic_cast<NodeMapImpl*>(map);
    }

    // Null passes without an error.
    void CheckNotReleased(const void* p)
    {
        if (p && IsReleased(p)) GC_THROW(GENICAM_ERR_ACCESS, "The node map holding this node has been released");
    }

    // Returns a lasting node of the asked interface type whose core was never alive. The nodes are
    // made once, at the first call, and shared by all callers; a type not in the list gets the
    // Category node.
    INode* RetiredNode(EInterfaceType principal)
    {
        struct Shells
        {
            NodeArena arena; // in pages like every node, never given back
            std::map<EInterfaceType, NodeBase*> byType;
            Shells()
            {
                auto core = std::make_shared<Core>();
                core->lock = std::make_shared<CLock>();
                core->alive = false;
                // Has to be in force before CreateNode, so that the nodes take their memory from
                // the arena above.
                NodeArena::Scope scope(arena);
                const std::pair<EInterfaceType, const char*> kinds[] = {
                    {intfIInteger, "Integer"}, {intfIFloat, "Float"},          {intfIString, "String"},
                    {intfIBoolean, "Boolean"}, {intfICommand, "Command"},      {intfIEnumeration, "Enumeration"},
                    {intfIEnumEntry, "EnumEntry"}, {intfIRegister, "Register"}, {intfICategory, "Category"}};
                for (const auto& k : kinds)
                {
                    NodeBase* n = CreateNode(k.second).release();
                    // Ownership was given up in the line before, as these nodes are never
                    // destroyed.
                    n->Init(core, "", k.second, 0, std::vector<RawProp>());
                    byType[k.first] = n;
                }
            }
        };
        static const Shells* shells = new Shells; // never destroyed: stale references may be used at exit
        auto it = shells->byType.find(principal);
        return it != shells->byType.end() ? it->second : shells->byType.at(intfICategory);
    }

    // A complete but empty map with a dead core, made at the first call and never destroyed.
    INodeMapDyn* RetiredMap()
    {
        static NodeMapImpl* map = [] {
            auto* m = new NodeMapImpl("Device");
            m->CoreState()->alive = false;
            return m;
        }();
        return map;
    }

    NodeMap* RetiredNodeMap()
    {
        static NodeMap* map = [] {
            auto* m = new NodeMap();
            dynamic_cast<NodeMapImpl*>(static_cast<INodeMap*>(m->GetNodeMapHandle()))->CoreState()->alive = false;
            return m;
        }();
        return map;
    }
} // namespace Engine

    // ================================================================ NodeMap

    void* NodeMap::operator new(size_t size)
    {
        // One page for the NodeMap and its engine map, which the constructor makes next.
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // The new pages hold the NodeMap at their start.
        char* p = static_cast<char*>(Engine::AllocatePages(size, true));
        // Rounds up to a multiple of 16, so the engine map starts suitably aligned: a size of 40
        // gives 55 / 16 = 3, and so 48. If the NodeMap fills the page, nothing is set aside and
        // the engine map gets its own pages.
        const size_t used = (size + 15) / 16 * 16;
        if (used < page)
        {
            Engine::t_companion = p + used;
            Engine::t_companionEnd = p + page;
        }
        return p;
    }

    void NodeMap::operator delete(void* p, size_t size)
    {
        // If the constructor failed before the engine map took its place, the pointers would still
        // lead into the page released below.
        Engine::t_companion = Engine::t_companionEnd = nullptr;
        // after its engine map, which may share the page
        Engine::ReleasePagesLater(p, size);
    }

    NodeMap::NodeMap(GenICam::gcstring DeviceName) : _Ptr(nullptr), m_pImpl(nullptr)
    {
        // For a NodeMap made with new, this allocation takes the space its operator new has just
        // set aside.
        GC_TRANSLATE(m_pImpl = new Engine::NodeMapImpl(DeviceName.c_str()));
        m_pImpl->SetPublicMap(this);
        _Ptr = m_pImpl;
    }

    NodeMap::NodeMap() : NodeMap(GenICam::gcstring("Device")) {}

    NodeMap::~NodeMap()
    {
        // The nodes and the engine map end here; references that outlive them meet released memory.
        Engine::MarkPagesReleased(this, sizeof(*this));
        // m_pImpl is still read after the marking above, so marking must leave the contents in
        // place; for a NodeMap made with new, operator delete hands in the memory afterwards.
        Engine::NodeMapImpl::Retire(m_pImpl);
    }

    // Ends the nodes but keeps the NodeMap, which can then be loaded again. Like ClearAllNodes it
    // throws when called from a callback.
    void NodeMap::Destroy() { m_pImpl->ClearAllNodes(); }
    void NodeMap::LoadXMLFromFile(GenICam::gcstring FileName) { m_pImpl->LoadXMLFromFile(FileName); }
    void NodeMap::LoadXMLFromZIPFile(GenICam::gcstring ZipFileName) { m_pImpl->LoadXMLFromZIPFile(ZipFileName); }
    void NodeMap::LoadXMLFromFileInject(GenICam::gcstring TargetFileName, GenICam::gcstring InjectFileName)
    {
        m_pImpl->LoadXMLFromFileInject(TargetFileName, InjectFileName);
    }
    void NodeMap::LoadXMLFromZIPData(const void* zipData, size_t zipSize) { m_pImpl->LoadXMLFromZIPData(zipData, zipSize); }
    void NodeMap::LoadXMLFromString(const GenICam::gcstring& XMLData) { m_pImpl->LoadXMLFromString(XMLData); }
    void NodeMap::LoadXMLFromStringInject(const GenICam::gcstring& TargetXMLDataconst, const GenICam::gcstring& InjectXMLData)
    {
        m_pImpl->LoadXMLFromStringInject(TargetXMLDataconst, InjectXMLData);
    }
    void NodeMap::GetSupportedSchemaVersions(GenICam::gcstring_vector& SchemaVersions)
    {
        m_pImpl->GetSupportedSchemaVersions(SchemaVersions);
    }
    GenICam::gcstring NodeMap::GetDeviceName() { return m_pImpl->GetDeviceName(); }
    void NodeMap::GetNodes(NodeList_t& Nodes) const { m_pImpl->GetNodes(Nodes); }
    void NodeMap::Poll(int64_t ElapsedTime) { m_pImpl->Poll(ElapsedTime); }
    // Does nothing and reports success.
    bool NodeMap::ClearXMLCache() { return true; }
    INode* NodeMap::GetNode(const GenICam::gcstring& key) const { return m_pImpl->GetNode(key); }
    void NodeMap::InvalidateNodes() const { m_pImpl->InvalidateNodes(); }
    bool NodeMap::Connect(IPort* pPort, const GenICam::gcstring& PortName) const { return m_pImpl->Connect(pPort, PortName); }
    bool NodeMap::Connect(IPort* pPort) const { return m_pImpl->Connect(pPort); }
    uint64_t NodeMap::GetNumNodes() const { return m_pImpl->GetNumNodes(); }
    CLock& NodeMap::GetLock() const { return m_pImpl->GetLock(); }
    // Converted to INodeMap before it becomes a void pointer, because EngineMap casts it back to
    // that type; another type here could yield a wrong address.
    void* NodeMap::GetNodeMapHandle() const { return static_cast<INodeMap*>(m_pImpl); }
    // GetInfo returns a temporary that lives until the gcstring has been built from it; the other
    // getters of this kind rely on the same.
    GenICam::gcstring NodeMap::GetModelName() { return m_pImpl->GetInfo().modelName.c_str(); }
    GenICam::gcstring NodeMap::GetVendorName() { return m_pImpl->GetInfo().vendorName.c_str(); }
    GenICam::gcstring NodeMap::GetToolTip() { return m_pImpl->GetInfo().toolTip.c_str(); }
    GenICam::gcstring NodeMap::GetStandardNameSpace() { return m_pImpl->GetInfo().standardNameSpace.c_str(); }
    void NodeMap::GetGenApiVersion(GenICam::Version_t& Version, uint16_t& Build)
    {
        // Fixed numbers that do not depend on the loaded description, unlike the schema and device
        // versions below.
        Version.Major = 3;
        Version.Minor = 2;
        Version.SubMinor = 0;
        Build = 0;
    }
    void NodeMap::GetSchemaVersion(GenICam::Version_t& Version) { Version = m_pImpl->GetInfo().schema; }
    void NodeMap::GetDeviceVersion(GenICam::Version_t& Version) { Version = m_pImpl->GetInfo().device; }
    GenICam::gcstring NodeMap::GetProductGuid() { return m_pImpl->GetInfo().productGuid.c_str(); }
    GenICam::gcstring NodeMap::GetVersionGuid() { return m_pImpl->GetInfo().versionGuid.c_str(); }

    namespace PointerDetail
    {
        // The flag map picks the message for a released map; other targets fall through to the
        // check for nodes. Null passes both.
        void CheckTarget(const void* pT, bool map)
        {
            if (map && pT && Engine::IsReleased(pT)) GC_THROW(GENICAM_ERR_ACCESS, "The node map has been released");
            Engine::CheckNotReleased(pT);
        }
    } // namespace PointerDetail

    // ================================================================ MemoryPort

    MemoryPort::MemoryPort(size_t Size, int64_t BaseAddress) : m_base(BaseAddress)
    {
        GC_TRANSLATE(m_bytes.assign(Size, 0));
        Engine::TrackMutexForFork(m_lock, Engine::kForkPort);
    }
    // Must name the same mutex and rank as the constructor did, or the registry would keep a
    // pointer to a dead lock and the next fork would try it.
    MemoryPort::~MemoryPort() { Engine::UntrackForFork(&m_lock, Engine::kForkPort); }
    EAccessMode MemoryPort::GetAccessMode() const { return RW; }
    int64_t MemoryPort::GetBaseAddress() const { return m_base; }
    size_t MemoryPort::GetSize() const { return m_bytes.size(); }

    // Returns the offset of Address in m_bytes or throws. With base 0x1000 and 256 bytes, address
    // 0x10F0 has offset 240 and leaves 16, so a length of 16 passes and 17 throws. Offset 256 is
    // accepted for a length of zero, which may also come with a null buffer.
    size_t MemoryPort::CheckRange(const void* pBuffer, int64_t Address, int64_t Length) const
    {
        if (Length < 0 || (Length > 0 && !pBuffer)) GC_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "Invalid buffer or length");
        uint64_t size = m_bytes.size();
        // The offset is compared with size before it is subtracted from it; otherwise the unsigned
        // difference could wrap round and let a long access through.
        if (Address < m_base || static_cast<uint64_t>(Address - m_base) > size || static_cast<uint64_t>(Length) > size - static_cast<uint64_t>(Address - m_base))
            GC_THROW(CORVANTIS_ERR_INVALID_ADDRESS, "Register access outside the port's address range");
        return static_cast<size_t>(Address - m_base);
    }

    void MemoryPort::Read(void* pBuffer, int64_t Address, int64_t Length)
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        size_t off = CheckRange(pBuffer, Address, Length);
        // Skipped for a length of zero, since the buffer may then be null and memcpy must not get
        // a null pointer even for no bytes.
        if (Length) std::memcpy(pBuffer, m_bytes.data() + off, static_cast<size_t>(Length));
    }

    void MemoryPort::Write(const void* pBuffer, int64_t Address, int64_t Length)
    {
        // Taken before the range check, so the check and the copy are one step for other threads.
        std::lock_guard<std::recursive_mutex> g(m_lock);
        size_t off = CheckRange(pBuffer, Address, Length);
        if (Length) std::memcpy(m_bytes.data() + off, pBuffer, static_cast<size_t>(Length));
    }
} // namespace GenApi
} // namespace Corvantis
