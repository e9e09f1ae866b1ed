/*
 * Owns the live map pins and works out, tick by tick, which of them show on the compass and on the
 * world map. The Add methods all end in Store and RemoveMappin undoes it, both broadcasting to
 * listeners. Three registries exist from OnBeginPlay to OnEndPlay; Tick runs them first, then
 * refreshes positions and distances, and finally lets UpdateTargetSets compare each pin with its
 * configuration row, its journal state and what is tracked. Player choices live in Saved, which is
 * written and read as one record and reapplied by PostLoadGame. Path searches towards the tracked
 * quest's pins run in rounds alongside and set display locations.
 */
#include "MappinSystemImpl.h"
#include "Journal.h"
#include "MappinFilter.h"
#include "ObjectiveMappinRegistry.h"
#include "OpenWorldMappinRegistry.h"
#include "QuestStartSpotRegistry.h"
#include "OstraGameUserSettings.h"
#include "OpenWorldContent.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "Quest.h"
#include "QuestSystemInterface.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "VantrelMapSettings.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Court/CourtTagQuestAssetExtension.h"
#include "Interfaces/ServiceInterfaces.h"

#include <algorithm>
#include <cfloat>
#include <optional>
#include <set>

QS_DECLARE_LOG_CATEGORY(LogMappins);
QS_DEFINE_LOG_CATEGORY(LogMappins, Log);

QS_IMPLEMENT_CLASS(UMappinSystemImpl, "VantrelMap", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

namespace
{
// The player's pin and the user's marker are addressed by these fixed guids with index 0, so each
// has one constant identifier. Adding either again replaces the earlier pin in Store. No other pin
// may use these guids.
const FGuid PlayerMappinGuid(0, 0, 0, 1);
const FGuid UserMappinGuid(0, 0, 0, 2);

// The table when its rows are of the row structure the cache reads; otherwise none, with one warning naming it.
template <typename TRow>
UDataTable* LoadMappinCache(const TSoftObjectPtr<UDataTable>& Table)
{
    // A reference left empty in the settings means the table is not used, so it gives none without
    // a warning.
    if (Table.IsNull())
    {
        return nullptr;
    }
    UDataTable* Loaded = Table.LoadSynchronous();
    // FindMappinCacheRow casts rows without looking at their type, so the row structure is tested
    // here, once for the whole table. A structure derived from TRow passes, since its rows can be
    // read as TRow.
    if (Loaded && Loaded->GetRowStruct() && !Loaded->GetRowStruct()->IsChildOf(TRow::StaticStruct()))
    {
        QS_LOG(LogMappins, Warning, "Mappin cache %s holds rows of %s, not %s: the cache stays empty", Table.ToSoftObjectPath().ToString().c_str(),
               Loaded->GetRowStruct()->GetName().c_str(), TRow::StaticStruct()->GetName().c_str());
        return nullptr;
    }
    return Loaded;
}

// The compass range's overrides, registered by the UI: a value from 0 up replaces the town's multiplier or every
// kind's range (world units); a negative one, or none registered, leaves them.
const FConsoleVariableHandle CVarCityCompassDisplayDistanceMultiplierOverride("ov.ui.CityCompassDisplayDistanceMultiplierOverride");
const FConsoleVariableHandle CVarCompassDistanceLimitOverride("ov.ui.CompassDistanceLimitOverride");

// Null when the game instance, the quest subsystem or its journal is missing. The callers that
// look for a tracked quest treat that as no quest being tracked.
UJournal* FindMappinJournal(const UMappinSystemInterface& Mappins)
{
    const UGameInstance* GameInstance = Mappins.GetGameInstance();
    const auto* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    return Quests ? Quests->GetJournal() : nullptr;
}

template <typename TRow>
const TRow* FindMappinCacheRow(const UDataTable* Table, FName RowName)
{
    // The cast is valid only for a table that went through LoadMappinCache with the same TRow.
    // Keep the two template arguments in step when adding a cache.
    return Table ? static_cast<const TRow*>(Table->FindRowUnchecked(RowName)) : nullptr;
}
} // namespace

// --- life cycle ---

UMappinSystemImpl::UMappinSystemImpl() = default;
// Destroying a unique_ptr needs the complete type of what it holds, and the registry headers
// included above supply it.
UMappinSystemImpl::~UMappinSystemImpl() = default;

void UMappinSystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    UMappinSystemInterface::Initialize(Collection);
    LoadSettings();
}

// Everything is loaded synchronously, so the cost falls on initialisation and not on the first pin
// that needs an asset. The containers are cleared before they are filled, so a repeated call keeps
// nothing of earlier settings.
void UMappinSystemImpl::LoadSettings()
{
    const UVantrelMapSettings* Settings = UVantrelMapSettings::GetVantrelMapSettings();
    QuestMappinCache = LoadMappinCache<FQuestMappinCacheRow>(Settings->QuestMappinCache);
    QuestStartMappinCache = LoadMappinCache<FQuestStartMappinCacheRow>(Settings->QuestStartMappinCache);
    OpenWorldMappinCache = LoadMappinCache<FOpenWorldMappinCacheRow>(Settings->OpenWorldMappinCache);
    FastTravelDestinationCache = LoadMappinCache<FFastTravelDestinationCacheRow>(Settings->FastTravelDestinationCache);
    CommunityObjectCache = LoadMappinCache<FCommunityObjectMappinCacheRow>(Settings->CommunityObjectCache);
    MapLabels = LoadMappinCache<FMapLabelRow>(Settings->MapLabels);
    Filters.clear();
    for (const FMappinFilterConfig& Config : Settings->MappinFilters)
    {
        const UClass* Class = Config.Filter.IsNull() ? nullptr : Config.Filter.LoadSynchronous();
        // A filter that is unset or of the wrong class still takes a place, as null, so indices
        // stay in line with the settings. With three filters and the second unset, index 2 still
        // names the third. The class default object is used, so no instance is created or owned.
        Filters.push_back(Class && Class->IsChildOf(UMappinFilter::StaticClass()) ? static_cast<const UMappinFilter*>(Class->GetDefaultObject()) : nullptr);
    }
    const auto LoadIcon = [](const TSoftObjectPtr<UPaperSprite>& Icon) -> const UPaperSprite* { return Icon.IsNull() ? nullptr : Icon.LoadSynchronous(); };
    UnknownMappinIcon = LoadIcon(Settings->UnknownMappinIcon);
    MissingMappinIcon = LoadIcon(Settings->MissingMappinIcon);
    CompletedMappinIcon = LoadIcon(Settings->CompletedMappinIcon);
    ElevationTypeIcons.clear();
    for (const auto& [Type, Icon] : Settings->ElevationTypeIcons)
    {
        ElevationTypeIcons[Type] = LoadIcon(Icon);
    }
    DayPhaseIcons.clear();
    for (const auto& [Type, Icon] : Settings->DayPhaseIcons)
    {
        DayPhaseIcons[Type] = LoadIcon(Icon);
    }
    MappinConfig.clear();
    // The array points at rows inside MappinConfig, so it has to be emptied along with the map. It
    // is filled only after the map is complete.
    ConfigByType.fill(nullptr);
    if (const UDataTable* Config = LoadMappinCache<FMappinConfigRow>(Settings->MappinTypesConfig))
    {
        // Rows are keyed by their kind and not by their row name, so when two rows name the same
        // kind the later one replaces the earlier.
        Config->ForeachRow<FMappinConfigRow>("MappinTypesConfig", [this](FName, const FMappinConfigRow& Row) { MappinConfig[Row.Type] = Row; });
    }
    for (const auto& [Type, Row] : MappinConfig)
    {
        ConfigByType[uint8(Type)] = &Row;
    }
}

// The game instance is going: its pins go without events (end of play announced them when a game ran).
void UMappinSystemImpl::Deinitialize()
{
    // The registries' removals tell no one either.
    OnMappinRemovedFromCompassMulticastDelegate.Clear();
    OnMappinRemovedMulticastDelegate.Clear();
    // The registries go before the pins, because their removals still need the storage and the
    // index in place.
    DestroyRegistries();
    Instances.clear();
    InstanceIndex.Clear();
    for (FMappinIdSet& Set : TargetSets)
    {
        Set.clear();
    }
    UMappinSystemInterface::Deinitialize();
}

