/*
 * Holds four quickslots per preset for each persistent id, decides which items fit, uses the held
 * item on request and limits repeated use with cooldown effects. Presets are created on first
 * request; a negative preset number means the current loadout. After the save system reports
 * ready, OnGameReady subscribes to the player's inventory and ability system, and their events
 * drive refills, charges and refresh broadcasts. A charge is an active effect with the slot's
 * cooldown tag, so running effects lower what the slot may still use. Combat pauses charges and
 * blocks automatic filling; its end resumes and refills.
 */
#include "Quickslots/InventoryQuickslotSubsystem.h"
#include "InventoryComponent.h"
#include "InventoryLog.h"
#include "InventorySubsystem.h"
#include "PersistentIDProvider.h"
#include "PlayerAttributeSet.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "VantrelEffectTags.h"
#include "VantrelInventorySettings.h"
#include "VantrelPlayerTags.h"
#include "InventoryWorldRule.h"
#include "Items/ItemBaseDataAsset.h"
#include "Items/ItemPlainDataAssets.h"
#include "Items/ItemUsableDataAssets.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Core/ConsoleManager.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <limits>

QS_IMPLEMENT_CLASS(UInventoryQuickslotSubsystem, "VantrelInventory", [](auto& C) {
    C.template Interface<ISaveGameInterface>();
    C.template Interface<IQuickslotSubsystemInterface>();
})

extern TAutoConsoleVariable<bool> CVarEnableQuickslots;

namespace
{
// Searches and fills go through the slots in this order, so Left is served before Bottom. The enum
// values also index the preset's Slots and the CooldownTagHandles, so they must stay below 4.
constexpr EQuickslot AllSlots[] = {EQuickslot::Left, EQuickslot::Top, EQuickslot::Right, EQuickslot::Bottom};
constexpr int32 MaxPresetId = 255;
} // namespace

// --- the record ---

bool WriteInventoryQuickslots(FArchive& Ar, const FInventoryQuickslotRecord& Record)
{
    // Both limits are tested before the first byte goes out, so a refused record leaves the
    // archive as it was. Without the test the casts below would wrap: 70000 presets would be
    // written as a count of 4464, and the reader would take the remaining bytes for the next
    // player.
    if (Record.size() > size_t(std::numeric_limits<int32>::max()) ||
        std::ranges::any_of(Record, [](const auto& Entry) { return Entry.second.size() > std::numeric_limits<uint16>::max(); }))
    {
        return false;
    }
    int32 Players = int32(Record.size());
    Ar << Players;
    for (const auto& [Id, List] : Record)
    {
        // The map key is const and the archive operator works on a variable it could also fill,
        // hence the copy.
        int32 PlayerId = Id;
        // Our archives keep the machine's byte order, so the count needs no swap.
        uint16 Count = uint16(List.size());
        Ar << PlayerId << Count;
        // Presets go out as raw memory, so the layout of FInventoryQuickslotPreset is part of the
        // save format: a change to its fields or size makes existing saves unreadable for the code
        // below. The const_cast only satisfies a signature shared by reading and writing.
        Ar.SerializeBytes(const_cast<FInventoryQuickslotPreset*>(List.data()), int64(Count) * int64(sizeof(FInventoryQuickslotPreset)));
    }
    return !Ar.IsError();
}

// Reads in the order WriteInventoryQuickslots uses: player count, then id, preset count and raw
// presets for each player. Record is replaced as a whole at the end or not touched, so a broken
// block cannot leave half the players loaded.
void ReadInventoryQuickslots(FArchive& Ar, FInventoryQuickslotRecord& Record)
{
    int32 Players = 0;
    Ar << Players;
    // Each player takes at least its id and count.
    if (Ar.IsError() || !Ar.IsCountPlausible(Players, 6))
    {
        return;
    }
    FInventoryQuickslotRecord Read;
    for (int32 Player = 0; Player < Players; ++Player)
    {
        int32 Id = 0;
        uint16 Count = 0;
        Ar << Id << Count;
        // The count is tested before the list is allocated, so a damaged value does not decide how
        // much memory is taken.
        if (Ar.IsError() || !Ar.IsCountPlausible(Count, int64(sizeof(FInventoryQuickslotPreset))))
        {
            return;
        }
        std::vector<FInventoryQuickslotPreset> List(Count);
        Ar.SerializeBytes(List.data(), int64(Count) * int64(sizeof(FInventoryQuickslotPreset)));
        // If an id occurs twice in the data, the later list wins.
        Read[Id] = std::move(List);
    }
    if (!Ar.IsError())
    {
        Record = std::move(Read);
    }
}

// --- life cycle ---

