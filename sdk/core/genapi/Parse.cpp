// Value texts of the node kinds: the strict readers behind FromString.
#include "Parse.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace Corvantis
{
namespace GenApi
{
namespace Engine
{
    namespace
    {
        int DigitValue(char c, int base)
        {
            int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
            return v < base ? v : -1;
        }

        /** Digits of one base from p to end, at least one; false if any is not one or the number exceeds limit. */
        bool ReadDigits(const char* p, const char* end, int base, uint64_t limit, uint64_t& out)
        {
            if (p == end) return false;
            uint64_t v = 0;
            for (; p != end; ++p)
            {
                int d = DigitValue(*p, base);
                if (d < 0) return false;
                if (v > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
                v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
            }
            out = v;
            return true;
        }

        /** The "C" locale, made once and never freed: strtod_l reads through it. */
        locale_t CLocale()
        {
            static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
            return c;
        }

        /** count groups of digits separated by sep, each of at most maxDigits digits and at most 255. */
        bool ReadGroups(const std::string& s, char sep, int count, int base, size_t maxDigits, uint64_t& out)
        {
            uint64_t v = 0;
            size_t pos = 0;
            for (int i = 0; i < count; ++i)
            {
                size_t e = i + 1 < count ? s.find(sep, pos) : s.size();
                if (e == std::string::npos || e - pos > maxDigits) return false;
                uint64_t g = 0;
                if (!ReadDigits(s.data() + pos, s.data() + e, base, 255, g)) return false;
                v = (v << 8) | g;
                pos = e + 1;
            }
            out = v;
            return true;
        }
    } // namespace

    std::string TrimBlanks(const std::string& s)
    {
        size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    }

    bool ParseIntValue(const std::string& text, int64_t& out)
    {
        const std::string s = TrimBlanks(text);
        const char* p = s.data();
        const char* end = p + s.size();
        const bool neg = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        const bool hex = end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
        const uint64_t magnitude = uint64_t(INT64_MAX) + 1;
        uint64_t v = 0;
        if (hex ? ReadDigits(p + 2, end, 16, neg ? magnitude : UINT64_MAX, v) : ReadDigits(p, end, 10, neg ? magnitude : uint64_t(INT64_MAX), v))
        {
            // Two's complement: the negation of a magnitude up to 2^63, or a 64-bit pattern.
            out = static_cast<int64_t>(neg ? 0 - v : v);
            return true;
        }
        if (p != s.data()) return false; // a signed text is a number or nothing
        if (ReadGroups(s, '.', 4, 10, 3, v) || ReadGroups(s, ':', 6, 16, 2, v))
        {
            out = static_cast<int64_t>(v);
            return true;
        }
        return false;
    }

    bool ParseFloatValue(const std::string& text, double& out)
    {
        const std::string s = TrimBlanks(text);
        // strtod would skip other white space (vertical tab, form feed) in front.
        if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
        char* end = nullptr;
        errno = 0;
        double v = StrToDouble(s.c_str(), &end);
        if (end != s.c_str() + s.size()) return false;
        if (errno == ERANGE && std::isinf(v)) return false; // beyond the double range
        out = v;
        return true;
    }

    double StrToDouble(const char* s, char** end)
    {
        return strtod_l(s, end, CLocale());
    }

    std::string FormatFloat(double v, char style, int precision)
    {
        if (precision < 0) precision = 6;
        const std::chars_format f = style == 'f' ? std::chars_format::fixed : style == 'e' ? std::chars_format::scientific : std::chars_format::general;
        // Fixed notation of the largest double has 309 digits before the point.
        char small[128];
        std::to_chars_result r = std::to_chars(small, small + sizeof small, v, f, precision);
        if (r.ec == std::errc()) return std::string(small, r.ptr);
        std::string big(static_cast<size_t>(precision) + 400, '\0');
        r = std::to_chars(&big[0], &big[0] + big.size(), v, f, precision);
        big.resize(r.ec == std::errc() ? static_cast<size_t>(r.ptr - big.data()) : 0);
        return big;
    }

    std::string ShortestFloat(double v)
    {
        char buf[64];
        std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
        if (std::isfinite(v) && v != 0)
        {
            // the exponent, read within the text to_chars made (it ends with no NUL)
            const char* e = std::find(buf, r.ptr, 'e');
            int exp = 0;
            if (e != r.ptr)
                std::from_chars(e + 1 + (e + 1 < r.ptr && e[1] == '+'), r.ptr, exp);
            if (exp >= -5 && exp < 16) r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        }
        else if (v == 0)
            r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        return std::string(buf, r.ptr);
    }
} // namespace Engine
} // namespace GenApi
} // namespace Corvantis
