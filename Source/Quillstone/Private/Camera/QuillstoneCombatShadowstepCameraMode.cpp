/*
 * Runs a short, timed camera cut for a combat shadowstep. Activation freezes the current view,
 * records destination and enemy, and works out the times. Updates show the frozen view until the
 * cut time, then a view calculated once beside the destination, and at the end the mode pops
 * itself from the camera's stack. A gameplay tag is set on the target's ability system from
 * activation to deactivation.
 */
#include "Camera/QuillstoneCombatShadowstepCameraMode.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Camera/OstraCameraComponent.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneSharedHelpers.h"
#include "VantrelCombatTags.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UQuillstoneCombatShadowstepCameraMode, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, CutRotationOffset);
    QS_PROPERTY(C, CutLocationOffset);
})

namespace
{
using QuillstoneShared::AbilitySystemOf;

FGameplayTag BlockCameraDetachTag() { return TAG_Combat_BlockCameraDetach; }
} // namespace

void UQuillstoneCombatShadowstepCameraMode::OnActivation()
{
    UOstraCameraMode::OnActivation();
    const UOstraCameraComponent* Camera = GetCameraComponent();
    AActor* Target = GetTargetActor();
    if (Camera)
    {
        // Kept so that the mode can pop its own entry when its time is up.
        ModeHandle = Camera->FindCameraModeEntry(this).Handle;
        StartViewLocation = Camera->GetCachedView().Location;
        StartViewRotation = Camera->GetCachedView().Rotation;
    }
    const UWorld* World = Target ? Target->GetWorld() : nullptr;
    ActivationTime = World ? World->GetTimeSeconds() : 0.0;
    if (const auto* Shadowstep = Target ? Target->FindComponentByClass<UQSCharacterShadowstepComponent>() : nullptr)
    {
        const FShadowstepTargetCandidate Step = Shadowstep->GetCurrentTarget();
        DestinationLocation = Step.Location;
        const AActor* Enemy = Step.SnapBehindCharacter.Get();
        // Without a character to step behind, the effect location takes the enemy's place.
        EnemyLocation = Enemy ? Enemy->GetActorLocation() : Step.EffectLocation;
    }
    PivotLocation = DestinationLocation;
    if (const auto* Character = Cast<ACharacter>(Target); Character && Character->GetCapsuleComponent())
    {
        const UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
        const FVector Scale = Capsule->GetComponentScale();
        // Raises the pivot by the scaled half height less the scaled radius, which is the offset
        // from a capsule's centre to that of its upper cap. A half height of 88 and a radius of 34
        // at scale 1 add 54.
        PivotLocation.Z += Capsule->GetUnscaledCapsuleHalfHeight() * Scale.Z - Capsule->GetUnscaledCapsuleRadius() * std::min(Scale.X, Scale.Y);
    }
    const float Delay = UQSCharacterShadowstepComponent::GetCombatTeleportDelay();
    TimeDilation = UQSCharacterShadowstepComponent::GetCombatTimeDilation();
    // Both times are compared with world time and are therefore multiplied by the dilation. With a
    // linger of 0.5, a delay of 0.3 and a dilation of 0.2 the total is 0.16; a cut fraction of 0.5
    // puts the cut at 0.03.
    TotalDuration = (UQSCharacterShadowstepComponent::GetCombatCameraLingerTime() + Delay) * TimeDilation;
    CutTime = UQSCharacterShadowstepComponent::GetCombatCutTime() * Delay * TimeDilation;
    bCutDone = false;
    if (UAbilitySystemComponent* Abilities = AbilitySystemOf(Target); Abilities && BlockCameraDetachTag().IsValid())
    {
        // Sets the count instead of adding to it, so the single reset to 0 in OnDeactivation
        // clears it however often this has run.
        Abilities->SetLooseGameplayTagCount(BlockCameraDetachTag(), 1);
    }
}

void UQuillstoneCombatShadowstepCameraMode::OnDeactivation()
{
    UOstraCameraMode::OnDeactivation();
    if (UAbilitySystemComponent* Abilities = AbilitySystemOf(GetTargetActor()); Abilities && BlockCameraDetachTag().IsValid())
    {
        Abilities->SetLooseGameplayTagCount(BlockCameraDetachTag(), 0);
    }
}

void UQuillstoneCombatShadowstepCameraMode::MakeCut()
{
    bCutDone = true;
    FVector D = EnemyLocation - DestinationLocation;
    // Flattened so that the offsets keep to the horizontal plane when the enemy stands higher or
    // lower.
    D.Z = 0.0;
    // An enemy right above the destination gives no direction: the offsets then apply along zero axes.
    D = D.IsNearlyZero() ? FVector() : D.GetSafeNormal();
    // D turned by 90 degrees about Z. With D along Y, Right is negative X, so an offset of (-200,
    // 50, 30) places the camera at (-50, -200, 30) from the pivot.
    const FVector Right(-D.Y, D.X, 0.0);
    const FRotator Planned = (D.IsNearlyZero() ? FRotator() : D.Rotation()) + CutRotationOffset;
    FVector Location = PivotLocation + D * CutLocationOffset.X + Right * CutLocationOffset.Y + FVector(0, 0, CutLocationOffset.Z);
    FRotator Rotation = Planned;
    AActor* Target = GetTargetActor();
    if (UWorld* World = Target ? Target->GetWorld() : nullptr)
    {
        FHitResult Hit;
        FCollisionQueryParams Params;
        // The sweep starts at the target's own position and would otherwise hit the target itself.
        Params.AddIgnoredActor(Target);
        if (World->SweepSingleByChannel(Hit, PivotLocation, Location, FQuat(), ECollisionChannel::ECC_Camera, FCollisionShape::MakeSphere(14.0f), Params))
        {
            // Pulled in front of the obstacle, turned towards the enemy by how far the sweep got.
            Location = Hit.Location;
            const FRotator LookAt = (EnemyLocation - Location).Rotation();
            // Hit.Time is the fraction of the path covered: a hit at 0.25 turns the planned
            // rotation a quarter of the way towards the enemy.
            Rotation = FQuat::Slerp(Planned.Quaternion(), LookAt.Quaternion(), double(Hit.Time)).Rotator();
        }
    }
    CutViewLocation = Location;
    CutViewRotation = Rotation;
}

void UQuillstoneCombatShadowstepCameraMode::UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode)
{
    UOstraCameraMode::UpdateView(DeltaTime, PitchLimits, bIsTopMode);
    const AActor* Target = GetTargetActor();
    const UWorld* World = Target ? Target->GetWorld() : nullptr;
    // Without a world this is 0, and the mode stays on the start view.
    const double Elapsed = (World ? World->GetTimeSeconds() : ActivationTime) - ActivationTime;
    // Tested before the expiry below, so a frame long enough to pass both times still ends on the
    // cut view.
    if (!bCutDone && Elapsed > double(CutTime))
    {
        MakeCut();
    }
    // Overrides the view the base update has produced. The control rotation follows it, so both
    // agree at the cut.
    View.Location = bCutDone ? CutViewLocation : StartViewLocation;
    View.Rotation = bCutDone ? CutViewRotation : StartViewRotation;
    View.ControlRotation = View.Rotation;
    if (Elapsed > double(TotalDuration) && ModeHandle.IsValid())
    {
        const FOstraCameraModeHandle Handle = ModeHandle;
        // Cleared before the pop, so that a later update finds no valid handle and does not pop a
        // second time.
        ModeHandle = FOstraCameraModeHandle();
        if (UOstraCameraComponent* Camera = GetCameraComponent())
        {
            Camera->PopCameraMode(Handle);
        }
    }
}
