/*
 * Keeps the changes that play makes to the world, applies them to live objects and puts them in
 * the save. Setters such as SetActorVisibility update a list first and touch the live object only
 * if the value is new. OnBeginPlay registers with the save system, subscribes to the clock and
 * creates the streaming manager; OnEndPlay undoes the registrations and empties the lists.
 * Serialize both reads and writes, so the order of its steps is the layout of the record.
 * Streaming sources live in their own manager, which spawns an actor for each and adds its list to
 * that record.
 */
#include "GameSystem/WorldStateSystemImpl.h"
#include "GameSystem/QuillstoneStreamingActor.h"
#include "GameSystem/QuillstoneStreamingManager.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "PopulationSystemInterface.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "SaveSystemTypes.h"
#include "Content/AssetRegistry.h"
#include "Core/PlatformTime.h"
#include "Core/StringUtils.h"
#include "Framework/DataLayerManager.h"
#include "Framework/GameInstance.h"
#include "Framework/MaterialParameterCollection.h"
#include "Framework/WorldPartitionStreaming.h"
#include "Framework/WorldPartitionStreamingSourceComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

QS_IMPLEMENT_ABSTRACT_CLASS(UWorldStateSystemInterface, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UWorldStateFocusable, "VantrelSystem")
QS_IMPLEMENT_CLASS(UWorldStateSystemImpl, "VantrelSystem", [](auto& C) { C.template Interface<ISaveGameInterface>(); })
QS_IMPLEMENT_CLASS(UQuillstoneStreamingManager, "VantrelSystem")
QS_IMPLEMENT_CLASS(AQuillstoneStreamingActor, "VantrelSystem", [](auto& C) { QS_PROPERTY(C, StreamingSource); })

namespace
{
// Linear search that returns a pointer into the vector, or null for an unknown key. The pointer is
// good only until the vector next grows or loses an entry, so callers use it at once.
template <typename K, typename V>
V* FindValue(std::vector<std::pair<K, V>>& Store, const K& Key)
{
    const auto It = std::find_if(Store.begin(), Store.end(), [&Key](const auto& Entry) { return Entry.first == Key; });
    return It != Store.end() ? &It->second : nullptr;
}

template <typename K, typename V>
const V* FindValue(const std::vector<std::pair<K, V>>& Store, const K& Key)
{
    // The cast only lets both overloads share one search; nothing is written, and the result
    // becomes const again on return.
    return FindValue(const_cast<std::vector<std::pair<K, V>>&>(Store), Key);
}

// Overwrites an existing key or appends a new one; false when the stored value is already this one.
template <typename K, typename V>
bool SetValue(std::vector<std::pair<K, V>>& Store, const K& Key, const V& Value)
{
    if (V* Existing = FindValue(Store, Key))
    {
        // The setters return this false to their callers and skip the live object, so repeating a
        // call costs one search and has no other effect.
        if (*Existing == Value)
        {
            return false;
        }
        *Existing = Value;
        return true;
    }
    Store.emplace_back(Key, Value);
    return true;
}

void SerializeGuid(FArchive& Ar, FGuid& Guid) { Ar << Guid.A << Guid.B << Guid.C << Guid.D; }

// Compares the numeric values, so it relies on later versions having larger numbers.
bool AtLeast(const SaveArchiveBase& Ar, ESaveVersion Needed) { return uint16(Ar.GetSaveVersion()) >= uint16(Needed); }

// A counted list: an int32 count (refused when negative or larger than the bytes left can hold), then
// each element.
template <typename T, typename F>
bool SerializeList(SaveArchiveBase& Ar, std::vector<T>& List, int64 MinElementBytes, F&& Element)
{
    // When saving, this is the number of elements written; when loading, the next line replaces it
    // with the stored count.
    int32 Count = int32(std::min<size_t>(List.size(), size_t(std::numeric_limits<int32>::max())));
    Ar << Count;
    if (Ar.IsLoading())
    {
        List.clear();
        // Checked before the resize so that a damaged count cannot ask for a huge allocation:
        // 1,000,000 elements of at least 17 bytes need 17,000,000 bytes left in the archive. A
        // refused count leaves the list empty.
        if (!Ar.IsCountPlausible(Count, MinElementBytes))
        {
            return false;
        }
        List.resize(size_t(Count));
    }
    // Stops at the first archive error. On a load the elements after it keep their default values,
    // and the false result tells the caller that the list is incomplete.
    for (int32 I = 0; I < Count && !Ar.IsError(); ++I)
    {
        Element(List[size_t(I)]);
    }
    return !Ar.IsError();
}

// A float that places something (a height, a position along a spline) is finite or the record is damaged; a save
// refuses to write one that its load would refuse.
bool RefuseNonFinite(SaveArchiveBase& Ar, float Value, const char* What)
{
    // An error that is already set is left alone, so the first message survives. The result is
    // then true, which is why callers must also look at the archive's own error state.
    if (!Ar.IsError() && !std::isfinite(Value))
    {
        Ar.SetError(QS::Printf("UWorldStateSystemImpl: %s %g is not finite", What, double(Value)));
        return false;
    }
    return true;
}

const std::array<uint32, 256>& CrcTable()
{
    // A function-local static: the table is built on the first call and shared by later ones, and
    // the language makes that first build thread-safe.
    static const std::array<uint32, 256> Table = [] {
        std::array<uint32, 256> Made{};
        for (uint32 I = 0; I < 256; ++I)
        {
            uint32 Value = I;
            for (int32 Bit = 0; Bit < 8; ++Bit)
            {
                // One step of the reflected CRC-32 division. For entry 128, seven plain shifts
                // bring the value to 1, and the eighth shifts it out and leaves 0xEDB88320.
                Value = (Value & 1) ? (Value >> 1) ^ 0xEDB88320u : Value >> 1;
            }
            Made[I] = Value;
        }
        return Made;
    }();
    return Table;
}
} // namespace

