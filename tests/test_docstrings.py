"""Documentation strings of the module functions.

The table below holds every documentation string that users' reference quotes,
written as it is quoted.  Functions that the module does not have yet are skipped
with that reason, so the table comes into use as the subsystems land.
"""
import os
import shutil
import subprocess
import sys

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import docstrings  # noqa: E402

FIXTURES = os.path.join(ROOT, "tests", "fixtures", "docstrings")


def parse_doc(doc):
    """Splits a documentation string into [(signature, [parameter lines])] and SDK text."""
    if doc is None or not doc.startswith("\n"):
        return [(doc, [])], None
    lines = doc[1:].split("\n")
    variants, i = [], 0
    while i < len(lines):
        if lines[i] == "":
            rest = "\n".join(lines[i + 1:])
            return variants, rest or None
        sig, params = lines[i], []
        i += 1
        if lines[i:i + 3] == ["", "Parameters", "----------"]:
            i += 3
            while lines[i] != "":
                params.append(lines[i])
                i += 1
            i += 1
        variants.append((sig, params))
    return variants, None


def V(sig, *params):
    return (sig, list(params))


E = "ChunkGainSelectorEnums"
ESELF = "self: Corvantis::GenApi::IEnumerationT< %s > *" % E
CP = "Corvantis::GenApi::CPointer< IInteger,IBase >"
CAMPTR = "self: Corvantis::BasePtr< Camera,ICameraBase > *"

# function -> exact documentation string, as quoted.
EXACT = {
    "System_GetInstance": "System_GetInstance() -> SystemPtr",
    "new_ESignClass": "new_ESignClass() -> ESignClass",
    "new_Version_t": "new_Version_t() -> Version_t",
    "new_LibraryVersion": "new_LibraryVersion() -> LibraryVersion",
    "gcstring__npos": "gcstring__npos() -> size_t",
    "IEnumerationT_%s_SetValue" % E:
        "\nSetValue(Value, Verify=True)\n\nParameters\n----------\nValue: enum Corvantis::%s\nVerify: bool\n\n"
        "IEnumerationT_%s_SetValue(self, Value)\n\nParameters\n----------\n%s\nValue: enum Corvantis::%s\n\n"
        % (E, E, ESELF, E),
    "IEnumerationT_%s_GetValue" % E:
        "\nGetValue(Verify=False, IgnoreCache=False) -> Corvantis::%s\n\nParameters\n----------\nVerify: bool\n"
        "IgnoreCache: bool\n\nGetValue(Verify=False) -> Corvantis::%s\n\nParameters\n----------\nVerify: bool\n\n"
        "IEnumerationT_%s_GetValue(self) -> Corvantis::%s\n\nParameters\n----------\n%s\n\n" % (E, E, E, E, ESELF),
    "IEnumerationT_%s___call__" % E:
        "\nIEnumerationT_%s___call__(self) -> Corvantis::%s\n\nParameters\n----------\n%s\n\n" % (E, E, ESELF),
    "IEnumerationT_%s_GetEntry" % E:
        "\nGetEntry(IntValue) -> IEnumEntry\n\nParameters\n----------\nIntValue: int64_t const\n\n"
        "IEnumerationT_%s_GetEntry(self, Value) -> IEnumEntry\n\nParameters\n----------\n%s\n"
        "Value: enum Corvantis::%s const\n\n" % (E, ESELF, E),
    "IEnumerationT_%s_GetCurrentEntry" % E:
        "\nGetCurrentEntry(Verify=False, IgnoreCache=False) -> IEnumEntry\n\nParameters\n----------\nVerify: bool\n"
        "IgnoreCache: bool\n\nGetCurrentEntry(Verify=False) -> IEnumEntry\n\nParameters\n----------\nVerify: bool\n\n"
        "IEnumerationT_%s_GetCurrentEntry(self) -> IEnumEntry\n\nParameters\n----------\n%s\n\n" % (E, ESELF),
    "delete_Camera": "\ndelete_Camera(self)\n\nParameters\n----------\nself: Corvantis::Camera *\n\n\n"
                     "Corvantis::Camera::~Camera() \n",
    "Camera_Init": "\nCamera_Init(self)\n\nParameters\n----------\nself: Corvantis::Camera *\n\n\n"
                   "void\nCorvantis::Camera::Init() \n",
    "Camera_ExposureTime_set": "\nCamera_ExposureTime_set(self, ExposureTime)\n\nParameters\n----------\n"
                               "self: Corvantis::Camera *\nExposureTime: Corvantis::GenApi::IFloat &\n\n",
    "Camera_ExposureTime_get": "\nCamera_ExposureTime_get(self) -> IFloat\n\nParameters\n----------\n"
                               "self: Corvantis::Camera *\n\n",
    "_SWIG_CamPtr_ExposureTime_set": "\n_SWIG_CamPtr_ExposureTime_set(self, ExposureTime)\n\nParameters\n----------\n"
                                     + CAMPTR + "\nExposureTime: Corvantis::GenApi::IFloat &\n\n",
    "_SWIG_CamPtr_LUTSelector_get": "\n_SWIG_CamPtr_LUTSelector_get(self) -> IEnumerationT_LUTSelectorEnums\n\n"
                                    "Parameters\n----------\n" + CAMPTR + "\n\n",
    "_SWIG_CamPtr_get": "\n_SWIG_CamPtr_get(self) -> Camera\n\nParameters\n----------\n"
                        "self: Corvantis::BasePtr< Camera,ICameraBase > const *\n\n",
    "_SWIG_CamPtr_ExposureTime_get": "\n_SWIG_CamPtr_ExposureTime_get(self) -> IFloat\n\nParameters\n----------\n"
                                     + CAMPTR + "\n\n",
    "new_CIntegerPtr": "\nCIntegerPtr()\nnew_CIntegerPtr(pB) -> CIntegerPtr\n\nParameters\n----------\n"
                       "pB: Corvantis::GenApi::IBase *\n\n\nCorvantis::GenApi::CPointer< T, B >::CPointer(B *pB)\n\n"
                       "Constructor from INode pointer type. \n",
    "delete_CIntegerPtr": "\ndelete_CIntegerPtr(self)\n\nParameters\n----------\nself: %s *\n\n\n"
                          "virtual Corvantis::GenApi::CPointer< T, B >::~CPointer(void) \n" % CP,
    "CIntegerPtr___ref__": "\nCIntegerPtr___ref__(self) -> IInteger\n\nParameters\n----------\nself: %s const *\n\n" % CP,
    "CIntegerPtr___call__": "\nCIntegerPtr___call__(self) -> IInteger\n\nParameters\n----------\nself: %s const *\n\n" % CP,
    "CIntegerPtr___deref__": "\nCIntegerPtr___deref__(self) -> IInteger\n\nParameters\n----------\nself: %s const *\n\n" % CP,
    "CIntegerPtr_IsValid": "\nCIntegerPtr_IsValid(self) -> bool\n\nParameters\n----------\nself: %s const *\n\n\nbool\n"
                           "Corvantis::GenApi::CPointer< T, B >::IsValid() const  throw () true if\n"
                           "the pointer is valid \n" % CP,
    "CIntegerPtr___nonzero__": "\nCIntegerPtr___nonzero__(self) -> bool\n\nParameters\n----------\nself: %s const *\n\n" % CP,
    "new_CFloatPtr": "\nCFloatPtr()\nnew_CFloatPtr(pB) -> CFloatPtr\n\nParameters\n----------\npB: Corvantis::GenApi::IBase *"
                     "\n\n\nCorvantis::GenApi::CFloatPtr::CFloatPtr(IBase *pB)\n\nConstructor from IBase pointer type. \n",
    "CIntegerPtr___eq__":
        "\n__eq__(pT) -> bool\n\nParameters\n----------\npT: Corvantis::GenApi::IInteger *\n\n__eq__(rT) -> bool\n\n"
        "Parameters\n----------\nrT: Corvantis::GenApi::CPointer< Corvantis::GenApi::IInteger,Corvantis::GenApi::IBase > "
        "const &\n\nCIntegerPtr___eq__(self, nMustBeNull) -> bool\n\nParameters\n----------\nself: %s const *\n"
        "nMustBeNull: int\n\n" % CP,
    "CIntegerPtr___ne__":
        "\n__ne__(rT) -> bool\n\nParameters\n----------\nrT: Corvantis::GenApi::CPointer< Corvantis::GenApi::IInteger,"
        "Corvantis::GenApi::IBase > const &\n\n__ne__(pT) -> bool\n\nParameters\n----------\npT: Corvantis::GenApi::"
        "IInteger *\n\n__ne__(nMustBeNull) -> bool\n\nParameters\n----------\nnMustBeNull: long const\n\n__ne__(nMust"
        "BeNull) -> bool\n\nParameters\n----------\nnMustBeNull: int const\n\nCIntegerPtr___ne__(self, nullPtr) -> bool"
        "\n\nParameters\n----------\nself: %s const *\nnullPtr: std::nullptr_t const\n\n" % CP,
    "CIntegerPtr_GetMin": "\nCIntegerPtr_GetMin(self) -> int64_t\n\nParameters\n----------\nself: %s *\n\n" % CP,
    "CNodePtr_InvalidateNode": "\nCNodePtr_InvalidateNode(self)\n\nParameters\n----------\n"
                               "self: Corvantis::GenApi::CPointer< INode,IBase > *\n\n",
    "CIntegerPtr_GetNode": "\nCIntegerPtr_GetNode(self) -> INode\n\nParameters\n----------\nself: %s *\n\n" % CP,
    "CIntegerPtr_GetNodeMap": "\nCIntegerPtr_GetNodeMap(self) -> INodeMap\n\nParameters\n----------\n"
                              "self: %s const *\n\n" % CP,
    "CFloatPtr_GetIntAlias": "\nCFloatPtr_GetIntAlias(self) -> IInteger\n\nParameters\n----------\nself: Corvantis::"
                             "GenApi::CFloatPtr *\n\n\nIInteger* Corvantis::GenApi::CFloatPtr::GetIntAlias()\n\n"
                             "gets the interface of an integer alias node. \n",
    "CFloatPtr_GetEnumAlias": "\nCFloatPtr_GetEnumAlias(self) -> IEnumeration\n\nParameters\n----------\nself: Corvantis::"
                              "GenApi::CFloatPtr *\n\n\nIEnumeration* Corvantis::GenApi::CFloatPtr::GetEnumAlias()\n\n"
                              "gets the interface of an enum alias node. \n",
    "CSelectorPtr_GetSelectedFeatures": "\nCSelectorPtr_GetSelectedFeatures(self, arg3)\n\nParameters\n----------\n"
                                        "self: Corvantis::GenApi::CPointer< ISelector,IBase > const *\n"
                                        "arg2: FeatureList_t &\n\n",
    "CSelectorPtr_GetSelectingFeatures": "\nCSelectorPtr_GetSelectingFeatures(self, arg3)\n\nParameters\n----------\n"
                                         "self: Corvantis::GenApi::CPointer< ISelector,IBase > const *\n"
                                         "arg2: FeatureList_t &\n\n",
}
# The stream and device records quote the prototype broken before its parameter
# only; the system and interface records quote it broken inside the namespace
# name as well, after its eighth character.
for _rec, _ns in (("TransportLayerSystem", "Corvanti\ns::"), ("TransportLayerInterface", "Corvanti\ns::"),
                  ("TransportLayerStream", "Corvantis::"), ("TransportLayerDevice", "Corvantis::")):
    EXACT["new_" + _rec] = (
        "\nnew_%s(nodeMapTLDevice) -> %s\n\nParameters\n----------\nnodeMapTLDevice: Corvantis::GenApi::INodeMap *\n"
        "\n\n%s%s::%s(GenApi::INodeMap\n*nodeMapTLDevice) \n" % (_rec, _rec, _ns, _rec, _rec))
