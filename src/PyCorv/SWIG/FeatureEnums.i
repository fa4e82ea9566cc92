/*
 * Typed enumeration classes IEnumerationT_<E>: one class per camera enumeration
 * feature (<Feature>Enums, CameraDefs.h) and per transport-layer enumeration type
 * (<Feature>Enum, TransportLayerDefs.h).
 *
 * Each class is the template IEnumerationT<E> with six module functions: SetValue,
 * GetValue, __call__, GetEntry (the typed one for a 32-bit value, else the 64-bit
 * one of IEnumeration), GetCurrentEntry (of IEnumeration) and swigregister; no
 * constructor or destructor.
 * Its objects are borrowed proxies from the camera's and the transport-layer
 * records' feature getters.
 *
 * This file holds the class rule and the list of the camera's classes; each class
 * is declared where its users are: the camera's between CameraBase and Camera
 * (Devices.i), the transport-layer ones before the first record that uses each
 * (TLFeatures.i).  Each registry entry reads its three spellings of the pointer
 * type in the order the class has always shown (FeatureEnumsTypeNames.i).
 */

%{
#include "CorvGenApi/IEnumeration.h"
#include "CameraDefs.h"
#include "TransportLayerDefs.h"
%}

/* The assignments are not published. */
%ignore Corvantis::GenApi::IEnumerationT::operator=;

/* One class: the enumeration type is also known by its bare name, which the
   class's type and texts use.  The bare name is a typedef for the generator only,
   ignored as a declaration, so it adds no registry entry of its own. */
%define CORV_TYPED_ENUMERATION(E)
%{ using Corvantis::E; %}
%ignore ::E;
typedef Corvantis::E E;
%template(IEnumerationT_ ## E) Corvantis::GenApi::IEnumerationT<E>;
%enddef

/* The camera's classes, in the order of the camera's members: the build reads
   them off include/Camera.h (tools/camera_features.py). */
%include "CameraTypedEnumerations.i"

%include "FeatureEnumsTypeNames.i"