void UMappinSystemImpl::OnBeginPlay()
{
    bPlaying = true;
    // Assigning over a live registry would build the new one while the old one still held its
    // pins, and the old one's removals could then take away pins just added under the same
    // identifiers.
    DestroyRegistries();
    ObjectiveRegistry = std::make_unique<FObjectiveMappinRegistry>(*this, FindMappinJournal(*this));
    QuestStartRegistry = std::make_unique<FQuestStartSpotRegistry>(*this);
    OpenWorldRegistry = std::make_unique<FOpenWorldMappinRegistry>(*this);
    // Read once per play session, so a change to the setting takes effect at the next begin of
    // play.
    CityCompassMultiplier = UVantrelMapSettings::GetVantrelMapSettings()->CityCompassDisplayDistanceMultiplier;
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // By now the registries exist, so a load that follows can hand them its switches in
        // PostLoadGame.
        SaveSystem->RegisterSavable(this);
    }
    // Starts the first round of searches. If none can start yet, it leaves bPathRequestsDue set
    // and the tick tries again.
    RunPathToMappinRequests();
}

void UMappinSystemImpl::OnEndPlay()
{
    // Cleared first, so that a path answer arriving during the teardown does not start another
    // round in OnPathToMappinFound.
    bPlaying = false;
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Taken off the save system before Saved is emptied below, so that the emptied choices are
        // not what gets saved.
        SaveSystem->UnregisterSavable(this);
    }
    DestroyRegistries();
    // RemoveMappin moves the last pin into the freed slot, so walking Instances while removing
    // would skip pins. The identifiers are copied first, and the remaining pins then go one by one
    // with their events.
    std::vector<FMappinInstanceId> Ids;
    Ids.reserve(Instances.size());
    for (const auto& Instance : Instances)
    {
        Ids.push_back(Instance->Id);
    }
    for (const FMappinInstanceId Id : Ids)
    {
        RemoveMappin(Id);
    }
    // Only what belongs to the ended game is cleared; the filter choices and the hide-completed
    // flag in Saved stay. The tracked pin is dropped without an untracked event.
    Saved.QuestStartStates.clear();
    Saved.QuestMappinSwitches.clear();
    Saved.UserMappin = {};
    Saved.TrackedMappin = {};
    CancelPathRequests();
}

void UMappinSystemImpl::DestroyRegistries()
{
    ObjectiveRegistry.reset();
    QuestStartRegistry.reset();
    OpenWorldRegistry.reset();
}

// --- adding and removing ---

FMappinInstance* UMappinSystemImpl::Find(FMappinInstanceId Id) const
{
    // The record behind the pointer stays where it is while its pin is stored, even when
    // RemoveMappin changes the pin's slot, because only the shared pointers move.
    const FMappinInstanceIndex::FSlot* Found = InstanceIndex.Find(Id);
    return Found ? Found->Record : nullptr;
}

// Takes over the record and fills in its identity. The identifier is derived from guid and index,
// so one source with one index always leads to the same pin, and a source with several pins has to
// number them differently.
FMappinInstanceId UMappinSystemImpl::Store(std::shared_ptr<FMappinInstance> Instance, const FGuid& Guid, int32 Index)
{
    const FMappinInstanceId Id = FMappinInstanceId::Make(Guid, Index);
    Instance->Id = Id;
    Instance->Guid = Guid;
    // No path has been searched for a new pin yet. OnPathToMappinFound may set a display location
    // later.
    Instance->DisplayLocation = FMappinInstance::UnsetDisplayLocation();
    if (Find(Id))
    {
        // Listeners see one live pin per identifier: the record replaced is announced as removed first.
        RemoveMappin(Id);
    }
    // The slot is the size before push_back, which is where the record is about to land: with five
    // pins stored, the sixth gets slot 5. Index and vector must change together, since
    // RemoveMappin relies on the slot.
    InstanceIndex.Set(Id, {uint32(Instances.size()), Instance.get()});
    Instances.push_back(std::move(Instance));
    const FMappinInstance& Added = *Instances.back();
    // Sent last, because the state look-up and any listener need the pin to be found by its
    // identifier; before the indexing the state would come out as None. The compass event is
    // separate and follows from UpdateTargetSets.
    OnMappinAddedMulticastDelegate.Broadcast(Id, Added.Type, GetMappinInstanceState(Id), Added.bEnabled, Added.GetWorldLocation());
    return Id;
}

FMappinInstanceId UMappinSystemImpl::AddPlayerMappin(const FVector& Location, const FRotator& Rotation)
{
    auto Instance = std::make_shared<FMappinInstance>();
    Instance->Type = EMappinType::Player;
    Instance->Location = Location;
    // Only the yaw is kept, as a flat map has no use for pitch and roll.
    Instance->Rotation = float(Rotation.Yaw);
    Instance->Name = UVantrelMapSettings::GetVantrelMapSettings()->PlayerPositionMappinText;
    Instance->bUseOwnLocation = true;
    return Store(std::move(Instance), PlayerMappinGuid, 0);
}

FMappinInstanceId UMappinSystemImpl::AddUserMappin(const FVector& Location)
{
    auto Instance = std::make_shared<FMappinInstance>();
    Instance->Type = EMappinType::User;
    Instance->Location = Location;
    Instance->Name = UVantrelMapSettings::GetVantrelMapSettings()->UserMarkerMappinText;
    Instance->bUseOwnLocation = true;
    return Store(std::move(Instance), UserMappinGuid, 0);
}

FMappinInstanceId UMappinSystemImpl::AddMappin(EMappinType Type, const FGuid& Guid, int32 Index, const FVector& Location, EMappinDayPhaseType DayPhase,
                                               bool bTimeSensitive, bool bUseOwnLocation)
{
    auto Instance = std::make_shared<FMappinInstance>();
    Instance->Type = Type;
    Instance->Location = Location;
    // The start spot text is used whatever Type is passed. A pin that needs a name of its own has
    // to come through AddQuestMappin or AddOpenWorldMappin.
    Instance->Name = UVantrelMapSettings::GetVantrelMapSettings()->QuestStartMappinText;
    Instance->DayPhase = DayPhase;
    Instance->bTimeSensitive = bTimeSensitive;
    Instance->bUseOwnLocation = bUseOwnLocation;
    return Store(std::move(Instance), Guid, Index);
}

FMappinInstanceId UMappinSystemImpl::AddQuestMappin(EMappinType Type, bool bEnabled, const FGuid& Guid, int32 Index, const FVector& Location,
                                                    const FText& Name, const UMappinAreaType* Area, const FGuid& QuestGuid, const FGuid& ObjectiveGuid,
                                                    EMappinDayPhaseType DayPhase, bool bTimeSensitive, bool bUseOwnLocation)
{
    // The derived record carries the quest and objective guids. GetMappinQuest and the library's
    // GetQuestInfo reach them by downcasting after a test of the kind.
    auto Instance = std::make_shared<FQuestMappinInstance>();
    Instance->Type = Type;
    Instance->bEnabled = bEnabled;
    Instance->Location = Location;
    Instance->Name = Name;
    Instance->Area = Area;
    Instance->QuestGuid = QuestGuid;
    Instance->ObjectiveGuid = ObjectiveGuid;
    Instance->DayPhase = DayPhase;
    Instance->bTimeSensitive = bTimeSensitive;
    Instance->bUseOwnLocation = bUseOwnLocation;
    Instance->System = this;
    return Store(std::move(Instance), Guid, Index);
}

FMappinInstanceId UMappinSystemImpl::AddOpenWorldMappin(const FOpenWorldContentMappin& ContentMappin, int32 Index, const FVector& Location,
                                                        bool bTimeSensitive)
{
    auto Instance = std::make_shared<FOpenWorldMappinInstance>();
    Instance->Type = MappinTypeFromName(ContentMappin.MappinType.ToString());
    Instance->Location = Location;
    Instance->Name = ContentMappin.Description;
    Instance->DayPhase = ContentMappin.DayPhase;
    Instance->bTimeSensitive = bTimeSensitive;
    Instance->bUseOwnLocation = true;
    // The content record's Id becomes the pin's guid, which is how the journal's record is found
    // again from the pin.
    return Store(std::move(Instance), ContentMappin.Id, Index);
}

