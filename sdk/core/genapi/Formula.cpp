// Parser and evaluator of the GenICam formula grammar.
#include "Formula.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Errors.h"
#include "Parse.h"

namespace Corvantis
{
namespace GenApi
{
namespace Engine
{
    // Turns formula text into a tree of Expr nodes and computes that tree in doubles or in 64-bit
    // integers. Formula::Parse runs a recursive-descent Parser over its own copy of the text,
    // which also collects the variable names and notes whether a fractional constant was read.
    // EvalFloat and EvalInt then walk the tree through an Eval specialisation and ask the caller's
    // function for a variable when they reach it. A formula has to be parsed before it is
    // evaluated, and the fraction flag decides whether EvalInt works with integers at all.
    struct Expr
    {
        // The kind decides how args is read: nothing for Num and Var, one operand for Unary,
        // condition and two branches for Ternary, the arguments for Call, the operands of a chain
        // for Binary.
        enum Kind
        {
            Num,
            Var,
            Unary,
            Binary,
            Ternary,
            Call
        } kind;
        std::string op; // operator, function or variable name
        // Integer evaluation takes ival only for such a literal and truncates dval otherwise;
        // float evaluation reads dval. Both are filled because the parser cannot know which
        // arithmetic will be asked for.
        bool isIntLiteral = false;
        int64_t ival = 0;
        double dval = 0;
        std::vector<std::unique_ptr<Expr>> args;
        // Binary: a left-associative chain args[0] ops[0] args[1] ops[1] args[2] ...,
        // so a long sum is one node and not a deep tree.
        std::vector<std::string> ops;
    };

    // The tests guard the cast, because converting a NaN or an out-of-range double to int64_t is
    // undefined behaviour. In range the fraction is dropped towards zero: 2.9 gives 2 and -2.9
    // gives -2.
    int64_t SaturateToInt64(double v)
    {
        if (std::isnan(v)) return 0;
        // The largest int64_t has no exact double and this constant rounds to 2^63, so the test
        // must be >= to keep 2^63 itself out of the cast.
        if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
        if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(v);
    }

    namespace
    {
        const char* const kFunctions[] = {"SGN", "NEG", "ATAN", "COS", "SIN", "TAN", "ABS", "EXP", "LN",
                                          "LG", "SQRT", "TRUNC", "FLOOR", "CEIL", "ROUND", "ASIN", "ACOS"};

        // Case counts: a lower-case sin is not a function, and Primary takes it for a variable.
        bool IsFunction(const std::string& n)
        {
            for (const char* f : kFunctions)
                if (n == f) return true;
            return false;
        }

        // The methods share the single position p: Ternary calls Level, which climbs through the
        // binary operators to Unary, Power and Primary, and Primary returns to Ternary inside
        // parentheses. Text, variable list and declared names are held by reference and have to
        // outlive the parser.
        class Parser
        {
          public:
            Parser(const std::string& text, std::vector<std::string>& vars, const std::vector<std::string>& declared)
                : s(text), vars(vars), declared(declared)
            {
            }

            bool hasFraction = false; // a fractional literal, PI or E was read

            std::unique_ptr<Expr> ParseAll()
            {
                auto e = Ternary();
                // Trailing blanks are allowed, but text left after a complete expression, as in "1
                // 2", is an error.
                Skip();
                if (p != s.size()) Fail("unexpected '" + s.substr(p, 1) + "'");
                return e;
            }

          private:
            const std::string& s;
            std::vector<std::string>& vars;
            const std::vector<std::string>& declared;
            size_t p = 0;
            int depth = 0;

            [[noreturn]] void Fail(const std::string& what)
            {
                GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "Formula '" + s + "': " + what + " at position " + std::to_string(p));
            }

            void Skip()
            {
                while (p < s.size() && Ascii::IsSpace(s[p])) ++p;
            }

            // Consumes tok if it comes next after blanks. On a mismatch only the blanks have been
            // passed, so the caller can try another token from the same place.
            bool Accept(const char* tok)
            {
                Skip();
                size_t n = std::char_traits<char>::length(tok);
                if (s.compare(p, n, tok) != 0) return false;
                // Do not split longer operators ("<" of "<<", "*" of "**", "&" of "&&" ...).
                if (n == 1 && p + 1 < s.size())
                {
                    char c = tok[0], d = s[p + 1];
                    if ((c == '<' && (d == '<' || d == '=' || d == '>')) || (c == '>' && (d == '>' || d == '=')) ||
                        (c == '*' && d == '*') || (c == '&' && d == '&') || (c == '|' && d == '|'))
                        return false;
                }
                p += n;
                return true;
            }

