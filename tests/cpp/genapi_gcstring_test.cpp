// GenICam string class.
#include <cstring>

#include "CorvGenApi/GCString.h"
#include "unit.h"

using Corvantis::GenICam::gcstring;

// Checks the string class through its public calls: construction, searching, editing, substrings
// and comparison. Results are mostly compared as C text, with separate size checks where embedded
// NULs matter. Null text counts as empty, and lengths or positions out of range must throw without
// changing the string.
TEST(gcstring_construct_and_size)
{
    gcstring a("abc");
    CHECK_EQ(std::string(a.c_str()), "abc");
    CHECK_EQ(a.size(), 3u);
    CHECK_EQ(a.length(), 3u);
    CHECK(gcstring().empty());
    CHECK_EQ(std::string(gcstring(3, 'x').c_str()), "xxx");
    CHECK_EQ(std::string(gcstring("abcdef", 3).c_str()), "abc");
    // A count beyond the text stops at its NUL; a null text is empty.
    CHECK_EQ(std::string(gcstring("ab", 100).c_str()), "ab");
    CHECK(gcstring(static_cast<const char*>(nullptr)).empty());
    CHECK(gcstring(static_cast<const char*>(nullptr), 5).empty());
    gcstring copy(a);
    CHECK(copy == a);
}

TEST(gcstring_npos_is_32_bit)
{
    // The value stays at 32 bits even where size_t is wider, so results must be compared with
    // gcstring::npos and not with std::string::npos.
    CHECK_EQ(gcstring::npos, static_cast<size_t>(4294967295u));
    CHECK_EQ(gcstring::_npos(), gcstring::npos);
    gcstring s("hello");
    CHECK_EQ(s.find('z'), gcstring::npos);
    CHECK_EQ(s.find("zz"), gcstring::npos);
    CHECK_EQ(s.find(static_cast<const char*>(nullptr)), gcstring::npos);
    CHECK_EQ(s.find_first_of(gcstring("xyz")), gcstring::npos);
    CHECK_EQ(gcstring("aaa").find_first_not_of(gcstring("a")), gcstring::npos);
    // Keeps npos from ever being a valid length or position.
    CHECK(s.max_size() < gcstring::npos);
}

TEST(gcstring_find_variants)
{
    gcstring s("abcabc");
    CHECK_EQ(s.find('b'), 1u);
    CHECK_EQ(s.find('b', 2), 4u);
    CHECK_EQ(s.find(gcstring("ca")), 2u);
    // The third argument limits how much of the pattern counts: only "ca" of "cax" is sought,
    // found at 2.
    CHECK_EQ(s.find(gcstring("cax"), 0, 2), 2u);
    CHECK_EQ(s.find("bc", 2), 4u);
    CHECK_EQ(s.find("bcx", 0, 2), 1u);
    // A start beyond the end finds nothing and does not throw.
    CHECK_EQ(s.find("b", 100), gcstring::npos);
    CHECK_EQ(s.find_first_of(gcstring("cx"), 3), 5u);
    CHECK_EQ(s.find_first_not_of(gcstring("ab")), 2u);
}

TEST(gcstring_edit)
{
    gcstring s("ab");
    gcstring& r = s.append(gcstring("cd"));
    CHECK(&r == &s);
    s.append(2, 'x');
    CHECK(s == "abcdxx");
    s.assign("q");
    CHECK(s == "q");
    s.assign("hello", 2);
    CHECK(s == "he");
    s.assign(3, 'z');
    CHECK(s == "zzz");
    s.assign(gcstring("w"));
    CHECK(s == "w");
    s.assign(static_cast<const char*>(nullptr));
    CHECK(s.empty());
    s.assign("abc");
    // Growing pads with NULs: size() counts all 5 characters, while strlen stops after "abc".
    s.resize(5);
    CHECK_EQ(s.size(), 5u);
    CHECK_EQ(std::strlen(s.c_str()), 3u);
    gcstring t("other");
    s.swap(t);
    CHECK(s == "other");
    CHECK_EQ(t.size(), 5u);
}

TEST(gcstring_substr_and_errors)
{
    gcstring s("abcdef");
    CHECK(s.substr() == "abcdef");
    CHECK(s.substr(2) == "cdef");
    CHECK(s.substr(2, 2) == "cd");
    // A position equal to the size is still valid and gives an empty string; one further throws.
    CHECK(s.substr(6) == "");
    CHECK_THROWS_CODE(s.substr(7), Corvantis::GENICAM_ERR_OUT_OF_RANGE);
    CHECK_THROWS_CODE(s.append(gcstring::npos, 'x'), Corvantis::GENICAM_ERR_OUT_OF_RANGE);
    CHECK_THROWS_CODE(s.resize(gcstring::npos), Corvantis::GENICAM_ERR_OUT_OF_RANGE);
    // The refused append and resize above left the text as it was.
    CHECK(s == "abcdef");
}

TEST(gcstring_compare)
{
    gcstring a("abc"), b("abd");
    CHECK(a.compare(b) < 0);
    CHECK(b.compare(a) > 0);
    CHECK_EQ(a.compare(gcstring("abc")), 0);
    CHECK(a < b);
    CHECK(b > a);
    CHECK(a != b);
    CHECK(a == "abc");
    CHECK(a != "abd");
    // A null pointer compares equal to an empty string.
    CHECK(gcstring() == static_cast<const char*>(nullptr));
    CHECK_EQ(std::string(static_cast<const char*>(a)), "abc");
}

TEST(gcstring_heap_allocation)
{
    gcstring* p = new gcstring("x");
    CHECK(*p == "x");
    delete p;
}