for _rec in ("TransportLayerSystem", "TransportLayerInterface", "TransportLayerStream", "TransportLayerDevice"):
    EXACT["delete_" + _rec] = ("\ndelete_%s(self)\n\nParameters\n----------\nself: Corvantis::%s *\n\n\n"
                               "Corvantis::%s::~%s() \n" % (_rec, _rec, _rec, _rec))

# function -> (variants, sdk): a variant is a signature alone (its parameter lines are
# not quoted) or V(signature, *parameter lines); sdk True/False when the quote says
# whether the SDK's prototype and comment follow.  partial: the quoted variants are
# the first and last ones only.
VARIANTS = {
    "new_SystemPtr": ([V("SystemPtr()"), V("SystemPtr(arg2)", "arg2: int const"),
                       V("SystemPtr(arg2)", "arg2: long const"),
                       V("new_SystemPtr(arg2) -> SystemPtr", "arg1: std::nullptr_t const")], True),
    "new__SWIG_SysPtr": ([V("_SWIG_SysPtr()"), V("new__SWIG_SysPtr(other) -> _SWIG_SysPtr",
                                                 "other: Corvantis::BasePtr< Corvantis::ISystem > const &")], True),
    "_SWIG_SysPtr___deref__": ([V("_SWIG_SysPtr___deref__(self) -> ISystem",
                                  "self: Corvantis::BasePtr< ISystem > const *")], None),
    "_SWIG_SysPtr_get": ([V("_SWIG_SysPtr_get(self) -> ISystem", "self: Corvantis::BasePtr< ISystem > const *")], None),
    "_SWIG_SysPtr_IsValid": ([V("_SWIG_SysPtr_IsValid(self) -> bool",
                                "self: Corvantis::BasePtr< ISystem > const *")], True),
    "_SWIG_SysPtr___nonzero__": ([V("_SWIG_SysPtr___nonzero__(self) -> bool",
                                    "self: Corvantis::BasePtr< ISystem > const *")], None),
    "_SWIG_SysPtr___eq__": ([V("__eq__(rT) -> bool", "rT: Corvantis::BasePtr< Corvantis::ISystem > const &"),
                             V("__eq__(arg2) -> bool", "arg2: std::nullptr_t"),
                             V("__eq__(nMustBeNull) -> bool", "nMustBeNull: int"),
                             V("_SWIG_SysPtr___eq__(self, nMustBeNull) -> bool",
                               "self: Corvantis::BasePtr< ISystem > const *", "nMustBeNull: long")], None),
    "new_LoggingEventDataPtr": ([V("LoggingEventDataPtr()"), V("LoggingEventDataPtr(arg2)", "arg2: int const"),
                                 V("LoggingEventDataPtr(arg2)", "arg2: long const"),
                                 "new_LoggingEventDataPtr(arg2) -> LoggingEventDataPtr"], None),
    "ISystem_ReleaseInstance": ([V("ISystem_ReleaseInstance(self)", "self: Corvantis::ISystem *")], False),
    "ISystem_RegisterEventHandler": ([V("ISystem_RegisterEventHandler(self, evtHandlerToRegister)",
                                        "self: Corvantis::ISystem *",
                                        "evtHandlerToRegister: Corvantis::EventHandler &")], False),
    "ISystem_UnregisterEventHandler": ([V("ISystem_UnregisterEventHandler(self, evtHandlerToUnregister)",
                                          "self: Corvantis::ISystem *",
                                          "evtHandlerToUnregister: Corvantis::EventHandler &")], False),
    "ISystem_RegisterLoggingEventHandler": ([V("ISystem_RegisterLoggingEventHandler(self, handler)",
                                               "self: Corvantis::ISystem *",
                                               "handler: Corvantis::LoggingEventHandler &")], False),
    "ISystem_SetLoggingEventPriorityLevel": ([V("ISystem_SetLoggingEventPriorityLevel(self, level)",
                                                "self: Corvantis::ISystem *",
                                                "level: enum Corvantis::CorvantisLogLevel")], False),
    "ISystem_IsInUse": ([V("ISystem_IsInUse(self) -> bool", "self: Corvantis::ISystem *")], False),
    "ISystem_GetLoggingEventPriorityLevel": ([V("ISystem_GetLoggingEventPriorityLevel(self) -> "
                                                "Corvantis::CorvantisLogLevel", "self: Corvantis::ISystem *")], False),
    "ISystem_GetLibraryVersion": ([V("ISystem_GetLibraryVersion(self) -> LibraryVersion",
                                     "self: Corvantis::ISystem *")], False),
    "ISystem_GetTLNodeMap": ([V("ISystem_GetTLNodeMap(self) -> INodeMap", "self: Corvantis::ISystem const *")], False),
    "ISystem_TLSystem_get": ([V("ISystem_TLSystem_get(self) -> TransportLayerSystem",
                                "self: Corvantis::ISystem *")], False),
    "ISystem_GetCameras": ([V("GetCameras(updateInterfaces=True, updateCameras=True) -> CameraList",
                              "updateInterfaces: bool", "updateCameras: bool"),
                            V("GetCameras(updateInterfaces=True) -> CameraList", "updateInterfaces: bool"),
                            V("ISystem_GetCameras(self) -> CameraList", "self: Corvantis::ISystem *")], False),
    "ISystem_GetInterfaces": ([V("GetInterfaces(updateInterface=True) -> InterfaceList", "updateInterface: bool"),
                               "ISystem_GetInterfaces(self) -> InterfaceList"], False),
    "ISystem_UpdateCameras": ([V("UpdateCameras(updateInterfaces=True) -> bool", "updateInterfaces: bool"),
                               "ISystem_UpdateCameras(self) -> bool"], False),
    "System_ReleaseInstance": (["System_ReleaseInstance(self)"], True),
    "System_IsInUse": (["System_IsInUse(self) -> bool"], True),
    "IInterface_SendActionCommand": ([
        V("SendActionCommand(deviceKey, groupKey, groupMask, actionTime=0, pResultSize=None, results=0)",
          "deviceKey: unsigned int", "groupKey: unsigned int", "groupMask: unsigned int",
          "actionTime: unsigned long long", "pResultSize: unsigned int *",
          "results: Corvantis::ActionCommandResult []"),
        V("SendActionCommand(deviceKey, groupKey, groupMask, actionTime=0, pResultSize=None)",
          "deviceKey: unsigned int", "groupKey: unsigned int", "groupMask: unsigned int",
          "actionTime: unsigned long long", "pResultSize: unsigned int *"),
        V("SendActionCommand(deviceKey, groupKey, groupMask, actionTime=0)",
          "deviceKey: unsigned int", "groupKey: unsigned int", "groupMask: unsigned int",
          "actionTime: unsigned long long"),
        "IInterface_SendActionCommand(self, deviceKey, groupKey, groupMask)"], None),
    "LibraryVersion_major_get": (["LibraryVersion_major_get(self) -> unsigned int"], None),
    "LibraryVersion_major_set": (["LibraryVersion_major_set(self, major)"], None),
    "ActionCommandResult_Status_get": (["ActionCommandResult_Status_get(self) -> Corvantis::ActionCommandStatus"], None),
    "IInterface_UpdateCameras": (["IInterface_UpdateCameras(self) -> bool"], False),
    "IInterface_GetTLNodeMap": (["IInterface_GetTLNodeMap(self) -> INodeMap"], False),
    "IInterface_RegisterEventHandler": (["IInterface_RegisterEventHandler(self, evtHandlerToRegister)"], False),
    "IInterface_UnregisterEventHandler": (["IInterface_UnregisterEventHandler(self, evtHandlerToUnregister)"], False),
    "IInterface_IsInUse": (["IInterface_IsInUse(self) -> bool"], False),
    "IInterface_IsValid": (["IInterface_IsValid(self) -> bool"], False),
    "IInterface_TLInterface_get": (["IInterface_TLInterface_get(self) -> TransportLayerInterface"], False),
    "delete_IInterface": (["delete_IInterface(self)"], False),
    "IInterface_GetCameras": ([V("GetCameras(updateCameras=True) -> CameraList", "updateCameras: bool"),
                               "IInterface_GetCameras(self) -> CameraList"], False),
    "ICameraList_GetByIndex": (["ICameraList_GetByIndex(self, index) -> CameraPtr"], None),
    "new_CameraList": ([V("CameraList()"), V("new_CameraList(arg2, iface) -> CameraList", "self: PyObject *",
                                             "iface: Corvantis::CameraList const &")], True),
    "new_InterfaceList": (["InterfaceList()", "new_InterfaceList(arg2, iface) -> InterfaceList"], True),
    "CameraBase_GetNextImage": ([V("GetNextImage(grabTimeout, streamID=0) -> ImagePtr", "grabTimeout: uint64_t",
                                   "streamID: uint64_t"),
                                 V("GetNextImage(grabTimeout) -> ImagePtr", "grabTimeout: uint64_t"),
                                 "CameraBase_GetNextImage(self) -> ImagePtr"], True),
    "ICameraBase_GetNextImage": (["GetNextImage(grabTimeout, streamID=0) -> ImagePtr",
                                  "GetNextImage(grabTimeout) -> ImagePtr",
                                  "ICameraBase_GetNextImage(self) -> ImagePtr"], False),
    "CameraBase_Init": (["CameraBase_Init(self)"], True),
    "_SWIG_CamPtr_Init": (["_SWIG_CamPtr_Init(self)"], True),
    "ICameraBase_Init": (["ICameraBase_Init(self)"], False),
    "CorvUpdate_SetProgCallback": ([V("CorvUpdate_SetProgCallback(progressCallbackFunction)",
                                      "progressCallbackFunction: CorvUpdate::UpdatorProgressCallback")], None),
    "CorvUpdate_SetMsgCallback": ([V("CorvUpdate_SetMsgCallback(messageCallbackFunction)",
                                     "messageCallbackFunction: CorvUpdate::UpdatorMessageCallback")], None),
    "UpdateFirmwareConsole": ([V("UpdateFirmwareConsole(numArgs) -> int", "numArgs: unsigned int")], None),
    "UpdateFirmwareGUI": ([V("UpdateFirmwareGUI(args) -> int", "args: std::string")], None),
    "UpdateFirmware": ([V("UpdateFirmware(args) -> int", "args: std::vector< std::string >")], None),
    "GetErrorMessage": ([V("GetErrorMessage() -> char const *")], None),
    "new_gcstring": (["gcstring()", "gcstring(pc)", "gcstring(pc, n)", "gcstring(count, ch)",
                      "new_gcstring(str) -> gcstring"], None),
    "gcstring_append": (["append(str) -> gcstring", "gcstring_append(self, count, ch) -> gcstring"], None),
    "gcstring_assign": (["assign(str) -> gcstring", "assign(count, ch) -> gcstring", "assign(pc) -> gcstring",
                         "gcstring_assign(self, pc, n) -> gcstring"], None),
    "gcstring___eq__": (["__eq__(str) -> bool", "gcstring___eq__(self, pc) -> bool"], None),
    "gcstring___ne__": (["__ne__(str) -> bool", "gcstring___ne__(self, pc) -> bool"], None),
    "gcstring___lt__": (["gcstring___lt__(self, str) -> bool"], None),
    "gcstring___gt__": (["gcstring___gt__(self, str) -> bool"], None),
    "gcstring_substr": (["substr(offset=0, count) -> gcstring", "substr(offset=0) -> gcstring",
                         "gcstring_substr(self) -> gcstring"], None),
    "gcstring_find": ({"partial": ["find(ch, offset=0) -> size_t"]}, None),
    "Version_t_Major_set": ([V("Version_t_Major_set(self, Major)", "self: Corvantis::GenICam::Version_t *",
                               "Major: uint16_t")], None),
    "Version_t_Major_get": (["Version_t_Major_get(self) -> uint16_t"], None),
    "new_int64_autovector_t": (["int64_autovector_t()", "int64_autovector_t(obj)",
                                "new_int64_autovector_t(n) -> int64_autovector_t"], True),
    "int64_autovector_t_size": (["int64_autovector_t_size(self) -> size_t"], True),
    "delete_int64_autovector_t": (["delete_int64_autovector_t(self)"], True),
    "int64_autovector_t___getitem__": (["int64_autovector_t___getitem__(self, i) -> int64_t"], None),
    "double_autovector_t___getitem__": (["double_autovector_t___getitem__(self, i) -> double"], None),
    "int64_autovector_t___len__": (["int64_autovector_t___len__(self) -> size_t"], None),
    "SetGenICamCLProtocolFolder": ([V("SetGenICamCLProtocolFolder(path)",
                                      "path: Corvantis::GenICam::gcstring const &")], True),
    "SetGenICamLogConfig": ([V("SetGenICamLogConfig(path)", "path: Corvantis::GenICam::gcstring const &")], True),
    "SetGenICamCacheFolder": ([V("SetGenICamCacheFolder(path)", "path: Corvantis::GenICam::gcstring const &")], True),
    "DoesEnvironmentVariableExist": ([V("DoesEnvironmentVariableExist(VariableName) -> bool",
                                        "VariableName: Corvantis::GenICam::gcstring const &")], True),
    "ThrowBadAlloc": ([V("ThrowBadAlloc()")], True),
    "ReplaceEnvironmentVariables": ([V("ReplaceEnvironmentVariables(Buffer, ReplaceBlankBy20=False)",
                                       "Buffer: Corvantis::GenICam::gcstring &", "ReplaceBlankBy20: bool"),
                                     V("ReplaceEnvironmentVariables(Buffer)",
                                       "Buffer: Corvantis::GenICam::gcstring &")], True),
    "ESignClass_FromString": ([V("ESignClass_FromString(ValueStr, pValue) -> bool",
                                 "ValueStr: Corvantis::GenICam::gcstring const &",
                                 "pValue: Corvantis::GenApi::ESign *")], None),
    "EAccessModeClass_ToString": (["ToString(ValueStr, pValue)", "EAccessModeClass_ToString(Value) -> gcstring"], None),
    "IsVisible": ([V("IsVisible(Visibility, MaxVisiblity) -> bool",
                     "Visibility: enum Corvantis::GenApi::EVisibility",
                     "MaxVisiblity: enum Corvantis::GenApi::EVisibility")], True),
    "IsCacheable": ([V("IsCacheable(CachingMode) -> bool", "CachingMode: enum Corvantis::GenApi::ECachingMode")], True),
    "node_vector_at": ({"partial": ["at(uiIndex) -> INode", "node_vector_at(self, uiIndex) -> INode"]}, None),
    "node_vector_back": ({"partial": ["back() -> INode"]}, None),
    "node_vector_begin": ({"partial": ["begin() -> Corvantis::GenApi::node_vector::iterator",
                                       "node_vector_begin(self) -> Corvantis::GenApi::node_vector::const_iterator"]}, None),
    "node_vector_erase": ({"partial": ["erase(pos) -> Corvantis::GenApi::node_vector::iterator",
                                       "node_vector_erase(self, uiIndex)"]}, None),
    "node_vector_insert": ({"partial": ["insert(pos, val) -> Corvantis::GenApi::node_vector::iterator",
                                        "node_vector_insert(self, uiIndex, val)"]}, None),
    "new_node_vector": (["node_vector()", "node_vector(uiSize)", "new_node_vector(obj) -> node_vector"], None),
    "IInteger_GetValue": (["GetValue(Verify=False, IgnoreCache=False) -> int64_t", "GetValue(Verify=False) -> int64_t",
                           "IInteger_GetValue(self) -> int64_t"], None),
    "IFloat_GetValue": (["GetValue(Verify=False, IgnoreCache=False) -> double", "GetValue(Verify=False) -> double",
                         "IFloat_GetValue(self) -> double"], None),
    "INode_GetName": (["GetName(FullQualified=False) -> gcstring", "INode_GetName(self) -> gcstring"], None),
    "Node_GetChildren": ({"partial": ["GetChildren(LinkType)", "Node_GetChildren(self)"]}, None),
    "ISelector_GetSelectorList": ({"partial": ["GetSelectorList(Incremental=False)"]}, None),
    "IInteger_GetListOfValidValues": ({"partial": ["GetListOfValidValues(bounded=True) -> int64_autovector_t"]}, None),
    "IFloat_GetListOfValidValues": ({"partial": ["GetListOfValidValues(bounded=True) -> double_autovector_t"]}, None),
    "CSelectorSet_SetNext": ({"partial": ["SetNext(Tick=True) -> bool"]}, None),
    "CFeatureBag_StoreToBag": ([V("StoreToBag(pNodeMap, MaxNumPersistSkriptEntries=-1) -> int64_t",
                                  "pNodeMap: Corvantis::GenApi::INodeMap *",
                                  "MaxNumPersistSkriptEntries: int const"),
                                "CFeatureBag_StoreToBag(self, pNodeMap) -> int64_t"], True),
    "CFeatureBag_LoadFromBag": ({"partial": ["LoadFromBag(pNodeMap, Verify=True, pErrorList=None) -> bool",
                                             "LoadFromBag(pNodeMap, Verify=True) -> bool",
                                             "CFeatureBag_LoadFromBag(self, pNodeMap) -> bool"]}, True),
    "EatComments": (["EatComments(arg1) -> std::istream &"], None),
    "__rshift__": ({"partial": ["__rshift__(arg1, FeatureBag) -> std::istream &"]}, None),
    "new_CNodeMapPtr": ([V("CNodeMapPtr()"), V("new_CNodeMapPtr(pB) -> CNodeMapPtr",
                                               "pB: Corvantis::GenApi::INodeMap *")], True),
    "IImage_GetNDArray": ([V("IImage_GetNDArray(self) -> PyObject *", "self: Corvantis::IImage *")], None),
    "_SWIG_ImgPtr_GetNDArray": (["_SWIG_ImgPtr_GetNDArray(self) -> PyObject *"], None),
    "IImage_Convert": (["Convert(format, colorAlgorithm) -> ImagePtr", "Convert(format) -> ImagePtr",
                        "Convert(destinationImage, format, colorAlgorithm)",
                        "IImage_Convert(self, destinationImage, format)"], None),
    "IImage_ResetImage": (["ResetImage(width, height, offsetX, offsetY, pixelFormat)",
                           "IImage_ResetImage(self, width, height, offsetX, offsetY, pixelFormat, pData)"], None),
    "IImage_DeepCopy": (["IImage_DeepCopy(self, pSrcImage)"], None),
    "ChunkData_GetBlackLevel": (["ChunkData_GetBlackLevel(self) -> float64_t"], True),
    "InferenceBoundingBoxResult_GetBoxAt": ([V("InferenceBoundingBoxResult_GetBoxAt(self, index) -> InferenceBoundingBox",
                                               "self: Corvantis::InferenceBoundingBoxResult const *",
                                               "index: uint16_t const")], None),
    "new_TransportLayerSystem": ([V("new_TransportLayerSystem(nodeMapTLDevice) -> TransportLayerSystem",
                                    "nodeMapTLDevice: Corvantis::GenApi::INodeMap *")], True),
    "new_TransportLayerInterface": ([V("new_TransportLayerInterface(nodeMapTLDevice) -> TransportLayerInterface",
                                       "nodeMapTLDevice: Corvantis::GenApi::INodeMap *")], True),
}


