// Text converters of the GenApi enumerations.
#include "CorvGenApi/EnumClasses.h"

#include <cstring>

#include "genapi/Errors.h"

namespace Corvantis
{
namespace GenApi
{
namespace
{
    // One text and number pair. The same rows are read in both directions, by Lookup from text to
    // number and by NameOf from number to text, so a listed value's name parses back to that
    // value.
    struct Entry
    {
        const char* name;
        int value;
    };

    // Finds the row whose name equals text in full and in case: in kSign, "Unsigned" gives 1 while
    // "unsigned" gives false. On false, value is left as it was. N is deduced from the array, so a
    // new row needs no count to be updated.
    template <size_t N> bool Lookup(const Entry (&table)[N], const GenICam::gcstring& text, int& value)
    {
        for (const Entry& e : table)
        {
            if (std::strcmp(e.name, text.c_str()) == 0)
            {
                value = e.value;
                return true;
            }
        }
        return false;
    }

    // Returns the name of the first row holding value, or fallback when no row does. Both come
    // from string literals in the calls below, so the pointer stays valid and nobody frees it.
    template <size_t N> const char* NameOf(const Entry (&table)[N], int value, const char* fallback)
    {
        for (const Entry& e : table)
        {
            if (e.value == value) return e.name;
        }
        return fallback;
    }

    // In this and the following tables the numbers are cast to and from the enumeration, so they
    // must agree with the enumerators in the header; the compiler does not compare them.
    const Entry kSign[] = {{"Signed", 0}, {"Unsigned", 1}, {"_UndefinedSign", 2}};
    const Entry kEndianess[] = {{"BigEndian", 0}, {"LittleEndian", 1}, {"_UndefinedEndian", 2}};
    const Entry kRepresentation[] = {{"Linear", 0}, {"Logarithmic", 1}, {"Boolean", 2}, {"PureNumber", 3}, {"HexNumber", 4}, {"IPV4Address", 5}, {"MACAddress", 6}, {"_UndefinedRepresentation", 7}};
    // The values jump from 3 to 99, so 4 to 98 have no row and are written with the fallback text.
    const Entry kVisibility[] = {{"Beginner", 0}, {"Expert", 1}, {"Guru", 2}, {"Invisible", 3}, {"_UndefinedVisibility", 99}};
    // The text "_UndefinedAccesMode" must stay spelled the same here and as the fallback in
    // EAccessModeClass::ToString, or the written text would no longer parse back.
    const Entry kAccessMode[] = {{"NI", 0}, {"NA", 1}, {"WO", 2}, {"RO", 3}, {"RW", 4}, {"_UndefinedAccesMode", 5}, {"_CycleDetectAccesMode", 6}};
    const Entry kCachingMode[] = {{"NoCache", 0}, {"WriteThrough", 1}, {"WriteAround", 2}, {"_UndefinedCachingMode", 3}};
    const Entry kNameSpace[] = {{"Custom", 0}, {"Standard", 1}, {"_UndefinedNameSpace", 2}};
    // Each row states its number, so row order carries no meaning: "Yes" comes first yet is 1.
    const Entry kYesNo[] = {{"Yes", 1}, {"No", 0}, {"_UndefinedYesNo", 2}};
    const Entry kStandardNameSpace[] = {{"None", 0}, {"GEV", 1}, {"IIDC", 2}, {"CL", 3}, {"USB", 4}, {"_UndefinedStandardNameSpace", 5}};
    const Entry kSlope[] = {{"Increasing", 0}, {"Decreasing", 1}, {"Varying", 2}, {"Automatic", 3}, {"_UndefinedESlope", 4}};
    // The prefix belongs to the text: "fnAutomatic" is found here, plain "Automatic" only in
    // kSlope.
    const Entry kDisplayNotation[] = {{"fnAutomatic", 0}, {"fnFixed", 1}, {"fnScientific", 2}, {"_UndefinedEDisplayNotation", 3}};
    // Unlike the other tables, this one has no row for its fallback text "_Undefined";
    // EInputDirectionClass::FromString handles that text itself.
    const Entry kInputDirection[] = {{"idFrom", 0}, {"idTo", 1}, {"idNone", 2}};
    // The numbers are not the version digits: "v1_0" is 1 and "v1_1" is 2. Zero has no row, and
    // the undefined value is negative, so the comparison has to stay signed.
    const Entry kGenApiSchemaVersion[] = {{"v1_0", 1}, {"v1_1", 2}, {"_Undefined", -1}};
} // namespace

    // Returns false for unknown text and leaves *pValue untouched. A null pValue is allowed and
    // turns the call into a mere test of the text. The FromString methods of the other classes
    // keep the same contract.
    bool ESignClass::FromString(const GenICam::gcstring& ValueStr, ESign* pValue)
    {
        // This start value never reaches the caller, because a failed Lookup returns first.
        int value = 0;
        if (!Lookup(kSign, ValueStr, value)) return false;
        if (pValue) *pValue = static_cast<ESign>(value);
        return true;
    }

