#pragma once
// The debug-information overlay ("player position: {0}", "timestamp: {0}"). Declared and never created: its
// creation test answers false. Code that looks it up accepts its absence.
#include "Framework/Subsystems.h"

class UQSDebugInfoSubsystem : public UTickableWorldSubsystem
{
    QS_CLASS(UQSDebugInfoSubsystem, UTickableWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override { return false; }
};
