/*
 * Keeps the discovery state of open-world points and quest starts for the current world and passes
 * changes on to the pin service. OnBeginPlay collects the authored records and indexes them by
 * GUID, instance id and actor name. Region entry, reveals and loading then meet in the
 * SetMappinInstanceState overload that takes a record, which checks the key, stores the state,
 * pushes it to the pins and tells the listeners. Authored records are referenced by pointer into
 * the loaded assets, so the indices must not outlive LoadedAssets. MappinStates holds only points
 * that have been set; the others get a derived state.
 */
#include "OpenWorld/OpenWorldJournalImpl.h"
#include "MappinSystemInterface.h"
#include "QuestStart.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "VantrelMapSettings.h"
#include "VantrelMapsEditorSettings.h"
#include "Actors/ActorReference.h"
#include "Content/AssetRegistry.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Regions/RegionsSubsystem.h"

QS_IMPLEMENT_CLASS(UOpenWorldJournalImpl, "VantrelMap", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

const FName UOpenWorldJournalImpl::MasterKey("Journal");

namespace
{
const FName OnRegionStatusUpdatedName("OnRegionStatusUpdated");

EMappinType JournalRecordKind(const FOpenWorldContentMappin& Record) { return MappinTypeFromName(Record.MappinType.ToString()); }

bool IsOpenWorldKind(EMappinType Type) { return IsMappinTypeWithin(Type, EMappinType::OpenWorldFirst, EMappinType::OpenWorldLast); }

// The states in which a point has a pin. None, Invisible and Locked do not count, and
// PushStateToMappinSystem relies on that to tell adding a pin from updating one.
bool IsShownState(EMappinState State) { return State == EMappinState::Unknown || State == EMappinState::Regular || State == EMappinState::Completed; }

bool MappinsInvisibleByDefault() { return UVantrelMapSettings::GetVantrelMapSettings()->MappinsInvisibleByDefault; }

EMappinState GetJournalInitialState(const FOpenWorldContentMappin& Record)
{
    // With the setting on, an authored Regular reads as Invisible, while Locked stays Locked.
    return MappinsInvisibleByDefault() && Record.InitialState != EMappinState::Locked ? EMappinState::Invisible : Record.InitialState;
}

// Villages, houses and traders show as discovered when revealed; everything else as a question mark.
EMappinState GetJournalRevealState(EMappinType Type)
{
    return Type == EMappinType::Village || Type == EMappinType::House || IsMappinTypeWithin(Type, EMappinType::NpcFirst, EMappinType::NpcLast)
               ? EMappinState::Regular
               : EMappinState::Unknown;
}

// The actor a record's reference names while it is loaded.
AActor* ResolveJournalRecordActor(const FOpenWorldContentMappin& Record)
{
    const auto* Static = Cast<UStaticBaseReference>(Record.ActorRef);
    return Static ? Static->GetActorPtr().Get() : nullptr;
}

// The record's name key source: its static mappable reference's path, or nothing.
const UStaticMappinableReference* JournalMappinableReference(const FOpenWorldContentMappin& Record)
{
    const auto* Reference = Cast<UStaticMappinableReference>(Record.ActorRef);
    // A reference with no actor path gives null too, so such a record gets no name key.
    return Reference && !Reference->Actor.IsNull() ? Reference : nullptr;
}
} // namespace

// --- life cycle ---

void UOpenWorldJournalImpl::Deinitialize()
{
    // OnEndPlay clears BoundRegions, so after a regular end of play this test fails and the
    // teardown does not run a second time.
    if (BoundRegions)
    {
        OnEndPlay();
    }
    UOpenWorldJournalInterface::Deinitialize();
}

UMappinSystemInterface* UOpenWorldJournalImpl::FindMappinSystem() const
{
    const UGameInstance* GameInstance = GetGameInstance();
    // Null without a game instance or without the service; callers have to check.
    return GameInstance ? GameInstance->GetSubsystem<UMappinSystemInterface>() : nullptr;
}

URegionsSubsystem* UOpenWorldJournalImpl::FindRegions() const
{
    UWorld* World = GetWorld();
    return World ? World->GetSubsystem<URegionsSubsystem>() : nullptr;
}

void UOpenWorldJournalImpl::LoadContentAssets()
{
    const UWorld* World = GetWorld();
    const FString WorldName = World ? World->GetName() : FString();
    for (const FAssetData& Asset : FAssetRegistry::Get().GetAssetsByClass(UOpenWorldContent::StaticClass(), true))
    {
        auto* Content = Cast<UOpenWorldContent>(Asset.GetAsset());
        // Content belongs to this world when the asset names match, ignoring case. The search
        // keeps an asset from being listed twice, which would make every walk over the records
        // visit its points twice.
        if (Content && QS::EqualsIgnoreCase(Content->World.GetAssetName(), WorldName) &&
            std::find(LoadedAssets.begin(), LoadedAssets.end(), Content) == LoadedAssets.end())
        {
            LoadedAssets.push_back(Content);
        }
    }
}

void UOpenWorldJournalImpl::OnBeginPlay()
{
    // The assets come first, as the indices below are built by walking them.
    LoadContentAssets();
    ForEachContentMappin([this](const FOpenWorldContentMappin& Record) {
        // Stores the address of the record inside the asset, so the asset's groups must not change
        // while play runs. If a GUID occurs twice, the first record is kept.
        ContentMappins.emplace(Record.Id, &Record);
        // Index 0 is used for every id this class builds, so an id made anywhere else in it finds
        // its GUID here.
        GuidsByMappinId.emplace(FMappinInstanceId::Make(Record.Id, 0), Record.Id);
        if (const UStaticMappinableReference* Reference = JournalMappinableReference(Record))
        {
            // Assignment, unlike the emplace calls above: if two records name the same actor, the
            // last one wins.
            MappinGuidsByName[MakeMappinNameKey(Reference->Actor.ToSoftObjectPath().ToString())] = Record.Id;
        }
    });
    if (const UMappinSystemInterface* Mappins = FindMappinSystem(); const UDataTable* Cache = Mappins ? Mappins->GetQuestStartMappinCache() : nullptr)
    {
        Cache->ForeachRow<FQuestStartMappinCacheRow>("OpenWorldJournal", [this](FName, const FQuestStartMappinCacheRow& Row) {
            // Every cached quest start gets a runtime record, because the state setters only work
            // on a record. The master key then hides it whatever key its type requires.
            AddRuntimeRecord(Row.QuestGuid, EMappinType::StoryQuestStart);
            SetMappinInstanceState(RuntimeMappins.at(Row.QuestGuid), EMappinState::Invisible, MasterKey);
        });
    }
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Registered after the indexing, because Load drops any saved state whose GUID has no
        // record yet.
        SaveSystem->RegisterSavable(this);
    }
    if (UVantrelMapSettings::GetVantrelMapSettings()->bStartWithAllFastTravelPointsUnlocked)
    {
        DebugUnlockAllFastTravelDestinations();
    }
    // The test of BoundRegions keeps a second begin without an end from binding again.
    if (URegionsSubsystem* Regions = FindRegions(); Regions && !BoundRegions)
    {
        BoundRegions = Regions;
        Regions->OnRegionStatusUpdated.AddUnique(
            URegionsSubsystem::FOnRegionStatusUpdated::FDelegate::Create(this, OnRegionStatusUpdatedName, &UOpenWorldJournalImpl::OnRegionStatusUpdated));
    }
}

