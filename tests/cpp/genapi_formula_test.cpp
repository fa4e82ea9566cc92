// The formula grammar of SwissKnife and Converter nodes.
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "CorvGenApi/GenApi.h"
#include "genapi/Formula.h"
#include "unit.h"

using namespace Corvantis;
using namespace Corvantis::GenApi;
using Corvantis::GenApi::Engine::Formula;

namespace
{
    // Each table row or check hands a formula text to Parse and then evaluates it, with a lambda
    // that supplies the variable X. Integer and floating-point evaluation go through separate
    // helpers, because the same text can give different results in the two. Later tests use
    // Formula directly to look at its variable list and declared names. The last two leave
    // formulas and check that a node callback can be deregistered from another thread or from
    // inside its own call.
    int64_t I(const char* text, int64_t x = 0)
    {
        Formula f;
        f.Parse(text);
        return f.EvalInt([&](const std::string& n) -> int64_t { return n == "X" ? x : 0; });
    }

    // Names other than X read as 0 here, so a correct result for PI or E shows that it was taken
    // as a constant and not asked of the lambda.
    double F(const char* text, double x = 0)
    {
        Formula f;
        f.Parse(text);
        return f.EvalFloat([&](const std::string& n) -> double { return n == "X" ? x : 0; });
    }
} // namespace

TEST(genapi_formula_integer)
{
    // The rows pin down grouping and edge values. 2 ** 3 ** 2 groups from the right, 2 ** 9 = 512,
    // and -2 ** 2 negates after the power. 5 | 2 ^ 1 is 5 | 3 = 7, while grouping from the left
    // would give 6. A sum past the top of int64_t wraps, and a shift by 64 gives 0.
    struct Case
    {
        const char* text;
        int64_t x;
        int64_t want;
    } cases[] = {
        {"1 + 2 * 3", 0, 7},         {"(1 + 2) * 3", 0, 9},     {"2 ** 3 ** 2", 0, 512},  {"-2 ** 2", 0, -4},
        {"7 / 2", 0, 3},             {"-7 % 3", 0, -1},         {"X << 4", 3, 48},        {"0xFF & ~0x0F", 0, 0xF0},
        {"5 | 2 ^ 1", 0, 7},         {"X = 3", 3, 1},           {"X <> 3", 3, 0},         {"X >= 3 && X < 4", 3, 1},
        {"X > 5 || !X", 0, 1},       {"X > 2 ? 10 : 20", 3, 10}, {"X > 2 ? 10 : 20", 1, 20}, {"ABS(-5) + SGN(-3)", 0, 4},
        {"9223372036854775807 + 1", 0, INT64_MIN}, {"X >> 1", -4, -2}, {"ROUND(2.6)", 0, 3}, {"1 << 64", 0, 0},
        // Operators of one level apply from the left.
        {"10 - 4 - 3", 0, 3},        {"2 * 3 % 4", 0, 2},       {"100 / 10 / 5", 0, 2},   {"3 > 2 > 1", 0, 0},
        {"1 << 2 >> 1", 0, 2},       {"X - 1 + 1 - 1", 5, 4},   {"1 = 1 <> 0", 0, 1},     {"0 || X && 1 || 0", 1, 1},
        // && and || do not evaluate what they do not need.
        {"1 || 1 / X", 0, 1},        {"0 && 1 / X", 0, 0},      {"X || 0 || 1 / X", 2, 1},
    };
    for (const auto& c : cases)
    {
        int64_t got = I(c.text, c.x);
        if (got != c.want) unit::Fail(__FILE__, __LINE__, std::string(c.text) + " gave " + std::to_string(got));
    }
    // Integer division and remainder by zero throw; the floating-point test expects infinity for
    // the same 1 / X.
    CHECK_THROWS_CODE(I("1 / X", 0), GENICAM_ERR_RUN_TIME);
    CHECK_THROWS_CODE(I("1 % X", 0), GENICAM_ERR_RUN_TIME);
}

TEST(genapi_formula_float_and_errors)
{
    CHECK(std::fabs(F("X / 4", 3) - 0.75) < 1e-12);
    CHECK(std::fabs(F("SQRT(X) + LN(E) + COS(0)", 16) - 6.0) < 1e-12);
    CHECK(std::fabs(F("ROUND(PI, 2)") - 3.14) < 1e-12);
    // 15 - 1 + 1 + 2 = 17: TRUNC moves -1.7 towards zero, where FLOOR would give -2.
    CHECK(std::fabs(F("1.5e1 + TRUNC(-1.7) + FLOOR(1.7) + CEIL(1.2)") - 17.0) < 1e-12);
    CHECK(std::isinf(F("1 / X", 0)));
    for (const char* bad : {"", "1 +", "(1", "1 2", "ABS(1, 2)", "SIN 1", "1 ? 2", "$"})
        CHECK_THROWS_CODE(F(bad), GENICAM_ERR_INVALID_ARGUMENT);
    // Deep nesting has to end in the same exception as other malformed text, not in an exhausted
    // stack.
    std::string deep(500, '(');
    CHECK_THROWS_CODE(F(deep.c_str()), GENICAM_ERR_INVALID_ARGUMENT);
    Formula f;
    f.Parse("A + B * A");
    // A is used twice but listed once.
    CHECK_EQ(f.Variables().size(), 2u);
}

