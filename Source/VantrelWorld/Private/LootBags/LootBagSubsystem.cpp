/*
 * Keeps a record of the loot of each registered body and shows a pooled bag in its place once the
 * body is gone and the player is near. RecordGeneratedLootForStorage adds the record and tracks
 * the body; UpdateRange, started by the game-loaded event and re-armed by its own timer, spawns
 * and despawns the bags. Records is an array of slots where id 0 marks a free one; SlotOfId and
 * FreeSlots index it and must change with it. While a bag is shown its contents live in the
 * inventory service and are copied back to the record on despawn and on save.
 */
#include "LootBags/LootBagSubsystem.h"
#include "LootBags/LootBagsConfig.h"
#include "Interactable/LootContainer/LootBagContainer.h"
#include "Focusable/InteractableComponent.h"
#include "InventorySubsystem.h"
#include "Core/Random.h"
#include "Framework/EngineTypes.h"
#include "VantrelWorldSettings.h"
#include "Core/ConsoleManager.h"
#include "Framework/PlayerController.h"
#include "Items/ItemBaseDataAsset.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "InventoryComponent.h"
#include "InventoryPersistentData.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "VantrelCharacterTags.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(ULootBagSubsystem, "VantrelWorld", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
TAutoConsoleVariable<float> CVarSpawnUpdateInterval("bags.SpawnUpdateInterval", 1.0f, FConsoleVariableRange{0.0, 3600.0}, "Seconds between two range updates of the loot bags.");
TAutoConsoleVariable<bool> CVarForceFreezeRangeUpdates("bags.ForceFreezeRangeUpdates", false,
                                                       "Freezes the loot bags' range updates (the bodies' places are still taken).");
TAutoConsoleVariable<float> CVarSpawnRange("bags.SpawnRange", 100.0f, FConsoleVariableRange{0.0, 100000.0}, "Horizontal distance from the player, in metres, within which loot bags are shown.");
TAutoConsoleVariable<bool> CVarDespawnOutOfRangeOnly("bags.DespawnOutOfRangeOnly", false,
                                                     "Loot bags no longer worth keeping are taken away only once out of the player's range.");
TAutoConsoleVariable<bool> CVarForcePreserveBagsWithAnyItems("bags.ForcePreserveBagsWithAnyItems", false,
                                                             "Keeps every loot bag that holds anything, whatever the configuration.");

// Pairs up the two parallel arrays, stopping at the shorter, and drops stacks without a positive
// quantity. Handles {7, 8, 9} with quantities {2, 0, 5} give (7, 2) and (9, 5).
std::vector<std::pair<int32, int32>> LiveStacksOf(const FInventoryStorageState& Storage)
{
    std::vector<std::pair<int32, int32>> Stacks;
    for (size_t Stack = 0; Stack < Storage.ItemHandles.size() && Stack < Storage.ItemQuantities.size(); ++Stack)
    {
        if (Storage.ItemQuantities[Stack] > 0)
        {
            Stacks.emplace_back(Storage.ItemHandles[Stack], Storage.ItemQuantities[Stack]);
        }
    }
    return Stacks;
}

// The entry holds exactly the stacks (in their order, no free stacks); its loadouts and flags stay.
void AssignStacks(FInventoryStorageState& Storage, const std::vector<std::pair<int32, int32>>& Stacks)
{
    Storage.ItemHandles.clear();
    Storage.ItemQuantities.clear();
    for (const auto& [Handle, Quantity] : Stacks)
    {
        Storage.ItemHandles.push_back(Handle);
        Storage.ItemQuantities.push_back(Quantity);
    }
    // One counter for each new stack. The free list has to go as well, since its indices point
    // into the arrays just replaced.
    Storage.StackChangeCounters.assign(Storage.ItemHandles.size(), 0);
    Storage.FreeStackIndices.clear();
}
} // namespace

// Height is ignored, and a bag exactly at the range still counts as inside. With a range of 100,
// offsets of 6000 and 8000 give 100000000 * 0.0001 = 10000, which is not more than 100 * 100.
bool ULootBagSubsystem::IsOutOfRange(const FVector& Player, const FVector& Location, float RangeMetres)
{
    const double DX = Player.X - Location.X;
    const double DY = Player.Y - Location.Y;
    // Centimetres squared to metres squared.
    return double(RangeMetres) * double(RangeMetres) < (DX * DX + DY * DY) * 0.0001;
}

