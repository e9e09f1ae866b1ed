#pragma once
// The world's player of cinematic dialogues. Declared with what the game's framework binds; the
// implementation lives with the dialogue system.
#include "Core/Delegate.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

class AActor;

class UCinematicDialogue : public UObject
{
    QS_CLASS(UCinematicDialogue, UObject)
};

class UCinematicSubsystem : public UWorldSubsystem
{
    QS_CLASS(UCinematicSubsystem, UWorldSubsystem)
public:
    // The cinematic dialogue that plays now, or none.
    TWeakObjectPtr<UCinematicDialogue> ActiveDialogue;
    // A cinematic dialogue became the active dialogue.
    TMulticastDelegate<void()> OnDialogueStarted;
    // The active dialogue began executing its graph; bWasStateKept when the screen was still frozen from the
    // previous dialogue.
    TScriptMulticastDelegate<void(UCinematicDialogue* Dialogue, bool bWasStateKept)> OnPlaybackStarted;
    // Ends the gameplay dialogues the character speaks in (it died, or left); nothing here.
    virtual void CancelGameplayDialogues(AActor* Character) {}
    // A dialogue finished; whether its state is kept for a later resumption.
    TMulticastDelegate<void(UCinematicDialogue* Dialogue, bool bKeepDialogueState)> OnDialogueFinished;
};