# Node interfaces: documented signatures of the overloaded and the plain functions.
for _f, _sigs in {
    "IInteger_SetValue": ["SetValue(Value, Verify=True)", "IInteger_SetValue(self, Value)"],
    "IFloat_SetValue": ["SetValue(Value, Verify=True)", "IFloat_SetValue(self, Value)"],
    "IBoolean_SetValue": ["SetValue(Value, Verify=True)", "IBoolean_SetValue(self, Value)"],
    "IBoolean_GetValue": ["GetValue(Verify=False, IgnoreCache=False) -> bool", "GetValue(Verify=False) -> bool",
                          "IBoolean_GetValue(self) -> bool"],
    "ICommand_Execute": ["Execute(Verify=True)", "ICommand_Execute(self)"],
    "ICommand_IsDone": ["IsDone(Verify=True) -> bool", "ICommand_IsDone(self) -> bool"],
    "IString_SetValue": ["SetValue(Value, Verify=True)", "IString_SetValue(self, Value)"],
    "IEnumeration_SetIntValue": ["SetIntValue(Value, Verify=True)", "IEnumeration_SetIntValue(self, Value)"],
    "IEnumeration_GetCurrentEntry": ["GetCurrentEntry(Verify=False, IgnoreCache=False) -> IEnumEntry",
                                     "GetCurrentEntry(Verify=False) -> IEnumEntry",
                                     "IEnumeration_GetCurrentEntry(self) -> IEnumEntry"],
}.items():
    VARIANTS[_f] = (_sigs, None)
