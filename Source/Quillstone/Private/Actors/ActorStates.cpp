/*
 * Implements small configurable changes that can be applied to an actor in whichever form it
 * currently has. A spawned pawn is changed through its components, an unspawned one through its
 * stub and the game services keyed by the stub id, and the test state can also write a persistent
 * record. The apply methods return true when the target had what the change needs, even if the
 * value was already right, and false when it could not be applied. The two helpers at the top
 * settle questions shared by several states: whether a torch burns now, and whether a stub's
 * stored inventory may be edited.
 */
#include "Actors/ActorStateAppearance.h"
#include "Actors/ActorStateDisableFocusHighlight.h"
#include "Actors/ActorStateForcedFistfight.h"
#include "Actors/ActorStateMovement.h"
#include "Actors/ActorStateOneLinerInteraction.h"
#include "Actors/ActorStateTag.h"
#include "Actors/ActorStateTest.h"
#include "Actors/ActorStateTorch.h"
#include "Actors/PawnStateUnequipEverything.h"
#include "Actors/PawnStateUnequipFromSlot.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Debug/TextRenderTestComponent.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "ActorStub.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "NPCCombatComponent.h"
#include "OstraCharacterMovement.h"
#include "PersistencySystemInterface.h"
#include "Core/Math.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneSharedHelpers.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UActorState, "Quillstone")
QS_IMPLEMENT_ABSTRACT_CLASS(UPawnState, "Quillstone")
QS_IMPLEMENT_ABSTRACT_CLASS(UStaticActorState, "Quillstone")
QS_IMPLEMENT_CLASS(UActorStateAppearance, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Appearance);
    QS_PROPERTY(C, bCleanGarmentSlotsBeforeApplying);
})
QS_IMPLEMENT_CLASS(UActorStateDisableFocusHighlight, "Quillstone", [](auto& C) { QS_PROPERTY(C, bDisabled); })
QS_IMPLEMENT_CLASS(UActorStateForcedFistfight, "Quillstone", [](auto& C) { QS_PROPERTY(C, bEnabled); })
QS_IMPLEMENT_CLASS(UActorStateMovement, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bOverrideInputSize);
    QS_PROPERTY(C, OverrideInputSizeValue);
})
QS_IMPLEMENT_CLASS(UActorStateOneLinerInteraction, "Quillstone", [](auto& C) { QS_PROPERTY(C, bEnable); })
QS_IMPLEMENT_CLASS(UActorStateTag, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Action);
    QS_PROPERTY(C, Tag);
    QS_PROPERTY(C, Count);
})
QS_IMPLEMENT_CLASS(UActorStateTorch, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bEnabled);
    QS_PROPERTY(C, bOnlyAtNight);
})
QS_IMPLEMENT_CLASS(UPawnStateUnequipEverything, "Quillstone")
QS_IMPLEMENT_CLASS(UPawnStateUnequipFromSlot, "Quillstone", [](auto& C) { QS_PROPERTY(C, FromSlot); })
QS_IMPLEMENT_CLASS(UActorStateTest, "Quillstone", [](auto& C) { QS_PROPERTY(C, ValueToSet); })

namespace
{
using QuillstoneShared::GameServiceOf;

// The torch burns when enabled, unless it burns only at night and the clock says it is not night.
bool EffectiveTorch(const UObject* Context, bool bEnabled, bool bOnlyAtNight)
{
    // Only an enabled, night-only torch has to consult the clock. Disabled gives false here
    // whatever the time, and enabled without the night rule gives true.
    if (!bEnabled || !bOnlyAtNight)
    {
        return bEnabled;
    }
    // The time is sampled once, when the state is applied. Without a time service a night-only
    // torch counts as unlit.
    const UTimeSystemInterface* Clock = GameServiceOf<UTimeSystemInterface>(Context);
    return Clock && Clock->IsNight();
}

// The stub's stored inventory, when the NPC is not spawned and has one.
UInventorySubsystem* StoredInventoryOf(const UActorStub* Stub)
{
    // While a valid pawn exists, its inventory component is the one to change, so the stored copy
    // is refused. Callers may use the stub without their own null check once they get a result,
    // since a null stub ends here.
    if (!Stub || IsValid(Stub->GetPawn()))
    {
        return nullptr;
    }
    UInventorySubsystem* Inventories = GameServiceOf<UInventorySubsystem>(Stub);
    // Hands back the whole subsystem rather than one inventory, so callers must pass the stub id
    // again with each call.
    return Inventories && Inventories->HasStoredInventory(Stub->GetStubId()) ? Inventories : nullptr;
}
} // namespace

