#pragma once
// Puts the player into its combat stance, armed or with fists ("Out" first), without the weapon-draw animation.
#include "QuestNode.h"

class UQuestNodePutPlayerInCombatStance : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodePutPlayerInCombatStance, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    // The current form's prefer-unarmed effect is applied (true) or removed (false) first.
    bool bUnarmedCombat = false;
};
