#pragma once
// The characters' traversal layer on top of the locomotion mantle: three ledge searches (vaulting, climbing, ledge
// catching), a floor test ahead of the feet that drives sliding and falling, and ledge walls (wall segments along
// floor edges that the movement's sweeps collide with).
//
// Threads: the game thread ticks, takes the owner snapshot (at most once a frame), evaluates results and launches
// the tasks, at most one in flight per kind. A task gets its own copy of the snapshot and works only on its kind's
// processor and result, under its kind's lock for the whole run (the movement test shares the vaulting lock). The
// in-flight flags are set on the game thread and cleared by the task under its lock. The game thread never waits on
// a running ledge search: it skips the kind for that frame. End of play stops new launches and waits for the tasks
// in flight, so no task outlives the component's locks, processors and results.
#include "Character/OstraTraversalComponent.h"
#include "Core/Tasks.h"
#include "OstraCharacterMovement.h"
#include "Traversal/OstraGeomProcessor.h"
#include "Traversal/QuillstoneTraversalConditionSet.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

class AQuillstoneCommonCharacterBase;
class UAbilitySystemComponent;
class UOstraLocomotionConditionSet;
class UPrimitiveComponent;
class UQuillstoneCharacterMovement;

// The ledge-wall search's settings (cm, degrees).
struct FOstraGeomLedgeWallParams
{
    QS_STRUCT(FOstraGeomLedgeWallParams)
    float LedgeWallPredictionRate = 2.0f;
    float LedgeSegmentTestRadius = 1.0f;
    float LedgeSegmentTestDistance = 200.0f;
    float LedgeSegmentMaxSlopeAngle = 55.0f;
    float LedgeTestRange = 30.0f;
    float LedgeSlopeHeight = 350.0f;
    float LedgeSlopeAngle = 65.0f;
    float LedgeWallMinWidth = 30.0f;
    float LedgeWallMaxWidth = 150.0f;
    float LedgeWallMaxDistance = 100.0f;
    float LedgeTestMaxDeltaDistance = 20.0f;
};

struct FQuillstoneBoneTraceData
{
    QS_STRUCT(FQuillstoneBoneTraceData)
    FName BoneName;
    float BoneTraceRadius = 0.0f;
    bool bMandatory = false;
};

struct FQuillstoneFootTraceData
{
    QS_STRUCT(FQuillstoneFootTraceData)
    bool RequireAllTraceHits = false;
    FQuillstoneBoneTraceData HeelTrace;
    FQuillstoneBoneTraceData ToesTrace;
};

struct FQuillstoneTraversalSettings
{
    QS_STRUCT(FQuillstoneTraversalSettings)
    std::vector<FQuillstoneFootTraceData> FootTraceData;
    float SlidingDownAcceleration = 750.0f;
    float SlidingDownDeceleration = 4000.0f;
};

// What the floor test ahead of the feet found.
struct FQuillstoneMovementTestResult
{
    bool bValid = false;
    bool bOnLedge = false;
    bool bLedgeDirectionFound = false;
    bool bSlideDirectionFound = false;
    bool bNoFloorAhead = false;
    bool bFloorFound = false;
    bool bFloorSlideable = false;
    float LedgeDistance = -1.0f;
    FVector FloorLocation;
    FVector LedgeDirection;
    FVector SlideDirection;
    FVector SlideNormal;
    FVector FloorPoint;
    FOstraGeomRecordView FloorHit;
    float ActorLedgeAngle = 0.0f;
    float InputLedgeAngle = 0.0f;

    bool IsSlideable() const { return bValid && bSlideDirectionFound && bFloorFound; }
    bool IsAtLedge() const { return bValid && bLedgeDirectionFound && bFloorFound; }
};

// One ledge wall: a vertical quadrilateral across a floor edge, its normal towards the floor it guards.
struct FQuillstoneLedgeWallSegment
{
    FVector Center;
    FVector Normal;
    FVector Tangent;
    float HalfWidth = 0.0f;
    // Along the up direction, from the centre.
    float Below = 0.0f;
    float Above = 0.0f;
};

// What a task reads of the owner, copied on the game thread.
struct FQuillstoneTraversalSnapshot
{
    UWorld* World = nullptr;
    FOstraGeomQuerySetup Query;
    FCollisionShape Capsule;
    FVector CapsuleLocation;
    FVector Up{0.0, 0.0, 1.0};
    FVector InputDirection{1.0, 0.0, 0.0};
    FVector ActorForward{1.0, 0.0, 0.0};
    FVector Velocity;
    FQuat GravityToWorld;
    float InputYaw = 0.0f;
    float MaxStepHeight = 45.0f;
    float DeltaTime = 0.0f;
    // -1 without a blocking floor.
    float FloorDistance = -1.0f;
    float WalkableFloorZ = 0.71f;
    bool bValid = false;
    // The component's settings that the tasks read, copied with the rest.
    std::array<FQuillstoneLedgeTestParams, 3> LedgeParams;
    FOstraGeomLedgeWallParams LedgeWalls;
    float TestMoveDelta = 25.0f;
    TWeakObjectPtr<AActor> Owner;
    // The feet floor test's traces and, per trace, the heel and toe bones where the mesh had them (empty without the
    // test).
    struct FFootBones
    {
        FQuillstoneFootTraceData Trace;
        bool bHeelFound = false;
        bool bToesFound = false;
        FVector Heel;
        FVector Toes;
    };
    std::vector<FFootBones> Feet;