for _sig in ("IInteger___call__(self) -> int64_t", "IInteger___ref__(self) -> int64_t",
             "IInteger_GetMin(self) -> int64_t", "IInteger_GetMax(self) -> int64_t",
             "IInteger_GetIncMode(self) -> Corvantis::GenApi::EIncMode", "IInteger_GetInc(self) -> int64_t",
             "IInteger_ImposeMin(self, Value)", "IInteger_ImposeMax(self, Value)",
             "IFloat___call__(self) -> double", "IFloat___ref__(self) -> double", "IFloat_GetMin(self) -> double",
             "IFloat_GetMax(self) -> double", "IFloat_HasInc(self) -> bool", "IFloat_GetInc(self) -> double",
             "IFloat_GetDisplayNotation(self) -> Corvantis::GenApi::EDisplayNotation",
             "IFloat_GetDisplayPrecision(self) -> int64_t", "IFloat_ImposeMin(self, Value)",
             "IFloat_ImposeMax(self, Value)", "IBoolean___call__(self) -> bool", "ICommand___call__(self)",
             "IString_GetMaxLength(self) -> int64_t", "IEnumeration_GetSymbolics(self, Symbolics)",
             "IEnumeration_GetEntryByName(self, Symbolic) -> IEnumEntry",
             "IEnumeration_GetEntry(self, IntValue) -> IEnumEntry", "IEnumEntry_GetValue(self) -> int64_t",
             "IEnumEntry_GetNumericValue(self) -> double", "IEnumEntry_IsSelfClearing(self) -> bool",
             "IRegister_GetLength(self) -> int64_t", "IRegister_GetAddress(self) -> int64_t"):
    VARIANTS[_sig.split("(")[0]] = ([_sig], None)

# Camera functions, in each of the three families that publish them.
# Camera functions: the quotes give self's type only as "argument-1 type", so the
# function's own variant is compared by its signature line.  The port and
# transport-layer functions are published on the interface and the handle only.
_CAM_PORT = ("ReadPort", "WritePort", "TLDevice_get", "TLStream_get")
for _pre in ("ICameraBase_", "CameraBase_", "_SWIG_CamPtr_"):
    VARIANTS.setdefault(_pre + "RegisterEventHandler", (
        [V("RegisterEventHandler(evtHandlerToRegister)", "evtHandlerToRegister: Corvantis::EventHandler &"),
         _pre + "RegisterEventHandler(self, evtHandlerToRegister, eventName)"], None))
    for _sig in ("UnregisterEventHandler(self, evtHandlerToUnregister)", "ReadPort(self, iAddress) -> PyObject *",
                 "WritePort(self, iAddress, pBuffer)", "GetUniqueID(self) -> gcstring", "GetGuiXml(self) -> gcstring",
                 "DiscoverMaxPacketSize(self) -> unsigned int", "ForceIP(self)",
                 "TLDevice_get(self) -> TransportLayerDevice", "TLStream_get(self) -> TransportLayerStream"):
        _m = _sig.split("(")[0]
        if not (_pre == "CameraBase_" and _m in _CAM_PORT):
            VARIANTS.setdefault(_pre + _m, ([_pre + _sig], None))

for _pre in ("ICameraBase_", "CameraBase_", "_SWIG_CamPtr_"):
    VARIANTS.setdefault(_pre + "SetBufferOwnership", ([_pre + "SetBufferOwnership(self, mode)"], None))
    VARIANTS.setdefault(_pre + "GetNextImage", ([V("GetNextImage(grabTimeout, streamID=0) -> ImagePtr",
                                                   "grabTimeout: uint64_t", "streamID: uint64_t"),
                                                 V("GetNextImage(grabTimeout) -> ImagePtr", "grabTimeout: uint64_t"),
                                                 _pre + "GetNextImage(self) -> ImagePtr"], None))

# Event handlers: the directors' wrappers, the base class, the interfaces and the handler classes.
for _f, _sig, _params in (
        ("ImageEventHandler_OnImageEvent", "ImageEventHandler_OnImageEvent(self, image)",
         ["self: Corvantis::ImageEventHandler *", "image: Corvantis::ImagePtr"]),
        ("DeviceEventHandler_OnDeviceEvent", "DeviceEventHandler_OnDeviceEvent(self, eventName)",
         ["self: Corvantis::DeviceEventHandler *", "eventName: Corvantis::GenICam::gcstring"]),
        ("DeviceEventHandler_GetDeviceEventId", "DeviceEventHandler_GetDeviceEventId(self) -> uint64_t",
         ["self: Corvantis::DeviceEventHandler const *"]),
        ("DeviceEventHandler_GetDeviceEventName", "DeviceEventHandler_GetDeviceEventName(self) -> gcstring",
         ["self: Corvantis::DeviceEventHandler const *"]),
        ("DeviceArrivalEventHandler_OnDeviceArrival", "DeviceArrivalEventHandler_OnDeviceArrival(self, serialNumber)",
         ["self: Corvantis::DeviceArrivalEventHandler *", "serialNumber: uint64_t"]),
        ("EventHandler_SetEventType", "EventHandler_SetEventType(self, eventType)",
         ["self: Corvantis::EventHandler *", "eventType: enum Corvantis::EventType"]),
        ("EventHandler_GetEventType", "EventHandler_GetEventType(self) -> Corvantis::EventType",
         ["self: Corvantis::EventHandler *"]),
        ("EventHandler_GetEventPayloadDataSize", "EventHandler_GetEventPayloadDataSize(self) -> size_t const",
         ["self: Corvantis::EventHandler *"]),
        ("EventHandler_GetEventPayloadData", "EventHandler_GetEventPayloadData(self) -> PyObject *",
         ["self: Corvantis::EventHandler *"]),
        ("delete_EventHandler", "delete_EventHandler(self)", ["self: Corvantis::EventHandler *"]),
        ("new_NodeCallback", "new_NodeCallback(arg2) -> NodeCallback", ["self: PyObject *"]),
        ("delete_NodeCallback", "delete_NodeCallback(self)", ["self: NodeCallback *"])):
    VARIANTS[_f] = ([V(_sig, *_params)], None)
for _f, _args, _second in (
        ("IImageEventHandler_OnImageEvent", "(self, image)", ["image: Corvantis::ImagePtr"]),
        ("IDeviceEventHandler_OnDeviceEvent", "(self, eventName)", ["eventName: Corvantis::GenICam::gcstring"]),
        ("IDeviceEventHandler_GetDeviceEventId", "(self) -> uint64_t", []),
        ("IDeviceEventHandler_GetDeviceEventName", "(self) -> gcstring", []),
        ("IDeviceArrivalEventHandler_OnDeviceArrival", "(self, serialNumber)", ["serialNumber: uint64_t"]),
        ("IDeviceRemovalEventHandler_OnDeviceRemoval", "(self, serialNumber)", ["serialNumber: uint64_t"]),
        ("IInterfaceEventHandler_OnDeviceArrival", "(self, serialNumber)", ["serialNumber: uint64_t"]),
        ("IInterfaceEventHandler_OnDeviceRemoval", "(self, serialNumber)", ["serialNumber: uint64_t"]),
        ("ILoggingEventHandler_OnLogEvent", "(self, eventPtr)", ["eventPtr: Corvantis::LoggingEventDataPtr"])):
    _cls = _f.split("_")[0]
    _self = "self: Corvantis::%s%s *" % (_cls, " const" if "GetDeviceEvent" in _f else "")
    VARIANTS[_f] = ([V(_f + _args, _self, *_second)], None)
EVENT_KINDS = ("Image", "Device", "DeviceArrival", "DeviceRemoval", "Interface", "Logging")
for _k in EVENT_KINDS:
    VARIANTS["delete_I%sEventHandler" % _k] = ([V("delete_I%sEventHandler(self)" % _k,
                                                  "self: Corvantis::I%sEventHandler *" % _k)], None)
    VARIANTS["new_%sEventHandler" % _k] = ([V("new_%sEventHandler(arg2) -> %sEventHandler" % (_k, _k),
                                              "self: PyObject *")], None)
    VARIANTS["delete_%sEventHandler" % _k] = ([V("delete_%sEventHandler(self)" % _k,
                                                 "self: Corvantis::%sEventHandler *" % _k)], None)

# Logging event records and their handles.
LOG_GETTERS = [
    ("GetCategoryName", "char const *", "const char* Corvantis::LoggingEventData::GetCategoryName()",
     "Gets the logging event category name.", "The category name"),
    ("GetLogMessage", "char const *", "const char* Corvantis::LoggingEventData::GetLogMessage()",
     "Gets the logging event message.", "The log message"),
    ("GetTimestamp", "char const *", "const char* Corvantis::LoggingEventData::GetTimestamp()",
     "Gets the logging event time stamp.", "The time stamp of the log"),
    ("GetNDC", "char const *", "const\nchar* Corvantis::LoggingEventData::GetNDC()",
     "Gets the logging event's Nested Diagnostic Context (NDC).", "The log event's NDC"),
    ("GetThreadName", "char const *", "const char* Corvantis::LoggingEventData::GetThreadName()",
     "Gets the logging event thread name.", "The thread name"),
    ("GetPriorityName", "char const *", "const char* Corvantis::LoggingEventData::GetPriorityName()",
     "Gets the logging event priority name.", "The priority name of the log"),
    ("GetPriority", "int const", "const int Corvantis::LoggingEventData::GetPriority()",
     "Gets the logging event priority.", "The log priority"),
]
for _g, _res, _proto, _summary, _result in LOG_GETTERS:
    for _pre, _self in (("LoggingEventData_", "Corvantis::LoggingEventData *"),
                        ("_SWIG_LogPtr_", "Corvantis::BasePtr< LoggingEventData > *")):
        EXACT[_pre + _g] = ("\n%s%s(self) -> %s\n\nParameters\n----------\nself: %s\n\n\n%s\n\n%s\n\n%s \n"
                            % (_pre, _g, _res, _self, _proto, _summary, _result))
