// Minimal unit-test support for the native stand-in SDK.
//
//   TEST(name) { CHECK(cond); CHECK_EQ(a, b); CHECK_THROWS_CODE(expr, code); }
//
// All tests register themselves; the runner (unit_main.cpp) runs them all or the
// ones whose name contains the first command-line argument.
#pragma once

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Exception.h"

namespace unit
{
    // A registered test. name comes from a macro argument turned into a string literal, so the
    // bare pointer stays valid for the whole run.
    struct Case
    {
        const char* name;
        std::function<void()> fn;
    };

    // The list is a local static, built on the first call, so registrars in different source files
    // can run in any order during static initialization and still find a constructed vector. Being
    // inline, the function gives all those files the same list.
    inline std::vector<Case>& Registry()
    {
        static std::vector<Case> cases;
        return cases;
    }

    // Counts failed checks, not failed tests. The runner compares the value before and after each
    // test, so a test with three failed checks adds 3 here but is reported as one failure.
    inline int& Failures()
    {
        static int n = 0;
        return n;
    }

    // Exists for its constructor's side effect: a static object of this type adds its test before
    // main starts. Tests of one file keep their order in the list; the order between files is not
    // fixed by the language.
    struct Registrar
    {
        Registrar(const char* name, std::function<void()> fn) { Registry().push_back({name, std::move(fn)}); }
    };

    // Records the failure and returns, without throwing, so the test carries on after a failed
    // check. Code that would crash once a check has failed, such as using a null pointer, needs
    // its own early return. The runner also calls this for escaped exceptions, passing the test
    // name as file and 0 as line.
    inline void Fail(const char* file, int line, const std::string& what)
    {
        ++Failures();
        std::cerr << file << ":" << line << ": check failed: " << what << std::endl;
    }

    // Both types need an operator<< for streams, even when the compared values turn out equal,
    // because CHECK_EQ compiles this call either way. One-byte integers print as characters, not
    // numbers.
    template <typename A, typename B> std::string Pair(const A& a, const B& b)
    {
        std::ostringstream os;
        os << a << " != " << b;
        return os.str();
    }
} // namespace unit

#define UNIT_CAT2(a, b) a##b
#define UNIT_CAT(a, b) UNIT_CAT2(a, b)

// Declares the test function, registers its address, then opens its definition, so the braces
// written after TEST(name) become the body. Everything is static: two files may reuse a name, but
// a repeat within one file does not compile. name must be able to form part of an identifier.
#define TEST(name)                                                                                      \
    static void UNIT_CAT(unit_test_, name)();                                                           \
    static unit::Registrar UNIT_CAT(unit_reg_, name)(#name, &UNIT_CAT(unit_test_, name));               \
    static void UNIT_CAT(unit_test_, name)()

// The do/while wrapper makes the macro a single statement, so it works with a semicolon inside an
// unbraced if/else. A condition with a comma outside parentheses, as in a template argument list,
// needs an extra pair around it.
#define CHECK(cond)                                                                                     \
    do                                                                                                  \
    {                                                                                                   \
        if (!(cond)) unit::Fail(__FILE__, __LINE__, #cond);                                             \
    } while (0)

// Binding each operand to a reference evaluates it once, although it is used in both the
// comparison and the message, and keeps temporaries alive until the block ends.
#define CHECK_EQ(a, b)                                                                                  \
    do                                                                                                  \
    {                                                                                                   \
        auto&& unit_a_ = (a);                                                                           \
        auto&& unit_b_ = (b);                                                                           \
        if (!(unit_a_ == unit_b_))                                                                      \
            unit::Fail(__FILE__, __LINE__, std::string(#a " == " #b ": ") + unit::Pair(unit_a_, unit_b_)); \
    } while (0)

// Expects expr to throw Corvantis::Exception carrying the given error code.
#define CHECK_THROWS_CODE(expr, code)                                                                   \
    do                                                                                                  \
    {                                                                                                   \
        bool unit_thrown_ = false;                                                                      \
        try                                                                                             \
        {                                                                                               \
            (void)(expr);                                                                               \
        }                                                                                               \
        catch (const Corvantis::Exception& unit_e_)                                                     \
        {                                                                                               \
            unit_thrown_ = true;                                                                        \
            if (unit_e_.GetError() != (code))                                                           \
                unit::Fail(__FILE__, __LINE__,                                                          \
                           std::string(#expr " threw code ") + std::to_string(unit_e_.GetError()));     \
        }                                                                                               \
        catch (...)                                                                                     \
        {                                                                                               \
            unit_thrown_ = true;                                                                        \
            unit::Fail(__FILE__, __LINE__, #expr " threw a foreign exception");                         \
        }                                                                                               \
        if (!unit_thrown_) unit::Fail(__FILE__, __LINE__, #expr " did not throw");                       \
    } while (0)
