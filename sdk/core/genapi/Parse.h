// Value texts of the node kinds: the strict readers behind FromString; ASCII names without the locale.
#ifndef CORV_GENAPI_PARSE_H
#define CORV_GENAPI_PARSE_H

#include <cstdint>
#include <string>

namespace Corvantis
{
/*
 * ASCII names and words (file extensions, keywords, value words, XML element names,
 * hexadecimal digits) are classified and case-folded here, never through the C
 * library's ctype functions or strcasecmp: those follow the program's locale, and in a
 * Turkish one 'I' does not fold to 'i' (nor 'i' to 'I'). A byte outside ASCII is no
 * letter, digit or blank, and folds to itself.
 */
namespace Ascii
{
    inline bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
    inline bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
    inline bool IsAlpha(char c) { return IsUpper(c) || IsLower(c); }
    inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    inline bool IsAlnum(char c) { return IsAlpha(c) || IsDigit(c); }
    inline bool IsXDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    /** Blank, tab, line feed, vertical tab, form feed, carriage return: the "C" locale's white space. */
    inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    inline char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
    inline std::string Lower(std::string s)
    {
        for (char& c : s) c = Lower(c);
        return s;
    }
    /** a and b alike but for the case of ASCII letters. */
    inline bool EqualNoCase(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (Lower(a[i]) != Lower(b[i])) return false;
        return true;
    }
} // namespace Ascii

namespace GenApi
{
namespace Engine
{
    /** The text without blanks, tabs and line breaks around it. */
    std::string TrimBlanks(const std::string& s);

    /**
     * An integer value text, blanks around it ignored:
     * - decimal digits with an optional sign, the number within the signed 64-bit range;
     * - "0x" or "0X" and 1 or more hexadecimal digits, with an optional sign: without a
     *   minus the digits give the value's 64-bit pattern (the form hexadecimal nodes print,
     *   so "0xFFFFFFFFFFFFFFFF" reads back as -1), with one the number is negated and
     *   must be within the signed 64-bit range;
     * - a dotted IPv4 address (four decimal numbers of 0..255);
     * - a MAC address (six groups of one or two hexadecimal digits separated by ':').
     * Anything else, or a number that does not fit, gives false and leaves out alone.
     */
    bool ParseIntValue(const std::string& text, int64_t& out);

    /**
     * A floating-point value text, blanks around it ignored: every form strtod reads
     * (decimal with exponent, hexadecimal, inf, nan), taking the whole text. A
     * number whose magnitude is beyond the double range gives false; one too small
     * for it reads as the nearest double. Out is left alone on false.
     */
    bool ParseFloatValue(const std::string& text, double& out);

    /*
     * Numbers in descriptions, formulas, value texts and the files the SDK writes
     * use '.' as the decimal separator whatever locale the program set (a GUI
     * toolkit often sets the user's, with ','): they are read and printed through
     * the "C" locale, never through the process or thread locale, which is left
     * alone.
     */

    /** strtod in the "C" locale. */
    double StrToDouble(const char* s, char** end);

    /** printf's "%.*f" (style 'f'), "%.*e" ('e') or "%.*g" ('g') of v in the "C" locale; a negative precision is 6. */
    std::string FormatFloat(double v, char style, int precision);

    /**
     * The shortest text that reads back as exactly v, so two different values never
     * print alike: plain digits for magnitudes from 1e-5 to below 1e16 ("48",
     * "48.0000001", "0.0001"), an exponent otherwise ("1e+16", "5e-324"); "inf",
     * "-inf", "nan".
     */
    std::string ShortestFloat(double v);
} // namespace Engine
} // namespace GenApi
} // namespace Corvantis

#endif
