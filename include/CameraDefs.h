//=============================================================================
// Corvantis SDK - camera feature enumerations
//
// One enumeration per enumeration feature of the camera.  The entries of
// <Feature>Enums are numbered from 0 in declaration order; NUM_<FEATURE> is the
// number of entries.
//=============================================================================
#ifndef CORVANTIS_CAMERA_DEFS_H
#define CORVANTIS_CAMERA_DEFS_H

namespace Corvantis
{
    /** Values of the camera feature LUTSelector. */
    enum LUTSelectorEnums
    {
        // The digit in the name is not the value: LUT1 is entry 0, and 0 is the one valid index of
        // this feature.
        LUTSelector_LUT1 = 0,
        NUM_LUTSELECTOR = 1
    };

    /** Values of the camera feature ExposureMode. */
    enum ExposureModeEnums
    {
        // Timed takes the length of the exposure from the exposure time setting, while
        // TriggerWidth takes it from the length of the trigger signal, so an exposure time set by
        // the application does not decide the result in that mode.
        ExposureMode_Timed = 0,
        ExposureMode_TriggerWidth = 1,
        NUM_EXPOSUREMODE = 2
    };

    /** Values of the camera feature AcquisitionMode. */
    enum AcquisitionModeEnums
    {
        // Continuous is 0 here but 2 in the automatic-mode enumerations such as ExposureAuto and
        // GainAuto. A zero-initialised AcquisitionModeEnums therefore means free-running
        // acquisition, not "off".
        AcquisitionMode_Continuous = 0,
        AcquisitionMode_SingleFrame = 1,
        AcquisitionMode_MultiFrame = 2,
        NUM_ACQUISITIONMODE = 3
    };

    /** Values of the camera feature TriggerSource. */
    enum TriggerSourceEnums
    {
        // There is no Off entry: a trigger is switched off through TriggerMode, and this feature
        // just names the signal. Software holds the 0 that CounterTriggerSource gives to Off, so a
        // 0 carried from one type to the other changes its meaning.
        TriggerSource_Software = 0,
        // Line n has the value n + 1 because entry 0 is taken, so Line2 is 3. LineSelector numbers
        // the same lines from 0, and a line index must be shifted by one when it is turned into a
        // trigger source.
        TriggerSource_Line0 = 1,
        TriggerSource_Line1 = 2,
        TriggerSource_Line2 = 3,
        TriggerSource_Line3 = 4,
        // User output n is 5 + n, as in LineSource and CounterTriggerSource; UserOutput2 is 5 + 2
        // = 7. UserOutputSelector counts the same outputs from 0.
        TriggerSource_UserOutput0 = 5,
        TriggerSource_UserOutput1 = 6,
        TriggerSource_UserOutput2 = 7,
        TriggerSource_UserOutput3 = 8,
        // The entries are grouped by event and not by counter: both starts come first, then both
        // ends. Counter n starts at 9 + n and ends at 11 + n, so Counter1End is 12 and not the
        // neighbour of Counter1Start.
        TriggerSource_Counter0Start = 9,
        TriggerSource_Counter1Start = 10,
        TriggerSource_Counter0End = 11,
        TriggerSource_Counter1End = 12,
        TriggerSource_LogicBlock0 = 13,
        TriggerSource_LogicBlock1 = 14,
        // Values 1 to 14 mean the same signals here and in CounterTriggerSource, but 15 does not:
        // it is Action0 here and ExposureStart there. Code that shares a table between the two
        // must stop at 14.
        TriggerSource_Action0 = 15,
        NUM_TRIGGERSOURCE = 16
    };

    /** Values of the camera feature TriggerActivation. */
    enum TriggerActivationEnums
    {
        // This order, levels first and edges after, is shared by the activation enumerations of
        // the logic block inputs and of the counters. The sequencer, timer, encoder reset and
        // transfer trigger activations start with RisingEdge instead, so a value must be
        // translated by name between the two groups.
        TriggerActivation_LevelLow = 0,
        TriggerActivation_LevelHigh = 1,
        TriggerActivation_FallingEdge = 2,
        // RisingEdge is 3 here, while 3 in SequencerTriggerActivation, TimerTriggerActivation,
        // EncoderResetActivation and TransferTriggerActivation is LevelHigh. A plain cast compiles
        // with an explicit conversion and silently turns an edge into a level.
        TriggerActivation_RisingEdge = 3,
        TriggerActivation_AnyEdge = 4,
        NUM_TRIGGERACTIVATION = 5
    };

    /** Values of the camera feature SensorShutterMode. */
    enum SensorShutterModeEnums
    {
        // Global exposes all rows over the same period. Rolling starts and ends the rows one after
        // the other, which skews moving objects. GlobalReset starts the rows together but ends
        // them in turn, so lower rows collect light for longer unless the light itself is pulsed.
        SensorShutterMode_Global = 0,
        SensorShutterMode_Rolling = 1,
        SensorShutterMode_GlobalReset = 2,
        NUM_SENSORSHUTTERMODE = 3
    };

    /** Values of the camera feature TriggerMode. */
    enum TriggerModeEnums
    {
        // Off is 0 and On is 1, so the value can be read as a truth value. This does not hold for
        // each on/off feature here: EventNotification, DeviceLinkThroughputLimitMode and
        // DeviceLinkHeartbeatMode have On as 0.
        TriggerMode_Off = 0,
        TriggerMode_On = 1,
        NUM_TRIGGERMODE = 2
    };

    /** Values of the camera feature TriggerOverlap. */
    enum TriggerOverlapEnums
    {
        // Off is 0, but the other two are not degrees of "on": each names a different moment from
        // which a new trigger is accepted while the previous frame is still being handled. Testing
        // for nonzero tells that overlap is allowed, not which kind.
        TriggerOverlap_Off = 0,
        TriggerOverlap_ReadOut = 1,
        TriggerOverlap_PreviousFrame = 2,
        NUM_TRIGGEROVERLAP = 3
    };

    /** Values of the camera feature TriggerSelector. */
    enum TriggerSelectorEnums
    {
        // A selector changes no trigger by itself. It picks the trigger that the trigger mode,
        // source and activation features then refer to, so it has to be written before them;
        // otherwise the settings land on whichever trigger was selected last.
        TriggerSelector_AcquisitionStart = 0,
        TriggerSelector_FrameStart = 1,
        TriggerSelector_FrameBurstStart = 2,
        NUM_TRIGGERSELECTOR = 3
    };

    /** Values of the camera feature ExposureAuto. */
    enum ExposureAutoEnums
    {
        // Off, Once and Continuous have the same numbers 0, 1 and 2 in BalanceWhiteAuto, GainAuto,
        // GainAutoBalance, BlackLevelAuto and BlackLevelAutoBalance.
        // AutoExposureTargetGreyValueAuto has no Once, and its Continuous is 1.
        ExposureAuto_Off = 0,
        // Once is a passing state in the GenICam convention: the camera adjusts until it has
        // converged and then goes back to Off. Code that reads the feature back may therefore see
        // 0 after it has written 1.
        ExposureAuto_Once = 1,
        ExposureAuto_Continuous = 2,
        NUM_EXPOSUREAUTO = 3
    };

    /** Values of the camera feature EventSelector. */
    enum EventSelectorEnums
    {
        // Picks the event that EventNotification then switches, so enabling two events takes two
        // rounds of selecting and switching. Error has the value 0 and is a real event, not a "no
        // event" marker.
        EventSelector_Error = 0,
        EventSelector_ExposureEnd = 1,
        EventSelector_SerialPortReceive = 2,
        NUM_EVENTSELECTOR = 3
    };

    /** Values of the camera feature EventNotification. */
    enum EventNotificationEnums
    {
        // On is 0 and Off is 1, the reverse of TriggerMode. Passing a bool or a TriggerMode value
        // through a cast would disable the event when it was meant to be enabled; a
        // zero-initialised variable means On.
        EventNotification_On = 0,
        EventNotification_Off = 1,
        NUM_EVENTNOTIFICATION = 2
    };

    /** Values of the camera feature LogicBlockSelector. */
    enum LogicBlockSelectorEnums
    {
        // The block number is the value here, but not where a block serves as a signal:
        // LogicBlock0 is 13 in TriggerSource, 14 in CounterEventSource and 11 in LineSource.
        LogicBlockSelector_LogicBlock0 = 0,
        LogicBlockSelector_LogicBlock1 = 1,
        NUM_LOGICBLOCKSELECTOR = 2
    };

    /** Values of the camera feature LogicBlockLUTInputActivation. */
    enum LogicBlockLUTInputActivationEnums
    {
        // Same order as TriggerActivation, value for value, so AnyEdge is 4 in both. The types are
        // still distinct, and an assignment between them needs a cast.
        LogicBlockLUTInputActivation_LevelLow = 0,
        LogicBlockLUTInputActivation_LevelHigh = 1,
        LogicBlockLUTInputActivation_FallingEdge = 2,
        LogicBlockLUTInputActivation_RisingEdge = 3,
        LogicBlockLUTInputActivation_AnyEdge = 4,
        NUM_LOGICBLOCKLUTINPUTACTIVATION = 5
    };

    /** Values of the camera feature LogicBlockLUTInputSelector. */
    enum LogicBlockLUTInputSelectorEnums
    {
        // The input number equals the value, 0 to 3. Four inputs that are each 0 or 1 give 2 to
        // the power of 4 = 16 combinations, which is the number of rows a full truth table over
        // them has.
        LogicBlockLUTInputSelector_Input0 = 0,
        LogicBlockLUTInputSelector_Input1 = 1,
        LogicBlockLUTInputSelector_Input2 = 2,
        LogicBlockLUTInputSelector_Input3 = 3,
        NUM_LOGICBLOCKLUTINPUTSELECTOR = 4
    };

    /** Values of the camera feature LogicBlockLUTInputSource. */
    enum LogicBlockLUTInputSourceEnums
    {
        // Entry 0 stands for a fixed zero level and not for "no source". The lines follow at n +
        // 1, so Line3 is 4, with the same numbers as in TriggerSource up to LogicBlock1 at 14.
        LogicBlockLUTInputSource_Zero = 0,
        LogicBlockLUTInputSource_Line0 = 1,
        LogicBlockLUTInputSource_Line1 = 2,
        LogicBlockLUTInputSource_Line2 = 3,
        LogicBlockLUTInputSource_Line3 = 4,
        LogicBlockLUTInputSource_UserOutput0 = 5,
        LogicBlockLUTInputSource_UserOutput1 = 6,
        LogicBlockLUTInputSource_UserOutput2 = 7,
        LogicBlockLUTInputSource_UserOutput3 = 8,
        LogicBlockLUTInputSource_Counter0Start = 9,
        LogicBlockLUTInputSource_Counter1Start = 10,
        LogicBlockLUTInputSource_Counter0End = 11,
        LogicBlockLUTInputSource_Counter1End = 12,
        LogicBlockLUTInputSource_LogicBlock0 = 13,
        LogicBlockLUTInputSource_LogicBlock1 = 14,
        // From here the list leaves TriggerSource, where 15 is Action0, and goes along with
        // CounterTriggerSource and CounterResetSource: 15, 16 and 17 are the same three signals in
        // those types.
        LogicBlockLUTInputSource_ExposureStart = 15,
        LogicBlockLUTInputSource_ExposureEnd = 16,
        LogicBlockLUTInputSource_FrameTriggerWait = 17,
        // Has no counterpart in CounterTriggerSource or CounterResetSource, whose lists end at 17.
        // A value of 18 cast to them would equal their NUM entry, one past the last signal.
        LogicBlockLUTInputSource_AcquisitionActive = 18,
        NUM_LOGICBLOCKLUTINPUTSOURCE = 19
    };

    /** Values of the camera feature LogicBlockLUTSelector. */
    enum LogicBlockLUTSelectorEnums
    {
        // Selects which of the two tables of a logic block is being edited, the one for the output
        // value or the one for the enable. Both have to be considered when a block is set up,
        // since the selector shows one at a time.
        LogicBlockLUTSelector_Value = 0,
        LogicBlockLUTSelector_Enable = 1,
        NUM_LOGICBLOCKLUTSELECTOR = 2
    };

    /** Values of the camera feature ColorTransformationSelector. */
    enum ColorTransformationSelectorEnums
    {
        // Selects the conversion whose matrix is addressed. The single coefficient is then picked
        // with ColorTransformationValueSelector, so a write to one element takes both selectors
        // first.
        ColorTransformationSelector_RGBtoRGB = 0,
        ColorTransformationSelector_RGBtoYUV = 1,
        NUM_COLORTRANSFORMATIONSELECTOR = 2
    };

    /** Values of the camera feature RgbTransformLightSource. */
    enum RgbTransformLightSourceEnums
    {
        // The value is a position in the list and not a temperature in kelvin. Entries 1 to 6 rise
        // in colour temperature, 2800 K to 8000 K, but in unequal steps, so the kelvin figure
        // cannot be calculated from the value; Daylight5000K is 4.
        RgbTransformLightSource_General = 0,
        RgbTransformLightSource_Tungsten2800K = 1,
        RgbTransformLightSource_WarmFluorescent3000K = 2,
        RgbTransformLightSource_CoolFluorescent4000K = 3,
        RgbTransformLightSource_Daylight5000K = 4,
        RgbTransformLightSource_Cloudy6500K = 5,
        RgbTransformLightSource_Shade8000K = 6,
        // Custom follows the presets at 7, so a loop over the fixed light sources must end before
        // it and not at NUM_RGBTRANSFORMLIGHTSOURCE.
        RgbTransformLightSource_Custom = 7,
        NUM_RGBTRANSFORMLIGHTSOURCE = 8
    };

    /** Values of the camera feature ColorTransformationValueSelector. */
    enum ColorTransformationValueSelectorEnums
    {
        // The nine gains form a 3 x 3 matrix stored row by row: with the first digit as row and
        // the second as column, the value is 3 * row + column. Gain12 is 3 * 1 + 2 = 5 and Gain21
        // is 3 * 2 + 1 = 7.
        ColorTransformationValueSelector_Gain00 = 0,
        ColorTransformationValueSelector_Gain01 = 1,
        ColorTransformationValueSelector_Gain02 = 2,
        ColorTransformationValueSelector_Gain10 = 3,
        ColorTransformationValueSelector_Gain11 = 4,
        ColorTransformationValueSelector_Gain12 = 5,
        ColorTransformationValueSelector_Gain20 = 6,
        ColorTransformationValueSelector_Gain21 = 7,
        ColorTransformationValueSelector_Gain22 = 8,
        // The offsets come after the matrix, one for each row, at 9 + row. Offset2 is therefore
        // 11, and a loop over gains alone must stop at 9.
        ColorTransformationValueSelector_Offset0 = 9,
        ColorTransformationValueSelector_Offset1 = 10,
        ColorTransformationValueSelector_Offset2 = 11,
        // Nine gains and three offsets, 9 + 3 = 12, are the whole transform. Writing it in full
        // takes twelve rounds of setting this selector and then the value.
        NUM_COLORTRANSFORMATIONVALUESELECTOR = 12
    };

    /** Values of the camera feature DeviceRegistersEndianness. */
    enum DeviceRegistersEndiannessEnums
    {
        // Little is 0 and Big is 1 for the registers, while DeviceStreamChannelEndianness has Big
        // as 0 and Little as 1. Comparing the two features by number would report a match exactly
        // when they differ.
        DeviceRegistersEndianness_Little = 0,
        DeviceRegistersEndianness_Big = 1,
        NUM_DEVICEREGISTERSENDIANNESS = 2
    };

    /** Values of the camera feature DeviceScanType. */
    enum DeviceScanTypeEnums
    {
        // The sole scan type in this list, so the type offers no value for a line-scan device.
        DeviceScanType_Areascan = 0,
        NUM_DEVICESCANTYPE = 1
    };

    /** Values of the camera feature DeviceCharacterSet. */
    enum DeviceCharacterSetEnums
    {
        // ASCII is a subset of UTF-8, so text from a device that reports ASCII can be decoded as
        // UTF-8 as well; the reverse fails for characters above 127.
        DeviceCharacterSet_UTF8 = 0,
        DeviceCharacterSet_ASCII = 1,
        NUM_DEVICECHARACTERSET = 2
    };

    /** Values of the camera feature DeviceTLType. */
    enum DeviceTLTypeEnums
    {
        // Numbers the transport by position. USB3Vision is 4, which has nothing to do with the 3
        // in its name, and CoaXPress is the entry with value 3.
        DeviceTLType_GigEVision = 0,
        DeviceTLType_CameraLink = 1,
        DeviceTLType_CameraLinkHS = 2,
        DeviceTLType_CoaXPress = 3,
        DeviceTLType_USB3Vision = 4,
        // Custom is an ordinary entry at the end, so a switch over the known transports should not
        // take the value below NUM_DEVICETLTYPE as proof of a standard one.
        DeviceTLType_Custom = 5,
        NUM_DEVICETLTYPE = 6
    };

    /** Values of the camera feature DevicePowerSupplySelector. */
    enum DevicePowerSupplySelectorEnums
    {
        // With a single supply to choose, the selector has 0 as its one valid value.
        DevicePowerSupplySelector_External = 0,
        NUM_DEVICEPOWERSUPPLYSELECTOR = 1
    };

    /** Values of the camera feature DeviceTemperatureSelector. */
    enum DeviceTemperatureSelectorEnums
    {
        // With a single entry, a temperature read through this selector is that of the sensor, and
        // no other place in the device can be picked.
        DeviceTemperatureSelector_Sensor = 0,
        NUM_DEVICETEMPERATURESELECTOR = 1
    };

    /** Values of the camera feature DeviceIndicatorMode. */
    enum DeviceIndicatorModeEnums
    {
        // Inactive is 0 and Active is 1, the opposite of DeviceConnectionStatus, where Active is
        // 0. ErrorStatus at 2 is a third mode, so nonzero does not mean that the indicator is
        // always lit.
        DeviceIndicatorMode_Inactive = 0,
        DeviceIndicatorMode_Active = 1,
        DeviceIndicatorMode_ErrorStatus = 2,
        NUM_DEVICEINDICATORMODE = 3
    };

    /** Values of the camera feature AutoExposureControlPriority. */
    enum AutoExposureControlPriorityEnums
    {
        // Says which of the two controls is preferred by the automatic exposure. Gain is 0, so a
        // zero-initialised value prefers gain, which keeps exposure short at the price of more
        // noise.
        AutoExposureControlPriority_Gain = 0,
        AutoExposureControlPriority_ExposureTime = 1,
        NUM_AUTOEXPOSURECONTROLPRIORITY = 2
    };

    /** Values of the camera feature AutoExposureMeteringMode. */
    enum AutoExposureMeteringModeEnums
    {
        // Average treats the frame as a whole, whereas the modes below weigh parts of the image or
        // of its histogram. With a bright background behind a dark object, the choice can change
        // the resulting exposure strongly.
        AutoExposureMeteringMode_Average = 0,
        AutoExposureMeteringMode_Spot = 1,
        AutoExposureMeteringMode_Partial = 2,
        AutoExposureMeteringMode_CenterWeighted = 3,
        AutoExposureMeteringMode_HistgramPeak = 4,
        NUM_AUTOEXPOSUREMETERINGMODE = 5
    };

    /** Values of the camera feature BalanceWhiteAutoProfile. */
    enum BalanceWhiteAutoProfileEnums
    {
        // Both entries are presets, and there is no neutral one: a zero-initialised variable
        // already stands for indoor light.
        BalanceWhiteAutoProfile_Indoor = 0,
        BalanceWhiteAutoProfile_Outdoor = 1,
        NUM_BALANCEWHITEAUTOPROFILE = 2
    };

    /** Values of the camera feature AutoAlgorithmSelector. */
    enum AutoAlgorithmSelectorEnums
    {
        AutoAlgorithmSelector_Awb = 0,
        AutoAlgorithmSelector_Ae = 1,
        NUM_AUTOALGORITHMSELECTOR = 2
    };

