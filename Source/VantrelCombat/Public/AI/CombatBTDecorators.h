#pragma once
// The gates of combat behaviour trees: the attack range of the current pattern, and a random draw.
#include "AI/BTNode.h"

// Passes while the fighter under BlackboardKey stands within the current pattern's band, widened by the offense
// controller's CurrentPatternTolerance, and the NPC may attack from where it stands.
class UBTDecorator_CheckAttackRange : public UBTDecorator_BlackboardBase
{
    QS_CLASS(UBTDecorator_CheckAttackRange, UBTDecorator_BlackboardBase)
public:
    UBTDecorator_CheckAttackRange() { NodeName = "Check Attack Range"; }
    bool CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    FString GetStaticDescription() const override { return "Check attack range from target"; }
};

// Passes when a draw of the shared generator, scaled to [0, 1], is not above Percentage.
class UBTDecorator_Random : public UBTDecorator
{
    QS_CLASS(UBTDecorator_Random, UBTDecorator)
public:
    UBTDecorator_Random() { NodeName = "Random"; }
    bool CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    FString GetStaticDescription() const override { return "Draw random number and fail if above percentage"; }
    float Percentage = 0.5f;
};
