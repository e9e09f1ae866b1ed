// The save list: slot names, the listing from the platform, the queries over the list, deletion and metadata.
#include "SaveSystemImpl.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "PersistencyLog.h"
#include "SaveGame/SaveGameSystem.h"
#include "SaveMetadata.h"
#include "SaveVersion.h"

#include <unordered_set>

// Only chooses a name; the slot counts as taken once ListWrittenSave has entered it in the list.
// Not const, because the honor mode name is remembered.
FString USaveSystemImpl::GetSlotNameForSaveType(ESaveType Type)
{
    switch (Type)
    {
    case ESaveType::Manual: return MakeFreeSlotName("ManualSave", 1000000, SaveList);
    case ESaveType::Auto: return PickRotatingSlotName(ESaveType::Auto, "Autosave");
    // A fixed name, so a further save of this type goes to the same slot.
    case ESaveType::FinalAuto: return "FinalAutosave";
    case ESaveType::ReturnToSafetyAuto: return "ReturnToSafetyAutosave";
    case ESaveType::Debug: return PickRotatingSlotName(ESaveType::Debug, "Debugsave");
    case ESaveType::Quick: return PickRotatingSlotName(ESaveType::Quick, "Quicksave");
    case ESaveType::HonorMode:
        // Chosen once and kept, so later honor mode saves return to the same slot instead of
        // asking for another free name.
        if (HonorModeSlotName.empty())
        {
            HonorModeSlotName = MakeFreeSlotName("HonorModeSave", 100, SaveList);
        }
        return HonorModeSlotName;
    case ESaveType::NewGamePlusBase: return MakeFreeSlotName("GameEndSave", 100, SaveList);
    }
    return FString();
}

// With four autosaves listed, Count is 4 and a free name is made; with five, the name of the one
// with the earliest date is returned and that slot is reused.
FString USaveSystemImpl::PickRotatingSlotName(ESaveType Type, std::string_view Prefix) const
{
    constexpr int32 RotatingSlots = 5;
    int32 Count = 0;
    const FUISaveInfo* Oldest = nullptr;
    for (const auto& Entry : SaveList)
    {
        // Matches the stored type, not the name prefix, and skips the IsVisible test, so saves
        // hidden from the menus count too.
        if (Entry->SaveType != Type)
            continue;
        ++Count;
        // Strictly less, so of two equal dates the entry met first stays.
        if (!Oldest || Entry->Date < Oldest->Date)
            Oldest = Entry.get();
    }
    return Count < RotatingSlots || !Oldest ? MakeFreeSlotName(Prefix, RotatingSlots, SaveList) : Oldest->Name;
}

void USaveSystemImpl::TriggerSaveListUpdate()
{
    ISaveGameSystem* Platform = GetSaveGameSystem();
    UEngine* Engine = GetEngine();
    const ULocalPlayer* Player = Engine && Engine->GameInstance ? Engine->GameInstance->GetFirstGamePlayer() : nullptr;
    // A listing already running is not doubled; its own broadcast serves the later caller. Without
    // a platform or a local player no broadcast follows.
    if (!Platform || bUpdatingSaveList || !Player)
    {
        return;
    }
    // Set before the request, so that a callback run inside the call still clears it last.
    bUpdatingSaveList = true;
    // The weak pointer covers a service destroyed before the listing arrives.
    Platform->ListSavesAsync(Player->GetPlatformUserId().Id, [Self = TWeakObjectPtr<USaveSystemImpl>(this)](bool bSuccess, ISaveGameSystem::FSlotListing Listing) {
        USaveSystemImpl* Service = Self.Get();
        if (!Service)
            return;
        // A failed listing leaves the list alone; taken as an empty one, it would remove every
        // entry.
        if (bSuccess)
            Service->UpdateSaveListFromPlatform(Listing);
        // Cleared before the broadcast, so a listener may start another update.
        Service->bUpdatingSaveList = false;
        Service->OnSaveListUpdated.Broadcast();
    });
}

// Merges instead of rebuilding: with A and B listed and B and C reported, C is added if its
// metadata is valid, A is removed, and listeners hear of it once.
void USaveSystemImpl::UpdateSaveListFromPlatform(const std::map<FString, FString>& Listing)
{
    bool bChanged = false;
    std::unordered_set<FString> Listed;
    Listed.reserve(Listing.size());
    for (const auto& [SlotName, MetadataText] : Listing)
    {
        // Recorded before the metadata check, so a listed slot whose text is now invalid is still
        // not taken for gone.
        Listed.insert(QS::ToLower(SlotName));
        if (!SaveList.Contains(SlotName) && IsSaveMetadataValid(MetadataText))
        {
            SaveList.Add(MakeSaveInfo(SlotName, MetadataText));
            bChanged = true;
        }
    }
    // Names are copied first, since removing inside the loop would change the list being walked
    // and free the name in use.
    std::vector<FString> Gone;
    for (const auto& Entry : SaveList)
    {
        if (!Listed.contains(QS::ToLower(Entry->Name)))
            Gone.push_back(Entry->Name);
    }
    for (const FString& SlotName : Gone)
    {
        RemoveListedSave(SlotName);
        bChanged = true;
    }
    if (bChanged)
    {
        OnSaveListChanged.Broadcast();
    }
}