void UOpenWorldJournalImpl::OnEndPlay()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    // All the indices go together with the assets: ContentMappins points into those assets, and a
    // stale entry would dangle once they are unloaded.
    MappinStates.clear();
    ContentMappins.clear();
    RuntimeMappins.clear();
    MappinGuidsByName.clear();
    GuidsByMappinId.clear();
    LoadedAssets.clear();
    // The regions service of a world already gone went with its bindings.
    if (BoundRegions && FindRegions() == BoundRegions)
    {
        BoundRegions->OnRegionStatusUpdated.Remove(this, OnRegionStatusUpdatedName);
    }
    BoundRegions = nullptr;
}

void UOpenWorldJournalImpl::AddRuntimeRecord(const FGuid& Guid, EMappinType Kind)
{
    // Only the id and the type are filled in. Adding the same GUID again replaces the record,
    // while its id entry stays as it is.
    FOpenWorldContentMappin Record;
    Record.Id = Guid;
    Record.MappinType = FName(MappinTypeName(Kind));
    RuntimeMappins.insert_or_assign(Guid, std::move(Record));
    GuidsByMappinId.emplace(FMappinInstanceId::Make(Guid, 0), Guid);
}

// --- look-ups ---

void UOpenWorldJournalImpl::ForEachContentMappin(const std::function<void(const FOpenWorldContentMappin&)>& Visit) const
{
    // A visitor must not change LoadedAssets or the groups during the walk. Methods that set
    // states therefore gather the records first and apply the changes afterwards.
    for (const UOpenWorldContent* Content : LoadedAssets)
    {
        for (const FOpenWorldContentGroup& Group : Content->Groups)
        {
            for (const FOpenWorldContentMappin& Record : Group.Mappins)
            {
                Visit(Record);
            }
        }
    }
}