bool UMappinSystemImpl::RemoveMappin(FMappinInstanceId Id)
{
    for (FMappinIdSet& Set : TargetSets)
    {
        // Erased before the events go out, so a listener that reads a target set no longer finds
        // the pin there.
        Set.erase(Id);
    }
    // Both events are sent for any identifier, whether or not the pin was on the compass or exists
    // at all, so listeners must accept a removal of something they do not know. While they run,
    // the record can still be looked up.
    OnMappinRemovedFromCompassMulticastDelegate.Broadcast(Id);
    OnMappinRemovedMulticastDelegate.Broadcast(Id);
    // Looked up only after the events, because a listener may itself have added or removed pins
    // and so changed slots.
    const FMappinInstanceIndex::FSlot* Found = InstanceIndex.Find(Id);
    if (!Found)
    {
        return false;
    }
    // Copied out, since erasing the index entry ends the life of what Found points to.
    const uint32 Slot = Found->Slot;
    InstanceIndex.Erase(Id);
    // The last pin fills the gap, so removal costs the same however many pins there are. With five
    // pins, removing slot 1 moves slot 4 there, corrects its index entry and leaves four. The last
    // pin itself is only popped: its entry is already erased, so the look-up below would find
    // nothing.
    if (Slot + 1 != Instances.size())
    {
        Instances[Slot] = std::move(Instances.back());
        InstanceIndex.Find(Instances[Slot]->Id)->Slot = Slot;
    }
    Instances.pop_back();
    return true;
}

// --- changing ---

void UMappinSystemImpl::SetMappinInstanceLocation(FMappinInstanceId Id, const FVector& Location)
{
    FMappinInstance* Instance = Find(Id);
    // Setting the same location again sends nothing, so callers may repeat it every tick without
    // waking listeners.
    if (Instance && Instance->Location != Location)
    {
        Instance->Location = Location;
        OnMappinPositionUpdatedMulticastDelegate.Broadcast(Id, Location);
    }
}

void UMappinSystemImpl::SetMappinInstanceLocationAndRotation(FMappinInstanceId Id, const FVector& Location, float Rotation)
{
    SetMappinInstanceLocation(Id, Location);
    // The pin is looked up again because a listener of the position event may have removed it. A
    // change of rotation alone is stored without an event.
    if (FMappinInstance* Instance = Find(Id))
    {
        Instance->Rotation = Rotation;
    }
}

void UMappinSystemImpl::SetMappinInstanceEnabled(FMappinInstanceId Id, bool bEnabled)
{
    FMappinInstance* Instance = Find(Id);
    if (Instance && Instance->bEnabled != bEnabled)
    {
        Instance->bEnabled = bEnabled;
        OnMappinEnabledMulticastDelegate.Broadcast(Id, bEnabled);
    }
}

// The pin does not store its state, so this only announces it. Whether the pin shows is settled by
// the next UpdateTargetSets, which asks the journal itself.
void UMappinSystemImpl::NotifyStateUpdated(FMappinInstanceId Id, EMappinState State)
{
    if (const FMappinInstance* Instance = Find(Id))
    {
        OnMappinStateUpdatedMulticastDelegate.Broadcast(Id, Instance->Type, State);
    }
}

void UMappinSystemImpl::SetOpenWorldMappinAvailable(const FOpenWorldContentMappin& ContentMappin, bool bAvailable)
{
    // Outside play there is no registry and the request is dropped. Quest switches differ: those
    // are kept in Saved.
    if (OpenWorldRegistry)
    {
        OpenWorldRegistry->SetAvailable(ContentMappin, bAvailable);
    }
}

std::vector<FMappinInstanceId> UMappinSystemImpl::FindOpenWorldMappinIds(const FGuid& ContentMappinId) const
{
    return OpenWorldRegistry ? OpenWorldRegistry->FindIds(ContentMappinId) : std::vector<FMappinInstanceId>();
}

void UMappinSystemImpl::ForEachMappinOfObjective(const UQuest* Quest, const FGuid& ObjectiveGuid, const std::function<void(FMappinInstanceId)>& Visitor) const
{
    // A quest being destroyed is refused as well as a null one, since its objectives can no longer
    // be relied on.
    if (!Quest || Quest->IsGarbage() || !ObjectiveRegistry)
    {
        return;
    }
    const auto Objective = std::find_if(Quest->Objectives.begin(), Quest->Objectives.end(), [&](const FObjective& O) { return O.Id == ObjectiveGuid; });
    if (Objective == Quest->Objectives.end())
    {
        return;
    }
    // Follows each reference of the objective to its registry entry and that entry's pins; a
    // reference without an entry has none. Repeated references visit the same pins again, so
    // callers that want each pin once have to drop repeats themselves.
    for (const FMappin& Reference : Objective->Mappins)
    {
        if (const FObjectiveMappinEntry* Entry = ObjectiveRegistry->FindEntry(Reference.Id))
        {
            // The entry's list is walked in place, so a visitor must not add or remove objective
            // pins.
            for (const FMappinInstanceId Id : Entry->Ids)
            {
                Visitor(Id);
            }
        }
    }
}

FName UMappinSystemImpl::GetMappinRequiredKey(EMappinType Type) const
{
    const FMappinConfigRow* Row = FindMappinConfig(Type);
    return Row ? Row->RequiredKey : NAME_None;
}

// --- quest overrides, the marker and the tracked pin ---

void UMappinSystemImpl::SetQuestMappinEnabled(const FGuid& ObjectiveGuid, const FGuid& MappinGuid, bool bEnabled)
{
    // Recorded before the registry is told, so that reapplying can find the new value. It is kept
    // even without a registry, and an earlier switch for the same guid is overwritten.
    Saved.QuestMappinSwitches[MappinGuid] = bEnabled;
    if (ObjectiveRegistry)
    {
        ObjectiveRegistry->ReapplySwitches(ObjectiveGuid);
    }
}

std::optional<bool> UMappinSystemImpl::FindQuestMappinEnabled(const FGuid& MappinGuid) const
{
    const auto Found = Saved.QuestMappinSwitches.find(MappinGuid);
    // Three answers are possible: forced on, forced off, or empty when no switch was ever set.
    // Callers must not read empty as off.
    return Found == Saved.QuestMappinSwitches.end() ? std::nullopt : std::optional<bool>(Found->second);
}

void UMappinSystemImpl::SetQuestStartEnabled(const FGuid& QuestGuid, bool bEnabled)
{
    // The saved form is 1 for on and 2 for off, and PostLoadGame tests for 1. A quest without an
    // entry has had no choice made, which is different from off.
    Saved.QuestStartStates[QuestGuid] = bEnabled ? 1 : 2;
    if (QuestStartRegistry)
    {
        QuestStartRegistry->SetMappinSourceEnabled(QuestGuid, bEnabled);
    }
}

std::optional<uint8> UMappinSystemImpl::FindQuestStartMappinState(const FGuid& QuestGuid) const
{
    const auto Found = Saved.QuestStartStates.find(QuestGuid);
    return Found == Saved.QuestStartStates.end() ? std::nullopt : std::optional<uint8>(Found->second);
}

void UMappinSystemImpl::SetUserMappin(const FVector& Location)
{
    // At most one marker exists. The old one is removed with its events before the new one is
    // added.
    if (IsSetUserMappin())
    {
        UnsetUserMappin();
    }
    Saved.UserMappin = AddUserMappin(Location);
    // Kept besides the pin, because pins themselves are not saved: PostLoadGame rebuilds the
    // marker from this location, and Tick measures the distance to it.
    Saved.UserLocation = Location;
    // Run at once so that the marker joins the target sets without waiting for the next tick.
    UpdateTargetSets();
}

bool UMappinSystemImpl::UnsetUserMappin()
{
    if (!IsSetUserMappin())
    {
        return false;
    }
    // False when the saved identifier had no live pin. The identifier is cleared in either case,
    // so the marker no longer counts as set.
    const bool bRemoved = RemoveMappin(Saved.UserMappin);
    Saved.UserMappin = {};
    return bRemoved;
}

