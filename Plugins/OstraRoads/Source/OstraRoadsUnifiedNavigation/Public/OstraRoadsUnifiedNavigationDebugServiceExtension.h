#pragma once
// The unified navigation's extension of the debug service; it adds no operations.
#include "OstraDebugServiceSubsystem.h"

class UOstraRoadsUnifiedNavigationDebugServiceExtension : public UOstraDebugServiceExtension
{
    QS_CLASS(UOstraRoadsUnifiedNavigationDebugServiceExtension, UOstraDebugServiceExtension)
};
