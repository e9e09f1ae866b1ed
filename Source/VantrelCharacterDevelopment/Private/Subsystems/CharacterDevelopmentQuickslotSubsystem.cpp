/*
 * Keeps presets of four quickslots, index 0 for day and 1 for night, where a slot holds a packed
 * loadout slot and not the ability itself. GetAbilityInSlot resolves that value through the
 * development subsystem at the time of the call, so the result follows whatever is equipped there.
 * Equipping a trait may put its loadout slot into the first free place of the day preset, the
 * night preset or both. That listening begins only when the save system reports ready, so
 * RegisterWithSaveSystem has to run first.
 */
#include "Subsystems/CharacterDevelopmentQuickslotSubsystem.h"
#include "FocusAbilityBase.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "TraitAsset.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCharacterDevelopmentQuickslotSubsystem, "VantrelCharacterDevelopment", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
    C.template Interface<IQuickslotSubsystemInterface>();
})

namespace
{
// Returns a reference, so the same helper serves for reading and writing. A value other than the
// first three directions ends up at Bottom.
int32& SlotOf(FQuickslotPreset& Preset, EQuickslot Slot)
{
    switch (Slot)
    {
    case EQuickslot::Left:
        return Preset.Left;
    case EQuickslot::Top:
        return Preset.Top;
    case EQuickslot::Right:
        return Preset.Right;
    default:
        return Preset.Bottom;
    }
}

// The order here is the order in which free slots are filled: Left first, Bottom last.
constexpr EQuickslot AllSlots[] = {EQuickslot::Left, EQuickslot::Top, EQuickslot::Right, EQuickslot::Bottom};

FQuickslotPreset EmptyPreset()
{
    using Q = UCharacterDevelopmentQuickslotSubsystem;
    return {0, Q::EmptySlot, Q::EmptySlot, Q::EmptySlot, Q::EmptySlot};
}
} // namespace

// The flag makes a repeated call do nothing. Without a save system it stays false, so a later call
// can still register.
void UCharacterDevelopmentQuickslotSubsystem::RegisterWithSaveSystem()
{
    if (USaveSystemInterface* SaveSystem = bRegistered ? nullptr : GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
        SaveSystemReadyHandle = SaveSystem->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady::CreateWeakLambda(this, [this] { OnSaveSystemReady(); }));
        bRegistered = true;
    }
}

void UCharacterDevelopmentQuickslotSubsystem::UnregisterFromSaveSystem()
{
    if (USaveSystemInterface* SaveSystem = bRegistered ? GetSaveSystem() : nullptr)
    {
        SaveSystem->UnbindOnSaveSystemReady(SaveSystemReadyHandle);
        SaveSystem->UnregisterSavable(this);
    }
    // Cleared after the unbinding, which needs the handle. Both resets happen even if the save
    // system is already gone, so that a later registration starts afresh.
    SaveSystemReadyHandle = {};
    bRegistered = false;
}

void UCharacterDevelopmentQuickslotSubsystem::Deinitialize()
{
    UGameInstance* GameInstance = GetGameInstance();
    if (auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr)
    {
        // Must name the same object and function name that OnSaveSystemReady bound.
        Development->OnTraitEquippedChanged.Remove(this, FName("OnTraitEquippedChanged"));
    }
    UnregisterFromSaveSystem();
}

void UCharacterDevelopmentQuickslotSubsystem::OnSaveSystemReady()
{
    OnQuickslotsUpdated.Broadcast();
    UGameInstance* GameInstance = GetGameInstance();
    if (auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr)
    {
        // The ready signal may come more than once; AddUnique keeps one binding, so an equipped
        // trait is handled once.
        Development->OnTraitEquippedChanged.AddUnique(TScriptDelegate<void(UTraitAsset*, bool, int32)>::Create(
            this, FName("OnTraitEquippedChanged"), &UCharacterDevelopmentQuickslotSubsystem::OnTraitEquippedChanged));
    }
}

// A phase given by the caller decides alone: Day is 0, another phase 1. With None the player's
// pawn decides, 1 if it carries the vampire tag. A missing controller, pawn or component counts as
// 0.
int32 UCharacterDevelopmentQuickslotSubsystem::GetQuickslotPreset(EDayPhase DayPhase) const
{
    if (DayPhase != EDayPhase::None)
    {
        return DayPhase == EDayPhase::Day ? 0 : 1;
    }
    const UGameInstance* GameInstance = GetGameInstance();
    const APlayerController* Controller = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
    const auto* Holder = Controller ? Cast<IAbilitySystemInterface>(Controller->GetPawn()) : nullptr;
    const UAbilitySystemComponent* Component = Holder ? Holder->GetAbilitySystemComponent() : nullptr;
    return Component && Component->HasMatchingGameplayTag(TAG_Player_IsVampire) ? 1 : 0;
}

// Grows the list on demand: with no presets, asking for Night adds both 0 and 1. Growing moves the
// elements, so don't keep the reference across a call that may add a preset.
FQuickslotPreset& UCharacterDevelopmentQuickslotSubsystem::GetPreset(EDayPhase DayPhase)
{
    const size_t Index = size_t(GetQuickslotPreset(DayPhase));
    if (Presets.size() <= Index)
    {
        Presets.resize(Index + 1, EmptyPreset());
    }
    return Presets[Index];
}

