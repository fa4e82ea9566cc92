//=============================================================================
// Register spaces of the simulated devices (see Registers.h).
//=============================================================================
#include "device/Registers.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>

#include <pugixml.hpp>

#include "Exception.h"
#include "sim/Descriptions.h"

// Being a macro, it records the file, line and function of the place that throws.
#define CORV_REG_THROW(code, msg) throw ::Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, (msg), (code))

namespace Corvantis
{
namespace sim
{
    namespace
    {
        // Tells nodes that describe a register themselves from feature nodes that only point to
        // one. The match is exact and case-sensitive.
        bool IsRegisterKind(const char* kind)
        {
            static const char* const kinds[] = {"IntReg", "MaskedIntReg", "FloatReg", "StringReg", "Register", "StructReg"};
            for (const char* k : kinds)
                if (strcmp(kind, k) == 0)
                    return true;
            return false;
        }

        // Base 0 lets the text choose its notation: "0x10" gives 16 and "10" gives 10. A missing
        // child reads as empty text and so as 0, which is why a caller that must tell the two
        // apart tests for the child first.
        uint64_t Number(const pugi::xml_node& n, const char* child)
        {
            return strtoull(n.child_value(child), nullptr, 0);
        }

        // Merges the slot table, which gives stored values and their addresses, with the XML
        // description, which gives access modes, locking, persistence and selector relations. The
        // result is what RegisterSpace consults on each access.
        RegisterLayout Build(const std::string& xml, const std::vector<Sim::RegisterSlot>& slots, bool banked)
        {
            RegisterLayout l;
            // Only the address is kept, so the slot table must outlive the layout.
            l.slots = &slots;
            l.banked = banked;
            std::map<std::string, size_t> byName;
            for (size_t i = 0; i < slots.size(); ++i)
            {
                byName[slots[i].feature] = i;
                const uint64_t end = slots[i].address + slots[i].length;
                if (end > l.size)
                    l.size = end;
                // Write refuses these ranges. The Set functions do not check them, so computed
                // values can still be updated from inside.
                if (slots[i].kind == Sim::RegisterKind::Computed)
                    l.readOnly.push_back({slots[i].address, end});
            }
            pugi::xml_document doc;
            // A throw here leaves the caller's static uninitialised, so the next call for that
            // layout builds it again.
            if (!doc.load_buffer(xml.data(), xml.size()))
                CORV_REG_THROW(CORVANTIS_ERR_ERROR, "The simulated device's description does not parse.");
            std::map<std::string, std::vector<std::string>> selects;
            std::map<std::string, pugi::xml_node> nodes;
            for (pugi::xml_node n : doc.document_element().children())
                nodes[n.attribute("Name").value()] = n;
            // the register behind a feature (following pValue)
            auto registerOf = [&](pugi::xml_node n) -> pugi::xml_node {
                // The bound ends the walk if pValue links form a circle. At most eight nodes are
                // looked at, the feature itself included. A broken or longer chain gives a null
                // node, which callers treat as no register.
                for (int depth = 0; n && depth < 8; ++depth)
                {
                    if (IsRegisterKind(n.name()))
                        return n;
                    auto it = nodes.find(n.child_value("pValue"));
                    n = it == nodes.end() ? pugi::xml_node() : it->second;
                }
                return pugi::xml_node();
            };
            // Limited to 8-byte slots because SelectedInt and its siblings move exactly 8 bytes.
            // Other features are not found here and fall back to their live register.
            for (size_t i = 0; i < slots.size(); ++i)
                if (slots[i].length == 8)
                    l.byAddress[slots[i].address] = i;
            for (pugi::xml_node n : doc.document_element().children())
            {
                const std::string name = n.attribute("Name").value();
                if (name == "TLParamsLocked")
                    if (pugi::xml_node r = registerOf(n))
                    {
                        l.lockAddress = Number(r, "Address");
                        l.hasLock = true;
                    }
                // Features whose pIsLocked names TLParamsLocked are refused by Write while that
                // register is nonzero. Ranges are half-open, the end being the first byte after
                // the register.
                if (strcmp(n.child_value("pIsLocked"), "TLParamsLocked") == 0)
                    if (pugi::xml_node r = registerOf(n))
                        l.lockable.push_back({Number(r, "Address"), Number(r, "Address") + Number(r, "Length")});
                auto slot = byName.find(name);
                if (slot != byName.end() && strcmp(n.child_value("Streamable"), "Yes") == 0)
                    l.persistent.push_back(slot->second);
            }
            for (pugi::xml_node n : doc.document_element().children())
            {
                // Registers without a slot still need room in the memory, so the size grows to
                // cover them as well.
                if (IsRegisterKind(n.name()) && n.child("Address"))
                {
                    const uint64_t address = Number(n, "Address"), length = Number(n, "Length");
                    if (address + length > l.size)
                        l.size = address + length;
                    if (strcmp(n.child_value("AccessMode"), "RO") == 0)
                        l.readOnly.push_back({address, address + length});
                }
                for (pugi::xml_node s : n.children("pSelected"))
                    selects[n.attribute("Name").value()].push_back(s.child_value());
            }
            // selectors and the slots they select (only features with a stored value)
            std::map<size_t, std::vector<size_t>> direct;
            for (const auto& e : selects)
            {
                auto sel = byName.find(e.first);
                // A selector without a slot has no stored value to build a bank key from, so its
                // relations are dropped.
                if (sel == byName.end())
                    continue;
                for (const std::string& f : e.second)
                {
                    auto it = byName.find(f);
                    if (it == byName.end())
                        continue;
                    const Sim::RegisterKind k = slots[it->second].kind;
                    // Commands and computed values keep a single live register whatever the
                    // selector says.
                    if (k == Sim::RegisterKind::Command || k == Sim::RegisterKind::Computed)
                        continue;
                    direct[sel->second].push_back(it->second);
                    // The order of this list fixes the order of the values in a bank key. KeyOf
                    // and SelectedKey both depend on it.
                    l.selectedBy[it->second].push_back(sel->second);
                }
            }
            for (const auto& d : direct)
            {
                RegisterLayout::Selector s;
                s.slot = d.first;
                std::set<size_t> seen;
                std::deque<size_t> todo(d.second.begin(), d.second.end());
                // Collects what the selector reaches directly or through other selectors, breadth
                // first. If A selects B and B selects C, A gets [B, C], with B ahead of C because
                // the key of C contains the value of B. The seen set and the test against the
                // selector itself stop circular relations.
                while (!todo.empty())
                {
                    const size_t f = todo.front();
                    todo.pop_front();
                    if (f == d.first || !seen.insert(f).second)
                        continue;
                    s.selected.push_back(f);
                    auto inner = direct.find(f);
                    if (inner != direct.end())
                        todo.insert(todo.end(), inner->second.begin(), inner->second.end());
                }
                // Keyed by address, so that Write can find the selectors inside a written range by
                // an ordered search.
                l.selectors[slots[d.first].address] = s;
            }
            // Rounds up to a multiple of 0x1000: 0x1234 becomes 0x2000, while 0x2000 stays as it
            // is.
            l.size = (l.size + 0xFFF) & ~uint64_t(0xFFF);
            return l;
        }

