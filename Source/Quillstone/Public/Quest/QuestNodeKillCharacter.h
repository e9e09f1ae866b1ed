#pragma once
// Kills every character of a reference: through the blood drinking, or by telling its AI that it died, then with a
// death montage, or as a ragdoll a moment later when it plays no animation. Leaves through "Out" first.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UAnimMontage;

class UQuestNodeKillCharacter : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeKillCharacter, UQuestNodeActionBase)
public:
    // Seconds between the kill and the ragdoll of a character that plays no death animation.
    static constexpr float RagdollDelay = 0.1f;

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FActorReference Reference;
    // Played at rate 1 when set.
    UAnimMontage* DeathAnimation = nullptr;
    // Without DeathAnimation: the AI's default death animation, else a ragdoll.
    bool bPlayDefaultDeathAnimation = true;
    bool bMuteDeathSound = false;
    bool bKillByDrinking = false;
};
