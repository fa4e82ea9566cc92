// Formulas of SwissKnife and Converter nodes (the GenICam expression grammar).
#ifndef CORV_GENAPI_FORMULA_H
#define CORV_GENAPI_FORMULA_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvantis
{
namespace GenApi
{
namespace Engine
{
    struct Expr;

    /**
     * A parsed formula. Operators, lowest precedence first: ?: || && | ^ &
     * = <> < > <= >= << >> + - * / % ** and the unary - + ~ !; functions SGN
     * NEG ATAN COS SIN TAN ABS EXP LN LG SQRT TRUNC FLOOR CEIL ROUND ASIN ACOS;
     * constants PI and E; numbers decimal, 0x hexadecimal or with a fraction
     * and exponent. Every other name is a variable. Operands of one precedence
     * level form one chain, so the depth of the parsed tree, and of every walk
     * over it, is bounded by the nesting of parentheses, unary operators, "**"
     * and "?:", which the parser limits.
     */
    class Formula
    {
      public:
        Formula();
        ~Formula();
        Formula(Formula&&) noexcept;
        Formula& operator=(Formula&&) noexcept;

        /**
         * Parses the text; throws Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) naming the problem.
         * The declared names are variables even where they spell a constant (a variable E hides E).
         */
        void Parse(const std::string& text, const std::vector<std::string>& declared = {});

        bool Empty() const { return !m_root; }
        const std::string& Text() const { return m_text; }

        /** Names of the variables used, each once. */
        const std::vector<std::string>& Variables() const { return m_vars; }

        /** Evaluates with floating-point arithmetic. */
        double EvalFloat(const std::function<double(const std::string&)>& var) const;

        /**
         * Evaluates with 64-bit integer arithmetic (division by zero throws); a formula with
         * fractional constants (or PI, E) is computed in floating point and truncated.
         */
        int64_t EvalInt(const std::function<int64_t(const std::string&)>& var) const;

      private:
        std::unique_ptr<Expr> m_root;
        std::string m_text;
        std::vector<std::string> m_vars;
        bool m_hasFraction = false;
    };

    /** Converts a double to int64 by truncation, saturating at the range ends (NaN gives 0). */
    int64_t SaturateToInt64(double v);
} // namespace Engine
} // namespace GenApi
} // namespace Corvantis

#endif
