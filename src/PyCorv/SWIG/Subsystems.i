/*
 * One include per subsystem; each file wraps its own SDK headers.  The order is the
 * order of the method table: the node model, the node pointers, the feature bag's
 * stream functions, the transport-layer records with their typed enumerations and
 * the inference records come before the devices (whose cameras hold their typed
 * enumeration classes between CameraBase and Camera); the node classes, events and
 * the other image extras follow.
 */
%include "GenApiBasics.i"
%include "NodeModel.i"
%include "NodePointers.i"
%include "NodePointerTypeNames.i"
%include "FeatureBagStreams.i"
%include "FeatureEnums.i"
%include "TLFeatures.i"
%include "Inference.i"
%include "Devices.i"
%include "Images.i"
%include "NodeClasses.i"
%include "CameraFeatures.i"
%include "Events.i"
%include "ImageExtras.i"
