//=============================================================================
// Corvantis SDK - text converters of the GenApi enumerations
//
// Each E<X>Class turns the text of an entry of E<X> into its value and back.
// The texts are the entry names of CorvGenApi/Types.h (the standard name space
// entry None reads "None").
//=============================================================================
#ifndef CORVGENAPI_ENUMCLASSES_H
#define CORVGENAPI_ENUMCLASSES_H

#include "GCString.h"
#include "Types.h"

namespace Corvantis
{
namespace GenApi
{
    /** Text converter of ESign. */
    class ESignClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, ESign* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, ESign* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(ESign Value);
    };

    /** Text converter of EEndianess. */
    class EEndianessClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, EEndianess* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, EEndianess* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(EEndianess Value);
    };

    /** Text converter of ERepresentation. */
    class ERepresentationClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, ERepresentation* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, ERepresentation* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(ERepresentation Value);
    };

    /** Text converter of EVisibility. */
    class EVisibilityClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, EVisibility* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, EVisibility* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(EVisibility Value);
    };

    /** Text converter of EAccessMode. */
    class EAccessModeClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, EAccessMode* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, EAccessMode* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(EAccessMode Value);
    };

    /** Text converter of ECachingMode. */
    class ECachingModeClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, ECachingMode* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, ECachingMode* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(ECachingMode Value);
    };

    /** Text converter of ENameSpace. */
    class ENameSpaceClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, ENameSpace* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, ENameSpace* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(ENameSpace Value);
    };

    /** Text converter of EYesNo. */
    class EYesNoClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, EYesNo* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, EYesNo* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(EYesNo Value);
    };

    /** Text converter of EStandardNameSpace. */
    class EStandardNameSpaceClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, EStandardNameSpace* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, EStandardNameSpace* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(EStandardNameSpace Value);
    };

    /** Text converter of ESlope. */
    class ESlopeClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, ESlope* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, ESlope* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(ESlope Value);
    };

    /** Text converter of EDisplayNotation. */
    class EDisplayNotationClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, EDisplayNotation* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, EDisplayNotation* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(EDisplayNotation Value);
    };

    /** Text converter of EInputDirection. */
    class EInputDirectionClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, EInputDirection* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, EInputDirection* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(EInputDirection Value);
    };

    /** Text converter of EGenApiSchemaVersion. */
    class EGenApiSchemaVersionClass
    {
      public:
        /**
         * Looks up the entry whose name is ValueStr. Returns true when there is one
         * and writes its value through pValue unless pValue is null; returns false
         * for an unknown text.
         */
        static bool FromString(const GenICam::gcstring& ValueStr, EGenApiSchemaVersion* pValue);

        /**
         * Writes the name of the entry *pValue into ValueStr. Throws
         * Corvantis::Exception (GENICAM_ERR_INVALID_ARGUMENT) when pValue is null.
         */
        static void ToString(GenICam::gcstring& ValueStr, EGenApiSchemaVersion* pValue);

        /** The name of the entry Value ("_Undefined..." text for a value that is no entry). */
        static GenICam::gcstring ToString(EGenApiSchemaVersion Value);
    };

} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_ENUMCLASSES_H