        // Builds a slot's default content, zero-filled beyond the value. Integer and float slots
        // must be at least 8 bytes long, as 8 bytes are copied whatever the length.
        std::vector<uint8_t> PowerUpBytes(const Sim::RegisterSlot& s)
        {
            std::vector<uint8_t> b(s.length, 0);
            switch (s.kind)
            {
            case Sim::RegisterKind::Integer:
                memcpy(b.data(), &s.intValue, 8);
                break;
            case Sim::RegisterKind::Float:
                memcpy(b.data(), &s.floatValue, 8);
                break;
            case Sim::RegisterKind::String:
                // One byte is held back for the terminator: a 16-byte slot takes at most 15
                // characters. A null text leaves zeros.
                if (s.textValue)
                    memcpy(b.data(), s.textValue, std::min<size_t>(strlen(s.textValue), s.length ? s.length - 1 : 0));
                break;
            default:
                break;
            }
            return b;
        }
    } // namespace

    // Returns the first slot with that name, or null if there is none. The name itself must not be
    // null.
    const Sim::RegisterSlot* RegisterLayout::Find(const char* feature) const
    {
        for (const auto& s : *slots)
            if (strcmp(s.feature, feature) == 0)
                return &s;
        return nullptr;
    }

    const RegisterLayout& CameraLayout()
    {
        // never destroyed: stream threads read the layout while the process exits
        static const RegisterLayout& l = *new RegisterLayout(Build(Sim::CameraDescription(), Sim::CameraRegisterSlots(), true));
        return l;
    }