    /** Values of the camera feature AutoExposureTargetGreyValueAuto. */
    enum AutoExposureTargetGreyValueAutoEnums
    {
        // Continuous is 1 here because there is no Once in between. In ExposureAuto or GainAuto
        // the value 1 is Once and Continuous is 2, so values must not be passed on by number.
        AutoExposureTargetGreyValueAuto_Off = 0,
        AutoExposureTargetGreyValueAuto_Continuous = 1,
        NUM_AUTOEXPOSURETARGETGREYVALUEAUTO = 2
    };

    /** Values of the camera feature AutoExposureLightingMode. */
    enum AutoExposureLightingModeEnums
    {
        // The neutral-sounding Normal is 3 and not 0. A zero-initialised variable leaves the
        // decision to the camera, which is a different request from normal lighting.
        AutoExposureLightingMode_AutoDetect = 0,
        AutoExposureLightingMode_Backlight = 1,
        AutoExposureLightingMode_Frontlight = 2,
        AutoExposureLightingMode_Normal = 3,
        NUM_AUTOEXPOSURELIGHTINGMODE = 4
    };

    /** Values of the camera feature GevIEEE1588Status. */
    enum GevIEEE1588StatusEnums
    {
        // The states of an IEEE 1588 port in the order of the standard, but counted from 0. The
        // standard counts from 1, so Slave is 8 here and 9 in a protocol message; subtract one
        // when converting a raw state.
        GevIEEE1588Status_Initializing = 0,
        GevIEEE1588Status_Faulty = 1,
        GevIEEE1588Status_Disabled = 2,
        GevIEEE1588Status_Listening = 3,
        GevIEEE1588Status_PreMaster = 4,
        GevIEEE1588Status_Master = 5,
        GevIEEE1588Status_Passive = 6,
        // Uncalibrated comes just before Slave: the port has found a master but is not yet
        // synchronised to it. Code that waits for usable timestamps has to wait for Slave and not
        // accept this state.
        GevIEEE1588Status_Uncalibrated = 7,
        GevIEEE1588Status_Slave = 8,
        NUM_GEVIEEE1588STATUS = 9
    };

    /** Values of the camera feature GevIEEE1588Mode. */
    enum GevIEEE1588ModeEnums
    {
        // With SlaveOnly the camera never offers itself as the clock master, so some other device
        // on the network must do so. Auto leaves the role to the election among the devices.
        GevIEEE1588Mode_Auto = 0,
        GevIEEE1588Mode_SlaveOnly = 1,
        NUM_GEVIEEE1588MODE = 2
    };

    /** Values of the camera feature GevIEEE1588ClockAccuracy. */
    enum GevIEEE1588ClockAccuracyEnums
    {
        // The list has no graded accuracy, so reading this feature cannot be used to compare two
        // clocks.
        GevIEEE1588ClockAccuracy_Unknown = 0,
        NUM_GEVIEEE1588CLOCKACCURACY = 1
    };

    /** Values of the camera feature GevCCP. */
    enum GevCCPEnums
    {
        // The numbers do not rise with the strength of the privilege. ExclusiveAccess, 1, shuts
        // other applications out altogether, while ControlAccess, 2, still lets them read. A test
        // such as "at least 1" therefore does not order the rights.
        GevCCP_OpenAccess = 0,
        GevCCP_ExclusiveAccess = 1,
        GevCCP_ControlAccess = 2,
        NUM_GEVCCP = 3
    };

    /** Values of the camera feature GevSupportedOptionSelector. */
    enum GevSupportedOptionSelectorEnums
    {
        // Picks one optional capability, whose support is then read through a separate feature.
        // The entry itself does not say that the camera has the capability.
        GevSupportedOptionSelector_UserDefinedName = 0,
        GevSupportedOptionSelector_SerialNumber = 1,
        GevSupportedOptionSelector_HeartbeatDisable = 2,
        GevSupportedOptionSelector_LinkSpeed = 3,
        GevSupportedOptionSelector_CCPApplicationSocket = 4,
        GevSupportedOptionSelector_ManifestTable = 5,
        GevSupportedOptionSelector_TestData = 6,
        // DiscoveryAckDelay and the entry after it are two questions: whether the delay exists,
        // and whether it can be written. A camera can support the first without the second, so
        // check 8 before setting the delay.
        GevSupportedOptionSelector_DiscoveryAckDelay = 7,
        GevSupportedOptionSelector_DiscoveryAckDelayWritable = 8,
        GevSupportedOptionSelector_ExtendedStatusCodes = 9,
        GevSupportedOptionSelector_Action = 10,
        GevSupportedOptionSelector_PendingAck = 11,
        GevSupportedOptionSelector_EventData = 12,
        GevSupportedOptionSelector_Event = 13,
        GevSupportedOptionSelector_PacketResend = 14,
        GevSupportedOptionSelector_WriteMem = 15,
        GevSupportedOptionSelector_CommandsConcatenation = 16,
        // The three ways of getting an address run LLA 17, DHCP 18, PersistentIP 19.
        // GevIPConfigurationStatus lists them the other way round, PersistentIP 1, DHCP 2, LLA 3,
        // so no fixed offset links the two; 20 minus the value here does.
        GevSupportedOptionSelector_IPConfigurationLLA = 17,
        GevSupportedOptionSelector_IPConfigurationDHCP = 18,
        GevSupportedOptionSelector_IPConfigurationPersistentIP = 19,
        GevSupportedOptionSelector_StreamChannelSourceSocket = 20,
        GevSupportedOptionSelector_MessageChannelSourceSocket = 21,
        // With 22 options the last valid index is 21; a full survey of a camera sets the selector
        // 22 times.
        NUM_GEVSUPPORTEDOPTIONSELECTOR = 22
    };

    /** Values of the camera feature BlackLevelSelector. */
    enum BlackLevelSelectorEnums
    {
        // All is 0 as in GainSelector, and Analog and Digital address the two stages separately.
        // ChunkBlackLevelSelector has just All, so a value of 1 or 2 from here does not fit there.
        BlackLevelSelector_All = 0,
        BlackLevelSelector_Analog = 1,
        BlackLevelSelector_Digital = 2,
        NUM_BLACKLEVELSELECTOR = 3
    };

    /** Values of the camera feature BalanceWhiteAuto. */
    enum BalanceWhiteAutoEnums
    {
        // While this is not Off, the camera itself changes the white balance ratios, so a ratio
        // written by the application can be overwritten or refused. Set Off first when a fixed
        // ratio is wanted.
        BalanceWhiteAuto_Off = 0,
        BalanceWhiteAuto_Once = 1,
        BalanceWhiteAuto_Continuous = 2,
        NUM_BALANCEWHITEAUTO = 3
    };

    /** Values of the camera feature GainAuto. */
    enum GainAutoEnums
    {
        // While this is not Off, the camera controls the gain. Switch it to Off before writing a
        // gain by hand, and do the same with ExposureAuto before writing an exposure time.
        GainAuto_Off = 0,
        GainAuto_Once = 1,
        GainAuto_Continuous = 2,
        NUM_GAINAUTO = 3
    };

    /** Values of the camera feature BalanceRatioSelector. */
    enum BalanceRatioSelectorEnums
    {
        // There is no entry for green: red and blue are the ratios that can be picked. Red is 0
        // and Blue is 1, unlike ChunkGainSelector, where All comes first and Red and Blue are 1
        // and 3.
        BalanceRatioSelector_Red = 0,
        BalanceRatioSelector_Blue = 1,
        NUM_BALANCERATIOSELECTOR = 2
    };

    /** Values of the camera feature GainSelector. */
    enum GainSelectorEnums
    {
        // The gain can be addressed just as a whole here, while ChunkGainSelector adds Red, Green
        // and Blue. The two lists agree on 0 alone.
        GainSelector_All = 0,
        NUM_GAINSELECTOR = 1
    };

    /** Values of the camera feature DefectCorrectionMode. */
    enum DefectCorrectionModeEnums
    {
        // Average replaces a defective pixel by a value made from its neighbours, whereas
        // Highlight and Zero make the pixels stand out. The last two suit looking for defects and
        // not normal images.
        DefectCorrectionMode_Average = 0,
        DefectCorrectionMode_Highlight = 1,
        DefectCorrectionMode_Zero = 2,
        NUM_DEFECTCORRECTIONMODE = 3
    };

    /** Values of the camera feature UserSetSelector. */
    enum UserSetSelectorEnums
    {
        // Entry 0 is the factory default, so user set n has the value n + 1: UserSet1 is 2. A
        // default set can be loaded but, by the GenICam convention, not overwritten, so a loop
        // that saves sets should start at 1.
        UserSetSelector_Default = 0,
        UserSetSelector_UserSet0 = 1,
        UserSetSelector_UserSet1 = 2,
        NUM_USERSETSELECTOR = 3
    };

    /** Values of the camera feature UserSetDefault. */
    enum UserSetDefaultEnums
    {
        // Uses the same numbers as UserSetSelector but answers another question: which set the
        // camera loads when it starts. UserSetSelector picks the set that a load or save command
        // acts on, and changing one does not change the other.
        UserSetDefault_Default = 0,
        UserSetDefault_UserSet0 = 1,
        UserSetDefault_UserSet1 = 2,
        NUM_USERSETDEFAULT = 3
    };

    /** Values of the camera feature SerialPortBaudRate. */
    enum SerialPortBaudRateEnums
    {
        // The value is a position and not a rate, so it must be translated in both directions;
        // 9600 baud is 5. DeviceSerialPortBaudRate has its own numbering, in which 9600 baud is 0.
        SerialPortBaudRate_Baud300 = 0,
        SerialPortBaudRate_Baud600 = 1,
        SerialPortBaudRate_Baud1200 = 2,
        SerialPortBaudRate_Baud2400 = 3,
        SerialPortBaudRate_Baud4800 = 4,
        SerialPortBaudRate_Baud9600 = 5,
        // Up to entry 5 the rate doubles at each step, 300 * 32 = 9600. This entry breaks the
        // pattern: the doubling would give 19200, which is entry 7. A shift can therefore not
        // replace a table over the whole list.
        SerialPortBaudRate_Baud14400 = 6,
        SerialPortBaudRate_Baud19200 = 7,
        SerialPortBaudRate_Baud38400 = 8,
        SerialPortBaudRate_Baud57600 = 9,
        // From here the rates double again: entry 13 is 115200 * 8 = 921600.
        SerialPortBaudRate_Baud115200 = 10,
        SerialPortBaudRate_Baud230400 = 11,
        SerialPortBaudRate_Baud460800 = 12,
        SerialPortBaudRate_Baud921600 = 13,
        NUM_SERIALPORTBAUDRATE = 14
    };

    /** Values of the camera feature SerialPortParity. */
    enum SerialPortParityEnums
    {
        // Mark and Space are not checks on the data: they send a parity bit that is constantly 1
        // or constantly 0. Odd and Even depend on the number of ones in the byte; both ends must
        // use the same setting.
        SerialPortParity_None = 0,
        SerialPortParity_Odd = 1,
        SerialPortParity_Even = 2,
        SerialPortParity_Mark = 3,
        SerialPortParity_Space = 4,
        NUM_SERIALPORTPARITY = 5
    };

    /** Values of the camera feature SerialPortSelector. */
    enum SerialPortSelectorEnums
    {
        // With one serial port, 0 is the one valid value. The same port used as a signal is 15 in
        // LineSource and 4 in FileSelector.
        SerialPortSelector_SerialPort0 = 0,
        NUM_SERIALPORTSELECTOR = 1
    };

    /** Values of the camera feature SerialPortStopBits. */
    enum SerialPortStopBitsEnums
    {
        // The value is not the number of stop bits: one bit is 0, one and a half is 1, and two is
        // 2. Writing 1 to ask for one stop bit would select one and a half.
        SerialPortStopBits_Bits1 = 0,
        SerialPortStopBits_Bits1AndAHalf = 1,
        SerialPortStopBits_Bits2 = 2,
        NUM_SERIALPORTSTOPBITS = 3
    };

    /** Values of the camera feature SerialPortSource. */
    enum SerialPortSourceEnums
    {
        // The lines start at 0 here because Off stands at the end. In LineSource and the counter
        // sources Off is 0 and Line0 is 1, except that CounterEventSource puts Line0 at 2.
        SerialPortSource_Line0 = 0,
        SerialPortSource_Line1 = 1,
        SerialPortSource_Line2 = 2,
        SerialPortSource_Line3 = 3,
        // Off is 4, so a zero-initialised variable does not disconnect the port but selects Line0.
        SerialPortSource_Off = 4,
        NUM_SERIALPORTSOURCE = 5
    };

    /** Values of the camera feature SequencerMode. */
    enum SequencerModeEnums
    {
        // Switches the running of the sequencer. SequencerConfigurationMode is a separate feature
        // for editing the sets: by the GenICam convention the sets are edited with that on and
        // this off, and then both are reversed.
        SequencerMode_Off = 0,
        SequencerMode_On = 1,
        NUM_SEQUENCERMODE = 2
    };

    /** Values of the camera feature SequencerConfigurationValid. */
    enum SequencerConfigurationValidEnums
    {
        // No is 0 and Yes is 1, so the value can serve as a truth value. It is a verdict on the
        // configuration as a whole, to be read before the sequencer is switched on.
        SequencerConfigurationValid_No = 0,
        SequencerConfigurationValid_Yes = 1,
        NUM_SEQUENCERCONFIGURATIONVALID = 2
    };

    /** Values of the camera feature SequencerSetValid. */
    enum SequencerSetValidEnums
    {
        // The verdict on one set, where SequencerConfigurationValid judges the whole. Checking the
        // sets one by one shows which of them makes the whole invalid.
        SequencerSetValid_No = 0,
        SequencerSetValid_Yes = 1,
        NUM_SEQUENCERSETVALID = 2
    };

    /** Values of the camera feature SequencerTriggerActivation. */
    enum SequencerTriggerActivationEnums
    {
        // The order starts with RisingEdge and ends with the levels, as in the timer, encoder
        // reset and transfer trigger activations. It is not that of TriggerActivation, where 0 is
        // LevelLow.
        SequencerTriggerActivation_RisingEdge = 0,
        SequencerTriggerActivation_FallingEdge = 1,
        SequencerTriggerActivation_AnyEdge = 2,
        SequencerTriggerActivation_LevelHigh = 3,
        SequencerTriggerActivation_LevelLow = 4,
        NUM_SEQUENCERTRIGGERACTIVATION = 5
    };

    /** Values of the camera feature SequencerConfigurationMode. */
    enum SequencerConfigurationModeEnums
    {
        // Off has to be restored after the sets are written, because the sequencer is started
        // through SequencerMode and not from within the configuration.
        SequencerConfigurationMode_Off = 0,
        SequencerConfigurationMode_On = 1,
        NUM_SEQUENCERCONFIGURATIONMODE = 2
    };

    /** Values of the camera feature SequencerTriggerSource. */
    enum SequencerTriggerSourceEnums
    {
        // Off means that no signal moves the sequencer on from this path. FrameStart is 1, and
        // there is no line, counter or software entry as in TriggerSource.
        SequencerTriggerSource_Off = 0,
        SequencerTriggerSource_FrameStart = 1,
        NUM_SEQUENCERTRIGGERSOURCE = 2
    };

    /** Values of the camera feature TransferQueueMode. */
    enum TransferQueueModeEnums
    {
        // First in, first out is the sole queue order, so blocks leave the camera in the order in
        // which they were acquired.
        TransferQueueMode_FirstInFirstOut = 0,
        NUM_TRANSFERQUEUEMODE = 1
    };

    /** Values of the camera feature TransferOperationMode. */
    enum TransferOperationModeEnums
    {
        // Continuous keeps sending blocks, whereas MultiBlock sends a set number and then ends.
        // With MultiBlock the block count has to be set as well.
        TransferOperationMode_Continuous = 0,
        TransferOperationMode_MultiBlock = 1,
        NUM_TRANSFEROPERATIONMODE = 2
    };

    /** Values of the camera feature TransferControlMode. */
    enum TransferControlModeEnums
    {
        // UserControlled at 2 leaves starting and stopping the transfer to the application; if
        // nobody starts it, no image arrives although the camera acquires. The other two need no
        // such commands.
        TransferControlMode_Basic = 0,
        TransferControlMode_Automatic = 1,
        TransferControlMode_UserControlled = 2,
        NUM_TRANSFERCONTROLMODE = 3
    };

    /** Values of the camera feature ChunkGainSelector. */
    enum ChunkGainSelectorEnums
    {
        // All is 0 and the colours follow from 1. TransferComponentSelector has the colours from 0
        // and All at 3, so Red is 1 here and 0 there.
        ChunkGainSelector_All = 0,
        ChunkGainSelector_Red = 1,
        ChunkGainSelector_Green = 2,
        ChunkGainSelector_Blue = 3,
        NUM_CHUNKGAINSELECTOR = 4
    };

    /** Values of the camera feature ChunkSelector. */
    enum ChunkSelectorEnums
    {
        // Picks the chunk that is then enabled or disabled, one at a time. Asking for a timestamp
        // and a frame number takes two rounds, first with 11 and then with 2.
        ChunkSelector_Image = 0,
        ChunkSelector_CRC = 1,
        ChunkSelector_FrameID = 2,
        // The offsets and the size, 3 to 6, describe the region together. All four are needed to
        // place an image on the sensor, and each has to be enabled separately.
        ChunkSelector_OffsetX = 3,
        ChunkSelector_OffsetY = 4,
        ChunkSelector_Width = 5,
        ChunkSelector_Height = 6,
        ChunkSelector_ExposureTime = 7,
        ChunkSelector_Gain = 8,
        ChunkSelector_BlackLevel = 9,
        // This is the chunk that carries the format, with the value 10. The format found in that
        // chunk is a ChunkPixelFormatEnums value, which is a different list.
        ChunkSelector_PixelFormat = 10,
        ChunkSelector_Timestamp = 11,
        ChunkSelector_SequencerSetActive = 12,
        ChunkSelector_SerialData = 13,
        // Carries the state of all lines at the end of the exposure as one value, so single lines
        // have to be taken out of it by bit.
        ChunkSelector_ExposureEndLineStatusAll = 14,
        NUM_CHUNKSELECTOR = 15
    };

    /** Values of the camera feature ChunkBlackLevelSelector. */
    enum ChunkBlackLevelSelectorEnums
    {
        // Has the 0 entry in common with BlackLevelSelector but none of its others; Analog and
        // Digital levels cannot be told apart in the chunk.
        ChunkBlackLevelSelector_All = 0,
        NUM_CHUNKBLACKLEVELSELECTOR = 1
    };

    /** Values of the camera feature ChunkPixelFormat. */
    enum ChunkPixelFormatEnums
    {
        // The numbers are not those of PixelFormat, though Mono8 is 0 in both. Mono16 is 2 here
        // and 1 there, and RGB8Packed is 3 here and 2 there, so a test with Mono8 alone would not
        // show a wrong cast.
        ChunkPixelFormat_Mono8 = 0,
        ChunkPixelFormat_Mono12Packed = 1,
        ChunkPixelFormat_Mono16 = 2,
        ChunkPixelFormat_RGB8Packed = 3,
        ChunkPixelFormat_YUV422Packed = 4,
        // The four Bayer formats keep the order GR, RG, GB, BG of PixelFormat but lie two higher:
        // BayerRG8 is 6 here and 4 there.
        ChunkPixelFormat_BayerGR8 = 5,
        ChunkPixelFormat_BayerRG8 = 6,
        ChunkPixelFormat_BayerGB8 = 7,
        ChunkPixelFormat_BayerBG8 = 8,
        // The same name is 204 in PixelFormat, far outside this list. Conversion has to go by
        // name.
        ChunkPixelFormat_YCbCr601_422_8_CbYCrY = 9,
        // Ten formats stand against 252 entries in PixelFormat, so a conversion in that direction
        // needs a branch for formats that have no entry here.
        NUM_CHUNKPIXELFORMAT = 10
    };