// Without a configuration the struct's defaults apply. If bags with any items are preserved, only
// an empty bag fails; otherwise a single item whose type or rarity is listed is enough, and with
// both lists empty no bag is kept.
bool ULootBagSubsystem::ShouldKeepBag(const UInventoryComponent& Inventory) const
{
    const FLoogBagsPreservationConfig Preservation = Config ? Config->PreservationConfig : FLoogBagsPreservationConfig();
    if (Preservation.bPreserveBagsWithAnyItems || CVarForcePreserveBagsWithAnyItems.GetValueOnGameThread())
    {
        return !Inventory.IsEmpty();
    }
    bool bPreserved = false;
    Inventory.ForEachItem([&](UItemBaseDataAsset& Item, int32, uint8) {
        bPreserved = bPreserved || Preservation.PreservingItemTypes.contains(Item.ItemType) || Preservation.PreservingItemRarities.contains(Item.ItemRarity);
    });
    return bPreserved;
}

// Collects the bags to hide and the records to show first and acts on them afterwards, because
// DespawnBag and SpawnBag change the containers walked here.
void ULootBagSubsystem::UpdateRange()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // A one-shot timer, armed again on each run so that a changed interval is picked up. It is set
    // before the early returns below, which would otherwise end the updates for good.
    World->GetTimerManager().SetTimer(RangeUpdateTimer, FTimerDelegate::CreateUObject(this, &ULootBagSubsystem::UpdateRange),
                                      CVarSpawnUpdateInterval.GetValueOnGameThread(), false);
    for (const auto& [Id, Tracked] : Bodies)
    {
        const AActor* Body = Tracked.Body.Get();
        // A tracked body may still move, so its record follows it; the bag will later appear where
        // the body was last seen.
        if (const auto Slot = SlotOfId.find(Id); Body && Slot != SlotOfId.end())
        {
            Records[size_t(Slot->second)].Location = GetLootLocation(*Body);
        }
    }
    if (CVarForceFreezeRangeUpdates.GetValueOnGameThread())
    {
        return;
    }
    const APlayerController* Player = World->GetFirstPlayerController();
    const USceneComponent* PawnRoot = Player && Player->GetPawn() ? Player->GetPawn()->GetRootComponent() : nullptr;
    if (!PawnRoot)
    {
        return;
    }
    const FVector PlayerLocation = PawnRoot->GetComponentLocation();
    const float Range = CVarSpawnRange.GetValueOnGameThread();
    std::vector<ALootBagContainer*> ToDespawn;
    std::vector<FLootBagRecord> ToSpawn;
    for (const FLootBagRecord& Record : Records)
    {
        if (Record.StorageId == 0)
        {
            continue;
        }
        // A bag actor that was destroyed elsewhere reads as null here, so its record can be shown
        // again.
        ALootBagContainer* Spawned = GetSpawnedBag(Record.StorageId);
        if (IsOutOfRange(PlayerLocation, Record.Location, Range))
        {
            if (Spawned)
            {
                ToDespawn.push_back(Spawned);
            }
        }
        else if (!Spawned && !GetTrackedBody(Record.StorageId))
        {
            ToSpawn.push_back(Record);
        }
    }
    const bool bOutOfRangeOnly = CVarDespawnOutOfRangeOnly.GetValueOnGameThread();
    // These bags have lost their records, so the loop above does not find them by range. The count
    // keeps a bag from being listed twice.
    for (const auto& [Id, Weak] : BagsAwaitingRemoval)
    {
        ALootBagContainer* Bag = Weak.Get();
        if (Bag && (!bOutOfRangeOnly || IsOutOfRange(PlayerLocation, Bag->GetActorLocation(), Range)) && std::ranges::count(ToDespawn, Bag) == 0)
        {
            ToDespawn.push_back(Bag);
        }
    }
    // Hiding comes before showing, so the bags freed here can be taken from the pool again in the
    // same update.
    for (ALootBagContainer* Bag : ToDespawn)
    {
        DespawnBag(Bag);
    }
    // Copies: a spawn may release records (a bag not worth keeping), which reshapes nothing here but the slots.
    for (const FLootBagRecord& Record : ToSpawn)
    {
        SpawnBag(Record);
    }
}