            std::unique_ptr<Expr> Make(Expr::Kind k, const std::string& op)
            {
                auto e = std::make_unique<Expr>();
                e->kind = k;
                e->op = op;
                return e;
            }

            // Builds a chain of two operands. The single entry in ops keeps the shape the
            // evaluators expect, one operator fewer than operands.
            std::unique_ptr<Expr> Bin(const std::string& op, std::unique_ptr<Expr> a, std::unique_ptr<Expr> b)
            {
                auto e = Make(Expr::Binary, op);
                e->args.push_back(std::move(a));
                e->args.push_back(std::move(b));
                e->ops.push_back(op);
                return e;
            }

            // Counts one level of recursion for as long as it lives. If the constructor throws,
            // the destructor does not run and depth stays raised, which has no effect because the
            // whole parse is abandoned.
            struct Guard
            {
                Parser& p;
                explicit Guard(Parser& p) : p(p)
                {
                    // A pair of parentheses passes through Ternary and Unary and costs two levels.
                    // With the two of the outermost expression, 99 nested pairs reach 200 and are
                    // accepted; one more is refused.
                    if (++p.depth > 200) p.Fail("nesting too deep");
                }
                ~Guard() { --p.depth; }
            };

            // Both branches are read by Ternary again, so a ? b : c ? d : e groups as a ? b : (c ?
            // d : e). Without a "?" the condition is returned as it is.
            std::unique_ptr<Expr> Ternary()
            {
                Guard g(*this);
                auto c = Level(0);
                if (Accept("?"))
                {
                    auto a = Ternary();
                    if (!Accept(":")) Fail("':' expected");
                    auto b = Ternary();
                    auto e = Make(Expr::Ternary, "?");
                    e->args.push_back(std::move(c));
                    e->args.push_back(std::move(a));
                    e->args.push_back(std::move(b));
                    return e;
                }
                return c;
            }

