// Test controls of the typed enumeration classes (see features_enum_sim.h).
#include "features_enum_sim.h"

#include <memory>
#include <mutex>
#include <vector>

#include "CameraDefs.h"
#include "CorvGenApi/EnumerationTRef.h"
#include "Exception.h"
#include "TransportLayerDefs.h"
#include "genapi/Errors.h"
#include "genapi_enumt/EnumTables.h"

using namespace Corvantis;
using namespace Corvantis::GenApi;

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
    namespace
    {
        struct JournalState
        {
            std::mutex mutex;
            std::vector<std::string> calls;
            bool failArmed = false;
            int64_t failCode = 0;
            std::string failMessage;
            bool nullEntries = false;
        };

        JournalState& State()
        {
            static JournalState* s = new JournalState; // reached from objects that live until exit
            return *s;
        }

        /** Calls in progress on this thread: only the module's own call is recorded, not the ones it makes inside. */
        thread_local int t_depth = 0;

        struct Depth
        {
            const bool outer;
            Depth() : outer(t_depth == 0) { ++t_depth; }
            ~Depth() { --t_depth; }
        };

        /**
         * Records a call made from outside; throws when a failure is armed.  Returns
         * whether entries come back null.
         */
        bool Record(const Depth& depth, const std::string& call)
        {
            if (!depth.outer) return false;
            JournalState& s = State();
            std::unique_lock<std::mutex> guard(s.mutex);
            s.calls.push_back(call);
            if (s.failArmed)
            {
                s.failArmed = false;
                const int64_t code = s.failCode;
                const std::string message = s.failMessage;
                guard.unlock();
                throw Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, message.c_str(), static_cast<Error>(code));
            }
            return s.nullEntries;
        }

        const char* Flag(bool b) { return b ? "true" : "false"; }

        /** A typed node object that records the module's calls before running them. */
        template <typename EnumT> class JournalEnumeration : public CEnumerationTRef<EnumT>
        {
          public:
            void SetValue(EnumT Value, bool Verify = true)
            {
                Depth d;
                Record(d, "SetValue(" + std::to_string(static_cast<int>(Value)) + "," + Flag(Verify) + ")");
                CEnumerationTRef<EnumT>::SetValue(Value, Verify);
            }
            EnumT GetValue(bool Verify = false, bool IgnoreCache = false)
            {
                Depth d;
                Record(d, std::string("GetValue(") + Flag(Verify) + "," + Flag(IgnoreCache) + ")");
                return CEnumerationTRef<EnumT>::GetValue(Verify, IgnoreCache);
            }
            EnumT operator()()
            {
                Depth d;
                Record(d, "operator()()");
                return CEnumerationTRef<EnumT>::GetValue();
            }
            IEnumEntry* GetEntry(const EnumT Value)
            {
                Depth d;
                if (Record(d, "GetEntry(EnumT " + std::to_string(static_cast<int>(Value)) + ")")) return nullptr;
                return CEnumerationTRef<EnumT>::GetEntry(Value);
            }
            IEnumEntry* GetEntry(const int64_t IntValue)
            {
                Depth d;
                if (Record(d, "GetEntry(int64_t " + std::to_string(IntValue) + ")")) return nullptr;
                return CEnumerationTRef<EnumT>::GetEntry(IntValue);
            }
            IEnumEntry* GetCurrentEntry(bool Verify = false, bool IgnoreCache = false)
            {
                Depth d;
                if (Record(d, std::string("GetCurrentEntry(") + Flag(Verify) + "," + Flag(IgnoreCache) + ")")) return nullptr;
                return CEnumerationTRef<EnumT>::GetCurrentEntry(Verify, IgnoreCache);
            }
        };

        /** Objects made here; never destroyed, as proxies of them may outlive any test. */
        struct Keep
        {
            std::mutex mutex;
            std::vector<std::shared_ptr<void>> objects;
        };

        Keep& Kept()
        {
            static Keep* k = new Keep;
            return *k;
        }

        template <typename EnumT>
        void* Make(INodeMap* pNodeMap, const std::string& Name, const char* TypeName, bool Named, bool Journal)
        {
            if (!pNodeMap) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "No node map.");
            INode* node = pNodeMap->GetNode(GenICam::gcstring(Name.c_str()));
            if (!node || !dynamic_cast<IEnumeration*>(node))
                GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "The node map has no enumeration node '" + Name + "'.");
            std::shared_ptr<CEnumerationTRef<EnumT>> obj;
            if (Journal)
                obj = std::make_shared<JournalEnumeration<EnumT>>();
            else
                obj = std::make_shared<CEnumerationTRef<EnumT>>();
            if (Named)
                EnumTables::Bind(*obj, node, TypeName);
            else
                obj->SetReference(node);
            IEnumerationT<EnumT>* typed = obj.get();
            Keep& k = Kept();
            std::lock_guard<std::mutex> guard(k.mutex);
            k.objects.push_back(obj);
            return typed;
        }
    } // namespace

    void* MakeTypedEnumeration(INodeMap* pNodeMap, const std::string& Name, const std::string& TypeName, bool Named,
                               bool Journal)
    {
#define CORV_SIM_MAKE(E) \
    if (TypeName == #E) return Make<E>(pNodeMap, Name, #E, Named, Journal);
        CORV_SIM_FEATURE_ENUMS(CORV_SIM_MAKE)
#undef CORV_SIM_MAKE
        GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "No feature enumeration is named '" + TypeName + "'.");
    }

    std::string MangledTypeName(const std::string& TypeName)
    {
        return "_p_Corvantis__GenApi__IEnumerationTT_Corvantis__" + TypeName + "_t";
    }

    std::string EnumerationTypes()
    {
        size_t n = 0;
        const EnumTables::Table* t = EnumTables::All(n);
        std::string out;
        for (size_t i = 0; i < n; ++i) out += std::string(t[i].type) + "\n";
        return out;
    }

    std::string FeatureOf(const std::string& TypeName)
    {
        const EnumTables::Table* t = EnumTables::Find(TypeName.c_str());
        if (!t) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "No feature enumeration is named '" + TypeName + "'.");
        return t->feature;
    }

    std::string Journal()
    {
        JournalState& s = State();
        std::lock_guard<std::mutex> guard(s.mutex);
        std::string out;
        for (const std::string& call : s.calls) out += call + "\n";
        return out;
    }

    void ClearJournal()
    {
        JournalState& s = State();
        std::lock_guard<std::mutex> guard(s.mutex);
        s.calls.clear();
        s.failArmed = false;
        s.nullEntries = false;
    }

    void FailNextCall(int64_t Code, const std::string& Message)
    {
        JournalState& s = State();
        std::lock_guard<std::mutex> guard(s.mutex);
        s.failArmed = true;
        s.failCode = Code;
        s.failMessage = Message;
    }

    void SetNullEntries(bool Null)
    {
        JournalState& s = State();
        std::lock_guard<std::mutex> guard(s.mutex);
        s.nullEntries = Null;
    }
} // namespace CorvSimFeatureEnums
