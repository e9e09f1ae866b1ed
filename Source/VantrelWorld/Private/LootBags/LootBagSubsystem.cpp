#include "LootBags/LootBagSubsystem.h"
#include "LootBags/LootBagsConfig.h"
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
TAutoConsoleVariable<float> CVarSpawnUpdateInterval("bags.SpawnUpdateInterval", 1.0f, "Seconds between two range updates of the loot bags.");
TAutoConsoleVariable<bool> CVarForceFreezeRangeUpdates("bags.ForceFreezeRangeUpdates", false,
                                                       "Freezes the loot bags' range updates (the bodies' places are still taken).");
TAutoConsoleVariable<float> CVarSpawnRange("bags.SpawnRange", 100.0f, "Horizontal distance from the player, in metres, within which loot bags are shown.");
TAutoConsoleVariable<bool> CVarDespawnOutOfRangeOnly("bags.DespawnOutOfRangeOnly", false,
                                                     "Loot bags no longer worth keeping are taken away only once out of the player's range.");
TAutoConsoleVariable<bool> CVarForcePreserveBagsWithAnyItems("bags.ForcePreserveBagsWithAnyItems", false,
                                                             "Keeps every loot bag that holds anything, whatever the configuration.");
} // namespace

bool ULootBagSubsystem::IsOutOfRange(const FVector& Player, const FVector& Location, float RangeMetres)
{
    const double DX = Player.X - Location.X;
    const double DY = Player.Y - Location.Y;
    // Centimetres squared to metres squared.
    return double(RangeMetres) * double(RangeMetres) < (DX * DX + DY * DY) * 0.0001;
}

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

void ULootBagSubsystem::UpdateRange()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    World->GetTimerManager().SetTimer(RangeUpdateTimer, FTimerDelegate::CreateUObject(this, &ULootBagSubsystem::UpdateRange),
                                      CVarSpawnUpdateInterval.GetValueOnGameThread(), false);
    for (const auto& [Id, Tracked] : Bodies)
    {
        const AActor* Body = Tracked.Body.Get();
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
    if (!Player || !Player->GetPawn())
    {
        return;
    }
    // Showing the bags in range and taking away those out of it waits until the loot bag containers exist.
}

void ULootBagSubsystem::Reset()
{
    // Taken here rather than when the service is made: the settings' references load together, once play needs them.
    if (!Config)
    {
        Config = GetDefault<UVantrelWorldSettings>()->GetLootBagsConfig();
    }
    for (auto& [Id, Tracked] : Bodies)
    {
        if (AActor* Body = Tracked.Body.Get())
        {
            Body->OnEndPlay.RemoveAll(this);
        }
    }
    Bodies.clear();
    Records.clear();
    FreeSlots.clear();
    SlotOfId.clear();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        if (!GameLoadedHandle.IsValid())
        {
            GameLoadedHandle = SaveSystem->BindOnGameLoaded(
                USaveSystemInterface::FOnGameLoaded::CreateWeakLambda(this, [this](const FString&) { OnGameLoaded(); }));
        }
        SaveSystem->RegisterSavable(this);
    }
}

void ULootBagSubsystem::Shutdown()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(RangeUpdateTimer);
    }
    RangeUpdateTimer = FTimerHandle();
    for (const TWeakObjectPtr<AActor>& Bag : SpawnedLootBags)
    {
        if (AActor* Actor = Bag.Get())
        {
            Actor->Destroy();
        }
    }
    SpawnedLootBags.clear();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnbindOnGameLoaded(GameLoadedHandle);
        SaveSystem->UnregisterSavable(this);
    }
    GameLoadedHandle.Reset();
}

void ULootBagSubsystem::OnGameLoaded() { UpdateRange(); }

FVector ULootBagSubsystem::GetLootLocation(const AActor& Actor)
{
    if (const auto* Character = Cast<ACharacter>(&Actor); Character && Character->GetCharacterMovement())
    {
        return Character->GetCharacterMovement()->GetActorFeetLocation();
    }
    const USceneComponent* Root = Actor.GetRootComponent();
    return Root ? Root->GetComponentLocation() : FVector();
}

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

const FLootBagRecord* ULootBagSubsystem::FindRecord(int32 StorageId) const
{
    const auto Found = StorageId != 0 ? SlotOfId.find(StorageId) : SlotOfId.end();
    return Found == SlotOfId.end() ? nullptr : &Records[size_t(Found->second)];
}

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

void ULootBagSubsystem::RecordGeneratedLootForStorage(AActor* Character)
{
    const UInventoryComponent* Inventory = IsValid(Character) ? Character->FindComponentByClass<UInventoryComponent>() : nullptr;
    const int32 Id = Inventory ? int32(Inventory->GetStorageId()) : 0;
    if (Id == 0)
    {
        return;
    }
    // A new registration of the storage replaces the old record (its bag goes with it once bags are shown).
    ForgetBody(Id);
    ReleaseRecord(Id);
    FLootBagRecord& Record = FindOrAddRecord(Id);
    Record.Location = GetLootLocation(*Character);
    if (const FInventoryStorageState* Storage = Inventory->GetStorage())
    {
        for (size_t Stack = 0; Stack < Storage->ItemHandles.size() && Stack < Storage->ItemQuantities.size(); ++Stack)
        {
            if (Storage->ItemQuantities[Stack] > 0)
            {
                Record.Items.emplace_back(Storage->ItemHandles[Stack], Storage->ItemQuantities[Stack]);
            }
        }
    }

    UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Character, true);
    if (Abilities && Abilities->HasMatchingGameplayTag(TAG_Character_State_Vanished))
    {
        // Nothing of it is left to track: a bag may stand in for it at once.
        return;
    }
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

void ULootBagSubsystem::ForgetBody(int32 StorageId)
{
    const auto Found = Bodies.find(StorageId);
    if (Found == Bodies.end())
    {
        return;
    }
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

bool ULootBagSubsystem::Save(SaveArchiveBase& Archive) { return LootBagRecord::Write(Archive, Records); }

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