UInventoryQuickslotSubsystem* UInventoryQuickslotSubsystem::Get(const UObject* WorldContextObject)
{
    // A null context, or one without a world, gives null, so callers must test the result.
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UInventoryQuickslotSubsystem>() : nullptr;
}

bool UInventoryQuickslotSubsystem::ShouldCreateSubsystem(UObject* Outer) const { return Super::ShouldCreateSubsystem(Outer) && IsInventoryGameWorld(Outer); }

void UInventoryQuickslotSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    Presets.clear();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        GameReadyHandle = SaveSystem->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady::CreateWeakLambda(this, [this] { OnGameReady(); }));
        // From here on the save system holds this object as a savable, which is why Deinitialize
        // has to unregister it.
        SaveSystem->RegisterSavable(this);
    }
    if (UInventorySubsystem* Inventories = UInventorySubsystem::Get(this))
    {
        StoragesSwappedHandle = Inventories->OnStoragesSwappedNative.AddScopedUObject(this, &UInventoryQuickslotSubsystem::OnStoragesSwapped);
    }
}

void UInventoryQuickslotSubsystem::Deinitialize()
{
    // Runs before the base class shuts down, so the player's components no longer hold handlers of
    // this object.
    Unsubscribe();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // The handle is already reset if OnGameReady has run; this covers a world that ends before
        // the save system became ready.
        if (GameReadyHandle.IsValid())
        {
            SaveSystem->UnbindOnSaveSystemReady(GameReadyHandle);
        }
        SaveSystem->UnregisterSavable(this);
    }
    GameReadyHandle.Reset();
    StoragesSwappedHandle.Reset();
    Super::Deinitialize();
}

// Works on the components remembered when subscribing, not on the player's present ones, because
// the pawn may have changed since and the handles belong to the old components.
void UInventoryQuickslotSubsystem::Unsubscribe()
{
    if (UInventoryComponent* Inventory = SubscribedInventory.Get())
    {
        Inventory->OnItemAddedNative.Remove(ItemAddedHandle);
        Inventory->OnItemRemovedNative.Remove(ItemRemovedHandle);
        Inventory->OnItemUsedNative.Remove(ItemUsedHandle);
        Inventory->OnActiveLoadoutChanged.Remove(LoadoutHandle);
    }
    if (UAbilitySystemComponent* Abilities = SubscribedAbilities.Get())
    {
        for (EQuickslot Slot : AllSlots)
        {
            // The event type has to be the one used when registering, since handlers for different
            // event types are kept apart.
            Abilities->UnregisterGameplayTagEvent(CooldownTagHandles[uint8(Slot)], GetCooldownTag(Slot), EGameplayTagEventType::AnyCountChange);
        }
        Abilities->UnregisterGameplayTagEvent(CombatTagHandle, TAG_Player_IsEffectivelyInCombat);
        Abilities->GetGameplayAttributeValueChangeDelegate(UPlayerAttributeSet::GetMaxQuickSlotItemStackAttribute()).Remove(StackLimitHandle);
    }
    // Forgetting both components makes a second call do nothing, so OnGameReady and Deinitialize
    // can each call this without knowing whether a subscription exists.
    SubscribedInventory.Reset();
    SubscribedAbilities.Reset();
}

void UInventoryQuickslotSubsystem::OnGameReady()
{
    // Once per world: a load brings a new world with its own services.
    if (USaveSystemInterface* SaveSystem = GameReadyHandle.IsValid() ? GetSaveSystem() : nullptr)
    {
        SaveSystem->UnbindOnSaveSystemReady(GameReadyHandle);
    }
    GameReadyHandle.Reset();
    // A later game-ready (after a load) binds again to the player of then.
    Unsubscribe();
    if (UInventoryComponent* Inventory = PlayerInventory())
    {
        SubscribedInventory = Inventory;
        ItemAddedHandle = Inventory->OnItemAddedNative.AddUObject(this, &UInventoryQuickslotSubsystem::OnItemAdded);
        ItemRemovedHandle = Inventory->OnItemRemovedNative.AddUObject(this, &UInventoryQuickslotSubsystem::OnItemRemoved);
        ItemUsedHandle = Inventory->OnItemUsedNative.AddUObject(this, &UInventoryQuickslotSubsystem::OnItemUsed);
        LoadoutHandle = Inventory->OnActiveLoadoutChanged.AddUObject(this, &UInventoryQuickslotSubsystem::OnPlayerActiveLoadoutChanged);
    }
    if (UAbilitySystemComponent* Abilities = PlayerAbilities())
    {
        SubscribedAbilities = Abilities;
        for (EQuickslot Slot : AllSlots)
        {
            // Any change of the count matters, not just the first or last effect, because each
            // running charge lowers the usable quantity by one.
            CooldownTagHandles[uint8(Slot)] = Abilities->RegisterGameplayTagEvent(GetCooldownTag(Slot), EGameplayTagEventType::AnyCountChange)
                                                  .AddUObject(this, &UInventoryQuickslotSubsystem::OnCooldownTagChanged);
        }
        CombatTagHandle = Abilities->RegisterGameplayTagEvent(TAG_Player_IsEffectivelyInCombat).AddUObject(this, &UInventoryQuickslotSubsystem::OnCombatTagChanged);
        // The stack limit is part of the usable quantity, so listeners must refresh when the
        // attribute changes even though no slot did.
        StackLimitHandle = Abilities->GetGameplayAttributeValueChangeDelegate(UPlayerAttributeSet::GetMaxQuickSlotItemStackAttribute())
                               .AddWeakLambda(this, [this](const FOnAttributeChangeData&) { RaiseQuickslotsUpdated(); });
    }
    // The inventory's own start-up fill may have come first: fill the slots as when combat ends.
    RefillQuickslots(0);
    RefillQuickslots(1);
    // RefillQuickslots announces bindings but not the general update, so one broadcast here covers
    // both presets.
    RaiseQuickslotsUpdated();
}

