/*
 * Carries a character through a narrow gap by placing it along a spline instead of letting its
 * movement component walk it. CheckSqueezeEntry stores the spline and turns ticking on; each tick
 * then tests whether the character heads into the gap, and StartSqueeze takes over once it does.
 * From there TickSqueeze moves the actor until an end is near, LeaveSqueeze plays an exit montage
 * and its timer calls EndSqueeze. EndSqueeze gives back movement, combat, abilities and tags, so a
 * squeeze that has started has to finish there.
 */
#include "Characters/Components/QSCharacterGapSqueezeComponent.h"
#include "Traversal/TraversalEntry.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/CombatComponentBase.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/SplineComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Subsystems/CombatSubsystem.h"
#include "Traversal/Ladders/ClimbSupport.h"
#include "VantrelAbilityTags.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UQSCharacterGapSqueezeComponent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Speed);
    QS_PROPERTY(C, EndPositionOffset);
    QS_PROPERTY(C, FrontExitDistance);
    QS_PROPERTY(C, BackwardExitDistance);
    QS_PROPERTY(C, InputAngleTolerance);
    QS_PROPERTY(C, LerpInTime);
    QS_PROPERTY(C, SqueezeLeaveBackwardsMontage);
    QS_PROPERTY(C, SqueezeLeaveForwardMontage);
    QS_PROPERTY(C, SqueezeLeaveBackwardsMontageLeft);
    QS_PROPERTY(C, SqueezeLeaveForwardMontageLeft);
    QS_PROPERTY(C, SqueezeAnimLayer);
})

UQSCharacterGapSqueezeComponent::UQSCharacterGapSqueezeComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // Ticking stays off until CheckSqueezeEntry arms the component, and goes off again in
    // LeaveSqueezeEntry or EndSqueeze.
    PrimaryComponentTick.bStartWithTickEnabled = false;
}

void UQSCharacterGapSqueezeComponent::BeginPlay()
{
    Super::BeginPlay();
    auto* Owner = Cast<AQuillstoneCharacterBase>(GetOwner());
    OwnerCharacter = Owner;
    OwnerMovement = Owner ? Owner->GetCharacterMovement() : nullptr;
    // PutOnGround traces down from points at the character's own position, so its owner must not
    // count as ground.
    QueryParams.AddIgnoredActor(GetOwner());
}

void UQSCharacterGapSqueezeComponent::EndPlay(EEndPlayReason Reason)
{
    if (SqueezeState != EGapSqueezeMovementState::None)
    {
        // Cleared first, because EndSqueeze would otherwise arm the entrance again during
        // teardown.
        bInEntry = false;
        EndSqueeze();
    }
    Super::EndPlay(Reason);
}

UAnimInstance* UQSCharacterGapSqueezeComponent::GetOwnerAnim() const
{
    return OwnerCharacter.IsValid() ? OwnerCharacter->GetCharacterAnimInstance() : nullptr;
}

void UQSCharacterGapSqueezeComponent::SetLooseTag(const FGameplayTag& Tag, bool bPresent) const
{
    QuillstoneClimb::SetLooseTagFlag(OwnerCharacter.Get(), Tag, bPresent);
}

void UQSCharacterGapSqueezeComponent::SetAbilitiesBlocked(bool bBlocked)
{
    if (bBlocked)
    {
        AbilityBlocks.Block(OwnerCharacter.Get(), true);
    }
    else
    {
        AbilityBlocks.Release(OwnerCharacter.Get());
    }
}

// Safe to repeat with the same value: bLayerLinked changes only after a real link or unlink.
// TickSqueeze relies on this by asking every tick, which also retries a link that found no anim
// instance earlier.
void UQSCharacterGapSqueezeComponent::SetLayerLinked(bool bLinked)
{
    UAnimInstance* Anim = GetOwnerAnim();
    if (!Anim || !SqueezeAnimLayer || bLinked == bLayerLinked)
    {
        return;
    }
    if (bLinked)
    {
        Anim->LinkAnimClassLayers(SqueezeAnimLayer);
    }
    else
    {
        Anim->UnlinkAnimClassLayers(SqueezeAnimLayer);
    }
    bLayerLinked = bLinked;
}

void UQSCharacterGapSqueezeComponent::WriteFrameStamp() const { QuillstoneClimb::WriteFrameStamp(OwnerCharacter.Get()); }

// --- entrances ----------------------------------------------------------------------------------------------------------