FCharacterDevelopmentLoadoutSlotInfo UCharacterDevelopmentQuickslotSubsystem::GetLoadoutInfoInSlot(EQuickslot InSlot, EDayPhase DayPhase)
{
    return FCharacterDevelopmentLoadoutSlotInfo::FromSlotValue(SlotOf(GetPreset(DayPhase), InSlot));
}

UFocusAbilityBase* UCharacterDevelopmentQuickslotSubsystem::GetAbilityInSlot(EQuickslot InSlot, EDayPhase DayPhase)
{
    UGameInstance* GameInstance = GetGameInstance();
    const auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    if (!Development)
    {
        return nullptr;
    }
    const FCharacterDevelopmentLoadoutSlotInfo Info = GetLoadoutInfoInSlot(InSlot, DayPhase);
    return Cast<UFocusAbilityBase>(Development->GetEquippedAbility(Info.AbilityType, Info.SlotIdx));
}

void UCharacterDevelopmentQuickslotSubsystem::SetAbilityInSlot(EQuickslot Slot, FCharacterDevelopmentLoadoutSlotInfo LoadoutSlot, EDayPhase DayPhase)
{
    UGameInstance* GameInstance = GetGameInstance();
    if (!GameInstance || !GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>())
    {
        return;
    }
    FQuickslotPreset& Preset = GetPreset(DayPhase);
    const int32 Value = LoadoutSlot.ToSlotValue();
    // A loadout slot sits in at most one quickslot of a preset, so binding it again moves it. If
    // Left holds it and Top is asked for, Left is emptied and Top's former value is overwritten.
    for (EQuickslot Other : AllSlots)
    {
        if (SlotOf(Preset, Other) == Value)
        {
            SlotOf(Preset, Other) = EmptySlot;
        }
    }
    SlotOf(Preset, Slot) = Value;
    OnQuickslotBound.Broadcast();
    OnQuickslotBoundNative.Broadcast();
    OnQuickslotsUpdated.Broadcast();
}

void UCharacterDevelopmentQuickslotSubsystem::TrySetAbilityInFirstFreeSlot(FCharacterDevelopmentLoadoutSlotInfo LoadoutSlot, EDayPhase DayPhase)
{
    FQuickslotPreset& Preset = GetPreset(DayPhase);
    const int32 Value = LoadoutSlot.ToSlotValue();
    // This search has to finish before anything is placed. With Left empty and the value already
    // in Right, a single combined pass would stop at Left and move the binding there.
    for (EQuickslot Slot : AllSlots)
    {
        if (SlotOf(Preset, Slot) == Value)
        {
            return;
        }
    }
    // When all four slots are taken, nothing is bound and no event fires.
    for (EQuickslot Slot : AllSlots)
    {
        // 0 is slot 0 of type None, which names no ability.
        if (SlotOf(Preset, Slot) == EmptySlot || SlotOf(Preset, Slot) == 0)
        {
            SetAbilityInSlot(Slot, LoadoutSlot, DayPhase);
            return;
        }
    }
}

void UCharacterDevelopmentQuickslotSubsystem::OnTraitEquippedChanged(UTraitAsset* Trait, bool bEquipped, int32 SlotId)
{
    UGameInstance* GameInstance = GetGameInstance();
    const auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
    // Only equipping binds a slot; unequipping returns here and leaves the quickslots as they are.
    if (!Trait || !bEquipped || SlotId < 0 || !Development || !Development->CanAutoEquipAbilities())
    {
        return;
    }
    const UClass* Ability = Trait->CombatFocusAbility.Get();
    // The class default object answers the passive question without an ability instance. Focus
    // stays null for a class that is no focus ability, and such a trait is not turned away here.
    const auto* Focus = Ability && Ability->IsChildOf(UFocusAbilityBase::StaticClass()) ? static_cast<const UFocusAbilityBase*>(Ability->GetDefaultObject()) : nullptr;
    if (Focus && Focus->IsAbilityPassive())
    {
        return;
    }
    const FCharacterDevelopmentLoadoutSlotInfo LoadoutSlot{uint8(SlotId), Trait->SkillType};
    // Vampire traits go to the night preset only, Magic traits to the day preset only, and the
    // other types to both.
    if (Trait->SkillType != ECharacterDevelopmentAbilityType::Vampire)
    {
        TrySetAbilityInFirstFreeSlot(LoadoutSlot, EDayPhase::Day);
    }
    if (Trait->SkillType != ECharacterDevelopmentAbilityType::Magic)
    {
        TrySetAbilityInFirstFreeSlot(LoadoutSlot, EDayPhase::Night);
    }
}

bool UCharacterDevelopmentQuickslotSubsystem::Save(SaveArchiveBase& Archive) { return WriteQuickslotPresets(Archive, Presets) && !Archive.IsError(); }

bool UCharacterDevelopmentQuickslotSubsystem::Load(SaveArchiveBase& Archive)
{
    ReadQuickslotPresets(Archive, uint16(Archive.GetSaveVersion()), Presets);
    return !Archive.IsError();
}