void USaveSystemImpl::RemoveListedSave(std::string_view SlotName)
{
    // LastSaveInfo points into the list, so it must be reset before its entry goes.
    if (LastSaveInfo && LastSaveInfo == SaveList.Find(SlotName))
    {
        LastSaveInfo = nullptr;
    }
    // Removing the entry releases its thumbnail.
    SaveList.Remove(SlotName);
}

// Hides saves newer than this build in either version; one equal to Current still shows.
bool USaveSystemImpl::IsVisible(const FUISaveInfo& Info, ESaveGameTypeFilter Filter) const
{
    return Info.SaveVersion <= int32(ESaveVersion::Current) && Info.GameVersion <= int32(EGameVersion::Current) &&
           MatchesSaveTypeFilter(Info.SaveType, Filter);
}

int32 USaveSystemImpl::ForEachSave(ESaveGameTypeFilter Filter, const FSaveInfoVisitor& Visitor) const
{
    for (const auto& Entry : SaveList)
    {
        if (IsVisible(*Entry, Filter))
            Visitor(*Entry);
    }
    // The size of the whole list, not the number of visits: ten entries with three visible give
    // three calls and 10.
    return SaveList.Num();
}

int32 USaveSystemImpl::ForEachSaveOfPlaythrough(ESaveGameTypeFilter Filter, const FPlaythroughId& Playthrough, const FSaveInfoVisitor& Visitor) const
{
    // An invalid id selects the saves of all playthroughs.
    const bool bEveryPlaythrough = !Playthrough.Value.IsValid();
    for (const auto& Entry : SaveList)
    {
        if (IsVisible(*Entry, Filter) && (bEveryPlaythrough || Entry->PlaythroughId == Playthrough))
            Visitor(*Entry);
    }
    return SaveList.Num();
}

int32 USaveSystemImpl::ForEachSaveUntil(ESaveGameTypeFilter Filter, const FSaveInfoPredicate& Predicate) const
{
    int32 Visited = 0;
    for (const auto& Entry : SaveList)
    {
        if (!IsVisible(*Entry, Filter))
            continue;
        // Counted before the predicate runs, so stopping at the second visible save returns 2.
        ++Visited;
        if (Predicate(*Entry))
            break;
    }
    return Visited;
}

bool USaveSystemImpl::HasSavesToLoad() const
{
    bool bHasValidDate = false;
    ForEachSaveUntil(ESaveGameTypeFilter::AllExceptDebug, [&bHasValidDate](const FUISaveInfo& Info) {
        // The walk ends at the first valid date, so false means that no visible save had one.
        bHasValidDate = Info.bHasValidDate;
        return bHasValidDate;
    });
    return bHasValidDate;
}

bool USaveSystemImpl::DeleteSave(const FString& SlotName)
{
    ISaveGameSystem* Platform = GetSaveGameSystem();
    // The platform goes first: if it refuses, the entry stays listed.
    if (!Platform || !Platform->DeleteGame(SlotName, GetUserIndex()))
    {
        return false;
    }
    RemoveListedSave(SlotName);
    OnSaveListChanged.Broadcast();
    return true;
}

bool USaveSystemImpl::WriteSaveMetadata(const FString& SlotName, const FString& MetadataText)
{
    ISaveGameSystem* Platform = GetSaveGameSystem();
    if (!Platform || !Platform->SaveMetadata(SlotName, GetUserIndex(), MetadataText))
    {
        return false;
    }
    // Rebuilds the entry from the new text and also makes this slot the last save.
    ListWrittenSave(SlotName, MetadataText);
    return true;
}

void USaveSystemImpl::ListWrittenSave(const FString& SlotName, const FString& MetadataText)
{
    // Replacing the entry drops its cached thumbnail.
    LastSaveInfo = &SaveList.Add(MakeSaveInfo(SlotName, MetadataText));
    // Sent after LastSaveInfo is set, so listeners already read the new entry.
    OnSaveListChanged.Broadcast();
}

FUISaveInfo USaveSystemImpl::GetSaveInfo(const FString& SlotName) const
{
    // Returns a copy, which stays valid when the list changes; an unknown slot gives a default
    // one.
    const FUISaveInfo* Entry = SaveList.Find(SlotName);
    return Entry ? *Entry : FUISaveInfo();
}

FUISaveInfo USaveSystemImpl::GetLastSaveInfo() const { return LastSaveInfo ? GetSaveInfo(LastSaveInfo->Name) : FUISaveInfo(); }
