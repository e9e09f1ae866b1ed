#pragma once
// Makes NPCs live through a situation now, as if it had happened to them: the NPCs near an actor or a list of
// NPCs, with the player or an NPC as its instigator. "Out" first, in Normal mode only.
#include "Actors/ActorReference.h"
#include "Object/InstancedStruct.h"
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

QS_ENUM(EQuestNodeForceSituationType, uint8, DistanceFromTarget = 0, SpecifiedNPCs = 1)

class UQuestNodeForceSituation : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeForceSituation, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    EQuestNodeForceSituationType Type = EQuestNodeForceSituationType::DistanceFromTarget;
    // DistanceFromTarget: the NPCs within Distance (world units) of this actor.
    FActorReference NPCReference;
    float Distance = 2500.0f;
    // SpecifiedNPCs.
    std::vector<FActorReference> NPCsList;
    FGameplayTag ExecuteSituation;
    bool bPlayerIsInstigator = true;
    // The instigator when it is not the player; without one nothing happens.
    FActorReference InstigatorNPC;
    bool bIgnoreReactionConditions = true;
    // OverridenReactionData replaces the reaction the NPCs would choose.
    bool bOverrideReaction = false;
    FInstancedStruct OverridenReactionData;
};