    /** Values of the camera feature FileOperationStatus. */
    enum FileOperationStatusEnums
    {
        // Success is 0, so any nonzero value is a failure of some kind; treating the value as a
        // truth value would reverse the result. The status belongs to the last file operation and
        // should be read before the next one is started.
        FileOperationStatus_Success = 0,
        FileOperationStatus_Failure = 1,
        FileOperationStatus_Overflow = 2,
        NUM_FILEOPERATIONSTATUS = 3
    };

    /** Values of the camera feature FileOpenMode. */
    enum FileOpenModeEnums
    {
        // The modes are numbers and not flags: Read is 0 and Write is 1, so Read | Write gives 1,
        // which is Write alone. ReadWrite has to be named explicitly.
        FileOpenMode_Read = 0,
        FileOpenMode_Write = 1,
        FileOpenMode_ReadWrite = 2,
        NUM_FILEOPENMODE = 3
    };

    /** Values of the camera feature FileOperationSelector. */
    enum FileOperationSelectorEnums
    {
        // The numbers do not follow the order of use. A transfer opens the file, reads or writes,
        // and closes it, which is 0, then 2 or 3, then 1. Selecting an operation does not run it;
        // a separate execute command does.
        FileOperationSelector_Open = 0,
        FileOperationSelector_Close = 1,
        FileOperationSelector_Read = 2,
        FileOperationSelector_Write = 3,
        FileOperationSelector_Delete = 4,
        NUM_FILEOPERATIONSELECTOR = 5
    };

    /** Values of the camera feature FileSelector. */
    enum FileSelectorEnums
    {
        // The first three values match UserSetSelector: the default set is 0, UserSet0 is 1 and
        // UserSet1 is 2. The rest of the list names files that are not user sets.
        FileSelector_UserSetDefault = 0,
        FileSelector_UserSet0 = 1,
        FileSelector_UserSet1 = 2,
        // The user file is 3 and has 1 in its name, while the user sets and the serial port are
        // counted from 0 in their names.
        FileSelector_UserFile1 = 3,
        FileSelector_SerialPort0 = 4,
        NUM_FILESELECTOR = 5
    };

    /** Values of the camera feature BinningSelector. */
    enum BinningSelectorEnums
    {
        // Picks the stage that the binning factors apply to. All covers the chain, while Sensor
        // and ISP address one stage each, so their factors can differ.
        BinningSelector_All = 0,
        BinningSelector_Sensor = 1,
        BinningSelector_ISP = 2,
        NUM_BINNINGSELECTOR = 3
    };

    /** Values of the camera feature TestPatternGeneratorSelector. */
    enum TestPatternGeneratorSelectorEnums
    {
        // Says where the test image enters the chain. A pattern from the sensor stage passes
        // through more of the processing than one inserted at the start of the pipeline, which
        // helps to tell where an error arises.
        TestPatternGeneratorSelector_Sensor = 0,
        TestPatternGeneratorSelector_PipelineStart = 1,
        NUM_TESTPATTERNGENERATORSELECTOR = 2
    };

    /** Values of the camera feature TestPattern. */
    enum TestPatternEnums
    {
        // Must be Off for real images; the camera delivers normal-looking frames with any of the
        // others. Increment gives predictable pixel values, so lost or shifted data can be found
        // by comparing neighbours.
        TestPattern_Off = 0,
        TestPattern_Increment = 1,
        TestPattern_SensorTestPattern = 2,
        NUM_TESTPATTERN = 3
    };

    /** Values of the camera feature PixelColorFilter. */
    enum PixelColorFilterEnums
    {
        // The two letters name the first two pixels of the first row. The order here, RG, GB, GR,
        // BG, is not the GR, RG, GB, BG of the Bayer formats in PixelFormat; BayerGR is 3 in both
        // places just by coincidence.
        PixelColorFilter_None = 0,
        PixelColorFilter_BayerRG = 1,
        PixelColorFilter_BayerGB = 2,
        PixelColorFilter_BayerGR = 3,
        PixelColorFilter_BayerBG = 4,
        NUM_PIXELCOLORFILTER = 5
    };

    /** Values of the camera feature AdcBitDepth. */
    enum AdcBitDepthEnums
    {
        // The depth is 8 + 2 * value: Bit12 has the value 2, and 8 + 2 * 2 = 12. Passing a depth
        // in bits instead of the value would lie outside the list.
        AdcBitDepth_Bit8 = 0,
        AdcBitDepth_Bit10 = 1,
        AdcBitDepth_Bit12 = 2,
        AdcBitDepth_Bit14 = 3,
        NUM_ADCBITDEPTH = 4
    };

    /** Values of the camera feature DecimationHorizontalMode. */
    enum DecimationHorizontalModeEnums
    {
        // Discard drops the pixels in between instead of combining them, so decimation loses their
        // light, in contrast to binning with Sum or Average.
        DecimationHorizontalMode_Discard = 0,
        NUM_DECIMATIONHORIZONTALMODE = 1
    };

    /** Values of the camera feature BinningVerticalMode. */
    enum BinningVerticalModeEnums
    {
        // With Sum two rows of value 100 give 200, and bright areas can reach the limit of the
        // pixel format. Average gives 100 for the same rows, keeping the brightness and lowering
        // the noise.
        BinningVerticalMode_Sum = 0,
        BinningVerticalMode_Average = 1,
        NUM_BINNINGVERTICALMODE = 2
    };

    /** Values of the camera feature PixelSize. */
    enum PixelSizeEnums
    {
        // The value is a position and not a number of bits. The first four are powers of two, so
        // Bpp8 is 3, but the next is Bpp10 at 4, and from there a table is needed.
        PixelSize_Bpp1 = 0,
        PixelSize_Bpp2 = 1,
        PixelSize_Bpp4 = 2,
        PixelSize_Bpp8 = 3,
        PixelSize_Bpp10 = 4,
        PixelSize_Bpp12 = 5,
        PixelSize_Bpp14 = 6,
        // Bpp16 is 7. A buffer size must be calculated from the 16 in the name: 640 x 480 pixels
        // need 640 * 480 * 16 / 8 = 614400 bytes.
        PixelSize_Bpp16 = 7,
        PixelSize_Bpp20 = 8,
        PixelSize_Bpp24 = 9,
        PixelSize_Bpp30 = 10,
        // Bpp32 follows Bpp30, and both occur with three 10-bit channels: 30 bits when packed
        // without gaps, 32 when each pixel is padded to a full word.
        PixelSize_Bpp32 = 11,
        PixelSize_Bpp36 = 12,
        PixelSize_Bpp48 = 13,
        PixelSize_Bpp64 = 14,
        PixelSize_Bpp96 = 15,
        NUM_PIXELSIZE = 16
    };

    /** Values of the camera feature DecimationSelector. */
    enum DecimationSelectorEnums
    {
        // Offers All and Sensor, whereas BinningSelector has ISP as a third stage. The first two
        // have the same numbers in both.
        DecimationSelector_All = 0,
        DecimationSelector_Sensor = 1,
        NUM_DECIMATIONSELECTOR = 2
    };

    /** Values of the camera feature ImageCompressionMode. */
    enum ImageCompressionModeEnums
    {
        // With Lossless the size of a frame depends on its content, so it has to be taken from the
        // image and not calculated from width, height and pixel format.
        ImageCompressionMode_Off = 0,
        ImageCompressionMode_Lossless = 1,
        NUM_IMAGECOMPRESSIONMODE = 2
    };

    /** Values of the camera feature BinningHorizontalMode. */
    enum BinningHorizontalModeEnums
    {
        // Same numbers as BinningVerticalMode, and the two directions combine. With Sum in both, 2
        // x 2 pixels of 100 give 400; with Sum in one and Average in the other they give 200.
        BinningHorizontalMode_Sum = 0,
        BinningHorizontalMode_Average = 1,
        NUM_BINNINGHORIZONTALMODE = 2
    };

    /** Values of the camera feature PixelFormat. */
    enum PixelFormatEnums
    {
        // The values are positions in this list and not the 32-bit format codes of the GenICam
        // pixel format naming convention, which carry the bit count in themselves. Nothing about
        // size or layout can be derived from a value here by shifting or masking.
        PixelFormat_Mono8 = 0,
        PixelFormat_Mono16 = 1,
        PixelFormat_RGB8Packed = 2,
        // The 8-bit Bayer formats run GR, RG, GB, BG from 3 to 6, and the 16-bit ones follow in
        // the same order four higher. BayerGB8 is 5 and BayerGB16 is 5 + 4 = 9.
        PixelFormat_BayerGR8 = 3,
        PixelFormat_BayerRG8 = 4,
        PixelFormat_BayerGB8 = 5,
        PixelFormat_BayerBG8 = 6,
        PixelFormat_BayerGR16 = 7,
        PixelFormat_BayerRG16 = 8,
        PixelFormat_BayerGB16 = 9,
        PixelFormat_BayerBG16 = 10,
        // The Packed formats store two 12-bit pixels in three bytes, with the low bits of both in
        // the middle byte. They are not the same as the formats ending in 12p, although both need
        // 640 * 480 * 3 / 2 = 460800 bytes for a 640 x 480 image.
        PixelFormat_Mono12Packed = 11,
        PixelFormat_BayerGR12Packed = 12,
        PixelFormat_BayerRG12Packed = 13,
        PixelFormat_BayerGB12Packed = 14,
        PixelFormat_BayerBG12Packed = 15,
        PixelFormat_YUV411Packed = 16,
        PixelFormat_YUV422Packed = 17,
        PixelFormat_YUV444Packed = 18,
        // Also two pixels in three bytes, but as a continuous bit stream that starts with the
        // lowest bits. Unpacking it with code for Mono12Packed, 11, gives a plausible image with
        // wrong values, so the two must be kept apart.
        PixelFormat_Mono12p = 19,
        PixelFormat_BayerGR12p = 20,
        PixelFormat_BayerRG12p = 21,
        PixelFormat_BayerGB12p = 22,
        PixelFormat_BayerBG12p = 23,
        // Three older entries of this family, 24 to 26; the variants with an explicit component
        // order start at 182. A range test from 182 on would miss these.
        PixelFormat_YCbCr8 = 24,
        PixelFormat_YCbCr422_8 = 25,
        PixelFormat_YCbCr411_8 = 26,
        // BGR8 and BGRa8 stand here, apart from the rest of the BGR family that starts at 78. The
        // colour order is blue first, so showing the data as RGB swaps red and blue.
        PixelFormat_BGR8 = 27,
        PixelFormat_BGRa8 = 28,
        // Differs from Mono10p at 34 in size as well as layout: Packed stores two pixels in three
        // bytes, while 10p stores four pixels in five. A row of 640 pixels takes 960 bytes in the
        // first and 800 in the second.
        PixelFormat_Mono10Packed = 29,
        PixelFormat_BayerGR10Packed = 30,
        PixelFormat_BayerRG10Packed = 31,
        PixelFormat_BayerGB10Packed = 32,
        PixelFormat_BayerBG10Packed = 33,
        PixelFormat_Mono10p = 34,
        PixelFormat_BayerGR10p = 35,
        PixelFormat_BayerRG10p = 36,
        PixelFormat_BayerGB10p = 37,
        PixelFormat_BayerBG10p = 38,
        // Below 8 bits several pixels share a byte: eight for Mono1p, four for Mono2p, two for
        // Mono4p. A row of 640 pixels takes 80, 160 and 320 bytes, and a single pixel has no
        // address of its own.
        PixelFormat_Mono1p = 39,
        PixelFormat_Mono2p = 40,
        PixelFormat_Mono4p = 41,
        // Signed, unlike Mono8: the byte 0xFF is -1 here and 255 there. The same goes for Mono16s
        // against Mono16.
        PixelFormat_Mono8s = 42,
        // Without a "p" or "Packed" the pixel takes a full 16-bit word with the upper bits unused.
        // Mono12 needs two bytes for each pixel, and its white is 4095 and not 65535, so it looks
        // dark when shown as Mono16.
        PixelFormat_Mono10 = 43,
        PixelFormat_Mono12 = 44,
        PixelFormat_Mono14 = 45,
        PixelFormat_Mono16s = 46,
        PixelFormat_Mono32f = 47,
        // The unpacked Bayer formats change the order to BG, GB, GR, RG and alternate between 10
        // and 12 bits. The 10-bit ones are even and the 12-bit ones are the next odd number:
        // BayerGR10 is 52 and BayerGR12 is 53.
        PixelFormat_BayerBG10 = 48,
        PixelFormat_BayerBG12 = 49,
        PixelFormat_BayerGB10 = 50,
        PixelFormat_BayerGB12 = 51,
        PixelFormat_BayerGR10 = 52,
        PixelFormat_BayerGR12 = 53,
        PixelFormat_BayerRG10 = 54,
        PixelFormat_BayerRG12 = 55,
        // The "a" is a fourth channel, so RGBa8 takes four bytes for each pixel against three for
        // RGB8.
        PixelFormat_RGBa8 = 56,
        PixelFormat_RGBa10 = 57,
        PixelFormat_RGBa10p = 58,
        PixelFormat_RGBa12 = 59,
        PixelFormat_RGBa12p = 60,
        PixelFormat_RGBa14 = 61,
        PixelFormat_RGBa16 = 62,
        // Stands beside RGB8Packed at 2, with three bytes for each pixel in either case. Code that
        // handles 8-bit RGB has to accept both values.
        PixelFormat_RGB8 = 63,
        // Planar stores the whole red image, then green, then blue. The total size equals that of
        // RGB8, so a mix-up is not caught by a size check; pixel x of green lies width * height
        // bytes after pixel x of red.
        PixelFormat_RGB8_Planar = 64,
        PixelFormat_RGB10 = 65,
        PixelFormat_RGB10_Planar = 66,
        PixelFormat_RGB10p = 67,
        // Three channels of 10 bits use 30 bits, and 2 bits fill each pixel up to a 32-bit word.
        // RGB10p has no such filling, so pixels there do not start on word boundaries.
        PixelFormat_RGB10p32 = 68,
        PixelFormat_RGB12 = 69,
        PixelFormat_RGB12_Planar = 70,
        PixelFormat_RGB12p = 71,
        PixelFormat_RGB14 = 72,
        PixelFormat_RGB16 = 73,
        PixelFormat_RGB16s = 74,
        PixelFormat_RGB32f = 75,
        PixelFormat_RGB16_Planar = 76,
        // Five bits for red, six for green and five for blue make 16 bits for each pixel, so green
        // has twice as many levels as the others, 64 against 32.
        PixelFormat_RGB565p = 77,
        PixelFormat_BGRa10 = 78,
        PixelFormat_BGRa10p = 79,
        PixelFormat_BGRa12 = 80,
        PixelFormat_BGRa12p = 81,
        PixelFormat_BGRa14 = 82,
        PixelFormat_BGRa16 = 83,
        // An RGB format in the middle of the BGR entries. A test for values from 78 to 91 as "blue
        // first" would take it in by mistake.
        PixelFormat_RGBa32f = 84,
        PixelFormat_BGR10 = 85,
        PixelFormat_BGR10p = 86,
        PixelFormat_BGR12 = 87,
        PixelFormat_BGR12p = 88,
        PixelFormat_BGR14 = 89,
        PixelFormat_BGR16 = 90,
        PixelFormat_BGR565p = 91,
        // Single-channel formats in blocks of four, with 8, 10, 12 and 16 bits, for R at 92, G at
        // 96 and B at 100. G12 is 96 + 2 = 98.
        PixelFormat_R8 = 92,
        PixelFormat_R10 = 93,
        PixelFormat_R12 = 94,
        PixelFormat_R16 = 95,
        PixelFormat_G8 = 96,
        PixelFormat_G10 = 97,
        PixelFormat_G12 = 98,
        PixelFormat_G16 = 99,
        PixelFormat_B8 = 100,
        PixelFormat_B10 = 101,
        PixelFormat_B12 = 102,
        PixelFormat_B16 = 103,
        // From here to 123 each interleaved format is followed by its planar form, so even values
        // are interleaved and odd ones planar. The rule ends at 124 and does not hold in
        // PixelFormatInfoSelector, where the parity is reversed.
        PixelFormat_Coord3D_ABC8 = 104,
        PixelFormat_Coord3D_ABC8_Planar = 105,
        PixelFormat_Coord3D_ABC10p = 106,
        PixelFormat_Coord3D_ABC10p_Planar = 107,
        PixelFormat_Coord3D_ABC12p = 108,
        PixelFormat_Coord3D_ABC12p_Planar = 109,
        PixelFormat_Coord3D_ABC16 = 110,
        PixelFormat_Coord3D_ABC16_Planar = 111,
        PixelFormat_Coord3D_ABC32f = 112,
        PixelFormat_Coord3D_ABC32f_Planar = 113,
        PixelFormat_Coord3D_AC8 = 114,
        PixelFormat_Coord3D_AC8_Planar = 115,
        PixelFormat_Coord3D_AC10p = 116,
        PixelFormat_Coord3D_AC10p_Planar = 117,
        PixelFormat_Coord3D_AC12p = 118,
        PixelFormat_Coord3D_AC12p_Planar = 119,
        PixelFormat_Coord3D_AC16 = 120,
        PixelFormat_Coord3D_AC16_Planar = 121,
        PixelFormat_Coord3D_AC32f = 122,
        PixelFormat_Coord3D_AC32f_Planar = 123,
        // One coordinate alone, in blocks of five: 8, 10p, 12p, 16 and 32f, for A at 124, B at 129
        // and C at 134. Coord3D_C12p is 134 + 2 = 136.
        PixelFormat_Coord3D_A8 = 124,
        PixelFormat_Coord3D_A10p = 125,
        PixelFormat_Coord3D_A12p = 126,
        PixelFormat_Coord3D_A16 = 127,
        PixelFormat_Coord3D_A32f = 128,
        PixelFormat_Coord3D_B8 = 129,
        PixelFormat_Coord3D_B10p = 130,
        PixelFormat_Coord3D_B12p = 131,
        PixelFormat_Coord3D_B16 = 132,
        PixelFormat_Coord3D_B32f = 133,
        PixelFormat_Coord3D_C8 = 134,
        PixelFormat_Coord3D_C10p = 135,
        PixelFormat_Coord3D_C12p = 136,
        PixelFormat_Coord3D_C16 = 137,
        PixelFormat_Coord3D_C32f = 138,
        // Confidence1 and Confidence1p both hold one bit of information, but the first uses a byte
        // for each pixel and the second packs eight into a byte. For 640 pixels that is 640 bytes
        // against 80.
        PixelFormat_Confidence1 = 139,
        PixelFormat_Confidence1p = 140,
        PixelFormat_Confidence8 = 141,
        PixelFormat_Confidence16 = 142,
        PixelFormat_Confidence32f = 143,
        // Two blocks of five with the order 8, 10, 10p, 12, 12p: BGRG from 144 and RGBG from 149.
        // Adding 5 changes the colour order and keeps the depth.
        PixelFormat_BiColorBGRG8 = 144,
        PixelFormat_BiColorBGRG10 = 145,
        PixelFormat_BiColorBGRG10p = 146,
        PixelFormat_BiColorBGRG12 = 147,
        PixelFormat_BiColorBGRG12p = 148,
        PixelFormat_BiColorRGBG8 = 149,
        PixelFormat_BiColorRGBG10 = 150,
        PixelFormat_BiColorRGBG10p = 151,
        PixelFormat_BiColorRGBG12 = 152,
        PixelFormat_BiColorRGBG12p = 153,
        // Four blocks of seven, each in the order 8, 10, 10p, 12, 12p, 14, 16, starting at 154,
        // 161, 168 and 175. SCF1WGWR12 is 168 + 3 = 171.
        PixelFormat_SCF1WBWG8 = 154,
        PixelFormat_SCF1WBWG10 = 155,
        PixelFormat_SCF1WBWG10p = 156,
        PixelFormat_SCF1WBWG12 = 157,
        PixelFormat_SCF1WBWG12p = 158,
        PixelFormat_SCF1WBWG14 = 159,
        PixelFormat_SCF1WBWG16 = 160,
        PixelFormat_SCF1WGWB8 = 161,
        PixelFormat_SCF1WGWB10 = 162,
        PixelFormat_SCF1WGWB10p = 163,
        PixelFormat_SCF1WGWB12 = 164,
        PixelFormat_SCF1WGWB12p = 165,
        PixelFormat_SCF1WGWB14 = 166,
        PixelFormat_SCF1WGWB16 = 167,
        PixelFormat_SCF1WGWR8 = 168,
        PixelFormat_SCF1WGWR10 = 169,
        PixelFormat_SCF1WGWR10p = 170,
        PixelFormat_SCF1WGWR12 = 171,
        PixelFormat_SCF1WGWR12p = 172,
        PixelFormat_SCF1WGWR14 = 173,
        PixelFormat_SCF1WGWR16 = 174,
        PixelFormat_SCF1WRWG8 = 175,
        PixelFormat_SCF1WRWG10 = 176,
        PixelFormat_SCF1WRWG10p = 177,
        PixelFormat_SCF1WRWG12 = 178,
        PixelFormat_SCF1WRWG12p = 179,
        PixelFormat_SCF1WRWG14 = 180,
        PixelFormat_SCF1WRWG16 = 181,
        // The suffix gives the order of the components in memory. Names without it, such as YCbCr8
        // at 24, are separate entries and need their own case.
        PixelFormat_YCbCr8_CbYCr = 182,
        PixelFormat_YCbCr10_CbYCr = 183,
        PixelFormat_YCbCr10p_CbYCr = 184,
        PixelFormat_YCbCr12_CbYCr = 185,
        PixelFormat_YCbCr12p_CbYCr = 186,
        PixelFormat_YCbCr411_8_CbYYCrYY = 187,
        // Here Cb comes first, while YCbCr422_8 at 25 starts with Y. Both take two bytes for each
        // pixel, so decoding one as the other gives an image of the right size with brightness and
        // colour exchanged.
        PixelFormat_YCbCr422_8_CbYCrY = 188,
        PixelFormat_YCbCr422_10 = 189,
        PixelFormat_YCbCr422_10_CbYCrY = 190,
        PixelFormat_YCbCr422_10p = 191,
        PixelFormat_YCbCr422_10p_CbYCrY = 192,
        PixelFormat_YCbCr422_12 = 193,
        PixelFormat_YCbCr422_12_CbYCrY = 194,
        PixelFormat_YCbCr422_12p = 195,
        PixelFormat_YCbCr422_12p_CbYCrY = 196,
        // The 601 block, 197 to 212, and the 709 block, 213 to 228, list the same sixteen layouts
        // in the same order. Adding 16 changes the colour standard and nothing else: 203 is
        // YCbCr601_422_8 and 203 + 16 = 219 is YCbCr709_422_8.
        PixelFormat_YCbCr601_8_CbYCr = 197,
        PixelFormat_YCbCr601_10_CbYCr = 198,
        PixelFormat_YCbCr601_10p_CbYCr = 199,
        PixelFormat_YCbCr601_12_CbYCr = 200,
        PixelFormat_YCbCr601_12p_CbYCr = 201,
        PixelFormat_YCbCr601_411_8_CbYYCrYY = 202,
        PixelFormat_YCbCr601_422_8 = 203,
        PixelFormat_YCbCr601_422_8_CbYCrY = 204,
        PixelFormat_YCbCr601_422_10 = 205,
        PixelFormat_YCbCr601_422_10_CbYCrY = 206,
        PixelFormat_YCbCr601_422_10p = 207,
        PixelFormat_YCbCr601_422_10p_CbYCrY = 208,
        PixelFormat_YCbCr601_422_12 = 209,
        PixelFormat_YCbCr601_422_12_CbYCrY = 210,
        PixelFormat_YCbCr601_422_12p = 211,
        PixelFormat_YCbCr601_422_12p_CbYCrY = 212,
        // The bytes are laid out as in the 601 formats, but the conversion to RGB uses other
        // coefficients. Using those of 601 yields a valid image with shifted colours, most visible
        // in greens and reds.
        PixelFormat_YCbCr709_8_CbYCr = 213,
        PixelFormat_YCbCr709_10_CbYCr = 214,
        PixelFormat_YCbCr709_10p_CbYCr = 215,
        PixelFormat_YCbCr709_12_CbYCr = 216,
        PixelFormat_YCbCr709_12p_CbYCr = 217,
        PixelFormat_YCbCr709_411_8_CbYYCrYY = 218,
        PixelFormat_YCbCr709_422_8 = 219,
        PixelFormat_YCbCr709_422_8_CbYCrY = 220,
        PixelFormat_YCbCr709_422_10 = 221,
        PixelFormat_YCbCr709_422_10_CbYCrY = 222,
        PixelFormat_YCbCr709_422_10p = 223,
        PixelFormat_YCbCr709_422_10p_CbYCrY = 224,
        PixelFormat_YCbCr709_422_12 = 225,
        PixelFormat_YCbCr709_422_12_CbYCrY = 226,
        PixelFormat_YCbCr709_422_12p = 227,
        PixelFormat_YCbCr709_422_12p_CbYCrY = 228,
        // These four entries name the component order in full. YUV8_UYV, YUV411_8_UYYVYY and
        // YUV422_8_UYVY describe the layouts of YUV444Packed, YUV411Packed and YUV422Packed at 18,
        // 16 and 17, so a decoder can share code between them.
        PixelFormat_YUV8_UYV = 229,
        PixelFormat_YUV411_8_UYYVYY = 230,
        PixelFormat_YUV422_8 = 231,
        PixelFormat_YUV422_8_UYVY = 232,
        // Four polarised formats, 8, 10p, 12p and 16, followed by the same four for the Bayer
        // sensor. Adding 4 goes from one to the other: Polarized12p is 235 and BayerRGPolarized12p
        // is 239.
        PixelFormat_Polarized8 = 233,
        PixelFormat_Polarized10p = 234,
        PixelFormat_Polarized12p = 235,
        PixelFormat_Polarized16 = 236,
        PixelFormat_BayerRGPolarized8 = 237,
        PixelFormat_BayerRGPolarized10p = 238,
        PixelFormat_BayerRGPolarized12p = 239,
        PixelFormat_BayerRGPolarized16 = 240,
        PixelFormat_LLCMono8 = 241,
        PixelFormat_LLCBayerRG8 = 242,
        // JPEG data is compressed, so width * height does not give the number of bytes, and pixels
        // cannot be addressed before the frame is decoded.
        PixelFormat_JPEGMono8 = 243,
        PixelFormat_JPEGColor8 = 244,
        // Raw16 stands before Raw8, the reverse of the usual order in this list, where the smaller
        // depth comes first.
        PixelFormat_Raw16 = 245,
        PixelFormat_Raw8 = 246,
        // The four Jpeg entries are not neighbours of R12, 94, or B12, 102, and share just part of
        // the name with them; those two hold uncompressed pixels.
        PixelFormat_R12_Jpeg = 247,
        PixelFormat_GR12_Jpeg = 248,
        PixelFormat_GB12_Jpeg = 249,
        PixelFormat_B12_Jpeg = 250,
        // A real entry and not a value outside the list: code that accepts anything below
        // NUM_PIXELFORMAT accepts this too. A zero-initialised variable is Mono8 and not unknown,
        // so a variable with no format yet should be set to this entry explicitly.
        UNKNOWN_PIXELFORMAT = 251,
        // The count includes the unknown marker, so there are 252 - 1 = 251 named formats, with
        // values from 0 to 250.
        NUM_PIXELFORMAT = 252
    };