bool UInventoryQuickslotSubsystem::Save(SaveArchiveBase& Archive) { return WriteInventoryQuickslots(Archive, Presets); }

bool UInventoryQuickslotSubsystem::Load(SaveArchiveBase& Archive)
{
    ReadInventoryQuickslots(Archive, Presets);
    return !Archive.IsError();
}

// --- the player ---

std::optional<int32> UInventoryQuickslotSubsystem::GetPlayerPersistentId() const
{
    UWorld* World = GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const auto* Provider = Controller ? Cast<IPersistentIDProvider>(Controller->GetPawn()) : nullptr;
    return Provider ? std::optional<int32>(Provider->GetPersistentID()) : std::nullopt;
}

UInventoryComponent* UInventoryQuickslotSubsystem::PlayerInventory() const { return UInventorySubsystem::GetPlayerInventoryComponent(this); }

UAbilitySystemComponent* UInventoryQuickslotSubsystem::PlayerAbilities() const
{
    UWorld* World = GetWorld();
    UGameInstance* Instance = World ? World->GetGameInstance() : nullptr;
    APlayerController* Controller = Instance ? Instance->GetFirstLocalPlayerController() : nullptr;
    return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Controller ? Controller->GetPawn() : nullptr);
}

// Without an ability system the player counts as out of combat, so automatic filling stays
// possible.
bool UInventoryQuickslotSubsystem::InCombat() const
{
    const UAbilitySystemComponent* Abilities = PlayerAbilities();
    return Abilities && Abilities->HasMatchingGameplayTag(TAG_Player_IsEffectivelyInCombat);
}

// Returns a pointer into the player's list. It holds until that list grows, so fetch it again
// after asking for a higher preset or after running foreign code.
FInventoryQuickslotPreset* UInventoryQuickslotSubsystem::FindOrAddQuickslotEntry(int32 PersistentId, int32 PresetId)
{
    if (PresetId < 0)
    {
        const UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
        // The loadout index may be negative; the player then gets preset 0.
        PresetId = Inventories ? std::max(0, Inventories->GetCurrentLoadoutIndex(uint32(PersistentId))) : 0;
    }
    // This test comes before the map access, so a refused number creates no list for the player.
    // It also caps a list at 256 entries, well within the 16-bit count of the save block.
    if (PresetId > MaxPresetId)
    {
        QS_LOG(LogInventory, Warning, "UInventoryQuickslotSubsystem::FindOrAddQuickslotEntry: preset %d of player %d refused (at most %d)", PresetId, PersistentId,
               MaxPresetId);
        return nullptr;
    }
    std::vector<FInventoryQuickslotPreset>& List = Presets[PersistentId];
    // Fills the gap up to the wanted index: with an empty list, asking for preset 1 adds presets 0
    // and 1. Even a mere query can therefore add entries, which are then saved.
    while (List.size() <= size_t(PresetId))
    {
        List.push_back(FInventoryQuickslotPreset{PersistentId});
    }
    return &List[size_t(PresetId)];
}

FInventoryQuickslotPreset* UInventoryQuickslotSubsystem::GetPreset(int32 PresetId)
{
    const std::optional<int32> Player = GetPlayerPersistentId();
    return Player ? FindOrAddQuickslotEntry(*Player, PresetId) : nullptr;
}

// --- queries ---