// --- appearance ---

FString UActorStateAppearance::GetDescription() const { return Appearance ? "Apply appearance " + Appearance->GetName() : FString("No Appearance Set"); }

bool UActorStateAppearance::ApplyToPawn(APawn* Pawn)
{
    if (!Pawn)
    {
        return false;
    }
    // Runs ahead of ApplyAppearance, so that clearing cannot touch anything the new appearance may
    // put into these slots.
    if (bCleanGarmentSlotsBeforeApplying)
    {
        if (UInventoryComponent* Inventory = Pawn->FindComponentByClass<UInventoryComponent>())
        {
            for (EEquipmentSlotType Slot : GarmentSlots)
            {
                Inventory->CleanEquipmentSlot(Slot, false);
            }
        }
    }
    UAppearanceComponent* AppearanceComponent = Pawn->FindComponentByClass<UAppearanceComponent>();
    if (!AppearanceComponent)
    {
        return false;
    }
    AppearanceComponent->ApplyAppearance(Appearance);
    return true;
}

bool UActorStateAppearance::ApplyToStub(UActorStub* Stub)
{
    if (!Stub)
    {
        return false;
    }
    // Here the slots are cleared only if there is an appearance to follow. Without one the stored
    // slots stay as they are and just the appearance index is reset below.
    if (bCleanGarmentSlotsBeforeApplying && Appearance)
    {
        if (UInventorySubsystem* Inventories = GameServiceOf<UInventorySubsystem>(Stub))
        {
            // Only the loadout in current use is cleared; the unequip states further down go
            // through all loadouts instead.
            const int32 Loadout = Inventories->GetCurrentLoadoutIndex(Stub->GetStubId());
            for (EEquipmentSlotType Slot : GarmentSlots)
            {
                // Writes -2, not the -1 that the unequip states store, so the two calls are not
                // interchangeable.
                Inventories->SetSlotItemIndex(Stub->GetStubId(), Loadout, Slot, -2);
            }
        }
    }
    UWorldStateSystemInterface* WorldState = GameServiceOf<UWorldStateSystemInterface>(Stub);
    if (!WorldState)
    {
        return false;
    }
    // No appearance is a valid setting, not a failure: it is stored as index 0 and reported as
    // applied.
    if (!Appearance)
    {
        Stub->SetAppearanceIndex(0);
        return true;
    }
    // The stub holds a number, not a pointer, so the asset is registered by path with the world
    // state and the index it returns is kept. A path such as /Game/Looks.Coat qualifies, while
    // /Game/Looks.Coat:Part contains a colon and is refused.
    const FSoftObjectPath Path(Appearance);
    // Only whole assets can be kept compactly; a sub-object path names none.
    if (Path.IsNull() || Path.ToString().find(':') != FString::npos)
    {
        return false;
    }
    // The stub keeps 16 bits, so 65535 is the largest index that survives this cast.
    Stub->SetAppearanceIndex(uint16(WorldState->RegisterObject(Path)));
    return true;
}

// --- focus highlight, fistfight, movement ---

FString UActorStateDisableFocusHighlight::GetDescription() const { return FString(bDisabled ? "Disable" : "Reenable") + " Focus Highlight"; }

// The same class serves both directions: applying it with bDisabled false lifts the effect of an
// earlier application. A null pawn fails the cast like a pawn of another type and yields false.
bool UActorStateDisableFocusHighlight::ApplyToPawn(APawn* Pawn)
{
    auto* Character = Cast<AQuillstoneCharacterBase>(Pawn);
    if (!Character)
    {
        return false;
    }
    Character->bDisableFocusHighlight = bDisabled;
    return true;
}

FString UActorStateForcedFistfight::GetDescription() const { return FString(bEnabled ? "Force" : "Stop forced") + " fistfight"; }

bool UActorStateForcedFistfight::ApplyToPawn(APawn* Pawn)
{
    // A null pawn and a pawn without a combat component end in the same false, so callers cannot
    // tell them apart.
    UNPCCombatComponent* Combat = Pawn ? Pawn->FindComponentByClass<UNPCCombatComponent>() : nullptr;
    if (!Combat)
    {
        return false;
    }
    Combat->SetForcedFistfight(bEnabled);
    return true;
}

FString UActorStateMovement::GetDescription() const { return "Override Movement"; }