// The result is stored in saves as the key of removed actors and named focusables, so a change to
// this calculation would orphan the entries of existing saves.
uint32 UWorldStateSystemImpl::PathCrc(const FString& Path)
{
    const auto& Table = CrcTable();
    uint32 Crc = 0;
    // A character is a UTF-16 code unit of the path, as the engine's strings hold it.
    for (char16_t Char : QS::ToUtf16(Path))
    {
        // Only a to z are folded: "/Game/Lamp" and "/game/lamp" share a key, while accented
        // letters keep their case and give different keys.
        if (Char >= u'a' && Char <= u'z')
        {
            Char = char16_t(Char - u'a' + u'A');
        }
        Crc = (Crc >> 8) ^ Table[(Crc ^ Char) & 0xFF];
        // The high byte is fed even when it is zero, as it is for plain ASCII, so each character
        // advances the CRC by two table steps.
        Crc = (Crc >> 8) ^ Table[(Crc ^ (Char >> 8)) & 0xFF];
    }
    return Crc;
}

// --- lifecycle ---

void UWorldStateSystemImpl::Initialize(FSubsystemCollectionBase&)
{
    // The headless game may ship without the sky kit's content: the snow line is then only kept.
    const FSoftObjectPath Path("/SkyCreatorPlugin/Materials/Common/MPC_SC_Common.MPC_SC_Common");
    if (FAssetRegistry::Get().DoesAssetExist(Path))
    {
        CommonMPC = TSoftObjectPtr<UMaterialParameterCollection>(Path).LoadSynchronous();
    }
}

void UWorldStateSystemImpl::OnBeginPlay()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
    PlayTime = 0.0f;
    PlayTimeAccumulator = 0.0f;
    // Starts the clock mark now, so that the first amount Tick adds does not reach back before
    // play began.
    LastPlayTimeUpdate = FPlatformTime::Seconds();
    UGameInstance* GameInstance = GetGameInstance();
    if (UTimeSystemInterface* Clock = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        TimeSystem = Clock;
        // The handle is kept because OnEndPlay needs it to remove exactly this subscription.
        DayPhaseHandle = Clock->AddOnDayPhaseChanged(TDelegate<void(EDayPhase)>::CreateUObject(this, &UWorldStateSystemImpl::HandleDayPhaseChanged));
    }
    // Created once and kept over later play sessions. Until it exists, CreateStreamingSource
    // returns an invalid guid and DestroyStreamingSource returns false.
    if (!StreamingManager)
    {
        StreamingManager = NewObject<UQuillstoneStreamingManager>(this);
    }
    bPlaying = true;
}

