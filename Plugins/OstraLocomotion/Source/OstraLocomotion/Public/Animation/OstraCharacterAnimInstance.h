#pragma once
// The main anim instance of every walking character. Each update its worker hook turns the movement component's
// animation record and the current curves into the locomotion state the graph reads (cycle phase, displacement,
// turns, aim, ground and air flags, idle breaks) and hands the root speeds back to the movement component. It
// keeps a priority-ordered stack of linked anim layer classes, answers condition sets and picks from animation
// sets.
//
// Threads: the worker hook writes the state without a lock; the graph and the linked layers read it in the same
// update. Game-thread entry points that read the state (the condition matches, RefreshGroundFlags, the
// selections) first complete the mesh's animation update, so they never read it mid-write. Locks, never nested:
// StateLock guards GameplayTags, CycleStateLock guards LocomotionCycleState; the movement component's
// AnimDataLock and AsyncResultLock guard its animation and root-motion records.
#include "Abilities/GameplayTagBlueprintPropertyMap.h"
#include "Animation/AnimInstance.h"
#include "Animation/OstraLocomotionState.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Conditions/OstraLocomotionConditionSet.h"
#include "Core/EnumArray.h"
#include "Core/SpinLock.h"
#include "Framework/Actor.h"
#include "OstraCharacterMovement.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <set>
#include <vector>

class UAnimMontage;
class UAnimSequence;
class UBlendSpace;
class UAimOffsetBlendSpace;
class UOstraLocomotionConditionSet;
class UOstraLocomotionAimOffsetSet;
class UOstraLocomotionBlendSpaceSet;
class UOstraLocomotionAnimSequenceSet;
class UOstraLocomotionMontageSet;
struct FOstraLocomotionConditionAsset;
struct FOstraLocomotionAnimSequenceAsset;

struct FOstraStackedLinkedAnimLayers
{
    QS_STRUCT(FOstraStackedLinkedAnimLayers)
    TSubclassOf<UAnimInstance> LinkedAnimLayersClass;
    int32 LinkedAnimLayersHandle = INDEX_NONE;
    uint8 Priority = 0;
};

struct FOstraHandIKTarget
{
    FVector Location = FVector::ZeroVector();
    FRotator Rotation;
};

using FAnimInstanceInitializedDelegate = TMulticastDelegate<void()>;

// The locomotion state it works out lives in its FOstraLocomotionState base, under the same names.
class UOstraCharacterAnimInstance : public UAnimInstance, public FOstraLocomotionState
{
    QS_CLASS(UOstraCharacterAnimInstance, UAnimInstance)
public:
    UOstraCharacterAnimInstance();

    // --- curve names ---
    FName LocomotionCycleCurve{"LocomotionCycle"};
    FName RootYawSpeedCurve{"RootYawSpeed"};
    FName RemainingTurnAngleCurve{"RemainingTurnAngle"};
    FName RemainingTurnAngleWeightCurve{"RemainingTurnAngleWeight"};
    FName StartTransitionWeightCurve{"StartTransitionWeight"};
    FName StopTransitionWeightCurve{"StopTransitionWeight"};
    FName PivotTransitionWeightCurve{"PivotTransitionWeight"};
    FName SpeedUpTransitionWeightCurve{"SpeedUpTransitionWeight"};
    FName SlowDownTransitionWeightCurve{"SlowDownTransitionWeight"};
    FName FallLandWeightCurve{"FallLandWeight"};
    FName CrouchPoseWeightCurve{"CrouchPoseWeight"};
    FName RandomIdleWeightCurve{"RandomIdleWeight"};
    FName RunWeightCurve{"RunWeight"};
    FName CycleWeightCurve{"CycleWeight"};
    FName RootSpeedXCurve{"RootSpeedX"};
    FName RootSpeedYCurve{"RootSpeedY"};
    FName RootSpeedZCurve{"RootSpeedZ"};
    FName RootSpeedWeightCurve{"RootSpeedWeight"};
    FName RootYawSpeedWeightCurve{"RootYawSpeedWeight"};

