#pragma once
// The roads' debug service: ticks with its world and does nothing.
#include "OstraRoadsDebugSubsystemInterface.h"

class UOstraRoadsDebugSubsystem : public UOstraRoadsDebugSubsystemInterface
{
    QS_CLASS(UOstraRoadsDebugSubsystem, UOstraRoadsDebugSubsystemInterface)
};
