// Node lists, value lists and the string list of the node model.
#include "CorvGenApi/Container.h"

#include <new>

#include "Errors.h"

namespace Corvantis
{
namespace
{
    // Behind the operator new of the list classes below. It serves the list object itself, while
    // the elements live in the storage of m_items.
    void* Allocate(size_t size)
    {
        // The nothrow form returns null on failure, so exhaustion leaves here as
        // GENICAM_ERR_BAD_ALLOCATION and not as std::bad_alloc.
        void* p = ::operator new(size, std::nothrow);
        if (!p) GC_THROW(GENICAM_ERR_BAD_ALLOCATION, "Out of memory");
        return p;
    }

    // Hands the index back unchanged, so the check can sit inside a subscript. With size 3,
    // indexes 0 to 2 pass and 3 throws; a negative number converted to size_t becomes huge and is
    // refused too.
    template <typename V> size_t CheckIndex(const V& v, size_t i)
    {
        if (i >= v.size()) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "Index " + std::to_string(i) + " out of range (size " + std::to_string(v.size()) + ")");
        return i;
    }

    // Index of the last element; an empty list has none.
    template <typename V> size_t LastIndex(const V& v)
    {
        // Without this test size() - 1 would wrap around to the largest size_t.
        if (v.empty()) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "back on an empty list");
        return v.size() - 1;
    }

    // Index of an element pointer inside the list (end() allowed for inserts).
    template <typename V, typename P> size_t PositionIndex(const V& v, P p, bool allowEnd)
    {
        const auto* b = v.data();
        // Has to come before the range test: an emptied list may keep its storage, so data() need
        // not be null, and a null position would then count as lying before it.
        if (p == nullptr && v.empty() && allowEnd) return 0;
        // With size 3, offsets 0 to 2 pass for erase and insert, offset 3 for insert alone. Just
        // the address is compared: an iterator taken before an erase may still be in range, and
        // then names whatever element has moved there.
        if (p < b || p > b + v.size() || (!allowEnd && p == b + v.size()))
            GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "Iterator does not point into the list");
        // Pointer subtraction counts elements, not bytes, and the test above keeps it from being
        // negative.
        return static_cast<size_t>(p - b);
    }

    // Caps the reported limit at 4294967295, the largest 32-bit value, wherever the vector itself
    // would allow more, as on 64-bit platforms. The reserve methods hold callers to the same
    // limit.
    template <typename V> size_t MaxSize(const V& v)
    {
        size_t m = v.max_size();
        return m < 0xFFFFFFFFu ? m : 0xFFFFFFFFu;
    }
} // namespace

namespace GenICam
{
    gcstring_vector::gcstring_vector() {}
    // m_items starts empty and is filled in the body, because GC_TRANSLATE can wrap a statement
    // but not a member initialiser. The other copying and sizing constructors are built the same
    // way.
    gcstring_vector::gcstring_vector(const gcstring_vector& obj) { GC_TRANSLATE(m_items = obj.m_items); }
    gcstring_vector::~gcstring_vector() {}
    gcstring_vector& gcstring_vector::operator=(const gcstring_vector& obj)
    {
        GC_TRANSLATE(m_items = obj.m_items);
        return *this;
    }
    size_t gcstring_vector::size() const { return m_items.size(); }
    bool gcstring_vector::empty() const { return m_items.empty(); }
    // The reference points into the list's storage, so it holds only until an insertion
    // reallocates or the element is removed.
    gcstring& gcstring_vector::at(size_t uiIndex) { return m_items[CheckIndex(m_items, uiIndex)]; }
    const gcstring& gcstring_vector::at(size_t uiIndex) const { return m_items[CheckIndex(m_items, uiIndex)]; }
    // Goes through at, so subscripting is bounds-checked here, unlike on a std::vector.
    gcstring& gcstring_vector::operator[](size_t uiIndex) { return at(uiIndex); }
    const gcstring& gcstring_vector::operator[](size_t uiIndex) const { return at(uiIndex); }
    void gcstring_vector::push_back(const gcstring& str) { GC_TRANSLATE(m_items.push_back(str)); }
    void gcstring_vector::clear() { m_items.clear(); }
    void* gcstring_vector::operator new(size_t size) { return Allocate(size); }
    // Has to stay the global operator delete, the counterpart of the global operator new used in
    // Allocate.
    void gcstring_vector::operator delete(void* p) { ::operator delete(p); }
} // namespace GenICam

