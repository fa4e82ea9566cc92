// The GenICam string class.
#include "CorvGenApi/GCString.h"

#include <cstring>
#include <new>

#include "Errors.h"

namespace Corvantis
{
namespace GenICam
{
    namespace
    {
        // Length of a text, reading at most n characters and never through a null pointer.
        size_t BoundedLength(const char* pc, size_t n)
        {
            // A null pointer counts as an empty text.
            if (!pc) return 0;
            return ::strnlen(pc, n);
        }

        // A position that is not npos passes unchanged, and max_size keeps real positions below
        // the 32-bit npos.
        size_t ToNpos(size_t pos) { return pos == std::string::npos ? gcstring::npos : pos; }

        // Our npos is 32 bits wide; std::string wants its own.
        size_t FromNpos(size_t count) { return count == gcstring::npos ? std::string::npos : count; }
    } // namespace

    const size_t gcstring::npos = GCSTRING_NPOS;

    size_t gcstring::_npos() { return npos; }

    gcstring::gcstring() {}

    gcstring::gcstring(const char* pc) { GC_TRANSLATE(if (pc) m_str.assign(pc)); }

    // assign needs a valid pointer even for length 0, so null is replaced by an empty literal. The
    // copy ends at the first NUL or after n characters, whichever comes first.
    gcstring::gcstring(const char* pc, size_t n) { GC_TRANSLATE(m_str.assign(pc ? pc : "", BoundedLength(pc, n))); }

    gcstring::gcstring(size_t count, char ch) { GC_TRANSLATE(m_str.assign(count, ch)); }

    gcstring::gcstring(const gcstring& str) { GC_TRANSLATE(m_str = str.m_str); }

    gcstring::~gcstring() {}

    gcstring& gcstring::operator=(const gcstring& str)
    {
        if (this != &str) GC_TRANSLATE(m_str = str.m_str);
        return *this;
    }

    gcstring& gcstring::append(const gcstring& str)
    {
        GC_TRANSLATE(m_str.append(str.m_str));
        return *this;
    }

    gcstring& gcstring::append(size_t count, char ch)
    {
        // Written as a subtraction because m_str.size() + count could wrap round for a huge count
        // and pass the test.
        if (count > max_size() - m_str.size()) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "gcstring::append: string too long");
        GC_TRANSLATE(m_str.append(count, ch));
        return *this;
    }

    gcstring& gcstring::assign(const gcstring& str) { return *this = str; }

    gcstring& gcstring::assign(size_t count, char ch)
    {
        if (count > max_size()) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "gcstring::assign: string too long");
        GC_TRANSLATE(m_str.assign(count, ch));
        return *this;
    }

    gcstring& gcstring::assign(const char* pc)
    {
        // Null clears the string, so assigning null and constructing from null both give an empty
        // text.
        GC_TRANSLATE(if (pc) m_str.assign(pc); else m_str.clear());
        return *this;
    }

    gcstring& gcstring::assign(const char* pc, size_t n)
    {
        GC_TRANSLATE(m_str.assign(pc ? pc : "", BoundedLength(pc, n)));
        return *this;
    }

    // std::string promises only the sign of the result; it is reduced to -1, 0 or 1 here.
    int gcstring::compare(const gcstring& str) const
    {
        int r = m_str.compare(str.m_str);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }

    const char* gcstring::c_str() const { return m_str.c_str(); }

    bool gcstring::empty() const { return m_str.empty(); }

    size_t gcstring::find(char ch, size_t offset) const { return ToNpos(m_str.find(ch, offset)); }

    size_t gcstring::find(const gcstring& str, size_t offset) const { return ToNpos(m_str.find(str.m_str, offset)); }

    size_t gcstring::find(const gcstring& str, size_t offset, size_t count) const
    {
        // Keeps the search from reading past the end of str; a count of npos therefore means the
        // whole of str.
        if (count > str.m_str.size()) count = str.m_str.size();
        return ToNpos(m_str.find(str.m_str.data(), offset, count));
    }

    size_t gcstring::find(const char* pc, size_t offset) const
    {
        // A null pattern is never found, not even in an empty string, whereas an empty pattern
        // would match.
        if (!pc) return npos;
        return ToNpos(m_str.find(pc, offset));
    }

    size_t gcstring::find(const char* pc, size_t offset, size_t count) const
    {
        if (!pc) return npos;
        // The pattern ends at its first NUL even when count is larger.
        return ToNpos(m_str.find(pc, offset, BoundedLength(pc, count)));
    }

    size_t gcstring::length() const { return m_str.length(); }

    size_t gcstring::size() const { return m_str.size(); }

    void gcstring::resize(size_t n)
    {
        if (n > max_size()) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "gcstring::resize: length too large");
        // Added characters are NUL, so c_str() can look shorter than size() says.
        GC_TRANSLATE(m_str.resize(n));
    }

    // Stays below npos, so that no valid length or position can be mistaken for "not found".
    size_t gcstring::max_size() const
    {
        size_t m = m_str.max_size();
        return m < npos - 1 ? m : npos - 1;
    }

    gcstring gcstring::substr(size_t offset, size_t count) const
    {
        // Tested first so that the library's own exception is raised and not std::out_of_range. An
        // offset equal to the size is allowed and gives an empty string.
        if (offset > m_str.size()) GC_THROW(GENICAM_ERR_OUT_OF_RANGE, "gcstring::substr: offset beyond the end of the string");
        gcstring result;
        GC_TRANSLATE(result.m_str = m_str.substr(offset, FromNpos(count)));
        return result;
    }

    size_t gcstring::find_first_of(const gcstring& str, size_t offset) const
    {
        return ToNpos(m_str.find_first_of(str.m_str, offset));
    }

    size_t gcstring::find_first_not_of(const gcstring& str, size_t offset) const
    {
        return ToNpos(m_str.find_first_not_of(str.m_str, offset));
    }

    // Exchanges the contents without copying the characters.
    void gcstring::swap(gcstring& Right) { m_str.swap(Right.m_str); }

    // The pointer belongs to this string and is valid only until the string is changed or
    // destroyed.
    gcstring::operator const char*() const { return m_str.c_str(); }

    bool gcstring::operator==(const gcstring& str) const { return m_str == str.m_str; }
    // Null compares equal to an empty string, matching the constructor that turns null into one.
    bool gcstring::operator==(const char* pc) const { return pc ? m_str == pc : m_str.empty(); }
    bool gcstring::operator!=(const gcstring& str) const { return !(*this == str); }
    bool gcstring::operator!=(const char* pc) const { return !(*this == pc); }
    bool gcstring::operator<(const gcstring& str) const { return m_str < str.m_str; }
    bool gcstring::operator>(const gcstring& str) const { return m_str > str.m_str; }

    // The nothrow form returns null on failure, so that the library's own exception can be thrown
    // in place of std::bad_alloc.
    void* gcstring::operator new(size_t size)
    {
        void* p = ::operator new(size, std::nothrow);
        if (!p) GC_THROW(GENICAM_ERR_BAD_ALLOCATION, "Out of memory");
        return p;
    }

    void gcstring::operator delete(void* p) { ::operator delete(p); }
} // namespace GenICam
} // namespace Corvantis