void UWorldStateSystemImpl::OnEndPlay()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
    DataLayerStates.clear();
    ActorVisibilities.clear();
    PopulationAreaStates.clear();
    SplineActorPositions.clear();
    FocusableStatesById.clear();
    FocusableStatesByName.clear();
    RemovedActors.clear();
    OneLinerOverrides.clear();
    ObjectTable.clear();
    if (StreamingManager)
    {
        StreamingManager->AddressableStreamingSources.clear();
    }
    ResetWeather();
    // The clock is held weakly and may be gone by now, in which case there is nothing to
    // unsubscribe from. The handle must be used before it is reset below.
    if (UTimeSystemInterface* Clock = TimeSystem.Get())
    {
        Clock->RemoveOnDayPhaseChanged(DayPhaseHandle);
    }
    DayPhaseHandle.Reset();
    TimeSystem.Reset();
    // IsTickable reads this flag, so ticking ends with play.
    bPlaying = false;
}

void UWorldStateSystemImpl::ResetWeather()
{
    WeatherPreset = nullptr;
    // -1 stands for no preset; 0 is a valid position in ObjectTable.
    WeatherIndex = -1;
    BlendTime = 0.0f;
    FogMinHeight = 0.0f;
    FogTargetHeight = 0.0f;
    WeatherSource = FName();
    bWeatherSetFromQuestNode = false;
}

void UWorldStateSystemImpl::Tick(float DeltaTime)
{
    const double Now = FPlatformTime::Seconds();
    const UWorld* World = GetWorld();
    if (World && World->IsPaused())
    {
        // Moves the mark along during a pause, so that the first addition after it does not
        // include the paused time.
        LastPlayTimeUpdate = Now;
        return;
    }
    PlayTimeAccumulator += DeltaTime;
    // DeltaTime only decides when to add; the amount comes from the platform clock. With ticks of
    // 0.4 the sum runs 0.4, 0.8, 1.2, and the third tick adds the time since the mark.
    if (PlayTimeAccumulator > 1.0f)
    {
        PlayTime += float(Now - LastPlayTimeUpdate);
        PlayTimeAccumulator = 0.0f;
        LastPlayTimeUpdate = Now;
    }
}

void UWorldStateSystemImpl::HandleDayPhaseChanged(EDayPhase Phase)
{
    UWorld* World = GetWorld();
    if (UPopulationSystemInterface* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr)
    {
        Population->NotifyDayPhaseChanged(uint8(Phase));
    }
}

// --- the stores ---

AActor* UWorldStateSystemImpl::FindActorByPath(const FString& ActorPath) const
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return nullptr;
    }
    const size_t Dot = ActorPath.rfind('.');
    // The actor's name is what follows the last dot: "Map.Map:PersistentLevel.Lamp_3" gives
    // "Lamp_3". A path without a dot is used whole.
    return World->FindActorByName(FName(Dot == FString::npos ? ActorPath : ActorPath.substr(Dot + 1)));
}

bool UWorldStateSystemImpl::SetDataLayerState(const FString& DataLayerName, uint8 State)
{
    // Layer names match without regard to case, unlike the exact match in SetValue, so "Night" and
    // "night" share one entry, which keeps the spelling it was first stored with.
    const auto Stored = std::find_if(DataLayerStates.begin(), DataLayerStates.end(),
                                     [&DataLayerName](const auto& Entry) { return QS::EqualsIgnoreCase(Entry.first, DataLayerName); });
    if (Stored != DataLayerStates.end() && Stored->second == State)
    {
        return false;
    }
    if (Stored != DataLayerStates.end())
    {
        Stored->second = State;
    }
    else
    {
        DataLayerStates.emplace_back(DataLayerName, State);
    }
    UWorld* World = GetWorld();
    UDataLayerManager* Layers = World ? World->GetSubsystem<UDataLayerManager>() : nullptr;
    const auto RuntimeState = EDataLayerRuntimeState(State);
    // The state is already stored at this point, so a layer that this world lacks is still
    // remembered and saved. A layer already in the wanted state is not set again.
    if (Layers && Layers->HasDataLayerInstance(DataLayerName) && Layers->GetDataLayerRuntimeState(DataLayerName) != RuntimeState)
    {
        Layers->SetDataLayerRuntimeState(DataLayerName, RuntimeState, false);
    }
    return true;
}

