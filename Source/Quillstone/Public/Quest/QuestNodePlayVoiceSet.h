#pragma once
// The quest node that has one character bark from its voice set (the entry of a gameplay tag) and waits for the
// bark to end: "Out" when it starts, "Completed" when it ends. A bark that cannot start fires both at once, and a
// load (Restore) fires both without playing anything.
#include "Actors/ActorReference.h"
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

class UQuestNodePlayVoiceSet : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodePlayVoiceSet, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeCompleted = -1;

    UQuestNodePlayVoiceSet();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // -1: the bark ended, "Completed".
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    // The character that barks.
    FActorReference ActorRef;
    // The bark type: the voice set's entry to play.
    FGameplayTag VoiceSetInput;
    bool bCanPlayDuringCombat = false;
};

class UQuestNodePlayVoiceSet_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodePlayVoiceSet_Controller, UQuestNodeController)
public:
    // Finds the character and starts the bark (priority 3); each refusal is reported and leaves bStarted clear.
    void Start(FQuestRunContext& Context) override;
    // A bark ending after this wakes nothing.
    void Stop(FQuestRunContext& Context) override { bStopped = true; }

    bool bStarted = false;
    bool bStopped = false;
};
