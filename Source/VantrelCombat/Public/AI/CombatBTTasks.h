#pragma once
// The smaller tasks of combat behaviour trees: the targeted ability and the dash chain (both started by gameplay
// events), the combat subtrees, the waits for an attack chance and for a hit reaction's end, and the health and
// stamina checks.
#include "AI/BTNode.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

class UAbilitySystemComponent;
class UNPCCombatComponent;

// Sends TriggerEventTag to the pawn's ability system with the vector under BlackboardKey as location target data.
class UBTTask_UseTargetedAbility : public UBTTask_BlackboardBase
{
    QS_CLASS(UBTTask_UseTargetedAbility, UBTTask_BlackboardBase)
public:
    UBTTask_UseTargetedAbility();
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    FGameplayTag TriggerEventTag;
};

// Starts the dash chain ("Abilities.DashManyTo") towards the vector under DashDestination and finishes when it ends.
class UBTTask_DashTo : public UBTTaskNode
{
    QS_CLASS(UBTTask_DashTo, UBTTaskNode)
public:
    UBTTask_DashTo();
    void InitializeFromAsset(UBehaviorTree& Asset) override;
    uint16 GetInstanceMemorySize() const override;
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    EBTNodeResult AbortTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;

    FBlackboardKeySelector DashDestination;
    float AcceptableRadius = 100.0f;
    float MaxDashNumbers = 4.0f;
    float MinDashNumbers = 2.0f;
    float MaxDashDistance = 400.0f;
    float MinDashDistance = 200.0f;
    float MaxDistortionLeftRight = 150.0f;
    float MinDistortionLeftRight = 100.0f;
    float MaxDistortionForward = 150.0f;
    float MaxDistortionBackward = 100.0f;
    bool bAlwaysTryToChangeDashSides = false;
    bool bShowDebug = false;

    struct FMemory
    {
        TWeakObjectPtr<UAbilitySystemComponent> AbilitySystem;
        FDelegateHandle AbilityEnded;
    };

private:
    void Unbind(FMemory& Memory) const;
};

class UBTTask_UpdateCombatSubtrees : public UBTTaskNode
{
    QS_CLASS(UBTTask_UpdateCombatSubtrees, UBTTaskNode)
public:
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
};

// Waits until the NPC may attack again (its last attack long enough ago, or a combo in progress) and answers whether
// it then stands in attack position against its targeted enemy.
class UBTTask_WaitUntilCanAttack : public UBTTaskNode
{
    QS_CLASS(UBTTask_WaitUntilCanAttack, UBTTaskNode)
public:
    UBTTask_WaitUntilCanAttack();
    uint16 GetInstanceMemorySize() const override;
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    void TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override;

    // Units the distance may lie outside the current pattern's band.
    float DistanceAcceptThreshold = 100.0f;

    // Whether the NPC has a current pattern and a targeted enemy, stands within the band widened by
    // DistanceAcceptThreshold and may attack from where it stands.
    bool IsInAttackPosition(const UNPCCombatComponent& Npc) const;

private:
    static bool IsReady(const UNPCCombatComponent& Npc);
};

// Waits while the NPC's last hit reaction (not an additive one) plays.
class UBTTask_WaitUntilCombatReactionFinished : public UBTTaskNode
{
    QS_CLASS(UBTTask_WaitUntilCombatReactionFinished, UBTTaskNode)
public:
    UBTTask_WaitUntilCombatReactionFinished();
    uint16 GetInstanceMemorySize() const override;
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    void TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override;
    static bool IsReactionPlaying(const UNPCCombatComponent& Npc);
};

// The memory of the two waits: the NPC they wait for.
struct FCombatBTWaitMemory
{
    TWeakObjectPtr<UNPCCombatComponent> Npc;
};

class UBTTask_CheckIfHealthBelowPercentage : public UBTTaskNode
{
    QS_CLASS(UBTTask_CheckIfHealthBelowPercentage, UBTTaskNode)
public:
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    // A fraction of the maximum health; health exactly at it is not below.
    float Percentage = 0.0f;
};

class UBTTask_CheckIfStaminaFull : public UBTTaskNode
{
    QS_CLASS(UBTTask_CheckIfStaminaFull, UBTTaskNode)
public:
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
};

class UBTTask_CheckIfStaminaSufficient : public UBTTaskNode
{
    QS_CLASS(UBTTask_CheckIfStaminaSufficient, UBTTaskNode)
public:
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
};

// Writes whether the NPC's stamina is sufficient and whether it is all gone to two boolean keys.
class UBTTask_CheckStaminaLevel : public UBTTaskNode
{
    QS_CLASS(UBTTask_CheckStaminaLevel, UBTTaskNode)
public:
    UBTTask_CheckStaminaLevel();
    void InitializeFromAsset(UBehaviorTree& Asset) override;
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    FBlackboardKeySelector ZeroStamina;
    FBlackboardKeySelector SufficientStamina;
};

namespace CombatBT
{
// The two stamina keys' values for the NPC of the tree (nothing without an NPC or a blackboard).
void WriteStaminaLevel(UBehaviorTreeComponent& OwnerComp, const FBlackboardKeySelector& ZeroStamina, const FBlackboardKeySelector& SufficientStamina);
} // namespace CombatBT
