/*
 * Remembers which audio states and events must outlive a save, and brings them back after a load.
 * Recording stores an asset path with its ids; Save writes both lists, and Load merges the saved
 * ones into those held. Once the save system reports the game loaded, the states are set on the
 * audio device, while events wait by owner id until the owner takes them. A redirect table from
 * the settings maps old asset paths to new ones.
 */
#include "Subsystem/OstraAudioPersistencySubsystem.h"
#include "OstraAudioSettings.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <set>

QS_IMPLEMENT_STRUCT(FOstraAudioAssetRedirectorRow, "OstraAudio", [](auto& S) {
    QS_PROPERTY(S, From);
    QS_PROPERTY(S, To);
    QS_PROPERTY(S, Comment);
})
QS_IMPLEMENT_CLASS(UOstraAudioPersistencySubsystem, "OstraAudio", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
// The object path of the asset, or none when it has no valid one.
std::optional<FString> PersistentPathOf(const UObject* Asset)
{
    const FSoftObjectPath Path(Asset);
    return Asset && Path.IsValid() ? std::optional(Path.ToString()) : std::nullopt;
}
} // namespace

UOstraAudioPersistencySubsystem* UOstraAudioPersistencySubsystem::Get(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UOstraAudioPersistencySubsystem>() : nullptr;
}

void UOstraAudioPersistencySubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
        // The weak lambda is tied to this object, and the handle is kept so that Deinitialize can
        // unbind it.
        SaveLoadedHandle = SaveSystem->BindOnGameLoaded(USaveSystemInterface::FOnGameLoaded::CreateWeakLambda(this, [this](const FString&) { OnSaveLoaded(); }));
    }
    const TSoftObjectPtr<UDataTable>& Table = GetDefault<UOstraAudioSettings>()->PersistentEventsResolverTable;
    SetRedirectTable(Table.IsNull() ? nullptr : Table.LoadSynchronous());
}

void UOstraAudioPersistencySubsystem::Deinitialize()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Unbinds and unregisters before the lists are cleared, so the save system no longer
        // reaches them.
        SaveSystem->UnbindOnGameLoaded(SaveLoadedHandle);
        SaveSystem->UnregisterSavable(this);
    }
    SaveLoadedHandle.Reset();
    PendingEvents.clear();
    PersistentEvents.clear();
    PersistentStates.clear();
    Super::Deinitialize();
}

// --- recording ---

void UOstraAudioPersistencySubsystem::AddPersistentState(const UAkStateValue* StateValue)
{
    const std::optional<FString> Path = PersistentPathOf(StateValue);
    if (!Path)
    {
        return;
    }
    const uint32 Group = FAkAudioDevice::GetIDFromString(StateValue->GroupName.ToString());
    const uint32 State = FAkAudioDevice::GetIDFromString(StateValue->ValueName.ToString());
    // Removing the same pair first keeps it from being listed twice and moves it to the end, which
    // matters because OnSaveLoaded sets states in list order.
    RemovePersistentState(Group, State);
    PersistentStates.push_back({*Path, Group, State});
}

bool UOstraAudioPersistencySubsystem::RemovePersistentState(uint32 GroupId, uint32 StateId)
{
    return std::erase_if(PersistentStates, [&](const FOstraAudioPersistentRecord& Record) { return Record.First == GroupId && Record.Second == StateId; }) > 0;
}

void UOstraAudioPersistencySubsystem::AddPersistentEvent(const UAkAudioEvent* Event, int32 OwnerPersistentId)
{
    if (const std::optional<FString> Path = PersistentPathOf(Event))
    {
        // Events are not checked for duplicates, since one event may be recorded for several
        // owners. For events, First is the event's short id and Second its owner's id.
        PersistentEvents.push_back({*Path, Event->GetShortID(), uint32(OwnerPersistentId)});
    }
}

void UOstraAudioPersistencySubsystem::RemovePersistentEvent(const UAkAudioEvent* Event)
{
    if (Event)
    {
        // Matches on the event's id alone, so the records of all its owners go together.
        std::erase_if(PersistentEvents, [ID = Event->GetShortID()](const FOstraAudioPersistentRecord& Record) { return Record.First == ID; });
    }
}