bool UWorldStateSystemImpl::SetActorVisibility(const FString& ActorPath, bool bVisible)
{
    // The list changes before the actor is looked up, so true means that the stored value changed,
    // not that an actor was found.
    if (!SetValue(ActorVisibilities, ActorPath, bVisible))
    {
        return false;
    }
    AActor* Actor = FindActorByPath(ActorPath);
    if (USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr)
    {
        Root->SetVisibility(bVisible, true);
    }
    return true;
}

bool UWorldStateSystemImpl::SetFocusableStateById(const FGuid& ActorGuid, uint8 State)
{
    if (!SetValue(FocusableStatesById, ActorGuid, State))
    {
        return false;
    }
    // An invalid guid is stored but never matched against actors, since it could match those that
    // carry no persistent id.
    UWorld* World = ActorGuid.IsValid() ? GetWorld() : nullptr;
    if (!World)
    {
        return true;
    }
    for (AActor* Actor : World->GetActors())
    {
        if (Actor && Actor->PersistentActorGuid == ActorGuid)
        {
            // The search does not stop at a match: each focusable component of each actor with
            // this guid gets the state.
            for (UActorComponent* Component : Actor->GetComponents())
            {
                if (IWorldStateFocusable* Focusable = Cast<IWorldStateFocusable>(Component))
                {
                    Focusable->SetFocusableState(State);
                }
            }
        }
    }
    return true;
}

bool UWorldStateSystemImpl::GetFocusableStateById(const FGuid& ActorGuid, uint8& OutState) const
{
    const uint8* Found = FindValue(FocusableStatesById, ActorGuid);
    // An unknown key leaves the caller's value as it was, so a default can be placed in OutState
    // before the call.
    OutState = Found ? *Found : OutState;
    return Found != nullptr;
}

// Only the CRC of the path is kept, so this setter has no name to look an object up by later and
// changes nothing but the list.
bool UWorldStateSystemImpl::SetFocusableStateByName(const FString& ObjectPath, uint8 State) { return SetValue(FocusableStatesByName, PathCrc(ObjectPath), State); }

bool UWorldStateSystemImpl::GetFocusableStateByName(const FString& ObjectPath, uint8& OutState) const
{
    const uint8* Found = FindValue(FocusableStatesByName, PathCrc(ObjectPath));
    OutState = Found ? *Found : OutState;
    return Found != nullptr;
}

bool UWorldStateSystemImpl::RemoveFocusableStateByName(const FString& ObjectPath)
{
    const uint32 Key = PathCrc(ObjectPath);
    // Deletes the entry outright, so GetFocusableStateByName then reports the path as unknown
    // rather than as state 0.
    return std::erase_if(FocusableStatesByName, [Key](const auto& Entry) { return Entry.first == Key; }) > 0;
}

bool UWorldStateSystemImpl::SetActorRemoved(const FString& ActorPath, bool bRemoved)
{
    if (!SetValue(RemovedActors, PathCrc(ActorPath), bRemoved))
    {
        return false;
    }
    if (AActor* Actor = bRemoved ? FindActorByPath(ActorPath) : nullptr)
    {
        // Removal hides the actor and does not destroy it.
        Actor->SetActorHiddenInGame(true);
    }
    return true;
}

bool UWorldStateSystemImpl::IsActorRemoved(const FString& ActorPath) const
{
    const bool* Found = FindValue(RemovedActors, PathCrc(ActorPath));
    // An entry can hold false after SetActorRemoved(path, false), so finding the key is not enough
    // and the value decides.
    return Found && *Found;
}

