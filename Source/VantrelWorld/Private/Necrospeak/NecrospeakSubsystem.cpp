/*
 * Keeps track of which necrospeaks are active and which have ended, and saves both lists.
 * Initialize maps the config assets by id and registers for saving. Activating adds an id to the
 * active list; ending moves it to the ended list, takes the catalyst items out of play and then
 * tells the listeners. Loading appends the saved ids and applies the exclusions again.
 */
#include "Necrospeak/NecrospeakSubsystem.h"
#include "Necrospeak/NecrospeakConfig.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "UISystem/Notifications/NotificationSystemLibrary.h"
#include "VantrelWorldSettings.h"
#include "WorldSubsystemRule.h"
#include "Content/AssetManager.h"
#include "Content/ContentLoader.h"
#include "Content/StringTable.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UNecrospeakSubsystem, "VantrelWorld", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
bool Holds(const std::vector<FName>& Ids, FName Id) { return std::find(Ids.begin(), Ids.end(), Id) != Ids.end(); }
} // namespace

FText UNecrospeakSubsystem::AlreadyEndedOnActivateText() { return FText::FromString("Called Activate Necrospeak with id {0} which has already ended."); }

FText UNecrospeakSubsystem::EndedTwiceText() { return FText::FromString("Called End Necrospeak with id {0} which has already ended previously"); }

// Worlds that are not game worlds get no instance, so users of this subsystem have to expect null.
bool UNecrospeakSubsystem::ShouldCreateSubsystem(UObject* Outer) const { return Super::ShouldCreateSubsystem(Outer) && IsWorldObjectsGameWorld(Outer); }

void UNecrospeakSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    LoadedNecrospeakMap.clear();
    std::vector<FPrimaryAssetId> Ids;
    UAssetManager::Get().GetPrimaryAssetIdList(FPrimaryAssetType("QS_NecrospeakConfig"), Ids);
    for (const FPrimaryAssetId& Id : Ids)
    {
        if (auto* Config = FContentLoader::LoadObject<UNecrospeakConfig>(UAssetManager::Get().GetPrimaryAssetPath(Id)))
        {
            // Configs are keyed by their own id, so of two assets with the same id the one listed
            // later wins. Assets that do not load are left out.
            LoadedNecrospeakMap[Config->NecrospeakID] = Config;
        }
    }
    State = FNecrospeakSaveRecord();
    SpecialChoicesStringTable = GetDefault<UVantrelWorldSettings>()->GetSpecialChoicesStringTable();
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Registration comes last so that Load finds the config map filled, which ExcludeCatalysts
        // needs.
        SaveSystem->RegisterSavable(this);
    }
}

void UNecrospeakSubsystem::Deinitialize()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    Super::Deinitialize();
}

FName UNecrospeakSubsystem::GetSpecialChoicesStringTableId() const
{
    return SpecialChoicesStringTable ? SpecialChoicesStringTable->GetStringTableId() : FName();
}

const UNecrospeakConfig* UNecrospeakSubsystem::FindConfig(FName NecrospeakID) const
{
    // The lookup uses find because indexing the map would insert an empty entry for an unknown id.
    const auto Found = LoadedNecrospeakMap.find(NecrospeakID);
    return Found == LoadedNecrospeakMap.end() ? nullptr : Found->second;
}

bool UNecrospeakSubsystem::IsNecrospeakActive(FName NecrospeakID) const { return Holds(State.ActiveNecrospeakIds, NecrospeakID); }

bool UNecrospeakSubsystem::HasNecrospeakEnded(FName NecrospeakID) const { return Holds(State.EndedNecrospeakIds, NecrospeakID); }

bool UNecrospeakSubsystem::ActivateNecrospeak(FName NecrospeakID)
{
    // An ended id is refused unless it is active as well. Activating and ending never leave an id
    // in both lists, but a loaded record could.
    if (HasNecrospeakEnded(NecrospeakID) && !IsNecrospeakActive(NecrospeakID))
    {
        QS_LOG(LogCore, Warning, "%s", FText::Format(AlreadyEndedOnActivateText(), FText::FromName(NecrospeakID)).ToString().c_str());
        return false;
    }
    // Activating an active id again adds no duplicate, yet it still broadcasts and returns true.
    if (!IsNecrospeakActive(NecrospeakID))
    {
        State.ActiveNecrospeakIds.push_back(NecrospeakID);
    }
    OnNecrospeakActivated.Broadcast(NecrospeakID);
    return true;
}