TEST(genapi_formula_long_chains)
{
    // 100,000 operands of one level: parsed, evaluated and released without deep recursion.
    std::string sum = "X", diff = "X", mixed = "X";
    // Starts at 1 because each string already holds its first operand.
    for (int i = 1; i < 100000; ++i)
    {
        sum += " + X";
        diff += "-X";
        mixed += i % 2 ? "*2" : "-X";
    }
    CHECK_EQ(I(sum.c_str(), 3), 300000);
    // 3 - 99,999 * 3 = -299,994; grouping from the right would give another value.
    CHECK_EQ(I(diff.c_str(), 3), -299994);
    CHECK(std::fabs(F(sum.c_str(), 0.5) - 50000.0) < 1e-6);
    Formula f;
    f.Parse(mixed);
    CHECK_EQ(f.Variables().size(), 1u);
    // Since ** groups from the right, each further operand nests one level deeper, and a chain
    // this long is refused.
    std::string pow = "2";
    for (int i = 0; i < 100000; ++i) pow += "**2";
    CHECK_THROWS_CODE(I(pow.c_str()), GENICAM_ERR_INVALID_ARGUMENT);
}

TEST(genapi_formula_declared_names_hide_constants)
{
    auto var = [](const std::string& n) -> double { return n == "E" ? 3.5 : n == "PI" ? 2 : n == "G" ? 30 : 0; };
    Formula f;
    // Both names are declared, so E is the lambda's 3.5 and the result is 30 * 3.5 + 0.5 = 105.5.
    f.Parse("G * E + 0.5", {"G", "E"});
    CHECK_EQ(f.EvalFloat(var), 105.5);
    CHECK(f.Variables() == std::vector<std::string>({"G", "E"}));
    // Parsing again replaces the earlier declarations: E is the constant once more, although the
    // lambda would still answer 3.5.
    f.Parse("G * E + 0.5", {"G"});
    CHECK(std::fabs(f.EvalFloat(var) - (30 * 2.71828182845904523536 + 0.5)) < 1e-9);
    f.Parse("PI * 3", {"PI"});
    CHECK_EQ(f.EvalInt([](const std::string&) -> int64_t { return 2; }), 6); // integer arithmetic: no constant left
}

TEST(genapi_deregister_waits_for_call_on_other_thread)
{
    NodeMap m;
    m.LoadXMLFromString("<RegisterDescription SchemaMajorVersion=\"1\" SchemaMinorVersion=\"1\">"
                        "<Integer Name=\"A\"><Value>0</Value></Integer></RegisterDescription>");
    INode* a = m.GetNode("A");
    std::atomic<int> state{0};
    CallbackHandleType h = Register(a, [&](INode*) {
        state = 1;
        // Holds the call open so that Deregister arrives while it is still running.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state = 2;
    }, cbPostOutsideLock);
    std::thread t([&] { dynamic_cast<IInteger*>(a)->SetValue(1); });
    while (state == 0) std::this_thread::yield();
    CHECK(Deregister(h));
    CHECK_EQ(state.load(), 2); // returned only after the call ended
    t.join();
    dynamic_cast<IInteger*>(a)->SetValue(2);
    CHECK_EQ(state.load(), 2);
}

TEST(genapi_callback_may_deregister_itself)
{
    NodeMap m;
    m.LoadXMLFromString("<RegisterDescription SchemaMajorVersion=\"1\" SchemaMinorVersion=\"1\">"
                        "<Integer Name=\"A\"><Value>0</Value></Integer></RegisterDescription>");
    INode* a = m.GetNode("A");
    int calls = 0;
    // Declared ahead of Register so that the lambda can capture it by reference and read the
    // handle stored after registration.
    CallbackHandleType h = 0;
    h = Register(a, [&](INode*) {
        ++calls;
        // Runs inside the very call it removes, so waiting here for that call to end would never
        // return.
        Deregister(h);
    });
    dynamic_cast<IInteger*>(a)->SetValue(1);
    dynamic_cast<IInteger*>(a)->SetValue(2);
    CHECK_EQ(calls, 1);
}