bool UActorStateMovement::ApplyToPawn(APawn* Pawn)
{
    UOstraCharacterMovement* Movement = Pawn ? Pawn->FindComponentByClass<UOstraCharacterMovement>() : nullptr;
    // Having the component is not enough: it must also report itself as valid before its input
    // size may be changed.
    if (!Movement || !Movement->IsMovementValid())
    {
        return false;
    }
    // A cleared flag is an instruction too. It removes an override set earlier, rather than
    // leaving the current one in place.
    if (bOverrideInputSize)
    {
        Movement->SetOverrideInputSize(OverrideInputSizeValue);
    }
    else
    {
        Movement->ResetOverrideInputSize();
    }
    return true;
}

// --- one-liners ---

FString UActorStateOneLinerInteraction::GetDescription() const { return FString("EnableOneLinerInteraction = ") + (bEnable ? "true" : "false"); }

// Refused for every pawn, because the setting is kept in the world state under the stub id and
// only the stub version below can reach it.
bool UActorStateOneLinerInteraction::ApplyToPawn(APawn*) { return false; }

bool UActorStateOneLinerInteraction::ApplyToStub(UActorStub* Stub)
{
    UWorldStateSystemInterface* WorldState = GameServiceOf<UWorldStateSystemInterface>(Stub);
    if (!Stub || !WorldState)
    {
        return false;
    }
    // The world state is told for false as well as for true, so disabling is an explicit entry and
    // not merely the absence of a call.
    WorldState->SetOneLinerOverride(Stub->GetStubId(), bEnable);
    return true;
}

// --- tags ---

FString UActorStateTag::GetDescription() const
{
    // The temporary strings behind the c_str pointers live until the end of this full expression,
    // so the formatting must stay in the one statement.
    return QS::Printf("%s Tag [%s] Count: %i", StaticEnum<ETagStateAction>()->GetNameStringByValue(int64(Action)).c_str(),
                      Tag.GetTagName().ToString().c_str(), Count);
}

// Add and Remove turn Count into a signed change and share the update at the end, while Set
// computes its own difference and returns early. True means that the pawn has an ability
// component, even when the count did not move.
bool UActorStateTag::ApplyToPawn(APawn* Pawn)
{
    const auto* WithAbilities = Cast<IAbilitySystemInterface>(Pawn);
    UAbilitySystemComponent* Abilities = WithAbilities ? WithAbilities->GetAbilitySystemComponent() : nullptr;
    if (!Abilities)
    {
        return false;
    }
    FGameplayTagCountContainer& Counts = Abilities->GetGameplayTagCountContainer();
    // Taken before any update, as Set needs it to work out the difference and the others need it
    // to see whether the tag appeared or vanished. The explicit count covers this very tag and not
    // its children.
    const int32 Before = Counts.GetExplicitTagCount(Tag);
    int32 Delta = 0;
    switch (Action)
    {
    case ETagStateAction::Add:
        Delta = Count;
        break;
    case ETagStateAction::Remove:
        Delta = -Count;
        break;
    case ETagStateAction::Set:
        // Set changes the count without telling the component.
        if (Count - Before != 0)
        {
            // The container takes changes, not totals, so the target is expressed as a difference:
            // with 1 present and Count 3 it adds 2, with 5 present it takes away 2.
            Counts.UpdateTagCount(Tag, Count - Before);
        }
        return true;
    }
    // The component is told only when the tag comes into being or disappears. Adding 2 to 0
    // reports it as gained, going from 2 to 3 is silent, and removing 1 from 1 reports it as lost.
    // The order of the conditions matters: the second count must be read after UpdateTagCount has
    // run.
    if (Delta != 0 && Counts.UpdateTagCount(Tag, Delta) && (Before > 0) != (Counts.GetExplicitTagCount(Tag) > 0))
    {
        Abilities->OnTagUpdated(Tag, Delta > 0);
    }
    return true;
}

// --- torch ---

FString UActorStateTorch::GetDescription() const { return FString(bEnabled ? "Enable" : "Disable") + " Torch" + (bOnlyAtNight ? " (Only at Night)" : ""); }

bool UActorStateTorch::ApplyToPawn(APawn* Pawn)
{
    auto* Character = Cast<AQuillstoneCharacterBase>(Pawn);
    if (!Character)
    {
        return false;
    }
    // The character receives the resolved answer, so an enabled night-only torch applied at noon
    // arrives as false.
    Character->SetTorchEnabled(EffectiveTorch(Pawn, bEnabled, bOnlyAtNight), false);
    return true;
}

