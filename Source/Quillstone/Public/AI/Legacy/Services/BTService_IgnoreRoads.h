#pragma once
// Switches roads off for the NPC for exactly as long as its branch is relevant, on the behaviour-tree channel of
// the pawn's road use; the other channels decide again once the branch is left. Only under the game's AI
// controller.
#include "AI/BTNode.h"

class UBTService_IgnoreRoads : public UBTService
{
    QS_CLASS(UBTService_IgnoreRoads, UBTService)
public:
    UBTService_IgnoreRoads();

    void OnBecomeRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    void OnCeaseRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    // A byte, so that the node has memory in every tree.
    uint16 GetInstanceMemorySize() const override { return 1; }
};