FItemHandle UInventoryQuickslotSubsystem::GetItemInSlot(EQuickslot InSlot)
{
    // The range test keeps a slot value cast from a bad number from indexing past the four slots.
    const FInventoryQuickslotPreset* Preset = uint8(InSlot) < 4 ? GetPreset(-1) : nullptr;
    return Preset ? Preset->Slots[uint8(InSlot)] : InvalidItemHandle;
}

bool UInventoryQuickslotSubsystem::GetItemQuickslot(FItemHandle ItemHandle, EQuickslot& Result, int32 PresetId)
{
    // Negative handles are turned away first, otherwise the invalid handle would match an empty
    // slot and be reported as bound. Result keeps the caller's value when nothing is found.
    const FInventoryQuickslotPreset* Preset = ItemHandle >= 0 ? GetPreset(PresetId) : nullptr;
    for (EQuickslot Slot : AllSlots)
    {
        if (Preset && Preset->Slots[uint8(Slot)] == ItemHandle)
        {
            Result = Slot;
            return true;
        }
    }
    return false;
}

bool UInventoryQuickslotSubsystem::IsInCurrentPreset(FItemHandle Handle)
{
    EQuickslot Slot = EQuickslot::Left;
    return GetItemQuickslot(Handle, Slot, -1);
}

int32 UInventoryQuickslotSubsystem::GetItemQuantity(FItemHandle Item) const
{
    const UInventoryComponent* Inventory = Item >= 0 ? PlayerInventory() : nullptr;
    return Inventory ? Inventory->GetItemQuantity(Item, false) : 0;
}

int32 UInventoryQuickslotSubsystem::GetPlayerItemStackLimit() const
{
    const UAbilitySystemComponent* Abilities = PlayerAbilities();
    const FGameplayAttribute Attribute = UPlayerAttributeSet::GetMaxQuickSlotItemStackAttribute();
    if (!Abilities || !Abilities->HasAttributeSetForAttribute(Attribute))
    {
        // No attribute means no limit, so only the quantity in the inventory counts.
        return std::numeric_limits<int32>::max();
    }
    // The fraction is cut off, so 3.7 allows 3. Clamping as double first keeps the conversion to
    // int32 in range.
    return int32(std::clamp<double>(Abilities->GetNumericAttribute(Attribute), 0.0, double(std::numeric_limits<int32>::max())));
}

// Each running charge takes one use off the stack limit, with zero as the floor. With a limit of 3
// and one charge running, 2 uses remain; if the player holds 5 of the item, GetItemUsableQuantity
// gives 2, and if he holds 1, it gives 1.
int32 UInventoryQuickslotSubsystem::GetItemUsableQuantityLimit(EQuickslot Slot) const
{
    const UAbilitySystemComponent* Abilities = PlayerAbilities();
    const int32 Running = Abilities ? int32(Abilities->GetActiveEffects(FGameplayEffectQuery::MakeQuery_MatchAnyOwningTags(FGameplayTagContainer(GetCooldownTag(Slot)))).size())
                                    : 0;
    return std::max(0, GetPlayerItemStackLimit() - Running);
}

int32 UInventoryQuickslotSubsystem::GetItemUsableQuantity(EQuickslot Slot) { return std::min(GetItemUsableQuantityLimit(Slot), GetItemQuantity(GetItemInSlot(Slot))); }

FGameplayTag UInventoryQuickslotSubsystem::GetCooldownTag(EQuickslot Slot)
{
    switch (Slot)
    {
    case EQuickslot::Left:
        return TAG_Effect_TimedEffect_ItemQuickslot_Cooldown_Left;
    case EQuickslot::Top:
        return TAG_Effect_TimedEffect_ItemQuickslot_Cooldown_Top;
    case EQuickslot::Right:
        return TAG_Effect_TimedEffect_ItemQuickslot_Cooldown_Right;
    case EQuickslot::Bottom:
        return TAG_Effect_TimedEffect_ItemQuickslot_Cooldown_Bottom;
    }
    // Reached for a value outside the four slots, which yields an empty tag.
    return FGameplayTag();
}

float UInventoryQuickslotSubsystem::GetCooldownDuration() const { return UVantrelInventorySettings::Get()->QuickslotCooldownDuration; }

bool UInventoryQuickslotSubsystem::AreQuickslotsEnabled() const { return CVarEnableQuickslots.GetValueOnGameThread(); }

