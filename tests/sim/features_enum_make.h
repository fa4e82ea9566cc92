// The typed enumeration objects of features_enum_sim.cpp, made for each feature
// enumeration type. Their code, one class and more per type and kind, is compiled
// in FEATURE_ENUM_PARTS parts (features_enum_part*.cpp, each the types whose
// position in the list leaves that remainder), side by side.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "CameraDefs.h"
#include "CorvGenApi/EnumerationTRef.h"
#include "Exception.h"
#include "TransportLayerDefs.h"
#include "genapi/Errors.h"
#include "genapi_enumt/EnumTables.h"

// Every feature enumeration type.
#define CORV_SIM_FEATURE_ENUMS(X) \
    X(LUTSelectorEnums) \
    X(ExposureModeEnums) \
    X(AcquisitionModeEnums) \
    X(TriggerSourceEnums) \
    X(TriggerActivationEnums) \
    X(SensorShutterModeEnums) \
    X(TriggerModeEnums) \
    X(TriggerOverlapEnums) \
    X(TriggerSelectorEnums) \
    X(ExposureAutoEnums) \
    X(EventSelectorEnums) \
    X(EventNotificationEnums) \
    X(LogicBlockSelectorEnums) \
    X(LogicBlockLUTInputActivationEnums) \
    X(LogicBlockLUTInputSelectorEnums) \
    X(LogicBlockLUTInputSourceEnums) \
    X(LogicBlockLUTSelectorEnums) \
    X(ColorTransformationSelectorEnums) \
    X(RgbTransformLightSourceEnums) \
    X(ColorTransformationValueSelectorEnums) \
    X(DeviceRegistersEndiannessEnums) \
    X(DeviceScanTypeEnums) \
    X(DeviceCharacterSetEnums) \
    X(DeviceTLTypeEnums) \
    X(DevicePowerSupplySelectorEnums) \
    X(DeviceTemperatureSelectorEnums) \
    X(DeviceIndicatorModeEnums) \
    X(AutoExposureControlPriorityEnums) \
    X(AutoExposureMeteringModeEnums) \
    X(BalanceWhiteAutoProfileEnums) \
    X(AutoAlgorithmSelectorEnums) \
    X(AutoExposureTargetGreyValueAutoEnums) \
    X(AutoExposureLightingModeEnums) \
    X(GevIEEE1588StatusEnums) \
    X(GevIEEE1588ModeEnums) \
    X(GevIEEE1588ClockAccuracyEnums) \
    X(GevCCPEnums) \
    X(GevSupportedOptionSelectorEnums) \
    X(BlackLevelSelectorEnums) \
    X(BalanceWhiteAutoEnums) \
    X(GainAutoEnums) \
    X(BalanceRatioSelectorEnums) \
    X(GainSelectorEnums) \
    X(DefectCorrectionModeEnums) \
    X(UserSetSelectorEnums) \
    X(UserSetDefaultEnums) \
    X(SerialPortBaudRateEnums) \
    X(SerialPortParityEnums) \
    X(SerialPortSelectorEnums) \
    X(SerialPortStopBitsEnums) \
    X(SerialPortSourceEnums) \
    X(SequencerModeEnums) \
    X(SequencerConfigurationValidEnums) \
    X(SequencerSetValidEnums) \
    X(SequencerTriggerActivationEnums) \
    X(SequencerConfigurationModeEnums) \
    X(SequencerTriggerSourceEnums) \
    X(TransferQueueModeEnums) \
    X(TransferOperationModeEnums) \
    X(TransferControlModeEnums) \
    X(ChunkGainSelectorEnums) \
    X(ChunkSelectorEnums) \
    X(ChunkBlackLevelSelectorEnums) \
    X(ChunkPixelFormatEnums) \
    X(FileOperationStatusEnums) \
    X(FileOpenModeEnums) \
    X(FileOperationSelectorEnums) \
    X(FileSelectorEnums) \
    X(BinningSelectorEnums) \
    X(TestPatternGeneratorSelectorEnums) \
    X(TestPatternEnums) \
    X(PixelColorFilterEnums) \
    X(AdcBitDepthEnums) \
    X(DecimationHorizontalModeEnums) \
    X(BinningVerticalModeEnums) \
    X(PixelSizeEnums) \
    X(DecimationSelectorEnums) \
    X(ImageCompressionModeEnums) \
    X(BinningHorizontalModeEnums) \
    X(PixelFormatEnums) \
    X(DecimationVerticalModeEnums) \
    X(LineModeEnums) \
    X(LineSourceEnums) \
    X(LineInputFilterSelectorEnums) \
    X(UserOutputSelectorEnums) \
    X(LineFormatEnums) \
    X(LineSelectorEnums) \
    X(ExposureActiveModeEnums) \
    X(CounterTriggerActivationEnums) \
    X(CounterSelectorEnums) \
    X(CounterStatusEnums) \
    X(CounterTriggerSourceEnums) \
    X(CounterResetSourceEnums) \
    X(CounterEventSourceEnums) \
    X(CounterEventActivationEnums) \
    X(CounterResetActivationEnums) \
    X(DeviceTypeEnums) \
    X(DeviceConnectionStatusEnums) \
    X(DeviceLinkThroughputLimitModeEnums) \
    X(DeviceLinkHeartbeatModeEnums) \
    X(DeviceStreamChannelTypeEnums) \
    X(DeviceStreamChannelEndiannessEnums) \
    X(DeviceClockSelectorEnums) \
    X(DeviceSerialPortSelectorEnums) \
    X(DeviceSerialPortBaudRateEnums) \
    X(SensorTapsEnums) \
    X(SensorDigitizationTapsEnums) \
    X(RegionSelectorEnums) \
    X(RegionModeEnums) \
    X(RegionDestinationEnums) \
    X(ImageComponentSelectorEnums) \
    X(PixelFormatInfoSelectorEnums) \
    X(DeinterlacingEnums) \
    X(ImageCompressionRateOptionEnums) \
    X(ImageCompressionJPEGFormatOptionEnums) \
    X(AcquisitionStatusSelectorEnums) \
    X(ExposureTimeModeEnums) \
    X(ExposureTimeSelectorEnums) \
    X(GainAutoBalanceEnums) \
    X(BlackLevelAutoEnums) \
    X(BlackLevelAutoBalanceEnums) \
    X(WhiteClipSelectorEnums) \
    X(TimerSelectorEnums) \
    X(TimerStatusEnums) \
    X(TimerTriggerSourceEnums) \
    X(TimerTriggerActivationEnums) \
    X(EncoderSelectorEnums) \
    X(EncoderSourceAEnums) \
    X(EncoderSourceBEnums) \
    X(EncoderModeEnums) \
    X(EncoderOutputModeEnums) \
    X(EncoderStatusEnums) \
    X(EncoderResetSourceEnums) \
    X(EncoderResetActivationEnums) \
    X(SoftwareSignalSelectorEnums) \
    X(ActionUnconditionalModeEnums) \
    X(SourceSelectorEnums) \
    X(TransferSelectorEnums) \
    X(TransferTriggerSelectorEnums) \
    X(TransferTriggerModeEnums) \
    X(TransferTriggerSourceEnums) \
    X(TransferTriggerActivationEnums) \
    X(TransferStatusSelectorEnums) \
    X(TransferComponentSelectorEnums) \
    X(Scan3dDistanceUnitEnums) \
    X(Scan3dCoordinateSystemEnums) \
    X(Scan3dOutputModeEnums) \
    X(Scan3dCoordinateSystemReferenceEnums) \
    X(Scan3dCoordinateSelectorEnums) \
    X(Scan3dCoordinateTransformSelectorEnums) \
    X(Scan3dCoordinateReferenceSelectorEnums) \
    X(ChunkImageComponentEnums) \
    X(ChunkCounterSelectorEnums) \
    X(ChunkTimerSelectorEnums) \
    X(ChunkEncoderSelectorEnums) \
    X(ChunkEncoderStatusEnums) \
    X(ChunkExposureTimeSelectorEnums) \
    X(ChunkSourceIDEnums) \
    X(ChunkRegionIDEnums) \
    X(ChunkTransferStreamIDEnums) \
    X(ChunkScan3dDistanceUnitEnums) \
    X(ChunkScan3dOutputModeEnums) \
    X(ChunkScan3dCoordinateSystemEnums) \
    X(ChunkScan3dCoordinateSystemReferenceEnums) \
    X(ChunkScan3dCoordinateSelectorEnums) \
    X(ChunkScan3dCoordinateTransformSelectorEnums) \
    X(ChunkScan3dCoordinateReferenceSelectorEnums) \
    X(DeviceTapGeometryEnums) \
    X(GevPhysicalLinkConfigurationEnums) \
    X(GevCurrentPhysicalLinkConfigurationEnums) \
    X(GevIPConfigurationStatusEnums) \
    X(GevGVCPExtendedStatusCodesSelectorEnums) \
    X(GevGVSPExtendedIDModeEnums) \
    X(ClConfigurationEnums) \
    X(ClTimeSlotsCountEnums) \
    X(CxpLinkConfigurationStatusEnums) \
    X(CxpLinkConfigurationPreferredEnums) \
    X(CxpLinkConfigurationEnums) \
    X(CxpConnectionTestModeEnums) \
    X(CxpPoCxpStatusEnums) \
    X(StreamTypeEnum) \
    X(StreamBufferCountModeEnum) \
    X(StreamBufferHandlingModeEnum) \
    X(DeviceTypeEnum) \
    X(DeviceAccessStatusEnum) \
    X(GevCCPEnum) \
    X(GUIXMLLocationEnum) \
    X(GenICamXMLLocationEnum) \
    X(DeviceEndianessMechanismEnum) \
    X(DeviceCurrentSpeedEnum) \
    X(InterfaceTypeEnum) \
    X(POEStatusEnum) \
    X(FilterDriverStatusEnum) \
    X(TLTypeEnum)

