//=============================================================================
// Camera and interface lists.
//=============================================================================
#include "device/SimDevices.h"

namespace Corvantis
{
    // The lock guards items alone. Every member function that touches the vector takes it first,
    // and it is mutable so that const lists can lock too.
    struct ICameraList::CameraListData
    {
        mutable std::mutex lock;
        std::vector<CameraPtr> items;
    };

    // Same scheme as CameraListData: one mutex per list, held for every access to items.
    struct IInterfaceList::InterfaceListData
    {
        mutable std::mutex lock;
        std::vector<InterfacePtr> items;
    };

    namespace
    {
        // A null pointer yields an empty serial instead of being dereferenced, so the searches
        // below can run over any entry.
        std::string SerialOf(const CameraPtr& p)
        {
            Camera* c = p.get();
            return c ? CameraAccess::Data(*c).device->config.serial : std::string();
        }
    }

    CameraList::CameraList(void) { m_pCameraListData = new CameraListData; }

    CameraList::~CameraList(void) { delete m_pCameraListData; }

    // Each list owns its own data block, because the destructor deletes it. Copying the pointer
    // instead would free one block twice. Only the source needs locking, since no other thread can
    // know the new object yet.
    CameraList::CameraList(const CameraList& iface) : ICameraList()
    {
        m_pCameraListData = new CameraListData;
        std::lock_guard<std::mutex> g(iface.m_pCameraListData->lock);
        m_pCameraListData->items = iface.m_pCameraListData->items;
    }

    CameraList& CameraList::operator=(const CameraList& iface)
    {
        // Self-assignment has nothing to copy, so it leaves before either lock is taken.
        if (this == &iface)
            return *this;
        // The source is copied under its own lock, which is released before this list's lock is
        // taken. The two are never held together, so a = b on one thread and b = a on another
        // cannot deadlock. After the swap, copy holds the old entries and drops them once the
        // guard has gone.
        std::vector<CameraPtr> copy;
        {
            std::lock_guard<std::mutex> g(iface.m_pCameraListData->lock);
            copy = iface.m_pCameraListData->items;
        }
        std::lock_guard<std::mutex> g(m_pCameraListData->lock);
        m_pCameraListData->items.swap(copy);
        return *this;
    }

    CameraPtr CameraList::operator[](unsigned int index)
    {
        // The qualified name picks this class's GetByIndex even when the object is of a derived
        // type.
        return CameraList::GetByIndex(index);
    }

    unsigned int CameraList::GetSize() const
    {
        std::lock_guard<std::mutex> g(m_pCameraListData->lock);
        return (unsigned int)m_pCameraListData->items.size();
    }

    // The range check shares one lock with the access, because a size obtained earlier from
    // GetSize may be outdated by now. Valid indexes run from 0 to size - 1, so an empty list
    // throws for any index.
    CameraPtr CameraList::GetByIndex(unsigned int index) const
    {
        std::lock_guard<std::mutex> g(m_pCameraListData->lock);
        if (index >= m_pCameraListData->items.size())
            CORV_THROW(CORVANTIS_ERR_INVALID_INDEX, "Camera list index out of range.");
        return m_pCameraListData->items[index];
    }

    // The first match in list order wins. No match gives a default CameraPtr, unlike
    // RemoveBySerial, which throws.
    CameraPtr CameraList::GetBySerial(std::string serialNumber) const
    {
        std::lock_guard<std::mutex> g(m_pCameraListData->lock);
        for (const CameraPtr& p : m_pCameraListData->items)
            if (SerialOf(p) == serialNumber)
                return p;
        return CameraPtr();
    }

    void CameraList::Clear()
    {
        // Declared before the guard so that it is destroyed after it: the old entries are released
        // with the lock already free.
        std::vector<CameraPtr> gone;
        std::lock_guard<std::mutex> g(m_pCameraListData->lock);
        gone.swap(m_pCameraListData->items);
    }