// Tells whether the item's kind suits the preset. Quantity and combat play no part here;
// CanAutoAssign and the callers look at those.
bool UInventoryQuickslotSubsystem::CanSetItemInQuickslot(FItemHandle Item, int32 PresetId)
{
    // The item rules differ between preset 0 and the rest, so "current" has to become a real
    // number before they are applied. It resolves as in FindOrAddQuickslotEntry.
    if (PresetId < 0)
    {
        const std::optional<int32> Player = GetPlayerPersistentId();
        const UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
        PresetId = Player && Inventories ? std::max(0, Inventories->GetCurrentLoadoutIndex(uint32(*Player))) : 0;
    }
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    const UItemBaseDataAsset* Asset = Inventories && Item >= 0 ? Inventories->GetAssetForItem(Item) : nullptr;
    // Preset 0 is the human one; any other number is judged by the vampire rules.
    const bool bHuman = PresetId == 0;
    const auto ByConsumableType = [bHuman](EItemConsumableType Type) {
        switch (Type)
        {
        case EItemConsumableType::Human:
            return bHuman ? EItemUsableResult::Usable : EItemUsableResult::ConsumableAsHumanOnly;
        case EItemConsumableType::Vampire:
            return bHuman ? EItemUsableResult::ConsumableAsVampireOnly : EItemUsableResult::Usable;
        default:
            return EItemUsableResult::Usable;
        }
    };
    EItemUsableResult Answer = EItemUsableResult::NotUsableDefault;
    if (!Asset || Cast<UItemRespecDataAsset>(Asset))
    {
        return false;
    }
    // Torches are accepted for any preset, without a look at a consumable type.
    if (Cast<UItemTorchDataAsset>(Asset))
    {
        return true;
    }
    if (const auto* Consumable = Cast<UItemConsumableDataAsset>(Asset))
    {
        Answer = ByConsumableType(Consumable->ConsumableType);
    }
    else if (const auto* Ingredient = Cast<UItemIngredientDataAsset>(Asset))
    {
        const UAbilitySystemComponent* Abilities = PlayerAbilities();
        // With this tag an ingredient is judged by its consumable type, like a real consumable.
        // Without it, only the kind that is always consumable as a vampire gets through, and only
        // outside preset 0.
        if (Abilities && Abilities->HasMatchingGameplayTag(TAG_CharDev_IngredientsRestoration))
        {
            Answer = ByConsumableType(Ingredient->ConsumableType);
        }
        else if (Ingredient->IngredientType == EIngredientType::AlwaysConsumableAsVampire)
        {
            Answer = bHuman ? EItemUsableResult::ConsumableAsVampireOnly : EItemUsableResult::Usable;
        }
    }
    // A human-type consumable in preset 1 yields ConsumableAsHumanOnly with bHuman false, so the
    // result is false; in preset 0 it is Usable and accepted. An asset that matched no branch
    // still has NotUsableDefault and is refused.
    return Answer == EItemUsableResult::Usable || (Answer == EItemUsableResult::ConsumableAsHumanOnly && bHuman) ||
           (Answer == EItemUsableResult::ConsumableAsVampireOnly && !bHuman);
}

// Only healing consumables and healing ingredients are placed without the player asking, and never
// during combat, so a slot does not change its item in a fight.
bool UInventoryQuickslotSubsystem::CanAutoAssign(FItemHandle Handle) const
{
    if (InCombat())
    {
        return false;
    }
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    const UItemBaseDataAsset* Asset = Inventories && Handle >= 0 ? Inventories->GetAssetForItem(Handle) : nullptr;
    if (const auto* Consumable = Cast<UItemConsumableDataAsset>(Asset))
    {
        return Consumable->bIsHealing;
    }
    const auto* Ingredient = Cast<UItemIngredientDataAsset>(Asset);
    return Ingredient && Ingredient->bIsHealing;
}

// Picks the first suitable item of type Consumable, else the last suitable item of another type.
// If handles 4 and 7 are suitable ingredients and 9 a suitable consumable, 9 is returned; without
// 9 it is 7. Items already in the preset are passed over, so one item does not fill two slots.
FItemHandle UInventoryQuickslotSubsystem::FindAutoFillItem(int32 PresetId)
{
    const UInventoryComponent* Inventory = PlayerInventory();
    const FInventoryStorageState* Entry = Inventory ? Inventory->GetStorage() : nullptr;
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    if (!Entry || !Inventories)
    {
        return InvalidItemHandle;
    }
    FItemHandle Last = InvalidItemHandle;
    // Walks a copy of the handle list, so the loop does not depend on the storage staying
    // unchanged during the calls below.
    for (const FItemHandle Handle : std::vector(Entry->ItemHandles))
    {
        EQuickslot Slot = EQuickslot::Left;
        if (Handle < 0 || GetItemQuantity(Handle) < 1 || !CanAutoAssign(Handle) || !CanSetItemInQuickslot(Handle, PresetId) ||
            GetItemQuickslot(Handle, Slot, PresetId))
        {
            continue;
        }
        const UItemBaseDataAsset* Asset = Inventories->GetAssetForItem(Handle);
        if (Asset && Asset->ItemType == EItemType::Consumable)
        {
            return Handle;
        }
        Last = Handle;
    }
    return Last;
}