            // Binary levels, lowest precedence first. The operands of one level form
            // one chain node, evaluated from the left.
            std::unique_ptr<Expr> Level(int level)
            {
                // The index is the precedence level, so the order of the table is part of the
                // grammar. An operator added here also needs a case in both Step functions, which
                // return 0 for one they do not know.
                static const std::vector<std::vector<const char*>> levels = {
                    {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"=", "<>"}, {"<=", ">=", "<", ">"}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
                // The climb ends after the last table entry. Its depth is fixed by the table, so
                // Level needs no Guard of its own.
                if (level == static_cast<int>(levels.size())) return Unary();
                auto left = Level(level + 1);
                std::unique_ptr<Expr> chain;
                for (;;)
                {
                    const char* found = nullptr;
                    for (const char* op : levels[level])
                        if (Accept(op))
                        {
                            found = op;
                            break;
                        }
                    // A lone operand is passed up unwrapped, so a plain number does not gather a
                    // node at each level.
                    if (!found) return chain ? std::move(chain) : std::move(left);
                    if (!chain)
                    {
                        chain = Make(Expr::Binary, found);
                        chain->args.push_back(std::move(left));
                    }
                    // For 1 - 2 - 3 the chain ends with args 1, 2, 3 and two minus signs in ops,
                    // evaluated as (1 - 2) - 3 = -4.
                    chain->ops.push_back(found);
                    chain->args.push_back(Level(level + 1));
                }
            }

            // The exponent is read by Unary, which allows a sign as in 2 ** -1 and groups from the
            // right: 2 ** 3 ** 2 is 2 ** 9 = 512.
            std::unique_ptr<Expr> Power()
            {
                auto base = Primary();
                if (Accept("**"))
                {
                    Guard g(*this);
                    return Bin("**", std::move(base), Unary());
                }
                return base;
            }

            // Unary operators bind more loosely than "**": -2 ** 2 is -(2 ** 2).
            std::unique_ptr<Expr> Unary()
            {
                Guard g(*this);
                for (const char* op : {"-", "+", "~", "!"})
                    if (Accept(op))
                    {
                        auto e = Make(Expr::Unary, op);
                        e->args.push_back(Unary());
                        return e;
                    }
                return Power();
            }

            // Reads one operand: a bracketed expression, number, call, constant or variable.
            // Parentheses leave no node, since the shape of the tree already keeps the grouping.
            std::unique_ptr<Expr> Primary()
            {
                Skip();
                if (p >= s.size()) Fail("unexpected end");
                if (Accept("("))
                {
                    auto e = Ternary();
                    if (!Accept(")")) Fail("')' expected");
                    return e;
                }
                char c = s[p];
                if (Ascii::IsDigit(c) || c == '.') return Number();
                if (Ascii::IsAlpha(c) || c == '_')
                {
                    size_t b = p;
                    while (p < s.size() && (Ascii::IsAlnum(s[p]) || s[p] == '_' || s[p] == '.')) ++p;
                    std::string name = s.substr(b, p - b);
                    if (IsFunction(name))
                    {
                        if (!Accept("(")) Fail("'(' expected after " + name);
                        auto e = Make(Expr::Call, name);
                        e->args.push_back(Ternary());
                        while (Accept(",")) e->args.push_back(Ternary());
                        if (!Accept(")")) Fail("')' expected");
                        // ROUND takes an optional second argument, the number of decimals; the
                        // other functions take exactly one.
                        size_t want = name == "ROUND" ? 2 : 1;
                        if (e->args.size() > want || (name != "ROUND" && e->args.size() != 1))
                            Fail("wrong number of arguments for " + name);
                        return e;
                    }
                    // A variable the node declares hides the constant of the same name.
                    bool declaredName = std::find(declared.begin(), declared.end(), name) != declared.end();
                    if (!declaredName && (name == "PI" || name == "E"))
                    {
                        hasFraction = true;
                        auto e = Make(Expr::Num, name);
                        e->dval = name == "PI" ? 3.14159265358979323846 : 2.71828182845904523536;
                        e->ival = SaturateToInt64(e->dval);
                        return e;
                    }
                    bool known = false;
                    // A name is listed once, in the order of first use.
                    for (const auto& v : vars) known = known || v == name;
                    if (!known) vars.push_back(name);
                    return Make(Expr::Var, name);
                }
                Fail("unexpected '" + s.substr(p, 1) + "'");
            }

            std::unique_ptr<Expr> Number()
            {
                auto e = Make(Expr::Num, "");
                const char* b = s.c_str() + p;
                char* end = nullptr;
                if (s.compare(p, 2, "0x") == 0 || s.compare(p, 2, "0X") == 0)
                {
                    unsigned long long v = std::strtoull(b + 2, &end, 16);
                    if (end == b + 2) Fail("bad hexadecimal number");
                    e->isIntLiteral = true;
                    // The cast keeps the 64 bits, so 0xFFFFFFFFFFFFFFFF is -1 in integer
                    // evaluation, while dval holds it as 2^64.
                    e->ival = static_cast<int64_t>(v);
                    e->dval = static_cast<double>(v);
                }
                else
                {
                    double d = StrToDouble(b, &end);
                    if (end == b) Fail("bad number");
                    std::string lit(b, static_cast<size_t>(end - b));
                    // A point or an exponent makes the literal fractional, so 1e3 switches the
                    // whole formula to floating point although its value is whole.
                    bool isInt = lit.find_first_of(".eE") == std::string::npos;
                    e->dval = d;
                    e->isIntLiteral = isInt;
                    if (!isInt) hasFraction = true;
                    // The digits are read again as an integer, since a double is exact only up to
                    // 2^53. Reading them unsigned lets 9223372036854775808 wrap to the smallest
                    // int64_t, so that -9223372036854775808 comes out right after the negation.
                    e->ival = isInt ? static_cast<int64_t>(std::strtoull(b, nullptr, 10)) : SaturateToInt64(d);
                }
                p += static_cast<size_t>(end - b);
                return e;
            }
        };

        // Integer helpers that wrap instead of overflowing.
        int64_t Wrap(uint64_t v) { return static_cast<int64_t>(v); }

        // Square and multiply: x runs through b, b^2, b^4 and so on, and is multiplied in where
        // the matching bit of e is set. For 3 ** 5, e is binary 101, so r becomes 3 and then 3 *
        // 81 = 243.
        int64_t IntPow(int64_t b, int64_t e)
        {
            // With a negative exponent, a base larger than 1 in size gives a fraction that
            // truncates to 0; 1 stays 1, and -1 keeps its sign for odd exponents.
            if (e < 0) return b == 1 ? 1 : (b == -1 ? ((e & 1) ? -1 : 1) : 0);
            uint64_t r = 1, x = static_cast<uint64_t>(b);
            while (e)
            {
                if (e & 1) r *= x;
                x *= x;
                e >>= 1;
            }
            return Wrap(r);
        }

