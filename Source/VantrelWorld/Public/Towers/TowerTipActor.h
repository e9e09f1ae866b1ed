#pragma once
// The tip of a scout tower, where the player perches at night. Its interactable starts the climb (the scout tower
// ability carries the player up to WarpTarget and back); on top the player looks over the land through the tower's
// big-object investigation; two boxes switch streaming sources on at the investigated spots while the player is near
// (the inner one on entering, the larger outer one off on leaving). While the tower is in use the player's abilities
// with BlockAbilitiesWithTag are blocked. Designers' subclasses react to the player entering, leaving and landing.
//
//   Default (usable at night) --EnterTower--> InUse --landed after leaving--> Default
#include "Focusable/FocusableTypes.h"
#include "Core/Text.h"
#include "Framework/Actor.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class AInvestigationStreamingSourcePoint;
class ACharacter;
class UAbilitySystemComponent;
class UBigObjectInvestigationComponent;
class UBoxComponent;
class UGameplayAbility;
class UInteractableComponent;
class UPrimitiveComponent;
class USceneComponent;
struct FHitResult;

QS_ENUM(ETowerState, uint8, Default = 0, InUse = 1)

class ATowerTipActor : public AActor
{
    QS_CLASS(ATowerTipActor, AActor)
public:
    ATowerTipActor();
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Sets the state and refreshes the blocking it applies to the player.
    void SetState(ETowerState InState);
    // While InUse the player's abilities with BlockAbilitiesWithTag are blocked; in Default the block is lifted.
    void RefreshAbilityBlocking();

    // Only from Default, and only for a player character 0 with an ability system (none could ever land and free the
    // tower): in use by it, its abilities blocked, the scout ability granted when it lacks it,
    // "Traversal.ScoutTower.Enter" sent with this tower, the abilities with CancelAbilitiesWithTag cancelled.
    void EnterTower();
    // Only while in use by a character: "Traversal.ScoutTower.Leave" sent with this tower.
    void LeaveTower();
    // Bound to the interactable's interaction start: EnterTower.
    void OnInteractionStarted();
    void OnInvestigationStreamingInnerVolumeBeginOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComponent,
                                                          int32 BodyIndex, bool bFromSweep, const FHitResult& Sweep);
    void OnInvestigationStreamingOuterVolumeEndOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComponent,
                                                        int32 BodyIndex);

    // The state the interactable shows: Disabled while the player carries an ActivationBlockedTags tag or the tower
    // is in use; Interactable at night or without a ready clock; Disabled by day.
    EInteractableState GetTowerInteractionState() const;
    // The designers' prompt.
    virtual FText GetTowerInteractionPrompt() const { return FText(); }
    virtual void OnEnterTower() {}
    virtual void OnLeaveTower() {}
    virtual void OnPlayerLandedAfterTower() {}

    // The live streaming source points, one per investigation point.
    const std::vector<TWeakObjectPtr<AInvestigationStreamingSourcePoint>>& GetStreamingSourcePoints() const { return SpawnedStreamingSourcePoints; }
    void SetStreamingSourcesEnabled(bool bEnabled);

    USceneComponent* WarpTarget = nullptr;
    UBigObjectInvestigationComponent* InvestigationComponent = nullptr;
    UInteractableComponent* InteractableComponent = nullptr;
    UBoxComponent* InvestigationStreamingInnerVolume = nullptr;
    UBoxComponent* InvestigationStreamingOuterVolume = nullptr;
    FGameplayTagContainer CancelAbilitiesWithTag;
    FGameplayTagContainer BlockAbilitiesWithTag;
    FGameplayTagContainer ActivationBlockedTags;
    ETowerState State = ETowerState::Default;
    TSubclassOf<UGameplayAbility> ScoutAbilityClass;
    TWeakObjectPtr<ACharacter> ControlledCharacter;

private:
    void SpawnStreamingSourcePoints();
    void DestroyStreamingSourcePoints();
    void HandleInvestigationLeft();
    void HandleCancellableChanged();
    UAbilitySystemComponent* PlayerAbilities() const;

    std::vector<TWeakObjectPtr<AInvestigationStreamingSourcePoint>> SpawnedStreamingSourcePoints;
    FDelegateHandle DayPhaseHandle;
    FScopedDelegateBinding LeftHandle;
    FScopedDelegateBinding CancellableHandle;
    FScopedDelegateBinding InnerOverlapHandle;
    FScopedDelegateBinding OuterOverlapHandle;
    // The ability system that carries the block, while it does (the tags blocked then, so the same ones go).
    TWeakObjectPtr<UAbilitySystemComponent> BlockedAbilities;
    FGameplayTagContainer BlockedTags;
};