// --- changes ---

void UInventoryQuickslotSubsystem::RaiseQuickslotsUpdated()
{
    OnQuickslotsUpdated.Broadcast();
    QuickslotsUpdatedEvent.Broadcast();
}

void UInventoryQuickslotSubsystem::RaiseQuickslotBound()
{
    OnQuickslotBound.Broadcast();
    QuickslotBoundEvent.Broadcast();
}

void UInventoryQuickslotSubsystem::SetQuickslotBindingActive(bool bActive)
{
    // The flag is passed on and not stored here. Only the first delegate carries it; the second
    // just tells that something changed.
    OnQuickslotBindingActiveChangedDelegate.Broadcast(bActive);
    BindingActiveChangedEvent.Broadcast();
}

void UInventoryQuickslotSubsystem::SetHudQuickslotsActive(bool bActive, bool bUserInput)
{
    // UQuickslotSubsystem listens to this delegate.
    OnHudQuickslotsActiveChangedDelegate.Broadcast(bActive, bUserInput);
    HudActiveChangedEvent.Broadcast();
}

// Charges belong to the slot's tag and not to the item. Without this, a newly placed item would
// start with the uses its predecessor had spent.
void UInventoryQuickslotSubsystem::ClearCharges(EQuickslot Slot)
{
    if (UAbilitySystemComponent* Abilities = PlayerAbilities())
    {
        Abilities->RemoveActiveEffectsWithTags(FGameplayTagContainer(GetCooldownTag(Slot)));
    }
}

// Puts the item in the slot and frees any other slot of the same preset that held it; other
// presets keep their binding. A negative handle empties the slot and raises no bound event. The
// item is not tested against CanSetItemInQuickslot here, so callers that need the rule apply it
// first, as AutoAssign does.
void UInventoryQuickslotSubsystem::SetItemInSlot(EQuickslot Slot, FItemHandle Item, int32 PresetId)
{
    FInventoryQuickslotPreset* Preset = uint8(Slot) < 4 ? GetPreset(PresetId) : nullptr;
    if (!Preset)
    {
        return;
    }
    if (Item >= 0)
    {
        // Runs before the write below, so moving an item from Left to Right leaves Left empty, and
        // setting it to the slot it already has changes nothing.
        for (FItemHandle& Held : Preset->Slots)
        {
            if (Held == Item)
            {
                Held = InvalidItemHandle;
            }
        }
        RaiseQuickslotBound();
    }
    Preset->Slots[uint8(Slot)] = Item;
    ClearCharges(Slot);
    RaiseQuickslotsUpdated();
}

// Offers a newly gained item to the first depleted slot of the preset. Slots with a usable stack
// are left alone, and if there is no depleted one the item stays unbound.
void UInventoryQuickslotSubsystem::AutoAssign(FItemHandle Handle, int32 PresetId)
{
    if (!CanAutoAssign(Handle) || !CanSetItemInQuickslot(Handle, PresetId))
    {
        return;
    }
    const FInventoryQuickslotPreset* Preset = GetPreset(PresetId);
    for (EQuickslot Slot : AllSlots)
    {
        if (Preset && IsItemDepleted(Preset->Slots[uint8(Slot)]))
        {
            SetItemInSlot(Slot, Handle, PresetId);
            return;
        }
    }
}

void UInventoryQuickslotSubsystem::RefillSlotOf(FItemHandle Handle, int32 PresetId)
{
    EQuickslot Slot = EQuickslot::Left;
    if (!GetItemQuickslot(Handle, Slot, PresetId))
    {
        return;
    }
    // With no replacement the slot keeps its depleted handle, so the binding is still there if the
    // same item is gained again. In combat FindAutoFillItem finds nothing, and the refill waits
    // for OnCombatTagChanged.
    if (const FItemHandle Fill = FindAutoFillItem(PresetId); Fill >= 0)
    {
        SetItemInSlot(Slot, Fill, PresetId);
    }
}

void UInventoryQuickslotSubsystem::RefillQuickslots(int32 PresetId)
{
    for (EQuickslot Slot : AllSlots)
    {
        // Fetched anew in each round, because listeners of the bound event may have changed the
        // presets in between.
        FInventoryQuickslotPreset* Preset = GetPreset(PresetId);
        if (!Preset || !IsItemDepleted(Preset->Slots[uint8(Slot)]))
        {
            continue;
        }
        // The item placed in one round counts as bound in the next, so two depleted slots get two
        // different items, or the second stays as it is.
        if (const FItemHandle Fill = FindAutoFillItem(PresetId); Fill >= 0)
        {
            Preset->Slots[uint8(Slot)] = Fill;
            ClearCharges(Slot);
            RaiseQuickslotBound();
        }
    }
}

