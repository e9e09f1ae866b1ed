#pragma once
// A single placed pick-up (herbs on a table, a pouch): one configured item, a random quantity, taken with one
// interaction into the player's inventory. The lootable service remembers it as taken (by its owner's persistent
// id, so the owner needs a persistency component) and lets it grow back after its days. Taking a stealable one is a
// theft the AI hears of. Its owner shows or hides its mesh on OnPickedUp and OnRegenerated. Game thread only.
//
//   available --(CollectItems succeeds)--> taken --(a day change reaches its day; bShouldRegenerate)--> available
#include "OstraAITagListenerHandle.h"
#include "PersistentIDProvider.h"
#include "Pickups/PickupableComponent.h"
#include "Police/StealableVolume.h"

class UItemBaseDataAsset;
class UPersistencyComponent;

class ULootableComponent : public UPickupableComponent, public IPersistentIDProvider, public IStealableVolumeAffectable
{
    QS_CLASS(ULootableComponent, UPickupableComponent)
public:
    UItemBaseDataAsset* Item = nullptr;
    // The quantity's bounds (either order).
    int32 MinQuantity = 1;
    int32 MaxQuantity = 1;
    // Taking it is a theft (subject to stealable volumes).
    bool bIsStealable = false;
    // A cache of the volumes around it, refreshed by the stealable checks.
    mutable FStealableVolumeAffection StealableVolumeAffection;
    // Carried in the theft event unless a stealable volume decides.
    bool bAllowExtraPoliceSpawning = false;
    // The risk is always Dangerous while it is stealable.
    bool bAlwaysAtRiskOfPunishment = false;
    bool bShouldRegenerate = true;
    // Game days until it grows back; taken as 127 at most.
    uint8 RegenerateAfterDays = 2;
    // Taken, and at start when already taken; available again, and at start when available.
    TScriptMulticastDelegate<void()> OnPickedUp;
    TScriptMulticastDelegate<void()> OnRegenerated;
    // The owner's persistency component, found when the component registers (transient).
    UPersistencyComponent* PersistencyComponent = nullptr;

    // Taken, and also without a lootable service (so it cannot be used).
    bool IsPickedUp() const;
    // The volume affection refreshed, then: only the own flag with bIgnoreStealableVolume; not inside an ignoring
    // volume; else the own flag or a setting volume.
    bool IsStealable() const;
    // Once the game state is there: New Game+'s item, then OnPickedUp or OnRegenerated.
    virtual void ApplyPickedState();
    // The days its record waits: RegenerateAfterDays, at most 127 (with a warning naming the lootable).
    uint8 GetRegenerationDays() const;

    // --- IPersistentIDProvider ---
    int32 GetPersistentID() const override;
    // --- IStealableVolumeAffectable ---
    FStealableVolumeAffection& GetStealableVolumeAffection() override { return StealableVolumeAffection; }

    void OnRegister() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    EInteractionRiskType GetInteractionRiskType() const override;
    EInteractableState GetInteractionState() const override;
    void InteractionTriggered() override;
    FText GetDefaultPrompt() const override;
    EFocusHighlightType ComputeHighlightType() const override;
    void OnTargeted() override;
    void OnUntargeted() override;
    int32 GetPickupAmountMultiplier(FItemHandle Handle, UInventoryComponent* Receiver) const override;

protected:
    uint8 GetPickupItemLevel(const UItemBaseDataAsset* InItem, UInventoryComponent& Receiver) const override;
    void RecordPickup(FItemHandle Handle) override;

private:
    class ULootableSubsystem* GetLootables() const;
    void ReportTheft();
    void OnLootablesRegenerated();

    FScopedDelegateBinding RegeneratedHandle;
    FOstraAITagListenerHandle RiskListenerHandle;
};
