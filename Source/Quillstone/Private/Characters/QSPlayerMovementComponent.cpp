/*
 * Adapts the character movement to the player: speed and jump strength follow gameplay attributes,
 * the floor is searched with an extra box sweep, and two traversal tags mirror the state of the
 * body for the ability system. The owning player character is looked up at begin play and held
 * weakly; the ability component is found through it on each use, so the attribute and tag code
 * does nothing without either. Each tick refreshes the crouch tag and the claw ride before the
 * base class moves the character, while the in-air tag follows changes of the movement mode. A few
 * queries decide whether and how the movement may run asynchronously.
 */
#include "Characters/QSPlayerMovementComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Core/ConsoleManager.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PlayerAttributeSet.h"
#include "VantrelAbilityTags.h"

QS_IMPLEMENT_CLASS(UQSPlayerMovementComponent, "Quillstone")

namespace
{
// The locomotion plug-in's schedule switches, read every frame.
const FConsoleVariableHandle PlayerMovementAsync("ov.movement.async");
const FConsoleVariableHandle PlayerMovementAsyncMode("ov.movement.asyncmode");
const FConsoleVariableHandle PlayerMovementAsyncTimeStep("ov.movement.asynctimestep");
} // namespace

// The remainder makes 0 and multiples of 3 count as off, so 1 and 2 switch it on and 3 does not. A
// missing variable reads as 0. Motion warping holds the movement back to the synchronous path
// until it is idle.
bool UQSPlayerMovementComponent::IsAsyncMovementEnabled() const { return bAsync && PlayerMovementAsync.GetInt(0) % 3 != 0 && IsMotionWarpingIdle(); }

bool UQSPlayerMovementComponent::UsesFixedAsyncTimeStep() const
{
    // A missing or zero time step means no fixed step: mode 1 with 0.02 is fixed, mode 1 with 0 is
    // not, and mode 3 is not whatever the step.
    return PlayerMovementAsyncMode.GetInt(0) < 3 && PlayerMovementAsyncTimeStep.GetFloat(0.0f) > 0.0f;
}

bool UQSPlayerMovementComponent::IsAsyncStepAllowedThisFrame() const
{
    const UWorld* World = GetWorld();
    // Two frames in three qualify: frames 4 and 5 are allowed, frame 6 is not.
    return World && World->GetFrameCounter() % 3 > 0 && bAsync && !bOwnerExcludedFromAsyncStep;
}

void UQSPlayerMovementComponent::BeginPlay()
{
    UQuillstoneCharacterMovement::BeginPlay();
    // This must precede the calls below, which reach the ability component through
    // PlayerCharacter. A mode change before this point found no player and set no tag, so the
    // in-air tag is brought up to date here.
    PlayerCharacter = Cast<AQuillstonePlayerCharacter>(GetOwner());
    UpdateInAirTag();
    if (UAbilitySystemComponent* Abilities = GetPlayerAbilities())
    {
        // The delegate fires on changes; a negative attribute is held at 0 so that a jump cannot
        // push the character down.
        JumpVelocityHandle = Abilities->GetGameplayAttributeValueChangeDelegate(UPlayerMovementAttributeSet::GetJumpVelocityAttribute())
                                 .AddLambda([this](const FOnAttributeChangeData& Change) { JumpZVelocity = std::max(Change.NewValue, 0.0f); });
    }
}

void UQSPlayerMovementComponent::EndPlay(EEndPlayReason Reason)
{
    if (UAbilitySystemComponent* Abilities = GetPlayerAbilities())
    {
        // The lambda captures a raw this, so it has to be removed before the component goes away.
        Abilities->GetGameplayAttributeValueChangeDelegate(UPlayerMovementAttributeSet::GetJumpVelocityAttribute()).Remove(JumpVelocityHandle);
    }
    UQuillstoneCharacterMovement::EndPlay(Reason);
}

UAbilitySystemComponent* UQSPlayerMovementComponent::GetPlayerAbilities() const
{
    AQuillstonePlayerCharacter* Player = PlayerCharacter.Get();
    return Player ? Player->FindComponentByClass<UAbilitySystemComponent>() : nullptr;
}