LOGPTR = "self: Corvantis::BasePtr< LoggingEventData > const *"
VARIANTS.update({
    "delete_LoggingEventData": ([V("delete_LoggingEventData(self)", "self: Corvantis::LoggingEventData *")], True),
    "new__SWIG_LogPtr": ([V("_SWIG_LogPtr()"), V("new__SWIG_LogPtr(other) -> _SWIG_LogPtr",
                                                 "other: Corvantis::BasePtr< Corvantis::LoggingEventData > const &")],
                         True),
    "delete__SWIG_LogPtr": ([V("delete__SWIG_LogPtr(self)", "self: Corvantis::BasePtr< LoggingEventData > *")], True),
    "_SWIG_LogPtr___deref__": ([V("_SWIG_LogPtr___deref__(self) -> LoggingEventData", LOGPTR)], None),
    "_SWIG_LogPtr_get": ([V("_SWIG_LogPtr_get(self) -> LoggingEventData", LOGPTR)], None),
    "_SWIG_LogPtr_IsValid": ([V("_SWIG_LogPtr_IsValid(self) -> bool", LOGPTR)], True),
    "_SWIG_LogPtr___nonzero__": ([V("_SWIG_LogPtr___nonzero__(self) -> bool", LOGPTR)], None),
    "_SWIG_LogPtr___eq__": ([V("__eq__(rT) -> bool", "rT: Corvantis::BasePtr< Corvantis::LoggingEventData > const &"),
                             V("__eq__(arg2) -> bool", "arg2: std::nullptr_t"),
                             V("__eq__(nMustBeNull) -> bool", "nMustBeNull: int"),
                             V("_SWIG_LogPtr___eq__(self, nMustBeNull) -> bool", LOGPTR, "nMustBeNull: long")], None),
    "delete_LoggingEventDataPtr": ([V("delete_LoggingEventDataPtr(self)", "self: Corvantis::LoggingEventDataPtr *")],
                                   True),
})
# Node pointer classes, written out on CIntegerPtr and CNodePtr.
CNP = "self: Corvantis::GenApi::CPointer< INode,IBase > const *"
CNPW = "self: Corvantis::GenApi::CPointer< INode,IBase > *"
VARIANTS.update({
    "CIntegerPtr_ToString": ([V("ToString(Verify=False, IgnoreCache=False) -> gcstring", "Verify: bool", "IgnoreCache: bool"),
                              V("ToString(Verify=False) -> gcstring", "Verify: bool"),
                              V("CIntegerPtr_ToString(self) -> gcstring", "self: %s *" % CP)], False),
    "CIntegerPtr_FromString": ([V("FromString(ValueStr, Verify=True)", "ValueStr: Corvantis::GenICam::gcstring const &",
                                  "Verify: bool"),
                                V("CIntegerPtr_FromString(self, ValueStr)", "self: %s *" % CP,
                                  "ValueStr: Corvantis::GenICam::gcstring const &")], False),
    "CIntegerPtr_GetProperty": ([V("CIntegerPtr_GetProperty(self, PropertyName, ValueStr, AttributeStr) -> bool",
                                   "self: %s *" % CP, "PropertyName: Corvantis::GenICam::gcstring const &",
                                   "ValueStr: Corvantis::GenICam::gcstring &",
                                   "AttributeStr: Corvantis::GenICam::gcstring &")], False),
    "CIntegerPtr_GetPropertyNames": ([V("CIntegerPtr_GetPropertyNames(self)", "self: %s const *" % CP)], False),
    "CNodePtr_GetChildren": ([V("GetChildren(LinkType)", "LinkType: enum Corvantis::GenApi::ELinkType"),
                              V("CNodePtr_GetChildren(self)", CNP)], False),
    "CNodePtr_GetParents": ([V("CNodePtr_GetParents(self)", CNP)], False),
    "CNodePtr_GetSelectedFeatures": ([V("CNodePtr_GetSelectedFeatures(self, arg3)", CNP, "arg2: FeatureList_t &")],
                                     False),
    "CNodePtr_GetSelectingFeatures": ([V("CNodePtr_GetSelectingFeatures(self, arg3)", CNP, "arg2: FeatureList_t &")],
                                      False),
    "CCategoryPtr_GetFeatures": ([V("CCategoryPtr_GetFeatures(self)",
                                    "self: Corvantis::GenApi::CPointer< ICategory,IBase > const *")], False),
    "CEnumerationPtr_GetEntries": ([V("CEnumerationPtr_GetEntries(self)",
                                      "self: Corvantis::GenApi::CPointer< IEnumeration,IBase > *")], False),
    "CEnumerationPtr_GetSymbolics": ([V("CEnumerationPtr_GetSymbolics(self, Symbolics)",
                                        "self: Corvantis::GenApi::CPointer< IEnumeration,IBase > *",
                                        "Symbolics: Corvantis::GenApi::StringList_t &")], False),
    "CNodePtr_SetReference": ([V("CNodePtr_SetReference(self, pBase)", CNPW, "pBase: INode *")], None),
    "CNodePtr_RegisterCallback": ([V("CNodePtr_RegisterCallback(self, pCallback) -> "
                                     "Corvantis::GenApi::CallbackHandleType", CNPW,
                                     "pCallback: Corvantis::GenApi::CNodeCallback *")], None),
    "CNodePtr_DeregisterCallback": ([V("CNodePtr_DeregisterCallback(self, hCallback) -> bool", CNPW,
                                       "hCallback: Corvantis::GenApi::CallbackHandleType")], None),
    "CNodePtr_ImposeAccessMode": ([V("CNodePtr_ImposeAccessMode(self, ImposedAccessMode)", CNPW,
                                     "ImposedAccessMode: enum Corvantis::GenApi::EAccessMode")], None),
    "CNodePtr_ImposeVisibility": ([V("CNodePtr_ImposeVisibility(self, ImposedVisibility)", CNPW,
                                     "ImposedVisibility: enum Corvantis::GenApi::EVisibility")], None),
})
EXACT["GetInterfaceName"] = ("\nGetInterfaceName(pBase) -> gcstring\n\nParameters\n----------\n"
                             "pBase: Corvantis::GenApi::IBase *\n\n\n"
                             "GenICam::gcstring Corvantis::GenApi::GetInterfaceName(IBase *pBase)\n\n"
                             "Returns the name of the main interface as string DEPRICATED, use\n"
                             "IBase::GetPrincipalInterfaceType() instead \n")

# Node maps, vectors, autovectors and the persistence helpers.
VARIANTS.update({
    "NodeMap_Connect": (["Connect(pPort, PortName) -> bool", "NodeMap_Connect(self, pPort) -> bool"], None),
    "NodeMap__Ptr_set": (["NodeMap__Ptr_set(self, _Ptr)"], False),
    "NodeMap__Ptr_get": (["NodeMap__Ptr_get(self) -> INodeMap"], False),
    "__lshift__": ({"partial": ["__lshift__(os, FeatureBag) -> std::ostream &"]}, False),
    "double_autovector_t_size": (["double_autovector_t_size(self) -> size_t"], True),
    "double_autovector_t___len__": (["double_autovector_t___len__(self) -> size_t"], None),
    "CNodeMapPtr___eq__": ([V("__eq__(pT) -> bool", "pT: Corvantis::GenApi::INodeMap *"),
                            V("__eq__(rT) -> bool", "rT: Corvantis::GenApi::CPointer< Corvantis::GenApi::INodeMap,"
                                                    "Corvantis::GenApi::INodeMap > const &"),
                            "CNodeMapPtr___eq__(self, nMustBeNull) -> bool"], False),
    "CNodeMapPtr___ne__": (["__ne__(rT) -> bool", "__ne__(pT) -> bool",
                            V("__ne__(nMustBeNull) -> bool", "nMustBeNull: long const"),
                            V("__ne__(nMustBeNull) -> bool", "nMustBeNull: int const"),
                            "CNodeMapPtr___ne__(self, nullPtr) -> bool"], False),
    "CNodeMapPtr___nonzero__": ({"partial": ["CNodeMapPtr___nonzero__(self) -> bool"]}, False),
    "delete_CNodeMapPtr": ({"partial": ["delete_CNodeMapPtr(self)"]}, True),
    "CNodeMapPtr_IsValid": ({"partial": ["CNodeMapPtr_IsValid(self) -> bool"]}, True),
})
EXACT["NodeMap_ClearXMLCache"] = "NodeMap_ClearXMLCache() -> bool"
for _sel, _sdk in (("ISelectorDigit_SetNext", False), ("CSelectorSet_SetNext", True)):
    VARIANTS[_sel] = ([V("SetNext(Tick=True) -> bool", "Tick: bool"), _sel + "(self) -> bool"], _sdk)
# value_vector reads as node_vector with IValue.
VARIANTS.update({
    "value_vector_at": ({"partial": ["at(uiIndex) -> IValue", "value_vector_at(self, uiIndex) -> IValue"]}, None),
    "value_vector_back": ({"partial": ["back() -> IValue"]}, None),
    "value_vector_begin": ({"partial": ["begin() -> Corvantis::GenApi::value_vector::iterator",
                                        "value_vector_begin(self) -> Corvantis::GenApi::value_vector::const_iterator"]},
                           None),
    "value_vector_erase": ({"partial": ["erase(pos) -> Corvantis::GenApi::value_vector::iterator",
                                        "value_vector_erase(self, uiIndex)"]}, None),
    "value_vector_insert": ({"partial": ["insert(pos, val) -> Corvantis::GenApi::value_vector::iterator",
                                         "value_vector_insert(self, uiIndex, val)"]}, None),
    "new_value_vector": (["value_vector()", "value_vector(uiSize)", "new_value_vector(obj) -> value_vector"], None),
})
# The Combine helpers: three variants over the enumerations, parameters first and second.
_comb = [(e, "Corvantis::GenApi::" + e) for e in ("EAccessMode", "EVisibility", "ECachingMode")]
VARIANTS["Combine"] = ([V("Combine(first, second) -> %s" % t, "first: enum %s" % t, "second: enum %s" % t)
                        for _, t in _comb[:2]] + ["Combine(first, second) -> %s" % _comb[2][1]], True)

VARIANTS["new_CorvVideo"] = (["new_CorvVideo() -> CorvVideo"], True)
for _o in ("AVIOption", "MJPGOption", "H264Option"):
    VARIANTS["new_" + _o] = (["new_%s() -> %s" % (_o, _o)], True)

# Embedded transport-layer records reached from their owners.
for _sig in ("_SWIG_SysPtr_TLSystem_get(self) -> TransportLayerSystem",
             "_SWIG_IFacePtr_TLInterface_get(self) -> TransportLayerInterface",
             "_SWIG_CamPtr___deref__(self) -> Camera"):
    VARIANTS[_sig.split("(")[0]] = ([_sig], None)

# Image option and inference records.
VARIANTS.update({
    "PNGOption_interlaced_set": (["PNGOption_interlaced_set(self, interlaced)"], None),
    "PNGOption_reserved_get": (["PNGOption_reserved_get(self) -> unsigned int [16]"], None),
    "new_PNGOption": (["new_PNGOption() -> PNGOption"], True),
})
for _rec in ("InferenceBoxRect", "InferenceBoxCircle", "InferenceBoxRotatedRect", "InferenceBoundingBox"):
    EXACT["new_" + _rec] = "new_%s() -> %s" % (_rec, _rec)

# SendActionCommand: the same three option forms on every owner, then the function's own line.
for _f in ("ISystem_SendActionCommand", "System_SendActionCommand", "_SWIG_SysPtr_SendActionCommand",
           "_SWIG_IFacePtr_SendActionCommand"):
    _forms = VARIANTS["IInterface_SendActionCommand"][0]
    VARIANTS[_f] = (_forms[:-1] + [_f + "(self, deviceKey, groupKey, groupMask)"],
                    True if _f == "System_SendActionCommand" else None)
# Camera and interface lists.
for _pre, _item in (("ICameraList_", "CameraPtr"), ("CameraList_", "CameraPtr"), ("IInterfaceList_", "InterfacePtr"),
                    ("InterfaceList_", "InterfacePtr")):
    VARIANTS[_pre + "GetByIndex"] = (["%sGetByIndex(self, index) -> %s" % (_pre, _item)], None)
    VARIANTS[_pre + "GetSize"] = (["%sGetSize(self) -> unsigned int" % _pre], None)
for _pre in ("ICameraList_", "IInterfaceList_"):
    VARIANTS[_pre + "__len__"] = (["%s__len__(self) -> size_t" % _pre], None)

