// Performing an attack, the warp targets and root-motion scale that keep its montage aimed at the target, the
// targeting pause and the ticket grant.
#include "Components/CombatComponentBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "AI/AIController.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/CombatAnimations.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "AI/BlackboardComponent.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatComponentInternal.h"
#include "CombatComponentTags.h"
#include "CombatHelpers.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "Core/Log.h"
#include "FocusAbilitiesSubsystem.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/World.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "Weapons/WeaponBase.h"

#include <algorithm>
#include <cmath>

using namespace CombatHelpers;

namespace
{
// Height is ignored, so a target on a slope or step does not tilt the warp. Lengths up to about
// 0.0001 give the zero vector, which avoids dividing by almost nothing.
FVector SafeNormal2D(const FVector& V)
{
    const FVector Flat(V.X, V.Y, 0.0);
    return Flat.SizeSquared() > 1e-8 ? Flat * (1.0 / Flat.Size()) : FVector::ZeroVector();
}

// The capsule radius scaled by the smaller of the actor's X and Y scale; 0 without a capsule.
float ScaledRadius(const UCombatComponentBase* Component)
{
    const UCapsuleComponent* Capsule = Component ? Component->GetCapsuleComponent() : nullptr;
    const AActor* Owner = Component ? Component->GetOwner() : nullptr;
    if (!Capsule || !Owner)
    {
        return 0.0f;
    }
    const FVector Scale = Owner->GetActorScale3D();
    // An uneven scale takes the smaller side: radius 40 at a scale of 1.5 by 0.5 gives 20.
    return float(Capsule->GetUnscaledCapsuleRadius() * std::min(Scale.X, Scale.Y));
}

// An actor that is no character or has no movement component counts as standing still, and
// PredictTargetLocation then uses its present location.
FVector VelocityOf(const AActor* Actor)
{
    const auto* Character = Cast<ACharacter>(Actor);
    const UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    return Movement ? Movement->Velocity : FVector::ZeroVector();
}

// The montage's play rate on the instance, its position and the window's trigger time; false without a window.
struct FWindowTiming
{
    // Measured in montage seconds, not in world seconds; WorldTimeAt converts between the two.
    float Position = 0.0f;
    float Rate = 0.0f;
    const FAnimNotifyEvent* Window = nullptr;
};
// Looks at the montage that drives root motion, not at whichever one is active. Out can be partly
// filled when the result is false, so it may be used only after a true result.
bool FindRootMotionWindow(const UCombatComponentBase& Component, FWindowTiming& Out)
{
    const UAnimInstance* AnimInstance = Component.GetOwnerAnimInstance();
    const FAnimMontageInstance* Instance = AnimInstance ? AnimInstance->GetRootMotionMontageInstance() : nullptr;
    const UAnimMontage* Montage = Instance ? Instance->GetMontage() : nullptr;
    Out.Window = FindCurrentOrNextAttackHitWindow(AnimInstance, Montage);
    if (!Out.Window)
    {
        return false;
    }
    const FAnimMontageInstance* Active = AnimInstance->GetActiveInstanceForMontage(Montage);
    Out.Position = Active ? Active->GetPosition() : 0.0f;
    // WorldTimeAt divides by this rate, which is why a rate of 0 has to be refused here.
    Out.Rate = AnimInstance->Montage_GetPlayRate(Montage);
    // A paused montage never reaches its window.
    return Out.Rate != 0.0f;
}

// World seconds at which the montage reaches the time.
float WorldTimeAt(const UCombatComponentBase& Component, const FWindowTiming& Timing, float MontageTime)
{
    // The bracket is the world time at which the montage would have started at this rate. At world
    // time 100, position 0.5 and rate 2, a window at 1.5 gives 0.75 + (100 - 0.25) = 100.5: one
    // montage second left, played in half a second.
    return float(MontageTime / Timing.Rate + (NowSeconds(&Component) - Timing.Position / Timing.Rate));
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// Performing an attack

void UCombatComponentBase::PerformAttack(const FAttackData& Attack, bool bForceCombo)
{
    // The steps below complete this stored copy with the action, direction, weapon, tags and
    // montage instance, and the events hand out the completed data.
    CurrentAttack = Attack;
    CurrentAttack.Instigator = this;
    // A target given with the attack wins over the enemy targeted at the moment.
    SetCurrentAttackTarget(Attack.Target ? Attack.Target : GetTargetedEnemy());

    const UAnimNotify_CombatNotifyState* FirstHit = UCombatBlueprintFunctionLibrary::GetFirstNotify(ECombatNotifyType::AttackHit, CurrentAttack.PlayedAttackMontage);
    if (FirstHit)
    {
        // The montage's first hit notify overrides the action only when it names one, but its
        // direction replaces the one in the attack data in any case.
        if (FirstHit->NotifyData.CombatAction)
        {
            CurrentAttack.Action = FirstHit->NotifyData.CombatAction;
        }
        CurrentAttack.Direction = FirstHit->NotifyData.ActionDirection;
    }
    const bool bFromCombo = Windows.bComboWindowOpen || bForceCombo;
    SetComboWindow(false, true);
    if (FirstHit)
    {
        CurrentAttack.Weapon = GetWeaponInSlot(FirstHit->NotifyData.WeaponSlot);
        if (CurrentAttack.Weapon)
        {
            // Added before the montage plays and the events go out, so listeners already see the
            // weapon's tags.
            CurrentAttack.AttackTags.AppendTags(CurrentAttack.Weapon->GetWeaponGameplayTags());
        }
    }
    PlayAttackMontage(CurrentAttack, bFromCombo);

    // Forgets the targets reached by the previous attack. Otherwise PredictTargetLocation would
    // take them as already hit and stop predicting their movement.
    HitWindow.Clear();
    MontageWatch.LastPlayedActionMontage = CurrentAttack.PlayedAttackMontage;
    Windows.bAllowMovement = false;

    const AActor* Owner = GetOwner();
    const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
    // Start and goal of the turn towards the target are fixed now. The goal's pitch is zeroed, so
    // an aim up or down does not lean the character.
    AttackExecution.AttackStartRotation = Root ? Root->GetComponentRotation() : FRotator();
    AttackExecution.AttackTargetRotation = GetCombatForwardDirection().Rotation();
    AttackExecution.AttackTargetRotation.Pitch = 0.0;
    AttackExecution.bRotateToAttackTarget = true;

    UCombatComponentBase* Target = AttackExecution.CurrentAttackTarget;
    const UAbilitySystemComponent* TargetAbilities = Target ? Target->GetAbilitySystemComponent() : nullptr;
    if (TargetAbilities && TargetAbilities->GetTagCount(CombatComponentTags::Stun) > 0 && Target->Events.OnStunAttackReceived.IsBound())
    {
        Target->Events.OnStunAttackReceived.Broadcast(this);
    }

    Events.OnAttackPerformedNative.Broadcast(CurrentAttack);
    Events.OnAttackStarted.Broadcast(CurrentAttack);

    AttackExecution.AttackPerformedTime = float(NowSeconds(this));
    Windows.bAttackLandedHit = false;
    // Both times come from the running montage, so they can be read only after PlayAttackMontage.
    // Each is -1 when there is no usable hit window.
    const float Begin = GetAttackImpactTime();
    const float End = GetAttackWindowEndTime();
    // The expected hit is the middle of the window: 100.4 to 100.6 gives 100.5. If either time is
    // missing, -1 marks the hit as unknown.
    AttackExecution.ExpectedHitTime = Begin < 0.0f || End < 0.0f ? -1.0f : Begin + (End - Begin) * 0.5f;
}

// PerformAttack passes CurrentAttack itself, so the instance ID written near the end is stored in
// the component's own attack.
void UCombatComponentBase::PlayAttackMontage(FAttackData& Attack, bool bFromCombo)
{
    // The difficulty factor and the montage's rate multiply: 1.2 and 0.5 play it at 0.6.
    const float Rate = ScaleByDifficulty(EPlayRateType::Attack, 1.0f) * GetMontagePlayRate(Attack.PlayedAttackMontage);
    if (!Attack.Action)
    {
        QS_LOG(LogCombatComponent, Warning, "No Attack Action for this player attack! Set one up in the montage.");
        if (Attack.PlayedAttackMontage)
        {
            QS_LOG(LogCombatComponent, Warning, "No Attack Action for this player attack! Set one up in the montage: %s",
                   Attack.PlayedAttackMontage->GetName().c_str());
        }
    }
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    const float Length = UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, Attack.PlayedAttackMontage, Rate,
                                                                              EMontagePlayReturnType::MontageLength, 0.0f, true);
    PlayFaceAnimation(TAG_Animation_Attack);

    // A length of 0 means that nothing was played. The ended event is sent from here so that
    // listeners are not left waiting for an end.
    if (Length == 0.0f)
    {
        // PerformAttack still continues after this, so the performed and started events follow the
        // ended one in that case.
        Events.OnAttackMontageEndedNative.Broadcast(CurrentAttack);
    }
    else if (Attack.bIsUnblockable && !Windows.bAttackWarningActive)
    {
        // Set before the event, and while it stays set another unblockable attack raises no second
        // warning.
        Windows.bAttackWarningActive = true;
        const FAnimNotifyEvent* Window = FindCurrentOrNextAttackHitWindow(AnimInstance, Attack.PlayedAttackMontage);
        const auto* Data = Window ? Cast<UAnimNotify_CombatNotifyState>(Window->NotifyStateClass) : nullptr;
        // Without a hit window of the expected notify type the warning still goes out, with an
        // empty socket name.
        const FName Socket = Data ? GetSocketNameForSlot(Data->NotifyData.WeaponSlot) : FName();
        Events.OnAttackWarning.Broadcast(true, Socket);
        if (UCombatComponentBase* Target = GetAttackTarget())
        {
            Target->EnemyAttackWarning(this, true, Socket);
        }
    }
    if (const FAnimMontageInstance* Active = AnimInstance ? AnimInstance->GetActiveMontageInstance() : nullptr)
    {
        // The ID tells this playback apart from a later one of the same montage.
        Attack.PlayedAttackMontageInstanceID = Active->GetInstanceID();
    }
    Events.OnAttackMontagePlayed.Broadcast();
}

// World time in seconds at which the hit window opens, or -1 without a window or with a paused
// montage. For a window that is already open the time lies in the past.
float UCombatComponentBase::GetAttackImpactTime() const
{
    FWindowTiming Timing;
    return FindRootMotionWindow(*this, Timing) ? WorldTimeAt(*this, Timing, Timing.Window->GetTriggerTime()) : -1.0f;
}

// Uses the same window search as GetAttackImpactTime, so the two results can be compared as start
// and end.
float UCombatComponentBase::GetAttackWindowEndTime() const
{
    FWindowTiming Timing;
    return FindRootMotionWindow(*this, Timing) ? WorldTimeAt(*this, Timing, Timing.Window->GetEndTriggerTime()) : -1.0f;
}

// Null without a valid character or animation set.
TWeakObjectPtr<UAnimMontage> UCombatComponentBase::GetAttackMontageFromTags(const FGameplayTagContainer& Tags) const
{
    const UCombatAnimationConfig* Animations = OwnerCharacter.IsValid() ? GetCurrentCombatAnimations() : nullptr;
    if (!Animations)
    {
        return nullptr;
    }
    FGameplayTagContainer Query;
    if (ParentAbilitySystemComponent)
    {
        ParentAbilitySystemComponent->GetOwnedGameplayTags(Query);
    }
    // The owner's present tags join the requested ones, so the same request can find another
    // montage when the owner's state changes.
    Query.AppendTags(Tags);
    return FindMontageInSet(Animations->Attacks, Query);
}

// ---------------------------------------------------------------------------------------------------------------------
// Warp targets

void UCombatComponentBase::UpdateWarpTargets()
{
    // Places up to three warp targets: the spot to attack from, the finisher point and the camera.
    // They are computed from the locations at the time of the call, so a moving target needs
    // repeated calls.
    UCombatComponentBase* Target = nullptr;
    bool bFromAbility = false;
    const UWorld* World = GetWorld();
    const UFocusAbilitiesSubsystem* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    if (Focus && Focus->IsAbilitySequenceOrMontagePlaying())
    {
        // A running focus ability dictates the target. Once it names an actor there is no
        // fallback: if that actor has no combat component, Target stays null and the warp targets
        // are removed below.
        if (const AActor* FocusTarget = Focus->GetCurrentAbilityMainTarget())
        {
            Target = FocusTarget->FindComponentByClass<UCombatComponentBase>();
            bFromAbility = true;
        }
    }
    if (!bFromAbility)
    {
        Target = AttackExecution.CurrentAttackTarget ? AttackExecution.CurrentAttackTarget : GetTargetedEnemy();
    }
    const FSlidingConfig Sliding = GetSlidingConfig();
    // A standard attack distance of 0 switches warping off.
    const bool bShouldWarp = Target && Sliding.StandardAttackDistance != 0.0f;

    UMotionWarpingComponent* Warping = MotionWarping.Get();
    if (!Warping)
    {
        return;
    }
    // A name set on the component takes precedence over the one from the config.
    const FName AttackWarpName = !WarpTargetAttack.IsNone() ? WarpTargetAttack : (Config ? Config->WarpTargetAttack : FName());
    static const FName CameraWarpName("WarpTargetCamera04");
    if (!bShouldWarp)
    {
        // A warp target stays registered until it is removed, so without this the montage would
        // still be drawn to the last place.
        Warping->RemoveWarpTarget(CameraWarpName);
        Warping->RemoveWarpTarget(AttackWarpName);
        return;
    }

    const AActor* Owner = GetOwner();
    const AActor* TargetOwner = Target->GetOwner();
    const FVector TargetLocation = TargetOwner ? TargetOwner->GetActorLocation() : FVector::ZeroVector();
    const FVector Dir = Owner ? SafeNormal2D(TargetLocation - Owner->GetActorLocation()) : FVector::ZeroVector();
    if (!AttackWarpName.IsNone() && OwnerCharacter.IsValid())
    {
        // The spot lies on the line between the two actors, short of the target's centre. Radius
        // 40, standard distance 100 and standard capsule radius 35 put it 175 away, facing the
        // target.
        const float Distance = ScaledRadius(Target) + Sliding.StandardAttackDistance + (Config ? Config->StandardCapsuleRadius : 0.0f);
        Warping->AddOrUpdateWarpTargetFromTransform(AttackWarpName, FTransform(Dir.Rotation(), TargetLocation - Dir * Distance));
    }

    if (!bFromAbility)
    {
        // Outside a focus ability the next two points belong to the enemy targeted now, which can
        // differ from the stored attack target used above.
        Target = GetTargetedEnemy();
    }
    const auto* TargetCharacter = Target ? Cast<ACharacter>(Target->GetOwner()) : nullptr;
    const USkeletalMeshComponent* Mesh = TargetCharacter ? TargetCharacter->GetMesh<USkeletalMeshComponent>() : nullptr;
    if (!Config || Config->WarpTargetFinisher.IsNone() || !Owner || !Mesh)
    {
        return;
    }
    static const FName CameraSocket("camera_04");
    const FVector Location = TargetCharacter->GetActorLocation();
    const FVector Scale = TargetCharacter->GetActorScale3D();
    // Taken relative to the mesh component, so the mesh transform has to be applied by hand below.
    const FTransform Socket = Mesh->GetSocketTransform(CameraSocket, ERelativeTransformSpace::RTS_Component);
    const FTransform MeshTransform = Mesh->GetComponentTransform();
    // An axis with a scale of 0 gives 0 instead of an infinite value.
    auto Divide = [](const FVector& V, const FVector& S) {
        return FVector(S.X != 0.0 ? V.X / S.X : 0.0, S.Y != 0.0 ? V.Y / S.Y : 0.0, S.Z != 0.0 ? V.Z / S.Z : 0.0);
    };
    const FVector FinisherOffset = MeshTransform.TransformPosition(Divide(Socket.GetLocation(), Scale)) - Location;
    Warping->AddOrUpdateWarpTargetFromTransform(Config->WarpTargetFinisher, FTransform(Dir.Rotation(), Location + FinisherOffset));

    const FVector CameraOffset = MeshTransform.TransformPosition(Socket.GetLocation() * Scale) - Location;
    // Read from right to left: a quarter turn in yaw within the socket's own frame, then the
    // socket's rotation, then the mesh's. Changing the order would turn the camera about another
    // axis.
    const FQuat CameraRotation = MeshTransform.GetRotation() * Socket.GetRotation() * FRotator(0.0, 90.0, 0.0).Quaternion();
    Warping->AddOrUpdateWarpTargetFromLocationAndRotation(CameraWarpName, Location + CameraOffset, CameraRotation.Rotator());
}

// ---------------------------------------------------------------------------------------------------------------------
// Root motion

void UCombatComponentBase::SetAdditionalRootMotionSpeed(bool bInAdd, float InSpeed, float InDesiredDistance)
{
    // Only stores the values; UpdateRootMotionAttraction applies them. While the additional speed
    // is on, scaling by distance is off, so the two do not both correct the same gap.
    RootMotion.bAddAdditionalRootMotionSpeed = bInAdd;
    RootMotion.AdditionalRootMotionSpeed = InSpeed;
    RootMotion.DesiredRootMotionDistance = InDesiredDistance;
}

void UCombatComponentBase::SetOverrideAnimRootMotion(bool bInOverride, bool bInAllowEarlyBlendOut, float InEarlyBlendOutTime, FName InForwardCurve,
                                                     FName InRightCurve, FName InAlphaCurve)
{
    RootMotion.SetOverride(bInOverride, bInAllowEarlyBlendOut, InEarlyBlendOutTime, InForwardCurve, InRightCurve, InAlphaCurve);
}

void UCombatComponentBase::UpdateRootMotionAttraction()
{
    // Works out how far the montage's root motion carries the owner this frame: a base scale from
    // the montage, a factor for the distance to the target, and optionally an added pull or a full
    // replacement by curves.
    ACharacter* Character = OwnerCharacter.Get();
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    UAnimMontage* Playing = AnimInstance ? AnimInstance->GetCurrentActiveMontage() : nullptr;
    // No montage carries root-motion attraction data yet, so the scaling always follows bRootMotionScalingEnabled.
    const bool bHasAttraction = false;
    if (Playing)
    {
        const FAnimMontageInstance* RootMotionInstance = AnimInstance->GetRootMotionMontageInstance();
        // While another montage drives the root motion, this one's scale would not fit it, so the
        // values of the last update stay in force.
        if (RootMotionInstance && RootMotionInstance->GetMontage() != Playing)
        {
            return;
        }
        RootMotion.RootMotionScale = GetRootMotionScale(Playing);
    }
    else
    {
        RootMotion.RootMotionScale = 1.0f;
    }
    if (!Character)
    {
        return;
    }
    // Without a config, or with scaling disabled there, only the montage's base scale reaches the
    // character, and neither the pull nor the curves apply.
    if (Config && Config->bEnableRootMotionScaling)
    {
        if (!RootMotion.bAddAdditionalRootMotionSpeed && (!bHasAttraction || RootMotion.bRootMotionScalingEnabled))
        {
            // Multiplies the base scale set above in this same call, so the factor does not build
            // up from frame to frame.
            RootMotion.RootMotionScale *= ComputeRootMotionScale(GetSlidingConfig());
        }
        UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
        const UCombatComponentBase* Targeted = GetTargetedEnemy();
        const AActor* TargetOwner = Targeted ? Targeted->GetOwner() : nullptr;
        if (Movement && TargetOwner && RootMotion.PullsAt(FVector::Dist(Character->GetActorLocation(), TargetOwner->GetActorLocation())))
        {
            const UWorld* World = GetWorld();
            const float Delta = World ? World->GetDeltaSeconds() : 0.0f;
            // The speed becomes a step for this frame along Y, which is forward in this root
            // motion: 300 per second at a delta of 0.02 adds 6 units.
            Movement->RootMotionParams.Accumulate(FTransform(FQuat::Identity(), FVector(0.0, Delta * RootMotion.AdditionalRootMotionSpeed, 0.0)));
        }
        if (RootMotion.bOverrideAnimRootMotion)
        {
            if (!Movement)
            {
                return;
            }
            // Mutes the montage's own translation, since the curves supply the movement and the
            // two would otherwise add up.
            Character->SetAnimRootMotionTranslationScale(0.0f);
            const float Alpha = AnimInstance ? AnimInstance->GetCurveValue(RootMotion.MovementAlphaCurveName) : 0.0f;
            // Alpha weights both directions, so an alpha curve at 0 holds the character still
            // whatever the other curves say.
            const float F = (AnimInstance ? AnimInstance->GetCurveValue(RootMotion.ForwardMovementCurveName) : 0.0f) * Alpha;
            const float R = (AnimInstance ? AnimInstance->GetCurveValue(RootMotion.RightMovementCurveName) : 0.0f) * Alpha;
            const FRootMotionCurveStep Step = RootMotion.AdvanceCurves(F, R);
            const float Forward = Step.Forward;
            // The sideways part is applied only together with a forward step.
            if (Forward > 0.0f)
            {
                Movement->RootMotionParams.Accumulate(FTransform(FQuat::Identity(), FVector(Step.Right, Forward, 0.0)));
            }
            // Once the curves bring no more forward movement, a character that is already moving
            // may leave the montage early, provided both blend-out flags allow it and this
            // attack's montage still plays.
            if (Forward <= 0.0f && RootMotion.bAllowEarlyBlendOut && Windows.bAllowBlendOut && !Movement->Velocity.IsZero() && AnimInstance &&
                AnimInstance->Montage_IsPlaying(CurrentAttack.PlayedAttackMontage))
            {
                AnimInstance->Montage_Stop(RootMotion.EarlyBlendOutTime, CurrentAttack.PlayedAttackMontage);
            }
            // Leaves before the last line, which would replace the zero translation scale set
            // above.
            return;
        }
    }
    Character->SetAnimRootMotionTranslationScale(RootMotion.RootMotionScale);
}

// Returns a factor for the montage's travel so that the attack ends near the target: below 1
// shortens it, above 1 stretches it. Can also clear the stored attack target.
float UCombatComponentBase::ComputeRootMotionScale(const FSlidingConfig& Sliding)
{
    UCombatComponentBase* Target = AttackExecution.CurrentAttackTarget ? AttackExecution.CurrentAttackTarget : GetTargetedEnemy();
    const UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    if (!Target || Sliding.StandardAttackDistance == 0.0f || !AnimInstance)
    {
        // With nothing to aim at, an owner moving forward gets the longest slide, and one standing
        // or backing off keeps the montage's own length.
        return Pose.ForwardSpeed > 0.0f ? Sliding.MaxSlidingScale : 1.0f;
    }
    if (const UAnimMontage* Active = AnimInstance->GetCurrentActiveMontage())
    {
        const FGameplayTag Type = UCombatBlueprintFunctionLibrary::GetTagFromMontageData(Active);
        // Only animation types listed in the config are scaled; without a config none are.
        if (!Config || !Config->ApplySlidingToAnimationTypes.HasTag(Type))
        {
            return 1.0f;
        }
    }
    if (Target->GetCurrentState() == ECombatState::Dead)
    {
        // Drops the dead target, so the next call falls back to the targeted enemy.
        AttackExecution.CurrentAttackTarget = nullptr;
        return 1.0f;
    }
    bool bEnemyMovingBack = false;
    const FVector Predicted = PredictTargetLocation(Sliding, Target, bEnemyMovingBack);
    const AActor* Owner = GetOwner();
    // The free space between the capsules, not between the centres: centres 200 apart with radii
    // 40 and 35 leave 125. It can be negative when they overlap, which the ratio below treats as
    // 0.
    const float Gap = float(FVector::Dist(Owner ? Owner->GetActorLocation() : FVector::ZeroVector(), Predicted)) - ScaledRadius(this) - ScaledRadius(Target);
    float Ratio = 1.0f;
    // The floor of 0.1 keeps some movement even when the config allows less.
    float Low = std::max(Sliding.MinSlidingScale, 0.1f);
    if (Pose.ForwardSpeed < 0.0f)
    {
        // While backing off the ratio stays 1 and the lower limit is at least 1, so the montage is
        // not shortened.
        Low = std::max(Sliding.MinSlidingScale, 1.0f);
    }
    else
    {
        // A span of 0 or less has no distance to scale over: the montage keeps its own length.
        const float Span = Sliding.StandardAttackDistance - Sliding.MinimumAttackDistance;
        // The ratio is 0 at the minimum distance and 1 at the standard distance. With 200 and 50,
        // a gap of 125 gives 75 / 150 = 0.5. A gap under the minimum turns negative and is raised
        // to the lower limit.
        Ratio = Span > 0.0f ? (std::max(Gap, 0.0f) - Sliding.MinimumAttackDistance) / Span : 1.0f;
    }
    // The limit for a retreating enemy can only tighten the general one, never exceed it.
    const float High = std::min(bEnemyMovingBack ? Sliding.MaxSlidingScaleIfEnemyIsMovingBack : Sliding.MaxSlidingScale, Sliding.MaxSlidingScale);
    // The lower limit is applied last, so it wins if the two limits cross.
    return std::max(std::min(High, Ratio), Low);
}

// Gives the place where the target is expected when the hit becomes active. The flag is set only
// when that place is farther away than the present one.
FVector UCombatComponentBase::PredictTargetLocation(const FSlidingConfig& Sliding, const UCombatComponentBase* Target, bool& bOutEnemyMovingBack) const
{
    bOutEnemyMovingBack = false;
    AActor* TargetOwner = Target ? Target->GetOwner() : nullptr;
    if (!TargetOwner)
    {
        return FVector::ZeroVector();
    }
    const FVector Location = TargetOwner->GetActorLocation();
    // A target this attack has already reached needs no lead.
    if (HitWindow.HasReached(TargetOwner))
    {
        return Location;
    }
    const FVector Velocity = VelocityOf(TargetOwner);
    const double Speed = Velocity.Size();
    if (Speed == 0.0)
    {
        return Location;
    }
    const FVector Direction = Velocity.SizeSquared() > 1e-8 ? Velocity * (1.0 / Speed) : FVector::ZeroVector();
    // The lead is speed times the time to the active frames, up to a cap: 0.3 seconds at 400 gives
    // 120, and a cap of 100 shortens it to 100.
    const FVector Predicted = Location + Direction * std::min(double(Sliding.ActiveFrameStartTime) * Speed, double(Sliding.MaxPredictedDistance));
    const AActor* Owner = GetOwner();
    const FVector From = Owner ? Owner->GetActorLocation() : FVector::ZeroVector();
    // A target coming closer or circling at the same distance is not led, so the attack is not cut
    // short on a guess. Height plays no part in the comparison.
    if (FVector::DistSquared2D(Predicted, From) <= FVector::DistSquared2D(Location, From))
    {
        return Location;
    }
    bOutEnemyMovingBack = true;
    return Predicted;
}

// ---------------------------------------------------------------------------------------------------------------------
// Targeting pause

void UCombatComponentBase::SetTargetingPaused(bool bPaused)
{
    // Pausing twice must not freeze again, because that would replace the aim stored by the first
    // pause.
    if (bPaused == TargetingPause.bTargetingPaused)
    {
        return;
    }
    if (!bPaused)
    {
        // The time is handed over so that the aim can blend back from the moment of resuming.
        TargetingPause.Resume(NowSeconds(this));
        return;
    }
    // The aim where it stands as the pause begins (already paused, so no blend runs on meanwhile).
    TargetingPause.bTargetingPaused = true;
    const FVector Origin = GetTargetingOrigin();
    const UCombatComponentBase* Target = GetAttackTarget();
    // Stays empty without a target, so that Freeze can tell this from a target at the world
    // origin.
    const std::optional<FVector> TargetLocation = Target && Target->GetOwner() ? std::optional(Target->GetOwner()->GetActorLocation()) : std::nullopt;
    TargetingPause.Freeze(Origin, TargetLocation, TargetingPauseBlendOutSettings);
}

FVector UCombatComponentBase::GetTargetingOrigin()
{
    const AActor* Owner = GetOwner();
    // A dead owner passes no location, just like a missing one, and the pause state then has to
    // find the origin without it.
    const std::optional<FVector> OwnerLocation = IsAlive() && Owner ? std::optional(Owner->GetActorLocation()) : std::nullopt;
    const UCombatComponentBase* Target = AttackExecution.CurrentAttackTarget;
    const std::optional<FVector> TargetLocation = Target && Target->GetOwner() ? std::optional(Target->GetOwner()->GetActorLocation()) : std::nullopt;
    return TargetingPause.OriginAt(OwnerLocation, NowSeconds(this), TargetLocation);
}

// How far the owner stands from the point the aim starts from; zero while the two coincide.
FVector UCombatComponentBase::GetTargetingOffset()
{
    const AActor* Owner = GetOwner();
    return (Owner ? Owner->GetActorLocation() : FVector::ZeroVector()) - GetTargetingOrigin();
}

// Lets a timeline bend the speed of the attack montage after an impact, and leaves other montages
// alone. At a value of 0 the montage stands still, and GetAttackImpactTime then reports -1.
void UCombatComponentBase::OnHitImpactTimelineUpdate(float Value)
{
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    if (AnimInstance && CurrentAttack.PlayedAttackMontage && AnimInstance->Montage_IsPlaying(CurrentAttack.PlayedAttackMontage))
    {
        AnimInstance->Montage_SetPlayRate(CurrentAttack.PlayedAttackMontage, Value);
    }
}