    const RegisterLayout& SystemLayout()
    {
        // never destroyed: stream threads read the layout while the process exits
        static const RegisterLayout& l = *new RegisterLayout(Build(Sim::SystemDescription(), Sim::SystemRegisterSlots(), false));
        return l;
    }

    const RegisterLayout& InterfaceLayout()
    {
        // never destroyed: stream threads read the layout while the process exits
        static const RegisterLayout& l = *new RegisterLayout(Build(Sim::InterfaceDescription(), Sim::InterfaceRegisterSlots(), false));
        return l;
    }

    const RegisterLayout& DeviceModuleLayout()
    {
        // never destroyed: stream threads read the layout while the process exits
        static const RegisterLayout& l = *new RegisterLayout(Build(Sim::DeviceDescription(), Sim::DeviceRegisterSlots(), false));
        return l;
    }

    const RegisterLayout& StreamLayout()
    {
        // never destroyed: stream threads read the layout while the process exits
        static const RegisterLayout& l = *new RegisterLayout(Build(Sim::StreamDescription(), Sim::StreamRegisterSlots(), false));
        return l;
    }

    RegisterSpace::RegisterSpace(const RegisterLayout& layout) : MemoryPort(layout.size), m_layout(layout)
    {
        PowerUp();
    }

    RegisterSpace::~RegisterSpace() {}

    // Read and Write copy their hook under the same lock and call it after unlocking. A call
    // already under way may therefore still run the old hook after this returns.
    void RegisterSpace::SetHooks(Hook onRead, Hook onWrite)
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_onRead = std::move(onRead);
        m_onWrite = std::move(onWrite);
    }