    /** Values of the camera feature DecimationVerticalMode. */
    enum DecimationVerticalModeEnums
    {
        // Same single entry as DecimationHorizontalMode, so rows, like columns, are dropped and
        // not combined.
        DecimationVerticalMode_Discard = 0,
        NUM_DECIMATIONVERTICALMODE = 1
    };

    /** Values of the camera feature LineMode. */
    enum LineModeEnums
    {
        // Input is 0, so a zero-initialised value leaves the line undriven. A line has to be
        // switched to Output before a LineSource can appear on it.
        LineMode_Input = 0,
        LineMode_Output = 1,
        NUM_LINEMODE = 2
    };

    /** Values of the camera feature LineSource. */
    enum LineSourceEnums
    {
        // Off is 0, lines are n + 1 and user outputs 5 + n, the same as in the counter trigger
        // sources up to entry 8. It applies to the line that LineSelector picks.
        LineSource_Off = 0,
        LineSource_Line0 = 1,
        LineSource_Line1 = 2,
        LineSource_Line2 = 3,
        LineSource_Line3 = 4,
        LineSource_UserOutput0 = 5,
        LineSource_UserOutput1 = 6,
        LineSource_UserOutput2 = 7,
        LineSource_UserOutput3 = 8,
        // A line carries a state and not a moment, so each counter has one Active entry instead of
        // a Start and an End. That is why LogicBlock0 follows at 11 here and at 13 in
        // TriggerSource.
        LineSource_Counter0Active = 9,
        LineSource_Counter1Active = 10,
        LineSource_LogicBlock0 = 11,
        LineSource_LogicBlock1 = 12,
        LineSource_ExposureActive = 13,
        LineSource_FrameTriggerWait = 14,
        LineSource_SerialPort0 = 15,
        LineSource_PPSSignal = 16,
        // AllPixel is 17 and AnyPixel is 18, while ExposureActiveMode puts AnyPixels before
        // AllPixels. With a rolling shutter the two differ: any is active from the first row's
        // start to the last row's end, all just while the rows overlap.
        LineSource_AllPixel = 17,
        LineSource_AnyPixel = 18,
        NUM_LINESOURCE = 19
    };

    /** Values of the camera feature LineInputFilterSelector. */
    enum LineInputFilterSelectorEnums
    {
        // Both suppress short disturbances on an input, and the selector picks the filter that the
        // filter settings refer to, so each has to be set in its own round.
        LineInputFilterSelector_Deglitch = 0,
        LineInputFilterSelector_Debounce = 1,
        NUM_LINEINPUTFILTERSELECTOR = 2
    };

    /** Values of the camera feature UserOutputSelector. */
    enum UserOutputSelectorEnums
    {
        // The output number is the value here. As a source the same output lies at 5 + n, or 6 + n
        // in CounterEventSource: UserOutput3 is 3, 8 and 9 in turn.
        UserOutputSelector_UserOutput0 = 0,
        UserOutputSelector_UserOutput1 = 1,
        UserOutputSelector_UserOutput2 = 2,
        UserOutputSelector_UserOutput3 = 3,
        NUM_USEROUTPUTSELECTOR = 4
    };

    /** Values of the camera feature LineFormat. */
    enum LineFormatEnums
    {
        // Entry 0 says that the line is not connected, so a zero value is a meaningful answer.
        // LVDS and RS422 are differential and need two wires for each signal; an open drain output
        // needs a pull-up to reach the high level.
        LineFormat_NoConnect = 0,
        LineFormat_TriState = 1,
        LineFormat_TTL = 2,
        LineFormat_LVDS = 3,
        LineFormat_RS422 = 4,
        LineFormat_OptoCoupled = 5,
        LineFormat_OpenDrain = 6,
        NUM_LINEFORMAT = 7
    };

    /** Values of the camera feature LineSelector. */
    enum LineSelectorEnums
    {
        // Line n is n here but n + 1 in LineSource and TriggerSource. Passing the selector value
        // on as a source would pick the line before, and Line0 would become Off or Software.
        LineSelector_Line0 = 0,
        LineSelector_Line1 = 1,
        LineSelector_Line2 = 2,
        LineSelector_Line3 = 3,
        NUM_LINESELECTOR = 4
    };

    /** Values of the camera feature ExposureActiveMode. */
    enum ExposureActiveModeEnums
    {
        // Line1 here means the first entry of an exposure mode list and has the value 0, while
        // Line1 is 1 in LineSelector and 2 in LineSource.
        ExposureActiveMode_Line1 = 0,
        ExposureActiveMode_AnyPixels = 1,
        ExposureActiveMode_AllPixels = 2,
        NUM_EXPOSUREACTIVEMODE = 3
    };

    /** Values of the camera feature CounterTriggerActivation. */
    enum CounterTriggerActivationEnums
    {
        // Levels first and edges after, as in TriggerActivation. The event, trigger and reset
        // activations of a counter share these numbers, so one translation table serves all three.
        CounterTriggerActivation_LevelLow = 0,
        CounterTriggerActivation_LevelHigh = 1,
        CounterTriggerActivation_FallingEdge = 2,
        CounterTriggerActivation_RisingEdge = 3,
        CounterTriggerActivation_AnyEdge = 4,
        NUM_COUNTERTRIGGERACTIVATION = 5
    };

    /** Values of the camera feature CounterSelector. */
    enum CounterSelectorEnums
    {
        // The camera's counters are numbered from 0, and the selector must be written before the
        // source, duration or reset of a counter, since those refer to the selected one.
        CounterSelector_Counter0 = 0,
        CounterSelector_Counter1 = 1,
        NUM_COUNTERSELECTOR = 2
    };

    /** Values of the camera feature CounterStatus. */
    enum CounterStatusEnums
    {
        // The first four states have the same numbers as those of TimerStatus. Overflow at 4
        // exists for counters alone, so code shared by both has to handle a fifth state.
        CounterStatus_CounterIdle = 0,
        CounterStatus_CounterTriggerWait = 1,
        CounterStatus_CounterActive = 2,
        CounterStatus_CounterCompleted = 3,
        // Overflow is distinct from Completed: the counter ran past its range instead of reaching
        // its set end, so its value should not be used as a count.
        CounterStatus_CounterOverflow = 4,
        NUM_COUNTERSTATUS = 5
    };

    /** Values of the camera feature CounterTriggerSource. */
    enum CounterTriggerSourceEnums
    {
        // Off means that the counter does not wait for a signal to start. Values 1 to 14 match
        // TriggerSource, and 0 does not: there it is Software.
        CounterTriggerSource_Off = 0,
        CounterTriggerSource_Line0 = 1,
        CounterTriggerSource_Line1 = 2,
        CounterTriggerSource_Line2 = 3,
        CounterTriggerSource_Line3 = 4,
        CounterTriggerSource_UserOutput0 = 5,
        CounterTriggerSource_UserOutput1 = 6,
        CounterTriggerSource_UserOutput2 = 7,
        CounterTriggerSource_UserOutput3 = 8,
        CounterTriggerSource_Counter0Start = 9,
        CounterTriggerSource_Counter1Start = 10,
        CounterTriggerSource_Counter0End = 11,
        CounterTriggerSource_Counter1End = 12,
        CounterTriggerSource_LogicBlock0 = 13,
        CounterTriggerSource_LogicBlock1 = 14,
        // Exposure start and end are signals the camera makes itself, at 15 and 16. They let a
        // counter follow the real exposure and not the trigger that asked for it.
        CounterTriggerSource_ExposureStart = 15,
        CounterTriggerSource_ExposureEnd = 16,
        CounterTriggerSource_FrameTriggerWait = 17,
        NUM_COUNTERTRIGGERSOURCE = 18
    };

    /** Values of the camera feature CounterResetSource. */
    enum CounterResetSourceEnums
    {
        // Identical to CounterTriggerSource, value for value, yet it decides when the count is
        // cleared and not when it begins. Using the same signal for both makes the counter start
        // again at each pulse.
        CounterResetSource_Off = 0,
        CounterResetSource_Line0 = 1,
        CounterResetSource_Line1 = 2,
        CounterResetSource_Line2 = 3,
        CounterResetSource_Line3 = 4,
        CounterResetSource_UserOutput0 = 5,
        CounterResetSource_UserOutput1 = 6,
        CounterResetSource_UserOutput2 = 7,
        CounterResetSource_UserOutput3 = 8,
        CounterResetSource_Counter0Start = 9,
        CounterResetSource_Counter1Start = 10,
        CounterResetSource_Counter0End = 11,
        CounterResetSource_Counter1End = 12,
        CounterResetSource_LogicBlock0 = 13,
        CounterResetSource_LogicBlock1 = 14,
        CounterResetSource_ExposureStart = 15,
        CounterResetSource_ExposureEnd = 16,
        CounterResetSource_FrameTriggerWait = 17,
        NUM_COUNTERRESETSOURCE = 18
    };

    /** Values of the camera feature CounterEventSource. */
    enum CounterEventSourceEnums
    {
        // Names what is counted. With Off nothing is counted, so a counter with a trigger but no
        // event source never gets further.
        CounterEventSource_Off = 0,
        // The additional entry moves the rest of the list up by one against CounterTriggerSource:
        // Line0 is 2 and not 1, FrameTriggerWait is 18 and not 17. A 1 MHz tick lasts 1
        // microsecond, so counting 5000 of them takes 5 ms.
        CounterEventSource_MHzTick = 1,
        CounterEventSource_Line0 = 2,
        CounterEventSource_Line1 = 3,
        CounterEventSource_Line2 = 4,
        CounterEventSource_Line3 = 5,
        CounterEventSource_UserOutput0 = 6,
        CounterEventSource_UserOutput1 = 7,
        CounterEventSource_UserOutput2 = 8,
        CounterEventSource_UserOutput3 = 9,
        CounterEventSource_Counter0Start = 10,
        CounterEventSource_Counter1Start = 11,
        CounterEventSource_Counter0End = 12,
        CounterEventSource_Counter1End = 13,
        CounterEventSource_LogicBlock0 = 14,
        CounterEventSource_LogicBlock1 = 15,
        CounterEventSource_ExposureStart = 16,
        CounterEventSource_ExposureEnd = 17,
        CounterEventSource_FrameTriggerWait = 18,
        NUM_COUNTEREVENTSOURCE = 19
    };

    /** Values of the camera feature CounterEventActivation. */
    enum CounterEventActivationEnums
    {
        // The edge decides how often a pulse is counted: RisingEdge or FallingEdge counts it once,
        // and AnyEdge counts it twice.
        CounterEventActivation_LevelLow = 0,
        CounterEventActivation_LevelHigh = 1,
        CounterEventActivation_FallingEdge = 2,
        CounterEventActivation_RisingEdge = 3,
        CounterEventActivation_AnyEdge = 4,
        NUM_COUNTEREVENTACTIVATION = 5
    };

    /** Values of the camera feature CounterResetActivation. */
    enum CounterResetActivationEnums
    {
        // Same numbers as CounterEventActivation. Here a level holds the reset for as long as the
        // signal stays there, whereas an edge clears the counter once.
        CounterResetActivation_LevelLow = 0,
        CounterResetActivation_LevelHigh = 1,
        CounterResetActivation_FallingEdge = 2,
        CounterResetActivation_RisingEdge = 3,
        CounterResetActivation_AnyEdge = 4,
        NUM_COUNTERRESETACTIVATION = 5
    };

    /** Values of the camera feature DeviceType. */
    enum DeviceTypeEnums
    {
        // Transmitter and Receiver have the same numbers in DeviceStreamChannelType, but the two
        // further kinds do not exist there. A camera sends images and is therefore a transmitter.
        DeviceType_Transmitter = 0,
        DeviceType_Receiver = 1,
        DeviceType_Transceiver = 2,
        DeviceType_Peripheral = 3,
        NUM_DEVICETYPE = 4
    };

    /** Values of the camera feature DeviceConnectionStatus. */
    enum DeviceConnectionStatusEnums
    {
        // Active is 0, so a plain truth test on the value gives the wrong answer: nonzero means
        // that the connection is down.
        DeviceConnectionStatus_Active = 0,
        DeviceConnectionStatus_Inactive = 1,
        NUM_DEVICECONNECTIONSTATUS = 2
    };

