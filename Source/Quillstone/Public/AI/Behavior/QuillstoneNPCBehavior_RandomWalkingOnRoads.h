#pragma once
// Walks the NPC about the roads of a zone: the behaviour tree it injects picks road points through the task context
// that each start makes afresh and names under "NPCBehaviorContext" (kept to the inner box of the population area
// that asked for the walk). Runs as a copy per start; the context stays on the blackboard after the walk ends.
#include "Tags/GameplayTagContainer.h"
#include "VantrelNPCBehavior_BehaviorTree.h"

class UTaskContext_GenerateLocationOnRoads;

class UQuillstoneNPCBehavior_RandomWalkingOnRoads : public UVantrelNPCBehavior_BehaviorTree
{
    QS_CLASS(UQuillstoneNPCBehavior_RandomWalkingOnRoads, UVantrelNPCBehavior_BehaviorTree)
public:
    UQuillstoneNPCBehavior_RandomWalkingOnRoads();

    static const FName BehaviorContextKey;

    void Start(const FVantrelNPCBehaviorContext& Context) override;

    // The road zone to walk in (set in data; none for any road).
    FGameplayTag ZoneTag;
    // The road-point search of the current walk; not saved.
    UTaskContext_GenerateLocationOnRoads* TaskContext = nullptr;
};