ALootBagContainer* ULootBagSubsystem::GetSpawnedBag(int32 StorageId) const
{
    const auto Found = SpawnedBags.find(StorageId);
    return Found == SpawnedBags.end() ? nullptr : Found->second.Get();
}

ALootBagContainer* ULootBagSubsystem::SpawnBagActor(const FActorSpawnParameters& Params) const
{
    UWorld* World = GetWorld();
    return World && LootBagClass ? Cast<ALootBagContainer>(World->SpawnActor(LootBagClass, FTransform(), Params)) : nullptr;
}

// The pool grows when every bag in it is in use. The bag returned is still inactive, so a second
// call before SetActive(true) could hand out the same one.
ALootBagContainer* ULootBagSubsystem::TakeFreeBag()
{
    for (const TWeakObjectPtr<AActor>& Pooled : SpawnedLootBags)
    {
        if (auto* Bag = Cast<ALootBagContainer>(Pooled.Get()); Bag && !Bag->IsActive())
        {
            return Bag;
        }
    }
    ALootBagContainer* Bag = SpawnBagActor(FActorSpawnParameters());
    if (Bag)
    {
        SpawnedLootBags.emplace_back(Bag);
    }
    return Bag;
}

// Fills the storage from the record first and judges the bag afterwards, since ShouldKeepBag reads
// the items through the proxy. The bag is placed, activated and listed only if it passes.
void ULootBagSubsystem::SpawnBag(const FLootBagRecord& Record)
{
    if (Record.StorageId == 0)
    {
        return;
    }
    ALootBagContainer* Bag = TakeFreeBag();
    UInventoryComponent_Proxy* Proxy = Bag ? Bag->GetProxyInventory() : nullptr;
    UInventorySubsystem* Items = Proxy ? UInventorySubsystem::Get(this) : nullptr;
    if (!Items)
    {
        return;
    }
    // The proxy has no items of its own here: it shows the storage with this id, so the id must be
    // set before HandlePostGameReady.
    Proxy->ProxyStorageId = Record.StorageId;
    FInventoryStorageState& Storage = Items->GetPersistentData().FindOrAddStorage(Record.StorageId);
    AssignStacks(Storage, Record.Items);
    // A record is generated loot: emptied, the bag counts as empty even where the service had no entry of the id.
    Storage.StateFlags |= StorageFlagLootGenerated;
    Proxy->HandlePostGameReady();
    if (!ShouldKeepBag(*Proxy))
    {
        // Releasing the record stops the next range update from trying the same bag again;
        // DespawnBag then returns the actor to the pool.
        MarkBagForRemoval(Bag);
        DespawnBag(Bag);
        return;
    }
    if (UInteractableComponent* Interactable = Bag->InteractableComponent)
    {
        Interactable->SetState(EInteractableState::Interactable, false);
        Interactable->NotifyInteractableUpdated();
    }
    // A random turn between -179 and 179 degrees: a draw of 0.5 gives 0.5 * 358 - 179 = 0.
    const FRotator Yaw(0.0, double(FMath::FRand() * 358.0f - 179.0f), 0.0);
    Bag->SetActorTransform(FTransform(Yaw, Record.Location, FVector(1.0, 1.0, 1.0)));
    Bag->SetActive(true);
    // Settles on whatever lies below the recorded feet.
    if (USceneComponent* Root = Bag->GetRootComponent())
    {
        // Moves down by at most one metre, sweeping so that the first blocking surface stops it.
        Root->AddWorldOffset(FVector(0.0, 0.0, -100.0), true);
    }
    // Pooled bags are reused, so an earlier binding is dropped first to keep the handler from
    // running more than once for each change. The weak pointer covers a bag destroyed in the
    // meantime.
    Proxy->OnInventoryContentsChanged.RemoveAll(this);
    Proxy->OnInventoryContentsChanged.AddWeakLambda(this, [this, Weak = TWeakObjectPtr<ALootBagContainer>(Bag)] {
        if (ALootBagContainer* Shown = Weak.Get())
        {
            OnLootBagContentsChanged(Shown);
        }
    });
    SpawnedBags[Record.StorageId] = Bag;
}

// Once the player has taken what made the bag worth keeping, its record goes at once, but the
// actor stays until UpdateRange removes it. Unbinding afterwards makes this happen only once for
// each showing.
void ULootBagSubsystem::OnLootBagContentsChanged(ALootBagContainer* Bag)
{
    UInventoryComponent_Proxy* Proxy = Bag ? Bag->GetProxyInventory() : nullptr;
    if (!Proxy || ShouldKeepBag(*Proxy))
    {
        return;
    }
    MarkBagForRemoval(Bag);
    Proxy->OnInventoryContentsChanged.RemoveAll(this);
}