const FOpenWorldContentMappin* UOpenWorldJournalImpl::FindMappinRecord(const FGuid& Guid) const
{
    // An authored record hides a runtime record with the same GUID.
    if (const auto Content = ContentMappins.find(Guid); Content != ContentMappins.end())
    {
        return Content->second;
    }
    const auto Runtime = RuntimeMappins.find(Guid);
    return Runtime != RuntimeMappins.end() ? &Runtime->second : nullptr;
}

FString UOpenWorldJournalImpl::MakeMappinNameKey(const FString& ActorPath)
{
    // Everything up to the first dot is cut, the rest is lowercased and colons become dots:
    // /Game/Map.Map:Level.House_1 gives map.level.house_1. A path without a dot is used whole.
    // Pass full paths only, since running a finished key through again would cut off its first
    // part.
    const size_t Dot = ActorPath.find('.');
    FString Key = QS::ToLower(Dot == FString::npos ? std::string_view(ActorPath) : std::string_view(ActorPath).substr(Dot + 1));
    std::replace(Key.begin(), Key.end(), ':', '.');
    return Key;
}

FGuid UOpenWorldJournalImpl::GetMappinGuidByName(const FString& ActorPath) const
{
    const auto Found = MappinGuidsByName.find(MakeMappinNameKey(ActorPath));
    // An unknown path gives a default-constructed GUID, not an error.
    return Found != MappinGuidsByName.end() ? Found->second : FGuid();
}

EMappinState UOpenWorldJournalImpl::GetMappinStateByName(const FString& ActorPath) const { return GetMappinInstanceState(GetMappinGuidByName(ActorPath)); }

EMappinState UOpenWorldJournalImpl::GetMappinInstanceState(const FGuid& Guid) const
{
    // A stored state always wins over the derived one below.
    if (const auto Found = MappinStates.find(Guid); Found != MappinStates.end())
    {
        return Found->second;
    }
    // An authored point nothing has changed yet is in its initial state, so that region entry and detection can
    // discover it; any other GUID reads as Regular.
    const auto Content = ContentMappins.find(Guid);
    return Content != ContentMappins.end() && IsOpenWorldKind(JournalRecordKind(*Content->second)) ? GetJournalInitialState(*Content->second)
                                                                                                    : EMappinState::Regular;
}

EMappinState UOpenWorldJournalImpl::GetMappinState(FMappinInstanceId Id) const
{
    const auto Found = GuidsByMappinId.find(Id);
    // An id that was never indexed reads as Regular, just like an unknown GUID.
    return Found != GuidsByMappinId.end() ? GetMappinInstanceState(Found->second) : EMappinState::Regular;
}

bool UOpenWorldJournalImpl::IsMappinUndiscovered(const FGuid& Guid) const
{
    const EMappinState State = GetMappinInstanceState(Guid);
    // Invisible counts as undiscovered only when points are hidden by default. Otherwise Invisible
    // is a state of its own, and RevealMappinsInRegion leaves such points alone.
    return State == EMappinState::Unknown || (State == EMappinState::Invisible && MappinsInvisibleByDefault());
}

// --- state changes ---

void UOpenWorldJournalImpl::SetMappinInstanceState(const FString& ActorPath, EMappinState State, FName Key)
{
    // A path or GUID without a record is ignored without a message.
    if (const FOpenWorldContentMappin* Record = FindMappinRecord(GetMappinGuidByName(ActorPath)))
    {
        SetMappinInstanceState(*Record, State, Key);
    }
}

void UOpenWorldJournalImpl::SetMappinInstanceState(const FGuid& Guid, EMappinState State, FName Key)
{
    if (const FOpenWorldContentMappin* Record = FindMappinRecord(Guid))
    {
        SetMappinInstanceState(*Record, State, Key);
    }
}

