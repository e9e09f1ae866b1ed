#pragma once
// Lets a character squeeze sideways through a narrow gap. The gap (ASqueezableGap) tells the component when the
// character stands at one of its entrances (CheckSqueezeEntry) and leaves it (LeaveSqueezeEntry); the component then
// waits until the player pushes towards the gap, takes over the movement, slides the character along the gap's
// spline at Speed scaled by the "QS_GapSqueezeAmt" curve, and plays an exit montage near either end. Characters
// other than the player always squeeze forward at full amount.
//
//   None --entrance--> Entering --input towards the gap--> Squeezing --near an end--> LeavingForward/LeavingBackward
//     ^                   |                                                                 |
//     +--entrance left----+<-------------------- exit montage ends (still at an entrance) --+--> None
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/ActorComponent.h"
#include "Framework/CollisionQueries.h"
#include "Framework/TimerManager.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Traversal/Ladders/ClimbSupport.h"

class AQuillstoneCharacterBase;
class UAnimInstance;
class UAnimMontage;
class UCharacterMovementComponent;
class USplineComponent;

QS_ENUM(EGapSqueezeMovementState, uint8, None, Entering, Squeezing, LeavingForward, LeavingBackward)

class UQSCharacterGapSqueezeComponent : public UActorComponent
{
    QS_CLASS(UQSCharacterGapSqueezeComponent, UActorComponent)
public:
    UQSCharacterGapSqueezeComponent();

    TMulticastDelegate<void()> OnGapSqueezeStarted;
    TMulticastDelegate<void()> OnGapSqueezeEnded;

    // --- settings ---
    // Centimetres per second along the spline at a squeeze amount of 1.
    float Speed = 120.0f;
    // Added to the remaining distance that the exit montage covers.
    float EndPositionOffset = 30.0f;
    // Remaining centimetres (at SpeedReference) at which the exit starts, forwards and backwards.
    float FrontExitDistance = 75.0f;
    float BackwardExitDistance = 20.0f;
    // Degrees the input may be off the gap's direction to start.
    float InputAngleTolerance = 45.0f;
    // Seconds over which the character blends from where it stands onto the spline (0 or less: at once).
    float LerpInTime = 0.5f;
    UAnimMontage* SqueezeLeaveBackwardsMontage = nullptr;
    UAnimMontage* SqueezeLeaveForwardMontage = nullptr;
    UAnimMontage* SqueezeLeaveBackwardsMontageLeft = nullptr;
    UAnimMontage* SqueezeLeaveForwardMontageLeft = nullptr;
    // Linked on the owner's anim instance while squeezing.
    TSubclassOf<UAnimInstance> SqueezeAnimLayer;

    // The character reached an entrance of the gap along the spline (facing left, at an edge entrance).
    void CheckSqueezeEntry(USplineComponent* SplineComponent, bool bInFaceToLeft, bool bInIsEdge);
    void LeaveSqueezeEntry();
    // The owner may start now, the gap's direction having EnterRotation's yaw (degrees).
    bool ShouldEnterGap(float EnterRotation) const;
    void StartSqueeze();
    void LeaveSqueeze(bool bIsLeavingBackwards, float InExitDistance);
    EGapSqueezeMovementState GetSqueezeMovementState() const { return SqueezeState; }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

    // --- read by tests and the animation ---
    bool IsFromFarEnd() const { return bFromFarEnd; }
    bool IsFacingLeft() const { return bFaceToLeft; }
    float GetRemainingDistance() const { return RemainingDistance; }
    float GetExitDistance() const { return ExitDistance; }
    USplineComponent* GetSpline() const { return Spline.Get(); }

private:
    void TickSqueeze(float DeltaTime, const FVector& Direction, const FRotator& Facing);
    void EndSqueeze();
    FVector PutOnGround(const FVector& Point) const;
    void WriteFrameStamp() const;
    void SetLooseTag(const class FGameplayTag& Tag, bool bPresent) const;
    void SetAbilitiesBlocked(bool bBlocked);
    UAnimInstance* GetOwnerAnim() const;
    void SetLayerLinked(bool bLinked);

    TWeakObjectPtr<AQuillstoneCharacterBase> OwnerCharacter;
    TWeakObjectPtr<UCharacterMovementComponent> OwnerMovement;
    TWeakObjectPtr<USplineComponent> Spline;
    bool bFromFarEnd = false;
    EGapSqueezeMovementState SqueezeState = EGapSqueezeMovementState::None;
    float RemainingDistance = 0.0f;
    bool bFaceToLeft = false;
    bool bIsEdge = false;
    bool bInEntry = false;
    bool bLayerLinked = false;
    float SpeedReference = 100.0f;
    bool bLeaving = false;
    float LastRootDistance = 0.0f;
    float ExitDistance = 0.0f;
    bool bLerpingIn = false;
    float LerpTimeLeft = 0.0f;
    FVector EntryPoint;
    FTimerHandle ExitTimer;
    FCollisionQueryParams QueryParams;
    QuillstoneClimb::FAbilitiesBlock AbilityBlocks;
};
