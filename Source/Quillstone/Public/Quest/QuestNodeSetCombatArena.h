#pragma once
// Bounds the fights of the NPCs of References by the combat-arena community tagged CombatArenaCommunityTag ("Out"
// first); nothing when no community carries the tag.
#include "QuestNode.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UActorReferenceType;

class UQuestNodeSetCombatArena : public UQuestNodeActionBase
{
    QS_CLASS(UQuestNodeSetCombatArena, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    FGameplayTag CombatArenaCommunityTag;
    // Only the NPCs whose AI agents are ready are given the arena.
    std::vector<UActorReferenceType*> References;
};