void UOpenWorldJournalImpl::SetMappinInstanceState(const FOpenWorldContentMappin& Record, EMappinState State, FName Key)
{
    UMappinSystemInterface* Mappins = FindMappinSystem();
    // Without the pin service nothing is stored or broadcast either, so the change is lost, not
    // postponed.
    if (!Mappins)
    {
        return;
    }
    const EMappinType Type = JournalRecordKind(Record);
    // The master key passes everywhere. For any other key, a type that requires K accepts only K,
    // so a call with NAME_None is ignored for it; a type without a required key accepts all.
    if (Key != MasterKey)
    {
        const FName Required = Mappins->GetMappinRequiredKey(Type);
        if (!Required.IsNone() && Required != Key)
        {
            return;
        }
    }
    // Copied: a listener may call back in and change the maps.
    const FGuid Guid = Record.Id;
    // Stays None for a point with no stored state, which the push below reads as a point without a
    // pin.
    EMappinState Old = EMappinState::None;
    bool bPush = true;
    if (const auto Found = MappinStates.find(Guid); Found != MappinStates.end())
    {
        Old = Found->second;
        // Setting the same state again ends here, so neither the pins nor the listeners hear of
        // it.
        if (Old == State)
        {
            return;
        }
        Found->second = State;
    }
    else if (IsOpenWorldKind(Type))
    {
        // The requested state is stored, not the initial one, so that a save taken now keeps the change. A point
        // asked for the state it starts in changes nothing that anyone sees.
        MappinStates.emplace(Guid, State);
        if (GetJournalInitialState(Record) == State)
        {
            return;
        }
    }
    else
    {
        // The first state of a quest start is stored without a push; from the second change on,
        // the entry is found above and the pins are told. Kinds outside both ranges are never
        // stored, although the listeners still hear of the request.
        if (IsMappinTypeWithin(Type, EMappinType::QuestStartFirst, EMappinType::QuestStartLast))
        {
            MappinStates.emplace(Guid, State);
        }
        bPush = false;
    }
    if (bPush)
    {
        // The map already holds the new state at this point, so a listener or service that asks
        // back reads the new value.
        PushStateToMappinSystem(*Mappins, Record, Old, State);
    }
    // Equal only when None is requested for a point with no stored state, since a repeated stored
    // state has already returned.
    if (Old != State)
    {
        OnMappinStateChangedDelegate.Broadcast(Guid, State);
    }
}

void UOpenWorldJournalImpl::PushStateToMappinSystem(UMappinSystemInterface& Mappins, const FOpenWorldContentMappin& Record, EMappinState Old,
                                                    EMappinState New) const
{
    const EMappinType Type = JournalRecordKind(Record);
    // Points standing on a world actor are shown by the pin service's own open-world registration.
    if (Record.ActorRef && Record.ActorRef->IsValid())
    {
        if (IsOpenWorldKind(Type))
        {
            // Only Invisible makes such a point unavailable; Locked still counts as available.
            Mappins.SetOpenWorldMappinAvailable(Record, New != EMappinState::Invisible);
        }
        return;
    }
    const FMappinInstanceId Id = FMappinInstanceId::Make(Record.Id, 0);
    // From here on the old and new states decide. Invisible to Regular adds a pin, Regular to
    // Completed updates it, and Invisible to Locked does nothing, as neither has a pin.
    if (IsShownState(Old))
    {
        // States numbered below Unknown take the pin away, so the numeric order of the enum
        // matters here.
        if (uint8(New) < uint8(EMappinState::Unknown))
        {
            Mappins.RemoveMappin(Id);
        }
        else
        {
            Mappins.NotifyStateUpdated(Id, New);
        }
        return;
    }
    if (!IsShownState(New))
    {
        return;
    }
    if (IsMappinTypeWithin(Type, EMappinType::QuestStartFirst, EMappinType::QuestStartLast))
    {
        // A quest start is only notified; this method never adds a pin for it.
        Mappins.NotifyStateUpdated(Id, New);
        return;
    }
    // Locations are tried in order: the open-world cache, which needs no loaded actor, then the
    // loaded actor's root, then the quest-start cache.
    FVector Location = FVector::ZeroVector();
    if (const FOpenWorldMappinCacheRow* Row = Mappins.FindOpenWorldMappinCacheRow(Record.Id))
    {
        Location = Row->MappinLocation;
    }
    else if (const AActor* Actor = ResolveJournalRecordActor(Record))
    {
        const USceneComponent* Root = Actor->GetRootComponent();
        Location = Root ? Root->GetComponentLocation() : FVector::ZeroVector();
    }
    else if (const FQuestStartMappinCacheRow* StartRow = Mappins.FindQuestStartMappinCacheRow(Record.Id))
    {
        Location = StartRow->MappinLocation;
    }
    Mappins.AddOpenWorldMappin(Record, 0, Location, false);
}