void UMappinSystemImpl::UntrackMappin()
{
    const FMappinInstanceId Was = Saved.TrackedMappin;
    // Cleared before the event, so a listener that asks what is tracked no longer gets the old
    // pin. The old identifier travels in the event, and is an invalid one if nothing was tracked.
    Saved.TrackedMappin = {};
    OnMappinUntrackedDelegate.Broadcast(Was);
}

void UMappinSystemImpl::SetTrackedMappin(FMappinInstanceId Id)
{
    // Not checked against the live pins, so an identifier whose pin has yet to appear can be
    // tracked in advance. Replacing a tracked pin sends only the tracked event for the new one.
    Saved.TrackedMappin = Id;
    OnMappinTrackedDelegate.Broadcast(Id);
}

void UMappinSystemImpl::OnQuestObjectiveUpdated(UQuest* Quest)
{
    if (Quest)
    {
        // Progress on an objective means the quest has begun, so its start spot is switched off,
        // and the choice is saved with the game.
        SetQuestStartEnabled(Quest->Id, false);
    }
}

void UMappinSystemImpl::OnQuestEnded(UQuest* Quest)
{
    if (Quest)
    {
        // Covers a quest that ends without an objective update before it. After one, this writes
        // the same value again.
        SetQuestStartEnabled(Quest->Id, false);
    }
}

// --- the prebuilt tables ---

const FQuestMappinCacheRow* UMappinSystemImpl::FindQuestMappinCacheRow(const FGuid& Guid) const
{
    return FindMappinCacheRow<FQuestMappinCacheRow>(QuestMappinCache, MappinCacheRowName(Guid));
}

const FQuestStartMappinCacheRow* UMappinSystemImpl::FindQuestStartMappinCacheRow(const FGuid& Guid) const
{
    return FindMappinCacheRow<FQuestStartMappinCacheRow>(QuestStartMappinCache, MappinCacheRowName(Guid));
}

const FOpenWorldMappinCacheRow* UMappinSystemImpl::FindOpenWorldMappinCacheRow(const FGuid& Guid) const
{
    return FindMappinCacheRow<FOpenWorldMappinCacheRow>(OpenWorldMappinCache, MappinCacheRowName(Guid));
}

const FFastTravelDestinationCacheRow* UMappinSystemImpl::FindFastTravelDestinationCacheRow(const FGuid& Guid) const
{
    return FindMappinCacheRow<FFastTravelDestinationCacheRow>(FastTravelDestinationCache, MappinCacheRowName(Guid));
}

const FCommunityObjectMappinCacheRow* UMappinSystemImpl::FindCommunityObjectCacheRow(FName RowName) const
{
    // Keyed by the row name itself, unlike the tables above, whose row names are derived from a
    // guid.
    return FindMappinCacheRow<FCommunityObjectMappinCacheRow>(CommunityObjectCache, RowName);
}

bool UMappinSystemImpl::GetMappinFastTravelDestination(FMappinInstanceId Id, FVector& OutLocation, FRotator& OutRotation) const
{
    // Zeroed first, so a failed call leaves defined values behind.
    OutLocation = FVector::ZeroVector();
    OutRotation = FRotator::ZeroRotator();
    const FMappinInstance* Instance = Find(Id);
    if (!Instance)
    {
        return false;
    }
    // The row is found by the pin's guid, so pins of one source share a destination.
    if (const FFastTravelDestinationCacheRow* Row = FindFastTravelDestinationCacheRow(Instance->Guid))
    {
        OutLocation = Row->DestinationLocation;
        OutRotation = Row->DestinationRotation;
    }
    else
    {
        // A pin without a prepared destination offers its own location with zero rotation, and the
        // call still succeeds. A true result therefore does not prove that the pin is a fast
        // travel point.
        OutLocation = Instance->Location;
    }
    return true;
}

void UMappinSystemImpl::ForEachFastTravelDestination(const std::function<void(const FFastTravelDestinationCacheRow&)>& Visitor) const
{
    if (FastTravelDestinationCache)
    {
        FastTravelDestinationCache->ForeachRow<FFastTravelDestinationCacheRow>("ForEachFastTravelDestination",
                                                                              [&](FName, const FFastTravelDestinationCacheRow& Row) { Visitor(Row); });
    }
}

void UMappinSystemImpl::GetMapLabels(std::vector<FMapLabelRow>& OutRows) const
{
    if (MapLabels)
    {
        // Rows are appended, so whatever OutRows already held stays in front of them.
        MapLabels->ForeachRow<FMapLabelRow>("GetMapLabels", [&](FName, const FMapLabelRow& Row) { OutRows.push_back(Row); });
    }
}

// --- queries ---

const FMappinConfigRow* UMappinSystemImpl::FindMappinConfig(EMappinType Type) const
{
    // Indexed by the kind's number, so the look-up costs no search even once per pin and tick.
    // Null means the kind has no row, and callers choose their own default: shown on map and
    // compass, but not clamped.
    return ConfigByType[uint8(Type)];
}

const FMappinInstance* UMappinSystemImpl::FindMappinInstance(FMappinInstanceId Id) const { return Find(Id); }

const FMappinIdSet& UMappinSystemImpl::GetMappinInstancesForTarget(EMappinTarget Target) const
{
    // A reference has to be returned for any value, so one outside the targets is left to the
    // interface's own implementation.
    return uint8(Target) < uint8(EMappinTarget::Count) ? TargetSets[uint8(Target)] : UMappinSystemInterface::GetMappinInstancesForTarget(Target);
}

EMappinType UMappinSystemImpl::GetMappinInstanceType(FMappinInstanceId Id) const
{
    const FMappinInstance* Instance = Find(Id);
    return Instance ? Instance->Type : EMappinType::None;
}

// Needs a live pin too: a tracked identifier that is still waiting for its pin answers false here,
// though it stays tracked.
bool UMappinSystemImpl::IsTrackedMappin(FMappinInstanceId Id) const { return Id.IsValid() && Id == Saved.TrackedMappin && Find(Id); }

bool UMappinSystemImpl::IsAreaMappinInstance(FMappinInstanceId Id) const
{
    const FMappinInstance* Instance = Find(Id);
    return Instance && Instance->IsAreaMappin();
}

FVector UMappinSystemImpl::GetMappinInstanceLocation(FMappinInstanceId Id) const
{
    const FMappinInstance* Instance = Find(Id);
    return Instance ? Instance->Location : FVector::ZeroVector();
}

FVector UMappinSystemImpl::GetMappinInstanceDisplayLocation(FMappinInstanceId Id) const
{
    const FMappinInstance* Instance = Find(Id);
    return Instance ? Instance->GetWorldLocation() : FVector::ZeroVector();
}

const UMappinAreaType* UMappinSystemImpl::GetMappinInstanceArea(FMappinInstanceId Id) const
{
    const FMappinInstance* Instance = Find(Id);
    return Instance ? Instance->GetArea() : nullptr;
}

EMappinState UMappinSystemImpl::GetMappinInstanceState(FMappinInstanceId Id) const
{
    if (!Find(Id))
    {
        return EMappinState::None;
    }
    const UGameInstance* GameInstance = GetGameInstance();
    const auto* Journal = GameInstance ? GameInstance->GetSubsystem<UOpenWorldJournalInterface>() : nullptr;
    // Without a journal nothing can lock or hide a pin, so it counts as Regular. UpdateTargetSets
    // uses the same fallback, which keeps the state in events in line with visibility.
    return Journal ? Journal->GetMappinState(Id) : EMappinState::Regular;
}

void UMappinSystemImpl::UpdatePlayerMappin()
{
    // Searches all pins for one of the player's kind, in contrast to MovePlayerMappinToPawn, which
    // goes by the fixed identifier and suits the tick.
    const auto Player = std::find_if(Instances.begin(), Instances.end(), [](const auto& Instance) { return Instance->Type == EMappinType::Player; });
    const UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    if (Player == Instances.end() || !Pawn)
    {
        return;
    }
    const USceneComponent* Root = Pawn->GetRootComponent();
    // A pawn without a root component puts the pin at the origin here, while the per-tick variant
    // leaves it where it was.
    SetMappinInstanceLocationAndRotation((*Player)->Id, Root ? Root->GetComponentLocation() : FVector::ZeroVector(),
                                         Root ? float(Root->GetComponentRotation().Yaw) : 0.0f);
}