bool UWorldStateSystemImpl::SetPopulationAreaEnabled(const FGuid& AreaGuid, bool bEnabled)
{
    if (!SetValue(PopulationAreaStates, AreaGuid, bEnabled))
    {
        return false;
    }
    UWorld* World = GetWorld();
    if (UPopulationSystemInterface* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr)
    {
        Population->SetPopulationAreaEnabled(AreaGuid, bEnabled);
    }
    return true;
}

bool UWorldStateSystemImpl::GetPopulationAreaEnabled(const FGuid& AreaGuid, bool& bOutEnabled) const
{
    const bool* Found = FindValue(PopulationAreaStates, AreaGuid);
    // As with the focusable states, an area without an entry leaves the caller's value alone and
    // only the result says so.
    bOutEnabled = Found ? *Found : bOutEnabled;
    return Found != nullptr;
}

void UWorldStateSystemImpl::SaveActorOnSplineLocation(const FGuid& PersistentActorGuid, int32 CurrentPointIndex, float Alpha)
{
    // The result is dropped because there is no live object to update; a later save for the same
    // guid replaces the position.
    SetValue(SplineActorPositions, PersistentActorGuid, FSplinePosition{CurrentPointIndex, Alpha});
}

bool UWorldStateSystemImpl::LoadActorOnSplineLocation(const FGuid& PersistentActorGuid, int32& OutCurrentPointIndex, float& OutAlpha) const
{
    const FSplinePosition* Found = FindValue(SplineActorPositions, PersistentActorGuid);
    // Both outputs are written even when nothing is found, unlike in the focusable getters.
    OutCurrentPointIndex = Found ? Found->PointIndex : -1;
    OutAlpha = Found ? Found->Alpha : 0.0f;
    return Found != nullptr;
}

bool UWorldStateSystemImpl::SetOneLinerOverride(uint32 NpcId, bool bEnable)
{
    // The shift drops the top bit of the id. Id 5 enabled gives 11 and disabled gives 10; both
    // shift back to 5.
    const uint32 Word = ((NpcId & 0x7FFFFFFFu) << 1) | (bEnable ? 1u : 0u);
    for (uint32& Stored : OneLinerOverrides)
    {
        // The id is masked in the same way as in the stored word; without that, an id with its top
        // bit set would never match and would add a new entry on each call.
        if ((Stored >> 1) == (NpcId & 0x7FFFFFFFu))
        {
            if (Stored == Word)
            {
                return false;
            }
            Stored = Word;
            return true;
        }
    }
    OneLinerOverrides.push_back(Word);
    return true;
}

bool UWorldStateSystemImpl::GetOneLinerOverride(uint32 NpcId, bool& bOutEnable) const
{
    for (const uint32 Stored : OneLinerOverrides)
    {
        if ((Stored >> 1) == (NpcId & 0x7FFFFFFFu))
        {
            bOutEnable = (Stored & 1u) != 0;
            return true;
        }
    }
    return false;
}

int32 UWorldStateSystemImpl::RegisterObject(const FSoftObjectPath& Object)
{
    const auto It = std::find(ObjectTable.begin(), ObjectTable.end(), Object);
    if (It != ObjectTable.end())
    {
        // Ids start at 1, so the first entry has id 1. Ids and saved indices are positions in the
        // table, so entries must not be reordered or removed while either is in use.
        return int32(It - ObjectTable.begin()) + 1;
    }
    ObjectTable.push_back(Object);
    return int32(ObjectTable.size());
}

FSoftObjectPath UWorldStateSystemImpl::GetObjectById(int32 Id) const
{
    // 0, negative ids and ids past the end give an empty path. The lower bound is tested first, so
    // the cast to size_t never sees a negative number.
    return Id >= 1 && size_t(Id) <= ObjectTable.size() ? ObjectTable[size_t(Id - 1)] : FSoftObjectPath();
}

// --- weather and snow ---