float UQSPlayerMovementComponent::GetMaxSpeed() const
{
    const UAbilitySystemComponent* Abilities = GetPlayerAbilities();
    // The attribute is a fraction added to 1: a bonus of 0.2 turns 600 into 720. Without the
    // attribute set the bonus is 0, and anything below -1, such as -1.5, stops at a speed of 0
    // instead of turning negative.
    const float Bonus = Abilities && Abilities->HasAttributeSetForAttribute(UPlayerMovementAttributeSet::GetMaxSpeedModifierAttribute())
                            ? Abilities->GetNumericAttribute(UPlayerMovementAttributeSet::GetMaxSpeedModifierAttribute())
                            : 0.0f;
    return UQuillstoneCharacterMovement::GetMaxSpeed() * std::max(1.0f + Bonus, 0.0f);
}

void UQSPlayerMovementComponent::ComputeFloorDist(const FVector& CapsuleLocation, float LineDistance, float SweepDistance, FFindFloorResult& OutFloorResult,
                                                  float SweepRadius, const FHitResult* DownwardSweepResult) const
{
    const UWorld* World = GetWorld();
    // The extra check needs a world, a body and a real sweep; a zero distance or radius goes
    // straight to the base search, as does a box that hits nothing.
    if (bUseExtraFloorCheck && World && UpdatedPrimitive && SweepDistance > 0.0f && SweepRadius > 0.0f)
    {
        float Radius = 0.0f, HalfHeight = 0.0f;
        GetCapsuleSize(Radius, HalfHeight);
        // Half the side of a square whose corners touch the sweep circle: a radius of 40 gives
        // about 28.3, and the corners lie 40 from the centre, so the box does not reach beyond the
        // capsule's own circle.
        const double Side = double(SweepRadius) * 0.707;
        const FCollisionShape Box = FCollisionShape::MakeBox(FVector(Side, Side, double(HalfHeight)));
        // The turn is applied about the up axis first and then carried into the gravity frame, so
        // the box stands upright under any gravity direction.
        const FQuat Turned = GetGravityToWorldTransform() * FQuat::FromAxisAngle(FVector::UpVector(), FMath::DegreesToRadians(22.5));
        // A box that starts inside something leaves the search to the capsule's: its way out is never read.
        FCollisionQueryParams Params = MakeQueryParams("ComputeFloorDist");
        Params.bFindPenetrationDepth = false;
        FHitResult Hit;
        if (World->SweepSingleByChannel(Hit, CapsuleLocation, CapsuleLocation + GetGravityDirection() * double(SweepDistance), Turned,
                                        UpdatedPrimitive->GetCollisionObjectType(), Box, Params, MakeResponseParams()) &&
            !Hit.bStartPenetrating)
        {
            OutFloorResult.Clear();
            // The hit time is a fraction of the sweep, so 0.25 of a sweep of 8 gives a floor
            // distance of 2. The old result is cleared first so that nothing of an earlier search
            // remains in it.
            OutFloorResult.SetFromSweep(Hit, float(Hit.Time) * SweepDistance, IsWalkable(Hit));
            return;
        }
    }
    UQuillstoneCharacterMovement::ComputeFloorDist(CapsuleLocation, LineDistance, SweepDistance, OutFloorResult, SweepRadius, DownwardSweepResult);
}

bool UQSPlayerMovementComponent::IsStandUpBlocked() const
{
    const AQuillstonePlayerCharacter* Player = PlayerCharacter.Get();
    const auto* Capsule = Cast<UCapsuleComponent>(UpdatedComponent);
    const UWorld* World = GetWorld();
    // A character that is not crouched has nothing to stand up from and counts as unblocked, which
    // also lets UpdateCrouchBlockedTag take the tag away once it stands.
    if (!Player || !Capsule || !World || !Player->bIsCrouched)
    {
        return false;
    }
    const float ScaleZ = float(std::abs(Capsule->GetComponentScale().Z));
    const float StandingHeight = Player->UncrouchedHalfHeight * ScaleZ;
    const float Raise = StandingHeight - Capsule->GetScaledCapsuleHalfHeight() + (CurrentFloor.bBlockingHit ? CurrentFloor.FloorDist : 0.0f);
    const FVector Centre = Capsule->GetComponentLocation() - GetGravityDirection() * double(Raise);
    // The test capsule is shrunk by a thousandth of a unit, so that a surface it merely touches
    // does not count as an obstacle.
    const FCollisionShape Standing = FCollisionShape::MakeCapsule(Capsule->GetScaledCapsuleRadius(), StandingHeight).Inflated(-float(FMath::KindaSmallNumber) * 10.0f);
    FHitResult Hit;
    // Start and end are the same point, which makes the sweep a test of whether the standing body
    // fits there.
    return World->SweepSingleByChannel(Hit, Centre, Centre, Capsule->GetComponentQuat(), Capsule->GetCollisionObjectType(), Standing, MakeQueryParams("CrouchTrace"),
                                       MakeResponseParams()) ||
           Hit.bStartPenetrating;
}