void UMappinSystemImpl::MovePlayerMappinToPawn()
{
    // The player's pin has one identifier, so following the pawn costs one look-up a tick.
    static const FMappinInstanceId PlayerMappinId = FMappinInstanceId::Make(PlayerMappinGuid, 0);
    const UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    const USceneComponent* Root = Pawn ? Pawn->GetRootComponent() : nullptr;
    if (Root && Find(PlayerMappinId))
    {
        SetMappinInstanceLocationAndRotation(PlayerMappinId, Root->GetComponentLocation(), float(Root->GetComponentRotation().Yaw));
    }
}

void UMappinSystemImpl::ForEachMappin(const std::function<void(FMappinInstanceId, const FVector&, const FRotator&)>& Callback) const
{
    std::vector<const FMappinInstance*> Sorted;
    Sorted.reserve(Instances.size());
    for (const auto& Instance : Instances)
    {
        Sorted.push_back(Instance.get());
    }
    // Slots are reshuffled by removals, so the order in Instances depends on history. Sorting by
    // identifier makes the visiting order depend only on which pins exist. The callback must not
    // remove pins, as it is fed from plain pointers.
    std::sort(Sorted.begin(), Sorted.end(), [](const FMappinInstance* A, const FMappinInstance* B) { return A->Id < B->Id; });
    for (const FMappinInstance* Instance : Sorted)
    {
        Callback(Instance->Id, Instance->Location, FRotator(0.0, Instance->GetRotation(), 0.0));
    }
}

void UMappinSystemImpl::AddCityAreaBounds(const FVector& Origin, const FVector& Extent, double Radius) { CityBounds = {Origin, Extent, Radius}; }

EMappinType UMappinSystemImpl::GetMapContentRegistryEntry(FName Reference) const
{
    const EMappinType Type = MappinTypeFromName(Reference.ToString());
    // A name can convert to a number beyond the enumerators; it becomes None, so callers get a
    // usable kind.
    return uint8(Type) < uint8(EMappinType::Count) ? Type : EMappinType::None;
}

// --- the tracked quest's pins and their paths ---

std::vector<FMappinInstanceId> UMappinSystemImpl::GetTrackedQuestMapPins() const
{
    std::vector<FMappinInstanceId> Ids;
    GetTrackedQuestMapPins(Ids);
    return Ids;
}

void UMappinSystemImpl::GetTrackedQuestMapPins(std::vector<FMappinInstanceId>& OutIds) const
{
    OutIds.clear();
    const UJournal* Journal = FindMappinJournal(*this);
    const UQuest* Quest = Journal ? Journal->GetTrackedQuest() : nullptr;
    if (!Quest)
    {
        return;
    }
    // Only the tracked objective counts here, whereas the path searches below cover every active
    // objective of the quest.
    ForEachMappinOfObjective(Quest, Journal->GetTrackedObjectiveGuid(), [&OutIds](FMappinInstanceId Id) {
        if (std::find(OutIds.begin(), OutIds.end(), Id) == OutIds.end())
        {
            OutIds.push_back(Id);
        }
    });
}

UQuest* UMappinSystemImpl::GetMappinQuest(FMappinInstanceId Id) const
{
    const FMappinInstance* Instance = Find(Id);
    if (!Instance || Instance->GetKind() != EMappinInstanceKind::Quest)
    {
        return nullptr;
    }
    const UGameInstance* GameInstance = GetGameInstance();
    const auto* QuestJournal = GameInstance ? GameInstance->GetSubsystem<UQuestJournalInterface>() : nullptr;
    // The kind test above makes the downcast valid. A quest the journal does not know gives
    // whatever its look-up returns for an unknown guid.
    return QuestJournal ? QuestJournal->GetQuestByGuid(static_cast<const FQuestMappinInstance*>(Instance)->QuestGuid) : nullptr;
}

bool UMappinSystemImpl::IsCourtMappin(FMappinInstanceId Id) const { return FCourtTagQuestAssetExtension::Find(GetMappinQuest(Id)) != nullptr; }

// Runs one round: a search for each visited pin of the tracked quest's active objectives. The
// round ends when OnPathToMappinFound has received its last answer, which starts the next, so the
// display locations keep following the player.
void UMappinSystemImpl::RunPathToMappinRequests()
{
    bPathRequestsDue = false;
    bool bRequested = false;
    const UJournal* Journal = FindMappinJournal(*this);
    const UQuest* Quest = Journal ? Journal->GetTrackedQuest() : nullptr;
    // A quest that has succeeded or failed needs no more guidance, and no searches are made for
    // it.
    if (Quest && Quest->State != EQuestState::EQS_Success && Quest->State != EQuestState::EQS_Failure)
    {
        for (const FObjective& Objective : Quest->Objectives)
        {
            if (Objective.State != EObjectiveState::EOS_Active)
            {
                continue;
            }
            ForEachMappinOfObjective(Quest, Objective.Id, [&](FMappinInstanceId Id) {
                const FMappinInstance* Instance = Find(Id);
                const uint32 QueryId = Instance ? RequestNavigationPath(Instance->Location) : 0;
                if (QueryId != 0)
                {
                    // Keyed by query, because the answer brings back only that number. The pin is
                    // kept as an identifier and not as a pointer, since it may be removed while
                    // the search runs.
                    PathRequests[QueryId] = Id;
                    bRequested = true;
                }
            });
        }
    }
    // If nothing was started, no answer will ever come to begin the next round, so the tick has to
    // ask again. If even one search runs, its answer carries the cycle on and the tick stays out
    // of it.
    bPathRequestsDue = !bRequested;
}

uint32 UMappinSystemImpl::RequestNavigationPath(const FVector& Location)
{
    UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(World);
    // Zero stands for "no search started" throughout; RunPathToMappinRequests records only other
    // numbers.
    if (!Pawn || !Navigation)
    {
        return 0;
    }
    const FNavAgentProperties Agent;
    // Without navigation data no search can start: asked again later, without the search's complaint each tick.
    if (!Navigation->GetNavDataForProps(Agent, Pawn->GetActorLocation()))
    {
        return 0;
    }
    FPathFindingQuery Query;
    Query.Querier = Pawn;
    Query.StartLocation = Pawn->GetActorLocation();
    Query.EndLocation = Location;
    // The search starts at the pawn's place now and answers later through the callback. Queries
    // still open at the end of play are withdrawn by CancelPathRequests.
    return Navigation->FindPathAsync(Agent, std::move(Query), FNavPathQueryDelegate::CreateUObject(this, &UMappinSystemImpl::OnPathToMappinFound));
}

FVector UMappinSystemImpl::DisplayLocationFromPath(const std::vector<FNavPathPoint>& Points)
{
    // Lifts the display location 50 units above the path, which runs along the ground.
    const FVector Raise(0.0, 0.0, 50.0);
    for (size_t I = 1; I < Points.size(); ++I)
    {
        // Looks for the first off-mesh link, a jump between separate parts of the navigation mesh,
        // that begins more than 25 units from the path's start (625 is 25 squared). One 20 units
        // away gives 400 and is passed over, as the player is practically at it; one 30 units away
        // gives 900 and is taken.
        if (Points[I].IsOffMeshLinkStart() && FVector::DistSquared(Points[I].Location, Points[0].Location) > 625.0)
        {
            // Halfway across the link: from (100, 0, 0) to (200, 0, 0) the pin shows at (150, 0,
            // 50). When the link's start is the last point there is no far end to average with, so
            // the start alone is raised.
            return I + 1 < Points.size() ? (Points[I].Location + Points[I + 1].Location) * 0.5 + Raise : Points[I].Location + Raise;
        }
    }
    // A path without such a link, or with fewer than two points, gives no display location.
    return FMappinInstance::UnsetDisplayLocation();
}