    /** Values of the camera feature DeviceLinkThroughputLimitMode. */
    enum DeviceLinkThroughputLimitModeEnums
    {
        // On is 0 and Off is 1, the reverse of TriggerMode. A zero-initialised value keeps the
        // limit in force, which caps the data rate and with it the frame rate.
        DeviceLinkThroughputLimitMode_On = 0,
        DeviceLinkThroughputLimitMode_Off = 1,
        NUM_DEVICELINKTHROUGHPUTLIMITMODE = 2
    };

    /** Values of the camera feature DeviceLinkHeartbeatMode. */
    enum DeviceLinkHeartbeatModeEnums
    {
        // On is 0, as with the throughput limit. The heartbeat lets the camera notice that the
        // application has gone; with it off, a camera whose application has crashed can stay
        // locked until it is restarted.
        DeviceLinkHeartbeatMode_On = 0,
        DeviceLinkHeartbeatMode_Off = 1,
        NUM_DEVICELINKHEARTBEATMODE = 2
    };

    /** Values of the camera feature DeviceStreamChannelType. */
    enum DeviceStreamChannelTypeEnums
    {
        // Agrees with DeviceType in both entries, so these two values can be compared by number
        // after a cast.
        DeviceStreamChannelType_Transmitter = 0,
        DeviceStreamChannelType_Receiver = 1,
        NUM_DEVICESTREAMCHANNELTYPE = 2
    };

    /** Values of the camera feature DeviceStreamChannelEndianness. */
    enum DeviceStreamChannelEndiannessEnums
    {
        // Big is 0, the reverse of DeviceRegistersEndianness. It concerns the image data alone:
        // 16-bit pixels need their bytes swapped when this differs from the host, while 8-bit ones
        // do not.
        DeviceStreamChannelEndianness_Big = 0,
        DeviceStreamChannelEndianness_Little = 1,
        NUM_DEVICESTREAMCHANNELENDIANNESS = 2
    };

    /** Values of the camera feature DeviceClockSelector. */
    enum DeviceClockSelectorEnums
    {
        // Picks the clock whose frequency is then read or set. The frequency belongs to the
        // selected clock, so reading it without setting the selector gives that of an earlier
        // choice.
        DeviceClockSelector_Sensor = 0,
        DeviceClockSelector_SensorDigitization = 1,
        DeviceClockSelector_CameraLink = 2,
        NUM_DEVICECLOCKSELECTOR = 3
    };

    /** Values of the camera feature DeviceSerialPortSelector. */
    enum DeviceSerialPortSelectorEnums
    {
        // One entry, for the serial port on the Camera Link connection; SerialPortSelector is a
        // separate feature for the camera's own port.
        DeviceSerialPortSelector_CameraLink = 0,
        NUM_DEVICESERIALPORTSELECTOR = 1
    };

    /** Values of the camera feature DeviceSerialPortBaudRate. */
    enum DeviceSerialPortBaudRateEnums
    {
        // Starts at 9600 baud and has no 14400, so it cannot be derived from SerialPortBaudRate by
        // one offset: 9600 is 0 against 5, and from 19200 on the difference is 6.
        DeviceSerialPortBaudRate_Baud9600 = 0,
        DeviceSerialPortBaudRate_Baud19200 = 1,
        DeviceSerialPortBaudRate_Baud38400 = 2,
        DeviceSerialPortBaudRate_Baud57600 = 3,
        DeviceSerialPortBaudRate_Baud115200 = 4,
        DeviceSerialPortBaudRate_Baud230400 = 5,
        DeviceSerialPortBaudRate_Baud460800 = 6,
        DeviceSerialPortBaudRate_Baud921600 = 7,
        NUM_DEVICESERIALPORTBAUDRATE = 8
    };

    /** Values of the camera feature SensorTaps. */
    enum SensorTapsEnums
    {
        // The value is the count minus one just for the first four: Four is 3, but Eight is 4 and
        // Ten is 5. A count has to be looked up.
        SensorTaps_One = 0,
        SensorTaps_Two = 1,
        SensorTaps_Three = 2,
        SensorTaps_Four = 3,
        SensorTaps_Eight = 4,
        SensorTaps_Ten = 5,
        NUM_SENSORTAPS = 6
    };

    /** Values of the camera feature SensorDigitizationTaps. */
    enum SensorDigitizationTapsEnums
    {
        // Same entries and numbers as SensorTaps. One counts the taps of the sensor, the other
        // those of the digitisation, and the two need not be equal.
        SensorDigitizationTaps_One = 0,
        SensorDigitizationTaps_Two = 1,
        SensorDigitizationTaps_Three = 2,
        SensorDigitizationTaps_Four = 3,
        SensorDigitizationTaps_Eight = 4,
        SensorDigitizationTaps_Ten = 5,
        NUM_SENSORDIGITIZATIONTAPS = 6
    };

    /** Values of the camera feature RegionSelector. */
    enum RegionSelectorEnums
    {
        // Region n has the value n, and All comes last at 3, unlike GainSelector or
        // BinningSelector, where All is 0. A zero-initialised selector addresses Region0 alone.
        RegionSelector_Region0 = 0,
        RegionSelector_Region1 = 1,
        RegionSelector_Region2 = 2,
        RegionSelector_All = 3,
        NUM_REGIONSELECTOR = 4
    };

    /** Values of the camera feature RegionMode. */
    enum RegionModeEnums
    {
        // Applies to the region chosen by RegionSelector, so switching on two regions means
        // selecting and switching twice.
        RegionMode_Off = 0,
        RegionMode_On = 1,
        NUM_REGIONMODE = 2
    };

    /** Values of the camera feature RegionDestination. */
    enum RegionDestinationEnums
    {
        // Sends the selected region to a stream. Regions sent to the same stream share it, so the
        // receiving side has to ask for images with the matching stream number.
        RegionDestination_Stream0 = 0,
        RegionDestination_Stream1 = 1,
        RegionDestination_Stream2 = 2,
        NUM_REGIONDESTINATION = 3
    };

    /** Values of the camera feature ImageComponentSelector. */
    enum ImageComponentSelectorEnums
    {
        // Same eight entries and numbers as ChunkImageComponent, so the component found in a chunk
        // can be compared by number. Intensity at 0 is the ordinary image.
        ImageComponentSelector_Intensity = 0,
        ImageComponentSelector_Color = 1,
        ImageComponentSelector_Infrared = 2,
        ImageComponentSelector_Ultraviolet = 3,
        ImageComponentSelector_Range = 4,
        ImageComponentSelector_Disparity = 5,
        ImageComponentSelector_Confidence = 6,
        ImageComponentSelector_Scatter = 7,
        NUM_IMAGECOMPONENTSELECTOR = 8
    };

    /** Values of the camera feature PixelFormatInfoSelector. */
    enum PixelFormatInfoSelectorEnums
    {
        // Sorted by family and not in the order of PixelFormat: Mono8 is 3 here and 0 there, and 3
        // there is BayerGR8. Translate by name, or by the offsets that hold in parts of the list.
        PixelFormatInfoSelector_Mono1p = 0,
        PixelFormatInfoSelector_Mono2p = 1,
        PixelFormatInfoSelector_Mono4p = 2,
        PixelFormatInfoSelector_Mono8 = 3,
        PixelFormatInfoSelector_Mono8s = 4,
        PixelFormatInfoSelector_Mono10 = 5,
        PixelFormatInfoSelector_Mono10p = 6,
        PixelFormatInfoSelector_Mono12 = 7,
        PixelFormatInfoSelector_Mono12p = 8,
        PixelFormatInfoSelector_Mono14 = 9,
        PixelFormatInfoSelector_Mono16 = 10,
        PixelFormatInfoSelector_Mono16s = 11,
        PixelFormatInfoSelector_Mono32f = 12,
        // Four Bayer blocks of six, each with 8, 10, 10p, 12, 12p and 16 bits: BG from 13, GB from
        // 19, GR from 25 and RG from 31. BayerGR12p is 25 + 4 = 29.
        PixelFormatInfoSelector_BayerBG8 = 13,
        PixelFormatInfoSelector_BayerBG10 = 14,
        PixelFormatInfoSelector_BayerBG10p = 15,
        PixelFormatInfoSelector_BayerBG12 = 16,
        PixelFormatInfoSelector_BayerBG12p = 17,
        PixelFormatInfoSelector_BayerBG16 = 18,
        PixelFormatInfoSelector_BayerGB8 = 19,
        PixelFormatInfoSelector_BayerGB10 = 20,
        PixelFormatInfoSelector_BayerGB10p = 21,
        PixelFormatInfoSelector_BayerGB12 = 22,
        PixelFormatInfoSelector_BayerGB12p = 23,
        PixelFormatInfoSelector_BayerGB16 = 24,
        PixelFormatInfoSelector_BayerGR8 = 25,
        PixelFormatInfoSelector_BayerGR10 = 26,
        PixelFormatInfoSelector_BayerGR10p = 27,
        PixelFormatInfoSelector_BayerGR12 = 28,
        PixelFormatInfoSelector_BayerGR12p = 29,
        PixelFormatInfoSelector_BayerGR16 = 30,
        PixelFormatInfoSelector_BayerRG8 = 31,
        PixelFormatInfoSelector_BayerRG10 = 32,
        PixelFormatInfoSelector_BayerRG10p = 33,
        PixelFormatInfoSelector_BayerRG12 = 34,
        PixelFormatInfoSelector_BayerRG12p = 35,
        PixelFormatInfoSelector_BayerRG16 = 36,
        // From here to RGB565p at 58 the value is 19 lower than in PixelFormat: RGBa8 is 37 here
        // and 56 there. The offset changes after that, so it must not be carried further.
        PixelFormatInfoSelector_RGBa8 = 37,
        PixelFormatInfoSelector_RGBa10 = 38,
        PixelFormatInfoSelector_RGBa10p = 39,
        PixelFormatInfoSelector_RGBa12 = 40,
        PixelFormatInfoSelector_RGBa12p = 41,
        PixelFormatInfoSelector_RGBa14 = 42,
        PixelFormatInfoSelector_RGBa16 = 43,
        PixelFormatInfoSelector_RGB8 = 44,
        PixelFormatInfoSelector_RGB8_Planar = 45,
        PixelFormatInfoSelector_RGB10 = 46,
        PixelFormatInfoSelector_RGB10_Planar = 47,
        PixelFormatInfoSelector_RGB10p = 48,
        PixelFormatInfoSelector_RGB10p32 = 49,
        PixelFormatInfoSelector_RGB12 = 50,
        PixelFormatInfoSelector_RGB12_Planar = 51,
        PixelFormatInfoSelector_RGB12p = 52,
        PixelFormatInfoSelector_RGB14 = 53,
        PixelFormatInfoSelector_RGB16 = 54,
        PixelFormatInfoSelector_RGB16s = 55,
        PixelFormatInfoSelector_RGB32f = 56,
        PixelFormatInfoSelector_RGB16_Planar = 57,
        PixelFormatInfoSelector_RGB565p = 58,
        // BGRa8 stands with its family here, before BGRa10, whereas PixelFormat has it at 28 and
        // BGRa10 at 78. The offset of the neighbours, 18, does not apply to it.
        PixelFormatInfoSelector_BGRa8 = 59,
        PixelFormatInfoSelector_BGRa10 = 60,
        PixelFormatInfoSelector_BGRa10p = 61,
        PixelFormatInfoSelector_BGRa12 = 62,
        PixelFormatInfoSelector_BGRa12p = 63,
        PixelFormatInfoSelector_BGRa14 = 64,
        PixelFormatInfoSelector_BGRa16 = 65,
        PixelFormatInfoSelector_RGBa32f = 66,
        PixelFormatInfoSelector_BGR8 = 67,
        // From BGR10 to SCF1WRWG16 at 164 the value is exactly 17 lower than in PixelFormat: BGR10
        // is 68 against 85, and SCF1WRWG16 is 164 against 181.
        PixelFormatInfoSelector_BGR10 = 68,
        PixelFormatInfoSelector_BGR10p = 69,
        PixelFormatInfoSelector_BGR12 = 70,
        PixelFormatInfoSelector_BGR12p = 71,
        PixelFormatInfoSelector_BGR14 = 72,
        PixelFormatInfoSelector_BGR16 = 73,
        PixelFormatInfoSelector_BGR565p = 74,
        PixelFormatInfoSelector_R8 = 75,
        PixelFormatInfoSelector_R10 = 76,
        PixelFormatInfoSelector_R12 = 77,
        PixelFormatInfoSelector_R16 = 78,
        PixelFormatInfoSelector_G8 = 79,
        PixelFormatInfoSelector_G10 = 80,
        PixelFormatInfoSelector_G12 = 81,
        PixelFormatInfoSelector_G16 = 82,
        PixelFormatInfoSelector_B8 = 83,
        PixelFormatInfoSelector_B10 = 84,
        PixelFormatInfoSelector_B12 = 85,
        PixelFormatInfoSelector_B16 = 86,
        // Interleaved and planar forms alternate up to 106, but interleaved values are odd here
        // and planar ones even, since the distance of 17 to PixelFormat is odd. A parity test
        // written for one list gives the opposite answer in the other.
        PixelFormatInfoSelector_Coord3D_ABC8 = 87,
        PixelFormatInfoSelector_Coord3D_ABC8_Planar = 88,
        PixelFormatInfoSelector_Coord3D_ABC10p = 89,
        PixelFormatInfoSelector_Coord3D_ABC10p_Planar = 90,
        PixelFormatInfoSelector_Coord3D_ABC12p = 91,
        PixelFormatInfoSelector_Coord3D_ABC12p_Planar = 92,
        PixelFormatInfoSelector_Coord3D_ABC16 = 93,
        PixelFormatInfoSelector_Coord3D_ABC16_Planar = 94,
        PixelFormatInfoSelector_Coord3D_ABC32f = 95,
        PixelFormatInfoSelector_Coord3D_ABC32f_Planar = 96,
        PixelFormatInfoSelector_Coord3D_AC8 = 97,
        PixelFormatInfoSelector_Coord3D_AC8_Planar = 98,
        PixelFormatInfoSelector_Coord3D_AC10p = 99,
        PixelFormatInfoSelector_Coord3D_AC10p_Planar = 100,
        PixelFormatInfoSelector_Coord3D_AC12p = 101,
        PixelFormatInfoSelector_Coord3D_AC12p_Planar = 102,
        PixelFormatInfoSelector_Coord3D_AC16 = 103,
        PixelFormatInfoSelector_Coord3D_AC16_Planar = 104,
        PixelFormatInfoSelector_Coord3D_AC32f = 105,
        PixelFormatInfoSelector_Coord3D_AC32f_Planar = 106,
        // Blocks of five for A at 107, B at 112 and C at 117, in the order 8, 10p, 12p, 16, 32f.
        // Coord3D_B16 is 112 + 3 = 115.
        PixelFormatInfoSelector_Coord3D_A8 = 107,
        PixelFormatInfoSelector_Coord3D_A10p = 108,
        PixelFormatInfoSelector_Coord3D_A12p = 109,
        PixelFormatInfoSelector_Coord3D_A16 = 110,
        PixelFormatInfoSelector_Coord3D_A32f = 111,
        PixelFormatInfoSelector_Coord3D_B8 = 112,
        PixelFormatInfoSelector_Coord3D_B10p = 113,
        PixelFormatInfoSelector_Coord3D_B12p = 114,
        PixelFormatInfoSelector_Coord3D_B16 = 115,
        PixelFormatInfoSelector_Coord3D_B32f = 116,
        PixelFormatInfoSelector_Coord3D_C8 = 117,
        PixelFormatInfoSelector_Coord3D_C10p = 118,
        PixelFormatInfoSelector_Coord3D_C12p = 119,
        PixelFormatInfoSelector_Coord3D_C16 = 120,
        PixelFormatInfoSelector_Coord3D_C32f = 121,
        PixelFormatInfoSelector_Confidence1 = 122,
        PixelFormatInfoSelector_Confidence1p = 123,
        PixelFormatInfoSelector_Confidence8 = 124,
        PixelFormatInfoSelector_Confidence16 = 125,
        PixelFormatInfoSelector_Confidence32f = 126,
        PixelFormatInfoSelector_BiColorBGRG8 = 127,
        PixelFormatInfoSelector_BiColorBGRG10 = 128,
        PixelFormatInfoSelector_BiColorBGRG10p = 129,
        PixelFormatInfoSelector_BiColorBGRG12 = 130,
        PixelFormatInfoSelector_BiColorBGRG12p = 131,
        PixelFormatInfoSelector_BiColorRGBG8 = 132,
        PixelFormatInfoSelector_BiColorRGBG10 = 133,
        PixelFormatInfoSelector_BiColorRGBG10p = 134,
        PixelFormatInfoSelector_BiColorRGBG12 = 135,
        PixelFormatInfoSelector_BiColorRGBG12p = 136,
        // The four blocks of seven start at 137, 144, 151 and 158. Within a block the order of
        // depths is that of PixelFormat, so SCF1WGWB12 is 144 + 3 = 147.
        PixelFormatInfoSelector_SCF1WBWG8 = 137,
        PixelFormatInfoSelector_SCF1WBWG10 = 138,
        PixelFormatInfoSelector_SCF1WBWG10p = 139,
        PixelFormatInfoSelector_SCF1WBWG12 = 140,
        PixelFormatInfoSelector_SCF1WBWG12p = 141,
        PixelFormatInfoSelector_SCF1WBWG14 = 142,
        PixelFormatInfoSelector_SCF1WBWG16 = 143,
        PixelFormatInfoSelector_SCF1WGWB8 = 144,
        PixelFormatInfoSelector_SCF1WGWB10 = 145,
        PixelFormatInfoSelector_SCF1WGWB10p = 146,
        PixelFormatInfoSelector_SCF1WGWB12 = 147,
        PixelFormatInfoSelector_SCF1WGWB12p = 148,
        PixelFormatInfoSelector_SCF1WGWB14 = 149,
        PixelFormatInfoSelector_SCF1WGWB16 = 150,
        PixelFormatInfoSelector_SCF1WGWR8 = 151,
        PixelFormatInfoSelector_SCF1WGWR10 = 152,
        PixelFormatInfoSelector_SCF1WGWR10p = 153,
        PixelFormatInfoSelector_SCF1WGWR12 = 154,
        PixelFormatInfoSelector_SCF1WGWR12p = 155,
        PixelFormatInfoSelector_SCF1WGWR14 = 156,
        PixelFormatInfoSelector_SCF1WGWR16 = 157,
        PixelFormatInfoSelector_SCF1WRWG8 = 158,
        PixelFormatInfoSelector_SCF1WRWG10 = 159,
        PixelFormatInfoSelector_SCF1WRWG10p = 160,
        PixelFormatInfoSelector_SCF1WRWG12 = 161,
        PixelFormatInfoSelector_SCF1WRWG12p = 162,
        PixelFormatInfoSelector_SCF1WRWG14 = 163,
        PixelFormatInfoSelector_SCF1WRWG16 = 164,
        // YCbCr8 and its 411 and 422 relatives without a component order are sorted in among the
        // others here, while PixelFormat has them at 24 to 26. They break up the offset, which
        // falls from 17 to 14 across this group.
        PixelFormatInfoSelector_YCbCr8 = 165,
        PixelFormatInfoSelector_YCbCr8_CbYCr = 166,
        PixelFormatInfoSelector_YCbCr10_CbYCr = 167,
        PixelFormatInfoSelector_YCbCr10p_CbYCr = 168,
        PixelFormatInfoSelector_YCbCr12_CbYCr = 169,
        PixelFormatInfoSelector_YCbCr12p_CbYCr = 170,
        PixelFormatInfoSelector_YCbCr411_8 = 171,
        PixelFormatInfoSelector_YCbCr411_8_CbYYCrYY = 172,
        PixelFormatInfoSelector_YCbCr422_8 = 173,
        // From here to the end of the list the value is 14 lower than in PixelFormat: 174 against
        // 188, and JPEGColor8 is 230 against 244.
        PixelFormatInfoSelector_YCbCr422_8_CbYCrY = 174,
        PixelFormatInfoSelector_YCbCr422_10 = 175,
        PixelFormatInfoSelector_YCbCr422_10_CbYCrY = 176,
        PixelFormatInfoSelector_YCbCr422_10p = 177,
        PixelFormatInfoSelector_YCbCr422_10p_CbYCrY = 178,
        PixelFormatInfoSelector_YCbCr422_12 = 179,
        PixelFormatInfoSelector_YCbCr422_12_CbYCrY = 180,
        PixelFormatInfoSelector_YCbCr422_12p = 181,
        PixelFormatInfoSelector_YCbCr422_12p_CbYCrY = 182,
        // The 601 and 709 blocks are sixteen apart here as well: YCbCr601_422_10p is 193 and
        // YCbCr709_422_10p is 193 + 16 = 209.
        PixelFormatInfoSelector_YCbCr601_8_CbYCr = 183,
        PixelFormatInfoSelector_YCbCr601_10_CbYCr = 184,
        PixelFormatInfoSelector_YCbCr601_10p_CbYCr = 185,
        PixelFormatInfoSelector_YCbCr601_12_CbYCr = 186,
        PixelFormatInfoSelector_YCbCr601_12p_CbYCr = 187,
        PixelFormatInfoSelector_YCbCr601_411_8_CbYYCrYY = 188,
        PixelFormatInfoSelector_YCbCr601_422_8 = 189,
        PixelFormatInfoSelector_YCbCr601_422_8_CbYCrY = 190,
        PixelFormatInfoSelector_YCbCr601_422_10 = 191,
        PixelFormatInfoSelector_YCbCr601_422_10_CbYCrY = 192,
        PixelFormatInfoSelector_YCbCr601_422_10p = 193,
        PixelFormatInfoSelector_YCbCr601_422_10p_CbYCrY = 194,
        PixelFormatInfoSelector_YCbCr601_422_12 = 195,
        PixelFormatInfoSelector_YCbCr601_422_12_CbYCrY = 196,
        PixelFormatInfoSelector_YCbCr601_422_12p = 197,
        PixelFormatInfoSelector_YCbCr601_422_12p_CbYCrY = 198,
        PixelFormatInfoSelector_YCbCr709_8_CbYCr = 199,
        PixelFormatInfoSelector_YCbCr709_10_CbYCr = 200,
        PixelFormatInfoSelector_YCbCr709_10p_CbYCr = 201,
        PixelFormatInfoSelector_YCbCr709_12_CbYCr = 202,
        PixelFormatInfoSelector_YCbCr709_12p_CbYCr = 203,
        PixelFormatInfoSelector_YCbCr709_411_8_CbYYCrYY = 204,
        PixelFormatInfoSelector_YCbCr709_422_8 = 205,
        PixelFormatInfoSelector_YCbCr709_422_8_CbYCrY = 206,
        PixelFormatInfoSelector_YCbCr709_422_10 = 207,
        PixelFormatInfoSelector_YCbCr709_422_10_CbYCrY = 208,
        PixelFormatInfoSelector_YCbCr709_422_10p = 209,
        PixelFormatInfoSelector_YCbCr709_422_10p_CbYCrY = 210,
        PixelFormatInfoSelector_YCbCr709_422_12 = 211,
        PixelFormatInfoSelector_YCbCr709_422_12_CbYCrY = 212,
        PixelFormatInfoSelector_YCbCr709_422_12p = 213,
        PixelFormatInfoSelector_YCbCr709_422_12p_CbYCrY = 214,
        PixelFormatInfoSelector_YUV8_UYV = 215,
        PixelFormatInfoSelector_YUV411_8_UYYVYY = 216,
        PixelFormatInfoSelector_YUV422_8 = 217,
        PixelFormatInfoSelector_YUV422_8_UYVY = 218,
        PixelFormatInfoSelector_Polarized8 = 219,
        PixelFormatInfoSelector_Polarized10p = 220,
        PixelFormatInfoSelector_Polarized12p = 221,
        PixelFormatInfoSelector_Polarized16 = 222,
        PixelFormatInfoSelector_BayerRGPolarized8 = 223,
        PixelFormatInfoSelector_BayerRGPolarized10p = 224,
        PixelFormatInfoSelector_BayerRGPolarized12p = 225,
        PixelFormatInfoSelector_BayerRGPolarized16 = 226,
        PixelFormatInfoSelector_LLCMono8 = 227,
        PixelFormatInfoSelector_LLCBayerRG8 = 228,
        PixelFormatInfoSelector_JPEGMono8 = 229,
        PixelFormatInfoSelector_JPEGColor8 = 230,
        // PixelFormat has 21 entries more: the fourteen with Packed in their names, Raw16, Raw8,
        // the four ending in Jpeg and the unknown marker; 252 - 21 = 231. A lookup by the current
        // format has to allow for no match.
        NUM_PIXELFORMATINFOSELECTOR = 231
    };

