// Node lists, value lists and number lists.
#include "CorvGenApi/GenApi.h"
#include "unit.h"

using namespace Corvantis;
using namespace Corvantis::GenApi;

// An empty list, an index past the end and an iterator outside the storage must all throw, where a
// std::vector would give undefined behaviour.
TEST(genapi_node_vector_operations)
{
    // Made-up addresses are enough: the list stores and compares node pointers but must not look
    // behind them.
    INode* a = reinterpret_cast<INode*>(0x10);
    INode* b = reinterpret_cast<INode*>(0x20);
    node_vector v;
    CHECK(v.empty());
    CHECK_THROWS_CODE(v.at(0), GENICAM_ERR_OUT_OF_RANGE);
    CHECK_THROWS_CODE(v.back(), GENICAM_ERR_OUT_OF_RANGE);
    CHECK_THROWS_CODE(v.pop_back(), GENICAM_ERR_OUT_OF_RANGE);
    v.push_back(a);
    v.push_back(nullptr);
    v.insert(size_t(1), b);
    CHECK_EQ(v.size(), 3u);
    CHECK(v.at(1) == b);
    node_vector::iterator it = v.erase(v.begin());
    CHECK(*it == b);
    CHECK_EQ(v.size(), 2u);
    it = v.insert(v.end(), a);
    CHECK(*it == a);
    CHECK_THROWS_CODE(v.erase(v.end()), GENICAM_ERR_OUT_OF_RANGE);
    CHECK_THROWS_CODE(v.insert(node_vector::iterator(reinterpret_cast<INode**>(8)), a), GENICAM_ERR_OUT_OF_RANGE);
    // The list is b, null, a by now. Erasing needs an index below the size of 3, while inserting
    // may also name 3 itself to append, so the first bad insert index is 4.
    CHECK_THROWS_CODE(v.erase(size_t(3)), GENICAM_ERR_OUT_OF_RANGE);
    CHECK_THROWS_CODE(v.insert(size_t(4), a), GENICAM_ERR_OUT_OF_RANGE);
    v.erase(size_t(0));
    CHECK(v.front() == nullptr);
    node_vector copy(v);
    v.clear();
    CHECK_EQ(copy.size(), 2u);
    node_vector sized(3);
    CHECK(sized.at(2) == nullptr);
    sized.resize(1);
    sized.assign(2, a);
    CHECK(sized.back() == a);
    CHECK(sized.max_size() <= 0xFFFFFFFFu);
    // 0x100000000 is one more than the largest size allowed, 0xFFFFFFFF.
    CHECK_THROWS_CODE(sized.reserve(size_t(0x100000000ull)), GENICAM_ERR_OUT_OF_RANGE);
    value_vector vv;
    vv.resize(2, nullptr);
    CHECK_EQ(vv.size(), 2u);
}

TEST(genapi_number_lists)
{
    int64_autovector_t l(3);
    CHECK_EQ(l.size(), 3u);
    l[2] = INT64_MIN;
    int64_autovector_t c(l);
    CHECK_EQ(c[2], INT64_MIN);
    // The index operator is checked like at(): three elements allow 0 to 2.
    CHECK_THROWS_CODE(c[3], GENICAM_ERR_OUT_OF_RANGE);
    double_autovector_t d;
    d.push_back(1.5);
    CHECK_EQ(d[0], 1.5);
    CHECK_THROWS_CODE(d[1], GENICAM_ERR_OUT_OF_RANGE);
    GenICam::gcstring_vector s;
    s.push_back("x");
    CHECK(s.at(0) == "x");
    CHECK_THROWS_CODE(s.at(1), GENICAM_ERR_OUT_OF_RANGE);
}
