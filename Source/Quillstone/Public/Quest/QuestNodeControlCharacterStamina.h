#pragma once
// Sets the stamina of every character of a reference to a share of its maximum and takes or releases its stamina
// lock. Leaves through "Out" first.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeControlCharacterStamina : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeControlCharacterStamina, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bModifyStamina = false;
    // Share of the maximum, 0 to 1.
    float StaminaPercent = 0.5f;
    bool bModifyStaminaLock = false;
    bool bSetStaminaLocked = false;
    FActorReference Reference;
};
