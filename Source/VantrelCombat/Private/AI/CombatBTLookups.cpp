/*
 * Finds the NPC, its target and its ability system from the tree component running a node, and
 * answers two questions about how the fighters stand to each other. GetNPC and GetTargetInKey
 * follow a chain of pointers and give null at the first missing link, so callers need to check
 * only the final result. Both position functions ignore height.
 */
#include "CombatBTLookups.h"
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Data/EnemyConfig.h"
#include "Framework/Pawn.h"
#include "NPCCombatComponent.h"

namespace CombatBT
{
namespace
{
APawn* GetPawn(const UBehaviorTreeComponent& OwnerComp)
{
    const AAIController* Controller = OwnerComp.GetAIOwner();
    return Controller ? Controller->GetPawn() : nullptr;
}
} // namespace

UNPCCombatComponent* GetNPC(const UBehaviorTreeComponent& OwnerComp)
{
    const APawn* Pawn = GetPawn(OwnerComp);
    return Pawn ? Pawn->FindComponentByClass<UNPCCombatComponent>() : nullptr;
}

UCombatComponentBase* GetTargetInKey(const UBehaviorTreeComponent& OwnerComp, FName Key)
{
    const UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
    const AActor* Actor = Blackboard ? Cast<AActor>(Blackboard->GetValueAsObject(Key)) : nullptr;
    return Actor ? Actor->FindComponentByClass<UCombatComponentBase>() : nullptr;
}

UAbilitySystemComponent* GetAbilitySystem(const UBehaviorTreeComponent& OwnerComp)
{
    // The last argument allows a search through the actor's components when the actor does not
    // offer the ability system interface itself.
    return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetPawn(OwnerComp), true);
}


double HorizontalDistance(const UCombatComponentBase& Npc, const UCombatComponentBase& Target)
{
    const AActor* NpcActor = Npc.GetOwner();
    const AActor* TargetActor = Target.GetOwner();
    if (!NpcActor || !TargetActor)
    {
        // Zero also stands for a missing owner, so callers cannot tell it from two actors on the
        // same spot.
        return 0.0;
    }
    FVector Delta = NpcActor->GetActorLocation() - TargetActor->GetActorLocation();
    Delta.Z = 0.0;
    return Delta.Size();
}

bool MayAttackFromWhereItStands(const UNPCCombatComponent& Npc, const UCombatComponentBase& Target)
{
    if (Npc.EnemyConfig && Npc.EnemyConfig->bAllowAttackFromBehind)
    {
        return true;
    }
    const AActor* NpcActor = Npc.GetOwner();
    const AActor* TargetActor = Target.GetOwner();
    if (!NpcActor || !TargetActor)
    {
        return false;
    }
    FVector ToNpc = NpcActor->GetActorLocation() - TargetActor->GetActorLocation();
    ToNpc.Z = 0.0;
    FVector Forward = Target.GetCombatForwardDirection();
    Forward.Z = 0.0;
    // Only the sign matters, so neither vector needs unit length. With the target at the origin
    // facing along X, an NPC at (100, 50) gives a positive value and may attack, one at (-100, 50)
    // may not, and one exactly beside the target gives 0 and may not either.
    return ToNpc.Dot(Forward) > 0.0;
}
} // namespace CombatBT