    /** Values of the camera feature Deinterlacing. */
    enum DeinterlacingEnums
    {
        // LineDuplication fills the missing lines from a single field, so half the vertical detail
        // is lost but motion stays clean. Weave joins two fields, which keeps the detail and shows
        // combs on moving edges.
        Deinterlacing_Off = 0,
        Deinterlacing_LineDuplication = 1,
        Deinterlacing_Weave = 2,
        NUM_DEINTERLACING = 3
    };

    /** Values of the camera feature ImageCompressionRateOption. */
    enum ImageCompressionRateOptionEnums
    {
        // With a fixed bit rate the quality varies with the scene; with a fixed quality the size
        // of the data varies. Buffers and link load have to be planned for the larger frames in
        // the second case.
        ImageCompressionRateOption_FixBitrate = 0,
        ImageCompressionRateOption_FixQuality = 1,
        NUM_IMAGECOMPRESSIONRATEOPTION = 2
    };

    /** Values of the camera feature ImageCompressionJPEGFormatOption. */
    enum ImageCompressionJPEGFormatOptionEnums
    {
        // Lossless is 0, so a zero-initialised value asks for the largest data and not for a
        // default quality. The baseline variants differ in their coding tables, and Progressive
        // sends the image in several passes.
        ImageCompressionJPEGFormatOption_Lossless = 0,
        ImageCompressionJPEGFormatOption_BaselineStandard = 1,
        ImageCompressionJPEGFormatOption_BaselineOptimized = 2,
        ImageCompressionJPEGFormatOption_Progressive = 3,
        NUM_IMAGECOMPRESSIONJPEGFORMATOPTION = 4
    };

    /** Values of the camera feature AcquisitionStatusSelector. */
    enum AcquisitionStatusSelectorEnums
    {
        // Picks the internal signal whose state is then read as true or false. The entries are not
        // stages that exclude each other: the acquisition can be active while a frame trigger is
        // awaited.
        AcquisitionStatusSelector_AcquisitionTriggerWait = 0,
        AcquisitionStatusSelector_AcquisitionActive = 1,
        AcquisitionStatusSelector_AcquisitionTransfer = 2,
        AcquisitionStatusSelector_FrameTriggerWait = 3,
        AcquisitionStatusSelector_FrameActive = 4,
        AcquisitionStatusSelector_ExposureActive = 5,
        NUM_ACQUISITIONSTATUSSELECTOR = 6
    };

    /** Values of the camera feature ExposureTimeMode. */
    enum ExposureTimeModeEnums
    {
        // Common applies one exposure time to the whole image, and Individual allows one for each
        // component. The entries of ExposureTimeSelector other than Common make sense with
        // Individual.
        ExposureTimeMode_Common = 0,
        ExposureTimeMode_Individual = 1,
        NUM_EXPOSURETIMEMODE = 2
    };

    /** Values of the camera feature ExposureTimeSelector. */
    enum ExposureTimeSelectorEnums
    {
        // Same entries and numbers as ChunkExposureTimeSelector. The exposure time written
        // afterwards goes to the selected component, so a colour camera with individual times
        // needs one round for each colour.
        ExposureTimeSelector_Common = 0,
        ExposureTimeSelector_Red = 1,
        ExposureTimeSelector_Green = 2,
        ExposureTimeSelector_Blue = 3,
        ExposureTimeSelector_Cyan = 4,
        ExposureTimeSelector_Magenta = 5,
        ExposureTimeSelector_Yellow = 6,
        ExposureTimeSelector_Infrared = 7,
        ExposureTimeSelector_Ultraviolet = 8,
        // The stages are counted from 1 in their names, so stage n has the value 8 + n: Stage2 is
        // 10.
        ExposureTimeSelector_Stage1 = 9,
        ExposureTimeSelector_Stage2 = 10,
        NUM_EXPOSURETIMESELECTOR = 11
    };

    /** Values of the camera feature GainAutoBalance. */
    enum GainAutoBalanceEnums
    {
        // Same numbers as GainAuto, but it balances the gains of the channels or taps against each
        // other, while GainAuto controls the overall level.
        GainAutoBalance_Off = 0,
        GainAutoBalance_Once = 1,
        GainAutoBalance_Continuous = 2,
        NUM_GAINAUTOBALANCE = 3
    };

    /** Values of the camera feature BlackLevelAuto. */
    enum BlackLevelAutoEnums
    {
        // While this is not Off, the camera moves the black level itself, and a level written by
        // the application does not last.
        BlackLevelAuto_Off = 0,
        BlackLevelAuto_Once = 1,
        BlackLevelAuto_Continuous = 2,
        NUM_BLACKLEVELAUTO = 3
    };

    /** Values of the camera feature BlackLevelAutoBalance. */
    enum BlackLevelAutoBalanceEnums
    {
        // Same numbers as BlackLevelAuto. It evens out the differences between channels or taps
        // and does not set the overall level.
        BlackLevelAutoBalance_Off = 0,
        BlackLevelAutoBalance_Once = 1,
        BlackLevelAutoBalance_Continuous = 2,
        NUM_BLACKLEVELAUTOBALANCE = 3
    };

    /** Values of the camera feature WhiteClipSelector. */
    enum WhiteClipSelectorEnums
    {
        // All is 0, then the colours and the Y, U and V components. The taps are counted from 1 in
        // their names, so tap n is 6 + n, and Tap2 is 8.
        WhiteClipSelector_All = 0,
        WhiteClipSelector_Red = 1,
        WhiteClipSelector_Green = 2,
        WhiteClipSelector_Blue = 3,
        WhiteClipSelector_Y = 4,
        WhiteClipSelector_U = 5,
        WhiteClipSelector_V = 6,
        WhiteClipSelector_Tap1 = 7,
        WhiteClipSelector_Tap2 = 8,
        NUM_WHITECLIPSELECTOR = 9
    };

    /** Values of the camera feature TimerSelector. */
    enum TimerSelectorEnums
    {
        // Three timers, numbered from 0. As trigger sources they appear at 26 + n and 29 + n in
        // TimerTriggerSource, for start and end.
        TimerSelector_Timer0 = 0,
        TimerSelector_Timer1 = 1,
        TimerSelector_Timer2 = 2,
        NUM_TIMERSELECTOR = 3
    };

    /** Values of the camera feature TimerStatus. */
    enum TimerStatusEnums
    {
        // The four states have the numbers of the first four in CounterStatus. Idle at 0 differs
        // from Completed at 3: the latter says that the timer has run.
        TimerStatus_TimerIdle = 0,
        TimerStatus_TimerTriggerWait = 1,
        TimerStatus_TimerActive = 2,
        TimerStatus_TimerCompleted = 3,
        NUM_TIMERSTATUS = 4
    };

    /** Values of the camera feature TimerTriggerSource. */
    enum TimerTriggerSourceEnums
    {
        // Long list with its own numbering: apart from Off at 0 it agrees with none of the counter
        // source lists. Values must not be carried over from CounterTriggerSource.
        TimerTriggerSource_Off = 0,
        TimerTriggerSource_AcquisitionTrigger = 1,
        TimerTriggerSource_AcquisitionStart = 2,
        TimerTriggerSource_AcquisitionEnd = 3,
        TimerTriggerSource_FrameTrigger = 4,
        TimerTriggerSource_FrameStart = 5,
        TimerTriggerSource_FrameEnd = 6,
        TimerTriggerSource_FrameBurstStart = 7,
        TimerTriggerSource_FrameBurstEnd = 8,
        TimerTriggerSource_LineTrigger = 9,
        TimerTriggerSource_LineStart = 10,
        TimerTriggerSource_LineEnd = 11,
        TimerTriggerSource_ExposureStart = 12,
        TimerTriggerSource_ExposureEnd = 13,
        // The lines start at 14 and end with Line2, so Line3 cannot start a timer. In
        // CounterTriggerSource Line0 is 1.
        TimerTriggerSource_Line0 = 14,
        TimerTriggerSource_Line1 = 15,
        TimerTriggerSource_Line2 = 16,
        TimerTriggerSource_UserOutput0 = 17,
        TimerTriggerSource_UserOutput1 = 18,
        TimerTriggerSource_UserOutput2 = 19,
        // From Line0 on, the entries come in groups of three. Counter starts are 20 + n and ends
        // 23 + n; timer starts are 26 + n and ends 29 + n, so Timer1End is 29 + 1 = 30.
        TimerTriggerSource_Counter0Start = 20,
        TimerTriggerSource_Counter1Start = 21,
        TimerTriggerSource_Counter2Start = 22,
        TimerTriggerSource_Counter0End = 23,
        TimerTriggerSource_Counter1End = 24,
        TimerTriggerSource_Counter2End = 25,
        // A timer can start from the start or end of another one, which allows chains. Selecting
        // the end of a timer as its own source makes it repeat.
        TimerTriggerSource_Timer0Start = 26,
        TimerTriggerSource_Timer1Start = 27,
        TimerTriggerSource_Timer2Start = 28,
        TimerTriggerSource_Timer0End = 29,
        TimerTriggerSource_Timer1End = 30,
        TimerTriggerSource_Timer2End = 31,
        // Encoders, software signals, actions and link triggers go on in threes from 32, 35, 38
        // and 41: Action2 is 38 + 2 = 40.
        TimerTriggerSource_Encoder0 = 32,
        TimerTriggerSource_Encoder1 = 33,
        TimerTriggerSource_Encoder2 = 34,
        TimerTriggerSource_SoftwareSignal0 = 35,
        TimerTriggerSource_SoftwareSignal1 = 36,
        TimerTriggerSource_SoftwareSignal2 = 37,
        TimerTriggerSource_Action0 = 38,
        TimerTriggerSource_Action1 = 39,
        TimerTriggerSource_Action2 = 40,
        TimerTriggerSource_LinkTrigger0 = 41,
        TimerTriggerSource_LinkTrigger1 = 42,
        TimerTriggerSource_LinkTrigger2 = 43,
        NUM_TIMERTRIGGERSOURCE = 44
    };

    /** Values of the camera feature TimerTriggerActivation. */
    enum TimerTriggerActivationEnums
    {
        // RisingEdge first and LevelLow last, as for the sequencer, the encoder reset and the
        // transfer trigger, and unlike the counters, where LevelLow is 0.
        TimerTriggerActivation_RisingEdge = 0,
        TimerTriggerActivation_FallingEdge = 1,
        TimerTriggerActivation_AnyEdge = 2,
        TimerTriggerActivation_LevelHigh = 3,
        TimerTriggerActivation_LevelLow = 4,
        NUM_TIMERTRIGGERACTIVATION = 5
    };

    /** Values of the camera feature EncoderSelector. */
    enum EncoderSelectorEnums
    {
        // Selects the encoder that the two sources, the mode and the reset settings refer to. All
        // of them have to be written again after the selector is changed to set up another
        // encoder.
        EncoderSelector_Encoder0 = 0,
        EncoderSelector_Encoder1 = 1,
        EncoderSelector_Encoder2 = 2,
        NUM_ENCODERSELECTOR = 3
    };

    /** Values of the camera feature EncoderSourceA. */
    enum EncoderSourceAEnums
    {
        // Line n is n + 1 because Off takes the 0. The direction of movement is found from the
        // phase between the A and the B signal, so A alone does not show it.
        EncoderSourceA_Off = 0,
        EncoderSourceA_Line0 = 1,
        EncoderSourceA_Line1 = 2,
        EncoderSourceA_Line2 = 3,
        NUM_ENCODERSOURCEA = 4
    };

    /** Values of the camera feature EncoderSourceB. */
    enum EncoderSourceBEnums
    {
        // Same numbers as EncoderSourceA, but the type is separate. Exchanging the lines of A and
        // B reverses the direction that is counted.
        EncoderSourceB_Off = 0,
        EncoderSourceB_Line0 = 1,
        EncoderSourceB_Line1 = 2,
        EncoderSourceB_Line2 = 3,
        NUM_ENCODERSOURCEB = 4
    };

    /** Values of the camera feature EncoderMode. */
    enum EncoderModeEnums
    {
        // The two modes count the same pair of signals differently, so a number of steps per
        // revolution worked out in one mode should not be used in the other.
        EncoderMode_FourPhase = 0,
        EncoderMode_HighResolution = 1,
        NUM_ENCODERMODE = 2
    };

    /** Values of the camera feature EncoderOutputMode. */
    enum EncoderOutputModeEnums
    {
        // Position modes react to a new position in one direction, direction modes to any movement
        // in that direction, and Motion to both. After a short reverse, a position mode gives no
        // pulses until the old position is passed again, so no line is scanned twice.
        EncoderOutputMode_Off = 0,
        EncoderOutputMode_PositionUp = 1,
        EncoderOutputMode_PositionDown = 2,
        EncoderOutputMode_DirectionUp = 3,
        EncoderOutputMode_DirectionDown = 4,
        EncoderOutputMode_Motion = 5,
        NUM_ENCODEROUTPUTMODE = 6
    };

    /** Values of the camera feature EncoderStatus. */
    enum EncoderStatusEnums
    {
        // Same numbers as ChunkEncoderStatus, so the live state and the one recorded with an image
        // can be compared. Up at 0 is a movement and not a rest state.
        EncoderStatus_EncoderUp = 0,
        EncoderStatus_EncoderDown = 1,
        EncoderStatus_EncoderIdle = 2,
        EncoderStatus_EncoderStatic = 3,
        NUM_ENCODERSTATUS = 4
    };

    /** Values of the camera feature EncoderResetSource. */
    enum EncoderResetSourceEnums
    {
        // Follows TimerTriggerSource just up to 4, the frame trigger and the entries before it
        // being the only ones in common; from there the lists part, and FrameStart keeps 5 in
        // both.
        EncoderResetSource_Off = 0,
        EncoderResetSource_AcquisitionTrigger = 1,
        EncoderResetSource_AcquisitionStart = 2,
        EncoderResetSource_AcquisitionEnd = 3,
        EncoderResetSource_FrameTrigger = 4,
        EncoderResetSource_FrameStart = 5,
        EncoderResetSource_FrameEnd = 6,
        EncoderResetSource_ExposureStart = 7,
        EncoderResetSource_ExposureEnd = 8,
        // Lines, counters and timers run in threes from 9: counter starts at 12, ends at 15, timer
        // starts at 18, ends at 21. Timer2End is 21 + 2 = 23.
        EncoderResetSource_Line0 = 9,
        EncoderResetSource_Line1 = 10,
        EncoderResetSource_Line2 = 11,
        EncoderResetSource_Counter0Start = 12,
        EncoderResetSource_Counter1Start = 13,
        EncoderResetSource_Counter2Start = 14,
        EncoderResetSource_Counter0End = 15,
        EncoderResetSource_Counter1End = 16,
        EncoderResetSource_Counter2End = 17,
        EncoderResetSource_Timer0Start = 18,
        EncoderResetSource_Timer1Start = 19,
        EncoderResetSource_Timer2Start = 20,
        EncoderResetSource_Timer0End = 21,
        EncoderResetSource_Timer1End = 22,
        EncoderResetSource_Timer2End = 23,
        // The user outputs come after the timers here, at 24, whereas TimerTriggerSource has them
        // before the counters, at 17. The remaining groups follow at 27, 30 and 33.
        EncoderResetSource_UserOutput0 = 24,
        EncoderResetSource_UserOutput1 = 25,
        EncoderResetSource_UserOutput2 = 26,
        EncoderResetSource_SoftwareSignal0 = 27,
        EncoderResetSource_SoftwareSignal1 = 28,
        EncoderResetSource_SoftwareSignal2 = 29,
        EncoderResetSource_Action0 = 30,
        EncoderResetSource_Action1 = 31,
        EncoderResetSource_Action2 = 32,
        EncoderResetSource_LinkTrigger0 = 33,
        EncoderResetSource_LinkTrigger1 = 34,
        EncoderResetSource_LinkTrigger2 = 35,
        NUM_ENCODERRESETSOURCE = 36
    };