void UOpenWorldJournalImpl::SetMappinStateForAllOfType(EMappinType Type, EMappinState State, FName Key)
{
    // Gathered before anything is set, because setting a state calls listeners, and one that
    // changed the maps would break the walk over them.
    std::vector<const FOpenWorldContentMappin*> Matching;
    ForEachContentMappin([&](const FOpenWorldContentMappin& Record) {
        if (JournalRecordKind(Record) == Type)
        {
            Matching.push_back(&Record);
        }
    });
    // Quest starts from the cache and spawned ones exist only as runtime records, so the walk over
    // the assets would miss them.
    for (const auto& [Guid, Record] : RuntimeMappins)
    {
        if (JournalRecordKind(Record) == Type)
        {
            Matching.push_back(&Record);
        }
    }
    for (const FOpenWorldContentMappin* Record : Matching)
    {
        SetMappinInstanceState(*Record, State, Key);
    }
}

void UOpenWorldJournalImpl::DebugUnlockAllFastTravelDestinations()
{
    std::vector<const FOpenWorldContentMappin*> FastTravel;
    ForEachContentMappin([&](const FOpenWorldContentMappin& Record) {
        if (JournalRecordKind(Record) == EMappinType::FastTravel)
        {
            FastTravel.push_back(&Record);
        }
    });
    for (const FOpenWorldContentMappin* Record : FastTravel)
    {
        // NAME_None is not the master key, so this works only while fast travel requires no key.
        SetMappinInstanceState(*Record, EMappinState::Completed, NAME_None);
    }
}

void UOpenWorldJournalImpl::SpawnQuestStart(const FGuid& QuestGuid, EMappinType Kind, const FVector& Location)
{
    UWorld* World = GetWorld();
    const TSubclassOf<AActor>& Class = UVantrelMapSettings::GetVantrelMapSettings()->QuestStartBPActorClass;
    // Without a usable class or a world no actor is spawned, but the record and its state are
    // still created below.
    if (World && Class.Get() && Class->IsChildOf(AActor::StaticClass()))
    {
        FTransform Transform;
        Transform.SetLocation(Location);
        if (auto* QuestStart = Cast<AQuestStart>(World->SpawnActor(Class.Get(), Transform)))
        {
            // The GUID is assigned before the ticking update, so that the update runs on an actor
            // that already has its quest.
            QuestStart->QuestGuid = QuestGuid;
            QuestStart->UpdateMappinTicking();
        }
    }
    FOpenWorldContentMappin Record;
    Record.Id = QuestGuid;
    Record.MappinType = FName(MappinTypeName(Kind));
    // A state already stored for the quest is kept; only a quest without one starts as Invisible.
    if (!MappinStates.contains(QuestGuid))
    {
        SetMappinInstanceState(Record, EMappinState::Invisible, MasterKey);
    }
    // Comes after the state call because the move empties the local record.
    RuntimeMappins.insert_or_assign(QuestGuid, std::move(Record));
    GuidsByMappinId.emplace(FMappinInstanceId::Make(QuestGuid, 0), QuestGuid);
}

// --- discovery ---

