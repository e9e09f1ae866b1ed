#pragma once
// The game's dialogue hub of the world: the special dialogue choices announce their selection through it. Declared with
// what the player character binds; the hub itself waits until the dialogue system exists. Game thread only.
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"

class UVantrelDialogueSubsystem : public UWorldSubsystem
{
    QS_CLASS(UVantrelDialogueSubsystem, UWorldSubsystem)
public:
    // Whether the last vampire-urge choice was forced on the player (false before any).
    virtual bool WasLastVampireUrgeForced() const = 0;

    // A vampire-urge choice was taken: forced on the player (true) or chosen.
    TScriptMulticastDelegate<void(bool bForced)> OnLastVampireUrgeForced;
};