void UNecrospeakSubsystem::EndNecrospeak(FName NecrospeakID)
{
    // A second end is only logged, not refused: the catalysts are handled and the event is
    // broadcast again, while the ended list keeps a single entry.
    if (HasNecrospeakEnded(NecrospeakID))
    {
        QS_LOG(LogCore, Warning, "%s", FText::Format(EndedTwiceText(), FText::FromName(NecrospeakID)).ToString().c_str());
    }
    // Erasing an id that was never active does nothing, so a necrospeak can be ended before it
    // starts. ActivateNecrospeak then refuses it.
    std::erase(State.ActiveNecrospeakIds, NecrospeakID);
    if (!HasNecrospeakEnded(NecrospeakID))
    {
        State.EndedNecrospeakIds.push_back(NecrospeakID);
    }
    // The exclusion must come before the broadcast: ANecrospeakLootable checks in its handler
    // whether its item is excluded, and would stay enabled if the order were swapped.
    ExcludeCatalysts(NecrospeakID, true);
    OnNecrospeakEnded.Broadcast(NecrospeakID);
}

void UNecrospeakSubsystem::ExcludeCatalysts(FName NecrospeakID, bool bRemoveFromPlayer)
{
    const UNecrospeakConfig* Config = FindConfig(NecrospeakID);
    UInventorySubsystem* Items = UInventorySubsystem::Get(this);
    UInventoryComponent* Player = bRemoveFromPlayer ? UInventorySubsystem::GetPlayerInventoryComponent(this) : nullptr;
    // Removal and exclusion go together. When removal is asked for and there is no player
    // inventory, neither takes place.
    if (!Config || !Items || (bRemoveFromPlayer && !Player))
    {
        return;
    }
    for (const FSoftObjectPath& Path : Config->CatalystItems)
    {
        const FItemHandle Handle = Items->GetItemHandle(FContentLoader::LoadObject<UItemBaseDataAsset>(Path), 0);
        if (Player)
        {
            // The quantity is read before the removal because the notification needs it as well: a
            // player holding 3 loses 3 and is told about 3.
            const int32 Held = Player->GetItemQuantity(Handle, false);
            Player->RemoveItem(Handle, Held);
            UNotificationSystemLibrary::PushItemNotification(this, Handle, Held, true);
        }
        // The check keeps an item from being added twice, for example when a necrospeak is ended
        // again or two configs share a catalyst.
        if (Handle != InvalidItemHandle && !Items->IsItemExcluded(Handle))
        {
            Items->AddExcludedItem(Handle);
        }
    }
}

bool UNecrospeakSubsystem::Save(SaveArchiveBase& Archive) { return NecrospeakRecord::Write(Archive, State); }

bool UNecrospeakSubsystem::Load(SaveArchiveBase& Archive)
{
    // Saves from before this version hold no necrospeak record, so nothing is read from the
    // archive and the load still counts as successful.
    if (Archive.GetSaveVersion() < ESaveVersion::SavingNecrospeakState)
    {
        return true;
    }
    // Reading appends, so the ids from this index on are the loaded ones. With 2 ended ids before
    // and 3 in the save, the loop handles indices 2 to 4.
    const size_t EndedBefore = State.EndedNecrospeakIds.size();
    if (!NecrospeakRecord::Read(Archive, State))
    {
        return false;
    }
    // Nothing saves the excluded items: the ended speakings exclude their catalysts again.
    for (size_t Index = EndedBefore; Index < State.EndedNecrospeakIds.size(); ++Index)
    {
        // Passing false leaves the player's inventory alone and shows no notifications during a
        // load.
        ExcludeCatalysts(State.EndedNecrospeakIds[Index], false);
    }
    return true;
}