    // Key poses in one locomotion cycle; below 1 reads as 1.
    int32 NumLocomotionCycleKeys = 4;

    // --- the rest of the worker update's state (the layers do not copy it) ---
    // Displacement (cm) and its size; this update's yaw change in [0, 360): a small turn to the left reads nearly
    // 360; the yaw speed (deg/s).
    FVector Displacement2D;
    float DisplacementValue = 0.0f;
    float YawDelta = 0.0f;
    float YawRotationSpeed = 0.0f;
    // Velocity (gravity frame) and the root speeds read from curves.
    FVector Velocity;
    FVector Velocity2D;
    float RootYawSpeedWeight = 0.0f;
    float RootSpeedWeight = 0.0f;
    float RootSpeedX = 0.0f;
    float RootSpeedY = 0.0f;
    float RootSpeedZ = 0.0f;
    // Root-motion speeds the graph sets for its start, stop and pivot states.
    float StartRootSpeedX = 0.0f;
    float StartRootSpeedY = 0.0f;
    float StartRootYawSpeed = 0.0f;
    float StopRootSpeedX = 0.0f;
    float StopRootSpeedY = 0.0f;
    float StopRootYawSpeed = 0.0f;
    float PivotRootSpeedX = 0.0f;
    float PivotRootSpeedY = 0.0f;
    float PivotRootYawSpeed = 0.0f;
    // The aim yaw's limits (degrees).
    float AimYawMin = 0.0f;
    float AimYawMax = 0.0f;
    bool bWasMoving = false;
    FVector Acceleration2D;
    float Acceleration = 0.0f;
    // Declared for the graph; the update does not write it.
    bool bPivotStarted = false;
    // --- transition rules of the movement's current entry ---
    bool bDisableStartTransitions = false;
    bool bDisableStopTransitions = false;
    bool bDisablePivotTransitions = false;
    bool bEnableSpeedUpTransitions = false;
    bool bEnableSlowDownTransitions = false;
    bool bEnableStopWithTurnTransitions = false;

    // --- random idle (seconds) ---
    float BaseIdleDelay = 8.0f;
    float BaseIdleDelayRandomRange = 2.0f;
    // Multiplies the delay each time a countdown runs out while the character stays idle.
    float NextIdleDelayModifier = 1.0f;
    float MinIdleDelay = 4.0f;
    float RandomIdleDelay = 0.0f;
    // While it matches (any entry), the character is not idle. May be null.
    UOstraLocomotionConditionSet* IdleBreakCondition = nullptr;

    // Raised by the owner once it has taken over this instance.
    FAnimInstanceInitializedDelegate OnAnimationInstancedInitialized;
    // Tags of the ability system mirrored into this instance's variables.
    FGameplayTagBlueprintPropertyMap GameplayTagPropertyMap;
    // Highest priority first; among equal priorities the latest push first.
    std::vector<FOstraStackedLinkedAnimLayers> LinkedAnimLayersStack;
    // The owner's tags, copied every game-thread update; read under StateLock.
    FGameplayTagContainer GameplayTags;
    UAbilitySystemComponent* AbilitySystemComponent = nullptr;
    // What the variations of the animation sets have played (see SetAnimSequenceUsed).
    std::set<const UAnimSequence*> UsedAnimSequences;
    std::map<FName, const UAnimSequence*> PoolLastAnimSequenceMap;

