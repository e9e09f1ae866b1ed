/*
 * Runs a focus attack that waits for a target, closes the distance if needed and then succeeds or
 * fails by chance. ActivateAbility only starts listening; the target event leads to
 * OnTargetReceived, which calls Perform at once when the target is near enough or after a dash
 * delay when it isn't. Perform turns the NPC hostile, rolls against SuccessChance and hands over
 * to OnSuccess or OnFailure. The target and avatar are kept as members because Perform may run
 * later from the delay task.
 */
#include "FocusAbilities/FocusAttack.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AbilityTask_MoveToLocation.h"
#include "Abilities/AbilityTask_WaitDelay.h"
#include "Abilities/AbilityTask_WaitGameplayEvent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/Curves.h"
#include "Core/Random.h"
#include "Framework/Character.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelPlayerTags.h"

QS_IMPLEMENT_CLASS(UFocusAttack, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, MaxAttackDistance);
    QS_PROPERTY(C, SuccessChance);
    QS_PROPERTY(C, DashForwardMontage);
    QS_PROPERTY(C, DashCurve);
    QS_PROPERTY(C, DashSpeed);
    // Transient because OnTargetReceived sets it anew for each event; it is runtime state, not a
    // setting.
    QS_PROPERTY(C, TargetActor, EPropertyFlags::Transient);
})

void UFocusAttack::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo, const FGameplayEventData* TriggerEventData)
{
    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    // The last two arguments keep the task listening after its first event and make it accept this
    // exact tag only, not its children.
    auto* Wait = UAbilityTask_WaitGameplayEvent::WaitGameplayEvent(this, TAG_Player_Focus_Target, nullptr, false, true);
    if (Wait)
    {
        // The handler is bound before the task is activated, so that an event arriving straight
        // away isn't missed.
        Wait->EventReceived.AddUObject(this, &UFocusAttack::OnTargetReceived);
        Wait->ReadyForActivation();
    }
}

void UFocusAttack::OnTargetReceived(FGameplayEventData Payload)
{
    const FGameplayAbilityTargetData* First = Payload.TargetData.Get(0);
    // Only the first actor of the first entry counts; missing data or an empty list gives null.
    TargetActor = First && !First->Actors.empty() ? First->Actors.front().Get() : nullptr;
    TargetAbilitySystemComponent = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(TargetActor, true);
    if (!TargetAbilitySystemComponent.IsValid())
    {
        EndAbility(true);
    }
    Avatar = GetAvatarActorFromActorInfo();
    AActor* Player = Avatar.Get();
    if (!Player)
    {
        return;
    }
    const FVector TargetLocation = TargetActor ? TargetActor->GetActorLocation() : FVector();
    const double Distance = FVector::Dist(Player->GetActorLocation(), TargetLocation);
    // A target within reach needs no dash, so the attack is resolved in this same call.
    if (Distance <= MaxAttackDistance)
    {
        Perform();
        return;
    }
    if (auto* Character = Cast<ACharacter>(Player))
    {
        USkeletalMeshComponent* Mesh = Character->GetMesh();
        if (UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr; Anim && DashForwardMontage)
        {
            // The montage is only for show: without a mesh, an anim instance or a montage, the
            // dash still goes ahead.
            Anim->Montage_Play(DashForwardMontage, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f);
        }
    }
    // A dash without a speed would never end.
    const float DashTime = DashSpeed > 0.0f ? float((Distance - MaxAttackDistance) / DashSpeed) : 0.0f;
    const FVector Away = Player->GetActorLocation() - TargetLocation;
    // The dash stops MaxAttackDistance short of the target, on the player's side. From 1000 away
    // with a reach of 200 and a speed of 1600, it covers 800 in 0.5 seconds.
    const FVector Destination = Away.SizeSquared() < 1e-8 ? TargetLocation : TargetLocation + Away.GetSafeNormal() * MaxAttackDistance;
    // Without a curve the player isn't moved, but the delay below still runs and the attack still
    // takes place.
    if (DashCurve)
    {
        if (auto* Move = UAbilityTask_MoveToLocation::MoveToLocation(this, NAME_None, Destination, DashTime, DashCurve))
        {
            Move->ReadyForActivation();
        }
    }
    if (auto* Delay = UAbilityTask_WaitDelay::WaitDelay(this, DashTime))
    {
        // The delay, not the move task, triggers the attack. Both use DashTime, so a change to one
        // has to be made to the other.
        Delay->OnFinish.AddUObject(this, &UFocusAttack::Perform);
        Delay->ReadyForActivation();
    }
}

void UFocusAttack::Perform()
{
    auto* Pawn = Cast<APawn>(Avatar.Get());
    auto* Npc = TargetActor ? TargetActor->FindComponentByClass<UNPCCombatComponent>() : nullptr;
    if (Pawn && Npc)
    {
        // The NPC turns hostile before the roll, so a failed attempt provokes it too.
        Npc->SetAggressiveTowards(Pawn);
    }
    // [0, 1), so that a chance of 1 always succeeds.
    const float Roll = float(FMath::Rand() & 0x7FFF) / 32768.0f;
    // The comparison is strict, so a chance of 0 never succeeds. At 0.25 the masked values 0 to
    // 8191 succeed and 8192, exactly 0.25, fails.
    if (Roll < SuccessChance)
    {
        OnSuccess();
    }
    else
    {
        OnFailure();
    }
}