        double CallF(const std::string& f, double a, double b, bool hasB)
        {
            if (f == "SGN") return a > 0 ? 1 : (a < 0 ? -1 : 0);
            if (f == "NEG") return -a;
            if (f == "ATAN") return std::atan(a);
            if (f == "COS") return std::cos(a);
            if (f == "SIN") return std::sin(a);
            if (f == "TAN") return std::tan(a);
            if (f == "ABS") return std::fabs(a);
            if (f == "EXP") return std::exp(a);
            if (f == "LN") return std::log(a);
            if (f == "LG") return std::log10(a);
            if (f == "SQRT") return std::sqrt(a);
            if (f == "TRUNC") return std::trunc(a);
            if (f == "FLOOR") return std::floor(a);
            if (f == "CEIL") return std::ceil(a);
            if (f == "ASIN") return std::asin(a);
            if (f == "ACOS") return std::acos(a);
            if (f == "ROUND")
            {
                // ROUND(2.36, 1) scales to 23.6, rounds to 24 and gives 2.4; halves go away from
                // zero. A negative count rounds before the decimal point.
                double scale = hasB ? std::pow(10.0, std::trunc(b)) : 1.0;
                return std::round(a * scale) / scale;
            }
            return 0;
        }

        template <typename T> struct Eval;

        // Computes in doubles, with comparisons and logic giving 1 or 0. It holds only a reference
        // to the lookup function, which has to live through the whole Run.
        template <> struct Eval<double>
        {
            const std::function<double(const std::string&)>& var;
            double Run(const Expr& e) const
            {
                switch (e.kind)
                {
                case Expr::Num: return e.dval;
                case Expr::Var: return var(e.op);
                // Only the chosen branch is evaluated, so the variables of the other one are not
                // read.
                case Expr::Ternary: return Run(*e.args[0]) != 0 ? Run(*e.args[1]) : Run(*e.args[2]);
                case Expr::Call:
                    return CallF(e.op, Run(*e.args[0]), e.args.size() > 1 ? Run(*e.args[1]) : 0, e.args.size() > 1);
                case Expr::Unary:
                {
                    double a = Run(*e.args[0]);
                    if (e.op == "-") return -a;
                    if (e.op == "+") return a;
                    if (e.op == "~") return static_cast<double>(~SaturateToInt64(a));
                    return a == 0 ? 1 : 0;
                }
                case Expr::Binary: break;
                }
                // args[i] is joined by ops[i - 1]. The right operand is passed unevaluated, so
                // that Step can leave it out.
                double acc = Run(*e.args[0]);
                for (size_t i = 1; i < e.args.size(); ++i) acc = Step(e.ops[i - 1], acc, *e.args[i]);
                return acc;
            }

            double Step(const std::string& o, double a, const Expr& rhs) const
            {
                // When a already settles the result, rhs is not evaluated and its variables are
                // not read.
                if (o == "&&") return (a != 0 && Run(rhs) != 0) ? 1 : 0;
                if (o == "||") return (a != 0 || Run(rhs) != 0) ? 1 : 0;
                double b = Run(rhs);
                if (o == "+") return a + b;
                if (o == "-") return a - b;
                if (o == "*") return a * b;
                if (o == "/") return a / b;
                if (o == "%") return std::fmod(a, b);
                if (o == "**") return std::pow(a, b);
                if (o == "=") return a == b;
                if (o == "<>") return a != b;
                if (o == "<") return a < b;
                if (o == ">") return a > b;
                if (o == "<=") return a <= b;
                if (o == ">=") return a >= b;
                // Bit operators need integers, so both sides are truncated first; a result beyond
                // 2^53 may be rounded on its way back to double.
                int64_t ia = SaturateToInt64(a), ib = SaturateToInt64(b);
                if (o == "&") return static_cast<double>(ia & ib);
                if (o == "|") return static_cast<double>(ia | ib);
                if (o == "^") return static_cast<double>(ia ^ ib);
                // C++ leaves shifts by a negative count or by 64 and more undefined, so such
                // counts are answered directly: 0 here, and 0 or -1 by sign for the right shift.
                if (o == "<<") return static_cast<double>(ib < 0 || ib > 63 ? 0 : Wrap(static_cast<uint64_t>(ia) << ib));
                if (o == ">>") return static_cast<double>(ib < 0 || ib > 63 ? (ia < 0 ? -1 : 0) : (ia >> ib));
                return 0;
            }
        };

