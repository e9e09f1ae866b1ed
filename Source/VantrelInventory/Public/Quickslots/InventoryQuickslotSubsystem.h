#pragma once
// The player's four item quick slots per preset (a preset is a loadout index, so each form keeps its own), kept per
// player persistent id and saved. Uses the slot's item on request, fills depleted slots with healing items, and
// limits uses in a row by charges: each use in combat (or at the stack limit) applies the slot's cooldown effect,
// whose duration timer stands still while the player is in combat. Exists only in game worlds. Game thread only.
#include "InventoryTypes.h"
#include "SaveGameInterface.h"
#include "Interfaces/ServiceInterfaces.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class FArchive;
class UAbilitySystemComponent;
class UInventoryComponent;

QS_ENUM(EQuickslotResult, uint8, Invalid = 0, Success = 1, QuickslotEmpty = 2, UseFailed = 3, Depleted = 4)
QS_ENUM(EQuickslotSource, uint8, Inventory = 0, ActiveAbilities = 1)

// One preset, also its saved form: the owner's persistent id, then the handle in Left, Top, Right, Bottom (-1 empty).
struct FInventoryQuickslotPreset
{
    int32 OwnerId = -1;
    FItemHandle Slots[4] = {InvalidItemHandle, InvalidItemHandle, InvalidItemHandle, InvalidItemHandle};
    bool operator==(const FInventoryQuickslotPreset&) const = default;
};
static_assert(sizeof(FInventoryQuickslotPreset) == 20, "a preset is saved as its 20 raw bytes");

// Presets by player persistent id; the index in the list is the preset id.
using FInventoryQuickslotRecord = std::map<int32, std::vector<FInventoryQuickslotPreset>>;

// An int32 player count; per player an int32 id, a uint16 preset count and the 20-byte presets. False (nothing
// written) beyond what the counts hold.
bool WriteInventoryQuickslots(FArchive& Ar, const FInventoryQuickslotRecord& Record);
// Counts the bytes left cannot hold set the archive's error; the record is replaced only by a clean read.
void ReadInventoryQuickslots(FArchive& Ar, FInventoryQuickslotRecord& Record);

class UInventoryQuickslotSubsystem : public UWorldSubsystem, public ISaveGameInterface, public IQuickslotSubsystemInterface
{
    QS_CLASS(UInventoryQuickslotSubsystem, UWorldSubsystem)
public:
    UInventoryQuickslotSubsystem() = default;
    QS_NONCOPYABLE(UInventoryQuickslotSubsystem)

    static UInventoryQuickslotSubsystem* Get(const UObject* WorldContextObject);
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    // The game-ready step: subscribes to the player's inventory and ability system, then refills both presets.
    void OnGameReady();

    // --- the slots ---
    EQuickslotResult TriggerQuickslot(EQuickslot Slot);
    void SetItemInSlot(EQuickslot Slot, FItemHandle Item, int32 PresetId);
    FItemHandle GetItemInSlot(EQuickslot InSlot);
    bool GetItemQuickslot(FItemHandle ItemHandle, EQuickslot& Result, int32 PresetId);
    bool CanSetItemInQuickslot(FItemHandle Item, int32 PresetId);
    int32 GetItemQuantity(FItemHandle Item) const;
    bool IsItemDepleted(FItemHandle Item) const { return GetItemQuantity(Item) < 1; }
    // "MaxQuickSlotItemStack"; 2147483647 without an ability system.
    int32 GetPlayerItemStackLimit() const;
    // The stack limit less the slot's running charges, at least 0.
    int32 GetItemUsableQuantityLimit(EQuickslot Slot) const;
    int32 GetItemUsableQuantity(EQuickslot Slot);
    static FGameplayTag GetCooldownTag(EQuickslot Slot);
    float GetCooldownDuration() const;
    bool AreQuickslotsEnabled() const;
    void OnPlayerActiveLoadoutChanged() { RaiseQuickslotsUpdated(); }
    // Every depleted slot of the preset takes the first suitable healing item.
    void RefillQuickslots(int32 PresetId);
    // Pauses the charge timers in combat, resumes them out of combat.
    void UpdateCooldownEffects();
    // The UI raises these.
    void SetQuickslotBindingActive(bool bActive);
    void SetHudQuickslotsActive(bool bActive, bool bUserInput);

