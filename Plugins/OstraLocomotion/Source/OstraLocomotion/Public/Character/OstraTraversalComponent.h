#pragma once
// The character's traversal component: it mantles onto a ledge in front, catches a ledge while falling, and vaults
// over a low obstacle and drops down behind it. A ledge is found by four collision sweeps on a worker task (one in
// flight at a time, on what the game thread took of the owner when it launched it); the next game-thread tick
// starts the mantle: the owner moves along a timeline while the mantle montage plays, blending from where it
// stood to the ledge with the correction curves.
//
// The movement component also calls its hooks around each movement step; the game's traversal component answers
// them (its ground probe, slide values, sliding answers). Here every hook does nothing and every answer is false,
// 0 or -1.
//
//   Idle --check on a worker--> result pending --tick--> mantling (tick off, movement mode None, timeline)
//     ^                                                        | timeline finished (a vault first drops behind)
//     +--------------------------------------------------------+ or the ragdoll tag changed
#include "Core/Tasks.h"
#include "Framework/ActorComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/CollisionQueries.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <mutex>

class ACharacter;
class UAnimMontage;
class UCurveFloat;
class UCurveVector;
class UOstraCharacterMovement;
class UPrimitiveComponent;
class UTimelineComponent;
struct FOstraGroundProbe;

QS_ENUM(EOstraLocomotionMantleType, uint8, HighMantle = 0, LowMantle = 1, FallingCatch = 2, Vaulting = 3, VaultingDown = 4)

// Sweep limits of a ledge search (cm).
struct FOstraLocomotionMantleTraceSettings
{
    QS_STRUCT(FOstraLocomotionMantleTraceSettings)

    float MaxLedgeHeight = 0.0f;
    float MinLedgeHeight = 0.0f;
    float ReachDistance = 0.0f;
    float ForwardTraceRadius = 0.0f;
    float DownwardTraceRadius = 0.0f;
    float VaultingDistance = 0.0f;
    float VaultingMinHeight = 0.0f;
    float VaultingMaxHeight = 0.0f;
};

// What one kind of mantle plays: the montage, the correction curve (x position alpha, y horizontal, z vertical
// correction), and the start position and play rate by ledge height.
struct FOstraLocomotionMantleAsset
{
    QS_STRUCT(FOstraLocomotionMantleAsset)

    UAnimMontage* AnimMontage = nullptr;
    UCurveVector* PositionCorrectionCurve = nullptr;
    FVector StartingOffset;
    float LowHeight = 0.0f;
    float LowPlayRate = 0.0f;
    float LowStartPosition = 0.0f;
    float HighHeight = 0.0f;
    float HighPlayRate = 0.0f;
    float HighStartPosition = 0.0f;
};

struct FOstraLocomotionMantleParams
{
    UAnimMontage* AnimMontage = nullptr;
    UCurveVector* PositionCorrectionCurve = nullptr;
    float StartingPosition = 0.0f;
    float PlayRate = 0.0f;
    FVector StartingOffset;
};

struct FOstraLocomotionComponentAndTransform
{
    FTransform Transform;
    TWeakObjectPtr<UPrimitiveComponent> Component;
};

class UOstraTraversalComponent : public UActorComponent
{
    QS_CLASS(UOstraTraversalComponent, UActorComponent)
public:
    UOstraTraversalComponent();

    // --- settings ---
    bool bEnableMantling = true;
    float MantleTestDistance = 100.0f;
    // Ledges up to this height (cm) are low mantles, and may be vaults.
    float LowMantleThreshold = 125.0f;
    FOstraLocomotionMantleAsset LowMantleSettings;
    FOstraLocomotionMantleAsset HighMantleSettings;
    FOstraLocomotionMantleAsset FallingMantleSettings;
    FOstraLocomotionMantleAsset VaultingMantleSettings;
    FOstraLocomotionMantleAsset VaultingDownSettings;
    FOstraLocomotionMantleTraceSettings GroundedTraceSettings;
    FOstraLocomotionMantleTraceSettings FallingTraceSettings;
    // Drives the blend-in of each mantle update.
    UCurveFloat* MantleTimelineCurve = nullptr;
    FName MantleObjectDetectionProfile{"IgnoreOnlyPawn"};
    ECollisionChannel WalkableSurfaceDetectionChannel = ECollisionChannel::ECC_Visibility;
    // A change of this tag on the owner stops a running mantle.
    FGameplayTag RagdollActiveTag;
    // Ledges on components moving faster than this (cm/s) are refused.
    float AcceptableVelocityWhileMantling = 10.0f;

    // --- the running mantle ---
    FOstraLocomotionMantleParams MantleParams;
    FOstraLocomotionComponentAndTransform MantleLedgeLS;
    float MantleHeight = 0.0f;
    FOstraLocomotionComponentAndTransform GroundWS;
    FTransform MantleTarget;
    FTransform MantleActualStartOffset;
    FTransform MantleAnimatedStartOffset;
    ACharacter* OwnerCharacter = nullptr;
    UOstraCharacterMovement* MovementComponent = nullptr;

    // Searches for a ledge from where the owner stands now (the calling thread takes what it reads of the owner);
    // a found ledge becomes the pending result unless one is pending already. Answers whether one was found.
    bool MantleCheck(const FOstraLocomotionMantleTraceSettings& TraceSettings, EMovementMode MovementMode);
    // Runs the check on a worker unless one is in flight; answers whether it launched.
    bool LaunchMantleCheck(const FOstraLocomotionMantleTraceSettings& TraceSettings, EMovementMode MovementMode);
    // The check in flight (an invalid handle when none was launched).
    FTaskHandle GetMantleCheckTask() const { return CheckTask; }
    bool IsMantling() const { return bIsMantling; }
    bool IsVaulting() const { return bIsVaulting; }
    UTimelineComponent* GetMantleTimeline() const { return MantleTimeline; }

