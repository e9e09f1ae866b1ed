#pragma once
// The quest node that grants or withdraws the player's vampire powers, each only when its guard is set: anti-gravity,
// shadowstep and claw ride through their blocking effects, the fog form through the player's granting effect (taken
// off, then put on again when unlocked), magic in vampire form through a counted loose tag on the player. Fires "Out".
#include "QuestNode.h"

class UQuestNodeVampireAbilitiesManager : public UQuestNode
{
    QS_CLASS(UQuestNodeVampireAbilitiesManager, UQuestNode)
public:
    UQuestNodeVampireAbilitiesManager();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bModifyIsAntigravUnlocked = false;
    bool bModifyIsShadowstepUnlocked = false;
    bool bModifyIsClawRideUnlocked = false;
    bool bModifyIsFogFormUnlocked = false;
    bool bModifyIsMagicUnlocked = false;
    bool bIsAntigravUnlocked = false;
    bool bIsShadowstepUnlocked = false;
    bool bIsClawRideUnlocked = false;
    bool bIsFogFormUnlocked = false;
    bool bIsMagicUnlocked = false;
};