    // The preset of the current player (found or added; a negative id is the active loadout); null without a player
    // or for an id above 255 (loadouts are counted in a byte), which is logged.
    FInventoryQuickslotPreset* GetPreset(int32 PresetId);
    // The preset of that player (the same rules).
    FInventoryQuickslotPreset* FindOrAddQuickslotEntry(int32 PersistentId, int32 PresetId);
    // The persistent id of the first player controller's pawn, when it provides one.
    std::optional<int32> GetPlayerPersistentId() const;
    const FInventoryQuickslotRecord& GetRecord() const { return Presets; }

    // --- IQuickslotSubsystemInterface ---
    FQuickslotEvent& GetOnQuickslotsUpdated() override { return QuickslotsUpdatedEvent; }
    FQuickslotEvent& GetOnQuickslotBound() override { return QuickslotBoundEvent; }
    FQuickslotEvent& GetOnQuickslotBindingActiveChanged() override { return BindingActiveChangedEvent; }
    FQuickslotEvent& GetOnHudQuickslotsActiveChanged() override { return HudActiveChangedEvent; }
    TMulticastDelegate<void()>& GetOnQuickslotBoundNative() override { return OnQuickslotBound; }
    TMulticastDelegate<void(bool)>& GetOnQuickslotBindingActiveChangedNative() override { return OnQuickslotBindingActiveChangedDelegate; }
    TMulticastDelegate<void(bool, bool)>& GetOnHudQuickslotsActiveChangedNative() override { return OnHudQuickslotsActiveChangedDelegate; }

    // --- ISaveGameInterface ---
    UObject* _getUObject() const override { return const_cast<UInventoryQuickslotSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingInventoryQuickslotLoadouts; }
    bool Save(SaveArchiveBase& Archive) override;
    bool Load(SaveArchiveBase& Archive) override;

    TMulticastDelegate<void()> OnQuickslotsUpdated;
    TMulticastDelegate<void()> OnTorchToggled;
    TMulticastDelegate<void()> OnQuickslotBound;
    TMulticastDelegate<void(bool)> OnQuickslotBindingActiveChangedDelegate;
    TMulticastDelegate<void(bool, bool)> OnHudQuickslotsActiveChangedDelegate;
    TMulticastDelegate<void(FGameplayTag)> OnQuickslotRechargeStartedDelegate;

private:
    UInventoryComponent* PlayerInventory() const;
    UAbilitySystemComponent* PlayerAbilities() const;
    bool InCombat() const;
    bool CanAutoAssign(FItemHandle Handle) const;
    FItemHandle FindAutoFillItem(int32 PresetId);
    void AutoAssign(FItemHandle Handle, int32 PresetId);
    void RefillSlotOf(FItemHandle Handle, int32 PresetId);
    // Uses a charge unless, out of combat, the units held before the use were all usable and not the stack limit.
    void StartCharge(EQuickslot Slot, int32 HeldBefore, int32 UsableBefore);
    void ClearCharges(EQuickslot Slot);
    bool IsInCurrentPreset(FItemHandle Handle);
    void RaiseQuickslotsUpdated();
    void RaiseQuickslotBound();
    void OnItemAdded(FItemHandle Handle, int32 Quantity);
    void OnItemRemoved(FItemHandle Handle, int32 Quantity);
    void OnItemUsed(FItemHandle Handle);
    void OnStoragesSwapped(int32 StorageIdA, int32 StorageIdB);
    void OnCooldownTagChanged(FGameplayTag Tag, int32 NewCount);
    void OnCombatTagChanged(FGameplayTag Tag, int32 NewCount);
    void Unsubscribe();

    FInventoryQuickslotRecord Presets;
    FQuickslotEvent QuickslotsUpdatedEvent;
    FQuickslotEvent QuickslotBoundEvent;
    FQuickslotEvent BindingActiveChangedEvent;
    FQuickslotEvent HudActiveChangedEvent;
    FDelegateHandle GameReadyHandle;
    FScopedDelegateBinding StoragesSwappedHandle;
    TWeakObjectPtr<UInventoryComponent> SubscribedInventory;
    TWeakObjectPtr<UAbilitySystemComponent> SubscribedAbilities;
    FDelegateHandle ItemAddedHandle;
    FDelegateHandle ItemRemovedHandle;
    FDelegateHandle ItemUsedHandle;
    FDelegateHandle LoadoutHandle;
    FDelegateHandle CooldownTagHandles[4];
    FDelegateHandle CombatTagHandle;
    FDelegateHandle StackLimitHandle;
};