    // Null is an error here, unlike in FromString, since there is no value to convert. The check
    // comes before the assignment, so ValueStr keeps its old text when this throws. The pointer
    // overloads of the other classes work alike and leave the conversion to the overload taking a
    // value.
    void ESignClass::ToString(GenICam::gcstring& ValueStr, ESign* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "ESignClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    // Does not fail on a number outside the table: it is written as "_UndefinedSign", which
    // FromString reads back as 2, not as the original number.
    GenICam::gcstring ESignClass::ToString(ESign Value) { return GenICam::gcstring(NameOf(kSign, static_cast<int>(Value), "_UndefinedSign")); }

    // "LittleEndian" stores 1; a shortened form such as "Little" is rejected, since whole names
    // are compared.
    bool EEndianessClass::FromString(const GenICam::gcstring& ValueStr, EEndianess* pValue)
    {
        int value = 0;
        if (!Lookup(kEndianess, ValueStr, value)) return false;
        if (pValue) *pValue = static_cast<EEndianess>(value);
        return true;
    }

    void EEndianessClass::ToString(GenICam::gcstring& ValueStr, EEndianess* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "EEndianessClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    // The listed value 2 and an unlisted one such as 7 both give "_UndefinedEndian", so the text
    // alone cannot tell them apart.
    GenICam::gcstring EEndianessClass::ToString(EEndianess Value) { return GenICam::gcstring(NameOf(kEndianess, static_cast<int>(Value), "_UndefinedEndian")); }

    // "_UndefinedRepresentation" is itself a row, so it returns true and stores 7. A true result
    // means the text is known, not that it names a usable representation.
    bool ERepresentationClass::FromString(const GenICam::gcstring& ValueStr, ERepresentation* pValue)
    {
        int value = 0;
        if (!Lookup(kRepresentation, ValueStr, value)) return false;
        if (pValue) *pValue = static_cast<ERepresentation>(value);
        return true;
    }

    void ERepresentationClass::ToString(GenICam::gcstring& ValueStr, ERepresentation* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "ERepresentationClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    GenICam::gcstring ERepresentationClass::ToString(ERepresentation Value) { return GenICam::gcstring(NameOf(kRepresentation, static_cast<int>(Value), "_UndefinedRepresentation")); }

    // "Guru" stores 2, and "_UndefinedVisibility" stores 99 rather than the next number after
    // "Invisible".
    bool EVisibilityClass::FromString(const GenICam::gcstring& ValueStr, EVisibility* pValue)
    {
        int value = 0;
        if (!Lookup(kVisibility, ValueStr, value)) return false;
        if (pValue) *pValue = static_cast<EVisibility>(value);
        return true;
    }

    void EVisibilityClass::ToString(GenICam::gcstring& ValueStr, EVisibility* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "EVisibilityClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    // A value in the gap, such as 4, becomes "_UndefinedVisibility" and would be read back as 99.
    GenICam::gcstring EVisibilityClass::ToString(EVisibility Value) { return GenICam::gcstring(NameOf(kVisibility, static_cast<int>(Value), "_UndefinedVisibility")); }

    // Accepts the short codes only, in capitals: "RW" stores 4, "rw" returns false.
    bool EAccessModeClass::FromString(const GenICam::gcstring& ValueStr, EAccessMode* pValue)
    {
        int value = 0;
        if (!Lookup(kAccessMode, ValueStr, value)) return false;
        if (pValue) *pValue = static_cast<EAccessMode>(value);
        return true;
    }

    void EAccessModeClass::ToString(GenICam::gcstring& ValueStr, EAccessMode* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "EAccessModeClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    // The cycle detection value 6 has its own row and so keeps its own name; only numbers without
    // a row take the fallback.
    GenICam::gcstring EAccessModeClass::ToString(EAccessMode Value) { return GenICam::gcstring(NameOf(kAccessMode, static_cast<int>(Value), "_UndefinedAccesMode")); }

    bool ECachingModeClass::FromString(const GenICam::gcstring& ValueStr, ECachingMode* pValue)
    {
        int value = 0;
        if (!Lookup(kCachingMode, ValueStr, value)) return false;
        if (pValue) *pValue = static_cast<ECachingMode>(value);
        return true;
    }

    void ECachingModeClass::ToString(GenICam::gcstring& ValueStr, ECachingMode* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "ECachingModeClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    // For example 2 gives "WriteAround", while 3 and any unlisted number give
    // "_UndefinedCachingMode".
    GenICam::gcstring ECachingModeClass::ToString(ECachingMode Value) { return GenICam::gcstring(NameOf(kCachingMode, static_cast<int>(Value), "_UndefinedCachingMode")); }

    bool ENameSpaceClass::FromString(const GenICam::gcstring& ValueStr, ENameSpace* pValue)
    {
        int value = 0;
        if (!Lookup(kNameSpace, ValueStr, value)) return false;
        if (pValue) *pValue = static_cast<ENameSpace>(value);
        return true;
    }

    void ENameSpaceClass::ToString(GenICam::gcstring& ValueStr, ENameSpace* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "ENameSpaceClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    GenICam::gcstring ENameSpaceClass::ToString(ENameSpace Value) { return GenICam::gcstring(NameOf(kNameSpace, static_cast<int>(Value), "_UndefinedNameSpace")); }

    // The return value says whether the text was understood, not what the answer is: "No" returns
    // true and stores 0.
    bool EYesNoClass::FromString(const GenICam::gcstring& ValueStr, EYesNo* pValue)
    {
        int value = 0;
        if (!Lookup(kYesNo, ValueStr, value)) return false;
        if (pValue) *pValue = static_cast<EYesNo>(value);
        return true;
    }

    void EYesNoClass::ToString(GenICam::gcstring& ValueStr, EYesNo* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "EYesNoClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    GenICam::gcstring EYesNoClass::ToString(EYesNo Value) { return GenICam::gcstring(NameOf(kYesNo, static_cast<int>(Value), "_UndefinedYesNo")); }

    // "None" is an ordinary row: it returns true and stores 0, which differs from the false given
    // for unknown text.
    bool EStandardNameSpaceClass::FromString(const GenICam::gcstring& ValueStr, EStandardNameSpace* pValue)
    {
        int value = 0;
        if (!Lookup(kStandardNameSpace, ValueStr, value)) return false;
        if (pValue) *pValue = static_cast<EStandardNameSpace>(value);
        return true;
    }

    void EStandardNameSpaceClass::ToString(GenICam::gcstring& ValueStr, EStandardNameSpace* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "EStandardNameSpaceClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    GenICam::gcstring EStandardNameSpaceClass::ToString(EStandardNameSpace Value) { return GenICam::gcstring(NameOf(kStandardNameSpace, static_cast<int>(Value), "_UndefinedStandardNameSpace")); }

    bool ESlopeClass::FromString(const GenICam::gcstring& ValueStr, ESlope* pValue)
    {
        int value = 0;
        if (!Lookup(kSlope, ValueStr, value)) return false;
        if (pValue) *pValue = static_cast<ESlope>(value);
        return true;
    }

    void ESlopeClass::ToString(GenICam::gcstring& ValueStr, ESlope* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "ESlopeClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    // The undefined text carries the letter E of the type name, as its row in kSlope does; the two
    // must change together.
    GenICam::gcstring ESlopeClass::ToString(ESlope Value) { return GenICam::gcstring(NameOf(kSlope, static_cast<int>(Value), "_UndefinedESlope")); }

    bool EDisplayNotationClass::FromString(const GenICam::gcstring& ValueStr, EDisplayNotation* pValue)
    {
        int value = 0;
        if (!Lookup(kDisplayNotation, ValueStr, value)) return false;
        if (pValue) *pValue = static_cast<EDisplayNotation>(value);
        return true;
    }

    void EDisplayNotationClass::ToString(GenICam::gcstring& ValueStr, EDisplayNotation* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "EDisplayNotationClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    GenICam::gcstring EDisplayNotationClass::ToString(EDisplayNotation Value) { return GenICam::gcstring(NameOf(kDisplayNotation, static_cast<int>(Value), "_UndefinedEDisplayNotation")); }

    // Accepts one text more than its table holds, so that whatever ToString writes can be read
    // again.
    bool EInputDirectionClass::FromString(const GenICam::gcstring& ValueStr, EInputDirection* pValue)
    {
        int value = 0;
        // A miss is not final here: one further text is tried before the call fails.
        if (!Lookup(kInputDirection, ValueStr, value))
        {
            // The text ToString gives a value outside the enumeration: no direction.
            if (std::strcmp(ValueStr.c_str(), "_Undefined") != 0) return false;
            // The trip does not restore the original: 9 is written as "_Undefined", read back as
            // idNone, and from then on written as "idNone".
            value = idNone;
        }
        if (pValue) *pValue = static_cast<EInputDirection>(value);
        return true;
    }

    void EInputDirectionClass::ToString(GenICam::gcstring& ValueStr, EInputDirection* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "EInputDirectionClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    // The fallback must remain the exact text that FromString compares by hand, as no row of
    // kInputDirection would catch it.
    GenICam::gcstring EInputDirectionClass::ToString(EInputDirection Value) { return GenICam::gcstring(NameOf(kInputDirection, static_cast<int>(Value), "_Undefined")); }

    bool EGenApiSchemaVersionClass::FromString(const GenICam::gcstring& ValueStr, EGenApiSchemaVersion* pValue)
    {
        int value = 0;
        if (!Lookup(kGenApiSchemaVersion, ValueStr, value)) return false;
        if (pValue) *pValue = static_cast<EGenApiSchemaVersion>(value);
        return true;
    }

    void EGenApiSchemaVersionClass::ToString(GenICam::gcstring& ValueStr, EGenApiSchemaVersion* pValue)
    {
        if (!pValue) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "EGenApiSchemaVersionClass::ToString: NULL argument pValue");
        ValueStr = ToString(*pValue);
    }

    // Zero has no row, so it gives "_Undefined", which FromString turns into -1.
    GenICam::gcstring EGenApiSchemaVersionClass::ToString(EGenApiSchemaVersion Value) { return GenICam::gcstring(NameOf(kGenApiSchemaVersion, static_cast<int>(Value), "_Undefined")); }

} // namespace GenApi
} // namespace Corvantis