void UWorldStateSystemImpl::ChangeWeather(UObject* InWeatherPreset, float InBlendTime, float InFogMinHeight, float InFogTargetHeight, FName Source, bool bFromQuestNode)
{
    WeatherPreset = InWeatherPreset;
    // RegisterObject counts from 1 and WeatherIndex from 0, hence the subtraction: the first
    // object registered has id 1 and index 0.
    WeatherIndex = InWeatherPreset ? RegisterObject(FSoftObjectPath(InWeatherPreset)) - 1 : -1;
    BlendTime = InBlendTime;
    FogMinHeight = InFogMinHeight;
    FogTargetHeight = InFogTargetHeight;
    WeatherSource = Source;
    bWeatherSetFromQuestNode = bFromQuestNode;
    // Sent after all fields are set, so a listener that calls the getters sees the new weather. It
    // is sent even when nothing differs from before.
    OnWeatherChanged.Broadcast(WeatherPreset, BlendTime, FogMinHeight, FogTargetHeight, bWeatherSetFromQuestNode);
}

void UWorldStateSystemImpl::SetSnowMinLevel(float Value, FName Source)
{
    SnowMinLevel = Value;
    SnowSource = Source;
    UKismetMaterialLibrary::SetScalarParameterValue(this, CommonMPC, FName("SnowHeightMIN"), Value);
}

// --- streaming sources ---

FGuid UWorldStateSystemImpl::CreateStreamingSource(const FVector& Location)
{
    return StreamingManager ? StreamingManager->CreateStreamingSource(GetWorld(), Location) : FGuid();
}

bool UWorldStateSystemImpl::DestroyStreamingSource(const FGuid& SourceGuid) { return StreamingManager && StreamingManager->DestroyStreamingSource(SourceGuid); }

void UWorldStateSystemImpl::DestroyAllStreamingSources()
{
    if (StreamingManager)
    {
        StreamingManager->DestroyAllStreamingSources();
    }
}

FStreamingProbeResult UWorldStateSystemImpl::GetStreamingStatusNear(const FVector& Location) const
{
    return StreamingManager ? StreamingManager->GetStreamingStatusNear(Location) : FStreamingProbeResult();
}

// Without a manager the answer is ready, so a caller that waits for a source is not held up.
bool UWorldStateSystemImpl::IsStreamingSourceReady(const FGuid& SourceGuid) const { return !StreamingManager || StreamingManager->IsStreamingSourceReady(SourceGuid); }

AQuillstoneStreamingActor::AQuillstoneStreamingActor()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
    StreamingSource = CreateDefaultSubobject<UWorldPartitionStreamingSourceComponent>(FName("StreamingSource"));
}

void AQuillstoneStreamingActor::BeginPlay()
{
    AActor::BeginPlay();
    if (StreamingSource)
    {
        FWorldPartitionStreaming::RegisterStreamingSourceProvider(GetWorld(), StreamingSource);
        StreamingSource->bStreamingSourceEnabled = true;
    }
}

bool UQuillstoneStreamingManager::SpawnSource(UWorld* World, const FGuid& SourceGuid, const FVector& Location)
{
    auto* Actor = World ? World->SpawnActor<AQuillstoneStreamingActor>(nullptr, FTransform(Location)) : nullptr;
    if (!Actor)
    {
        return false;
    }
    // Recorded only after the spawn succeeded, so a failed spawn leaves no entry. An entry with
    // the same guid would be replaced.
    AddressableStreamingSources[SourceGuid] = FStreamingEntry{Actor, Location};
    return true;
}

FGuid UQuillstoneStreamingManager::CreateStreamingSource(UWorld* World, const FVector& Location)
{
    const FGuid SourceGuid = FGuid::NewGuid();
    // An invalid guid is how the caller learns that the spawn failed.
    return SpawnSource(World, SourceGuid, Location) ? SourceGuid : FGuid();
}

bool UQuillstoneStreamingManager::DestroyStreamingSource(const FGuid& SourceGuid)
{
    const auto It = AddressableStreamingSources.find(SourceGuid);
    if (It == AddressableStreamingSources.end())
    {
        return false;
    }
    // The actor may already have gone by other means; the entry is still erased and the call still
    // returns true.
    if (AQuillstoneStreamingActor* Actor = It->second.StreamingActor.Get())
    {
        Actor->Destroy();
    }
    AddressableStreamingSources.erase(It);
    return true;
}