void UQSPlayerMovementComponent::UpdateCrouchBlockedTag()
{
    UAbilitySystemComponent* Abilities = GetPlayerAbilities();
    if (!Abilities)
    {
        return;
    }
    const bool bBlocked = IsStandUpBlocked();
    // The present count is compared first because loose tags are counted: adding one on every
    // blocked tick would pile up counts that a single removal could not undo.
    const bool bTagged = Abilities->GetTagCount(TAG_Traversal_StandUpFromCrouchBlocked) > 0;
    if (bBlocked && !bTagged)
    {
        Abilities->AddLooseGameplayTag(TAG_Traversal_StandUpFromCrouchBlocked);
    }
    else if (!bBlocked && bTagged)
    {
        Abilities->RemoveLooseGameplayTag(TAG_Traversal_StandUpFromCrouchBlocked);
    }
}

void UQSPlayerMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    // Tag and claw ride come before the base tick, so that the movement step works with this
    // frame's state.
    UpdateCrouchBlockedTag();
    if (AActor* Owner = GetOwner())
    {
        if (auto* ClawRide = Owner->FindComponentByClass<UQSCharacterClawRideComponent>())
        {
            ClawRide->UpdateClawRide(DeltaTime);
        }
    }
    UQuillstoneCharacterMovement::TickComponent(DeltaTime, TickType);
}

bool UQSPlayerMovementComponent::CanAttemptJump() const
{
    const AActor* Owner = GetOwner();
    const auto* AntiGrav = Owner ? Owner->FindComponentByClass<UQSCharacterAntiGravComponent>() : nullptr;
    const auto* Shadowstep = Owner ? Owner->FindComponentByClass<UQSCharacterShadowstepComponent>() : nullptr;
    // A missing component does not forbid the jump; active anti-gravity does, and so does a
    // shadowstep in any state but idle.
    return UQuillstoneCharacterMovement::CanAttemptJump() && !(AntiGrav && AntiGrav->GetAntiGravModeEnabled()) &&
           !(Shadowstep && Shadowstep->GetShadowstepState() != EQuillstoneShadowstepState::Idle);
}

void UQSPlayerMovementComponent::OnMovementModeChanged(EMovementMode PreviousMovementMode, uint8 PreviousCustomMode)
{
    // The base class handles the change first, then the tag follows the new mode.
    UQuillstoneCharacterMovement::OnMovementModeChanged(PreviousMovementMode, PreviousCustomMode);
    UpdateInAirTag();
}

void UQSPlayerMovementComponent::UpdateInAirTag()
{
    AQuillstonePlayerCharacter* Player = PlayerCharacter.Get();
    UAbilitySystemComponent* Abilities = Player ? Player->FindComponentByClass<UAbilitySystemComponent>() : nullptr;
    if (!Abilities)
    {
        return;
    }
    // Every mode but the two walking ones counts as in air, so falling, swimming and flying alike
    // carry the tag.
    const bool bOnGround = MovementMode == EMovementMode::MOVE_Walking || MovementMode == EMovementMode::MOVE_NavWalking;
    const bool bTagged = Abilities->GetTagCount(TAG_Traversal_InAir) > 0;
    // One count of the tag, whatever the number of changes.
    if (bOnGround && bTagged)
    {
        Abilities->RemoveLooseGameplayTag(TAG_Traversal_InAir);
    }
    else if (!bOnGround && !bTagged)
    {
        Abilities->AddLooseGameplayTag(TAG_Traversal_InAir);
    }
}