// The record is released here, so the bag is no longer saved or shown again, while the actor stays
// listed in SpawnedBags until DespawnBag.
void ULootBagSubsystem::MarkBagForRemoval(ALootBagContainer* Bag)
{
    const UInventoryComponent_Proxy* Proxy = Bag ? Bag->GetProxyInventory() : nullptr;
    if (!Proxy)
    {
        return;
    }
    ReleaseRecord(Proxy->ProxyStorageId);
    BagsAwaitingRemoval[Proxy->ProxyStorageId] = Bag;
}

// Returns the bag to the pool without destroying it. The id is read first because it is the key to
// both maps and to the record, and is cleared on the proxy further down.
void ULootBagSubsystem::DespawnBag(ALootBagContainer* Bag)
{
    UInventoryComponent_Proxy* Proxy = Bag ? Bag->GetProxyInventory() : nullptr;
    if (!Proxy)
    {
        return;
    }
    const int32 Id = Proxy->ProxyStorageId;
    SpawnedBags.erase(Id);
    BagsAwaitingRemoval.erase(Id);
    // What the player left in the bag is what a bag shown again for the record holds.
    WriteBackContents(Id);
    Proxy->OnInventoryContentsChanged.RemoveAll(this);
    Proxy->ProxyStorageId = 0;
    Bag->OnInventoryContentsChanged();
    Bag->SetActive(false);
}

// Does nothing for id 0, for an id whose record was released, or where the service has no entry;
// the record then keeps what it had. A bag marked for removal therefore leaves nothing behind on
// despawn.
void ULootBagSubsystem::WriteBackContents(int32 StorageId)
{
    const auto Slot = StorageId != 0 ? SlotOfId.find(StorageId) : SlotOfId.end();
    const UInventorySubsystem* Items = Slot != SlotOfId.end() ? UInventorySubsystem::Get(this) : nullptr;
    const FInventoryStorageState* Storage = Items ? Items->GetPersistentData().FindStorage(StorageId) : nullptr;
    if (Storage)
    {
        Records[size_t(Slot->second)].Items = LiveStacksOf(*Storage);
    }
}

// Drops all bodies, bags and records and builds a new pool. It has to run before a load, because
// Load adds to the slots it finds.
void ULootBagSubsystem::Reset()
{
    // Taken here rather than when the service is made: the settings' references load together, once play needs them.
    if (!Config)
    {
        Config = GetDefault<UVantrelWorldSettings>()->GetLootBagsConfig();
    }
    UClass* Class = Config ? Config->LootBag.Get() : nullptr;
    // A class that is not a loot bag container is treated as none: records are still kept, but
    // SpawnBagActor returns null and no bag appears.
    LootBagClass = Class && Class->IsChildOf(ALootBagContainer::StaticClass()) ? Class : nullptr;
    for (auto& [Id, Tracked] : Bodies)
    {
        if (AActor* Body = Tracked.Body.Get())
        {
            Body->OnEndPlay.RemoveAll(this);
        }
    }
    Bodies.clear();
    SpawnedBags.clear();
    BagsAwaitingRemoval.clear();
    Records.clear();
    FreeSlots.clear();
    SlotOfId.clear();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Reset may run repeatedly, so the valid handle prevents a second binding, which would run
        // UpdateRange twice for each load.
        if (!GameLoadedHandle.IsValid())
        {
            GameLoadedHandle = SaveSystem->BindOnGameLoaded(
                USaveSystemInterface::FOnGameLoaded::CreateWeakLambda(this, [this](const FString&) { OnGameLoaded(); }));
        }
        SaveSystem->RegisterSavable(this);
    }
    DestroyPool();
    FActorSpawnParameters Params;
    // The pool's bags all start at the same transform, so an overlap must not refuse the spawn.
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
    for (int32 Index = 0; Index < InitialPoolSize; ++Index)
    {
        if (ALootBagContainer* Bag = SpawnBagActor(Params))
        {
            SpawnedLootBags.emplace_back(Bag);
        }
    }
}

