// Value texts of the node kinds: the strict readers behind FromString.
#ifndef CORV_GENAPI_PARSE_H
#define CORV_GENAPI_PARSE_H

#include <cstdint>
#include <string>

namespace Corvantis
{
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