void UOpenWorldJournalImpl::OnRegionStatusUpdated(const FRegionData& RegionData, bool bIsNewlyDiscovered, bool)
{
    // Only the first discovery of a region reveals anything; later status updates are ignored.
    if (!bIsNewlyDiscovered)
    {
        return;
    }
    const bool bInvisibleByDefault = MappinsInvisibleByDefault();
    std::vector<std::pair<const FOpenWorldContentMappin*, EMappinState>> Changes;
    for (const UOpenWorldContent* Content : LoadedAssets)
    {
        if (Content->RegionTag != RegionData.RegionTag)
        {
            continue;
        }
        for (const FOpenWorldContentGroup& Group : Content->Groups)
        {
            for (const FOpenWorldContentMappin& Record : Group.Mappins)
            {
                const EMappinType Type = JournalRecordKind(Record);
                // Such points keep their state on region entry and need another way to be
                // revealed.
                if (Record.bLockedOnRegionEnter)
                {
                    continue;
                }
                // When points are hidden by default, entry reveals only the towers. Otherwise each
                // Invisible open-world point is raised: the Nano POI range to Unknown, the rest to
                // Regular.
                if (bInvisibleByDefault)
                {
                    if (Type == EMappinType::NanoPoiTower)
                    {
                        Changes.emplace_back(&Record, EMappinState::Regular);
                    }
                }
                else if (GetMappinInstanceState(Record.Id) == EMappinState::Invisible && IsOpenWorldKind(Type))
                {
                    Changes.emplace_back(&Record, IsMappinTypeWithin(Type, EMappinType::NanoPoiFirst, EMappinType::NanoPoiLast) ? EMappinState::Unknown
                                                                                                                            : EMappinState::Regular);
                }
            }
        }
    }
    for (const auto& [Record, State] : Changes)
    {
        // Applied with no key, so types that require one are not revealed by entering the region.
        SetMappinInstanceState(*Record, State, NAME_None);
    }
    if (bInvisibleByDefault)
    {
        return;
    }
    UMappinSystemInterface* Mappins = FindMappinSystem();
    const bool bAnyKind = GetDefault<UVantrelMapsEditorSettings>()->DebugShowAllMappins;
    ForEachQuestStartInRegion(RegionData.RegionTag, [&](const FOpenWorldContentMappin& Record, const FGuid& QuestGuid) {
        const EMappinType Type = JournalRecordKind(Record);
        // The debug setting admits every kind. Without it only Nano POI quest starts and
        // open-world kinds pass, and in both cases only those still Invisible.
        if ((bAnyKind || Type == EMappinType::NanoPOIQuestStart || IsOpenWorldKind(Type)) && GetMappinInstanceState(QuestGuid) == EMappinState::Invisible &&
            Mappins)
        {
            // Goes through the pin service; this method does not write the quest start's state
            // itself.
            Mappins->SetQuestStartEnabled(QuestGuid, true);
        }
    });
}

void UOpenWorldJournalImpl::ForEachQuestStartInRegion(const FGameplayTag& RegionTag,
                                                      const std::function<void(const FOpenWorldContentMappin&, const FGuid&)>& Visit) const
{
    const UMappinSystemInterface* Mappins = FindMappinSystem();
    const UDataTable* Cache = Mappins ? Mappins->GetQuestStartMappinCache() : nullptr;
    const URegionsSubsystem* Regions = FindRegions();
    if (!Cache || !Regions)
    {
        return;
    }
    // Matches are collected first, so that Visit may set states without disturbing the walk over
    // the table.
    std::vector<std::pair<const FOpenWorldContentMappin*, FGuid>> InRegion;
    Cache->ForeachRow<FQuestStartMappinCacheRow>("OpenWorldJournal", [&](FName, const FQuestStartMappinCacheRow& Row) {
        const FOpenWorldContentMappin* Record = FindMappinRecord(Row.QuestGuid);
        // The region comes from the cached position, since a runtime record names no region. Rows
        // without a record are skipped.
        if (Record && Regions->GetRegionForPosition(Row.MappinLocation).RegionTag == RegionTag)
        {
            InRegion.emplace_back(Record, Row.QuestGuid);
        }
    });
    for (const auto& [Record, QuestGuid] : InRegion)
    {
        Visit(*Record, QuestGuid);
    }
}

int32 UOpenWorldJournalImpl::GetRevealCount(const FOpenWorldContentMappin& Record, EMappinState RevealState) const
{
    // Compares with the current state, so this has to be called before the reveal is applied;
    // afterwards it would give 0.
    if (GetMappinInstanceState(Record.Id) == RevealState)
    {
        return 0;
    }
    if (ResolveJournalRecordActor(Record))
    {
        return 1;
    }
    const UMappinSystemInterface* Mappins = FindMappinSystem();
    // With no loaded actor, the point counts only if the pin service knows a pin under its id.
    return Mappins && Mappins->GetMappinInstanceType(FMappinInstanceId::Make(Record.Id, 0)) != EMappinType::None ? 1 : 0;
}