namespace CorvSimFeatureEnums
{
    namespace detail
    {
        using namespace Corvantis;
        using namespace Corvantis::GenApi;

        // A type belongs to the part that equals its position modulo this number: position 1,
        // LUTSelectorEnums, goes to part 1 and position 4, TriggerSourceEnums, to part 0. Raising
        // it needs a further MakePart function for each new remainder, or the types with that
        // remainder have no maker.
        constexpr size_t FEATURE_ENUM_PARTS = 4;

// Puts a comma before each name, so the list expands to "void, LUTSelectorEnums,
// ExposureModeEnums, ...". The leading void takes index 0 and makes a type's tuple index equal to
// its position counted from 1. The tuple is used only as a list of types; no object of it is
// created, which void would not allow.
#define CORV_SIM_TYPE(E) , E
        using AllTypes = std::tuple<void CORV_SIM_FEATURE_ENUMS(CORV_SIM_TYPE)>;  // (position 0 unused)
#undef CORV_SIM_TYPE
        // The subtraction leaves out the void at index 0, so this is also the highest valid
        // position.
        constexpr size_t TYPE_COUNT = std::tuple_size<AllTypes>::value - 1;

        /** The position of TypeName in the list, from 1; 0 for none. */
        size_t TypePosition(const std::string& TypeName);