// Uses one item from the slot and starts a charge where the rules ask for it. An empty slot, no
// uses left and a failed use give different results, so the caller can tell them apart.
EQuickslotResult UInventoryQuickslotSubsystem::TriggerQuickslot(EQuickslot Slot)
{
    const FItemHandle Held = GetItemInSlot(Slot);
    if (Held < 0)
    {
        return EQuickslotResult::QuickslotEmpty;
    }
    if (GetItemUsableQuantity(Slot) <= 0)
    {
        return EQuickslotResult::Depleted;
    }
    // The charge rule weighs what the slot held before the use.
    const int32 HeldBefore = GetItemQuantity(Held);
    // Both numbers must be taken before UseItem, which changes the quantity they are based on.
    const int32 UsableBefore = GetItemUsableQuantity(Slot);
    UInventoryComponent* Inventory = PlayerInventory();
    const EInventoryResult Used = Inventory ? Inventory->UseItem(Held) : EInventoryResult::ItemsNotFound;
    switch (Used)
    {
    case EInventoryResult::Success:
        // Handlers that run during the use may have put a replacement in the slot. That item
        // starts with cleared charges and must not pay for the old one.
        if (GetItemInSlot(Slot) == Held)
        {
            StartCharge(Slot, HeldBefore, UsableBefore);
        }
        return EQuickslotResult::Success;
    case EInventoryResult::ItemsNotFound:
    case EInventoryResult::NotEnoughItems:
        return EQuickslotResult::Depleted;
    default:
        return EQuickslotResult::UseFailed;
    }
}

void UInventoryQuickslotSubsystem::StartCharge(EQuickslot Slot, int32 HeldBefore, int32 UsableBefore)
{
    const FItemHandle Held = GetItemInSlot(Slot);
    const int32 Count = GetItemQuantity(Held);
    // Take a limit of 3 and no running charge. Holding 2 gives 2 usable, so stock is the limit and
    // no charge starts. Holding 5 gives 3 usable, the numbers differ and a charge starts. Holding
    // exactly 3 makes them equal too, but it matches the limit, so a charge starts as well. In
    // combat this exit is not taken.
    if (!InCombat() && HeldBefore == UsableBefore && HeldBefore != GetPlayerItemStackLimit())
    {
        return; // the charges are not what limits the player
    }
    UAbilitySystemComponent* Abilities = PlayerAbilities();
    const auto& Classes = UVantrelInventorySettings::Get()->QuickslotCooldownEffectClassMap;
    const auto Found = Classes.find(Slot);
    UClass* EffectClass = Found != Classes.end() ? Found->second.LoadSynchronous() : nullptr;
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(this);
    const UItemBaseDataAsset* Asset = Inventories && Held >= 0 ? Inventories->GetAssetForItem(Held) : nullptr;
    // An item that is not single-use and is still held after the use starts no charge. Once the
    // count is zero the charge goes ahead whatever the asset says.
    if (!Abilities || !EffectClass || !EffectClass->IsChildOf(UGameplayEffect::StaticClass()) || (Count >= 1 && Asset && !Asset->IsSingleUse))
    {
        return;
    }
    const FGameplayEffectSpecHandle Spec = Abilities->MakeOutgoingSpec(TSubclassOf<UGameplayEffect>(EffectClass), 1.0f, Abilities->MakeEffectContext());
    if (!Spec.IsValid())
    {
        return;
    }
    // The duration comes from the settings at the time of use, so a changed setting affects new
    // charges and not running ones.
    Spec.Data->SetSetByCallerMagnitude(TAG_Effect_TimedEffect_Duration, GetCooldownDuration());
    Abilities->ApplyGameplayEffectSpecToSelf(*Spec.Data);
    // Needed in combat: the new effect's timer starts out running and has to be paused at once
    // like the others.
    UpdateCooldownEffects();
}