void ULootBagSubsystem::DestroyPool()
{
    for (const TWeakObjectPtr<AActor>& Bag : SpawnedLootBags)
    {
        if (AActor* Actor = Bag.Get())
        {
            Actor->Destroy();
        }
    }
    SpawnedLootBags.clear();
}

// Records and bodies are left as they are; Reset clears them. Emptying the handle at the end lets
// a later Reset bind to the game-loaded event again.
void ULootBagSubsystem::Shutdown()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(RangeUpdateTimer);
    }
    RangeUpdateTimer = FTimerHandle();
    DestroyPool();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnbindOnGameLoaded(GameLoadedHandle);
        SaveSystem->UnregisterSavable(this);
    }
    GameLoadedHandle.Reset();
}

void ULootBagSubsystem::OnGameLoaded() { UpdateRange(); }

// For a character the feet are used, as a root placed at body height would leave the bag in the
// air. An actor without a root component gives the zero vector.
FVector ULootBagSubsystem::GetLootLocation(const AActor& Actor)
{
    if (const auto* Character = Cast<ACharacter>(&Actor); Character && Character->GetCharacterMovement())
    {
        return Character->GetCharacterMovement()->GetActorFeetLocation();
    }
    const USceneComponent* Root = Actor.GetRootComponent();
    return Root ? Root->GetComponentLocation() : FVector();
}

// A record that exists is returned with its contents. Otherwise the slot freed last is reused
// before the array grows: with 3 slots and FreeSlots {1}, a new id gets slot 1. The id must not be
// 0, and the reference holds only until the array next grows.
FLootBagRecord& ULootBagSubsystem::FindOrAddRecord(int32 StorageId)
{
    if (const auto Found = SlotOfId.find(StorageId); Found != SlotOfId.end())
    {
        return Records[size_t(Found->second)];
    }
    int32 Slot = int32(Records.size());
    if (!FreeSlots.empty())
    {
        Slot = FreeSlots.back();
        FreeSlots.pop_back();
    }
    else
    {
        Records.emplace_back();
    }
    SlotOfId[StorageId] = Slot;
    FLootBagRecord& Record = Records[size_t(Slot)];
    Record = FLootBagRecord();
    Record.StorageId = StorageId;
    return Record;
}

// The slot is blanked and not erased, because erasing would shift the indices held in SlotOfId and
// FreeSlots. An unknown id is ignored, so releasing twice cannot put a slot on the free list
// twice.
void ULootBagSubsystem::ReleaseRecord(int32 StorageId)
{
    const auto Found = SlotOfId.find(StorageId);
    if (Found == SlotOfId.end())
    {
        return;
    }
    Records[size_t(Found->second)] = FLootBagRecord();
    FreeSlots.push_back(Found->second);
    SlotOfId.erase(Found);
}

// The pointer goes stale once Records grows, so it is for immediate use.
const FLootBagRecord* ULootBagSubsystem::FindRecord(int32 StorageId) const
{
    const auto Found = StorageId != 0 ? SlotOfId.find(StorageId) : SlotOfId.end();
    return Found == SlotOfId.end() ? nullptr : &Records[size_t(Found->second)];
}

// Also answers for a body that has no bag yet, with its place as of the last range update.
// OutLocation is untouched on false.
bool ULootBagSubsystem::GetLootBagLocation(int32 LootBagId, FVector& OutLocation) const
{
    const FLootBagRecord* Record = FindRecord(LootBagId);
    if (!Record)
    {
        return false;
    }
    OutLocation = Record->Location;
    return true;
}

AActor* ULootBagSubsystem::GetTrackedBody(int32 StorageId) const
{
    const auto Found = Bodies.find(StorageId);
    return Found == Bodies.end() ? nullptr : Found->second.Body.Get();
}

