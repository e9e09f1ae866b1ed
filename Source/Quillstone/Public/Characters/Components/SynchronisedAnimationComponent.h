#pragma once
// Plays a paired animation of two characters: its owner (the instigator) plays one montage while a target plays the
// matching one. During the pair both combat components are Synchronised, the target carries
// "Character.State.SynchronisedAnimationTarget", and every frame the two follow each other's sync bone
// ("camera_04"); the owner's camera may move onto the camera bone ("camera_01") and back to its spring arm.
//
//   idle --Play--> synchronising --(end timer | the owner's combat state changes)--> idle
//
// A second Play ends the running pair first. Game thread.
#include "Abilities/GameplayEffect.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/ActorComponent.h"
#include "Framework/EngineTypes.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

class ACharacter;
class UAnimMontage;
class UCurveFloat;
class UTimelineComponent;
enum class ECombatState : uint8;

// How Play turns the two characters before the pair starts. FacingEachother keeps its original spelling.
QS_ENUM(ESynchronisedAnimationRotationMode, uint8, Free = 0, FacingEachother = 1, InstigatorBehindTarget = 2)

// What a pair changes on the target's mesh tick and gives back at its end.
struct FSavedMeshTick
{
    ETickingGroup TickGroup = ETickingGroup::TG_PrePhysics;
    ETickingGroup EndTickGroup = ETickingGroup::TG_PrePhysics;
    std::vector<FTickPrerequisite> Prerequisites;
    float TickInterval = 0.0f;
};

class USynchronisedAnimationComponent : public UActorComponent
{
    QS_CLASS(USynchronisedAnimationComponent, UActorComponent)
public:
    USynchronisedAnimationComponent();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

    // Starts a pair: unless Free, the owner turns towards the target (not with SnapTargetOnly) and the target turns
    // the same way (InstigatorBehindTarget) or back at the owner (FacingEachother); both montages play at rate 1
    // from the start. Answers the seconds until the pair ends: the owner's montage length less its blend-out less
    // 0.25 s, not below 0 (a pair with no time left ends on the next tick); 0, playing nothing, without both montages
    // or an owner character.
    float Play(ACharacter* InTargetCharacter, UAnimMontage* InstigatorAnimation, UAnimMontage* TargetAnimation,
               ESynchronisedAnimationRotationMode RotationMode, bool AnimateCamera = false, bool SnapTargetOnly = false, bool Lerp = true,
               bool Sweep = true);
    // Ends the pair (NewState is not read): the target gets its mesh tick back and leaves Synchronised unless it is
    // dead, and loses one count of the tag; the camera goes back to the spring arm; the owner leaves Synchronised.
    // Nothing when no pair runs.
    void OnStateChanged(ECombatState NewState);
    // Moves the owner's camera from the transition's start towards its parent by the alpha (0 to 1).
    void ProgressCameraTransition(float Time);

    bool IsSynchronising() const { return bSynchronising; }
    ACharacter* GetTargetCharacter() const { return TargetCharacter.Get(); }

    // --- reflected ---
    TMulticastDelegate<void()> OnCameraAnimationStarted;
    TMulticastDelegate<void()> OnCameraAnimationEnded;
    // How fast the followed character closes on its goal with Lerp (fraction of the distance per second).
    FScalableFloat SyncSpeed;
    UCurveFloat* CameraTransitionCurve = nullptr;

    // --- native ---
    TWeakObjectPtr<ACharacter> InstigatorCharacter;
    TWeakObjectPtr<ACharacter> TargetCharacter;
    bool bAnimateCamera = false;
    bool bSynchronising = false;
    // Set by the grab ability when it lets the target go: the two stop following each other (the pair runs on).
    bool bTargetReleased = false;
    bool bSnapTargetOnly = false;
    bool bLerp = true;
    bool bSweep = true;
    FSavedMeshTick SavedTargetMeshTick;
    FTimerHandle SyncEndTimer;
    FTimerHandle CameraTimer;
    UTimelineComponent* CameraTimeline = nullptr;
    FVector CameraStartLocation;
    FQuat CameraStartRotation;

private:
    void StartPair();
    void AttachCameraToSocket();
    // Moves Moved onto Other's sync bone, raised by Moved's capsule half height, turned like the bone plus 90
    // degrees of yaw when bWithRotation.
    void SyncActorToSocket(ACharacter& Moved, const ACharacter& Other, bool bWithRotation, float DeltaTime) const;
    // Reattaches the owner's camera keeping its world transform and starts the transition from there.
    void StartCameraTransition(class USceneComponent* NewParent, FName Socket);
    void OnSyncEndTimer();

    bool bEndOnNextTick = false;
    bool bEnding = false;
    FDelegateHandle OwnerStateHandle;
};
