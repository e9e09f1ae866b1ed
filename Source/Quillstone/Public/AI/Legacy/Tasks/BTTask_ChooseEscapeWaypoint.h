#pragma once
// Picks the escape spot for a fleeing NPC: among the quest spots of the tag named on the blackboard, the one
// whose direction from the NPC is closest to the direction away from the threat, leaving out the spot chosen
// last time. Writes it to the blackboard and succeeds; every missing input, a threat beyond the reaction
// distance, or no spot left fails without writing anything.
#include "AI/BTNode.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UQuestActorObserver;
class UQuestComponent;
class FGameplayTag;

class UBTTask_ChooseEscapeWaypoint : public UBTTaskNode
{
    QS_CLASS(UBTTask_ChooseEscapeWaypoint, UBTTaskNode)
public:
    UBTTask_ChooseEscapeWaypoint() { NodeName = "Choose Escape Waypoint"; }

    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;

    // The live quest components of quest spots registered under exactly Tag (no parent matching), in
    // registration order. Drops the dead entries of the tag from the observer as it goes.
    static std::vector<TWeakObjectPtr<UQuestComponent>> CollectQuestSpotComponents(UQuestActorObserver& Observer, const FGameplayTag& Tag);
};
