#pragma once
// Hands a walking NPC over to its next way point before it arrives: once the target (or its slot) lies within
// WaypointSwitchRange horizontally and within the height window (-200..100), the pawn's stub is asked for its next
// way point and, when it takes the request, the current object is cleared.
#include "AI/BTNode.h"

class UBTService_Community_ObjectSwitcher : public UBTService
{
    QS_CLASS(UBTService_Community_ObjectSwitcher, UBTService)
public:
    UBTService_Community_ObjectSwitcher();
    void InitializeFromAsset(UBehaviorTree& Asset) override;
    void TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override;

    // Accepts actors and vectors (read by the tree's move; kept for it).
    FBlackboardKeySelector MoveToLocationKey;
    // Accepts community objects.
    FBlackboardKeySelector TargetObjectKey;
    // Accepts integers: the slot of the target, below 0 for none.
    FBlackboardKeySelector TargetSlotKey;
    // cm.
    float WaypointSwitchRange = 150.0f;
};
