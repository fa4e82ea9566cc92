//=============================================================================
// Corvantis SDK - GenApi node model: common enumerations
//=============================================================================
#ifndef CORVGENAPI_TYPES_H
#define CORVGENAPI_TYPES_H

namespace Corvantis
{
namespace GenApi
{
    /** Signedness of an integer node's value. */
    typedef enum _ESign
    {
        Signed = 0,
        Unsigned = 1,
        _UndefinedSign = 2
    } ESign;

    /** Access mode of a node. */
    typedef enum _EAccessMode
    {
        NI = 0,
        NA = 1,
        WO = 2,
        RO = 3,
        RW = 4,
        _UndefinedAccesMode = 5,
        _CycleDetectAccesMode = 6
    } EAccessMode;

    /** Recommended visibility of a node. */
    typedef enum _EVisibility
    {
        Beginner = 0,
        Expert = 1,
        Guru = 2,
        Invisible = 3,
        _UndefinedVisibility = 99
    } EVisibility;

    /** Caching mode of a register. */
    typedef enum _ECachingMode
    {
        NoCache = 0,
        WriteThrough = 1,
        WriteAround = 2,
        _UndefinedCachingMode = 3
    } ECachingMode;

    /** Recommended representation of a node's value. */
    typedef enum _ERepresentation
    {
        Linear = 0,
        Logarithmic = 1,
        Boolean = 2,
        PureNumber = 3,
        HexNumber = 4,
        IPV4Address = 5,
        MACAddress = 6,
        _UndefinedRepresentation = 7
    } ERepresentation;

    /** Byte order of a register. */
    typedef enum _EEndianess
    {
        BigEndian = 0,
        LittleEndian = 1,
        _UndefinedEndian = 2
    } EEndianess;

    /** Name space of a node. */
    typedef enum _ENameSpace
    {
        Custom = 0,
        Standard = 1,
        _UndefinedNameSpace = 2
    } ENameSpace;

    /** Standard name space of a node map. */
    typedef enum _EStandardNameSpace
    {
        None = 0,
        GEV = 1,
        IIDC = 2,
        CL = 3,
        USB = 4,
        _UndefinedStandardNameSpace = 5
    } EStandardNameSpace;

    /** Yes or no. */
    typedef enum _EYesNo
    {
        Yes = 1,
        No = 0,
        _UndefinedYesNo = 2
    } EYesNo;

    /** Slope of a converter's transfer function. */
    typedef enum _ESlope
    {
        Increasing = 0,
        Decreasing = 1,
        Varying = 2,
        Automatic = 3,
        _UndefinedESlope = 4
    } ESlope;

    /** Checks run when a camera description is loaded (a bit mask). */
    typedef enum _EXMLValidation
    {
        xvLoad = 0x00000001,
        xvCycles = 0x00000002,
        xvSFNC = 0x00000004,
        xvDefault = 0x00000000,
        xvAll = 0xFFFFFFFF,
        _UndefinedEXMLValidation = 0x08000000
    } EXMLValidation;

    /** Display notation of a float node. */
    typedef enum _EDisplayNotation
    {
        fnAutomatic = 0,
        fnFixed = 1,
        fnScientific = 2,
        _UndefinedEDisplayNotation = 3
    } EDisplayNotation;

    /** Interface a node implements. */
    typedef enum _EInterfaceType
    {
        intfIValue = 0,
        intfIBase = 1,
        intfIInteger = 2,
        intfIBoolean = 3,
        intfICommand = 4,
        intfIFloat = 5,
        intfIString = 6,
        intfIRegister = 7,
        intfICategory = 8,
        intfIEnumeration = 9,
        intfIEnumEntry = 10,
        intfIPort = 11
    } EInterfaceType;

    /** Kind of link between nodes. */
    typedef enum _ELinkType
    {
        ctParentNodes = 0,
        ctReadingChildren = 1,
        ctWritingChildren = 2,
        ctInvalidatingChildren = 3,
        ctDependingNodes = 4,
        ctTerminalNodes = 5
    } ELinkType;

    /** Increment mode of a numeric node. */
    typedef enum _EIncMode
    {
        noIncrement = 0,
        fixedIncrement = 1,
        listIncrement = 2
    } EIncMode;

    /** Direction of a converter's input. */
    typedef enum _EInputDirection
    {
        idFrom = 0,
        idTo = 1,
        idNone = 2
    } EInputDirection;

    /** Schema version of a camera description. */
    typedef enum _EGenApiSchemaVersion
    {
        v1_0 = 1,
        v1_1 = 2,
        _Undefined = -1
    } EGenApiSchemaVersion;

    /** When a node callback runs: while the node map is locked, or after. */
    typedef enum _ECallbackType
    {
        cbPostInsideLock = 1,
        cbPostOutsideLock = 2
    } ECallbackType;

} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_TYPES_H