# Pieces of the SDK text that these quotes give, in order ("\n" where the quote breaks the line).
SDK_TEXT = {
    "delete_LoggingEventData": ["Corvantis::LoggingEventData::~LoggingEventData()", "Default Destructor"],
    "new__SWIG_LogPtr": ["Corvantis::BasePtr< T, B >::BasePtr(const BasePtr &other)  throw ()"],
    "delete__SWIG_LogPtr": ["virtual\nCorvantis::BasePtr< T, B >::~BasePtr(void)"],
    "_SWIG_LogPtr_IsValid": ["virtual bool\nCorvantis::BasePtr< T, B >::IsValid() const  throw () true if the\n"
                             "pointer is valid"],
    "new_LoggingEventDataPtr": ["Corvantis::LoggingEventDataPtr::LoggingEventDataPtr(const int)  throw\n"
                                "() Default Constructor"],
    "delete_LoggingEventDataPtr": ["virtual\nCorvantis::LoggingEventDataPtr::~LoggingEventDataPtr(void)",
                                   "Virtual Destructor"],
}
for _t, _what in (("IsAvailable", "Available"), ("IsReadable", "readable"), ("IsWritable", "Writable"),
                  ("IsImplemented", "Implemented")):
    _proto = ("Corvantis::GenApi::%s(const Corvantis::GenApi::CPointer< T,\nB > &ptr)" % _t
              if _t == "IsImplemented" else
              "Corvantis::GenApi::%s(const Corvantis::GenApi::CPointer< T, B\n> &ptr)" % _t)
    SDK_TEXT[_t] = ["bool\n" + _proto + "\n\nChecks if a node is %s \n" % _what]
    VARIANTS[_t] = ({"partial": ["%s(AccessMode) -> bool" % _t, "%s(p) -> bool" % _t, "%s(r) -> bool" % _t,
                                 "%s(ptr) -> bool" % _t]}, True)
SDK_TEXT["ChunkData_GetBlackLevel"] = ["Description: Returns the black level used to capture the image\n"
                                      "included in the payload. Visibility: Expert"]
VARIANTS["InferenceBoundingBox_boxType_get"] = (["InferenceBoundingBox_boxType_get(self) -> Corvantis::InferenceBoxType"],
                                                None)
SDK_TEXT["new_CorvVideo"] = ["Default constructor."]
SDK_TEXT["new_AVIOption"] = ["Corvantis::Video::AVIOption::AVIOption()"]
SDK_TEXT["new_PNGOption"] = ["Corvantis::PNGOption::PNGOption() "]
SDK_TEXT["NodeMap_Poll"] = ["Corvantis::GenApi::NodeMap::Poll(int64_t ElapsedTime)"]
SDK_TEXT["NodeMap_LoadXMLFromStringInject"] = ["TargetXMLDataconst"]
SDK_TEXT["EatComments"] = ["CORVANTIS_API", "EatComments("]
VARIANTS["NodeMap_Poll"] = (["NodeMap_Poll(self, ElapsedTime)"], True)
VARIANTS["NodeMap_LoadXMLFromStringInject"] = ([V("NodeMap_LoadXMLFromStringInject(self, TargetXMLDataconst, InjectXMLData)",
                                                  "self: Corvantis::GenApi::NodeMap *",
                                                  "TargetXMLDataconst: Corvantis::GenICam::gcstring const &",
                                                  "InjectXMLData: Corvantis::GenICam::gcstring const &")], True)
VARIANTS["EatComments"] = ([V("EatComments(arg1) -> std::istream &", "is: std::istream &")], True)
VARIANTS["NodeMap_GetNodeMapHandle"] = (["NodeMap_GetNodeMapHandle(self) -> void *"], True)
VARIANTS["new_LoggingEventDataPtr"] = (VARIANTS["new_LoggingEventDataPtr"][0], True)

# Two constructors, not a default argument.
VARIANTS["new_NodeMap"] = (["NodeMap(DeviceName)", "new_NodeMap() -> NodeMap"], True)
# The statistics record's constructor: the channel's bare type, then the notes alone.
VARIANTS["new_ChannelStatistics"] = ([V("new_ChannelStatistics(image, channel) -> ChannelStatistics",
                                        "image: IImage *", "channel: StatisticsChannel")], True)
SDK_TEXT["new_ChannelStatistics"] = ["Constructor for the ChannelStatistics class.",
                                     "image: ImagePtr to generate statistics for.",
                                     "channel: Channel to generate statistics on."]
# The bare parameter type of SetReference, as its argument errors write it.
VARIANTS["IReference_SetReference"] = ([V("IReference_SetReference(self, pBase)",
                                          "self: Corvantis::GenApi::IReference *", "pBase: INode *")], None)
# Handle families: the null-value constructors document the (const int) form, the
# handle template its copy constructor, destructor and IsValid; get and the
# dereference carry no SDK text.
for _h, _b, _t in (("SystemPtr", "_SWIG_SysPtr", "ISystem"), ("InterfacePtr", "_SWIG_IFacePtr", "IInterface"),
                   ("CameraPtr", "_SWIG_CamPtr", "Camera"), ("ImagePtr", "_SWIG_ImgPtr", "IImage")):
    SDK_TEXT["new_" + _h] = ["Corvantis::%s::%s(const int)  throw ()" % (_h, _h)]
    SDK_TEXT["new_" + _b] = ["Corvantis::BasePtr< T, B >::BasePtr(const BasePtr &other)  throw ()"]
    SDK_TEXT["delete_" + _b] = ["virtual\nCorvantis::BasePtr< T, B >::~BasePtr(void) \n"]
    SDK_TEXT[_b + "_IsValid"] = SDK_TEXT["_SWIG_LogPtr_IsValid"]
    for _m, _r in (("get", _t), ("__deref__", _t), ("__nonzero__", "bool")):
        VARIANTS.setdefault("%s_%s" % (_b, _m), (["%s_%s(self) -> %s" % (_b, _m, _r)], False))
# Every selector-set wrapper ends with the member's prototype.
for _m in ("SetFirst", "Restore", "ToString", "GetSelectorList"):
    SDK_TEXT["CSelectorSet_" + _m] = ["Corvantis::GenApi::CSelectorSet::%s(" % _m]
SDK_TEXT["CSelectorSet_SetNext"] = ["Corvantis::GenApi::CSelectorSet::SetNext(bool Tick=true)"]
for _o in ("PPMOption", "PGMOption", "TIFFOption", "JPEGOption", "JPG2Option", "BMPOption"):
    SDK_TEXT["new_" + _o] = ["Corvantis::%s::%s() \n" % (_o, _o)]


# Quotes whose result types name a class that another subsystem wraps.
NEEDS = {
    "node_vector_at": "INode_GetName",
    "node_vector_back": "INode_GetName",
}


@pytest.fixture(scope="module")
def docs(corv):
    return {name: getattr(corv, name).__doc__ for name in dir(corv) if callable(getattr(corv, name))}


def _need(docs, name):
    if name not in docs:
        pytest.skip("%s is not in the module yet" % name)
    if NEEDS.get(name, name) not in docs:
        pytest.skip("%s needs %s, not in the module yet" % (name, NEEDS[name]))


@pytest.mark.parametrize("name", sorted(EXACT))
def test_quoted_docstring_exact(docs, name):
    _need(docs, name)
    assert docs[name] == EXACT[name]


@pytest.mark.parametrize("name", sorted(VARIANTS))
def test_quoted_docstring_variants(docs, name):
    _need(docs, name)
    want, sdk = VARIANTS[name]
    variants, sdk_text = parse_doc(docs[name])
    sigs = [v[0] for v in variants]
    if isinstance(want, dict):
        it = iter(sigs)
        missing = [s for s in want["partial"] if s not in it]
        assert not missing, (missing, sigs)
        if want["partial"][-1].startswith(name):
            assert sigs[-1] == want["partial"][-1]
        return
    assert sigs == [w if isinstance(w, str) else w[0] for w in want]
    for got, w in zip(variants, want):
        if not isinstance(w, str):
            assert got[1] == w[1], got[0]


@pytest.mark.parametrize("name", sorted(n for n, (_, sdk) in VARIANTS.items() if sdk is not None))
def test_quoted_sdk_text_presence(docs, name):
    _need(docs, name)
    _, sdk = VARIANTS[name]
    _, sdk_text = parse_doc(docs[name])
    if sdk and not sdk_text:
        pytest.fail("the header does not document this member")
    assert bool(sdk_text) == sdk, sdk_text


def test_rows_without_documentation(corv):
    names = [n for n in dir(corv) if callable(getattr(corv, n))]
    register = [n for n in names if n.endswith("_swigregister")]
    assert register
    for n in register + [n for n in names if n.startswith("disown_")] + ["SWIG_PyInstanceMethod_New"]:
        assert getattr(corv, n).__doc__ is None, n


def test_every_other_function_is_documented(corv, simext):
    for mod in (corv, simext):
        for n in dir(mod):
            f = getattr(mod, n)
            if not callable(f) or n.startswith("disown_") or n.endswith("_swigregister") \
                    or n == "SWIG_PyInstanceMethod_New" or isinstance(f, type):
                continue
            doc = f.__doc__
            assert doc, n
            variants, _ = parse_doc(doc)
            last = variants[-1][0]
            assert last.startswith(n + "("), (n, last)


@pytest.mark.parametrize("name", sorted(SDK_TEXT))
def test_quoted_sdk_text(docs, name):
    _need(docs, name)
    _, sdk_text = parse_doc(docs[name])
    assert sdk_text, name
    pos = 0
    for piece in SDK_TEXT[name]:
        k = sdk_text.find(piece, pos)
        assert k >= 0, (piece, sdk_text)
        pos = k + len(piece)


def test_node_map_handle_prototype_without_comment(docs):
    # the one node-map member whose SDK text is its prototype alone
    _need(docs, "NodeMap_GetNodeMapHandle")
    _, sdk_text = parse_doc(docs["NodeMap_GetNodeMapHandle"])
    assert "\n\n" not in sdk_text.strip("\n")
    assert "GetNodeMapHandle() const" in sdk_text


# ---------------------------------------------------------------------------
# Templates quoted once for a whole table of classes or members
# ---------------------------------------------------------------------------

def enum_class_docs(E):
    """The five documented rows of the typed enumeration class over Corvantis::<E>."""
    name, T = "IEnumerationT_" + E, "self: Corvantis::GenApi::IEnumerationT< %s > *" % E
    return {
        name + "_SetValue":
            "\nSetValue(Value, Verify=True)\n\nParameters\n----------\nValue: enum Corvantis::%s\nVerify: bool\n\n"
            "%s_SetValue(self, Value)\n\nParameters\n----------\n%s\nValue: enum Corvantis::%s\n\n" % (E, name, T, E),
        name + "_GetValue":
            "\nGetValue(Verify=False, IgnoreCache=False) -> Corvantis::%s\n\nParameters\n----------\nVerify: bool\n"
            "IgnoreCache: bool\n\nGetValue(Verify=False) -> Corvantis::%s\n\nParameters\n----------\nVerify: bool\n\n"
            "%s_GetValue(self) -> Corvantis::%s\n\nParameters\n----------\n%s\n\n" % (E, E, name, E, T),
        name + "___call__": "\n%s___call__(self) -> Corvantis::%s\n\nParameters\n----------\n%s\n\n" % (name, E, T),
        name + "_GetEntry":
            "\nGetEntry(IntValue) -> IEnumEntry\n\nParameters\n----------\nIntValue: int64_t const\n\n"
            "%s_GetEntry(self, Value) -> IEnumEntry\n\nParameters\n----------\n%s\n"
            "Value: enum Corvantis::%s const\n\n" % (name, T, E),
        name + "_GetCurrentEntry":
            "\nGetCurrentEntry(Verify=False, IgnoreCache=False) -> IEnumEntry\n\nParameters\n----------\nVerify: bool\n"
            "IgnoreCache: bool\n\nGetCurrentEntry(Verify=False) -> IEnumEntry\n\nParameters\n----------\n"
            "Verify: bool\n\n%s_GetCurrentEntry(self) -> IEnumEntry\n\nParameters\n----------\n%s\n\n" % (name, T),
    }