    void CameraList::RemoveBySerial(std::string serialNumber)
    {
        std::lock_guard<std::mutex> g(m_pCameraListData->lock);
        auto& items = m_pCameraListData->items;
        for (auto it = items.begin(); it != items.end(); ++it)
            if (SerialOf(*it) == serialNumber)
            {
                // Erasing invalidates the iterator, so the function returns at once. Only the
                // first match is removed.
                items.erase(it);
                return;
            }
        CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "No camera of the list has that serial number.");
    }

    void CameraList::RemoveByIndex(unsigned int index)
    {
        std::lock_guard<std::mutex> g(m_pCameraListData->lock);
        auto& items = m_pCameraListData->items;
        if (index >= items.size())
            CORV_THROW(CORVANTIS_ERR_INVALID_INDEX, "Camera list index out of range.");
        // Later entries move down by one: removing index 0 of three leaves the former 1 and 2 at 0
        // and 1.
        items.erase(items.begin() + index);
    }

    void CameraList::Append(CameraList& otherList)
    {
        if (&otherList == this)
            return;
        // read the other list through its own operations, so a derived list answers for itself
        std::vector<CameraPtr> add;
        // All entries are gathered before this list is locked, so the two locks are not nested,
        // and an exception from otherList leaves this list unchanged.
        const unsigned n = otherList.GetSize();
        for (unsigned i = 0; i < n; ++i)
            add.push_back(otherList.GetByIndex(i));
        std::lock_guard<std::mutex> g(m_pCameraListData->lock);
        auto& items = m_pCameraListData->items;
        // Entries are compared by camera address, and null ones are skipped. As items grows during
        // the loop, repeats within the added list are caught too: [A, B] plus [B, null, C, C]
        // gives [A, B, C].
        for (const CameraPtr& p : add)
        {
            bool have = false;
            for (const CameraPtr& q : items)
                have = have || q.get() == p.get();
            if (!have && p.get())
                items.push_back(p);
        }
    }

    InterfaceList::InterfaceList(void) { m_pInterfaceListData = new InterfaceListData; }

    InterfaceList::~InterfaceList(void) { delete m_pInterfaceListData; }

    // Allocates separate data for the same ownership reason as the CameraList copy.
    InterfaceList::InterfaceList(const InterfaceList& iface) : IInterfaceList()
    {
        m_pInterfaceListData = new InterfaceListData;
        std::lock_guard<std::mutex> g(iface.m_pInterfaceListData->lock);
        m_pInterfaceListData->items = iface.m_pInterfaceListData->items;
    }

    InterfaceList& InterfaceList::operator=(const InterfaceList& iface)
    {
        if (this == &iface)
            return *this;
        std::vector<InterfacePtr> copy;
        {
            std::lock_guard<std::mutex> g(iface.m_pInterfaceListData->lock);
            copy = iface.m_pInterfaceListData->items;
        }
        // The source lock is already released here, so assignments in opposite directions cannot
        // block each other.
        std::lock_guard<std::mutex> g(m_pInterfaceListData->lock);
        m_pInterfaceListData->items.swap(copy);
        return *this;
    }

    InterfacePtr InterfaceList::operator[](unsigned int index)
    {
        return InterfaceList::GetByIndex(index);
    }

    unsigned int InterfaceList::GetSize() const
    {
        std::lock_guard<std::mutex> g(m_pInterfaceListData->lock);
        return (unsigned int)m_pInterfaceListData->items.size();
    }

    InterfacePtr InterfaceList::GetByIndex(unsigned int index) const
    {
        std::lock_guard<std::mutex> g(m_pInterfaceListData->lock);
        if (index >= m_pInterfaceListData->items.size())
            CORV_THROW(CORVANTIS_ERR_INVALID_INDEX, "Interface list index out of range.");
        return m_pInterfaceListData->items[index];
    }

    void InterfaceList::Clear()
    {
        // Outlives the guard, so the interfaces are released after unlocking.
        std::vector<InterfacePtr> gone;
        std::lock_guard<std::mutex> g(m_pInterfaceListData->lock);
        gone.swap(m_pInterfaceListData->items);
    }

    struct ListAccess
    {
        // Replaces the whole content in one step, so readers see the old list or the new one,
        // never a mixture. The old entries end up in the parameter, which outlives the guard.
        static void Set(CameraList& l, std::vector<CameraPtr> items)
        {
            std::lock_guard<std::mutex> g(l.m_pCameraListData->lock);
            l.m_pCameraListData->items.swap(items);
        }
        static void Set(InterfaceList& l, std::vector<InterfacePtr> items)
        {
            std::lock_guard<std::mutex> g(l.m_pInterfaceListData->lock);
            l.m_pInterfaceListData->items.swap(items);
        }
    };

namespace sim
{
    void FillCameraList(CameraList& list, const std::vector<std::shared_ptr<Camera>>& cams)
    {
        // The pointers are made before the list is locked, keeping the locked part down to a swap.
        // An empty input empties the list.
        std::vector<CameraPtr> items;
        for (const auto& c : cams)
            items.push_back(MakeCameraPtr(c));
        ListAccess::Set(list, items);
    }

    void FillInterfaceList(InterfaceList& list, const std::vector<std::shared_ptr<SimInterface>>& ifaces)
    {
        std::vector<InterfacePtr> items;
        for (const auto& i : ifaces)
            items.push_back(MakeInterfacePtr(i));
        ListAccess::Set(list, items);
    }
} // namespace sim
} // namespace Corvantis