int32 UOpenWorldJournalImpl::RevealMappinsInRegion(const FGameplayTag& RegionTag)
{
    int32 Count = 0;
    if (URegionsSubsystem* Regions = FindRegions())
    {
        // 255 is treated as no region for this tag; the reveal below goes on regardless.
        if (const uint8 Index = Regions->GetRegionIndexByTag(RegionTag); Index != 255)
        {
            Regions->TryLockRegionLevel(Index, false);
        }
    }
    std::vector<std::pair<const FOpenWorldContentMappin*, EMappinState>> Changes;
    for (const UOpenWorldContent* Content : LoadedAssets)
    {
        if (Content->RegionTag != RegionTag)
        {
            continue;
        }
        for (const FOpenWorldContentGroup& Group : Content->Groups)
        {
            for (const FOpenWorldContentMappin& Record : Group.Mappins)
            {
                if (IsMappinUndiscovered(Record.Id))
                {
                    const EMappinState RevealState = GetJournalRevealState(JournalRecordKind(Record));
                    // Counted during the walk while the old states still stand; the changes wait
                    // until the end.
                    Count += GetRevealCount(Record, RevealState);
                    Changes.emplace_back(&Record, RevealState);
                }
            }
        }
    }
    ForEachQuestStartInRegion(RegionTag, [&](const FOpenWorldContentMappin& Record, const FGuid& QuestGuid) {
        if (IsMappinUndiscovered(QuestGuid))
        {
            // Quest starts are revealed as Unknown whatever their kind, unlike the authored points
            // above.
            Count += GetRevealCount(Record, EMappinState::Unknown);
            Changes.emplace_back(&Record, EMappinState::Unknown);
        }
    });
    for (const auto& [Record, State] : Changes)
    {
        SetMappinInstanceState(*Record, State, NAME_None);
    }
    // Can be less than the number of changes. Of three undiscovered points, one with neither a
    // loaded actor nor a pin is still set but not counted, so the result is 2.
    return Count;
}

void UOpenWorldJournalImpl::RevealAllMappins()
{
    // Raises what is below Regular; a completed (unlocked) point is not taken back to Regular.
    std::vector<const FOpenWorldContentMappin*> Records;
    ForEachContentMappin([&](const FOpenWorldContentMappin& Record) { Records.push_back(&Record); });
    if (const UMappinSystemInterface* Mappins = FindMappinSystem(); const UDataTable* Cache = Mappins ? Mappins->GetQuestStartMappinCache() : nullptr)
    {
        Cache->ForeachRow<FQuestStartMappinCacheRow>("OpenWorldJournal", [&](FName, const FQuestStartMappinCacheRow& Row) {
            if (const FOpenWorldContentMappin* Record = FindMappinRecord(Row.QuestGuid))
            {
                Records.push_back(Record);
            }
        });
    }
    for (const FOpenWorldContentMappin* Record : Records)
    {
        // The second test also takes points with nothing stored. An open-world point or quest
        // start that merely reads as Regular thereby gets the state written down and saved.
        if (uint8(GetMappinInstanceState(Record->Id)) < uint8(EMappinState::Regular) || !MappinStates.contains(Record->Id))
        {
            SetMappinInstanceState(*Record, EMappinState::Regular, NAME_None);
        }
    }
}

// --- saving ---

bool UOpenWorldJournalImpl::Save(SaveArchiveBase& Archive)
{
    FOpenWorldJournalSaveRecord Record;
    // Only states that were set are saved. A point nobody touched is absent and takes its derived
    // state again after loading.
    Record.MappinStates.insert(MappinStates.begin(), MappinStates.end());
    Record.Write(Archive);
    return !Archive.IsError();
}

bool UOpenWorldJournalImpl::Load(SaveArchiveBase& Archive)
{
    FOpenWorldJournalSaveRecord Record;
    // Read into a local record, so a failed read leaves the journal as it was.
    if (!Record.Read(Archive))
    {
        return false;
    }
    // The setter would ignore every state without the service. The data has been consumed
    // correctly by now, so this is not reported as a failure.
    if (!FindMappinSystem())
    {
        return true;
    }
    for (const auto& [Guid, State] : Record.MappinStates)
    {
        // Saved GUIDs without a record in this world are dropped.
        if (const FOpenWorldContentMappin* Found = FindMappinRecord(Guid))
        {
            // Uses the normal setter so that pins and listeners follow the loaded states; the
            // master key gets past key requirements, as the save does not hold the key.
            SetMappinInstanceState(*Found, State, MasterKey);
        }
    }
    return true;
}