void UMappinSystemImpl::OnPathToMappinFound(uint32 QueryId, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path)
{
    const auto Found = PathRequests.find(QueryId);
    // A query no longer listed was cancelled or belongs to an earlier session, and its answer is
    // ignored.
    if (Found == PathRequests.end())
    {
        return;
    }
    // Copied before the erase, which would leave the iterator invalid.
    const FMappinInstanceId Id = Found->second;
    PathRequests.erase(Found);
    if (FMappinInstance* Instance = Find(Id))
    {
        // A failed search also clears what an earlier round had set, so the pin does not go on
        // showing a link that may no longer lie on the way.
        Instance->DisplayLocation = Result == ENavigationQueryResult::Success && Path ? DisplayLocationFromPath(Path->GetPathPoints())
                                                                                        : FMappinInstance::UnsetDisplayLocation();
    }
    // Only the last answer of a round gets here with the map empty: of three searches, the third
    // starts the next round. After the end of play bPlaying stops the cycle.
    if (PathRequests.empty() && bPlaying)
    {
        RunPathToMappinRequests();
    }
}

void UMappinSystemImpl::CancelPathRequests()
{
    if (UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(GetWorld()))
    {
        for (const auto& [QueryId, Id] : PathRequests)
        {
            Navigation->RemovePendingAsyncQuery(QueryId);
        }
    }
    // With the list empty, an answer that still arrives is ignored, and clearing the flag below
    // keeps the tick from starting a new round.
    PathRequests.clear();
    bPathRequestsDue = false;
}

// --- the tick ---

FVector UMappinSystemImpl::GetPlayerLocation() const
{
    const UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    return Pawn ? Pawn->GetActorLocation() : FVector::ZeroVector();
}

void UMappinSystemImpl::Tick(float DeltaTime)
{
    // The registries run before everything else, so pins they add, move or remove this tick are
    // already counted in the distances and target sets below.
    if (OpenWorldRegistry)
    {
        OpenWorldRegistry->Tick();
    }
    if (ObjectiveRegistry)
    {
        ObjectiveRegistry->Tick();
    }
    if (QuestStartRegistry)
    {
        QuestStartRegistry->Tick();
    }
    if (bPathRequestsDue)
    {
        RunPathToMappinRequests();
    }
    // Taken once, so all pins and both cancelling tests below measure from the same point.
    const FVector Player = GetPlayerLocation();
    MovePlayerMappinToPawn();
    for (const auto& Instance : Instances)
    {
        // Has to come before UpdateTargetSets, whose compass range test reads the squared distance
        // stored in each pin. The elevation arrows rely on the height difference in the same way.
        Instance->UpdateRelativeToPlayer(Player);
    }
    const double Cancelling = UVantrelMapSettings::GetVantrelMapSettings()->TrackedMappinCancellingDistance;
    // Both sides are squared, which spares a root: at a cancelling distance of 300 the marker goes
    // once the square is under 90,000. The comparison is strict, so a setting of 0 cancels
    // nothing. It stands outside the loop above because removing a pin rearranges Instances.
    if (IsSetUserMappin() && FVector::DistSquared(Saved.UserLocation, Player) < Cancelling * Cancelling)
    {
        UnsetUserMappin();
    }
    // A tracked identifier that names no pin (yet) cancels nothing: it stays tracked until its pin is back.
    const FMappinInstance* Tracked = IsAnyMappinTracked() ? Find(Saved.TrackedMappin) : nullptr;
    // Arriving ends only the tracking. Unlike the user's marker, the pin itself stays.
    if (Tracked && FVector::DistSquared(Tracked->Location, Player) < Cancelling * Cancelling)
    {
        UntrackMappin();
    }
    UpdateTargetSets();
}

void UMappinSystemImpl::CollectTrackedReferenceGuids()
{
    TrackedReferenceGuids.clear();
    const UJournal* Journal = FindMappinJournal(*this);
    const UQuest* Quest = Journal ? Journal->GetTrackedQuest() : nullptr;
    if (!Quest || Quest->State == EQuestState::EQS_Success || Quest->State == EQuestState::EQS_Failure)
    {
        return;
    }
    for (const FObjective& Objective : Quest->Objectives)
    {
        if (Objective.State == EObjectiveState::EOS_Active)
        {
            for (const FMappin& Reference : Objective.Mappins)
            {
                // The same guid may be listed twice; that does no harm, since UpdateTargetSets
                // only asks whether a guid is present.
                TrackedReferenceGuids.push_back(Reference.Id);
            }
        }
    }
}

void UMappinSystemImpl::UpdateTargetSets()
{
    // Collected once per pass, so that each pin needs just a search of this short list and no walk
    // through the quest.
    CollectTrackedReferenceGuids();
    const UGameInstance* GameInstance = GetGameInstance();
    const auto* Journal = GameInstance ? GameInstance->GetSubsystem<UOpenWorldJournalInterface>() : nullptr;
    // The loop walks Instances directly, so a listener of the compass events sent below must not
    // add or remove pins.
    for (const auto& Pointer : Instances)
    {
        FMappinInstance& Instance = *Pointer;
        // Being tracked overrides the configuration's rules. The tracked pin is forced even when
        // disabled, whereas pins of the tracked quest's active objectives are forced only while
        // enabled.
        const bool bForced = (Saved.TrackedMappin.IsValid() && Instance.Id == Saved.TrackedMappin) ||
                             (Instance.bEnabled && std::find(TrackedReferenceGuids.begin(), TrackedReferenceGuids.end(), Instance.Guid) != TrackedReferenceGuids.end());
        const FMappinConfigRow* Row = FindMappinConfig(Instance.Type);
        // Asked only when a rule does not hide the pin already.
        std::optional<EMappinState> State;
        for (uint8 Target = 0; Target < uint8(EMappinTarget::Count); ++Target)
        {
            const bool bCompass = Target == uint8(EMappinTarget::Compass);
            bool bHidden = false;
            // A kind without a row has no rules to apply, so neither the enabled flag nor the
            // distance hides such a pin; only its state can.
            if (Row && !bForced)
            {
                const double Range = Row->CompassVisibilityMaxDistance;
                // The distance counts for the compass alone. With a range of 5000, a pin 6000 away
                // compares 36,000,000 with 25,000,000 and leaves the compass, yet stays on the
                // world map. The stored distance ignores height.
                bHidden = !Instance.bEnabled ||
                          (bCompass ? !Row->bVisibleInCompass || (Row->CompassVisibilityDistanceLimit && Instance.DistanceSquared2D > Range * Range)
                                    : !Row->bVisibleInMap);
            }
            if (!bHidden)
            {
                // Asked at most once per pin and then shared by both targets, as the journal
                // look-up is the costly part.
                if (!State)
                {
                    State = Journal ? Journal->GetMappinState(Instance.Id) : EMappinState::Regular;
                }
                // These two states hide the pin from each target, even when it is tracked.
                bHidden = *State == EMappinState::Locked || *State == EMappinState::Invisible;
            }
            FMappinIdSet& Set = TargetSets[Target];
            const uint8 Bit = uint8(1u << Target);
            const bool bMember = (Instance.TargetMask & Bit) != 0;
            // Holds when the pin is hidden and no member, or shown and already a member; either
            // way nothing changed. Sets and events are therefore touched only on a transition.
            if (bHidden == !bMember)
            {
                continue;
            }
            // The bit is known to be wrong at this point, so flipping it is enough. The mask
            // mirrors set membership and spares a set look-up per pin and target; whoever changes
            // one has to change the other.
            Instance.TargetMask ^= Bit;
            if (bHidden)
            {
                Set.erase(Instance.Id);
                if (bCompass)
                {
                    OnMappinRemovedFromCompassMulticastDelegate.Broadcast(Instance.Id);
                }
            }
            else
            {
                Set.insert(Instance.Id);
                if (bCompass)
                {
                    // State surely holds a value here, since a pin cannot come out as shown
                    // without having been asked for it. Only the compass has events; the world
                    // map's users read its set.
                    OnMappinAddedToCompassMulticastDelegate.Broadcast(Instance.Id, Instance.Type, *State, Instance.bEnabled, Instance.GetWorldLocation());
                }
            }
        }
    }
}

// --- saving ---

bool UMappinSystemImpl::Save(SaveArchiveBase& Archive) { return Saved.Write(Archive); }