    // The timeline's callbacks.
    void MantleUpdate(float BlendIn);
    void OnJumpActivated();
    void OnRagdolInputTagActivated(FGameplayTag CallbackTag, int32 NewCount);

    // --- new virtual operations ---
    virtual bool MantleStart(const FOstraLocomotionComponentAndTransform& MantleLedgeWS, EOstraLocomotionMantleType MantleType);
    virtual void MantleEnd();
    // The anim instance's value queries.
    virtual float GetLedgeDistance() const { return -1.0f; }
    virtual float GetActorLedgeAngle() const { return 0.0f; }
    virtual float GetInputLedgeAngle() const { return 0.0f; }
    virtual float GetActorImpactAngle() const { return 0.0f; }
    virtual bool GetWantsToStop() const { return false; }
    // The movement component's hooks. Each tick before the movement step, right after the movement cleared its
    // ground probe (frame time, s); after the step, before the movement reads the six slide values; at the start of
    // every physics step, after the movement filled its animation record.
    virtual void PreMovementUpdate(float DeltaTime) {}
    virtual void PostMovementUpdate(float DeltaTime) {}
    virtual void PhysicsStepUpdate(float DeltaTime) {}
    // Before the movement reads the three answers about the probe.
    virtual void EvaluateGroundProbe(const FOstraGroundProbe& Probe) {}
    virtual bool GetProbeAllowsLedgeLanding() const { return false; }
    virtual bool GetProbeBlocksJump() const { return false; }
    virtual bool GetProbeFallsWhenNotWalkable() const { return false; }
    // A synchronous walking step ran without a probe.
    virtual void OnNoGroundProbe(float DeltaTime, int32 Iterations) {}
    // The slide values (cm/s², cm/s², 1/s) read after each movement step.
    virtual float GetEdgeSlideAcceleration() const { return 0.0f; }
    virtual float GetEdgeSlideDeceleration() const { return 0.0f; }
    virtual float GetEdgeSlideViscousDrag() const { return 0.0f; }
    virtual float GetSlopeSlideAcceleration() const { return 0.0f; }
    virtual float GetSlopeSlideDeceleration() const { return 0.0f; }
    virtual float GetSlopeSlideViscousDrag() const { return 0.0f; }

    // --- the game's traversal layer (sliding, movement test, ledge walls); neutral here ---
    virtual bool IsGettingOffLedge() const { return false; }
    virtual bool IsSliding() const { return false; }
    virtual void StopSliding() {}
    virtual bool IsFalling() const { return false; }
    virtual float GetSlidingOffLedgeAcceleration() const { return 0.0f; }
    virtual float GetSlidingOffLedgeDeceleration() const { return 0.0f; }
    virtual float GetSlidingOffLedgeViscousDrag() const { return 0.0f; }
    virtual float GetSlidingDownAcceleration() const { return 0.0f; }
    virtual float GetSlidingDownDeceleration() const { return 0.0f; }
    virtual float GetSlidingDownViscousDrag() const { return 0.0f; }
    // From the movement update; answers the slide momentum time left (s).
    virtual float ApplyMovementTest(float DeltaTime) { return 0.0f; }
    // From this component's tick, before the ledge searches.
    virtual void UpdateMovementTest(float DeltaTime) {}
    virtual void UpdateLedgeWalls() {}
    virtual void EvaluateMovementState() {}

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

protected:
    virtual bool IsTraversalBlocked() const { return false; }

    bool bIsMantling = false;
    bool bIsVaulting = false;

private:
    // What a check reads of the owner, taken on the game thread.
    struct FOwnerSnapshot
    {
        UWorld* World = nullptr;
        // The sweeps ignore the owner.
        FCollisionQueryParams Params;
        FVector RootLocation;
        FVector Forward{1.0, 0.0, 0.0};
        FVector CapsuleLocation;
        FVector CapsuleUp{0.0, 0.0, 1.0};
        float HalfHeight = 0.0f;
        float Radius = 0.0f;
        float UnscaledRadius = 0.0f;
    };
    bool TakeOwnerSnapshot(FOwnerSnapshot& Out) const;
    bool RunMantleCheck(const FOwnerSnapshot& Owner, const FOstraLocomotionMantleTraceSettings& S, EMovementMode MovementMode);
    const FOstraLocomotionMantleAsset& GetMantleAsset(EOstraLocomotionMantleType Type) const;

    UTimelineComponent* MantleTimeline = nullptr;
    FDelegateHandle RagdollTagHandle;
    FDelegateHandle JumpActivatedHandle;
    TWeakObjectPtr<UObject> RagdollTagSource;
    FTaskHandle CheckTask;
    // What the check task reads, copied at its launch.
    FOwnerSnapshot CheckOwner;
    FOstraLocomotionMantleTraceSettings CheckSettings;
    std::mutex ResultLock;
    FOstraLocomotionComponentAndTransform PendingLedge;
    FOstraLocomotionComponentAndTransform PendingGround;
    float PendingHeight = 0.0f;
    EOstraLocomotionMantleType PendingType = EOstraLocomotionMantleType::HighMantle;
    bool bHasPendingResult = false;
};
