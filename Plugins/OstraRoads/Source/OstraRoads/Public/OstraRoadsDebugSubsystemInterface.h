#pragma once
// The world's service reserved for road debugging; it does nothing yet beyond its life cycle.
#include "Framework/Subsystems.h"

class UOstraRoadsDebugSubsystemInterface : public UTickableWorldSubsystem
{
    QS_CLASS(UOstraRoadsDebugSubsystemInterface, UTickableWorldSubsystem)
};