        /** Calls in progress on this thread: only the module's own call is recorded, not the ones it makes inside. */
        struct Depth
        {
            // Fixed when the object is built, so calls nested inside this one cannot change what
            // it reports to Record.
            const bool outer;
            Depth();
            ~Depth();
        };

        /**
         * Records a call made from outside; throws when a failure is armed.  Returns
         * whether entries come back null.
         */
        bool Record(const Depth& depth, const std::string& call);

        // The result is a plain character pointer, so a text built from it needs a std::string as
        // one of the first two operands, as in std::string("GetValue(") + Flag(Verify).
        const char* Flag(bool b);

        /** Keeps an object made here until the process ends, as proxies of it may outlive any test. */
        void Keep(std::shared_ptr<void> object);

        /** A typed node object that records the module's calls before running them. */
        template <typename EnumT> class JournalEnumeration : public CEnumerationTRef<EnumT>
        {
          public:
            void SetValue(EnumT Value, bool Verify = true)
            {
                // Must be built before Record and live until the method returns: calls that come
                // back to this object while the base class works then count as inner ones. The
                // other methods here follow the same order.
                Depth d;
                // Comes before the change, so an armed failure throws while the node still has its
                // old value. The enumeration value is written as its integer, so a value of 2
                // starts the entry with "SetValue(2,".
                Record(d, "SetValue(" + std::to_string(static_cast<int>(Value)) + "," + Flag(Verify) + ")");
                // The class name in front selects the base implementation; without it the method
                // would call itself without end.
                CEnumerationTRef<EnumT>::SetValue(Value, Verify);
            }
            EnumT GetValue(bool Verify = false, bool IgnoreCache = false)
            {
                Depth d;
                // The result of Record is ignored here because an enumeration value has no null
                // form; only the methods that return entries use it.
                Record(d, std::string("GetValue(") + Flag(Verify) + "," + Flag(IgnoreCache) + ")");
                return CEnumerationTRef<EnumT>::GetValue(Verify, IgnoreCache);
            }
            EnumT operator()()
            {
                Depth d;
                Record(d, "operator()()");
                // Goes straight to the base class, so the journal gets "operator()()" and no
                // additional "GetValue" line from the method above. The base class's default
                // arguments apply.
                return CEnumerationTRef<EnumT>::GetValue();
            }
            IEnumEntry* GetEntry(const EnumT Value)
            {
                Depth d;
                // The text names the parameter type, so the journal shows which overload was
                // chosen: value 3 gives "GetEntry(EnumT 3)" here and "GetEntry(int64_t 3)" below.
                // When entries are to come back null, the base class is not asked at all.
                if (Record(d, "GetEntry(EnumT " + std::to_string(static_cast<int>(Value)) + ")")) return nullptr;
                return CEnumerationTRef<EnumT>::GetEntry(Value);
            }
            // Hiding works by name, so a GetEntry declared in this class hides those of the base
            // class; both overloads are therefore repeated here.
            IEnumEntry* GetEntry(const int64_t IntValue)
            {
                Depth d;
                if (Record(d, "GetEntry(int64_t " + std::to_string(IntValue) + ")")) return nullptr;
                return CEnumerationTRef<EnumT>::GetEntry(IntValue);
            }
            IEnumEntry* GetCurrentEntry(bool Verify = false, bool IgnoreCache = false)
            {
                Depth d;
                // Recorded with both flags as received, defaults included, so a call without
                // arguments leaves the same entry as one that passes false twice.
                if (Record(d, std::string("GetCurrentEntry(") + Flag(Verify) + "," + Flag(IgnoreCache) + ")")) return nullptr;
                return CEnumerationTRef<EnumT>::GetCurrentEntry(Verify, IgnoreCache);
            }
        };