    // --- layer stack ---
    const std::vector<FOstraStackedLinkedAnimLayers>& GetLinkedAnimLayers() const { return LinkedAnimLayersStack; }
    // Inserts the class by priority and relinks; answers the new handle. A layer class's own priority holds unless
    // bOverrideLinkedAnimLayerPriority. A null class takes a handle and links nothing.
    virtual int32 PushLinkedAnimLayers(TSubclassOf<UAnimInstance> LinkedAnimLayersClass, uint8 DefaultPriority = 0,
                                       bool bOverrideLinkedAnimLayerPriority = false);
    // Removes the first entry of the class (one entry even when several hold it) and relinks; false when none.
    virtual bool PopLinkedAnimLayers(TSubclassOf<UAnimInstance> LinkedAnimLayersClass);
    virtual bool PopLinkedAnimLayersByHandle(int32 Handle);
    // The out class is untouched when the handle is unknown.
    bool GetLinkedAnimLayersByHandle(int32 Handle, TSubclassOf<UAnimInstance>& OutLinkedAnimLayersClass) const;
    // Unlinks every class on the stack and forgets them (a new owner takes the instance over).
    virtual void UnlinkAllAnimLayers();

    // --- state ---
    const FOstraLocomotionState& GetLocomotionState() const { return *this; }
    float GetLocomotionCycleState() const;
    bool GetFirstUpdate() const { return bFirstUpdate; }
    void SetStartStateRootMotionData(float InStartRootSpeedX, float InStartRootSpeedY, float InStartRootYawSpeed);
    void SetStopStateRootMotionData(float InStopRootSpeedX, float InStopRootSpeedY, float InStopRootYawSpeed);
    void SetPivotStateRootMotionData(float InPivotRootSpeedX, float InPivotRootSpeedY, float InPivotRootYawSpeed);
    void UpdateStartRotation();
    void DumpState() const {}
    // Recomputes only the ground and air flags from a fresh copy of the movement record; nothing without a pawn
    // owner with a locomotion movement component.
    void RefreshGroundFlags();
    // This update's copy of the movement record.
    const FOstraLocomotionAnimData& GetMovementAnimData() const { return MovementAnimData; }

    // --- conditions (the graph's calls, on the thread it runs) ---
    bool MatchAnyConditionFromSet(const UOstraLocomotionConditionSet* ConditionSet) const;
    bool MatchAllConditionFromSet(const UOstraLocomotionConditionSet* ConditionSet) const;
    // Index of the first matching entry, or -1. Tags: the given ones, or GameplayTags (under StateLock) for null.
    template <typename TEntry>
    int32 FindFirstMatchingEntry(const std::vector<TEntry>& Entries, const FGameplayTagContainer* Tags = nullptr) const
    {
        const FStateTables Tables = BuildStateTables();
        for (size_t Index = 0; Index < Entries.size(); ++Index)
        {
            if (MatchEntry(Entries[Index], Tables, Tags))
            {
                return int32(Index);
            }
        }
        return INDEX_NONE;
    }
    // Value of a state variable or flag as conditions see it (content stores the numbers).
    float GetStateVariableValue(uint8 StateVariable) const;
    bool GetStateFlagValue(uint8 StateFlag) const;

    // --- game-thread entry points: complete the animation update first ---
    // Matches any entry against a fresh copy of the ability system's tags (GameplayTags without one).
    bool MatchAnyConditionFromSetWithOwnerTags(const UOstraLocomotionConditionSet* ConditionSet);

    // --- animation sets ---
    UAimOffsetBlendSpace* SelectAimOffsetFromSet(const UOstraLocomotionAimOffsetSet* AimOffsetSet) const;
    UBlendSpace* SelectBlendSpaceFromSet(const UOstraLocomotionBlendSpaceSet* BlendSpaceSet, bool& OutSyncStartPosition,
                                         std::map<FName, float>& OutAnimCurves) const;
    int32 SelectAnimSequenceAssetIndex(const UOstraLocomotionAnimSequenceSet* AnimSequenceSet) const;
    UAnimSequence* SelectAnimSequenceFromSet(const UOstraLocomotionAnimSequenceSet* AnimSequenceSet, bool& OutSyncStartPosition,
                                             std::map<FName, float>& OutAnimCurves) const;
    UAnimSequence* SelectRandomAnimSequence(const UOstraLocomotionAnimSequenceSet* AnimSequenceSet, int32 AnimSequenceAssetIndex,
                                            bool& OutSyncStartPosition, std::map<FName, float>& OutAnimCurves) const;
    void SetAnimSequenceUsed(const UOstraLocomotionAnimSequenceSet* AnimSequenceSet, int32 AnimSequenceAssetIndex, const UAnimSequence* AnimSequence);
    UAnimMontage* SelectMontageFromSet(const UOstraLocomotionMontageSet* MontageSet) const;