def test_enum_class_template_matches_the_table_row():
    # the quoted row of the chunk gain selector's class is the template with its E
    for name, doc in enum_class_docs(E).items():
        assert doc == EXACT[name], name


# The camera's node interfaces: Python class of a getter's result -> type text of the setter's member.
NODE_TYPE = {k: "Corvantis::GenApi::" + k for k in ("IInteger", "IFloat", "IBoolean", "ICommand", "IString", "IRegister")}


def _enum_classes(corv):
    return sorted(n[len("IEnumerationT_"):-len("_swigregister")] for n in dir(corv)
                  if n.startswith("IEnumerationT_") and n.endswith("_swigregister"))


@pytest.mark.parametrize("suffix", ["Enums", "Enum"])
def test_every_typed_enumeration_class_documented_by_template(docs, corv, suffix):
    classes = [e for e in _enum_classes(corv) if e.endswith(suffix)]
    if not classes:
        pytest.skip("no typed enumeration classes over *%s yet" % suffix)
    bad = [n for e in classes for n, want in enum_class_docs(e).items() if docs.get(n) != want]
    assert not bad, bad[:10]


def member_docs(cls, member, result, self_type, member_type):
    """Getter and setter of a member node reference."""
    return {
        "%s_%s_get" % (cls, member): "\n%s_%s_get(self) -> %s\n\nParameters\n----------\nself: %s\n\n"
                                      % (cls, member, result, self_type),
        "%s_%s_set" % (cls, member): "\n%s_%s_set(self, %s)\n\nParameters\n----------\nself: %s\n%s: %s &\n\n"
                                      % (cls, member, member, self_type, member, member_type),
    }


def _member_kind(doc, cls, member):
    """The result class that a getter's documentation names."""
    head = "\n%s_%s_get(self) -> " % (cls, member)
    assert doc.startswith(head), doc
    return doc[len(head):].split("\n", 1)[0]


@pytest.mark.parametrize("cls,self_type,enum_suffix", [
    ("Camera", "Corvantis::Camera *", "Enums"),
    ("_SWIG_CamPtr", "Corvantis::BasePtr< Camera,ICameraBase > *", "Enums"),
    ("TransportLayerSystem", "Corvantis::TransportLayerSystem *", "Enum"),
    ("TransportLayerInterface", "Corvantis::TransportLayerInterface *", "Enum"),
    ("TransportLayerStream", "Corvantis::TransportLayerStream *", "Enum"),
    ("TransportLayerDevice", "Corvantis::TransportLayerDevice *", "Enum"),
])
def test_member_accessors_documented_by_template(docs, cls, self_type, enum_suffix):
    members = [n[len(cls) + 1:-len("_get")] for n in docs if n.startswith(cls + "_") and n.endswith("_get")
               and n != cls + "_get"]
    if not members:
        pytest.skip("%s has no member accessors yet" % cls)
    bad = []
    for m in members:
        getter = "%s_%s_get" % (cls, m)
        kind = _member_kind(docs[getter], cls, m)
        if kind not in NODE_TYPE and not kind.startswith("IEnumerationT_"):
            continue  # an embedded record (TLDevice, TLStream), not a node member
        if kind in NODE_TYPE:
            mtype = NODE_TYPE[kind]
        else:
            assert kind == "IEnumerationT_%s%s" % (m, enum_suffix), (getter, kind)
            mtype = "Corvantis::GenApi::IEnumerationT< Corvantis::%s%s >" % (m, enum_suffix)
        for n, want in member_docs(cls, m, kind, self_type, mtype).items():
            if docs.get(n) != want:
                bad.append(n)
    assert not bad, bad[:10]
    if cls == "_SWIG_CamPtr":
        # the handle's getters read as the camera's, with the handle in the line of self
        for m in members:
            cam = docs.get("Camera_%s_get" % m)
            if cam is not None:
                assert docs["_SWIG_CamPtr_%s_get" % m] == cam.replace("Camera_", "_SWIG_CamPtr_", 1).replace(
                    "self: Corvantis::Camera *", "self: " + self_type), m


def test_quoted_member_rows():
    want = member_docs("_SWIG_CamPtr", "LUTSelector", "IEnumerationT_LUTSelectorEnums",
                       "Corvantis::BasePtr< Camera,ICameraBase > *", "")
    assert want["_SWIG_CamPtr_LUTSelector_get"] == (
        "\n_SWIG_CamPtr_LUTSelector_get(self) -> IEnumerationT_LUTSelectorEnums\n\nParameters\n----------\n"
        "self: Corvantis::BasePtr< Camera,ICameraBase > *\n\n")
    for cls, self_type in (("Camera", "Corvantis::Camera *"), ("_SWIG_CamPtr", CAMPTR[len("self: "):])):
        got = member_docs(cls, "ExposureTime", "IFloat", self_type, "Corvantis::GenApi::IFloat")
        for n in got:
            assert got[n] == EXACT[n], n


# The node pointer classes read as CIntegerPtr with their own name, interface and type text.
NODE_POINTERS = [(c, i, "Corvantis::GenApi::CPointer< %s,IBase >" % i) for c, i in (
    ("CBasePtr", "IBase"), ("CNodePtr", "INode"), ("CValuePtr", "IValue"), ("CCategoryPtr", "ICategory"),
    ("CBooleanPtr", "IBoolean"), ("CIntegerPtr", "IInteger"), ("CStringPtr", "IString"),
    ("CRegisterPtr", "IRegister"), ("CEnumerationPtr", "IEnumeration"), ("CEnumEntryPtr", "IEnumEntry"),
    ("CCommandPtr", "ICommand"), ("CSelectorPtr", "ISelector"))] + [
    ("_SWIG_CFltPtr", "IFloat", "Corvantis::GenApi::CPointer< Corvantis::GenApi::IFloat,Corvantis::GenApi::IBase >")]


def node_pointer_docs(cls, iface, t):
    docs = {"%s_%s" % (cls, op): "\n%s_%s(self) -> %s\n\nParameters\n----------\nself: %s const *\n\n"
                                  % (cls, op, iface, t) for op in ("__ref__", "__call__", "__deref__")}
    docs[cls + "___nonzero__"] = ("\n%s___nonzero__(self) -> bool\n\nParameters\n----------\nself: %s const *\n\n"
                                  % (cls, t))
    docs[cls + "_IsValid"] = ("\n%s_IsValid(self) -> bool\n\nParameters\n----------\nself: %s const *\n\n\nbool\n"
                              "Corvantis::GenApi::CPointer< T, B >::IsValid() const  throw () true if\n"
                              "the pointer is valid \n" % (cls, t))
    docs["delete_" + cls] = ("\ndelete_%s(self)\n\nParameters\n----------\nself: %s *\n\n\n"
                             "virtual Corvantis::GenApi::CPointer< T, B >::~CPointer(void) \n" % (cls, t))
    if cls not in ("CBasePtr", "CSelectorPtr"):
        docs[cls + "_GetNode"] = "\n%s_GetNode(self) -> INode\n\nParameters\n----------\nself: %s *\n\n" % (cls, t)
        docs[cls + "_GetNodeMap"] = ("\n%s_GetNodeMap(self) -> INodeMap\n\nParameters\n----------\nself: %s const *\n\n"
                                     % (cls, t))
    return docs


def test_node_pointer_template_matches_the_quoted_rows():
    for name, doc in node_pointer_docs("CIntegerPtr", "IInteger", CP).items():
        assert doc == EXACT[name], name


@pytest.mark.parametrize("cls,iface,t", NODE_POINTERS)
def test_node_pointer_classes_documented_by_template(docs, cls, iface, t):
    want = node_pointer_docs(cls, iface, t)
    present = [n for n in want if n in docs]
    if not present:
        pytest.skip("%s is not in the module yet" % cls)
    bad = [n for n in present if docs[n] != want[n]]
    assert not bad, [(n, docs[n]) for n in bad[:3]]


NODE_TEXT_METHODS = ("GetToolTip", "GetDescription", "GetDisplayName", "GetDeviceName", "GetEventID", "GetDocuURL")


@pytest.mark.parametrize("cls,iface,t", [r for r in NODE_POINTERS if r[0] not in ("CBasePtr", "CSelectorPtr")])
def test_node_pointer_text_getters_documented_by_template(docs, cls, iface, t):
    self_line = "self: %s const *" % t
    want = {cls + "_GetName": "\nGetName(FullQualified=False) -> gcstring\n\nParameters\n----------\nFullQualified: bool"
                              "\n\n%s_GetName(self) -> gcstring\n\nParameters\n----------\n%s\n\n" % (cls, self_line)}
    for meth in NODE_TEXT_METHODS:
        want["%s_%s" % (cls, meth)] = ("\n%s_%s(self) -> gcstring\n\nParameters\n----------\n%s\n\n"
                                       % (cls, meth, self_line))
    present = [n for n in want if n in docs]
    if not present:
        pytest.skip("%s's node texts are not in the module yet" % cls)
    bad = [n for n in present if docs[n] != want[n]]
    assert not bad, [(n, docs[n]) for n in bad[:3]]


@pytest.mark.parametrize("cls,iface,t", [r for r in NODE_POINTERS if r[0] not in ("CBasePtr", "CSelectorPtr")])
def test_node_pointer_value_texts_documented_by_template(docs, cls, iface, t):
    # as quoted for CIntegerPtr, each class with its own name and self type text
    want = {}
    for name in ("ToString", "FromString", "GetProperty", "GetPropertyNames"):
        quoted = VARIANTS["CIntegerPtr_" + name][0]
        want[cls + "_" + name] = [V(sig.replace("CIntegerPtr_", cls + "_"), *[p.replace(CP, t) for p in params])
                                  for sig, params in quoted]
    present = [n for n in want if n in docs]
    if not present:
        pytest.skip("%s's value texts are not in the module yet" % cls)
    for n in present:
        variants, _ = parse_doc(docs[n])
        assert variants == want[n], n


# ---------------------------------------------------------------------------
# Structure, on the test-control module's probe class
# ---------------------------------------------------------------------------

PROBE = "self: CorvSim::FrameProbe *"


