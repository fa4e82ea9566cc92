/*
 * Block B of the module constants: the 180 camera feature enumerations
 * <Feature>Enums of CameraDefs.h, in declaration order.
 */
%{
#include "CameraDefs.h"
%}

%include "CameraDefs.h"
