#pragma once
// Declared and never created: its creation test answers false. Code that looks it up accepts its absence.
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

class UVantrelPGOCollectorSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UVantrelPGOCollectorSubsystem, UGameInstanceSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override { return false; }

    TWeakObjectPtr<UWorld> CurrentWorld;
};
