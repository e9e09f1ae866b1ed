#pragma once
// Walks the NPC about the roads: its AI controller runs the behaviour tree, keeping to the road zone of the tag.
// Its owner sets the tree and the zone before each start.
#include "AI/Behavior/VantrelNPCBehavior.h"
#include "Tags/GameplayTagContainer.h"

class UBehaviorTree;

class UQuillstoneNPCBehavior_RandomWalkingOnRoads : public UVantrelNPCBehavior
{
    QS_CLASS(UQuillstoneNPCBehavior_RandomWalkingOnRoads, UVantrelNPCBehavior)
public:
    // The zone goes to the component; the tree runs on the pawn's AI controller. False without a tree or an AI
    // controller, or when the tree does not start.
    bool OnBehaviorStarted(UVantrelNPCBehaviorComponent& Component) override;

    void SetBehaviorTree(UBehaviorTree* Tree) { BehaviorTree = Tree; }
    void SetZoneTag(const FGameplayTag& Tag) { ZoneTag = Tag; }

    UBehaviorTree* BehaviorTree = nullptr;
    FGameplayTag ZoneTag;
};