@pytest.mark.parametrize("name,want", [
    # overloads from default arguments: every form, defaults on all but the last
    ("FrameProbe_GetValue",
     "\nGetValue(verify=False, ignoreCache=False) -> double\n\nParameters\n----------\nverify: bool\n"
     "ignoreCache: bool\n\nGetValue(verify=False) -> double\n\nParameters\n----------\nverify: bool\n\n"
     "FrameProbe_GetValue(self) -> double\n\nParameters\n----------\n" + PROBE + "\n\n"),
    ("FrameProbe_SetValue",
     "\nSetValue(value, verify=True)\n\nParameters\n----------\nvalue: int64_t\nverify: bool\n\n"
     "FrameProbe_SetValue(self, value)\n\nParameters\n----------\n" + PROBE + "\nvalue: int64_t\n\n"),
    # explicit overloads, a const method's self
    ("FrameProbe___eq__",
     "\n__eq__(other) -> bool\n\nParameters\n----------\nother: CorvSim::FrameProbe const &\n\n"
     "FrameProbe___eq__(self, value) -> bool\n\nParameters\n----------\nself: CorvSim::FrameProbe const *\n"
     "value: int64_t\n\n"),
    # constructors: the class's name, a parameterless form without a Parameters block
    ("new_FrameProbe",
     "\nFrameProbe()\nFrameProbe(seed)\n\nParameters\n----------\nseed: int64_t\n\n"
     "new_FrameProbe(other) -> FrameProbe\n\nParameters\n----------\nother: CorvSim::FrameProbe const &\n\n"),
    ("delete_FrameProbe", "\ndelete_FrameProbe(self)\n\nParameters\n----------\n" + PROBE + "\n\n"),
    # no parameters, no SDK text: the bare signature
    ("FrameProbe_LiveCount", "FrameProbe_LiveCount() -> int64_t"),
    ("new_LeakProbe", "new_LeakProbe() -> LeakProbe"),
    # enumerations carry "enum" in parameters, not in results; wrapped classes by name
    ("FrameProbe_TakeEnum", "\nFrameProbe_TakeEnum(self, value) -> Corvantis::Error\n\nParameters\n----------\n"
                            + PROBE + "\nvalue: enum Corvantis::Error\n\n"),
    ("FrameProbe_TakeCharPtr", "\nFrameProbe_TakeCharPtr(self, value) -> char const *\n\nParameters\n----------\n"
                               + PROBE + "\nvalue: char const *\n\n"),
    ("FrameProbe_Self", "\nFrameProbe_Self(self) -> FrameProbe\n\nParameters\n----------\n" + PROBE + "\n\n"),
    ("LeakProbe_value_set", "\nLeakProbe_value_set(self, value)\n\nParameters\n----------\n"
                            "self: CorvSim::LeakProbe *\nvalue: int\n\n"),
    ("LeakProbe_value_get", "\nLeakProbe_value_get(self) -> int\n\nParameters\n----------\n"
                            "self: CorvSim::LeakProbe *\n\n"),
])
def test_probe_docstrings(simext, name, want):
    assert getattr(simext, name).__doc__ == want


def test_probe_registration_rows_undocumented(simext):
    assert simext.FrameProbe_swigregister.__doc__ is None
    assert simext.SWIG_PyInstanceMethod_New.__doc__ is None


# ---------------------------------------------------------------------------
# The generator on its own: SDK texts from documented headers
# ---------------------------------------------------------------------------

@pytest.fixture(scope="module")
def fixture_docs(tmp_path_factory):
    swig = shutil.which("swig")
    if not swig:
        pytest.skip("swig is not installed")
    out = tmp_path_factory.mktemp("docfix")
    subprocess.run([swig, "-c++", "-python", "-threads", "-nofastunpack", "-doxygen", "-outdir", str(out),
                    "-o", str(out / "w.cxx"), "-xmlout", str(out / "t.xml"),
                    os.path.join(FIXTURES, "sdktext.i")], check=True, capture_output=True)
    cxx = (out / "w.cxx").read_text()
    new, count = docstrings.rewrite(cxx, str(out / "t.xml"))
    assert count == docstrings.documented_rows(cxx)
    return docstrings.docs_from_table(new)


@pytest.mark.parametrize("name", ["new_CIntegerPtr", "delete_CIntegerPtr", "CIntegerPtr_IsValid", "new_CFloatPtr",
                                  "CFloatPtr_GetIntAlias", "CFloatPtr_GetEnumAlias", "delete_Camera", "Camera_Init",
                                  "new_TransportLayerStream", "delete_TransportLayerStream"])
def test_sdk_text_layout(fixture_docs, name):
    assert fixture_docs[name] == EXACT[name]


@pytest.mark.parametrize("t,want", [
    ("p.q(const).char", "char const *"),
    ("r.q(const).Corvantis::GenICam::gcstring", "Corvantis::GenICam::gcstring const &"),
    ("q(const).int64_t", "int64_t const"),
    ("a().Corvantis::ActionCommandResult", "Corvantis::ActionCommandResult []"),
    ("p.Corvantis::GenApi::CPointer<(IInteger,IBase)>", "Corvantis::GenApi::CPointer< IInteger,IBase > *"),
    ("p.q(const).Corvantis::BasePtr<(ISystem)>", "Corvantis::BasePtr< ISystem > const *"),
])
def test_type_text(t, want):
    assert docstrings.type_str(t) == want


@pytest.mark.parametrize("value,t,want", [
    ("true", "bool", "True"), ("false", "bool", "False"), ("0", "p.unsigned int", "None"),
    ("NULL", "p.Corvantis::GenApi::gcstring_vector", "None"), ("0", "a().Corvantis::ActionCommandResult", "0"),
    ("-1", "q(const).int", "-1"), ("0ULL", "unsigned long long", "0"), ("1.5f", "float", "1.5"),
    ("npos", "size_t", None), ("EVENT_TIMEOUT_INFINITE", "uint64_t", None),
    ("static_cast< size_t >(0xFFFFFFFFu)", "size_t", None),
])
def test_default_values(value, t, want):
    assert docstrings.py_default(value, t) == want


# ---------------------------------------------------------------------------
# Single rows whose whole text is fixed
# ---------------------------------------------------------------------------

REGISTER_GET_TEXT = (
    "Gets a NumPy array representing the contents of the register, as 8-bit unsigned ints.\n\nParameters:\n"
    "-----------\n\npBuffer:  The number of bytes to retrieve\n\nVerify:  Enables Range verification (default = "
    "false). The AccessMode\nis always checked\n\nIgnoreCache:  If true the value is read ignoring any caches "
    "(default =\nfalse)\n\n")
REGISTER_SET_TEXT = (
    "Set the register's contents with the contents (as 8-bit unsigned ints) of the given array.\n\nParameters:\n"
    "-----------\n\npBuffer:  The NumPy array containing the data to set\n\nVerify:  Enables AccessMode and Range "
    "verification (default = true)\n\n")
REG = "self: Corvantis::GenApi::CPointer< IRegister,IBase > *"

WHOLE = {
    # the description follows the last form after two line breaks of its own
    "CRegisterPtr_Get": "\nGet(pBuffer, Verify=False, IgnoreCache=False)\n\nParameters\n----------\npBuffer: uint8_t *\n"
                        "Verify: bool\nIgnoreCache: bool\n\nGet(pBuffer, Verify=False)\n\nParameters\n----------\n"
                        "pBuffer: uint8_t *\nVerify: bool\n\nCRegisterPtr_Get(self, pBuffer)\n\nParameters\n"
                        "----------\n%s\npBuffer: uint8_t *\n\n\n\n%s" % (REG, REGISTER_GET_TEXT),
    "CRegisterPtr_Set": "\nSet(pBuffer, Verify=True)\n\nParameters\n----------\npBuffer: uint8_t const *\n"
                        "Verify: bool\n\nCRegisterPtr_Set(self, pBuffer)\n\nParameters\n----------\n%s\n"
                        "pBuffer: uint8_t const *\n\n\n\n%s" % (REG, REGISTER_SET_TEXT),
    "value_vector_assign": "\nvalue_vector_assign(self, n, obj)\n\nParameters\n----------\n"
                           "self: Corvantis::GenApi::value_vector *\nn: size_t\n"
                           "obj: Corvantis::GenApi::value_vector::T const &\n\n",
    "node_vector_assign": "\nnode_vector_assign(self, n, val)\n\nParameters\n----------\n"
                          "self: Corvantis::GenApi::node_vector *\nn: size_t\n"
                          "val: Corvantis::GenApi::node_vector::T const &\n\n",
}


@pytest.mark.parametrize("name", sorted(WHOLE))
def test_whole_documentation_string(docs, name):
    assert docs[name] == WHOLE[name]


def test_register_descriptions_stand_like_the_node_callbacks(docs):
    # both kinds of description follow the last form after the same line breaks
    tail = "node: Corvantis::GenApi::INode *\n\n\n\nCallback function used in node callbacks"
    assert tail in docs["NodeCallback_CallbackFunction"]


def test_image_create_closes_with_the_python_paragraph(docs):
    variants, text = parse_doc(docs["Image_Create"])
    assert [v[0] for v in variants] == [
        "Create() -> ImagePtr", "Create(image) -> ImagePtr",
        "Image_Create(width, height, offsetX, offsetY, pixelFormat, pData) -> ImagePtr"]
    assert text == (
        "Creates a new Image object, either using a default constructor, copied from another ImagePtr, or using "
        "width, height,\noffset_x, offset_y, pixel format, and a NumPy array containing 8-bit unsigned ints "
        "representing the image data\n(replaces the void* pData argument).\n")


LIST_SELF = [
    # (function, self type text, SDK text)
    ("ICameraList_GetSize", "Corvantis::ICameraList const *", False),
    ("ICameraList_GetByIndex", "Corvantis::ICameraList const *", False),
    ("ICameraList_GetBySerial", "Corvantis::ICameraList const *", False),
    ("ICameraList___len__", "Corvantis::ICameraList *", False),
    ("ICameraList_Clear", "Corvantis::ICameraList *", False),
    ("ICameraList_RemoveBySerial", "Corvantis::ICameraList *", False),
    ("ICameraList_RemoveByIndex", "Corvantis::ICameraList *", False),
    ("ICameraList_Append", "Corvantis::ICameraList *", False),
    ("IInterfaceList_GetSize", "Corvantis::IInterfaceList const *", False),
    ("IInterfaceList_GetByIndex", "Corvantis::IInterfaceList const *", False),
    ("IInterfaceList___len__", "Corvantis::IInterfaceList *", False),
    ("IInterfaceList_Clear", "Corvantis::IInterfaceList *", False),
    # the overridable-method wrappers and the concrete destructors keep the SDK's text
    ("CameraList_GetSize", "Corvantis::CameraList const *", True),
    ("CameraList_Append", "Corvantis::CameraList *", True),
    ("InterfaceList_Clear", "Corvantis::InterfaceList *", True),
    ("delete_CameraList", "Corvantis::CameraList *", True),
    ("delete_InterfaceList", "Corvantis::InterfaceList *", True),
]


@pytest.mark.parametrize("name, self_type, sdk", LIST_SELF)
def test_list_functions(docs, name, self_type, sdk):
    variants, text = parse_doc(docs[name])
    assert variants[-1][1][0] == "self: " + self_type
    assert bool(text) == sdk, text


def test_node_handle_functions(docs):
    (sig, params), = parse_doc(docs["Node_GetNodeHandle"])[0]
    assert params == ["self: Corvantis::GenApi::Node const *"]
    (sig, params), = parse_doc(docs["Node_SetNodeHandle"])[0]
    assert sig == "Node_SetNodeHandle(self, pNodeHandle)"
    assert params == ["self: Corvantis::GenApi::Node *",
                      "pNodeHandle: std::shared_ptr< Corvantis::GenApi::Node::NodeImpl >"]
