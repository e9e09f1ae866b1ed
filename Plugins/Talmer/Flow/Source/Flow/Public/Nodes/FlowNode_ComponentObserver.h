#pragma once
// The base of the nodes that watch the actors of given identity tags (for appearing, disappearing, notifying):
// started and stopped through "Start" and "Stop", it leaves through "Success" on each success, "Completed" once the
// success limit is reached and "Stopped" when stopped. Only its kinds are made.
#include "Nodes/FlowNode.h"
#include "Tags/GameplayTagContainer.h"

// How identity tags must match an actor's.
QS_ENUM(EFlowTagContainerMatchType, uint8, HasAny, HasAnyExact, HasAll, HasAllExact)

class UFlowNode_ComponentObserver : public UFlowNode
{
    QS_CLASS(UFlowNode_ComponentObserver, UFlowNode)
public:
    UFlowNode_ComponentObserver();

    FGameplayTagContainer IdentityTags;
    EFlowTagContainerMatchType IdentityMatchType = EFlowTagContainerMatchType::HasAnyExact;
    // Successes after which the node completes; 0 or less: never.
    int32 SuccessLimit = 1;
    // Successes so far in this activation (saved with the graph).
    int32 SuccessCount = 0;
};