        template <typename EnumT>
        void* Make(INodeMap* pNodeMap, const std::string& Name, const char* TypeName, bool Named, bool Journal)
        {
            // The checks run before anything is created, so a failed call leaves no object behind
            // in Keep.
            if (!pNodeMap) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "No node map.");
            INode* node = pNodeMap->GetNode(GenICam::gcstring(Name.c_str()));
            // An unknown name and a node of another kind give the same error; the null test comes
            // first only to spare the cast.
            if (!node || !dynamic_cast<IEnumeration*>(node))
                GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "The node map has no enumeration node '" + Name + "'.");
            // Held through the base type so that both kinds share the code below. make_shared
            // remembers the type it really built, so the journaling object is destroyed as what it
            // is, even once it is held as shared_ptr<void>.
            std::shared_ptr<CEnumerationTRef<EnumT>> obj;
            if (Journal)
                obj = std::make_shared<JournalEnumeration<EnumT>>();
            else
                obj = std::make_shared<CEnumerationTRef<EnumT>>();
            // TypeName matters only for a named object, which is bound through EnumTables; an
            // unnamed one just gets its node, and TypeName goes unused.
            if (Named)
                EnumTables::Bind(*obj, node, TypeName);
            else
                obj->SetReference(node);
            // Converted to the interface before it becomes void*, since the address of a base can
            // differ from that of the object. Whoever receives the void* must cast it back to
            // IEnumerationT of the same enumeration type and to nothing else.
            IEnumerationT<EnumT>* typed = obj.get();
            // Needed before the return: obj is the sole owner so far, and without this the object
            // would be destroyed here and the returned pointer would dangle.
            Keep(obj);
            return typed;
        }

        /** The object of the type at Position when that lies in part Part; else none (and no code for it). */
        template <size_t Part, size_t P>
        void* MakeAt(INodeMap* pNodeMap, const std::string& Name, const char* TypeName, bool Named, bool Journal)
        {
            // The branch not taken is never instantiated, which is what keeps the classes of other
            // parts' types out of this part's code. The test P > 0 is needed because 0 % 4 is 0,
            // so part 0 would otherwise try to build Make for void.
            if constexpr (P > 0 && P % FEATURE_ENUM_PARTS == Part)
                return Make<std::tuple_element_t<P, AllTypes>>(pNodeMap, Name, TypeName, Named, Journal);
            else
                return nullptr;
        }

        // Turns a position known only at run time into a template argument by comparing it with
        // each index of the sequence in turn.
        template <size_t Part, size_t... P>
        void* MakeAmong(std::index_sequence<P...>, size_t Position, INodeMap* pNodeMap, const std::string& Name,
                        const char* TypeName, bool Named, bool Journal)
        {
            // The fold below tries the indexes in order and stops at the first match, as || does;
            // the ", true" ends the search even if MakeAt returned null. For Position 6 in part 2,
            // indexes 0 to 5 fail, then 6 matches and, as 6 % 4 is 2, a SensorShutterModeEnums
            // object is made.
            void* made = nullptr;
            (void)((P == Position ? (made = MakeAt<Part, P>(pNodeMap, Name, TypeName, Named, Journal), true) : false) ||
                   ...);
            // Still null for position 0, for a position beyond the list and for one that lies in
            // another part. A missing node map or node is different: Make throws for those.
            return made;
        }

        /** A part's maker: the object of the type at Position, which lies in that part. */
        template <size_t Part>
        void* MakeInPart(size_t Position, INodeMap* pNodeMap, const std::string& Name, const char* TypeName, bool Named,
                         bool Journal)
        {
            // The sequence must have one more index than there are types, as it starts at 0 for
            // the void entry; without the + 1 the last type in the list could never be made.
            return MakeAmong<Part>(std::make_index_sequence<TYPE_COUNT + 1>(), Position, pNodeMap, Name, TypeName, Named,
                                   Journal);
        }

        using PartMaker = void* (*)(size_t, INodeMap*, const std::string&, const char*, bool, bool);
        // These four share the signature of PartMaker, so pointers to them fit in one table
        // indexed by Position % FEATURE_ENUM_PARTS. The enumeration type does not appear in the
        // signature, which is why the result is a void*.
        void* MakePart0(size_t, INodeMap*, const std::string&, const char*, bool, bool);
        void* MakePart1(size_t, INodeMap*, const std::string&, const char*, bool, bool);
        void* MakePart2(size_t, INodeMap*, const std::string&, const char*, bool, bool);
        void* MakePart3(size_t, INodeMap*, const std::string&, const char*, bool, bool);
    } // namespace detail
} // namespace CorvSimFeatureEnums