    /** Values of the camera feature EncoderResetActivation. */
    enum EncoderResetActivationEnums
    {
        // Same order as TimerTriggerActivation. With a level the encoder stays at its reset value
        // for as long as the signal holds, while an edge resets it once and lets it count on.
        EncoderResetActivation_RisingEdge = 0,
        EncoderResetActivation_FallingEdge = 1,
        EncoderResetActivation_AnyEdge = 2,
        EncoderResetActivation_LevelHigh = 3,
        EncoderResetActivation_LevelLow = 4,
        NUM_ENCODERRESETACTIVATION = 5
    };

    /** Values of the camera feature SoftwareSignalSelector. */
    enum SoftwareSignalSelectorEnums
    {
        // Selects the signal that a separate command then pulses. The signal with number n is 35 +
        // n as a timer source, 27 + n as an encoder reset and 15 + n as a transfer trigger.
        SoftwareSignalSelector_SoftwareSignal0 = 0,
        SoftwareSignalSelector_SoftwareSignal1 = 1,
        SoftwareSignalSelector_SoftwareSignal2 = 2,
        NUM_SOFTWARESIGNALSELECTOR = 3
    };

    /** Values of the camera feature ActionUnconditionalMode. */
    enum ActionUnconditionalModeEnums
    {
        // With On the camera accepts action commands even when no application holds control of it.
        // Off is 0, so a zero-initialised value keeps the stricter behaviour.
        ActionUnconditionalMode_Off = 0,
        ActionUnconditionalMode_On = 1,
        NUM_ACTIONUNCONDITIONALMODE = 2
    };

    /** Values of the camera feature SourceSelector. */
    enum SourceSelectorEnums
    {
        // Source n is n, and All is 3 at the end. ChunkSourceID has no All, because one image
        // comes from one source.
        SourceSelector_Source0 = 0,
        SourceSelector_Source1 = 1,
        SourceSelector_Source2 = 2,
        SourceSelector_All = 3,
        NUM_SOURCESELECTOR = 4
    };

    /** Values of the camera feature TransferSelector. */
    enum TransferSelectorEnums
    {
        // Stream n is n, and All is 3. In ChunkTransferStreamID the value 3 is a fourth stream,
        // Stream3, so the two lists must not be compared by number at that point.
        TransferSelector_Stream0 = 0,
        TransferSelector_Stream1 = 1,
        TransferSelector_Stream2 = 2,
        TransferSelector_All = 3,
        NUM_TRANSFERSELECTOR = 4
    };

    /** Values of the camera feature TransferTriggerSelector. */
    enum TransferTriggerSelectorEnums
    {
        // Picks the transfer action that the mode, source and activation below then apply to.
        // Start and Stop can have triggers of their own, each set up in its own round.
        TransferTriggerSelector_TransferStart = 0,
        TransferTriggerSelector_TransferStop = 1,
        TransferTriggerSelector_TransferAbort = 2,
        TransferTriggerSelector_TransferPause = 3,
        // Pause and Resume form a pair, 3 and 4. Resume goes on with a paused transfer, while
        // Abort at 2 ends it without waiting for the current data.
        TransferTriggerSelector_TransferResume = 4,
        TransferTriggerSelector_TransferActive = 5,
        TransferTriggerSelector_TransferBurstStart = 6,
        TransferTriggerSelector_TransferBurstStop = 7,
        NUM_TRANSFERTRIGGERSELECTOR = 8
    };

    /** Values of the camera feature TransferTriggerMode. */
    enum TransferTriggerModeEnums
    {
        // Off is the way to disable a transfer trigger, since TransferTriggerSource has no Off
        // entry.
        TransferTriggerMode_Off = 0,
        TransferTriggerMode_On = 1,
        NUM_TRANSFERTRIGGERMODE = 2
    };

    /** Values of the camera feature TransferTriggerSource. */
    enum TransferTriggerSourceEnums
    {
        // Seven groups of three without an Off entry, so the value is 3 * group + n. Timer ends
        // are group 4, and Timer2End is 3 * 4 + 2 = 14. The size is 7 * 3 = 21.
        TransferTriggerSource_Line0 = 0,
        TransferTriggerSource_Line1 = 1,
        TransferTriggerSource_Line2 = 2,
        TransferTriggerSource_Counter0Start = 3,
        TransferTriggerSource_Counter1Start = 4,
        TransferTriggerSource_Counter2Start = 5,
        TransferTriggerSource_Counter0End = 6,
        TransferTriggerSource_Counter1End = 7,
        TransferTriggerSource_Counter2End = 8,
        TransferTriggerSource_Timer0Start = 9,
        TransferTriggerSource_Timer1Start = 10,
        TransferTriggerSource_Timer2Start = 11,
        TransferTriggerSource_Timer0End = 12,
        TransferTriggerSource_Timer1End = 13,
        TransferTriggerSource_Timer2End = 14,
        TransferTriggerSource_SoftwareSignal0 = 15,
        TransferTriggerSource_SoftwareSignal1 = 16,
        TransferTriggerSource_SoftwareSignal2 = 17,
        TransferTriggerSource_Action0 = 18,
        TransferTriggerSource_Action1 = 19,
        TransferTriggerSource_Action2 = 20,
        NUM_TRANSFERTRIGGERSOURCE = 21
    };

    /** Values of the camera feature TransferTriggerActivation. */
    enum TransferTriggerActivationEnums
    {
        // Same order as TimerTriggerActivation, not that of TriggerActivation, although both
        // describe triggers of the camera.
        TransferTriggerActivation_RisingEdge = 0,
        TransferTriggerActivation_FallingEdge = 1,
        TransferTriggerActivation_AnyEdge = 2,
        TransferTriggerActivation_LevelHigh = 3,
        TransferTriggerActivation_LevelLow = 4,
        NUM_TRANSFERTRIGGERACTIVATION = 5
    };

    /** Values of the camera feature TransferStatusSelector. */
    enum TransferStatusSelectorEnums
    {
        // Selects the state that is asked about, and the answer is read from another feature. The
        // number is not itself the state of the transfer.
        TransferStatusSelector_Streaming = 0,
        TransferStatusSelector_Paused = 1,
        TransferStatusSelector_Stopping = 2,
        TransferStatusSelector_Stopped = 3,
        // Overflow means that blocks were lost because the queue was full. It can be true along
        // with another state, so it has to be asked for separately.
        TransferStatusSelector_QueueOverflow = 4,
        NUM_TRANSFERSTATUSSELECTOR = 5
    };

    /** Values of the camera feature TransferComponentSelector. */
    enum TransferComponentSelectorEnums
    {
        // The colours start at 0 and All is last at 3. In ChunkGainSelector the order is All, Red,
        // Green, Blue, so 0 means Red here and everything there.
        TransferComponentSelector_Red = 0,
        TransferComponentSelector_Green = 1,
        TransferComponentSelector_Blue = 2,
        TransferComponentSelector_All = 3,
        NUM_TRANSFERCOMPONENTSELECTOR = 4
    };

    /** Values of the camera feature Scan3dDistanceUnit. */
    enum Scan3dDistanceUnitEnums
    {
        // One inch is 25.4 mm. Coordinates have to be read with this unit, since the numbers alone
        // do not show it: 2 inches and 50.8 mm are the same distance.
        Scan3dDistanceUnit_Millimeter = 0,
        Scan3dDistanceUnit_Inch = 1,
        NUM_SCAN3DDISTANCEUNIT = 2
    };

    /** Values of the camera feature Scan3dCoordinateSystem. */
    enum Scan3dCoordinateSystemEnums
    {
        // The system decides what the coordinates A, B and C stand for: three lengths when
        // cartesian, but angles as well as lengths when spherical or cylindrical. Code that treats
        // all three as lengths holds for 0 alone.
        Scan3dCoordinateSystem_Cartesian = 0,
        Scan3dCoordinateSystem_Spherical = 1,
        Scan3dCoordinateSystem_Cylindrical = 2,
        NUM_SCAN3DCOORDINATESYSTEM = 3
    };

    /** Values of the camera feature Scan3dOutputMode. */
    enum Scan3dOutputModeEnums
    {
        // The letters name the coordinates delivered for each pixel. Uncalibrated data is in
        // sensor units, so scale and offset must not be taken as real distances.
        Scan3dOutputMode_UncalibratedC = 0,
        // Grid keeps the points in the order of the pixels, while PointCloud is a plain list of
        // points, so neighbours in the data need not be neighbours in space.
        Scan3dOutputMode_CalibratedABC_Grid = 1,
        Scan3dOutputMode_CalibratedABC_PointCloud = 2,
        Scan3dOutputMode_CalibratedAC = 3,
        Scan3dOutputMode_CalibratedAC_Linescan = 4,
        Scan3dOutputMode_CalibratedC = 5,
        Scan3dOutputMode_CalibratedC_Linescan = 6,
        Scan3dOutputMode_RectifiedC = 7,
        Scan3dOutputMode_RectifiedC_Linescan = 8,
        // Disparity is the shift between two views and falls as the distance grows, so a larger
        // value means a nearer point, unlike a range.
        Scan3dOutputMode_DisparityC = 9,
        Scan3dOutputMode_DisparityC_Linescan = 10,
        NUM_SCAN3DOUTPUTMODE = 11
    };

    /** Values of the camera feature Scan3dCoordinateSystemReference. */
    enum Scan3dCoordinateSystemReferenceEnums
    {
        // Anchor is the system fixed to the device, and Transformed is the one after rotation and
        // translation. Points from the two cannot be mixed without applying the transform.
        Scan3dCoordinateSystemReference_Anchor = 0,
        Scan3dCoordinateSystemReference_Transformed = 1,
        NUM_SCAN3DCOORDINATESYSTEMREFERENCE = 2
    };

    /** Values of the camera feature Scan3dCoordinateSelector. */
    enum Scan3dCoordinateSelectorEnums
    {
        // Picks the coordinate, A, B or C, that scale, offset and limits refer to. Converting a
        // full point needs the values of all three, read in three rounds.
        Scan3dCoordinateSelector_CoordinateA = 0,
        Scan3dCoordinateSelector_CoordinateB = 1,
        Scan3dCoordinateSelector_CoordinateC = 2,
        NUM_SCAN3DCOORDINATESELECTOR = 3
    };

    /** Values of the camera feature Scan3dCoordinateTransformSelector. */
    enum Scan3dCoordinateTransformSelectorEnums
    {
        // Rotations are 0 to 2 and translations 3 to 5, each in the order X, Y, Z. The value
        // modulo 3 is the axis: TranslationY is 4, and 4 % 3 = 1. Rotations are angles and
        // translations lengths, so their units differ.
        Scan3dCoordinateTransformSelector_RotationX = 0,
        Scan3dCoordinateTransformSelector_RotationY = 1,
        Scan3dCoordinateTransformSelector_RotationZ = 2,
        Scan3dCoordinateTransformSelector_TranslationX = 3,
        Scan3dCoordinateTransformSelector_TranslationY = 4,
        Scan3dCoordinateTransformSelector_TranslationZ = 5,
        NUM_SCAN3DCOORDINATETRANSFORMSELECTOR = 6
    };

    /** Values of the camera feature Scan3dCoordinateReferenceSelector. */
    enum Scan3dCoordinateReferenceSelectorEnums
    {
        // Same six entries and numbers as the transform selector, but for the pose of the
        // reference system, which is read and not set by the GenICam convention.
        Scan3dCoordinateReferenceSelector_RotationX = 0,
        Scan3dCoordinateReferenceSelector_RotationY = 1,
        Scan3dCoordinateReferenceSelector_RotationZ = 2,
        Scan3dCoordinateReferenceSelector_TranslationX = 3,
        Scan3dCoordinateReferenceSelector_TranslationY = 4,
        Scan3dCoordinateReferenceSelector_TranslationZ = 5,
        NUM_SCAN3DCOORDINATEREFERENCESELECTOR = 6
    };

    /** Values of the camera feature ChunkImageComponent. */
    enum ChunkImageComponentEnums
    {
        // Tells what the image holds, with the numbers of ImageComponentSelector. Intensity is 0,
        // so a missing chunk must not be stored as 0 or it will pass for an ordinary image.
        ChunkImageComponent_Intensity = 0,
        ChunkImageComponent_Color = 1,
        ChunkImageComponent_Infrared = 2,
        ChunkImageComponent_Ultraviolet = 3,
        ChunkImageComponent_Range = 4,
        ChunkImageComponent_Disparity = 5,
        ChunkImageComponent_Confidence = 6,
        ChunkImageComponent_Scatter = 7,
        NUM_CHUNKIMAGECOMPONENT = 8
    };

    /** Values of the camera feature ChunkCounterSelector. */
    enum ChunkCounterSelectorEnums
    {
        // Three counters here against two in CounterSelector; Counter2 at 2 would be
        // NUM_COUNTERSELECTOR there. A loop bound has to be taken from the matching type.
        ChunkCounterSelector_Counter0 = 0,
        ChunkCounterSelector_Counter1 = 1,
        ChunkCounterSelector_Counter2 = 2,
        NUM_CHUNKCOUNTERSELECTOR = 3
    };

    /** Values of the camera feature ChunkTimerSelector. */
    enum ChunkTimerSelectorEnums
    {
        // Same three timers as TimerSelector, but the value read is that recorded with the image
        // and not the present one.
        ChunkTimerSelector_Timer0 = 0,
        ChunkTimerSelector_Timer1 = 1,
        ChunkTimerSelector_Timer2 = 2,
        NUM_CHUNKTIMERSELECTOR = 3
    };

    /** Values of the camera feature ChunkEncoderSelector. */
    enum ChunkEncoderSelectorEnums
    {
        // Same three encoders as EncoderSelector. The recorded position belongs to the image, so
        // it stays right even when the image is fetched late.
        ChunkEncoderSelector_Encoder0 = 0,
        ChunkEncoderSelector_Encoder1 = 1,
        ChunkEncoderSelector_Encoder2 = 2,
        NUM_CHUNKENCODERSELECTOR = 3
    };

    /** Values of the camera feature ChunkEncoderStatus. */
    enum ChunkEncoderStatusEnums
    {
        // The state at the time of the image, with the numbers of EncoderStatus. A direction of
        // Down at 1 tells that the object was moving backwards.
        ChunkEncoderStatus_EncoderUp = 0,
        ChunkEncoderStatus_EncoderDown = 1,
        ChunkEncoderStatus_EncoderIdle = 2,
        ChunkEncoderStatus_EncoderStatic = 3,
        NUM_CHUNKENCODERSTATUS = 4
    };

    /** Values of the camera feature ChunkExposureTimeSelector. */
    enum ChunkExposureTimeSelectorEnums
    {
        // Numbered as ExposureTimeSelector, so the same index can be used to set a time and to
        // check the one that was really used for the image.
        ChunkExposureTimeSelector_Common = 0,
        ChunkExposureTimeSelector_Red = 1,
        ChunkExposureTimeSelector_Green = 2,
        ChunkExposureTimeSelector_Blue = 3,
        ChunkExposureTimeSelector_Cyan = 4,
        ChunkExposureTimeSelector_Magenta = 5,
        ChunkExposureTimeSelector_Yellow = 6,
        ChunkExposureTimeSelector_Infrared = 7,
        ChunkExposureTimeSelector_Ultraviolet = 8,
        ChunkExposureTimeSelector_Stage1 = 9,
        ChunkExposureTimeSelector_Stage2 = 10,
        NUM_CHUNKEXPOSURETIMESELECTOR = 11
    };

    /** Values of the camera feature ChunkSourceID. */
    enum ChunkSourceIDEnums
    {
        // Source n is n, as in SourceSelector, but All is missing: 3 is the count here and a valid
        // entry there.
        ChunkSourceID_Source0 = 0,
        ChunkSourceID_Source1 = 1,
        ChunkSourceID_Source2 = 2,
        NUM_CHUNKSOURCEID = 3
    };

    /** Values of the camera feature ChunkRegionID. */
    enum ChunkRegionIDEnums
    {
        // Region n is n, as in RegionSelector. With several regions in one stream this number is
        // what tells their images apart.
        ChunkRegionID_Region0 = 0,
        ChunkRegionID_Region1 = 1,
        ChunkRegionID_Region2 = 2,
        NUM_CHUNKREGIONID = 3
    };

    /** Values of the camera feature ChunkTransferStreamID. */
    enum ChunkTransferStreamIDEnums
    {
        // Four streams, one more than RegionDestination or TransferSelector have. An array sized
        // by the count of one of those would be too short for Stream3.
        ChunkTransferStreamID_Stream0 = 0,
        ChunkTransferStreamID_Stream1 = 1,
        ChunkTransferStreamID_Stream2 = 2,
        ChunkTransferStreamID_Stream3 = 3,
        NUM_CHUNKTRANSFERSTREAMID = 4
    };

    /** Values of the camera feature ChunkScan3dDistanceUnit. */
    enum ChunkScan3dDistanceUnitEnums
    {
        // Same numbers as Scan3dDistanceUnit. The unit in the chunk belongs to the image at hand,
        // which matters when the setting was changed while older images were still waiting.
        ChunkScan3dDistanceUnit_Millimeter = 0,
        ChunkScan3dDistanceUnit_Inch = 1,
        NUM_CHUNKSCAN3DDISTANCEUNIT = 2
    };

    /** Values of the camera feature ChunkScan3dOutputMode. */
    enum ChunkScan3dOutputModeEnums
    {
        // Same eleven entries as Scan3dOutputMode, value for value, so the mode of a stored image
        // can be compared with the current setting.
        ChunkScan3dOutputMode_UncalibratedC = 0,
        ChunkScan3dOutputMode_CalibratedABC_Grid = 1,
        ChunkScan3dOutputMode_CalibratedABC_PointCloud = 2,
        ChunkScan3dOutputMode_CalibratedAC = 3,
        ChunkScan3dOutputMode_CalibratedAC_Linescan = 4,
        ChunkScan3dOutputMode_CalibratedC = 5,
        ChunkScan3dOutputMode_CalibratedC_Linescan = 6,
        ChunkScan3dOutputMode_RectifiedC = 7,
        ChunkScan3dOutputMode_RectifiedC_Linescan = 8,
        ChunkScan3dOutputMode_DisparityC = 9,
        ChunkScan3dOutputMode_DisparityC_Linescan = 10,
        NUM_CHUNKSCAN3DOUTPUTMODE = 11
    };

    /** Values of the camera feature ChunkScan3dCoordinateSystem. */
    enum ChunkScan3dCoordinateSystemEnums
    {
        // Same numbers as Scan3dCoordinateSystem. It should be checked before the recorded
        // coordinates are used as x, y and z.
        ChunkScan3dCoordinateSystem_Cartesian = 0,
        ChunkScan3dCoordinateSystem_Spherical = 1,
        ChunkScan3dCoordinateSystem_Cylindrical = 2,
        NUM_CHUNKSCAN3DCOORDINATESYSTEM = 3
    };

