/* One include per subsystem; each file wraps its own SDK headers. */
%include "GenApiBasics.i"
%include "NodeModel.i"
%include "Devices.i"
%include "Images.i"
%include "NodeClasses.i"
%include "NodePointers.i"
