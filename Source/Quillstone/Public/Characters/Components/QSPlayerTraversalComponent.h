#pragma once
// The player's traversal: turns the ledge results into vaults, climbs and ledge catches with warped montages. The
// player character finds it among its components.
//
// A traversal holds its result from its start to its end: the montage's transition-end notify (of the running
// instance only) or its blending out ends it, and the end undoes exactly what the start did (tags, warp targets,
// movement mode) and releases the result.
#include "Characters/Components/QuillstoneTraversalComponent.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <vector>

class UAnimInstance;
class UAnimMontage;
class UOstraLocomotionConditionSet;
class UQuillstoneTraversalMontageSet;
struct FBranchingPointNotifyPayload;
struct FQuillstoneTraversalMontage;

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
    float BumpCooldown = 2.0f;
    float LedgeTestDistance = 150.0f;
    // The running traversal montage, the sliding and the bump montages.
    UAnimMontage* VaultingMontage = nullptr;
    UAnimMontage* SlidingMontage = nullptr;
    UAnimMontage* ImpactMontage = nullptr;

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
    EOstraGeomProcessorType RunningKind = EOstraGeomProcessorType::None;
    const FQuillstoneTraversalMontage* RunningEntry = nullptr;
    int32 MontageInstanceId = -1;
    std::vector<FName> PlacedWarpTargets;
    TWeakObjectPtr<UAnimInstance> BoundAnimInstance;
    FDelegateHandle NotifyHandle;
    FDelegateHandle BlendOutHandle;
};
