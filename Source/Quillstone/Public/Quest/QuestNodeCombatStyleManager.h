#pragma once
// Steers the player's combat style through the combat configuration's effects: whether the player may change it, and
// whether each form prefers unarmed combat (the vampire form also whether it fights with its fists). Leaves through
// "Out" first.
#include "QuestNode.h"

class UQuestNodeCombatStyleManager : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeCombatStyleManager, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bAffectHumanForm = false;
    bool bPreferUnarmedCombatInHumanForm = false;
    bool bAffectVampireForm = false;
    bool bPreferUnarmedCombatInVampireForm = false;
    bool bUseFistsInVampireForm = false;
    bool bDisableChangingCombatStyle = false;
};