// Expects the loot to be in the character's storage already, as the stacks are copied here. An
// invalid actor, one without an inventory or one with storage id 0 is ignored.
void ULootBagSubsystem::RecordGeneratedLootForStorage(AActor* Character)
{
    const UInventoryComponent* Inventory = IsValid(Character) ? Character->FindComponentByClass<UInventoryComponent>() : nullptr;
    const int32 Id = Inventory ? int32(Inventory->GetStorageId()) : 0;
    if (Id == 0)
    {
        return;
    }
    // A new registration of the storage replaces the old record and takes its bag away.
    ForgetBody(Id);
    if (ALootBagContainer* Bag = GetSpawnedBag(Id))
    {
        // Marking first releases the record, so the despawn has nowhere to write the old bag's
        // contents.
        MarkBagForRemoval(Bag);
        DespawnBag(Bag);
    }
    ReleaseRecord(Id);
    FLootBagRecord& Record = FindOrAddRecord(Id);
    Record.Location = GetLootLocation(*Character);
    if (const FInventoryStorageState* Storage = Inventory->GetStorage())
    {
        Record.Items = LiveStacksOf(*Storage);
    }

    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Character, true);
    if (Abilities && Abilities->HasMatchingGameplayTag(TAG_Character_State_Vanished))
    {
        // Nothing of it is left to track: a bag may stand in for it at once.
        return;
    }
    // From here UpdateRange moves the record with the body and holds the bag back, until
    // ForgetBody runs on the vanished tag or the end of play.
    FTrackedBody& Tracked = Bodies[Id];
    Tracked.Body = Character;
    if (Abilities)
    {
        Tracked.VanishedHandle = Abilities->RegisterGameplayTagEvent(TAG_Character_State_Vanished)
                                     .AddWeakLambda(this, [this, Id](const FGameplayTag, int32) { ForgetBody(Id); });
    }
    Character->OnEndPlay.AddUObject(this, &ULootBagSubsystem::OnLootBagActorEndPlay);
}

void ULootBagSubsystem::OnLootBagActorEndPlay(AActor* Actor, EEndPlayReason Reason)
{
    // The event names only the actor, so the entry is searched by body. Without a match there is
    // just the binding to drop.
    const auto Found = std::find_if(Bodies.begin(), Bodies.end(), [Actor](const auto& Entry) { return Entry.second.Body.Get() == Actor; });
    if (Found != Bodies.end())
    {
        ForgetBody(Found->first);
    }
    else if (Actor)
    {
        Actor->OnEndPlay.RemoveAll(this);
    }
}

// Ends the tracking but keeps the record, which is what lets the next range update show a bag
// instead. The bindings are removed before the entry, since the entry holds the tag event's
// handle.
void ULootBagSubsystem::ForgetBody(int32 StorageId)
{
    const auto Found = Bodies.find(StorageId);
    if (Found == Bodies.end())
    {
        return;
    }
    // What the player took from the body is not in the bag that stands in for it.
    WriteBackContents(StorageId);
    if (AActor* Body = Found->second.Body.Get())
    {
        Body->OnEndPlay.RemoveAll(this);
        if (UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Body, true); Abilities && Found->second.VanishedHandle.IsValid())
        {
            Abilities->UnregisterGameplayTagEvent(Found->second.VanishedHandle, TAG_Character_State_Vanished);
        }
    }
    Bodies.erase(Found);
}

// The records of shown bags still hold the contents from when the bag was spawned, so they are
// brought up to date before writing.
bool ULootBagSubsystem::Save(SaveArchiveBase& Archive)
{
    for (const auto& [Id, Bag] : SpawnedBags)
    {
        if (Bag.Get())
        {
            WriteBackContents(Id);
        }
    }
    return LootBagRecord::Write(Archive, Records);
}

// An older save has no loot bag data, so nothing is read and that counts as success. Reading into
// a local array leaves the subsystem's state untouched if the data turns out to be bad.
bool ULootBagSubsystem::Load(SaveArchiveBase& Archive)
{
    if (Archive.GetSaveVersion() < ESaveVersion::SavingLootBags)
    {
        return true;
    }
    std::vector<FLootBagRecord> Read;
    if (!LootBagRecord::Read(Archive, Read))
    {
        return false;
    }
    // Rebuilds both indices from the ids. Ids 5, 0, 7 loaded into empty records give slots 0 and 2
    // in SlotOfId and slot 1 in FreeSlots. An id that is already held replaces that record in
    // place, so no id has two slots.
    for (FLootBagRecord& Slot : Read)
    {
        if (Slot.StorageId == 0)
        {
            FreeSlots.push_back(int32(Records.size()));
            Records.push_back(std::move(Slot));
        }
        else if (const auto Held = SlotOfId.find(Slot.StorageId); Held != SlotOfId.end())
        {
            Records[size_t(Held->second)] = std::move(Slot);
        }
        else
        {
            SlotOfId[Slot.StorageId] = int32(Records.size());
            Records.push_back(std::move(Slot));
        }
    }
    return true;
}
