/*
 * Keeps the player inside a capsule while the area is active: the wall of a linked blocking volume
 * holds them in, and a gameplay effect penalises them if they get out anyway. SetActive is the
 * switch, reached from the timer set in BeginPlay and from EndPlay. While bIsActive is set, the
 * overlap handlers react to player-controlled pawns: entering lifts the penalty and raises the
 * wall, leaving applies the penalty. PenaltyHandle is the shared state that ties ApplyPenalty to
 * RemovePenalty, so one penalty is tracked at a time.
 */
#include "World/ConstrainingArea.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Framework/BlockingVolume.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneSharedHelpers.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(AConstrainingArea, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, CapsuleComp);
    QS_PROPERTY(C, PenaltyEffectClass);
    QS_PROPERTY(C, bActivateOnBeginPlay);
    QS_PROPERTY(C, bIsActive, EPropertyFlags::Transient);
    QS_PROPERTY(C, ConnectedBlockingVolume);
})

namespace
{
bool IsPlayerPawn(const AActor* Actor)
{
    const auto* Pawn = Cast<APawn>(Actor);
    return Pawn && Pawn->IsPlayerControlled();
}
} // namespace

AConstrainingArea::AConstrainingArea()
{
    CapsuleComp = CreateDefaultSubobject<UCapsuleComponent>(FName("CapsuleComp"));
    CapsuleComp->SetCapsuleSize(1200.0f, 1200.0f);
    CapsuleComp->SetCollisionProfileName(FName("PawnTrigger"));
    CapsuleComp->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    SetRootComponent(CapsuleComp);
}

void AConstrainingArea::BeginPlay()
{
    AActor::BeginPlay();
    BeginOverlapHandle = OnActorBeginOverlap.AddScopedUObject(this, &AConstrainingArea::OnActorBeginOverlapped);
    EndOverlapHandle = OnActorEndOverlap.AddScopedUObject(this, &AConstrainingArea::OnActorEndOverlapped);
    if (UWorld* World = GetWorld(); World && bActivateOnBeginPlay)
    {
        // Activation waits for the next tick instead of running inside BeginPlay. The weak lambda
        // is bound to this actor, so it does not run once the actor is gone.
        ActivationTimer = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this] { SetActive(true); }));
    }
}

void AConstrainingArea::EndPlay(EEndPlayReason Reason)
{
    if (UWorld* World = GetWorld())
    {
        // Cleared before SetActive(false), or an activation still pending could switch the area on
        // again after the shutdown below.
        World->GetTimerManager().ClearTimer(ActivationTimer);
    }
    SetActive(false);
    BeginOverlapHandle.Reset();
    EndOverlapHandle.Reset();
    AActor::EndPlay(Reason);
}

void AConstrainingArea::SetActive(bool bNewActive)
{
    // A repeated call with the same state does nothing, so neither the wall nor the penalty is
    // touched twice.
    if (bNewActive == bIsActive)
    {
        return;
    }
    bIsActive = bNewActive;
    if (!bNewActive)
    {
        // Switching off undoes both effects, wherever the player stands.
        SetWallEnabled(false);
        RemovePenalty();
        return;
    }
    std::vector<AActor*> Overlapping;
    if (CapsuleComp)
    {
        CapsuleComp->GetOverlappingActors(Overlapping);
    }
    const APawn* Player = UGameplayStatics::GetPlayerPawn(this, 0);
    // Begin-overlap events that came while the area was inactive were ignored, so the current
    // overlaps are queried here. With the player outside, the wall stays down so that they can
    // walk in, and OnActorBeginOverlapped raises it then.
    SetWallEnabled(Player && std::find(Overlapping.begin(), Overlapping.end(), Player) != Overlapping.end());
}

void AConstrainingArea::OnActorBeginOverlapped(AActor*, AActor* Other)
{
    if (bIsActive && IsPlayerPawn(Other))
    {
        RemovePenalty();
        SetWallEnabled(true);
    }
}

void AConstrainingArea::OnActorEndOverlapped(AActor*, AActor* Other)
{
    if (bIsActive && IsPlayerPawn(Other))
    {
        // The wall is left as it is; only the penalty marks that the player is out.
        ApplyPenalty(*Other);
    }
}

void AConstrainingArea::SetWallEnabled(bool bEnabled) const
{
    if (ConnectedBlockingVolume)
    {
        ConnectedBlockingVolume->SetActorEnableCollision(bEnabled);
    }
}

void AConstrainingArea::ApplyPenalty(AActor& Player)
{
    UAbilitySystemComponent* Abilities = QuillstoneShared::AbilitySystemOf(&Player);
    // Without an ability system or an effect class the method returns before RemovePenalty, so a
    // penalty already recorded stays in place.
    if (!Abilities || !PenaltyEffectClass)
    {
        return;
    }
    // One penalty at a time: a stale one would stay on the player for good.
    RemovePenalty();
    FGameplayEffectContextHandle Context = Abilities->MakeEffectContext();
    Context.AddInstigator(this, this);
    const FGameplayEffectSpecHandle Spec = Abilities->MakeOutgoingSpec(PenaltyEffectClass, 1.0f, Context);
    if (Spec.IsValid())
    {
        PenaltyHandle = Abilities->ApplyGameplayEffectSpecToSelf(*Spec.Data);
    }
}

void AConstrainingArea::RemovePenalty()
{
    // The ability system comes from the handle, not from a pawn, so callers need not know who
    // carries the penalty. The -1 removes all stacks of the effect.
    if (UAbilitySystemComponent* Abilities = PenaltyHandle.GetOwningAbilitySystemComponent(); Abilities && PenaltyHandle.IsValid())
    {
        Abilities->RemoveActiveGameplayEffect(PenaltyHandle, -1);
    }
    // Invalidated even when nothing was removed, which makes a second call harmless.
    PenaltyHandle.Invalidate();
}
