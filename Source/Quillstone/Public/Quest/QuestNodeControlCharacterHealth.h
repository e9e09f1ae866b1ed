#pragma once
// Sets the health of every character of a reference to a share of its maximum and takes or releases its health lock;
// for the player also its blood and the blood lock. Leaves through "Out" first.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeControlCharacterHealth : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeControlCharacterHealth, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bModifyHealth = false;
    // Share of the maximum, 0 to 1; a held lock keeps holding at the new value.
    float HealthPercent = 0.5f;
    bool bModifyHealthLock = false;
    bool bSetHealthLocked = false;
    bool bModifyBlood = false;
    // Share of the whole blood bar, 0 to 1.
    float BloodPercent = 0.5f;
    bool bModifyBloodLock = false;
    bool bSetBloodLocked = false;
    FActorReference Reference;
};
