//=============================================================================
// Corvantis SDK - transport-layer feature enumerations
//
// One enumeration per enumeration feature of the transport-layer node maps
// (system, interface, device and stream).  Entries are numbered from 0 in
// declaration order; NUM<FEATURE> is the number of entries.
//=============================================================================
#ifndef CORVANTIS_TRANSPORT_LAYER_DEFS_H
#define CORVANTIS_TRANSPORT_LAYER_DEFS_H

namespace Corvantis
{
    /** Values of the transport-layer feature StreamType. */
    enum StreamTypeEnum
    {
        StreamType_GigEVision = 0,
        StreamType_CameraLink = 1,
        StreamType_CameraLinkHS = 2,
        StreamType_CoaXPress = 3,
        StreamType_USB3Vision = 4,
        StreamType_Custom = 5,
        NUMSTREAMTYPE = 6
    };

    /** Values of the transport-layer feature StreamBufferCountMode. */
    enum StreamBufferCountModeEnum
    {
        StreamBufferCountMode_Manual = 0,
        StreamBufferCountMode_Auto = 1,
        NUMSTREAMBUFFERCOUNTMODE = 2
    };

    /** Values of the transport-layer feature StreamBufferHandlingMode. */
    enum StreamBufferHandlingModeEnum
    {
        StreamBufferHandlingMode_OldestFirst = 0,
        StreamBufferHandlingMode_OldestFirstOverwrite = 1,
        StreamBufferHandlingMode_NewestOnly = 2,
        StreamBufferHandlingMode_NewestFirst = 3,
        NUMSTREAMBUFFERHANDLINGMODE = 4
    };

    /** Values of the transport-layer feature DeviceType. */
    enum DeviceTypeEnum
    {
        DeviceType_GigEVision = 0,
        DeviceType_CameraLink = 1,
        DeviceType_CameraLinkHS = 2,
        DeviceType_CoaXPress = 3,
        DeviceType_USB3Vision = 4,
        DeviceType_Custom = 5,
        NUMDEVICETYPE = 6
    };

    /** Values of the transport-layer feature DeviceAccessStatus. */
    enum DeviceAccessStatusEnum
    {
        DeviceAccessStatus_Unknown = 0,
        DeviceAccessStatus_ReadWrite = 1,
        DeviceAccessStatus_ReadOnly = 2,
        DeviceAccessStatus_NoAccess = 3,
        DeviceAccessStatus_Busy = 4,
        DeviceAccessStatus_OpenReadWrite = 5,
        DeviceAccessStatus_OpenReadOnly = 6,
        NUMDEVICEACCESSSTATUS = 7
    };

    /** Values of the transport-layer feature GevCCP. */
    enum GevCCPEnum
    {
        GevCCP_EnumEntry_GevCCP_OpenAccess = 0,
        GevCCP_EnumEntry_GevCCP_ExclusiveAccess = 1,
        GevCCP_EnumEntry_GevCCP_ControlAccess = 2,
        NUMGEVCCP = 3
    };

    /** Values of the transport-layer feature GUIXMLLocation. */
    enum GUIXMLLocationEnum
    {
        GUIXMLLocation_Device = 0,
        GUIXMLLocation_Host = 1,
        NUMGUIXMLLOCATION = 2
    };

    /** Values of the transport-layer feature GenICamXMLLocation. */
    enum GenICamXMLLocationEnum
    {
        GenICamXMLLocation_Device = 0,
        GenICamXMLLocation_Host = 1,
        NUMGENICAMXMLLOCATION = 2
    };

    /** Values of the transport-layer feature DeviceEndianessMechanism. */
    enum DeviceEndianessMechanismEnum
    {
        DeviceEndianessMechanism_Legacy = 0,
        DeviceEndianessMechanism_Standard = 1,
        NUMDEVICEENDIANESSMECHANISM = 2
    };

    /** Values of the transport-layer feature DeviceCurrentSpeed. */
    enum DeviceCurrentSpeedEnum
    {
        DeviceCurrentSpeed_UnknownSpeed = 0,
        DeviceCurrentSpeed_LowSpeed = 1,
        DeviceCurrentSpeed_FullSpeed = 2,
        DeviceCurrentSpeed_HighSpeed = 3,
        DeviceCurrentSpeed_SuperSpeed = 4,
        NUMDEVICECURRENTSPEED = 5
    };

    /** Values of the transport-layer feature InterfaceType. */
    enum InterfaceTypeEnum
    {
        InterfaceType_GigEVision = 0,
        InterfaceType_CameraLink = 1,
        InterfaceType_CameraLinkHS = 2,
        InterfaceType_CoaXPress = 3,
        InterfaceType_USB3Vision = 4,
        InterfaceType_Custom = 5,
        NUMINTERFACETYPE = 6
    };

    /** Values of the transport-layer feature POEStatus. */
    enum POEStatusEnum
    {
        POEStatus_NotSupported = 0,
        POEStatus_PowerOff = 1,
        POEStatus_PowerOn = 2,
        NUMPOESTATUS = 3
    };

    /** Values of the transport-layer feature FilterDriverStatus. */
    enum FilterDriverStatusEnum
    {
        FilterDriverStatus_NotSupported = 0,
        FilterDriverStatus_Disabled = 1,
        FilterDriverStatus_Enabled = 2,
        NUMFILTERDRIVERSTATUS = 3
    };

    /** Values of the transport-layer feature TLType. */
    enum TLTypeEnum
    {
        TLType_GigEVision = 0,
        TLType_CameraLink = 1,
        TLType_CameraLinkHS = 2,
        TLType_CoaXPress = 3,
        TLType_USB3Vision = 4,
        TLType_Mixed = 5,
        TLType_Custom = 6,
        NUMTLTYPE = 7
    };

} // namespace Corvantis

#endif // CORVANTIS_TRANSPORT_LAYER_DEFS_H
