#pragma once
// The player's traversal: turns the ledge results into vaults, climbs and ledge catches with warped montages. The
// player character finds it among its components.
//
// A traversal holds its result from its start to its end: the montage's transition-end notify (of the running
// instance only) or its blending out ends it, and the end undoes exactly what the start did (tags, warp targets,
// movement mode) and releases the result.
//
// Each tick copies the owner's owned tags under the tag-copy lock (the worker threads' condition checks read the
// copy), and a chosen climb starts by itself while AutoClimbingCondition matches. Walking into a humanoid NPC plays
// a bump montage, at most one per BumpCooldown. Inside an interior the movement takes InteriorMovementProfile.
#include "Characters/Components/QuillstoneTraversalComponent.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <mutex>
#include <vector>

class UAnimInstance;
class UAnimMontage;
class UOstraLocomotionConditionSet;
class UOstraCharacterMovementProfile;
class UOstraLocomotionMontageSet;
class UPrimitiveComponent;
struct FHitResult;
class UQuillstoneTraversalMontageSet;
struct FBranchingPointNotifyPayload;
struct FQuillstoneTraversalMontage;

// A ledge the player's ledge-wall task met around the capsule: where, the wall's normal (towards the floor) and how
// far; the ledge stop adds its angles.
struct FQuillstoneLedgeHit
{
    FVector Location;
    FVector Normal;
    float Distance = 0.0f;
    float ActorAngle = 0.0f;
    float InputAngle = 0.0f;
};

// A non-primary montage that a kind's choice plays beside the ledge search.
struct FQSTraversalSecondaryMontageInstance
{
    EOstraGeomProcessorType TraversalType = EOstraGeomProcessorType::None;
    UAnimMontage* Montage = nullptr;
};

class UQSPlayerTraversalComponent : public UQuillstoneTraversalComponent
{
    QS_CLASS(UQSPlayerTraversalComponent, UQuillstoneTraversalComponent)
public:
    // --- settings ---
    UQuillstoneTraversalConditionSet* StopOnLedgeCondition = nullptr;
    UQuillstoneTraversalMontageSet* VaultingMontageSet = nullptr;
    UQuillstoneTraversalMontageSet* ClimbingMontageSet = nullptr;
    UQuillstoneTraversalMontageSet* LedgeCatchingMontageSet = nullptr;
    UQuillstoneTraversalMontageSet* StartSlidingMontageSet = nullptr;
    UQuillstoneTraversalMontageSet* StopSlidingMontageSet = nullptr;
    UOstraLocomotionConditionSet* AutoClimbingCondition = nullptr;
    UOstraLocomotionMontageSet* BumpMontageSet = nullptr;
    UOstraCharacterMovementProfile* InteriorMovementProfile = nullptr;
    float BumpCooldown = 2.0f;
    float LedgeTestDistance = 150.0f;
    // The running traversal montage, the sliding and the bump montages.
    UAnimMontage* VaultingMontage = nullptr;
    UAnimMontage* SlidingMontage = nullptr;
    UAnimMontage* ImpactMontage = nullptr;
    std::vector<FQSTraversalSecondaryMontageInstance> SecondaryVaultingMontages;

    // The first of the ledge-catching, climbing and vaulting results that is valid and either held or of a kind its
    // condition does not disable; each copied under its kind's lock. Game thread.
    bool GetCurrentLedgeResult(FQuillstoneLedgeTestResult& OutResult);

    // No traversal running, no bump or sliding montage playing.
    bool CanStartTraversal();
    // Start the selected entry of the kind when it has no task in flight, is enabled and not disabled.
    bool RequestVaultingTraversal() { return RequestTraversal(EOstraGeomProcessorType::Vaulting); }
    bool RequestClimbingTraversal() { return RequestTraversal(EOstraGeomProcessorType::Climbing); }
    void OnMontageNotifyBegin(FName NotifyName, const FBranchingPointNotifyPayload& Payload);
    void OnMontageBlendingOut(UAnimMontage* Montage, bool bInterrupted);
    // The capsule's hits: a humanoid NPC gets bumped.
    void OnHit(UPrimitiveComponent* HitComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, FVector NormalImpulse, const FHitResult& Hit);
    // The yaw from the actor's facing to the last bump's impact point, in (-180, 180].
    float GetActorImpactAngle() const { return ActorImpactAngle; }
    // The owner's owned tags as the last tick copied them. Any thread.
    FGameplayTagContainer CopyGameplayTags() const;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    // A mantle's start and end show in the log with its type.
    bool MantleStart(const FOstraLocomotionComponentAndTransform& MantleLedgeWS, EOstraLocomotionMantleType MantleType) override;
    void MantleEnd() override;
    // Sliding that starts plays a start-sliding montage (walking only); sliding that stops plays a stop-sliding one,
    // or stops the running one; walking then drops the movement's slide vectors.
    void UpdateMovementTest(float DeltaTime) override;
    void OnInteriorSubsystemReady();
    void OnInteriorChanged(bool bInInterior);
    // The ledge walls, then the ledge hits: the capsule's sweeps against the walls, LedgeTestDistance (or the
    // override) along the input and in the four diagonals.
    void RunLedgeWallSearch(const FQuillstoneTraversalSnapshot& Snapshot) override;
    // A distance of 0 or more replaces LedgeTestDistance; -1 clears it.
    void SetLedgeTestOverrideDistance(float Distance);
    // Under the ledge-wall then the ledge-hit lock: the nearest hit that passes StopOnLedgeCondition stops the
    // movement; the claw ride is told of every hit and of the choice. The hits are emptied. Game thread.
    void UpdateLedgeStop();
    // The hits collected since the last ledge stop. Any thread.
    std::vector<FQuillstoneLedgeHit> CopyLedgeHits() const;
    // The last ledge stop's choice, when it found one.
    bool GetLedgeStopHit(FQuillstoneLedgeHit& Out) const;