void UQuillstoneStreamingManager::DestroyAllStreamingSources()
{
    for (auto& [Guid, Entry] : AddressableStreamingSources)
    {
        if (AQuillstoneStreamingActor* Actor = Entry.StreamingActor.Get())
        {
            Actor->Destroy();
        }
    }
    // Cleared after the loop, because erasing entries inside it would upset the iteration.
    AddressableStreamingSources.clear();
}

FStreamingProbeResult UQuillstoneStreamingManager::GetStreamingStatusNear(const FVector& Location) const
{
    for (const auto& [Guid, Entry] : AddressableStreamingSources)
    {
        // The actor stands where it was placed (it has no root component to move).
        if (Entry.StreamingActor.IsValid() && FVector::DistSquared(Entry.Location, Location) <= NearDistanceSquared)
        {
            // Nothing streams in this build: a source's surroundings are there at once.
            return FStreamingProbeResult{EStreamingProbeStatus::Ready, Guid};
        }
    }
    return FStreamingProbeResult();
}

bool UQuillstoneStreamingManager::IsStreamingSourceReady(const FGuid&) const { return true; }

bool UQuillstoneStreamingManager::Serialize(SaveArchiveBase& Ar, UWorld* World)
{
    // The map is copied to a list because SerializeList needs something it can resize and index.
    // On a load the copied entries are discarded and replaced by the stored ones.
    std::vector<std::pair<FGuid, FVector>> Sources;
    for (const auto& [Guid, Entry] : AddressableStreamingSources)
    {
        Sources.emplace_back(Guid, Entry.Location);
    }
    // The minimum of 40 bytes is 16 for the guid and 24 for the location.
    if (!SerializeList(Ar, Sources, 40, [&Ar](std::pair<FGuid, FVector>& Source) {
            SerializeGuid(Ar, Source.first);
            Ar << Source.second;
        }))
    {
        return false;
    }
    if (Ar.IsLoading())
    {
        // Existing sources go only after the whole list was read, so a damaged list leaves them in
        // place. The new ones are spawned under their saved guids, so a guid kept elsewhere still
        // finds its source.
        DestroyAllStreamingSources();
        for (const auto& [Guid, Location] : Sources)
        {
            SpawnSource(World, Guid, Location);
        }
    }
    return true;
}

// --- the save record ---

bool UWorldStateSystemImpl::Save(SaveArchiveBase& Ar) { return Serialize(Ar); }

bool UWorldStateSystemImpl::Load(SaveArchiveBase& Ar) { return Serialize(Ar); }

void UWorldStateSystemImpl::AddSaveMetadata(FSaveMetadataMap& Metadata)
{
    // Whole seconds, cut and not rounded: 59.9 becomes 59.
    Metadata.Add(ESaveMetadataKey::PlayTime, FMath::TruncToInt32(PlayTime));
}

