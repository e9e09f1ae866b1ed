#pragma once
// The quest node that sets up a scripted fight: every NPC of one side turns hostile to every NPC of the other, takes
// it as a forced target and deals the assignment's damage to the other side's NPCs. It acts once and goes on ("Out").
#include "QuestNode.h"

#include <vector>

class UActorReferenceType;

// Two groups that fight each other, and the damage each NPC of them deals in this fight.
struct FQuestCombatSceneAssignment
{
    QS_STRUCT(FQuestCombatSceneAssignment)
    std::vector<UActorReferenceType*> SideA;
    std::vector<UActorReferenceType*> SideB;
    float AttackDamage = 0.0f;
};

class UQuestNodeSetupCombatScene : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetupCombatScene, UQuestNodeActionBase)
public:
    // How long each fighter's target stays forced (seconds): the AI reads it as the target's priority.
    static constexpr float TargetPriority = 5.0f;

    // Fires "Out", then sets up every assignment in order.
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    std::vector<FQuestCombatSceneAssignment> Assignments;
};
