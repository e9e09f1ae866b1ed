#pragma once
// The world containers whose interaction opens the looting panel on an inventory of their own (chests, cupboards,
// props, floating containers and the pooled loot bags). The base wires an interactable, a persistency and an
// inventory component that its subclasses create: it locks the container behind an unlock item (the key is never
// consumed), makes it stealable, shows Disabled once the inventory is empty (for good), and tells the AI when a
// stealable container is opened. Loot containers never tick. Game thread only.
#include "Core/Text.h"
#include "Framework/Actor.h"
#include "Interfaces/InventoryLevelProvider.h"
#include "OstraAITagListenerHandle.h"
#include "Police/StealableVolume.h"

class UAkAudioEvent;
class UNiagaraComponent;
class UNiagaraSystem;
class UInteractableComponent;
class UInventoryComponent;
class UItemBaseDataAsset;
class UPersistencyComponent;
class UUserWidget;
enum class EFocusHighlightType : uint8;
enum class EInteractableState : uint8;
enum class EInteractionRiskType : uint8;

QS_ENUM(ELootContainerVFXType, uint8, Quest = 0, Necrospeak = 1)

// What the looting panel is told of the container it shows.
struct FLootPanelSettings
{
    QS_STRUCT(FLootPanelSettings)
    bool bIsStealing = false;
    bool bAllowExtraPoliceSpawning = false;
};

class ALootContainerBase : public AActor, public IStealableVolumeAffectable, public IInventoryLevelProvider
{
    QS_CLASS(ALootContainerBase, AActor)
public:
    ALootContainerBase();

    // Created by each subclass: "Interaction", "Persistency" (none on loot bags) and "Inventory".
    UInteractableComponent* InteractableComponent = nullptr;
    UPersistencyComponent* PersistencyComponent = nullptr;
    UInventoryComponent* InventoryComponent = nullptr;
    // Looting it is stealing (subject to stealable volumes).
    bool bIsStealable = false;
    // Handed to the looting panel unless a stealable volume decides.
    bool bAllowExtraPoliceSpawning = false;
    FStealableVolumeAffection StealableVolumeAffection;
    // Posted when the container is opened.
    UAkAudioEvent* AudioEventOnOpen = nullptr;
    // The container needs UnlockItem to be opened.
    bool bLocked = false;
    UItemBaseDataAsset* UnlockItem = nullptr;
    // The effects shown while the inventory holds a catalyst or a quest item (transient).
    UNiagaraSystem* LoadedNecrospeakVFX = nullptr;
    UNiagaraComponent* SpawnedNecrospeakVFX = nullptr;
    UNiagaraSystem* LoadedQuestItemVFX = nullptr;
    UNiagaraComponent* SpawnedQuestItemVFX = nullptr;

    FStealableVolumeAffection& GetStealableVolumeAffection() override { return StealableVolumeAffection; }
    // The level the container's loot is generated at: the regions' level for creature content at the container's
    // place (0 without the regions service). Its loot region is the inventory's own: the region it stands in.
    int32 GetRegionLevel() const override;
    // The stealable rule on bIsStealable at the root's location.
    bool IsStealable();
    // What the inventory holds that shows an effect (refreshed at game-ready and on every change).
    bool HasCatalystItem() const { return bHasCatalystItem; }
    bool HasQuestItem() const { return bHasQuestItem; }
    // The settings the looting panel gets.
    FLootPanelSettings MakeLootPanelSettings();

    // --- the owner hooks of the interactable ---
    // "ContainerSteal" or "ContainerLoot" unless locked with a key; then "ContainerLockedHasItem" or
    // "ContainerLockedNoItem" with the key's name.
    bool GetContainerPrompt(FText& OutPrompt);
    // A locked container the player's pawn (with an inventory) cannot open is Visible, one it can Interactable; a
    // Disabled one stays Disabled.
    bool GetContainerState(EInteractableState& OutState) const;
    EInteractionRiskType GetContainerRiskType();
    // Important while the inventory holds a catalyst or a quest item (not for a quest interactable that no quest
    // enabled); otherwise the focusable's own rule.
    bool GetContainerHighlightType(EFocusHighlightType& OutType) const;

    // --- handlers ---
    virtual void OnInventoryReady();
    virtual void OnInventoryContentsChanged();
    virtual void OnInteractionTriggered();
    virtual void OnEnteredFocus();
    // Targeted: a stealable container (or one whose use costs game time) asks for the settings' hold, and a stealable
    // one follows the player's risk of punishment while targeted.
    virtual void OnTargetedChanged();
    // The panel's widget was created: an empty inventory closes it again, otherwise a panel sets itself up.
    virtual void OnLootWidgetCreated(UUserWidget* Widget);
    // Spawns the loaded effect of the kind at the subclass's anchor.
    virtual void TrySpawnNecrospeakVFX() = 0;
    virtual void TrySpawnQuestVFX() = 0;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

protected:
    // Whether the player's character holds the key.
    bool PlayerHoldsUnlockItem() const;
    void RefreshItemFlags();
    // The loaded system of the kind, attached to the root at the anchor's place relative to it, then activated.
    UNiagaraComponent* SpawnEffectAt(UNiagaraSystem* System, const USceneComponent* Anchor);
    // Deactivates and destroys a spawned effect, and forgets it.
    static void RemoveEffect(UNiagaraComponent*& Effect);
    // An empty inventory disables the interactable; the activator hears of it.
    void DisableWhenEmpty();

    bool bHasCatalystItem = false;
    bool bHasQuestItem = false;
    FDelegateHandle TargetedHandle;
    FOstraAITagListenerHandle RiskListenerHandle;

private:
    void StopRiskListener();
};
