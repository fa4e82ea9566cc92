// The node-map pointer template: empty pointers, the must-be-null comparisons
// and the source positions its errors report.
#include <cstring>
#include <string>

#include "Pointer.h"
#include "unit.h"

using namespace Corvantis;
using namespace Corvantis::GenApi;

namespace
{
    // Calls that should throw are run through Catch, which copies the exception's details into a
    // Where for comparison with fixed values. The expected line numbers, function names, path and
    // message are exact, so a change in what the pointer template reports must be matched here.
    struct Where
    {
        int line;
        std::string file, function, message;
        int code;
    };

    // Exceptions of other types pass through and are not turned into a Where.
    template <class F> Where Catch(F f)
    {
        try
        {
            f();
        }
        catch (const Exception& e)
        {
            return {e.GetLineNumber(), e.GetFileName(), e.GetFunctionName(), e.GetErrorMessage(), (int)e.GetError()};
        }
        return {0, "", "", "", 0};
    }
} // namespace

TEST(pointer_empty_dereference_positions)
{
    CNodeMapPtr p;
    struct
    {
        Where got;
        int line;
        const char* function;
    } cases[] = {
        {Catch([&] { (void)*p; }), 126, "operator*"},
        {Catch([&] { (void)p(); }), 143, "operator()"},
        {Catch([&] { (void)p->GetNumNodes(); }), 160, "operator->"},
    };
    for (auto& c : cases)
    {
        CHECK_EQ(c.got.line, c.line);
        CHECK_EQ(c.got.function, std::string(c.function));
        CHECK_EQ(c.got.file, std::string("../../include/CorvGenApi/Pointer.h"));
        CHECK_EQ(c.got.message, std::string("LogicalErrorException NULL pointer dereferenced"));
        CHECK_EQ(c.got.code, (int)GENICAM_ERR_LOGICAL);
    }
}

TEST(pointer_must_be_null_comparisons)
{
    // Built from a null node map, the pointer is empty but can still be tested and compared
    // without throwing.
    CDeviceInfoPtr p((INodeMap*)0);
    CHECK(!p.IsValid());
    CHECK(!p);
    CHECK(p == 0);
    CHECK(!(p != 0));
    CHECK(!(p != 0L));
    CHECK(!(p != nullptr));
    CHECK(p == (IDeviceInfo*)0);
    CHECK(p == CDeviceInfoPtr());
    CHECK((IDeviceInfo*)p == 0);

    Where eq = Catch([&] { (void)(p == 7); });
    CHECK_EQ(eq.line, 209);
    CHECK_EQ(eq.function, std::string("operator=="));
    CHECK_EQ(eq.message, std::string("LogicalErrorException argument must be NULL"));
    CHECK_EQ(eq.code, (int)GENICAM_ERR_LOGICAL);
    CHECK_EQ(Catch([&] { (void)(p != 7L); }).line, 242);
    Where ne = Catch([&] { (void)(p != -1); });
    CHECK_EQ(ne.line, 259);
    CHECK_EQ(ne.function, std::string("operator!="));
}