bool UMappinSystemImpl::Load(SaveArchiveBase& Archive)
{
    // Read into a copy: a refused record leaves the running state whole, and fields an older save lacks keep theirs.
    FMappinSystemSaveRecord Record = Saved;
    if (!Record.Read(Archive))
    {
        return false;
    }
    // Only the data is exchanged here. Live pins and registries follow in PostLoadGame.
    Saved = std::move(Record);
    return true;
}

bool UMappinSystemImpl::PostLoadGame()
{
    // The registries were made before the load: they take the loaded game's switches and start-spot choices.
    if (QuestStartRegistry)
    {
        for (const auto& [QuestGuid, State] : Saved.QuestStartStates)
        {
            // The inverse of the coding in SetQuestStartEnabled: 1 is on, and any other value
            // counts as off.
            QuestStartRegistry->SetMappinSourceEnabled(QuestGuid, State == 1);
        }
    }
    if (ObjectiveRegistry)
    {
        // Comes before the switches, so that they are applied to the objectives active in the
        // loaded game.
        ObjectiveRegistry->Refresh();
        // Walks a copy of the list, because reapplying switches works on the registry that owns it
        // and could change it underway.
        for (const FGuid& ObjectiveGuid : std::vector<FGuid>(ObjectiveRegistry->GetActiveObjectives()))
        {
            ObjectiveRegistry->ReapplySwitches(ObjectiveGuid);
        }
    }
    if (IsSetUserMappin())
    {
        // The loaded identifier names a marker whose pin was not saved, so the pin is made anew
        // from the saved location. If the running game still has a marker, Store removes it first,
        // as both share one identifier.
        Saved.UserMappin = AddUserMappin(Saved.UserLocation);
    }
    return true;
}

// --- filters and visibility rules ---

void UMappinSystemImpl::SetCurrentFilterIndex(int32 Value)
{
    // With four filters, -1 becomes 0 and 9 becomes 3. An empty list is handled apart, because the
    // upper bound would then be -1 and clamp requires the lower bound not to exceed it.
    Saved.CurrentFilterIndex = Filters.empty() ? 0 : uint8(std::clamp(Value, 0, int32(Filters.size()) - 1));
    OnFiltersChangedDelegate.Broadcast();
}

void UMappinSystemImpl::SetMappinFilteredInCustomFilter(EMappinType MappinType, bool bFiltered)
{
    // The set holds the filtered kinds, and an entry added twice or removed when absent changes
    // nothing. The event below is sent in those cases too.
    bFiltered ? void(Saved.FilteredTypes.insert(MappinType)) : void(Saved.FilteredTypes.erase(MappinType));
    OnFiltersChangedDelegate.Broadcast();
}

void UMappinSystemImpl::SetMappinStateInCustomFilter(EMappinState MappinState, bool bFiltered)
{
    bFiltered ? void(Saved.FilteredStates.insert(MappinState)) : void(Saved.FilteredStates.erase(MappinState));
    OnFiltersChangedDelegate.Broadcast();
}

bool UMappinSystemImpl::HasCustomStateTisplay(EMappinType MappinType, EMappinState MappinState) const
{
    const FMappinConfigRow* Row = FindMappinConfig(MappinType);
    return Row && Row->HasStateIcon(MappinState);
}

bool UMappinSystemImpl::ToggleDisplayingCompletedMappins()
{
    Saved.bHideCompleted = !Saved.bHideCompleted;
    // Returns the hide flag as it now stands, so true means completed pins are hidden from here
    // on. No filter event is sent, and the caller has to refresh its own view.
    return Saved.bHideCompleted;
}

void UMappinSystemImpl::SetCurrentZoom(float NewZoom)
{
    const UVantrelMapSettings* Settings = UVantrelMapSettings::GetVantrelMapSettings();
    // The inner min keeps the bounds in order when the settings have the minimum above the
    // maximum, which clamp does not allow. With 2 as minimum and 1 as maximum, every zoom becomes
    // 1.
    CurrentZoom = std::clamp(NewZoom, std::min(Settings->MinZoom, Settings->MaxZoom), Settings->MaxZoom);
}

FText UMappinSystemImpl::GetMappinTypeLongDescription(EMappinType Type) const
{
    const FMappinConfigRow* Row = FindMappinConfig(Type);
    return Row ? Row->LongDescription : FText();
}

const UPaperSprite* UMappinSystemImpl::GetMappinImage(FMappinInstanceId Id, EMappinState State) const
{
    const FMappinConfigRow* Row = FindMappinConfig(GetMappinInstanceType(Id));
    // The kind's own icon for the state comes first and is loaded on demand. After that only
    // Unknown has a common icon; other states give null and the caller has to cope with it.
    if (Row && Row->HasStateIcon(State))
    {
        return Row->States.at(State).Icon.LoadSynchronous();
    }
    return State == EMappinState::Unknown ? UnknownMappinIcon : nullptr;
}

const UMappinFilter* UMappinSystemImpl::GetCurrentFilter() const
{
    const size_t Index = size_t(Saved.CurrentFilterIndex);
    // The index may come from a save made with more filters than there are now, so it is checked
    // against the list. Null also stands for a filter that could not be loaded.
    return Index < Filters.size() ? Filters[Index] : nullptr;
}

const UPaperSprite* UMappinSystemImpl::GetElevationTypeIcon(EMappinElevationType Type) const
{
    const auto Found = ElevationTypeIcons.find(Type);
    return Found != ElevationTypeIcons.end() ? Found->second : nullptr;
}

const UPaperSprite* UMappinSystemImpl::GetDayPhaseIcon(EMappinDayPhaseType Type) const
{
    const auto Found = DayPhaseIcons.find(Type);
    return Found != DayPhaseIcons.end() ? Found->second : nullptr;
}

bool UMappinSystemImpl::IsMappinVisibleInCompass(EMappinType Type) const
{
    const FMappinConfigRow* Row = FindMappinConfig(Type);
    // A kind without a row is shown. Clamping takes the opposite default: without a row the
    // position is not clamped.
    return !Row || Row->bVisibleInCompass;
}

bool UMappinSystemImpl::IsMappinPositionClampedInCompass(EMappinType Type) const
{
    const FMappinConfigRow* Row = FindMappinConfig(Type);
    return Row && Row->bClampPositionInCompass;
}

bool UMappinSystemImpl::IsMappinInstanceVisibleInCompass(FMappinInstanceId Id) const
{
    // The tracked pin counts as visible whatever its kind's row says, and the clamping query below
    // makes the same exception.
    return IsTrackedMappin(Id) || IsMappinVisibleInCompass(GetMappinInstanceType(Id));
}

bool UMappinSystemImpl::IsMappinInstancePositionClampedInCompass(FMappinInstanceId Id) const
{
    return IsTrackedMappin(Id) || IsMappinPositionClampedInCompass(GetMappinInstanceType(Id));
}

float UMappinSystemImpl::GetMappinCompassVisibilityMaxDistance(FMappinInstanceId Id) const
{
    const FMappinConfigRow* Row = FindMappinConfig(GetMappinInstanceType(Id));
    if (!Row || !Row->CompassVisibilityDistanceLimit)
    {
        // Stands for no limit: compared with any real distance, it keeps the pin in range.
        return FLT_MAX;
    }
    // The town's range is its radius less 2100, whole units, squared in 64 bits (a radius of 60,000 squares beyond
    // 32 bits). Without a town as large as that (none told its bounds) no pin is inside one. The console's overrides
    // count from 0 up; a negative one leaves the rule as it is.
    const int64 CityRange = int64(CityBounds.SphereRadius - 2100.0);
    // Measured flat and from the display location, so a pin shown at a link on its path counts by
    // where it appears.
    const double DistanceSquared = FVector::DistSquared2D(GetMappinInstanceDisplayLocation(Id), CityBounds.Origin);
    const float CityOverride = CVarCityCompassDisplayDistanceMultiplierOverride.GetFloat(-1.0f);
    const float CityMultiplier = CityOverride >= 0.0f ? CityOverride : CityCompassMultiplier;
    // A radius of 10,100 gives a range of 8000. A pin 7000 from the centre compares 49 million
    // with 64 million and gets the town's multiplier; one 9000 away gets 1.
    const float Multiplier = CityRange > 0 && DistanceSquared < double(CityRange * CityRange) ? CityMultiplier : 1.0f;
    const float LimitOverride = CVarCompassDistanceLimitOverride.GetFloat(-1.0f);
    // The console's limit replaces only the row's figure and is still multiplied: a limit of
    // 30,000 with a multiplier of 0.5 gives 15,000 inside the town.
    return Multiplier * (LimitOverride >= 0.0f ? LimitOverride : Row->CompassVisibilityMaxDistance);
}

