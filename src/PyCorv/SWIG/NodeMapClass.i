/*
 * The node map class NodeMap (alias CNodeMapRef): an INodeMap and IDeviceInfo that
 * Python creates, loads from XML, connects and polls.  Included by NodeModel.i with
 * the list typemaps of the node maps in effect.
 */

/* NodeMap implements GetLock outside the wrapper's view. */
%feature("notabstract") Corvantis::GenApi::NodeMap;
%include "CorvGenApi/NodeMap.h"
