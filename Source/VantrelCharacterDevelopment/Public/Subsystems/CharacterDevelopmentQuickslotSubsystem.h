#pragma once
// The player's quick slots: four directions in a day and a night preset, each holding a loadout position (ability
// type and slot) that resolves through character development's loadout whenever it is read. The second savable of
// character development, which registers it with the save system for the length of a game. Game thread only.
#include "CharDevPersistentData.h"
#include "InventoryTypes.h"
#include "Interfaces/ServiceInterfaces.h"
#include "SaveGameInterface.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "TimeSystem/TimeSystemTypes.h"

#include <vector>

class UFocusAbilityBase;
class UTraitAsset;

// A loadout position: slots 0..3 are the user's, 4 and up the always-equipped abilities.
struct FCharacterDevelopmentLoadoutSlotInfo
{
    uint8 SlotIdx = 255;
    ECharacterDevelopmentAbilityType AbilityType = ECharacterDevelopmentAbilityType(255);

    // SlotIdx in bits 0..7, the type in bits 8..15.
    int32 ToSlotValue() const { return int32(SlotIdx) | (int32(uint8(AbilityType)) << 8); }
    static FCharacterDevelopmentLoadoutSlotInfo FromSlotValue(int32 Value) { return {uint8(Value & 0xFF), ECharacterDevelopmentAbilityType(uint8((Value >> 8) & 0xFF))}; }
    bool operator==(const FCharacterDevelopmentLoadoutSlotInfo&) const = default;
};

class UCharacterDevelopmentQuickslotSubsystem : public UGameInstanceSubsystem, public ISaveGameInterface, public IQuickslotSubsystemInterface
{
    QS_CLASS(UCharacterDevelopmentQuickslotSubsystem, UGameInstanceSubsystem)
public:
    static constexpr int32 NumQuickslots = 4;
    // A slot that holds nothing.
    static constexpr int32 EmptySlot = -1;

    // Once per game: the savable, and the call back of a ready save system that announces the presets and follows
    // the equipping of traits. Unregistering undoes both (nothing when not registered).
    void RegisterWithSaveSystem();
    void UnregisterFromSaveSystem();
    void Deinitialize() override;

    // Day 0, night 1; None follows the player's form (night while a vampire).
    int32 GetQuickslotPreset(EDayPhase DayPhase) const;
    // An empty slot reads as (255, 255).
    FCharacterDevelopmentLoadoutSlotInfo GetLoadoutInfoInSlot(EQuickslot InSlot, EDayPhase DayPhase);
    // The ability the slot's position holds now; none when it is no focus ability.
    UFocusAbilityBase* GetAbilityInSlot(EQuickslot InSlot, EDayPhase DayPhase);
    // Moves the position into the slot (any other slot of the preset holding it is emptied).
    void SetAbilityInSlot(EQuickslot Slot, FCharacterDevelopmentLoadoutSlotInfo LoadoutSlot, EDayPhase DayPhase);
    // The first free slot, unless the preset holds the position already.
    void TrySetAbilityInFirstFreeSlot(FCharacterDevelopmentLoadoutSlotInfo LoadoutSlot, EDayPhase DayPhase);
    // Combat abilities go to both presets, vampire ones to the night's, magic ones to the day's; passive ones nowhere.
    void OnTraitEquippedChanged(UTraitAsset* Trait, bool bEquipped, int32 SlotId);

    UObject* _getUObject() const override { return const_cast<UCharacterDevelopmentQuickslotSubsystem*>(this); }
    ESaveVersion GetFirstSaveVersion() const override { return ESaveVersion::SavingCharDevQuickslots; }
    bool Save(SaveArchiveBase& Archive) override;
    // From the version that saves them on; older saves and a count of 0 leave the presets as they were.
    bool Load(SaveArchiveBase& Archive) override;

    FQuickslotEvent& GetOnQuickslotsUpdated() override { return OnQuickslotsUpdated; }
    FQuickslotEvent& GetOnQuickslotBound() override { return OnQuickslotBound; }
    FQuickslotEvent& GetOnQuickslotBindingActiveChanged() override { return OnQuickslotBindingActiveChangedDelegate; }
    FQuickslotEvent& GetOnHudQuickslotsActiveChanged() override { return OnHudQuickslotsActiveChangedDelegate; }
    TMulticastDelegate<void()>& GetOnQuickslotBoundNative() override { return OnQuickslotBoundNative; }
    TMulticastDelegate<void(bool)>& GetOnQuickslotBindingActiveChangedNative() override { return OnQuickslotBindingActiveChangedNative; }
    TMulticastDelegate<void(bool, bool)>& GetOnHudQuickslotsActiveChangedNative() override { return OnHudQuickslotsActiveChangedNative; }

    // By preset number (0 day, 1 night); grows on demand with empty presets.
    std::vector<FQuickslotPreset> Presets;
    FQuickslotEvent OnQuickslotsUpdated;
    FQuickslotEvent OnQuickslotBound;
    FQuickslotEvent OnQuickslotBindingActiveChangedDelegate;
    FQuickslotEvent OnHudQuickslotsActiveChangedDelegate;
    TMulticastDelegate<void()> OnQuickslotBoundNative;
    TMulticastDelegate<void(bool)> OnQuickslotBindingActiveChangedNative;
    TMulticastDelegate<void(bool, bool)> OnHudQuickslotsActiveChangedNative;

private:
    FQuickslotPreset& GetPreset(EDayPhase DayPhase);
    void OnSaveSystemReady();

    bool bRegistered = false;
    FDelegateHandle SaveSystemReadyHandle;
};