bool UMappinSystemImpl::IsMappinVisibleInMap(EMappinType Type) const
{
    const FMappinConfigRow* Row = FindMappinConfig(Type);
    return !Row || Row->bVisibleInMap;
}

void UMappinSystemImpl::GetMappinVisibilityZoomMinMax(EMappinType Type, float& OutMin, float& OutMax) const
{
    const FMappinConfigRow* Row = FindMappinConfig(Type);
    OutMin = Row ? Row->MapVisibilityMinZoom : 0.0f;
    OutMax = Row ? Row->MapVisibilityMaxZoom : 1.0f;
}

EMappinElevationType UMappinSystemImpl::GetMappinInstanceElevationType(FMappinInstanceId Id) const
{
    const FMappinInstance* Instance = Find(Id);
    // The player's pin is the point heights are compared with, and the user's marker is placed by
    // hand, so neither gets an arrow.
    if (!Instance || Instance->Type == EMappinType::Player || Instance->Type == EMappinType::User)
    {
        return EMappinElevationType::None;
    }
    const float Overlay = UVantrelMapSettings::GetVantrelMapSettings()->MappinVerticalOverlayDetectionDistance;
    // A positive difference means that the pin lies lower than the player. The threshold itself
    // counts: with 300, a difference of 300 is Below, 299 is None and -300 is Above.
    return Instance->HeightDifference >= Overlay    ? EMappinElevationType::Below
           : Instance->HeightDifference <= -Overlay ? EMappinElevationType::Above
                                                    : EMappinElevationType::None;
}

FLinearColor UMappinSystemImpl::GetMappinColor(EMappinType Type, EMappinState State) const
{
    const FMappinConfigRow* Row = FindMappinConfig(Type);
    if (Row && Row->ColorOverrides.contains(State))
    {
        return Row->ColorOverrides.at(State);
    }
    // Without an override completed pins are greyed and partly transparent, and all others are
    // opaque white. GetMappinColorForState knows no such grey and falls back to white for
    // completed pins too.
    return State == EMappinState::Completed ? FLinearColor{0.313989f, 0.313989f, 0.313989f, 0.6f} : FLinearColor{1.0f, 1.0f, 1.0f, 1.0f};
}

bool UMappinSystemImpl::IsMappinVisibleForDifficultySettings(const FMappinConfigRow& Row, EMappinState State)
{
    const UVantrelMapSettings* Settings = UVantrelMapSettings::GetVantrelMapSettings();
    // Picks the one setting that governs the pin; the order of the tests is its precedence.
    const auto Governing = [&]() -> std::optional<EOstraSetting> {
        // Undiscovered pins follow their own setting whatever their kind, provided the row has an
        // icon for that state. Without the icon they are judged by kind like the rest.
        if (State == EMappinState::Unknown && Row.HasStateIcon(EMappinState::Unknown))
        {
            return EOstraSetting::Game_Difficulty_ActivityMarkers_Undiscovered;
        }
        const std::pair<const std::set<EMappinType>*, EOstraSetting> Kinds[] = {
            {&Settings->QuestStartMappinTypesForDifficultyFilter, EOstraSetting::Game_Difficulty_ActivityMarkers_QuestStart},
            {&Settings->MerchantMappinTypesForDifficultyFilter, EOstraSetting::Game_Difficulty_ActivityMarkers_Merchant},
            {&Settings->NanoPoiMappinTypesForDifficultyFilter, EOstraSetting::Game_Difficulty_ActivityMarkers_Minor},
            {&Settings->FlavourMappinTypesForDifficultyFilter, EOstraSetting::Game_Difficulty_ActivityMarkers_Flavour},
        };
        // The first set containing the kind decides, so a kind listed under both quest starts and
        // merchants obeys the quest start setting.
        for (const auto& [Types, Setting] : Kinds)
        {
            if (Types->contains(Row.Type))
            {
                return Setting;
            }
        }
        return std::nullopt;
    };
    const std::optional<EOstraSetting> Setting = Governing();
    if (!Setting)
    {
        // A kind that no setting governs is shown at every difficulty.
        return true;
    }
    const UOstraGameUserSettings* UserSettings = GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
    float Value = 0.0f;
    // For a governed kind it is the other way round: if the user settings are missing or the value
    // cannot be read, the pin is not shown. Any value other than zero counts as on.
    return UserSettings && UserSettings->GetSetting(*Setting, Value) && Value != 0.0f;
}

FSlateColor UMappinSystemImpl::GetMappinColorForState(const FMappinConfigRow& Row, EMappinState State)
{
    const auto Found = Row.ColorOverrides.find(State);
    return FSlateColor(Found != Row.ColorOverrides.end() ? Found->second : FLinearColor::White());
}

TSoftObjectPtr<UPaperSprite> UMappinSystemImpl::GetMappinTextureForState(const FMappinConfigRow& Row, EMappinState State)
{
    if (const auto Found = Row.States.find(State); Found != Row.States.end())
    {
        return Found->second.Icon;
    }
    const auto Regular = Row.States.find(EMappinState::Regular);
    // A completed pin without a texture of its own borrows the regular one, while other states
    // without an entry get an empty reference. Nothing is loaded here, so loading is up to the
    // caller.
    return State == EMappinState::Completed && Regular != Row.States.end() ? Regular->second.Icon : TSoftObjectPtr<UPaperSprite>();
}

// --- the listing ---

std::vector<FString> UMappinSystemImpl::DescribeMappins() const
{
    auto IdText = [](FMappinInstanceId Id) { return Id.IsValid() ? QS::Printf("%llu", (unsigned long long)Id.Value) : FString("none"); };
    // A kind read from content may name no enumerator: its number then.
    auto KindText = [](EMappinType Type) {
        const FString Name = StaticEnum<EMappinType>()->GetNameStringByValue(int64(Type));
        return Name.empty() ? QS::Printf("%d", int(Type)) : Name;
    };
    std::vector<const FMappinInstance*> Sorted;
    FMappinInstanceId Player;
    for (const auto& Instance : Instances)
    {
        Sorted.push_back(Instance.get());
        if (Instance->Type == EMappinType::Player && !Player.IsValid())
        {
            Player = Instance->Id;
        }
    }
    // Sorted by identifier, so that two listings can be compared line by line even after removals
    // have reshuffled the slots.
    std::sort(Sorted.begin(), Sorted.end(), [](const FMappinInstance* A, const FMappinInstance* B) { return A->Id < B->Id; });
    std::vector<FString> Lines;
    // Sets 0 and 1 are printed as compass and world map, so this line depends on the order of the
    // EMappinTarget enumerators and has to change with it.
    Lines.push_back(QS::Printf("Mappins: %d (player %s, user %s, tracked %s), compass %d, world map %d", int(Instances.size()), IdText(Player).c_str(),
                               IdText(Saved.UserMappin).c_str(), IdText(Saved.TrackedMappin).c_str(), int(TargetSets[0].size()), int(TargetSets[1].size())));
    for (const FMappinInstance* Instance : Sorted)
    {
        Lines.push_back(QS::Printf("  %s %s %s %s (%.0f, %.0f, %.0f)", IdText(Instance->Id).c_str(),
                                   KindText(Instance->Type).c_str(),
                                   StaticEnum<EMappinState>()->GetNameStringByValue(int64(GetMappinInstanceState(Instance->Id))).c_str(),
                                   StaticEnum<EMappinGroupType>()->GetNameStringByValue(int64(GetMappinTypeGroup(Instance->Type))).c_str(),
                                   Instance->Location.X, Instance->Location.Y, Instance->Location.Z));
    }
    return Lines;
}