void UQSCharacterGapSqueezeComponent::CheckSqueezeEntry(USplineComponent* SplineComponent, bool bInFaceToLeft, bool bInIsEdge)
{
    // Set before the early return, so reaching an entrance in mid-squeeze is still remembered.
    // EndSqueeze reads it to decide whether to arm the gap again.
    bInEntry = true;
    if (Spline.IsValid() || !SplineComponent || !OwnerCharacter.IsValid())
    {
        return;
    }
    WriteFrameStamp();
    SqueezeState = EGapSqueezeMovementState::Entering;
    Spline = SplineComponent;
    bFaceToLeft = bInFaceToLeft;
    const float Along = SplineComponent->GetDistanceAlongSplineClosestToWorldLocation(OwnerCharacter->GetActorLocation());
    // The nearer half decides the travel direction. On a spline 400 long, a character at 390
    // enters from the far end and one at 10 from the start.
    bFromFarEnd = Along >= SplineComponent->GetSplineLength() * 0.5f;
    if (bInIsEdge && bFromFarEnd)
    {
        bFaceToLeft = !bFaceToLeft;
    }
    bIsEdge = bInIsEdge;
    SetComponentTickEnabled(true);
}

void UQSCharacterGapSqueezeComponent::LeaveSqueezeEntry()
{
    bInEntry = false;
    // Once the squeeze runs, leaving the entrance only clears the flag; the spline and the tick
    // must last until EndSqueeze.
    if (SqueezeState == EGapSqueezeMovementState::Entering)
    {
        SqueezeState = EGapSqueezeMovementState::None;
        Spline = nullptr;
        SetComponentTickEnabled(false);
    }
}

// Compares the wanted heading with the yaw into the gap. A falling character is judged by its
// facing, others by their last movement input, and no input means no entry. With a tolerance of
// 45, being 30 degrees off passes and 60 does not.
bool UQSCharacterGapSqueezeComponent::ShouldEnterGap(float EnterRotation) const
{
    const AQuillstoneCharacterBase* Owner = OwnerCharacter.Get();
    if (!Owner)
    {
        return false;
    }
    if (const auto* Player = Cast<AQuillstonePlayerCharacter>(Owner);
        Player && Player->FastTravelSkeletal && Player->GetAnimInstance() && Player->GetAnimInstance() == Player->FastTravelSkeletal->GetAnimInstance())
    {
        return false;
    }
    const UCharacterMovementComponent* Movement = OwnerMovement.Get();
    double Yaw = 0.0;
    if (Movement && Movement->IsFalling())
    {
        Yaw = Owner->GetActorRotation().Yaw;
    }
    else
    {
        const FVector Input = Owner->GetLastMovementInputVector();
        if (Input.IsNearlyZero())
        {
            return false;
        }
        Yaw = Input.Rotation().Yaw;
    }
    return std::abs(QuillstoneClimb::YawDifference(Yaw, EnterRotation)) <= InputAngleTolerance;
}

// --- squeezing ------------------------------------------------------------------------------------------------------------

void UQSCharacterGapSqueezeComponent::StartSqueeze()
{
    AQuillstoneCharacterBase* Owner = OwnerCharacter.Get();
    if (!Owner)
    {
        return;
    }
    const UCombatSubsystem* Combat = GetWorld() ? GetWorld()->GetSubsystem<UCombatSubsystem>() : nullptr;
    // Refusing here leaves the state at Entering with ticking on, so the next tick tries again as
    // long as the character stays at the entrance.
    if ((Combat && Combat->GetIsInCombat()) || QuillstoneTraversal::IsEntryHeld(*Owner))
    {
        return;
    }
    if (auto* CombatComponent = Owner->FindComponentByClass<UCombatComponentBase>())
    {
        CombatComponent->BlockCombat();
    }
    // Has to come before the missing-spline exit below, since LeaveSqueeze ignores calls in any
    // other state and the blocks set here would remain.
    SqueezeState = EGapSqueezeMovementState::Squeezing;
    SetLayerLinked(true);
    bLeaving = false;
    Owner->UnCrouch();
    SetLooseTag(TAG_Traversal_GapSqueeze, true);
    if (bFaceToLeft)
    {
        SetLooseTag(TAG_Traversal_GapSqueezeLeft, true);
    }
    SetAbilitiesBlocked(true);
    USplineComponent* Gap = Spline.Get();
    if (!Gap)
    {
        LeaveSqueeze(false, 0.0f);
        return;
    }
    EntryPoint = Gap->GetLocationAtSplineInputKey(Gap->FindInputKeyClosestToWorldLocation(Owner->GetActorLocation()));
    LerpTimeLeft = LerpInTime;
    bLerpingIn = true;
    OnGapSqueezeStarted.Broadcast();
}

void UQSCharacterGapSqueezeComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    Super::TickComponent(DeltaTime, TickType);
    USplineComponent* Gap = Spline.Get();
    AQuillstoneCharacterBase* Owner = OwnerCharacter.Get();
    if (SqueezeState == EGapSqueezeMovementState::None || !Gap || !Owner)
    {
        return;
    }
    WriteFrameStamp();
    FVector Direction = Gap->GetDirectionAtSplineInputKey(Gap->FindInputKeyClosestToWorldLocation(Owner->GetActorLocation()));
    // Spline direction runs from start to end, so it is reversed for a far-end entry. From here
    // on, positive movement means deeper into the gap from the side entered.
    Direction = bFromFarEnd ? -Direction : Direction;
    // Height is removed before building the rotation, which keeps the character upright on a
    // sloping spline: (0.6, 0, 0.8) becomes (1, 0, 0).
    const FRotator Facing = FQuat::FromXZ((Direction - FVector(0, 0, 1) * Direction.Z).GetSafeNormal(), FVector(0, 0, 1)).Rotator();
    if (SqueezeState == EGapSqueezeMovementState::Entering)
    {
        if (ShouldEnterGap(float(Facing.Yaw)))
        {
            StartSqueeze();
        }
        return;
    }
    TickSqueeze(DeltaTime, Direction, Facing);
}

FVector UQSCharacterGapSqueezeComponent::PutOnGround(const FVector& Point) const
{
    const AQuillstoneCharacterBase* Owner = OwnerCharacter.Get();
    FHitResult Hit;
    if (!Owner || !GetWorld() ||
        !GetWorld()->LineTraceSingleByChannel(Hit, Point, Point - FVector(0, 0, 1000.0), ECollisionChannel::ECC_Visibility, QueryParams))
    {
        return Point;
    }
    const UCapsuleComponent* Capsule = Owner->GetCapsuleComponent();
    const double Lift = Capsule ? Capsule->GetUnscaledCapsuleHalfHeight() * Capsule->GetComponentScale().Z : 0.0;
    return Hit.Location + FVector(0, 0, Lift);
}

void UQSCharacterGapSqueezeComponent::TickSqueeze(float DeltaTime, const FVector& Direction, const FRotator& Facing)
{
    AQuillstoneCharacterBase* Owner = OwnerCharacter.Get();
    USplineComponent* Gap = Spline.Get();
    // Only an active squeeze is cut short; one already leaving runs on until its timer fires.
    if (SqueezeState == EGapSqueezeMovementState::Squeezing && Owner->IsTraversalEntryBlocked())
    {
        EndSqueeze();
        return;
    }
    Owner->UnCrouch();
    // Checked every tick so that walking or falling cannot move the actor alongside the direct
    // placement below.
    if (UCharacterMovementComponent* Movement = OwnerMovement.Get(); Movement && Movement->MovementMode != EMovementMode::MOVE_None)
    {
        Movement->SetMovementMode(EMovementMode::MOVE_None);
    }
    SetLayerLinked(true);
    const bool bPlayer = Cast<AQuillstonePlayerCharacter>(Owner) != nullptr;
    // Players are driven by the animation curve, whose sign picks forward or backward; other
    // characters go forward at full speed.
    const float Amount = bPlayer ? Owner->GetAnimCurveValue(FName("QS_GapSqueezeAmt")) : 1.0f;
    const float LerpBefore = LerpTimeLeft;
    bLerpingIn = LerpTimeLeft >= 0.0f;
    LerpTimeLeft -= DeltaTime;

    const FVector Location = Owner->GetActorLocation();
    FVector Point;
    if (bLeaving)
    {
        const float RootDistance = Owner->GetAnimCurveValue(FName("RootDistance"));
        // Moves by the curve's change since the last tick, scaled by ExitDistance. With 80 to
        // cover, a step from 0.25 to 0.5 moves 20; a negative ExitDistance moves against
        // Direction.
        Point = Location + Direction * (ExitDistance * (RootDistance - LastRootDistance));
        LastRootDistance = RootDistance;
    }
    else
    {
        const float Signed = SqueezeState == EGapSqueezeMovementState::LeavingBackward ? -Amount : Amount;
        // While blending in, each step starts from the fixed entry point, so the target stays at
        // the entrance as the character is drawn to it.
        const FVector From = bLerpingIn ? EntryPoint : Location;
        const FVector Moved = PutOnGround(From + Direction * (Signed * Speed * DeltaTime));
        // Without a blend time the character goes onto the spline at once.
        const double Blend = LerpInTime > 0.0f ? std::min(1.0, double(LerpInTime - LerpBefore) / LerpInTime) : 1.0;
        Point = FMath::Lerp(Location, Moved, Blend);
    }
    Owner->SetActorLocation(Point);
    Owner->SetActorRotation(Facing);

    if (SqueezeState != EGapSqueezeMovementState::Squeezing)
    {
        return;
    }
    const float Along = Gap->GetDistanceAlongSplineClosestToWorldLocation(Point);
    const float Length = Gap->GetSplineLength();
    // Distance to the end opposite the entrance. Entered from the start of a 400 spline and now at
    // 390, that is 10 ahead, while backing out would leave 390.
    const float Ahead = bFromFarEnd ? Along : Length - Along;
    RemainingDistance = Amount < 0.0f ? Length - Ahead : Ahead;
    // Exit distances apply at SpeedReference and grow with Speed: at double that speed, 50 becomes
    // 100.
    const float Threshold = (Amount >= 0.0f ? FrontExitDistance : BackwardExitDistance) * Speed / SpeedReference;
    // A character that has just entered is already close to the backward end, so no exit starts
    // during the blend or while the start curve is nonzero.
    if (RemainingDistance < Threshold && !bLerpingIn && Owner->GetAnimCurveValue(FName("QS_GapSqueezeStart")) == 0.0f)
    {
        LeaveSqueeze(Amount < 0.0f, RemainingDistance + EndPositionOffset);
    }
}

