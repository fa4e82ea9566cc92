/*
 * Block C of the module constants: the node-model enumerations of
 * CorvGenApi/Types.h, ESign to EGenApiSchemaVersion.
 *
 * - The standard name space entry None is published as _None (None is a Python
 *   keyword).
 * - The callback kinds (ECallbackType) are not published; the type stays known.
 */
%{
#include "CorvGenApi/Types.h"
%}

%rename(_None) Corvantis::GenApi::None;
%ignore Corvantis::GenApi::cbPostInsideLock;
%ignore Corvantis::GenApi::cbPostOutsideLock;

%include "CorvGenApi/Types.h"