bool UActorStateTorch::ApplyToStub(UActorStub* Stub)
{
    if (!Stub)
    {
        return false;
    }
    // The stub keeps the outcome and the rule in separate flags. An enabled night-only torch
    // applied at noon leaves TorchLit false and TorchOnlyAtNight true.
    Stub->SetPersistentRecordFlag(EActorStubRecordFlag::TorchLit, EffectiveTorch(Stub, bEnabled, bOnlyAtNight));
    Stub->NotifyRecordFlagChanged(EActorStubRecordFlag::TorchLit);
    Stub->SetPersistentRecordFlag(EActorStubRecordFlag::TorchOnlyAtNight, bOnlyAtNight);
    return true;
}

// --- equipment ---

FString UPawnStateUnequipEverything::GetDescription() const { return "Unequip Everything"; }

bool UPawnStateUnequipEverything::ApplyToPawn(APawn* Pawn)
{
    UInventoryComponent* Inventory = Pawn ? Pawn->FindComponentByClass<UInventoryComponent>() : nullptr;
    if (!Inventory)
    {
        return false;
    }
    // Walks the raw enum values from 0 up to but not including MAX, which relies on the slot types
    // being numbered without gaps. Empty slots are passed to UnequipItem as well.
    for (uint8 Slot = 0; Slot < uint8(EEquipmentSlotType::MAX); ++Slot)
    {
        Inventory->UnequipItem(EEquipmentSlotType(Slot), false);
    }
    return true;
}

bool UPawnStateUnequipEverything::ApplyToStub(UActorStub* Stub)
{
    // Yields null while the stub has a live pawn, so in that case nothing is changed and the pawn
    // version has to be used.
    UInventorySubsystem* Inventories = StoredInventoryOf(Stub);
    if (!Inventories)
    {
        return false;
    }
    const uint32 Id = Stub->GetStubId();
    // All loadouts are emptied, not just the current one, so a later switch does not bring
    // equipment back. An inventory with no loadouts skips the loop and still counts as success.
    for (int32 Loadout = 0; Loadout < Inventories->GetNumLoadouts(Id); ++Loadout)
    {
        for (uint8 Slot = 0; Slot < uint8(EEquipmentSlotType::MAX); ++Slot)
        {
            Inventories->SetSlotItemIndex(Id, Loadout, EEquipmentSlotType(Slot), -1);
        }
    }
    return true;
}

FString UPawnStateUnequipFromSlot::GetDescription() const { return "Unequip from slot " + StaticEnum<EEquipmentSlotType>()->GetNameStringByValue(int64(FromSlot)); }

bool UPawnStateUnequipFromSlot::ApplyToPawn(APawn* Pawn)
{
    UInventoryComponent* Inventory = Pawn ? Pawn->FindComponentByClass<UInventoryComponent>() : nullptr;
    if (!Inventory)
    {
        return false;
    }
    Inventory->UnequipItem(FromSlot, false);
    return true;
}

bool UPawnStateUnequipFromSlot::ApplyToStub(UActorStub* Stub)
{
    UInventorySubsystem* Inventories = StoredInventoryOf(Stub);
    if (!Inventories)
    {
        return false;
    }
    const uint32 Id = Stub->GetStubId();
    for (int32 Loadout = 0; Loadout < Inventories->GetNumLoadouts(Id); ++Loadout)
    {
        // An unoccupied slot keeps the index it has, whereas Unequip Everything overwrites each
        // slot regardless.
        if (Inventories->IsSlotOccupied(Id, Loadout, FromSlot))
        {
            Inventories->SetSlotItemIndex(Id, Loadout, FromSlot, -1);
        }
    }
    return true;
}

// --- the debug test state ---

FString UActorStateTest::GetDescription() const { return QS::Printf("Set value of %u", uint32(ValueToSet)); }

bool UActorStateTest::ApplyToActor(UPersistencySystemInterface*, AActor* Actor)
{
    UTextRenderTestComponent* Text = Actor ? Actor->FindComponentByClass<UTextRenderTestComponent>() : nullptr;
    if (!Text)
    {
        return false;
    }
    Text->ShowTestValue(ValueToSet);
    return true;
}

// Counterpart of ApplyToActor for an object known only by its persistent id: the value goes into
// its record instead of its text component.
bool UActorStateTest::ApplyToRecord(UPersistencySystemInterface* Persistency, uint32 PersistentId)
{
    FTestPS* Record = Persistency ? Persistency->GetPersistentData<FTestPS>(int32(PersistentId), true) : nullptr;
    if (!Record)
    {
        return false;
    }
    // Written straight into the record the persistency system handed out, so no separate store
    // call follows.
    Record->Value = ValueToSet;
    return true;
}