    // Zeroes everything, including registers without a slot, then writes the defaults. With the
    // banks gone, every other selector value falls back to defaults too. No hooks run.
    void RegisterSpace::PowerUp()
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        std::fill(m_bytes.begin(), m_bytes.end(), 0);
        for (const auto& s : *m_layout.slots)
        {
            std::vector<uint8_t> b = PowerUpBytes(s);
            PutRaw(b.data(), s.address, b.size());
        }
        m_banks.clear();
    }

    // Takes no lock, like PutRaw, KeyOf, Load and SelectedKey: the caller must hold m_lock.
    void RegisterSpace::Raw(void* dst, uint64_t address, uint64_t length) const
    {
        size_t off = CheckRange(dst, (int64_t)address, (int64_t)length);
        memcpy(dst, m_bytes.data() + off, length);
    }

    void RegisterSpace::PutRaw(const void* src, uint64_t address, uint64_t length)
    {
        size_t off = CheckRange(src, (int64_t)address, (int64_t)length);
        memcpy(m_bytes.data() + off, src, length);
    }

    // Lists the current values of the selectors that select this slot directly. Selectors holding
    // 2 and 5 give {2, 5}; an unselected slot gives an empty key.
    std::vector<int64_t> RegisterSpace::KeyOf(size_t slot) const
    {
        std::vector<int64_t> key;
        auto it = m_layout.selectedBy.find(slot);
        if (it != m_layout.selectedBy.end())
            for (size_t s : it->second)
            {
                int64_t v;
                Raw(&v, (*m_layout.slots)[s].address, 8);
                key.push_back(v);
            }
        return key;
    }

    void RegisterSpace::Load(size_t slot)
    {
        const Sim::RegisterSlot& s = (*m_layout.slots)[slot];
        // No bank means the feature has had no value stored under these selector values, so it
        // shows its default. The lookup creates no bank.
        auto it = m_banks.find(Key(slot, KeyOf(slot)));
        if (it != m_banks.end())
            PutRaw(it->second.data(), s.address, s.length);
        else
        {
            std::vector<uint8_t> b = PowerUpBytes(s);
            PutRaw(b.data(), s.address, b.size());
        }
    }

    void RegisterSpace::Read(void* pBuffer, int64_t Address, int64_t Length)
    {
        Hook hook;
        {
            std::lock_guard<std::recursive_mutex> g(m_lock);
            CheckRange(pBuffer, Address, Length);
            hook = m_onRead;
        }
        // Runs before the bytes are copied, so that it can refresh them first, and with m_lock
        // released, so that a hook taking other locks cannot deadlock with a thread waiting here.
        // The range was checked beforehand.
        if (hook)
            hook((uint64_t)Address, (uint64_t)Length);
        MemoryPort::Read(pBuffer, Address, Length);
    }

    // All checks come before the first change, so a refused write alters nothing and runs no hook.
    void RegisterSpace::Write(const void* pBuffer, int64_t Address, int64_t Length)
    {
        Hook hook;
        {
            std::lock_guard<std::recursive_mutex> g(m_lock);
            CheckRange(pBuffer, Address, Length);
            const uint64_t begin = (uint64_t)Address, end = begin + (uint64_t)Length;
            if (begin == end)
                return;
            // Touching a single protected byte refuses the whole write. For a register at 0x100 to
            // 0x108, a write of 0xF8 to 0x100 passes, and one ending at 0x101 does not.
            for (const auto& r : m_layout.readOnly)
                if (begin < r.end && end > r.begin)
                    CORV_REG_THROW(CORVANTIS_ERR_ACCESS_DENIED, "Write to a read-only register.");
            if (m_layout.hasLock)
            {
                int64_t locked = 0;
                Raw(&locked, m_layout.lockAddress, 8);
                if (locked)
                    for (const auto& r : m_layout.lockable)
                        if (begin < r.end && end > r.begin)
                            CORV_REG_THROW(CORVANTIS_ERR_ACCESS_DENIED,
                                "Write to a register that is locked while the camera acquires (TLParamsLocked).");
            }
            // selectors written: their selected slots change with them
            std::vector<size_t> affected;
            if (m_layout.banked)
            {
                std::set<size_t> seen;
                // A selector is 8 bytes wide, so one starting up to 7 bytes before the write still
                // overlaps it: a write at 0x107 finds a selector at 0x100, one at 0x108 does not.
                // Below 7 the subtraction would wrap, hence the 0.
                for (auto it = m_layout.selectors.lower_bound(begin >= 7 ? begin - 7 : 0);
                     it != m_layout.selectors.end() && it->first < end; ++it)
                    for (size_t f : it->second.selected)
                        if (seen.insert(f).second)
                            affected.push_back(f);
            }
            // The live values are stored under the old selector values, so this must finish before
            // the new bytes go in. Afterwards KeyOf would name the wrong bank.
            for (size_t f : affected)
            {
                const Sim::RegisterSlot& s = (*m_layout.slots)[f];
                std::vector<uint8_t>& bank = m_banks[Key(f, KeyOf(f))];
                bank.resize(s.length);
                Raw(bank.data(), s.address, s.length);
            }
            PutRaw(pBuffer, begin, (uint64_t)Length);
            // Runs after the write, as the keys now use the new selector values. If a feature
            // holds 5 under selector 0, writing 1 files 5 under {0} and loads {1} or the default;
            // writing 0 again brings back 5.
            for (size_t f : affected)
                Load(f);
            hook = m_onWrite;
        }
        // Called after unlocking, with the new bytes already in place.
        if (hook)
            hook((uint64_t)Address, (uint64_t)Length);
    }

    // Takes the live bytes and all banks of the given slots. A selector's own value is included
    // only if its slot is listed as well.
    RegisterSpace::Snapshot RegisterSpace::Save(const std::vector<size_t>& slots) const
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        Snapshot s;
        for (size_t f : slots)
        {
            const Sim::RegisterSlot& slot = (*m_layout.slots)[f];
            std::vector<uint8_t> bytes(slot.length);
            Raw(bytes.data(), slot.address, slot.length);
            s.live.emplace_back(f, std::move(bytes));
            // An empty vector sorts before any other, so this search lands on the slot's first
            // bank, and the loop runs until the slot number changes.
            for (auto it = m_banks.lower_bound(Key(f, {})); it != m_banks.end() && it->first.first == f; ++it)
                s.banks.insert(*it);
        }
        return s;
    }

    void RegisterSpace::Restore(const Snapshot& s)
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        for (const auto& e : s.live)
        {
            const size_t f = e.first;
            // Banks created since the snapshot are removed first; otherwise they would survive
            // beside the restored ones.
            for (auto it = m_banks.lower_bound(Key(f, {})); it != m_banks.end() && it->first.first == f;)
                it = m_banks.erase(it);
            // Goes straight to memory: no access checks, no hooks and no bank swap, so the order
            // of the slots does not matter.
            PutRaw(e.second.data(), (*m_layout.slots)[f].address, e.second.size());
        }
        for (const auto& b : s.banks)
            m_banks[b.first] = b.second;
    }

    void RegisterSpace::PowerUpSlots(const std::vector<size_t>& slots)
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        for (size_t f : slots)
        {
            // Without this, other selector values would bring back their old settings instead of
            // defaults.
            for (auto it = m_banks.lower_bound(Key(f, {})); it != m_banks.end() && it->first.first == f;)
                it = m_banks.erase(it);
            const Sim::RegisterSlot& slot = (*m_layout.slots)[f];
            std::vector<uint8_t> b = PowerUpBytes(slot);
            PutRaw(b.data(), slot.address, b.size());
        }
    }

    // Returns the bytes as last stored, because the read hook is not called.
    void RegisterSpace::GetBytes(uint64_t address, void* dst, uint64_t length) const
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        Raw(dst, address, length);
    }

    // Skips the read-only and lock checks and the write hook. Changing a selector this way does
    // not swap the values it selects; Write does that.
    void RegisterSpace::SetBytes(uint64_t address, const void* src, uint64_t length)
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        PutRaw(src, address, length);
    }

    int64_t RegisterSpace::GetInt(uint64_t address) const
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        int64_t v;
        Raw(&v, address, 8);
        return v;
    }

    void RegisterSpace::SetInt(uint64_t address, int64_t value)
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        PutRaw(&value, address, 8);
    }

    double RegisterSpace::GetFloat(uint64_t address) const
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        double v;
        Raw(&v, address, 8);
        return v;
    }

    void RegisterSpace::SetFloat(uint64_t address, double value)
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        PutRaw(&value, address, 8);
    }

    std::string RegisterSpace::GetString(uint64_t address, uint32_t length) const
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        std::string s(length, '\0');
        Raw(&s[0], address, length);
        // Cuts the text at the first zero byte. A field filled to the last byte comes back whole.
        return std::string(s.c_str());
    }

    void RegisterSpace::SetString(uint64_t address, uint32_t length, const std::string& value)
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // The zero fill clears the rest of the field, so no tail of a longer earlier text remains.
        // With length 8, "ABCDEFGHIJ" is stored as "ABCDEFG" and a terminator.
        std::string s(length, '\0');
        memcpy(&s[0], value.data(), std::min<size_t>(value.size(), length ? length - 1 : 0));
        PutRaw(s.data(), address, length);
    }

    // Makes the key the feature would have if one selector held another value, the rest staying as
    // they are: {2, 5} with 7 asked of the second gives {2, 7}. Returns false if the feature has
    // no 8-byte slot or the selector does not select it directly; the key is then not to be used.
    bool RegisterSpace::SelectedKey(uint64_t selectorAddress, int64_t selectorValue, uint64_t featureAddress,
                                    Key& key) const
    {
        const auto& slots = *m_layout.slots;
        auto f = m_layout.byAddress.find(featureAddress);
        if (f == m_layout.byAddress.end())
            return false;
        std::vector<int64_t> k = KeyOf(f->second);
        auto by = m_layout.selectedBy.find(f->second);
        bool found = false;
        if (by != m_layout.selectedBy.end())
            for (size_t i = 0; i < by->second.size(); ++i)
                if (slots[by->second[i]].address == selectorAddress)
                {
                    k[i] = selectorValue;
                    found = true;
                }
        key = Key(f->second, k);
        return found;
    }

    int64_t RegisterSpace::SelectedInt(uint64_t selectorAddress, int64_t selectorValue, uint64_t featureAddress) const
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        int64_t current, v;
        Raw(&current, selectorAddress, 8);
        Key key;
        // For the current selector value the live register counts, since its bank may be older:
        // plain writes to a feature do not update the bank. A feature this selector does not
        // select has just the live register.
        if (current == selectorValue || !SelectedKey(selectorAddress, selectorValue, featureAddress, key))
        {
            Raw(&v, featureAddress, 8);
            return v;
        }
        auto it = m_banks.find(key);
        if (it == m_banks.end())
        {
            // Same default that Load would show, so reading ahead and switching the selector
            // agree.
            std::vector<uint8_t> b = PowerUpBytes((*m_layout.slots)[key.first]);
            memcpy(&v, b.data(), 8);
            return v;
        }
        memcpy(&v, it->second.data(), 8);
        return v;
    }

    double RegisterSpace::SelectedFloat(uint64_t selectorAddress, int64_t selectorValue, uint64_t featureAddress) const
    {
        // Carries the 8 bytes through the integer version and copies them back, so no numeric
        // conversion takes place.
        const int64_t bits = SelectedInt(selectorAddress, selectorValue, featureAddress);
        double v;
        memcpy(&v, &bits, 8);
        return v;
    }

    void RegisterSpace::SetSelectedInt(uint64_t selectorAddress, int64_t selectorValue, uint64_t featureAddress,
                                       int64_t value)
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        int64_t current;
        Raw(&current, selectorAddress, 8);
        Key key;
        if (current == selectorValue || !SelectedKey(selectorAddress, selectorValue, featureAddress, key))
        {
            PutRaw(&value, featureAddress, 8);
            return;
        }
        // Only the bank changes. The value reaches the live register when Write switches the
        // selector to it.
        std::vector<uint8_t>& bank = m_banks[key];
        bank.resize(8);
        memcpy(bank.data(), &value, 8);
    }

    void RegisterSpace::SetSelectedFloat(uint64_t selectorAddress, int64_t selectorValue, uint64_t featureAddress,
                                         double value)
    {
        int64_t bits;
        memcpy(&bits, &value, 8);
        // The bit pattern is passed on unchanged, matching how SelectedFloat reads it.
        SetSelectedInt(selectorAddress, selectorValue, featureAddress, bits);
    }
} // namespace sim
} // namespace Corvantis