    // The capsule's lower sphere centre lowered by the floor distance.
    FVector GetBasePoint() const;
};

class UQuillstoneTraversalComponent : public UOstraTraversalComponent, public IOstraCollisionDetectorInterface
{
    QS_CLASS(UQuillstoneTraversalComponent, UOstraTraversalComponent)
public:
    UQuillstoneTraversalComponent();
    ~UQuillstoneTraversalComponent() override;

    // The normal's part along the up direction must exceed the slide floor cosine, changed by the floor
    // component's walkable-slope override when a component is given. A normal exactly at the limit slides.
    bool IsWalkableFloorForTraversal(const UPrimitiveComponent* FloorComponent, const FVector& FloorNormal) const;

    // --- settings ---
    FOstraGeomLedgeWallParams LedgeWallParams;
    UOstraLocomotionConditionSet* LedgeWallsForceEnabledCondition = nullptr;
    UOstraLocomotionConditionSet* LedgeWallsDisabledCondition = nullptr;
    bool bEnableLedgeWalls = false;
    UOstraLocomotionConditionSet* VaultingDisabledCondition = nullptr;
    ECollisionChannel VaultingTraceChannel = ECollisionChannel(20);
    bool bEnableVaulting = false;
    float VaultingLedgeMaxDistance = 300.0f;
    float VaultingLedgeMinHeight = 70.0f;
    float VaultingLedgeMaxHeight = 140.0f;
    float VaultingMaxDistance = 150.0f;
    UOstraLocomotionConditionSet* ClimbingDisabledCondition = nullptr;
    ECollisionChannel LedgeClimbingTraceChannel = ECollisionChannel(20);
    bool bEnableClimbing = false;
    float ClimbingLedgeMaxDistance = 300.0f;
    float ClimbingLedgeMinHeight = 140.0f;
    float ClimbingLedgeMaxHeight = 305.0f;
    UOstraLocomotionConditionSet* LedgeCatchingDisabledCondition = nullptr;
    ECollisionChannel LedgeCatchingTraceChannel = ECollisionChannel(20);
    bool bEnableLedgeCatching = false;
    bool bLedgeCatchingUseActorForward = true;
    float LedgeCatchingMaxDistance = 300.0f;
    float LedgeCatchingMinHeight = 50.0f;
    float LedgeCatchingLedgeMaxHeight = 190.0f;
    float LedgeDepth = 40.0f;
    float LedgeSphereTestRadius = 5.0f;
    bool bEnableMovementTest = false;
    bool bEnableFeetFloorTest = false;
    std::vector<FQuillstoneFootTraceData> FootTraceData;
    float FloorTestDistance = 1000.0f;
    int32 FloorTestNoCollisions = 3;
    // Floors steeper than these slide (degrees).
    float SlideableFloorAngle = 40.0f;
    float LandscapeSlideableFloorAngle = 45.0f;
    UOstraLocomotionConditionSet* MovementTestDisabledCondition = nullptr;
    UQuillstoneTraversalConditionSet* GettingOffLedgeCondition = nullptr;
    UQuillstoneTraversalConditionSet* StartSlidingCondition = nullptr;
    UQuillstoneTraversalConditionSet* StopSlidingCondition = nullptr;
    UQuillstoneTraversalConditionSet* FallingCondition = nullptr;
    float SlidingOffLedgeAcceleration = 980.0f;
    float SlidingOffLedgeDeceleration = 4000.0f;
    float SlidingOffLedgeViscousDrag = 0.0014f;
    float SlidingDownAcceleration = 750.0f;
    float SlidingDownDeceleration = 4000.0f;
    float SlidingDownViscousDrag = 0.0014f;
    float SlidingDownMomentumTime = 0.4f;
    float TestMoveDelta = 25.0f;
    std::map<FGameplayTag, FQuillstoneTraversalSettings> OverrideSettings;

    FVector UpDirection = FVector::UpVector();
    // cos(SlideableFloorAngle): the slide floor Z.
    float SlideFloorZ = 0.0f;
    float SlideFloorSine = 0.0f;
    float LandscapeSlideFloorZ = 0.0f;
    float LandscapeSlideFloorSine = 0.0f;