        // The same walk in 64-bit integers. Sums, differences and products go through uint64_t,
        // where overflow wraps and is not undefined as it is for int64_t.
        template <> struct Eval<int64_t>
        {
            const std::function<int64_t(const std::string&)>& var;
            int64_t Run(const Expr& e) const
            {
                switch (e.kind)
                {
                case Expr::Num: return e.isIntLiteral ? e.ival : SaturateToInt64(e.dval);
                case Expr::Var: return var(e.op);
                case Expr::Ternary: return Run(*e.args[0]) != 0 ? Run(*e.args[1]) : Run(*e.args[2]);
                case Expr::Call:
                    // Functions are computed in double and truncated, so SQRT(10) gives 3.
                    // Arguments beyond 2^53 can lose their low bits on the way.
                    return SaturateToInt64(CallF(e.op, static_cast<double>(Run(*e.args[0])),
                                                 e.args.size() > 1 ? static_cast<double>(Run(*e.args[1])) : 0, e.args.size() > 1));
                case Expr::Unary:
                {
                    int64_t a = Run(*e.args[0]);
                    if (e.op == "-") return Wrap(0 - static_cast<uint64_t>(a));
                    if (e.op == "+") return a;
                    if (e.op == "~") return ~a;
                    return a == 0 ? 1 : 0;
                }
                case Expr::Binary: break;
                }
                int64_t acc = Run(*e.args[0]);
                for (size_t i = 1; i < e.args.size(); ++i) acc = Step(e.ops[i - 1], acc, *e.args[i]);
                return acc;
            }

            int64_t Step(const std::string& o, int64_t a, const Expr& rhs) const
            {
                if (o == "&&") return (a != 0 && Run(rhs) != 0) ? 1 : 0;
                if (o == "||") return (a != 0 || Run(rhs) != 0) ? 1 : 0;
                int64_t b = Run(rhs);
                uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
                if (o == "+") return Wrap(ua + ub);
                if (o == "-") return Wrap(ua - ub);
                if (o == "*") return Wrap(ua * ub);
                if (o == "/" || o == "%")
                {
                    if (b == 0) GC_THROW(GENICAM_ERR_RUN_TIME, "Division by zero in formula");
                    // This quotient would be 2^63, which does not fit and makes the C++ division
                    // undefined. The wrapped quotient, a itself, or the remainder 0 is returned
                    // instead.
                    if (a == std::numeric_limits<int64_t>::min() && b == -1) return o == "/" ? a : 0;
                    return o == "/" ? a / b : a % b;
                }
                if (o == "**") return IntPow(a, b);
                if (o == "=") return a == b;
                if (o == "<>") return a != b;
                if (o == "<") return a < b;
                if (o == ">") return a > b;
                if (o == "<=") return a <= b;
                if (o == ">=") return a >= b;
                if (o == "&") return a & b;
                if (o == "|") return a | b;
                if (o == "^") return a ^ b;
                if (o == "<<") return b < 0 || b > 63 ? 0 : Wrap(ua << b);
                if (o == ">>") return b < 0 || b > 63 ? (a < 0 ? -1 : 0) : (a >> b);
                return 0;
            }
        };
    } // namespace

    // These members are defined here, where Expr is complete: the header only declares it, and
    // unique_ptr cannot delete an incomplete type.
    Formula::Formula() {}
    Formula::~Formula() {}
    Formula::Formula(Formula&&) noexcept = default;
    Formula& Formula::operator=(Formula&&) noexcept = default;

    void Formula::Parse(const std::string& text, const std::vector<std::string>& declared)
    {
        m_text = text;
        m_vars.clear();
        // The old tree goes before parsing starts, so after a failed parse the formula is empty
        // and evaluating it throws.
        m_root.reset();
        Parser parser(m_text, m_vars, declared);
        m_root = parser.ParseAll();
        m_hasFraction = parser.hasFraction;
    }

    double Formula::EvalFloat(const std::function<double(const std::string&)>& var) const
    {
        if (!m_root) GC_THROW(GENICAM_ERR_LOGICAL, "Empty formula");
        return Eval<double>{var}.Run(*m_root);
    }

    int64_t Formula::EvalInt(const std::function<int64_t(const std::string&)>& var) const
    {
        if (!m_root) GC_THROW(GENICAM_ERR_LOGICAL, "Empty formula");
        // The flag covers the whole formula: 3 / 2 * 2.0 gives 3, where integer division would
        // have made it 2. Variables pass through a double here and are exact only up to 2^53.
        if (m_hasFraction)
        {
            // A formula with fractional constants is computed in floating point, the result truncated.
            std::function<double(const std::string&)> fvar = [&](const std::string& n) { return static_cast<double>(var(n)); };
            return SaturateToInt64(Eval<double>{fvar}.Run(*m_root));
        }
        return Eval<int64_t>{var}.Run(*m_root);
    }
} // namespace Engine
} // namespace GenApi
} // namespace Corvantis