// Chooses the montage by direction and side, then hands movement over to the root distance curve.
// The state check lets it run once per squeeze.
void UQSCharacterGapSqueezeComponent::LeaveSqueeze(bool bIsLeavingBackwards, float InExitDistance)
{
    if (SqueezeState != EGapSqueezeMovementState::Squeezing)
    {
        return;
    }
    // The curve difference in TickSqueeze is measured from here, so a value kept from an earlier
    // exit would cause a jump.
    LastRootDistance = 0.0f;
    bLeaving = true;
    ExitDistance = bIsLeavingBackwards ? -InExitDistance : InExitDistance;
    UAnimMontage* Montage = bIsLeavingBackwards ? (bFaceToLeft ? SqueezeLeaveBackwardsMontageLeft : SqueezeLeaveBackwardsMontage)
                                                : (bFaceToLeft ? SqueezeLeaveForwardMontageLeft : SqueezeLeaveForwardMontage);
    SqueezeState = bIsLeavingBackwards ? EGapSqueezeMovementState::LeavingBackward : EGapSqueezeMovementState::LeavingForward;
    UAnimInstance* Anim = GetOwnerAnim();
    const float Length = Montage && Anim ? Anim->Montage_Play(Montage, 1.0f) : 0.0f;
    // Ends the squeeze as the blend-out begins: a 1.2 second montage with a 0.25 blend-out
    // finishes at 0.95. Without a playable montage it ends immediately.
    const float EndAt = Length - (Montage ? Montage->GetDefaultBlendOutTime() : 0.0f);
    if (Length <= 0.0f || !GetWorld() || EndAt <= 0.0f)
    {
        EndSqueeze();
        return;
    }
    GetWorld()->GetTimerManager().SetTimer(ExitTimer, this, &UQSCharacterGapSqueezeComponent::EndSqueeze, EndAt, false);
}

// Reached from the exit timer, a blocked traversal, a failed exit montage or EndPlay, so it clears
// the timer itself to avoid a second run.
void UQSCharacterGapSqueezeComponent::EndSqueeze()
{
    if (UCharacterMovementComponent* Movement = OwnerMovement.Get())
    {
        Movement->SetDefaultMovementMode();
    }
    SetLayerLinked(false);
    SetComponentTickEnabled(false);
    if (GetWorld())
    {
        GetWorld()->GetTimerManager().ClearTimer(ExitTimer);
    }
    // Listeners run while Spline and SqueezeState still hold the values of the squeeze being
    // ended.
    OnGapSqueezeEnded.Broadcast();
    USplineComponent* Gap = Spline.Get();
    // Spline must be empty before the call at the bottom, because CheckSqueezeEntry returns early
    // while one is set; Gap keeps it for that call.
    Spline = nullptr;
    SqueezeState = EGapSqueezeMovementState::None;
    bLeaving = false;
    SetLooseTag(TAG_Traversal_GapSqueeze, false);
    SetLooseTag(TAG_Traversal_GapSqueezeLeft, false);
    const bool bWasLeft = bFaceToLeft;
    bFaceToLeft = false;
    if (auto* Combat = OwnerCharacter.IsValid() ? OwnerCharacter->FindComponentByClass<UCombatComponentBase>() : nullptr)
    {
        Combat->UnblockCombat();
    }
    SetAbilitiesBlocked(false);
    // Comes last, since it turns ticking back on and sets the state and side that the lines above
    // reset.
    if (bInEntry && Gap)
    {
        // Still at an entrance: it may squeeze back. An edge entrance's side follows the way back.
        CheckSqueezeEntry(Gap, bIsEdge ? !bWasLeft : bWasLeft, bIsEdge);
    }
}