// One function writes and reads the record: each field from the version that added it.
bool UWorldStateSystemImpl::Serialize(SaveArchiveBase& Ar)
{
    // Once a step fails, bOk keeps the later ones from running, since the archive position can no
    // longer be relied on.
    bool bOk = SerializeList(Ar, DataLayerStates, 5, [&Ar](auto& Entry) { Ar << Entry.first << Entry.second; });
    bOk = bOk && SerializeList(Ar, ActorVisibilities, 8, [&Ar](auto& Entry) { Ar << Entry.first << Entry.second; });
    if (bOk && AtLeast(Ar, ESaveVersion::SavingPopulationAreaState))
    {
        bOk = SerializeList(Ar, PopulationAreaStates, 17, [&Ar](auto& Entry) {
            SerializeGuid(Ar, Entry.first);
            // The flag goes through a byte in both directions: a save writes 0 or 1, and a load
            // takes a nonzero byte as true.
            uint8 Enabled = Entry.second ? 1 : 0;
            Ar << Enabled;
            Entry.second = Enabled != 0;
        });
    }
    if (bOk && AtLeast(Ar, ESaveVersion::SavingSplineActorPosition))
    {
        // 24 bytes are 16 for the guid and 4 each for the point index and alpha.
        bOk = SerializeList(Ar, SplineActorPositions, 24, [&Ar](auto& Entry) {
            SerializeGuid(Ar, Entry.first);
            Ar << Entry.second.PointIndex << Entry.second.Alpha;
            // The result can be ignored here because a refusal sets the archive's error, which
            // ends the loop in SerializeList and makes it return false.
            RefuseNonFinite(Ar, Entry.second.Alpha, "spline alpha");
        });
    }
    if (bOk && AtLeast(Ar, ESaveVersion::SavingFocusableHighlightType))
    {
        bOk = SerializeList(Ar, FocusableStatesById, 17, [&Ar](auto& Entry) {
            SerializeGuid(Ar, Entry.first);
            Ar << Entry.second;
        });
    }
    if (bOk && AtLeast(Ar, ESaveVersion::SavingFocusableDelayedHighlightType))
    {
        bOk = SerializeList(Ar, FocusableStatesByName, 5, [&Ar](auto& Entry) { Ar << Entry.first << Entry.second; });
    }
    if (bOk && AtLeast(Ar, ESaveVersion::SavingRemovedActors))
    {
        bOk = SerializeList(Ar, RemovedActors, 8, [&Ar](auto& Entry) { Ar << Entry.first << Entry.second; });
    }
    if (bOk && AtLeast(Ar, ESaveVersion::SavingStreamingActors) && StreamingManager)
    {
        bOk = StreamingManager->Serialize(Ar, GetWorld());
    }
    if (bOk && AtLeast(Ar, ESaveVersion::SavingStubsWithOneLinerStateOverride))
    {
        bOk = SerializeList(Ar, OneLinerOverrides, 4, [&Ar](uint32& Word) { Ar << Word; });
    }
    if (bOk && AtLeast(Ar, ESaveVersion::SavingAppearance))
    {
        // This table has a 16-bit count, so it does not use SerializeList, and entries past 65535
        // are not written. It must come before the weather, whose index is looked up in it.
        uint16 Count = uint16(std::min<size_t>(ObjectTable.size(), std::numeric_limits<uint16>::max()));
        Ar << Count;
        if (Ar.IsLoading())
        {
            ObjectTable.clear();
            bOk = Ar.IsCountPlausible(Count, 4);
            // An implausible count leaves the table empty, and bOk then keeps the loop below from
            // running.
            ObjectTable.resize(bOk ? Count : 0);
        }
        for (uint16 I = 0; bOk && I < Count && !Ar.IsError(); ++I)
        {
            Ar << ObjectTable[I];
        }
    }
    if (bOk && AtLeast(Ar, ESaveVersion::SavingWeatherInWorldStateSystem))
    {
        Ar << WeatherIndex << BlendTime << FogMinHeight << FogTargetHeight;
        bOk = RefuseNonFinite(Ar, FogMinHeight, "fog minimum height") && RefuseNonFinite(Ar, FogTargetHeight, "fog target height");
        // Nested in the weather step because the origin follows the weather fields directly; a
        // record from before this version goes straight on to the play time.
        if (AtLeast(Ar, ESaveVersion::SavingWeatherChangeOrigin))
        {
            Ar << WeatherSource << bWeatherSetFromQuestNode;
        }
        if (Ar.IsLoading())
        {
            // The preset comes back from the object table; an index the table does not hold names none.
            const bool bKnown = WeatherIndex >= 0 && size_t(WeatherIndex) < ObjectTable.size();
            WeatherPreset = bKnown ? ObjectTable[size_t(WeatherIndex)].TryLoad() : nullptr;
            WeatherIndex = bKnown ? WeatherIndex : -1;
        }
    }
    if (bOk && AtLeast(Ar, ESaveVersion::SavingPlayTime))
    {
        Ar << PlayTime;
        bOk = RefuseNonFinite(Ar, PlayTime, "play time");
    }
    // The archive is asked once more because RefuseNonFinite returns true when an earlier read has
    // already failed.
    return bOk && !Ar.IsError();
}
