#pragma once
// Lets a character climb ladders. A ladder's trigger offers the ladder; the component waits (CheckEnter) until the
// character may and wants to get on, plays the enter montage warped onto the ladder, then moves the character along
// it every frame from the climb animation's curves and the input, slides down on request, stops at a closed top,
// and plays the exit montage at either end. A shadowstep drops the climb at once.
//
//   None --trigger--> CheckEnter --EnterLadder--> Entering --enter end--> Climbing --exit--> LeavingUp/LeavingDown
//     ^                  |                                                   |                     |
//     +--trigger left----+                    shadowstep (any climbing state)+----> None <--exit end+
//
// Every block of "Abilities" made on the way in or out is undone on every way out (exit end, shadowstep).
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/ActorComponent.h"
#include "Framework/TimerManager.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Camera/OstraCameraTypes.h"
#include "Input/InputTriggers.h"
#include "Traversal/Ladders/ClimbSupport.h"

#include <set>

class AQuillstoneCharacterBase;
class UAnimInstance;
class UAnimMontage;
class UInputAction;
class UInputMappingContext;
class ULadderComponentBase;
class UMotionWarpingComponent;
class UOstraCameraMode;
class UOstraCharacterMovement;

QS_ENUM(ELadderMovementState, uint8, None, CheckEnter, Entering, Climbing, LeavingUp, LeavingDown, Jump)
QS_ENUM(ELadderClimbDirection, uint8, Up, Down)

class UCharacterLadderUserComponent : public UActorComponent
{
    QS_CLASS(UCharacterLadderUserComponent, UActorComponent)
public:
    UCharacterLadderUserComponent();

    TMulticastDelegate<void()> OnLadderEntered;
    TMulticastDelegate<void()> OnLadderLeft;

    // --- settings (centimetres, seconds and degrees) ---
    // Climbing speed along the ladder at full input.
    float ClimbSpeed = 75.0f;
    UInputMappingContext* LadderMappingContext = nullptr;
    UInputAction* LadderDropAction = nullptr;
    UInputAction* LadderSlideAction = nullptr;
    // Where the exit starts: going up, this far (plus the capsule's half height) below the top; going down, this far
    // (plus the half height) above the bottom.
    float ForwardExitDistance = -30.0f;
    float BackwardExitDistance = 20.0f;
    // The body's distance in front of the ladder's line while climbing.
    float BodyXOffset = 45.0f;
    float EndPointUpZOffset = 30.0f;
    float EndPointDownZOffset = 30.0f;
    float AttachmentPointUpXOffset = -10.0f;
    TSoftClassPtr<UAnimInstance> LadderAnimLayer;
    TSoftObjectPtr<UAnimMontage> ExitUpMontage;
    TSoftObjectPtr<UAnimMontage> ExitDownMontage_RFU;
    TSoftObjectPtr<UAnimMontage> ExitDownMontage_LFU;
    TSoftObjectPtr<UAnimMontage> ExitDownMontage_Slide;
    TSoftObjectPtr<UAnimMontage> EnterUpMontage;
    TSoftObjectPtr<UAnimMontage> EnterDownMontage;
    // Not used by the climb (no drop off the ladder is built).
    TSoftObjectPtr<UAnimMontage> DropDownMontage;
    // How far the input's direction may be from the ladder's to get on.
    double InputAngleTolerance = 60.0;
    float FallHeight = 75.0f;
    // Slide speed per unit of the climb-amount curve above 1, in climbing speeds.
    float SlideMultiplier = 7.5f;
    float JumpOffset = 80.0f;
    TSoftClassPtr<UOstraCameraMode> LadderCamera;

    // --- runtime ---
    TWeakObjectPtr<ULadderComponentBase> ActiveLadder;
    TWeakObjectPtr<AQuillstoneCharacterBase> OwnerCharacter;
    TWeakObjectPtr<UOstraCharacterMovement> CharacterMovement;
    TWeakObjectPtr<UMotionWarpingComponent> MotionWarping;

    // A ladder's trigger was entered (bWithoutTrigger: offered without one, no overlap counted).
    void CheckLadderEnter(ULadderComponentBase* InLadder, bool bWithoutTrigger);
    void EnterLadder();
    // The owner may get on now, facing EnterRotation's yaw (degrees).
    bool ShouldEnterLadder(float EnterRotation) const;
    ELadderMovementState GetLadderMovementState() const { return LadderState; }
    void LeaveLadder(bool bIsLeavingBackwards);
    void LeaveLadderTrigger(ULadderComponentBase* InLadder);
    // A shadowstep started while on the ladder: the climb drops at once.
    void OnShadowstep(const FVector& DstLocation, const FRotator& DstRotation);
    // The slide action's events (Triggered, Started, Ongoing slide; None, Canceled, Completed stop).
    void OnSlideInput(ETriggerEvent Event);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

    // --- read by tests and the animation ---
    bool IsSliding() const { return bSliding; }
    bool IsSlideExiting() const { return bSlideExiting; }
    int32 GetClimbInput() const { return ClimbInput; }
    float GetRemainingToTop() const { return RemainingToTop; }
    bool IsEnteringFromTop() const { return bEnteringFromTop; }

private:
    void TickCheckEnter();
    void TickClimbing(float DeltaTime);
    void OnEnterEnd();
    void OnExitBlend();
    void OnExitEnd();
    void Finish(bool bAfterShadowstep);
    void WriteFrameStamp() const;
    void SetLooseTag(const class FGameplayTag& Tag, bool bPresent) const;
    void SetAbilitiesBlocked(bool bBlocked);
    void SetCapsuleOverlapsLadderChannels(bool bOverlap) const;
    void SetLadderInput(bool bAdded) const;
    void PopLadderCamera();
    UAnimInstance* GetOwnerAnim() const;
    float PlayOwnerMontage(UAnimMontage* Montage) const;
    bool IsPlayerOwner() const;

    ELadderMovementState LadderState = ELadderMovementState::None;
    bool bSliding = false;
    bool bSlideExiting = false;
    int32 TriggerOverlaps = 0;
    std::set<const ULadderComponentBase*> KnownLadders;
    bool bEnteringFromTop = false;
    bool bCanMove = false;
    bool bInRungSpot = false;
    float ClimbCycle = 0.0f;
    int32 ClimbInput = 0;
    bool bFirstStep = false;
    float StepTime = 0.0f;
    FName CurrentClimbState;
    float RemainingToTop = 0.0f;
    FVector TargetLocation;
    FOstraCameraModeHandle LadderCameraHandle;
    UClass* LoadedAnimLayer = nullptr;
    FTimerHandle EnterEndTimer;
    FTimerHandle ExitEndTimer;
    FTimerHandle ExitBlendTimer;
    QuillstoneClimb::FAbilitiesBlock AbilityBlocks;
    FDelegateHandle ShadowstepBinding;
    TWeakObjectPtr<UObject> ShadowstepSource;
};