std::vector<FOstraAudioPersistentRecord> UOstraAudioPersistencySubsystem::TakePendingEvents(int32 OwnerPersistentId)
{
    const auto Found = PendingEvents.find(OwnerPersistentId);
    if (Found == PendingEvents.end())
    {
        return {};
    }
    // Moved out and erased, so an owner gets its events once; a second call returns an empty list
    // until another load adds some.
    std::vector<FOstraAudioPersistentRecord> Records = std::move(Found->second);
    PendingEvents.erase(Found);
    return Records;
}

// --- redirects ---

void UOstraAudioPersistencySubsystem::SetRedirectTable(const UDataTable* Table)
{
    // Cleared before the checks, so a null table or one with another row type leaves no redirects.
    Redirects.clear();
    if (!Table || Table->GetRowStruct() != FOstraAudioAssetRedirectorRow::StaticStruct())
    {
        return;
    }
    Table->ForeachRow<FOstraAudioAssetRedirectorRow>("AudioPersistencyRedirects", [this](const FName&, const FOstraAudioAssetRedirectorRow& Row) {
        if (!Row.From.IsNone() && !Row.To.IsNone())
        {
            // Keys are lowered to make the lookup ignore case, while the target keeps its own
            // spelling. A later row with the same source replaces the earlier one.
            Redirects[QS::ToLower(Row.From.ToString())] = Row.To.ToString();
        }
    });
}

bool UOstraAudioPersistencySubsystem::ResolveRedirects(FString& InOutPath) const
{
    bool bReplaced = false;
    // Follows chains: with A to B and B to C, A becomes C. With A to B and B to A, the walk stops
    // at B and returns true. A path redirected to itself stays unchanged and returns false.
    std::set<FString> Visited{QS::ToLower(InOutPath)};
    for (auto Found = Redirects.find(QS::ToLower(InOutPath)); Found != Redirects.end(); Found = Redirects.find(QS::ToLower(InOutPath)))
    {
        // A cycle ends the walk at the last new path.
        if (!Visited.insert(QS::ToLower(Found->second)).second)
        {
            break;
        }
        InOutPath = Found->second;
        bReplaced = true;
    }
    return bReplaced;
}

// --- the game's save ---

void UOstraAudioPersistencySubsystem::OnSaveLoaded()
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    // Without a device the loop runs over an empty list. With one, the conditional yields a copy,
    // so the member list can change during the walk.
    for (const FOstraAudioPersistentRecord& State : Device ? PersistentStates : std::vector<FOstraAudioPersistentRecord>())
    {
        Device->SetState(State.First, State.Second);
    }
}

bool UOstraAudioPersistencySubsystem::Save(SaveArchiveBase& Archive)
{
    FOstraAudioPersistencySaveRecord{PersistentStates, PersistentEvents}.Write(Archive);
    return true;
}

bool UOstraAudioPersistencySubsystem::Load(SaveArchiveBase& Archive)
{
    FOstraAudioPersistencySaveRecord Record;
    if (Archive.GetSaveVersion() < ESaveVersion::AudioPersistencySaves || !Record.Read(Archive))
    {
        // An old save or an unreadable record leaves the current lists untouched and does not fail
        // the whole load.
        return true;
    }
    for (const FOstraAudioPersistentRecord& State : Record.States)
    {
        // Drops an equal pair already held, so loading the same save again does not double the
        // states.
        RemovePersistentState(State.First, State.Second);
        PersistentStates.push_back(State);
    }
    for (const FOstraAudioPersistentRecord& Event : Record.Events)
    {
        PersistentEvents.push_back(Event);
        // Owner id 0 means there is no owner to ask for the event, so it stays in the list but is
        // not queued.
        if (Event.Second != 0)
        {
            PendingEvents[int32(Event.Second)].push_back(Event);
        }
    }
    return true;
}