    // The kind of the running traversal, None without one; its montage instance (-1 without one).
    EOstraGeomProcessorType GetRunningKind() const { return RunningKind; }
    int32 GetRunningMontageInstanceId() const { return MontageInstanceId; }
    // The entry the kind's last evaluation chose, or none.
    const FQuillstoneTraversalMontage* GetSelectedEntry(EOstraGeomProcessorType Kind) const;

    void OnKindResultRenewed(EOstraGeomProcessorType Kind) override;
    void OnKindDisabled(EOstraGeomProcessorType Kind) override;
    void EvaluateKindResult(float DeltaTime, EOstraGeomProcessorType Kind, FQuillstoneLedgeTestResult& Result) override;
    // Nothing slides for a vampire (both slideable angles 90); otherwise the configured angles. At begin play and on
    // every form change of the player character.
    void RefreshSlideableAngles();
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    FDelegateHandle FormHandle;
    FDelegateHandle HitHandle;
    // The first entry of the set whose condition holds on the traversal state (no previous values).
    UAnimMontage* ChooseSlidingMontage(const UQuillstoneTraversalMontageSet* Set) const;
    void PlaySlidingMontage(UAnimMontage* Montage);
    void PlaySecondaryMontage(EOstraGeomProcessorType Kind, UAnimMontage* Montage);
    UAnimInstance* GetOwnerAnimInstance() const;
    TWeakObjectPtr<UAnimInstance> SlidingAnimInstance;
    FDelegateHandle SlidingBlendOutHandle;
    int32 SlidingInstanceId = -1;
    FDelegateHandle InteriorReadyHandle;
    FDelegateHandle InteriorChangedHandle;
    // The pushed interior profile (-1: none).
    int32 InteriorProfileHandle = -1;
    mutable std::mutex TagCopyLock;
    // Guards the ledge hits and the ledge-stop state.
    mutable std::mutex LedgeHitLock;
    std::vector<FQuillstoneLedgeHit> LedgeHits;
    float LedgeTestOverrideDistance = -1.0f;
    bool bLedgeStopFound = false;
    FQuillstoneLedgeHit LedgeStopHit;
    // Under TagCopyLock.
    FGameplayTagContainer GameplayTags;
    float ActorImpactAngle = 0.0f;
    double LastBumpTime = -1.0;
    TWeakObjectPtr<UAnimInstance> ImpactAnimInstance;
    FDelegateHandle ImpactBlendOutHandle;
    struct FSelection
    {
        const FQuillstoneTraversalMontage* Entry = nullptr;
        FQuillstoneTraversalState Previous;
        bool bHasPrevious = false;
    };
    FSelection* Selection(EOstraGeomProcessorType Kind);
    const UQuillstoneTraversalMontageSet* MontageSet(EOstraGeomProcessorType Kind) const;
    // The kind's traversal state: the movement's with the result's ledge values.
    FQuillstoneTraversalState KindState(const FQuillstoneLedgeTestResult& Result) const;
    void RememberLedgeValues(FSelection& Into, const FQuillstoneLedgeTestResult& Result);
    // Under the kind's lock.
    const FQuillstoneTraversalMontage* ChooseEntry(EOstraGeomProcessorType Kind, const FQuillstoneLedgeTestResult& Result);
    bool RequestTraversal(EOstraGeomProcessorType Kind);
    // Under the kind's lock; false when the montage cannot play (nothing changed then).
    bool StartTraversal(EOstraGeomProcessorType Kind, const FQuillstoneTraversalMontage& Entry, FQuillstoneLedgeTestResult& Result);
    void PlaceWarpTarget(const FName& Name, const FTransform& Transform);
    void EndTraversal();

    std::array<FSelection, 3> Selections;
    EOstraLocomotionMantleType RunningMantleType = EOstraLocomotionMantleType::HighMantle;
    EOstraGeomProcessorType RunningKind = EOstraGeomProcessorType::None;
    const FQuillstoneTraversalMontage* RunningEntry = nullptr;
    int32 MontageInstanceId = -1;
    std::vector<FName> PlacedWarpTargets;
    TWeakObjectPtr<UAnimInstance> BoundAnimInstance;
    FDelegateHandle NotifyHandle;
    FDelegateHandle BlendOutHandle;
};
