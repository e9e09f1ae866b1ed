#pragma once
// The authored navigation data's extension of the debug service; it adds no operations.
#include "OstraDebugServiceSubsystem.h"

class UOstraNavigationDebugServiceExtension : public UOstraDebugServiceExtension
{
    QS_CLASS(UOstraNavigationDebugServiceExtension, UOstraDebugServiceExtension)
};
