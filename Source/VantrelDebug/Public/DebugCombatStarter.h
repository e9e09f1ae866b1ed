#pragma once
// Stands for the start and end of a combat in test levels; content implements the events.
#include "Core/ScriptDelegate.h"
#include "Framework/Actor.h"

class ADebugCombatStarter : public AActor
{
    QS_CLASS(ADebugCombatStarter, AActor)
public:
    virtual void EnterCombat() {}
    virtual void LeaveCombat(bool bWon) {}

    TScriptMulticastDelegate<void()> OnEnteredCombat;
    TScriptMulticastDelegate<void(bool bWon)> OnLeftCombat;
};