    // The character's ability system became known (a new pawn avatar): kept, and the tag map follows its tags.
    virtual void InitializeWithAbilitySystem(UAbilitySystemComponent* InAbilitySystemComponent);

    // Where a hand's inverse kinematics reaches (world space), overwriting that hand's slot; the anim graph blends
    // the slots in and out.
    void SetHandIKTarget(const FVector& Location, const FRotator& Rotation, bool bLeftHand)
    {
        FOstraHandIKTarget& Slot = bLeftHand ? LeftHandIKTarget : RightHandIKTarget;
        Slot.Location = Location;
        Slot.Rotation = Rotation;
    }
    const FOstraHandIKTarget& GetHandIKTarget(bool bLeftHand) const { return bLeftHand ? LeftHandIKTarget : RightHandIKTarget; }

    void NativeInitializeAnimation() override;
    void NativeUpdateAnimation(float DeltaSeconds) override;
    void NativeThreadSafeUpdateAnimation(float DeltaSeconds) override;

protected:
    struct FStateTables
    {
        using FValues = TEnumArray<float, EOstraLocomotionStateVariable>;
        using FFlags = TEnumArray<bool, EOstraLocomotionStateFlag>;
        FValues Values;
        FFlags Flags;
    };
    FStateTables BuildStateTables() const;
    bool MatchEntry(const FOstraLocomotionConditionAsset& Entry, const FStateTables& Tables, const FGameplayTagContainer* Tags) const;
    bool MatchSet(const UOstraLocomotionConditionSet* ConditionSet, bool bAll, const FGameplayTagContainer* Tags) const;
    const UAnimSequence* PickFromEntry(const FOstraLocomotionAnimSequenceAsset& Entry, bool& OutSyncStartPosition,
                                       std::map<FName, float>& OutAnimCurves) const;
    // Waits for the mesh's animation update in progress, if any, so game-thread readers see a finished one.
    void CompleteParallelAnimationUpdate() const;
    UOstraCharacterMovement* GetLocomotionMovement() const;
    // The pieces of the worker update, in its order.
    void UpdateCycleState();
    void UpdateDisplacement(float DeltaSeconds);
    void UpdateRotation(float DeltaSeconds);
    void UpdateVelocity();
    void UpdateAcceleration();
    void UpdateGroundFlags(bool bFullUpdate);
    void UpdateAirAndSync(UOstraCharacterMovement& Movement);
    void UpdateRandomIdle(float DeltaSeconds);
    void PublishRootMotion(UOstraCharacterMovement& Movement) const;
    float ReadCurve(FName CurveName) const;

    mutable FSpinLock StateLock{4000};
    // Used by the update alone, on whichever thread runs it.
    TComponentLookup<UOstraTraversalComponent> TraversalLookup;
    int32 LastLinkedAnimLayersHandle = -1;
    FOstraLocomotionAnimData MovementAnimData;
    FTransform PreviousTransform;
    float GravitySpeedScale = 1.0f;
    FQuat GravityAlignment;
    FRotator GravityRelativeRotation;
    FRotator StartRotation;
    FRotator TurnRotation;
    bool bFirstUpdate = false;
    float LastLocomotionCycleKey = -1.0f;
    float LocomotionCycleCurveValue = 0.0f;
    float PreviousLocomotionCycleCurveValue = 0.0f;
    float LocomotionCycleState = 0.0f;
    mutable FSpinLock CycleStateLock{4000};

private:
    void Relink();
    template <typename TPredicate>
    bool PopFirst(TPredicate&& Predicate);

    FOstraHandIKTarget LeftHandIKTarget;
    FOstraHandIKTarget RightHandIKTarget;
};
