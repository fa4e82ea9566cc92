//=============================================================================
// Corvantis SDK - GenApi node model, umbrella header
//=============================================================================
#ifndef CORVGENAPI_GENAPI_H
#define CORVGENAPI_GENAPI_H

#include "Types.h"
#include "GCString.h"
#include "GCTypes.h"
#include "Container.h"
#include "Synch.h"
#include "NodeCallback.h"
#include "INode.h"
#include "IInteger.h"
#include "IFloat.h"
#include "IBoolean.h"
#include "ICommand.h"
#include "IString.h"
#include "IEnumeration.h"
#include "IRegister.h"
#include "ICategory.h"
#include "IPort.h"
#include "INodeMap.h"
#include "NodeMap.h"
#include "MemoryPort.h"

#endif // CORVGENAPI_GENAPI_H
