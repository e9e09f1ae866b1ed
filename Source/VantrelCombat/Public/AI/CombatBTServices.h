#pragma once
// The services of combat behaviour trees: the stamina keys kept up to date, the attack ticket asked for, and blocking
// and running while their branch is relevant.
#include "AI/BTNode.h"

class UBTService_CheckStaminaLevel : public UBTService
{
    QS_CLASS(UBTService_CheckStaminaLevel, UBTService)
public:
    UBTService_CheckStaminaLevel();
    void InitializeFromAsset(UBehaviorTree& Asset) override;
    void TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override;
    FBlackboardKeySelector ZeroStamina;
    FBlackboardKeySelector SufficientStamina;
};

// Asks the fighter under CombatTargetKey for its attack ticket when the branch becomes relevant; the request stays
// queued when it ceases to be.
class UBTService_CombatTicket : public UBTService
{
    QS_CLASS(UBTService_CombatTicket, UBTService)
public:
    UBTService_CombatTicket();
    void InitializeFromAsset(UBehaviorTree& Asset) override;
    void OnBecomeRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    FString GetStaticDescription() const override;
    FBlackboardKeySelector CombatTargetKey;
};

class UBTService_CombatBlock : public UBTService
{
    QS_CLASS(UBTService_CombatBlock, UBTService)
public:
    UBTService_CombatBlock();
    void OnBecomeRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    void OnCeaseRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    FString GetStaticDescription() const override;
};

class UBTService_CombatRun : public UBTService
{
    QS_CLASS(UBTService_CombatRun, UBTService)
public:
    UBTService_CombatRun();
    void OnBecomeRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    void OnCeaseRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
};