namespace GenApi
{
    node_vector::node_vector() {}
    // Makes uiSize null entries, not merely room for them: push_back on a list made with 3 adds a
    // fourth entry.
    node_vector::node_vector(size_t uiSize) { GC_TRANSLATE(m_items.resize(uiSize, nullptr)); }
    node_vector::node_vector(const node_vector& obj) { GC_TRANSLATE(m_items = obj.m_items); }
    node_vector::~node_vector() {}
    node_vector& node_vector::operator=(const node_vector& obj)
    {
        GC_TRANSLATE(m_items = obj.m_items);
        return *this;
    }
    void node_vector::assign(size_t n, const T& val) { GC_TRANSLATE(m_items.assign(n, val)); }
    void node_vector::clear() { m_items.clear(); }
    node_vector::iterator node_vector::erase(iterator pos)
    {
        // The position is turned into an index before anything changes, since erasing invalidates
        // the iterator. End is refused because no element is there.
        size_t i = PositionIndex(m_items, pos._ps, false);
        m_items.erase(m_items.begin() + i);
        // Points at the element after the erased one. Erasing B from A, B, C gives i = 1 and a
        // result at C; erasing C gives i = 2, which equals the new end().
        return iterator(m_items.data() + i);
    }
    node_vector::T& node_vector::at(size_t uiIndex) { return m_items[CheckIndex(m_items, uiIndex)]; }
    const node_vector::T& node_vector::at(size_t uiIndex) const { return m_items[CheckIndex(m_items, uiIndex)]; }
    node_vector::T& node_vector::back() { return m_items[LastIndex(m_items)]; }
    const node_vector::T& node_vector::back() const { return m_items[LastIndex(m_items)]; }
    // Iterators wrap plain element addresses, so growth that reallocates leaves earlier ones
    // stale. On an empty list begin() equals end().
    node_vector::iterator node_vector::begin() { return iterator(m_items.data()); }
    node_vector::const_iterator node_vector::begin() const { return const_iterator(m_items.data()); }
    size_t node_vector::capacity() const { return m_items.capacity(); }
    node_vector::iterator node_vector::end() { return iterator(m_items.data() + m_items.size()); }
    node_vector::const_iterator node_vector::end() const { return const_iterator(m_items.data() + m_items.size()); }
    // Index 0 fails the check on an empty list, so front throws there and needs no test of its
    // own.
    node_vector::T& node_vector::front() { return m_items[CheckIndex(m_items, 0)]; }
    const node_vector::T& node_vector::front() const { return m_items[CheckIndex(m_items, 0)]; }
    size_t node_vector::max_size() const { return MaxSize(m_items); }
    size_t node_vector::size() const { return m_items.size(); }
    node_vector::iterator node_vector::insert(iterator pos, const T& val)
    {
        // The index outlives a reallocation, the iterator does not. End is allowed and appends:
        // with two elements, i = 2 and the result points at the new third one.
        size_t i = PositionIndex(m_items, pos._ps, true);
        // val may refer to an element of this same list; the copy keeps the value apart from
        // storage that the insertion shifts or replaces.
        T copy = val;
        GC_TRANSLATE(m_items.insert(m_items.begin() + i, copy));
        return iterator(m_items.data() + i);
    }
    bool node_vector::empty() const { return m_items.empty(); }
    void node_vector::pop_back()
    {
        // Popping an empty std::vector is undefined behaviour, so it is turned into an error
        // first.
        if (m_items.empty()) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "pop_back on an empty list");
        m_items.pop_back();
    }
    void node_vector::push_back(const T& val)
    {
        T copy = val;
        GC_TRANSLATE(m_items.push_back(copy));
    }
    // Growing adds null entries at the end; shrinking drops entries from the end.
    void node_vector::resize(size_t uiSize) { GC_TRANSLATE(m_items.resize(uiSize, nullptr)); }
    void node_vector::reserve(size_t uiSize)
    {
        // Refuses an oversized request before the vector tries to allocate for it, with the same
        // limit that max_size reports.
        if (uiSize > MaxSize(m_items)) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "reserve: size too large");
        GC_TRANSLATE(m_items.reserve(uiSize));
    }
    // Takes an existing element's index, so size() itself is refused, and an empty list refuses
    // every index.
    void node_vector::erase(size_t uiIndex) { m_items.erase(m_items.begin() + CheckIndex(m_items, uiIndex)); }
    void node_vector::insert(size_t uiIndex, const T& val)
    {
        // CheckIndex would not do here: an index equal to size() is valid and appends. With size
        // 2, indexes 0 to 2 pass and 3 throws.
        if (uiIndex > m_items.size()) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "insert: index out of range");
        T copy = val;
        GC_TRANSLATE(m_items.insert(m_items.begin() + uiIndex, copy));
    }
    void* node_vector::operator new(size_t size) { return Allocate(size); }
    void node_vector::operator delete(void* p) { ::operator delete(p); }

    value_vector::value_vector() {}
    // Like node_vector, starts with uiSize null entries that the caller then fills.
    value_vector::value_vector(size_t uiSize) { GC_TRANSLATE(m_items.resize(uiSize, nullptr)); }
    value_vector::value_vector(const value_vector& obj) { GC_TRANSLATE(m_items = obj.m_items); }
    value_vector::~value_vector() {}
    value_vector& value_vector::operator=(const value_vector& obj)
    {
        GC_TRANSLATE(m_items = obj.m_items);
        return *this;
    }
    void value_vector::assign(size_t n, const T& val) { GC_TRANSLATE(m_items.assign(n, val)); }
    void value_vector::clear() { m_items.clear(); }
    value_vector::iterator value_vector::erase(iterator pos)
    {
        // Same order as in node_vector: index first, then erase, then a new iterator built from
        // the index.
        size_t i = PositionIndex(m_items, pos._ps, false);
        m_items.erase(m_items.begin() + i);
        return iterator(m_items.data() + i);
    }
    value_vector::T& value_vector::at(size_t uiIndex) { return m_items[CheckIndex(m_items, uiIndex)]; }
    const value_vector::T& value_vector::at(size_t uiIndex) const { return m_items[CheckIndex(m_items, uiIndex)]; }
    value_vector::T& value_vector::back() { return m_items[LastIndex(m_items)]; }
    const value_vector::T& value_vector::back() const { return m_items[LastIndex(m_items)]; }
    value_vector::iterator value_vector::begin() { return iterator(m_items.data()); }
    value_vector::const_iterator value_vector::begin() const { return const_iterator(m_items.data()); }
    size_t value_vector::capacity() const { return m_items.capacity(); }
    value_vector::iterator value_vector::end() { return iterator(m_items.data() + m_items.size()); }
    value_vector::const_iterator value_vector::end() const { return const_iterator(m_items.data() + m_items.size()); }
    value_vector::T& value_vector::front() { return m_items[CheckIndex(m_items, 0)]; }
    const value_vector::T& value_vector::front() const { return m_items[CheckIndex(m_items, 0)]; }
    size_t value_vector::max_size() const { return MaxSize(m_items); }
    size_t value_vector::size() const { return m_items.size(); }
    value_vector::iterator value_vector::insert(iterator pos, const T& val)
    {
        // Taken before the insertion, which may move the storage; the returned iterator is rebuilt
        // from the current data().
        size_t i = PositionIndex(m_items, pos._ps, true);
        T copy = val;
        GC_TRANSLATE(m_items.insert(m_items.begin() + i, copy));
        return iterator(m_items.data() + i);
    }
    bool value_vector::empty() const { return m_items.empty(); }
    void value_vector::pop_back()
    {
        if (m_items.empty()) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "pop_back on an empty list");
        m_items.pop_back();
    }
    void value_vector::push_back(const T& val)
    {
        // Keeps the value independent of the list's storage when val refers to one of its own
        // elements.
        T copy = val;
        GC_TRANSLATE(m_items.push_back(copy));
    }
    // Unlike node_vector's resize, the caller chooses the fill value. It goes only into added
    // entries; those already there keep theirs.
    void value_vector::resize(size_t uiSize, const T& val) { GC_TRANSLATE(m_items.resize(uiSize, val)); }
    void value_vector::reserve(size_t uiSize)
    {
        if (uiSize > MaxSize(m_items)) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "reserve: size too large");
        GC_TRANSLATE(m_items.reserve(uiSize));
    }
    void value_vector::erase(size_t uiIndex) { m_items.erase(m_items.begin() + CheckIndex(m_items, uiIndex)); }
    void value_vector::insert(size_t uiIndex, const T& val)
    {
        // The index may equal size(), which appends; anything beyond would form an iterator past
        // the end.
        if (uiIndex > m_items.size()) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "insert: index out of range");
        T copy = val;
        GC_TRANSLATE(m_items.insert(m_items.begin() + uiIndex, copy));
    }
    void* value_vector::operator new(size_t size) { return Allocate(size); }
    void value_vector::operator delete(void* p) { ::operator delete(p); }

    int64_autovector_t::int64_autovector_t() {}
    int64_autovector_t::int64_autovector_t(const int64_autovector_t& obj) { GC_TRANSLATE(m_items = obj.m_items); }
    // The n elements are value-initialised, so they read as 0 until assigned.
    int64_autovector_t::int64_autovector_t(size_t n) { GC_TRANSLATE(m_items.resize(n)); }
    int64_autovector_t::~int64_autovector_t() {}
    int64_autovector_t& int64_autovector_t::operator=(const int64_autovector_t& obj)
    {
        GC_TRANSLATE(m_items = obj.m_items);
        return *this;
    }
    size_t int64_autovector_t::size() const { return m_items.size(); }
    // The return type trails because m_items is looked up in the class only after the class name
    // has been read. It is a reference, so callers can assign through the subscript.
    auto int64_autovector_t::operator[](size_t uiIndex) -> decltype(m_items[0]) { return m_items[CheckIndex(m_items, uiIndex)]; }
    auto int64_autovector_t::operator[](size_t uiIndex) const -> const decltype(m_items)::value_type& { return m_items[CheckIndex(m_items, uiIndex)]; }
    // Takes the number by value, so passing an element of this list is fine even when the growth
    // reallocates.
    void int64_autovector_t::push_back(decltype(m_items)::value_type value) { GC_TRANSLATE(m_items.push_back(value)); }
    void* int64_autovector_t::operator new(size_t size) { return Allocate(size); }
    void int64_autovector_t::operator delete(void* p) { ::operator delete(p); }

    double_autovector_t::double_autovector_t() {}
    double_autovector_t::double_autovector_t(const double_autovector_t& obj) { GC_TRANSLATE(m_items = obj.m_items); }
    // Makes n elements of 0.0; a later push_back goes after them.
    double_autovector_t::double_autovector_t(size_t n) { GC_TRANSLATE(m_items.resize(n)); }
    double_autovector_t::~double_autovector_t() {}
    double_autovector_t& double_autovector_t::operator=(const double_autovector_t& obj)
    {
        GC_TRANSLATE(m_items = obj.m_items);
        return *this;
    }
    size_t double_autovector_t::size() const { return m_items.size(); }
    auto double_autovector_t::operator[](size_t uiIndex) -> decltype(m_items[0]) { return m_items[CheckIndex(m_items, uiIndex)]; }
    // The const form gives a read-only reference, with the same bounds check as the writable one.
    auto double_autovector_t::operator[](size_t uiIndex) const -> const decltype(m_items)::value_type& { return m_items[CheckIndex(m_items, uiIndex)]; }
    void double_autovector_t::push_back(decltype(m_items)::value_type value) { GC_TRANSLATE(m_items.push_back(value)); }
    // A failed allocation of the list object is reported as in the other lists, through Allocate.
    void* double_autovector_t::operator new(size_t size) { return Allocate(size); }
    void double_autovector_t::operator delete(void* p) { ::operator delete(p); }
} // namespace GenApi
} // namespace Corvantis