    /** Values of the camera feature ChunkScan3dCoordinateSystemReference. */
    enum ChunkScan3dCoordinateSystemReferenceEnums
    {
        // Same numbers as the camera feature of this name without Chunk. Images with different
        // references need a transform before their points are joined.
        ChunkScan3dCoordinateSystemReference_Anchor = 0,
        ChunkScan3dCoordinateSystemReference_Transformed = 1,
        NUM_CHUNKSCAN3DCOORDINATESYSTEMREFERENCE = 2
    };

    /** Values of the camera feature ChunkScan3dCoordinateSelector. */
    enum ChunkScan3dCoordinateSelectorEnums
    {
        // Same numbers as Scan3dCoordinateSelector; scale and offset are read from the chunk for
        // one coordinate at a time.
        ChunkScan3dCoordinateSelector_CoordinateA = 0,
        ChunkScan3dCoordinateSelector_CoordinateB = 1,
        ChunkScan3dCoordinateSelector_CoordinateC = 2,
        NUM_CHUNKSCAN3DCOORDINATESELECTOR = 3
    };

    /** Values of the camera feature ChunkScan3dCoordinateTransformSelector. */
    enum ChunkScan3dCoordinateTransformSelectorEnums
    {
        // Rotations 0 to 2 and translations 3 to 5, as in the camera's own transform selector.
        // RotationZ is 2, and TranslationZ is 2 + 3 = 5.
        ChunkScan3dCoordinateTransformSelector_RotationX = 0,
        ChunkScan3dCoordinateTransformSelector_RotationY = 1,
        ChunkScan3dCoordinateTransformSelector_RotationZ = 2,
        ChunkScan3dCoordinateTransformSelector_TranslationX = 3,
        ChunkScan3dCoordinateTransformSelector_TranslationY = 4,
        ChunkScan3dCoordinateTransformSelector_TranslationZ = 5,
        NUM_CHUNKSCAN3DCOORDINATETRANSFORMSELECTOR = 6
    };

    /** Values of the camera feature ChunkScan3dCoordinateReferenceSelector. */
    enum ChunkScan3dCoordinateReferenceSelectorEnums
    {
        // Laid out as the selector above it, so 3 added to a rotation gives the translation along
        // the same axis: 1 + 3 = 4 is TranslationY.
        ChunkScan3dCoordinateReferenceSelector_RotationX = 0,
        ChunkScan3dCoordinateReferenceSelector_RotationY = 1,
        ChunkScan3dCoordinateReferenceSelector_RotationZ = 2,
        ChunkScan3dCoordinateReferenceSelector_TranslationX = 3,
        ChunkScan3dCoordinateReferenceSelector_TranslationY = 4,
        ChunkScan3dCoordinateReferenceSelector_TranslationZ = 5,
        NUM_CHUNKSCAN3DCOORDINATEREFERENCESELECTOR = 6
    };

    /** Values of the camera feature DeviceTapGeometry. */
    enum DeviceTapGeometryEnums
    {
        // The X part describes the taps across a line, and the Y part how lines are read. The list
        // is not sorted by number of taps, so a tap count cannot be derived from the value.
        DeviceTapGeometry_Geometry_1X_1Y = 0,
        DeviceTapGeometry_Geometry_1X2_1Y = 1,
        DeviceTapGeometry_Geometry_1X2_1Y2 = 2,
        DeviceTapGeometry_Geometry_2X_1Y = 3,
        DeviceTapGeometry_Geometry_2X_1Y2Geometry_2XE_1Y = 4,
        DeviceTapGeometry_Geometry_2XE_1Y2 = 5,
        DeviceTapGeometry_Geometry_2XM_1Y = 6,
        DeviceTapGeometry_Geometry_2XM_1Y2 = 7,
        DeviceTapGeometry_Geometry_1X_1Y2 = 8,
        DeviceTapGeometry_Geometry_1X_2YE = 9,
        DeviceTapGeometry_Geometry_1X3_1Y = 10,
        DeviceTapGeometry_Geometry_3X_1Y = 11,
        // Names without a Y part are meant for line-scan sensors, which have no second direction.
        // They stand in four runs, 12 to 18, 27 to 31, 36 to 39 and 43 to 44, so a single range
        // test does not find them.
        DeviceTapGeometry_Geometry_1X = 12,
        DeviceTapGeometry_Geometry_1X2 = 13,
        DeviceTapGeometry_Geometry_2X = 14,
        DeviceTapGeometry_Geometry_2XE = 15,
        DeviceTapGeometry_Geometry_2XM = 16,
        DeviceTapGeometry_Geometry_1X3 = 17,
        DeviceTapGeometry_Geometry_3X = 18,
        DeviceTapGeometry_Geometry_1X4_1Y = 19,
        DeviceTapGeometry_Geometry_4X_1Y = 20,
        DeviceTapGeometry_Geometry_2X2_1Y = 21,
        DeviceTapGeometry_Geometry_2X2E_1YGeometry_2X2M_1Y = 22,
        DeviceTapGeometry_Geometry_1X2_2YE = 23,
        DeviceTapGeometry_Geometry_2X_2YE = 24,
        DeviceTapGeometry_Geometry_2XE_2YE = 25,
        DeviceTapGeometry_Geometry_2XM_2YE = 26,
        DeviceTapGeometry_Geometry_1X4 = 27,
        DeviceTapGeometry_Geometry_4X = 28,
        DeviceTapGeometry_Geometry_2X2 = 29,
        DeviceTapGeometry_Geometry_2X2E = 30,
        DeviceTapGeometry_Geometry_2X2M = 31,
        DeviceTapGeometry_Geometry_1X8_1Y = 32,
        DeviceTapGeometry_Geometry_8X_1Y = 33,
        DeviceTapGeometry_Geometry_4X2_1Y = 34,
        DeviceTapGeometry_Geometry_2X2E_2YE = 35,
        DeviceTapGeometry_Geometry_1X8 = 36,
        DeviceTapGeometry_Geometry_8X = 37,
        DeviceTapGeometry_Geometry_4X2 = 38,
        DeviceTapGeometry_Geometry_4X2E = 39,
        DeviceTapGeometry_Geometry_4X2E_1Y = 40,
        DeviceTapGeometry_Geometry_1X10_1Y = 41,
        DeviceTapGeometry_Geometry_10X_1Y = 42,
        DeviceTapGeometry_Geometry_1X10 = 43,
        DeviceTapGeometry_Geometry_10X = 44,
        // The count is of names in this list, 0 to 44, and says nothing about how many geometries
        // a certain camera offers.
        NUM_DEVICETAPGEOMETRY = 45
    };

    /** Values of the camera feature GevPhysicalLinkConfiguration. */
    enum GevPhysicalLinkConfigurationEnums
    {
        // The layout that is asked for. The one in force is read from
        // GevCurrentPhysicalLinkConfiguration, which has the same numbers, so the two can be
        // compared after a cast.
        GevPhysicalLinkConfiguration_SingleLink = 0,
        GevPhysicalLinkConfiguration_MultiLink = 1,
        GevPhysicalLinkConfiguration_StaticLAG = 2,
        GevPhysicalLinkConfiguration_DynamicLAG = 3,
        NUM_GEVPHYSICALLINKCONFIGURATION = 4
    };

    /** Values of the camera feature GevCurrentPhysicalLinkConfiguration. */
    enum GevCurrentPhysicalLinkConfigurationEnums
    {
        // Can differ from the wanted configuration until the camera has been restarted or the link
        // set up again, so a match should be checked and not assumed.
        GevCurrentPhysicalLinkConfiguration_SingleLink = 0,
        GevCurrentPhysicalLinkConfiguration_MultiLink = 1,
        GevCurrentPhysicalLinkConfiguration_StaticLAG = 2,
        GevCurrentPhysicalLinkConfiguration_DynamicLAG = 3,
        NUM_GEVCURRENTPHYSICALLINKCONFIGURATION = 4
    };

    /** Values of the camera feature GevIPConfigurationStatus. */
    enum GevIPConfigurationStatusEnums
    {
        // Says how the present address was obtained. LLA at 3 is a self-assigned address from the
        // link-local range, which often shows that no DHCP server answered.
        GevIPConfigurationStatus_None = 0,
        GevIPConfigurationStatus_PersistentIP = 1,
        GevIPConfigurationStatus_DHCP = 2,
        GevIPConfigurationStatus_LLA = 3,
        // A forced address is temporary: it is lost when the camera restarts, and one of the other
        // methods applies again.
        GevIPConfigurationStatus_ForceIP = 4,
        NUM_GEVIPCONFIGURATIONSTATUS = 5
    };

    /** Values of the camera feature GevGVCPExtendedStatusCodesSelector. */
    enum GevGVCPExtendedStatusCodesSelectorEnums
    {
        // The value is a position and not a version: 1.1 is 0 and 2.0 is 1.
        GevGVCPExtendedStatusCodesSelector_Version1_1 = 0,
        GevGVCPExtendedStatusCodesSelector_Version2_0 = 1,
        NUM_GEVGVCPEXTENDEDSTATUSCODESSELECTOR = 2
    };

    /** Values of the camera feature GevGVSPExtendedIDMode. */
    enum GevGVSPExtendedIDModeEnums
    {
        // The extended mode widens the block number from 16 to 64 bits. With Off the number wraps
        // after 65535, so code that looks for lost frames has to expect the jump.
        GevGVSPExtendedIDMode_Off = 0,
        GevGVSPExtendedIDMode_On = 1,
        NUM_GEVGVSPEXTENDEDIDMODE = 2
    };

    /** Values of the camera feature ClConfiguration. */
    enum ClConfigurationEnums
    {
        // Base, Medium and Full carry 24, 48 and 64 data bits in parallel, and EightyBit carries
        // 80. The value is just the position of the entry.
        ClConfiguration_Base = 0,
        ClConfiguration_Medium = 1,
        ClConfiguration_Full = 2,
        // DualBase is two separate Base links, 2 * 24 = 48 bits, and thus less than Full although
        // its number is higher. The list is not sorted by bandwidth.
        ClConfiguration_DualBase = 3,
        ClConfiguration_EightyBit = 4,
        NUM_CLCONFIGURATION = 5
    };

    /** Values of the camera feature ClTimeSlotsCount. */
    enum ClTimeSlotsCountEnums
    {
        // The count is the value plus one: Three is 2. Writing the wanted number directly would
        // ask for one slot too many.
        ClTimeSlotsCount_One = 0,
        ClTimeSlotsCount_Two = 1,
        ClTimeSlotsCount_Three = 2,
        NUM_CLTIMESLOTSCOUNT = 3
    };

    /** Values of the camera feature CxpLinkConfigurationStatus. */
    enum CxpLinkConfigurationStatusEnums
    {
        // None and Pending take 0 and 1, so the links start at 2. Pending is not a result: code
        // that waits for the link has to go on reading until the value changes.
        CxpLinkConfigurationStatus_None = 0,
        CxpLinkConfigurationStatus_Pending = 1,
        // From here five speeds are listed for each number of lanes: value = 2 + 5 * (lanes - 1) +
        // speed index, with CXP1, CXP2, CXP3, CXP5 and CXP6 as 0 to 4. CXP5_X3 is 2 + 5 * 2 + 3 =
        // 15.
        CxpLinkConfigurationStatus_CXP1_X1 = 2,
        CxpLinkConfigurationStatus_CXP2_X1 = 3,
        CxpLinkConfigurationStatus_CXP3_X1 = 4,
        // There is no CXP4, so the digit in the name and the speed index part here: CXP5 has the
        // index 3 and CXP6 the index 4.
        CxpLinkConfigurationStatus_CXP5_X1 = 5,
        CxpLinkConfigurationStatus_CXP6_X1 = 6,
        CxpLinkConfigurationStatus_CXP1_X2 = 7,
        CxpLinkConfigurationStatus_CXP2_X2 = 8,
        CxpLinkConfigurationStatus_CXP3_X2 = 9,
        CxpLinkConfigurationStatus_CXP5_X2 = 10,
        CxpLinkConfigurationStatus_CXP6_X2 = 11,
        CxpLinkConfigurationStatus_CXP1_X3 = 12,
        CxpLinkConfigurationStatus_CXP2_X3 = 13,
        CxpLinkConfigurationStatus_CXP3_X3 = 14,
        CxpLinkConfigurationStatus_CXP5_X3 = 15,
        CxpLinkConfigurationStatus_CXP6_X3 = 16,
        CxpLinkConfigurationStatus_CXP1_X4 = 17,
        CxpLinkConfigurationStatus_CXP2_X4 = 18,
        CxpLinkConfigurationStatus_CXP3_X4 = 19,
        CxpLinkConfigurationStatus_CXP5_X4 = 20,
        CxpLinkConfigurationStatus_CXP6_X4 = 21,
        CxpLinkConfigurationStatus_CXP1_X5 = 22,
        CxpLinkConfigurationStatus_CXP2_X5 = 23,
        CxpLinkConfigurationStatus_CXP3_X5 = 24,
        CxpLinkConfigurationStatus_CXP5_X5 = 25,
        CxpLinkConfigurationStatus_CXP6_X5 = 26,
        CxpLinkConfigurationStatus_CXP1_X6 = 27,
        CxpLinkConfigurationStatus_CXP2_X6 = 28,
        CxpLinkConfigurationStatus_CXP3_X6 = 29,
        CxpLinkConfigurationStatus_CXP5_X6 = 30,
        CxpLinkConfigurationStatus_CXP6_X6 = 31,
        // Two states without a link and 6 * 5 combinations make 32.
        NUM_CXPLINKCONFIGURATIONSTATUS = 32
    };

    /** Values of the camera feature CxpLinkConfigurationPreferred. */
    enum CxpLinkConfigurationPreferredEnums
    {
        // Starts directly with the combinations, without None, Pending or Auto, so each value is 2
        // lower than in CxpLinkConfigurationStatus. CXP5_X3 is 13 here and 15 there.
        CxpLinkConfigurationPreferred_CXP1_X1 = 0,
        CxpLinkConfigurationPreferred_CXP2_X1 = 1,
        CxpLinkConfigurationPreferred_CXP3_X1 = 2,
        CxpLinkConfigurationPreferred_CXP5_X1 = 3,
        CxpLinkConfigurationPreferred_CXP6_X1 = 4,
        CxpLinkConfigurationPreferred_CXP1_X2 = 5,
        CxpLinkConfigurationPreferred_CXP2_X2 = 6,
        CxpLinkConfigurationPreferred_CXP3_X2 = 7,
        CxpLinkConfigurationPreferred_CXP5_X2 = 8,
        CxpLinkConfigurationPreferred_CXP6_X2 = 9,
        CxpLinkConfigurationPreferred_CXP1_X3 = 10,
        CxpLinkConfigurationPreferred_CXP2_X3 = 11,
        CxpLinkConfigurationPreferred_CXP3_X3 = 12,
        CxpLinkConfigurationPreferred_CXP5_X3 = 13,
        CxpLinkConfigurationPreferred_CXP6_X3 = 14,
        CxpLinkConfigurationPreferred_CXP1_X4 = 15,
        CxpLinkConfigurationPreferred_CXP2_X4 = 16,
        CxpLinkConfigurationPreferred_CXP3_X4 = 17,
        CxpLinkConfigurationPreferred_CXP5_X4 = 18,
        CxpLinkConfigurationPreferred_CXP6_X4 = 19,
        CxpLinkConfigurationPreferred_CXP1_X5 = 20,
        CxpLinkConfigurationPreferred_CXP2_X5 = 21,
        CxpLinkConfigurationPreferred_CXP3_X5 = 22,
        CxpLinkConfigurationPreferred_CXP5_X5 = 23,
        CxpLinkConfigurationPreferred_CXP6_X5 = 24,
        CxpLinkConfigurationPreferred_CXP1_X6 = 25,
        CxpLinkConfigurationPreferred_CXP2_X6 = 26,
        CxpLinkConfigurationPreferred_CXP3_X6 = 27,
        CxpLinkConfigurationPreferred_CXP5_X6 = 28,
        CxpLinkConfigurationPreferred_CXP6_X6 = 29,
        // Six numbers of lanes with five speeds each, 6 * 5 = 30.
        NUM_CXPLINKCONFIGURATIONPREFERRED = 30
    };

    /** Values of the camera feature CxpLinkConfiguration. */
    enum CxpLinkConfigurationEnums
    {
        // Auto takes the 0 and moves the combinations up by one against the preferred list and
        // down by one against the status list: CXP5_X3 is 14 here, 13 and 15 there. To check a
        // request against the status, add 1, except for Auto.
        CxpLinkConfiguration_Auto = 0,
        CxpLinkConfiguration_CXP1_X1 = 1,
        CxpLinkConfiguration_CXP2_X1 = 2,
        CxpLinkConfiguration_CXP3_X1 = 3,
        CxpLinkConfiguration_CXP5_X1 = 4,
        CxpLinkConfiguration_CXP6_X1 = 5,
        CxpLinkConfiguration_CXP1_X2 = 6,
        CxpLinkConfiguration_CXP2_X2 = 7,
        CxpLinkConfiguration_CXP3_X2 = 8,
        CxpLinkConfiguration_CXP5_X2 = 9,
        CxpLinkConfiguration_CXP6_X2 = 10,
        CxpLinkConfiguration_CXP1_X3 = 11,
        CxpLinkConfiguration_CXP2_X3 = 12,
        CxpLinkConfiguration_CXP3_X3 = 13,
        CxpLinkConfiguration_CXP5_X3 = 14,
        CxpLinkConfiguration_CXP6_X3 = 15,
        CxpLinkConfiguration_CXP1_X4 = 16,
        CxpLinkConfiguration_CXP2_X4 = 17,
        CxpLinkConfiguration_CXP3_X4 = 18,
        CxpLinkConfiguration_CXP5_X4 = 19,
        CxpLinkConfiguration_CXP6_X4 = 20,
        CxpLinkConfiguration_CXP1_X5 = 21,
        CxpLinkConfiguration_CXP2_X5 = 22,
        CxpLinkConfiguration_CXP3_X5 = 23,
        CxpLinkConfiguration_CXP5_X5 = 24,
        CxpLinkConfiguration_CXP6_X5 = 25,
        CxpLinkConfiguration_CXP1_X6 = 26,
        CxpLinkConfiguration_CXP2_X6 = 27,
        CxpLinkConfiguration_CXP3_X6 = 28,
        CxpLinkConfiguration_CXP5_X6 = 29,
        CxpLinkConfiguration_CXP6_X6 = 30,
        // Auto and the 30 combinations make 31. The three Cxp link lists differ in size, 30, 31
        // and 32, so each needs its own bound.
        NUM_CXPLINKCONFIGURATION = 31
    };

    /** Values of the camera feature CxpConnectionTestMode. */
    enum CxpConnectionTestModeEnums
    {
        // Off has to be restored before images are taken, since the link carries test data in the
        // other mode.
        CxpConnectionTestMode_Off = 0,
        CxpConnectionTestMode_Mode1 = 1,
        NUM_CXPCONNECTIONTESTMODE = 2
    };

    /** Values of the camera feature CxpPoCxpStatus. */
    enum CxpPoCxpStatusEnums
    {
        // Auto is 0 and Off is 1, so a zero value means that power over the cable is managed by
        // the camera side and not that it is off.
        CxpPoCxpStatus_Auto = 0,
        CxpPoCxpStatus_Off = 1,
        // Tripped means that the protection has cut the power. It differs from Off, which is a
        // chosen state, and calls for a look at the cable or the load before the power is switched
        // on again.
        CxpPoCxpStatus_Tripped = 2,
        NUM_CXPPOCXPSTATUS = 3
    };

} // namespace Corvantis

#endif // CORVANTIS_CAMERA_DEFS_H