    // --- operations ---
    // The entry of OverrideSettings for the tag becomes the active override; none clears it.
    const FQuillstoneTraversalSettings* SetOverrideSettings(FGameplayTag Tag);
    const FQuillstoneTraversalSettings* GetActiveOverride() const { return ActiveOverride; }
    // The foot traces in use: the active override's when there is one.
    const std::vector<FQuillstoneFootTraceData>& GetFootTraceData() const;

    bool IsGettingOffLedge() const override { return bGettingOffLedge; }
    bool IsSliding() const override { return bSliding; }
    void StopSliding() override;
    bool IsFalling() const override { return bFalling; }
    float GetSlidingOffLedgeAcceleration() const override { return SlidingOffLedgeAcceleration; }
    float GetSlidingOffLedgeDeceleration() const override { return SlidingOffLedgeDeceleration; }
    float GetSlidingOffLedgeViscousDrag() const override { return SlidingOffLedgeViscousDrag; }
    float GetSlidingDownAcceleration() const override;
    float GetSlidingDownDeceleration() const override;
    float GetSlidingDownViscousDrag() const override { return SlidingDownViscousDrag; }
    float ApplyMovementTest(float DeltaTime) override;
    void UpdateMovementTest(float DeltaTime) override;
    void UpdateLedgeWalls() override;
    void EvaluateMovementState() override;

    // The entry point of every task.
    virtual void RunGeomProcessor(EOstraGeomProcessorType Kind, const FQuillstoneTraversalSnapshot& Snapshot);
    virtual void UpdateLedgeWallSearch();
    virtual void SetLedgeWallsEnabled(bool bEnabled);
    virtual void RunLedgeWallSearch(const FQuillstoneTraversalSnapshot& Snapshot);
    // Answers the previous value.
    virtual bool SetMovementTestEnabled(bool bEnabled);
    virtual void RunMovementTest(const FQuillstoneTraversalSnapshot& Snapshot);
    // Each foot's heel and toe, placed about the base point as they stand about the capsule, tested like the simple
    // floor test with a sphere of max(BoneTraceRadius, 1); a foot breaks when a mandatory bone, any bone under
    // RequireAllTraceHits, or both miss. A foot whose heel or toe alone finds floor stands on a ledge that runs from
    // the hit towards the miss; a steep hit gives the slide direction, and a ledge within 45 degrees of it is dropped.
    static void RunFeetFloorTest(FOstraGeomProcessor& Geom, const FQuillstoneTraversalSnapshot& From, FQuillstoneMovementTestResult& Result);
    // Under the kind's lock, on the game thread.
    virtual void OnKindResultRenewed(EOstraGeomProcessorType Kind) {}
    virtual void OnKindDisabled(EOstraGeomProcessorType Kind) {}
    virtual void EvaluateKindResult(float DeltaTime, EOstraGeomProcessorType Kind, FQuillstoneLedgeTestResult& Result) {}
    // Around a ledge search, on its task.
    virtual void BeginProcessorDebug(EOstraGeomProcessorType Kind, FOstraGeomProcessor& Processor) {}
    virtual void EndProcessorDebug(EOstraGeomProcessorType Kind, FOstraGeomProcessor& Processor) {}
    virtual void UpdateTraversalKinds(float DeltaTime);

    // The ledge walls as the movement's sweeps see them: the earliest segment the capsule meets, as a blocking hit.
    // Any thread (under the ledge-wall lock).
    bool TestMove(const FVector& Start, const FVector& End, const FQuat& Rotation, const FVector& Delta, UOstraCharacterMovement* Movement,
                  FHitResult& OutHit) override;

