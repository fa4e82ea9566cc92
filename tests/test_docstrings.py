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
for _rec in ("TransportLayerStream", "TransportLayerDevice"):
    EXACT["new_" + _rec] = (
        "\nnew_%s(nodeMapTLDevice) -> %s\n\nParameters\n----------\nnodeMapTLDevice: Corvantis::GenApi::INodeMap *\n"
        "\n\nCorvantis::%s::%s(GenApi::INodeMap\n*nodeMapTLDevice) \n" % (_rec, _rec, _rec, _rec))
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

# Quoted strings that stand apart from what the headers now document; each is
# reported on the docstring issue.
KNOWN = {
}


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
    if name in KNOWN:
        pytest.xfail(KNOWN[name])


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
