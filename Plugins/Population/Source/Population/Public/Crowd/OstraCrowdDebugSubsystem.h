#pragma once
// The crowd's debugging service: its two pages (the crowd and its radar) have no behaviour headless.
#include "Framework/Subsystems.h"
#include "Object/ObjectMacros.h"

QS_ENUM(EOstraCrowdNetImGuiMenuOptions, uint8, Crowd = 0, Crowd_Radar = 1, Count = 2)

class UOstraCrowdDebugSubsystem : public UWorldSubsystem
{
    QS_CLASS(UOstraCrowdDebugSubsystem, UWorldSubsystem)
};