    // --- reading the kinds (game thread) ---
    // The kind's lock: Vaulting, Climbing, LedgeCatching; Movement shares Vaulting's; Traversal is the ledge-wall lock.
    std::mutex& GetKindLock(EOstraGeomProcessorType Kind);
    // The kind's result; read it under the kind's lock. Null for a kind without one.
    FQuillstoneLedgeTestResult* GetKindResult(EOstraGeomProcessorType Kind);
    FOstraGeomProcessor* GetKindProcessor(EOstraGeomProcessorType Kind);
    bool IsKindTaskInFlight(EOstraGeomProcessorType Kind) const;
    bool IsKindDisabled(EOstraGeomProcessorType Kind) const;
    bool IsKindEnabled(EOstraGeomProcessorType Kind) const;
    bool IsKindDirty(EOstraGeomProcessorType Kind) const;
    // How many tasks of the kind were launched.
    int32 GetLaunchCount(EOstraGeomProcessorType Kind) const;
    std::vector<FQuillstoneLedgeWallSegment> CopyLedgeWalls() const;
    FQuillstoneMovementTestResult CopyMovementTestResult() const;
    const FQuillstoneTraversalState& GetTraversalState() const { return TraversalState; }
    // The snapshot of this frame, taken now when it was not yet.
    const FQuillstoneTraversalSnapshot& TakeSnapshot();
    bool IsMovementTestDisabled() const { return bMovementTestDisabled; }
    bool AreLedgeWallsDisabled() const { return bLedgeWallsDisabled; }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    void PreMovementUpdate(float DeltaTime) override { ApplyMovementTest(DeltaTime); }
    float GetEdgeSlideAcceleration() const override { return GetSlidingOffLedgeAcceleration(); }
    float GetEdgeSlideDeceleration() const override { return GetSlidingOffLedgeDeceleration(); }
    float GetEdgeSlideViscousDrag() const override { return GetSlidingOffLedgeViscousDrag(); }
    float GetSlopeSlideAcceleration() const override { return GetSlidingDownAcceleration(); }
    float GetSlopeSlideDeceleration() const override { return GetSlidingDownDeceleration(); }
    float GetSlopeSlideViscousDrag() const override { return GetSlidingDownViscousDrag(); }

protected:
    // Recomputes the slide cosines and sines from the two angles.
    void SetSlideableAngles(float Angle, float LandscapeAngle);
    // Whether the condition set matches on the owner (false without a game character). Game thread.
    bool MatchesOnOwner(const UOstraLocomotionConditionSet* Condition) const;
    bool MatchesTraversalCondition(const UQuillstoneTraversalConditionSet* Condition) const;
    UAbilitySystemComponent* GetOwnerAbilitySystem() const;
    // Launches a task of the kind on a copy of this frame's snapshot. Game thread; nothing after end of play.
    void LaunchKindTask(EOstraGeomProcessorType Kind);
    // Waits for every task in flight. Game thread.
    void WaitForTasks();

    AQuillstoneCommonCharacterBase* GameCharacter = nullptr;
    UQuillstoneCharacterMovement* GameMovement = nullptr;
    FQuillstoneTraversalSnapshot Snapshot;
    bool bSnapshotTaken = false;
    FQuillstoneTraversalState TraversalState;
    FQuillstoneTraversalState PreviousTraversalState;
    bool bHasPreviousTraversalState = false;

    bool bGettingOffLedge = false;
    bool bSliding = false;
    bool bFalling = false;
    bool bWasSliding = false;
    bool bNewMovementFrame = false;
    float SlideMomentumTimeLeft = 0.0f;

    const FQuillstoneTraversalSettings* ActiveOverride = nullptr;
    // A copy of the owner's owned tags for the worker threads' condition checks (the player keeps it).
    FGameplayTagContainer OwnedTagsCopy;

private:
    struct FKind
    {
        FOstraGeomProcessor Processor;
        FQuillstoneLedgeTestResult Result;
        bool bKindEnabled = false;
        bool bKindDisabled = false;
        bool bDirty = false;
        std::atomic<bool> bTaskInFlight{false};
        std::atomic<int32> Launches{0};
        FTaskHandle Task;
        // What the kind's task reads, copied at its launch.
        FQuillstoneTraversalSnapshot TaskSnapshot;
    };
    // Indexed by EOstraGeomProcessorType: Traversal, Movement, Vaulting, Climbing, LedgeCatching are used.
    std::array<FKind, 9> Kinds;
    FKind& Kind(EOstraGeomProcessorType Type) { return Kinds[size_t(Type)]; }
    const FKind& Kind(EOstraGeomProcessorType Type) const { return Kinds[size_t(Type)]; }
    FQuillstoneLedgeTestParams MakeLedgeParams(EOstraGeomProcessorType Type, const FQuillstoneTraversalSnapshot& From) const;
    void RunLedgeKind(EOstraGeomProcessorType Type, const FQuillstoneTraversalSnapshot& From);
    void UpdateKind(float DeltaTime, EOstraGeomProcessorType Type, bool bEnabled, const UOstraLocomotionConditionSet* DisabledCondition);

    mutable std::mutex LedgeWallLock;
    mutable std::mutex MovementLock;
    std::mutex VaultingLock;
    std::mutex ClimbingLock;
    std::mutex LedgeCatchingLock;
    // Set at end of play: no task is launched any more.
    bool bStopLaunches = false;

    bool bLedgeWallsEnabled = false;
    bool bLedgeWallsDisabled = false;
    std::vector<FQuillstoneLedgeWallSegment> LedgeWalls;
    // The capsule the walls were built for, and whose they are.
    FCollisionShape LedgeWallCapsule;
    TWeakObjectPtr<AActor> LedgeWallsOwner;
    bool bMovementTestEnabled = false;
    bool bMovementTestDisabled = false;
    // Under the movement lock.
    FQuillstoneMovementTestResult MovementResult;
    bool bMovementResultNew = false;
};