// Brings the timers of the cooldown effects in line with the combat state. Calling it again is
// harmless, since effects already in the right state are skipped.
void UInventoryQuickslotSubsystem::UpdateCooldownEffects()
{
    UAbilitySystemComponent* Abilities = PlayerAbilities();
    UWorld* World = GetWorld();
    if (!Abilities || !World)
    {
        return;
    }
    FTimerManager& Timers = World->GetTimerManager();
    const bool bInCombat = InCombat();
    const auto Query = FGameplayEffectQuery::MakeQuery_MatchAnyOwningTags(FGameplayTagContainer(TAG_Effect_TimedEffect_ItemQuickslot_Cooldown));
    for (FActiveGameplayEffectHandle Handle : Abilities->GetActiveEffects(Query))
    {
        const FActiveGameplayEffect* Effect = Abilities->GetActiveGameplayEffect(Handle);
        // Paused in combat and running outside it are the right states, so equal values mean there
        // is nothing to do. Effects without a timer cannot be paused and are skipped too.
        if (!Effect || !Timers.TimerExists(Effect->DurationHandle) || Timers.IsTimerPaused(Effect->DurationHandle) == bInCombat)
        {
            continue;
        }
        if (bInCombat)
        {
            Timers.PauseTimer(Effect->DurationHandle);
            continue;
        }
        // The start follows the paused timer (the platform keeps start + duration - now equal to the time left), so
        // resuming the timer is all that remains: the charge lost no time in combat.
        Timers.UnPauseTimer(Effect->DurationHandle);
        // Asset tags and granted tags are searched together, so the slot tag may sit in either set
        // of the effect.
        FGameplayTagContainer Tags = Effect->Spec.GetAllAssetTags();
        Effect->Spec.GetAllGrantedTags(Tags);
        for (EQuickslot Slot : AllSlots)
        {
            if (Tags.HasTagExact(GetCooldownTag(Slot)))
            {
                // The recharge is announced here because OnCooldownTagChanged stayed silent when
                // the charge was added in combat.
                OnQuickslotRechargeStartedDelegate.Broadcast(GetCooldownTag(Slot));
                break;
            }
        }
    }
}

// --- reactions ---

void UInventoryQuickslotSubsystem::OnItemAdded(FItemHandle Handle, int32 Quantity)
{
    // An item already bound in the current preset only needs a refresh. Otherwise it is offered to
    // presets 0 and 1, whichever is active, so the other form's slots are filled as well.
    if (IsInCurrentPreset(Handle))
    {
        RaiseQuickslotsUpdated();
        return;
    }
    AutoAssign(Handle, 0);
    AutoAssign(Handle, 1);
}

void UInventoryQuickslotSubsystem::OnItemRemoved(FItemHandle Handle, int32 Quantity)
{
    if (IsInCurrentPreset(Handle))
    {
        RaiseQuickslotsUpdated();
    }
    // Both presets are checked, since the item may sit in the one that is not active.
    if (IsItemDepleted(Handle))
    {
        RefillSlotOf(Handle, 0);
        RefillSlotOf(Handle, 1);
    }
}

void UInventoryQuickslotSubsystem::OnItemUsed(FItemHandle Handle)
{
    if (IsInCurrentPreset(Handle))
    {
        RaiseQuickslotsUpdated();
    }
}

void UInventoryQuickslotSubsystem::OnCooldownTagChanged(FGameplayTag Tag, int32 NewCount)
{
    // In combat the charge is added but its timer stands still, so no recharge is announced yet.
    if (NewCount > 0 && !InCombat())
    {
        OnQuickslotRechargeStartedDelegate.Broadcast(Tag);
    }
    RaiseQuickslotsUpdated();
}

void UInventoryQuickslotSubsystem::OnCombatTagChanged(FGameplayTag Tag, int32 NewCount)
{
    UpdateCooldownEffects();
    // The filling must wait for this moment because CanAutoAssign refuses during combat; slots
    // that ran dry in the fight get their replacement now.
    if (!InCombat())
    {
        RefillQuickslots(0);
        RefillQuickslots(1);
    }
    RaiseQuickslotsUpdated();
}

// The player's presets follow the player's storage when a quest swaps it for another.
void UInventoryQuickslotSubsystem::OnStoragesSwapped(int32 StorageIdA, int32 StorageIdB)
{
    const auto A = Presets.find(StorageIdA), B = Presets.find(StorageIdB);
    // If neither storage has presets, no empty lists are created and nobody is notified.
    if (A == Presets.end() && B == Presets.end())
    {
        return;
    }
    // Both lists are moved out before the map is written, because adding a missing key could
    // invalidate the iterators. If A has two presets and B has no entry, B ends up with the two
    // and A with an empty list.
    std::vector<FInventoryQuickslotPreset> ListA = A != Presets.end() ? std::move(A->second) : std::vector<FInventoryQuickslotPreset>();
    std::vector<FInventoryQuickslotPreset> ListB = B != Presets.end() ? std::move(B->second) : std::vector<FInventoryQuickslotPreset>();
    Presets[StorageIdA] = std::move(ListB);
    Presets[StorageIdB] = std::move(ListA);
    RaiseQuickslotsUpdated();
}
