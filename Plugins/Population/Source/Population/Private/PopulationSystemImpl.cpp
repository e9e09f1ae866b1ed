/*
 * Decides each frame which registered stubs have a pawn in the world, and spawns, pools and
 * destroys those pawns within a time budget. Each stub has a record in Registry. Tick walks the
 * records once for visibility and decisions, sorts the resulting id lists by importance, runs the
 * spawn pass with its despawns, and broadcasts the frame's events last. Register, Push and crowd
 * calls change records between those steps, so code that runs callbacks works with ids and looks
 * records up again. No pawn is spawned until the extensions are ready and a view has been set.
 */
#include "PopulationSystemImpl.h"
#include "CommunitySystemImpl.h"
#include "StubCommunityAssignment.h"
#include "ActorStub.h"
#include "CommunityRow.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Core/Random.h"
#include "Content/AssetManager.h"
#include "Content/AssetRegistry.h"
#include "Content/StreamableManager.h"
#include "Definitions/PawnDefinitionBase.h"
#include "Extensions/PopulationExtension.h"
#include "Core/PlatformTime.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Engine.h"
#include "Framework/Pawn.h"
#include "Framework/MeshComponent.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/MaterialInterface.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "GuardAreaInterface.h"
#include "GuardAreaReceiver.h"
#include "Actors/CommunityObject.h"
#include "Object/ClassRegistration.h"
#include "PopulationConsoleVariables.h"
#include "PopulationLog.h"
#include "BudgetedMovementInterface.h"
#include "PopulationPoolInterface.h"
#include "PopulationVisibilityInterface.h"
#include "PopulationSettings.h"
#include "Actors/PopulationArea.h"
#include "Actors/PopulationSimpleSpawner.h"
#include "PopulationAreaManagerInterface.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

QS_DEFINE_LOG_CATEGORY(LogPopulation, Log);

QS_IMPLEMENT_CLASS(UPopulationSystemImpl, "Population", [](auto& C) {
    C.template Interface<ILoadingProviderInterface>();
    QS_PROPERTY(C, VisibilityActor, EPropertyFlags::Transient);
    QS_PROPERTY(C, PawnsPool, EPropertyFlags::Transient);
})

namespace
{
// Squared planar view movement (cm²) above which the view counts as teleported: 50 m.
constexpr double TeleportDistanceSquared = 25000000.0;

// The result is in square centimetres, and callers multiply by 0.0001 for square metres. Offsets
// of 300 and 400 cm give 250000, which is 25 m² or a distance of 5 m. Height is left out.
double PlanarDistanceSquared(const FVector& A, const FVector& B)
{
    const double X = A.X - B.X;
    const double Y = A.Y - B.Y;
    return X * X + Y * Y;
}

float SpawnDelayFor(const UActorStub& Stub)
{
    // A stub without a row counts as not animated. The largest float is only a starting value,
    // which IsReadyToSpawn hands to UpdateAnimatedSpawnDelay.
    const bool bAnimated = Stub.Row && (Stub.Row->SpawnStyle == ESpawnStyle::Animation || Stub.Row->SpawnStyle == ESpawnStyle::Auto);
    return bAnimated ? FLT_MAX : 0.0f;
}

// The larger of the planar and the vertical squared distances, in square metres: what the ranges are tested with.
double RangeDistanceSquared(const FVector& View, const FVector& At)
{
    // The larger one is taken, not the sum: a stub 40 m away and 30 m up has 1600 against 900 and
    // counts as 40 m away, not 50. The result is compared with squared ranges in metres.
    const double Vertical = (View.Z - At.Z) * (View.Z - At.Z);
    return std::max(PlanarDistanceSquared(View, At), Vertical) * 0.0001;
}

// Removes every occurrence and keeps the order of the rest. An id that is not listed changes
// nothing.
void RemoveId(std::vector<uint32>& Ids, uint32 Id) { std::erase(Ids, Id); }

// The first row without a component, else a new one at the end.
template <typename FRow>
int16 FreeRow(std::vector<FRow>& Rows)
{
    // Rows are reused, never removed, because their indices are handed out to callers and stored
    // in records and activators. Taking a row out would shift the indices behind it.
    const auto Free = std::find_if(Rows.begin(), Rows.end(), [](const FRow& Row) { return Row.Component == nullptr; });
    if (Free != Rows.end())
    {
        return int16(Free - Rows.begin());
    }
    Rows.emplace_back();
    return int16(Rows.size() - 1);
}

bool HoldsPoint(const FBox2D& Box, const FVector& Point)
{
    // Points on the border count as inside, height is ignored, and an invalid box holds nothing.
    return Box.bIsValid && Point.X >= Box.Min.X && Point.X <= Box.Max.X && Point.Y >= Box.Min.Y && Point.Y <= Box.Max.Y;
}
} // namespace

// Starts the extensions, then joins the loading system, then creates the actor that carries the
// visibility probes. The extension counters are set before the first instance is made, because an
// extension may report ready from within its own Initialize.
void UPopulationSystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
    // Looked up by name, so the dependency is simply skipped when no such class is registered.
    // When it is, that system is initialized before this one.
    if (UClass* Persistency = UClass::FindClass("/Script/Persistency.PersistencySystemImpl"))
    {
        Collection.InitializeDependency(Persistency);
    }
    PrerequisitesLoaded.reserve(16);
    SpawnedThisFrame.reserve(16);
    DespawnedThisFrame.reserve(16);
    StubNotifiedThisFrame.reserve(16);
    UnregisteredThisFrame.reserve(512);
    SpawnedIds.reserve(128);
    SpawnQueue.reserve(256);
    PawnUnhides.reserve(16);
    PendingDestructions.reserve(16);
    // The tick waits until every instance has reported ready.
    const std::vector<UPopulationExtension*>& Defaults = GetDefault<UPopulationSettings>()->ExtensionCDOs;
    NumExtensions = int32(Defaults.size());
    NumExtensionsReady = 0;
    // While this is set NotifyExtensionReady only counts, so extensions that are ready at once do
    // not each trigger a report. The call after the loop reports for them.
    bExtensionsStarting = true;
    QS_LOG(LogPopulation, Display, "Population extensions: %d classes", NumExtensions);
    for (UPopulationExtension* Default : Defaults)
    {
        FObjectCreateParams Params;
        Params.Outer = this;
        Params.Class = Default->GetClass();
        Params.Template = Default;
        auto* Instance = static_cast<UPopulationExtension*>(StaticConstructObject(Params));
        if (!Instance)
        {
            continue;
        }
        // Bound before Initialize, since an extension with nothing to load may call it from there.
        // The weak binding makes a late call harmless once this system is gone.
        Instance->OnReady = TDelegate<bool()>::CreateWeakLambda(this, [this] {
            NotifyExtensionReady();
            return true;
        });
        // Keyed by class, which is how GetExtension finds the instance for a stub's row.
        ExtensionInstances[Default->GetClass()] = Instance;
        Instance->Initialize(UAssetManager::GetStreamableManager());
    }
    bExtensionsStarting = false;
    ReportExtensionsReady();
    UWorld* World = GetWorld();
    if (UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr)
    {
        if ((LoadingSystem = GameInstance->GetSubsystem<UOstraLoadingSystem>()))
        {
            LoadingSystem->AddLoadingProvider(this, this);
        }
    }
    // The probes are created with this actor as their outer, so it has to exist before
    // OnWorldBeginPlay fills the pool.
    SpawnVisibilityActor();
}

void UPopulationSystemImpl::NotifyExtensionReady()
{
    ++NumExtensionsReady;
    if (!bExtensionsStarting)
    {
        ReportExtensionsReady();
    }
}

void UPopulationSystemImpl::ReportExtensionsReady() const
{
    // Equality makes the line appear when the last extension reports. With no extension classes 0
    // equals 0, and the population is ready at once.
    if (NumExtensionsReady == NumExtensions)
    {
        const UWorld* World = GetWorld();
        QS_LOG(LogPopulation, Display, "Population extensions: all %d ready at frame %llu", NumExtensions,
               static_cast<unsigned long long>(World ? World->GetFrameCounter() : 0));
    }
}

void UPopulationSystemImpl::OnWorldBeginPlay(UWorld& InWorld)
{
    // Without a pool the probes are created one by one when AcquireVisibilityProbe needs them.
    if (!PopulationCVars::bVisibilityComponentsPoolEnable || !VisibilityActor)
    {
        return;
    }
    // Made up front, so that stubs coming into view near the camera create no components.
    const int32 Size = std::max(PopulationCVars::VisibilityComponentsPoolMaxSize, 0);
    ProbePool.reserve(ProbePool.size() + size_t(Size));
    for (int32 Index = 0; Index < Size; ++Index)
    {
        UStaticMeshComponent* Probe = CreateVisibilityProbe();
        // Hidden while free, so that an unused probe is not rendered and does not pass for a seen
        // stub.
        Probe->SetVisibility(false);
        Probe->RegisterComponent();
        // A release frame of 0 makes the probe available from frame 6 on, by the waiting rule in
        // AcquireVisibilityProbe.
        ProbePool.push_back({Probe, 0});
    }
}

void UPopulationSystemImpl::Deinitialize()
{
    // Cleared first: UnregisterStub collects ids for the unregistered event only while the
    // population is active.
    bActive = false;
    TeleportHold = 0.0f;
    DestroyPendingPawns();
    // ReleasePawn changes the id lists but neither adds nor erases a record, so this walk stays
    // valid.
    for (auto& [Id, Record] : Registry)
    {
        // The records go right after: their stubs' rows may be gone already.
        ReleasePawn(Id, Record, false);
    }
    // Called a second time because the loop above has just queued the pawns it released.
    DestroyPendingPawns();
    SpawnBudget = 0.002;
    bViewValid = bReferenceLocationValid = bLastViewKnown = bTeleportWaitElapsed = false;
    bInitialPopulationPending = bInitialTickDone = false;
    bSpawningHeld = true;
    NumSpawnedPawns = 0;
    NumBestMovementQualityPawns = 0;
    Registry.clear();
    StreamingResultsByObject.clear();
    PrerequisitesLoaded.clear();
    SpawnedThisFrame.clear();
    DespawnedThisFrame.clear();
    StubNotifiedThisFrame.clear();
    SimpleSpawnerStubs.clear();
    SimpleSpawnFailedThisFrame.clear();
    SpawnQueue.clear();
    SpawnedIds.clear();
    PendingStubCallbacks.Empty();
    LoadedAssets.clear();
    if (LoadingSystem)
    {
        // Takes back the registration made in Initialize before the pointer is dropped.
        LoadingSystem->RemoveLoadingProvider(this);
        LoadingSystem = nullptr;
    }
    if (VisibilityActor)
    {
        VisibilityActor->Destroy();
        VisibilityActor = nullptr;
    }
    // The rows point to components of the actor destroyed just above, so none may be used again.
    // The cursor goes back with them, as it must stay below the pool's size.
    ProbePool.clear();
    ProbeCursor = 0;
}

void UPopulationSystemImpl::SpawnVisibilityActor()
{
    UWorld* World = GetWorld();
    FActorSpawnParameters Params;
    Params.Name = FName("PopulationVisibility");
    // Never saved with a level.
    Params.ObjectFlags = EObjectFlags::Transient;
    VisibilityActor = World ? World->SpawnActor<AActor>(AActor::StaticClass(), FTransform(), Params) : nullptr;
    if (World && !VisibilityActor)
    {
        // The name is taken (another population of the world): a generated one does as well.
        Params.Name = FName();
        VisibilityActor = World->SpawnActor<AActor>(AActor::StaticClass(), FTransform(), Params);
    }
}

// --- the registry ------------------------------------------------------------------------------------------------

ESpawnPriority UPopulationSystemImpl::GetEffectiveSpawnPriority(const UActorStub& Stub)
{
    // The first match wins: being kept spawned beats high importance, which beats the role. A
    // crowd stub of high importance becomes Default instead of Background. If it has that flag at
    // registration, it draws a skip order of 0 and the pawn limit passes it by.
    if (Stub.KeepSpawnedFlags != 0 || (Stub.Row && Stub.Row->SpawnPriority == ESpawnPriority::AlwaysSpawned))
    {
        return ESpawnPriority::AlwaysSpawned;
    }
    if (Stub.Flags.Has(EActorStubFlag::HighImportance))
    {
        return ESpawnPriority::Default;
    }
    // A stub without a row is treated as an encounter and so ends at Default.
    switch (Stub.Row ? Stub.Row->NPCRole : ENPCRole::Encounter_PartialSave)
    {
    case ENPCRole::Filler_NoSave: return ESpawnPriority::Last;
    case ENPCRole::Crowd_NoSave:
    case ENPCRole::Scene_PartialSave: return ESpawnPriority::Background;
    case ENPCRole::Quest_FullSave:
    case ENPCRole::Follower_FullSave: return ESpawnPriority::Quest;
    default: return ESpawnPriority::Default;
    }
}

// Draws the number that makes a pawn skippable under the pawn limit; 0, for every other priority,
// means it is never skipped. With the default setting of 30, Background draws 1 to 70 and Last
// draws 30 to 100. Higher numbers lower the importance, so Last pawns tend to go first while the
// two ranges still overlap.
uint8 UPopulationSystemImpl::DrawSkipOrder(ESpawnPriority Priority)
{
    const int32 NonOverlapping = PopulationCVars::PawnLimitSkipOrderNonOverlappingPart;
    if (Priority == ESpawnPriority::Background)
    {
        int32 A = 100 - NonOverlapping;
        // Keeps the size of the draw between 2 and 100 whatever the console value: a setting of
        // 150 would give -50 and becomes 2.
        A = A > 99 ? 100 : std::max(A, 2);
        return uint8(1 + FMath::RandHelper(A));
    }
    if (Priority == ESpawnPriority::Last)
    {
        // The cap of 99 leaves at least two values, 99 and 100, to draw from.
        const int32 S = std::min(NonOverlapping, 99);
        return S <= 1 ? uint8(1 + FMath::RandHelper(100)) : uint8(S + FMath::RandHelper(101 - S));
    }
    return 0;
}

namespace
{
// The importance of a record whose planar squared distance (cm²) to the view is known; inlined into the walks.
[[gnu::always_inline]] inline float ImportanceAt(const FRegEntry& Record, double PlanarSquared)
{
    // By spawn priority: always spawned, quest, then every other.
    static constexpr float PriorityBase[] = {4000.0f, 3000.0f, 1000.0f, 1000.0f, 1000.0f};
    // A priority beyond the end of the table takes its last entry instead of reading past it.
    const size_t Priority = std::min(size_t(Record.SpawnPriority), std::size(PriorityBase) - 1);
    // A stub just coming into view through a forced visibility volume gets 2500 on top. With a
    // base of 1000 that is 3500, above a quest stub's 3000.
    float Importance = Record.ForcedVisibilityVolume >= 0 && Record.Visibility == EVisibilityType::BecomesVisible ? 2500.0f : 0.0f;
    Importance += PriorityBase[Priority];
    // The draws cost up to 100 points, and distance costs one point per metre. A Default stub with
    // skip order 0, a roll of 40 and a distance of 60 m gets 1000 - 40 - 60 = 900.
    Importance -= float(std::max(Record.SkipOrder, Record.SpawnRoll));
    Importance -= float(std::sqrt(PlanarSquared) * 0.01);
    return Importance;
}
} // namespace

float UPopulationSystemImpl::ComputeImportance(const FRegEntry& Record) const
{
    // Uses the current view, so the result goes stale when the view moves. Tick then has the
    // importances worked out again.
    return ImportanceAt(Record, PlanarDistanceSquared(ViewLocation, Record.Location));
}

bool UPopulationSystemImpl::RegisterStub(UActorStub* Stub)
{
    if (!Stub)
    {
        return false;
    }
    const uint32 Id = Stub->GetStubId();
    if (auto Existing = Registry.find(Id); Existing != Registry.end())
    {
        // A second registration under the id must not orphan the first one's pawn.
        ReleaseRecord(Id, Existing->second);
    }
    // Assigning fresh halves wipes whatever an earlier registration left. The index operator may
    // add a slot and move the other records, so no reference to a record taken before this line
    // may be used after it.
    FRegEntry& Record = Registry[Id] = FRegEntry();
    FRegEntryCold& Cold = Registry.ColdOf(Record) = FRegEntryCold();
    Cold.Stub = Stub;
    // The record starts with no flags, so only the states that are true have to be set.
    if (Stub->CanBeResolved())
    {
        Record.RecordFlags |= ERegEntryRecordFlags::Resolvable;
    }
    if (Stub->Flags.Has(EActorStubFlag::Dead))
    {
        Record.RecordFlags |= ERegEntryRecordFlags::Dead;
    }
    Record.SpawnPriority = GetEffectiveSpawnPriority(*Stub);
    Record.SkipOrder = DrawSkipOrder(Record.SpawnPriority);
    // Default stubs have skip order 0, yet get a roll from 1 to 100 so that their importance
    // differs at equal distance. Background and Last draw a second time, and the larger of both
    // numbers counts. Always-spawned and quest stubs roll 0.
    Record.SpawnRoll = Record.SpawnPriority == ESpawnPriority::Default ? uint8(1 + FMath::RandHelper(100)) : DrawSkipOrder(Record.SpawnPriority);
    Cold.SpawnDelay = SpawnDelayFor(*Stub);
    Record.Location = Stub->GetStubLocation();
    Record.Importance = ComputeImportance(Record);
    // Sent once the record is complete, so a listener can look the stub up. A listener may
    // register further stubs, which is why the record is not touched afterwards.
    OnStubRegistered.Broadcast(Stub);
    // A stub that leaves and returns within one frame is not reported as unregistered.
    RemoveId(UnregisteredThisFrame, Id);
    return true;
}

void UPopulationSystemImpl::UnregisterStub(UActorStub* Stub)
{
    if (!Stub)
    {
        return;
    }
    // Sent first, while the record and its pawn can still be found by the listeners.
    OnStubUnregistered.Broadcast(Stub);
    const uint32 Id = Stub->GetStubId();
    SimpleSpawnerStubs.erase(Id);
    Stub->ClearSpawnedPawn();
    // Looked up only after the broadcast, since a listener may have changed the registry.
    if (auto Found = Registry.find(Id); Found != Registry.end())
    {
        // Has to come before the erase: it reads both halves of the record to give back the pawn,
        // the assets and the probe.
        ReleaseRecord(Id, Found->second);
        Registry.erase(Found);
    }
    if (bActive)
    {
        UnregisteredThisFrame.push_back(Id);
    }
}

// Empties the record of everything it holds but leaves it in the registry. The callers then
// overwrite or erase it.
void UPopulationSystemImpl::ReleaseRecord(uint32 StubId, FRegEntry& Record)
{
    ReleasePawn(StubId, Record);
    UnloadRecordAssets(StubId, Record);
    if (auto* Probe = Cast<UStaticMeshComponent>(Record.VisibilityComponent))
    {
        ReleaseVisibilityProbe(Probe);
    }
    Record.VisibilityComponent = nullptr;
}

// Takes the pawn from its record and puts it into the pool or on the list that DestroyPendingPawns
// serves, so a released pawn stays in the world until that call. With bRecordStays false the stub
// is not told.
void UPopulationSystemImpl::ReleasePawn(uint32 StubId, FRegEntry& Record, bool bRecordStays)
{
    if (!Record.Pawn)
    {
        // A record without a pawn may still hold loaded assets, which memory saving gives back
        // here.
        if (PopulationCVars::MemorySavingMode > 0)
        {
            UnloadRecordAssets(StubId, Record);
        }
        return;
    }
    RemoveId(SpawnedIds, StubId);
    FRegEntryCold& Cold = Registry.ColdOf(Record);
    APawn* Pawn = Record.Pawn;
    auto* Poolable = Cast<IPopulationPoolInterface>(Pawn);
    const int32 Capacity = PopulationCVars::PoolCapacity;
    const bool bPoolable = Cold.Stub && Cold.Stub->StateFlags.Has(EActorStubStateFlag::Poolable);
    // Pooling needs the switch, the stub's own flag, room in the pool and the pawn's consent. A
    // negative capacity means no limit. At a capacity of 20, a pawn released while 20 are pooled
    // is destroyed instead.
    if (PopulationCVars::bPoolAllowed && bPoolable && (Capacity < 0 || int32(PawnsPool.size()) < Capacity) && Poolable && Poolable->CanReturnToPool())
    {
        PawnsPool.push_back(Pawn);
    }
    else
    {
        PendingDestructions.emplace_back(StubId, Pawn);
    }
    Record.Pawn = nullptr;
    if (Cold.Stub && bRecordStays)
    {
        Cold.Stub->ClearSpawnedPawn();
        // Starts the delay afresh, so that the stub's next animated spawn is staggered like its
        // first.
        Cold.SpawnDelay = SpawnDelayFor(*Cold.Stub);
    }
    // The field holds the last movement quality given to the pawn. Qualities run from 0 to 1, so
    // -1 differs from all of them and UpdateMovementQuality is sure to tell the next pawn its
    // value.
    Cold.PawnTimer = -1.0f;
    // The mark was set for this pawn and must not make the stub's next one visible by force.
    Record.SpawnFlags = uint8(Record.SpawnFlags & ~ERegEntrySpawnFlags::ForcedVisible);
    // One event per stub and frame: a pawn spawned and released in one frame reports its despawn only.
    RemoveId(SpawnedThisFrame, StubId);
    DespawnedThisFrame.push_back(StubId);
    --NumSpawnedPawns;
    if (PopulationCVars::MemorySavingMode > 0)
    {
        UnloadRecordAssets(StubId, Record);
    }
}

void UPopulationSystemImpl::UnloadRecordAssets(uint32 StubId, FRegEntry& Record)
{
    FRegEntryCold& Cold = Registry.ColdOf(Record);
    if (Cold.Load && Cold.Load->LoadHandle)
    {
        // Stops a load still under way, whose result nobody would take up.
        Cold.Load->LoadHandle->CancelHandle();
    }
    // Drops the load state as a whole, including the marks for prepared and loaded. The next spawn
    // attempt therefore runs LoadPrerequisites from the start.
    Cold.Load.reset();
    RemoveId(LoadedAssets, StubId);
    Record.RecordFlags = uint8(Record.RecordFlags & ~ERegEntryRecordFlags::AssetsHeld);
    Cold.LoadedPawnClass = nullptr;
    Cold.LoadedDefinitionClass = nullptr;
}

void UPopulationSystemImpl::DestroyPendingPawns()
{
    for (const auto& [Id, Pawn] : PendingDestructions)
    {
        // The pawn may have been destroyed by someone else since its release.
        if (IsValid(Pawn))
        {
            Pawn->Destroy();
            // Tick compares this count with the threshold for collecting garbage after a teleport.
            ++NumDestroyedThisFrame;
        }
    }
    PendingDestructions.clear();
}

AActor* UPopulationSystemImpl::FindRegisteredActor(uint32 RegistryHandle) const { return GetStubPawn(RegistryHandle); }

UActorStub* UPopulationSystemImpl::FindStub(uint32 StubId) const
{
    const auto Found = Registry.find(StubId);
    return Found != Registry.end() ? Registry.ColdOf(Found->second).Stub : nullptr;
}

const FRegEntry* UPopulationSystemImpl::FindRecord(uint32 StubId) const
{
    // The pointer lasts only until a record is added or erased, because both can move records.
    // Callers keep the id and ask again.
    const auto Found = Registry.find(StubId);
    return Found != Registry.end() ? &Found->second : nullptr;
}

FRegEntry* UPopulationSystemImpl::FindRecord(uint32 StubId)
{
    const auto Found = Registry.find(StubId);
    return Found != Registry.end() ? &Found->second : nullptr;
}

namespace
{
uint8 WithBits(uint8 Byte, uint8 Bits, bool bSet) { return bSet ? uint8(Byte | Bits) : uint8(Byte & ~Bits); }
} // namespace

void UPopulationSystemImpl::PushStubResolvable(const UActorStub& Stub)
{
    // A stub that is not registered is ignored here, as RegisterStub reads the same state from the
    // stub itself. The other Push methods also skip unknown ids.
    if (FRegEntry* Record = FindRecord(Stub.GetStubId()))
    {
        Record->RecordFlags = WithBits(Record->RecordFlags, ERegEntryRecordFlags::Resolvable, Stub.CanBeResolved());
    }
}

void UPopulationSystemImpl::PushStubRegistrationFlag(uint32 StubId, bool bValue)
{
    if (FRegEntry* Record = FindRecord(StubId))
    {
        // While set, the decisions list the stub's pawn for despawning even when it is in range
        // and wanted.
        Record->SpawnFlags = WithBits(Record->SpawnFlags, ERegEntrySpawnFlags::ForcedDespawn, bValue);
    }
}

void UPopulationSystemImpl::PushStubLocation(uint32 StubId, const FVector& Location)
{
    if (FRegEntry* Record = FindRecord(StubId))
    {
        Record->Location = Location;
        // Tells the next visibility update to move the probe. Without it the probe would stay
        // behind and report what is seen at the old place.
        Record->RecordFlags |= ERegEntryRecordFlags::Changed;
    }
}

void UPopulationSystemImpl::PushStubLargeExtent(uint32 StubId, bool bLarge)
{
    if (FRegEntry* Record = FindRecord(StubId))
    {
        Record->RecordFlags = uint8(WithBits(Record->RecordFlags, ERegEntryRecordFlags::LargeExtent, bLarge) | ERegEntryRecordFlags::Changed);
    }
}

void UPopulationSystemImpl::PushStubPriority(const UActorStub& Stub)
{
    if (FRegEntry* Record = FindRecord(Stub.GetStubId()))
    {
        // Listed for OnStubNotified, which FlushEvents sends at the end of the tick.
        StubNotifiedThisFrame.push_back(Stub.GetStubId());
        // Only the priority is replaced. The skip order and the spawn roll stay as they were drawn
        // at registration.
        Record->SpawnPriority = GetEffectiveSpawnPriority(Stub);
    }
}

void UPopulationSystemImpl::PushStubDead(uint32 StubId)
{
    if (FRegEntry* Record = FindRecord(StubId))
    {
        // Keeps the stub out of the spawn queue. It does not by itself remove a pawn that is
        // already there.
        Record->RecordFlags |= ERegEntryRecordFlags::Dead;
    }
}

void UPopulationSystemImpl::PushStubInCinematic(uint32 StubId, bool bInCinematic)
{
    if (FRegEntry* Record = FindRecord(StubId))
    {
        Record->RecordFlags = WithBits(Record->RecordFlags, ERegEntryRecordFlags::InCinematic, bInCinematic);
    }
}

bool UPopulationSystemImpl::IsStubMarkedInCinematic(uint32 StubId) const
{
    const FRegEntry* Record = FindRecord(StubId);
    return Record && (Record->RecordFlags & ERegEntryRecordFlags::InCinematic);
}

void UPopulationSystemImpl::SetRecordPawnFlag(uint32 StubId, bool bValue)
{
    const auto Found = Registry.find(StubId);
    if (Found == Registry.end())
    {
        return;
    }
    FRegEntry& Record = Found->second;
    Record.RecordFlags |= ERegEntryRecordFlags::PawnFlag;
    // ForcedVisible makes UpdateRecordVisibility call the stub visible without asking its probe.
    // ReleasePawn clears it again.
    Record.SpawnFlags = uint8(bValue ? Record.SpawnFlags | ERegEntrySpawnFlags::ForcedVisible : Record.SpawnFlags & ~ERegEntrySpawnFlags::ForcedVisible);
}

float UPopulationSystemImpl::GetStubDefinitionHeight(uint32 StubId) const
{
    const FRegEntry* Record = FindRecord(StubId);
    const FRegEntryCold* Cold = Record ? &Registry.ColdOf(*Record) : nullptr;
    // A height of 0 means unknown: the stub is not registered, its definition class is not loaded
    // or of another kind, or the definition has no answer. Cold is read only after Record has been
    // tested, as it is null when Record is.
    if (!Record || !Cold->Stub || !Cold->LoadedDefinitionClass || !Cold->LoadedDefinitionClass->IsChildOf(UCommunityNPCDefinitionBase::StaticClass()))
    {
        return 0.0f;
    }
    float Height = 0.0f;
    const auto* Definition = static_cast<const UCommunityNPCDefinitionBase*>(Cold->LoadedDefinitionClass->GetDefaultObject());
    return Definition && Definition->GetCapsuleHalfHeightForStub(*Cold->Stub, Height) ? Height : 0.0f;
}

APawn* UPopulationSystemImpl::GetStubPawn(uint32 StubId) const
{
    const FRegEntry* Record = FindRecord(StubId);
    return Record ? Record->Pawn : nullptr;
}

bool UPopulationSystemImpl::SetStubStateFlag(uint32 StubId, uint8 Flag)
{
    UActorStub* Stub = FindStub(StubId);
    if (!Stub)
    {
        return false;
    }
    // The flag goes to the stub itself and not to its record, and false means that no stub is
    // registered under the id.
    Stub->SetActorStubFlags(true, Flag);
    return true;
}

int32 UPopulationSystemImpl::GetStats(FPopulationStats& OutStats) const
{
    OutStats = FPopulationStats();
    OutStats.NumRegisteredStubs = int32(Registry.size());
    const double FarSquared = FarRange * FarRange;
    for (const auto& [Id, Record] : Registry)
    {
        if (Registry.ColdOf(Record).Stub)
        {
            // The comparisons are added as 0 or 1. The range test is the one WalkRecords makes, so
            // the count matches what the decisions treat as in range.
            OutStats.NumStubsInRange += Record.SpawnPriority == ESpawnPriority::AlwaysSpawned || RangeDistanceSquared(ViewLocation, Record.Location) < FarSquared;
            OutStats.NumStubsVisible += Record.Visibility == EVisibilityType::Visible || Record.Visibility == EVisibilityType::BecomesVisible;
            OutStats.NumStubsForcedVis += Record.ForcedVisibilityVolume >= 0;
        }
        if (Record.Pawn)
        {
            ++OutStats.NumSpawnedPawns;
            OutStats.NumSkippablePawns += Record.SkipOrder != 0;
        }
    }
    const UWorld* World = GetWorld();
    const auto* Communities = World ? World->GetSubsystem<UCommunitySystemImpl>() : nullptr;
    OutStats.NumTickingStubs = Communities ? Communities->GetNumTickingStubs() : 0;
    // The queue as the last decisions left it, plus the pawns whose spawn events have not been
    // sent yet.
    OutStats.NumReadyToSpawn = int32(SpawnQueue.size() + SpawnedThisFrame.size());
    OutStats.NumBestMovementQualityPawns = NumBestMovementQualityPawns;
    return OutStats.NumBestMovementQualityPawns;
}

FString UPopulationSystemImpl::GetStubDebugName(uint32 StubId) const
{
    const FRegEntry* Record = FindRecord(StubId);
    const FRegEntryCold* Cold = Record ? &Registry.ColdOf(*Record) : nullptr;
    if (Record && Record->Pawn)
    {
        // The describer given to ActivatePopulation is preferred; without one the pawn's own name
        // is used.
        return QS::Printf("Pawn %s", PawnDescriber ? PawnDescriber(Record->Pawn).c_str() : Record->Pawn->GetName().c_str());
    }
    if (Record && Cold->Stub)
    {
        return QS::Printf("Stub %s", Cold->Stub->GetName().c_str());
    }
    return QS::Printf("ERROR: Stub %u: UNKNOWN", StubId);
}

// --- the view and the tick ---------------------------------------------------------------------------------------

void UPopulationSystemImpl::SetViewFrustum(const FConvexVolume& InViewFrustum)
{
    ViewFrustum = InViewFrustum;
    // The first frustum opens the gate: UpdateSpawnRanges answers false until then, and Tick makes
    // no decisions.
    bViewValid = true;
}

void UPopulationSystemImpl::SetViewLocation(const FVector& Location)
{
    // While a teleport is in progress new locations are ignored, so the ranges stay around the
    // place already set.
    if (!bTeleportInProgress)
    {
        ViewLocation = Location;
    }
}

void UPopulationSystemImpl::ActivatePopulation(std::function<FString(const AActor*)> LabelFunction)
{
    PawnDescriber = std::move(LabelFunction);
    bActive = true;
    // Makes the next tick mark the initial population as pending again.
    bInitialTickDone = false;
}

float UPopulationSystemImpl::GetTeleportHoldSeconds(double PlanarDistanceSquared)
{
    // Jumps of up to 50 m are held for no time at all. Just above that the hold is 0.5 s, at 150 m
    // it is (15000 - 5000) * 0.0001 + 0.5 = 1.5 s, and from 500 m on it stays at 5 s.
    if (PlanarDistanceSquared <= TeleportDistanceSquared)
    {
        return 0.0f;
    }
    const double Distance = std::clamp(std::sqrt(PlanarDistanceSquared), 5000.0, 50000.0);
    return float((Distance - 5000.0) * 0.0001 + 0.5);
}

bool UPopulationSystemImpl::UpdateSpawnRanges()
{
    using namespace PopulationCVars;
    FarRange = FarRangeOverride > 0.0f ? FarRangeOverride : SpawnRangeFar;
    if (bSpawnRangeNearAdaptive)
    {
        // A negative range has not been set yet and starts at its maximum.
        if (NearRange < 0.0)
        {
            NearRange = SpawnRangeNearAdaptiveMax;
        }
        // With the defaults, 100 pawns or more take 2 m off the range, down to 25 m, and fewer
        // than 90 add 1 m, up to 50 m. From 90 to 99 nothing changes, which keeps the range from
        // swinging as single pawns come and go.
        if (NumSpawnedPawns >= SpawnRangeNearAdaptiveMaxPawns)
        {
            NearRange = std::max(NearRange - SpawnRangeNearAdaptiveStepDecrease, double(SpawnRangeNearAdaptiveMin));
        }
        else if (NumSpawnedPawns < SpawnRangeNearAdaptiveMaxPawns - SpawnRangeNearAdaptivePawnsSafeZone)
        {
            NearRange = std::min(NearRange + SpawnRangeNearAdaptiveStepIncrease, double(SpawnRangeNearAdaptiveMax));
        }
        NearRangeBackground = NearRange;
    }
    else
    {
        NearRange = SpawnRangeNear;
        NearRangeBackground = SpawnRangeNearBg;
    }
    // Applied last, so a forced range wins over both the adaptive and the fixed one. The adaptive
    // range then goes on from the forced value once the override is lifted.
    if (NearRangeOverride > 0.0f)
    {
        NearRange = NearRangeBackground = NearRangeOverride;
    }
    return bViewValid && FarRange > 0.0;
}

// Runs one frame of the population in a fixed order: pending destructions, spawn ranges,
// visibility with decisions, the spawn pass, stub callbacks and events. Each step reads what the
// ones before it left in the records and lists, so their order matters.
void UPopulationSystemImpl::Tick(float DeltaTime)
{
    if (!bInitialTickDone)
    {
        bInitialTickDone = true;
        bInitialPopulationPending = true;
    }
    // Behind a loading screen the frame may spend far more on the population.
    SpawnBudget = LoadingSystem && LoadingSystem->IsInLoadingState() ? 0.03 : 0.002;
    NumDestroyedThisFrame = 0;
    const double DestroyStart = FPlatformTime::Seconds();
    DestroyPendingPawns();
    // Destroying pawns is paid from the same budget as spawning. A frame that destroys many may
    // have nothing left, and then it only updates visibility.
    SpawnBudget -= FPlatformTime::Seconds() - DestroyStart;
    bReferenceLocationValid = UpdateSpawnRanges();
    if (bReferenceLocationValid)
    {
        // From the first usable view on the population counts as active, even if
        // ActivatePopulation was never called.
        bActive = true;
    }
    // An extension still loading holds the whole population back.
    if (NumExtensionsReady != NumExtensions)
    {
        // This leaves before FlushEvents, so events gathered in the meantime wait for the first
        // full tick.
        return;
    }
    ServePawnUnhides();
    if (!bReferenceLocationValid)
    {
        // Without a view nothing has been decided, so the initial population must not pass for
        // complete.
        bWorkLeft = true;
    }
    else
    {
        if (TeleportHold > 0.0f)
        {
            TeleportHold -= DeltaTime;
        }
        if (TeleportHold <= 0.0f)
        {
            // Until this is set IsReadyToSpawn starts no pawn, though assets go on loading.
            bTeleportWaitElapsed = true;
        }
        // Measured from the last accepted view, which follows only after a move of more than 20 cm
        // (400 cm²). Slow drift therefore adds up until it counts, instead of being lost frame by
        // frame.
        const double Moved = PlanarDistanceSquared(ViewLocation, LastViewLocation);
        const bool bViewMoved = !bLastViewKnown || Moved > 400.0;
        if (bViewMoved)
        {
            // The decisions recompute them on their walk of the records.
            bImportanceStale = true;
        }
        // A record's decision reads only its own new visibility: both share one walk of the records.
        const bool bDecide = SpawnBudget > 0.0;
        // With the budget gone, visibility is still kept up to date, because the probes' render
        // times would otherwise be missed.
        if (bDecide)
        {
            UpdateVisibilityAndDecide(DeltaTime);
        }
        else
        {
            UpdateVisibility(DeltaTime);
        }
        UpdateMovementQuality();
        // The first view has nothing to be compared with and must not be taken for a teleport.
        if (bLastViewKnown)
        {
            if (const float Hold = GetTeleportHoldSeconds(Moved); Hold > 0.0f)
            {
                // Asked for only when no loading is going on already.
                if (LoadingSystem && !LoadingSystem->IsInLoadingState())
                {
                    LoadingSystem->RequestLoadingScreen(FLoadingScreenParams(), TDelegate<void()>());
                }
                bTeleported = true;
                // The ground known around saved objects may have streamed out on the way.
                StreamingResultsByObject.clear();
                TeleportHold = Hold;
                bTeleportWaitElapsed = false;
            }
        }
        if (bViewMoved)
        {
            LastViewLocation = ViewLocation;
            bLastViewKnown = true;
            // Whether the player is inside a volume depends on the view, so it is tested only
            // after a move.
            UpdateForcedVisibilityPlayerInside();
        }
        // Cleared just before the spawn pass, whose checks set it again for each stub that is
        // still waiting for something.
        bWorkLeft = false;
        if (AnimatedSpawnStagger > 0.0f)
        {
            AnimatedSpawnStagger -= DeltaTime;
        }
        // FinishDecisions has to run first, as it puts the lists into the order that the spawn
        // pass and the despawns rely on. It answers false when the lists are empty.
        if (bDecide && FinishDecisions())
        {
            RunSpawnPass(DeltaTime);
        }
        // Assets are dropped only in frames without a spawn or a despawn.
        if (SpawnedThisFrame.empty() && DespawnedThisFrame.empty())
        {
            RunMemorySaving();
        }
        // Normally the decision walk has refreshed the importances and cleared the mark. It is
        // still set here when the budget left no room for decisions.
        if (bImportanceStale)
        {
            for (auto& [Id, Record] : Registry)
            {
                Record.Importance = ComputeImportance(Record);
            }
            bImportanceStale = false;
        }
    }
    // Served without a valid view as well, since these callbacks depend only on a stub and its
    // pawn.
    ServePendingStubCallbacks();
    RunPostSpawnUpdates();
    UWorld* World = GetWorld();
    // The initial population is complete once the view hold is over, no stub is waiting and the
    // world has finished streaming.
    if (bInitialPopulationPending && bActive && FarRange > 0.0 && bTeleportWaitElapsed && !bWorkLeft && (!World || World->IsStreamingCompleted()))
    {
        bInitialPopulationPending = false;
    }
    if ((bTeleported || bTeleportInProgress) && NumDestroyedThisFrame >= PopulationCVars::TeleportNumPawnsGCThreshold)
    {
        // The pawns left behind by a long jump are freed at once rather than over the next frames.
        if (GEngine)
        {
            GEngine->ForceGarbageCollection(true);
        }
        bTeleported = false;
    }
    // Comes last, so that listeners find the state the whole frame has led to.
    FlushEvents();
}

// --- visibility and movement quality ----------------------------------------------------------------------------

namespace
{
// A stub's place is unknown while its X is out of the float range (a new record's largest double).
bool HasLocation(const FVector& Location) { return std::abs(Location.X) < double(FLT_MAX); }

void TellVisibility(APawn* Pawn, EVisibilityType Visibility)
{
    if (auto* Receiver = Cast<IPopulationVisibilityInterface>(Pawn))
    {
        // Pawns that do not implement the interface are not told, and neither is a null pawn.
        Receiver->SetPopulationVisibility(uint8(Visibility));
    }
}

bool IsSeen(EVisibilityType Visibility) { return Visibility == EVisibilityType::Visible || Visibility == EVisibilityType::BecomesVisible; }

// ComputeVisibilityScore, inlined into the walks.
[[gnu::always_inline]] inline float VisibilityScore(EVisibilityType Visibility, double DistanceSquared)
{
    // Distances are squared metres, cut off at 150 m. A visible stub at 50 m scores 22500 - 2500 +
    // 5625 = 25625, more than an unseen one at 10 m with 22500 - 100 + 225 = 22625. At 100 m the
    // visible one drops to 18125 and falls behind it.
    float Score = float(22500.0 - std::clamp(DistanceSquared, 0.0, 22500.0));
    if (IsSeen(Visibility))
    {
        Score += 5625.0f;
    }
    else if (Visibility == EVisibilityType::NotVisibleButSeenRecently)
    {
        Score += 400.0f;
    }
    // 225 m² is a distance of 15 m.
    if (DistanceSquared < 225.0)
    {
        Score += 225.0f;
    }
    return Score;
}
} // namespace

float UPopulationSystemImpl::ComputeVisibilityScore(EVisibilityType Visibility, double DistanceSquared) { return VisibilityScore(Visibility, DistanceSquared); }

// Gives the row of the first volume that holds the point, so overlapping volumes are settled by
// row order. The answer is -1 when no volume does.
int16 UPopulationSystemImpl::FindForcedVisibilityVolume(const FVector& Location) const
{
    for (size_t Index = 0; Index < ForcedVisibilityVolumes.size(); ++Index)
    {
        const FForcedVisibilityVolume& Row = ForcedVisibilityVolumes[Index];
        // The planar box is the cheap test and spares most volumes the collision query below. Rows
        // whose volume was unregistered have no component and are passed over.
        if (!Row.Component || !HoldsPoint(Row.Box, Location))
        {
            continue;
        }
        float DistanceSquared = 0.0f;
        FVector Closest;
        const bool bFound = Row.Component->GetSquaredDistanceToCollision(Location, DistanceSquared, Closest);
        if ((bFound && DistanceSquared == 0.0f) || (!bFound && DistanceSquared <= 0.0f))
        {
            return int16(Index);
        }
    }
    return -1;
}

void UPopulationSystemImpl::UpdateForcedVisibilityPlayerInside()
{
    // Within 100 m of the volume, inside its planar box.
    const auto Near = [this](const FBox2D& Box, const UPrimitiveComponent& Component) {
        if (!HoldsPoint(Box, ViewLocation))
        {
            return false;
        }
        float DistanceSquared = 0.0f;
        FVector Closest;
        const bool bFound = Component.GetSquaredDistanceToCollision(ViewLocation, DistanceSquared, Closest);
        return bFound ? DistanceSquared <= 10000.0f * 10000.0f : DistanceSquared == 0.0f;
    };
    // Worked out apart from the stored values because an activator may still mark a volume that
    // the view itself is not near. Only the final answer is compared, so the dirty mark is raised
    // by real changes alone.
    std::vector<bool> Inside(ForcedVisibilityVolumes.size(), false);
    for (size_t Index = 0; Index < ForcedVisibilityVolumes.size(); ++Index)
    {
        const FForcedVisibilityVolume& Row = ForcedVisibilityVolumes[Index];
        Inside[Index] = Row.Component && Near(Row.Box, *Row.Component);
    }
    for (const FForcedVisibilityActivator& Activator : ForcedVisibilityActivators)
    {
        // An activator may name no volume (-1) or a row that does not exist, and then it has no
        // effect.
        if (Activator.Component && Activator.VolumeIndex >= 0 && size_t(Activator.VolumeIndex) < Inside.size() && Near(Activator.Box, *Activator.Component))
        {
            Inside[size_t(Activator.VolumeIndex)] = true;
        }
    }
    for (size_t Index = 0; Index < ForcedVisibilityVolumes.size(); ++Index)
    {
        if (ForcedVisibilityVolumes[Index].bPlayerInside != Inside[Index])
        {
            ForcedVisibilityVolumes[Index].bPlayerInside = Inside[Index];
            // Makes the next visibility update assign the volumes to the records again.
            bForcedVisibilityDirty = true;
        }
    }
}

// Calls Visit for every record in slot order, with the planar squared distance in cm², the
// vertical one in m² and whether the stub is in range. The walk runs over raw pointers into the
// registry, so Visit must not add or erase records.
template <typename FVisit>
void UPopulationSystemImpl::WalkRecords(const FVector& View, double FarSquared, FVisit&& Visit)
{
    // The probes lie far apart in memory: their render times are asked for a few records ahead.
    constexpr size_t ProbePrefetchDistance = 8;
    auto* const First = std::to_address(Registry.begin());
    auto* const Last = First + Registry.size();
    const auto VisitSlot = [&](auto& Slot) __attribute__((always_inline)) {
        auto& [Id, Record] = Slot;
        const double PlanarCm = PlanarDistanceSquared(View, Record.Location);
        const double Vertical = (View.Z - Record.Location.Z) * (View.Z - Record.Location.Z) * 0.0001;
        // Always-spawned stubs are in range at any distance. For the others it is the same test as
        // RangeDistanceSquared, written out because the visitors also need the two distances
        // apart.
        const bool bInRange = Record.SpawnPriority == ESpawnPriority::AlwaysSpawned || std::max(PlanarCm * 0.0001, Vertical) < FarSquared;
        Visit(Id, Record, PlanarCm, Vertical, bInRange);
    };
    // The last few records have nothing ahead to fetch: they go in a loop of their own.
    auto* const Fetching = Last - std::min<ptrdiff_t>(Last - First, ProbePrefetchDistance);
    auto* Slot = First;
    // With 20 records this loop takes the first 12, each with a record 8 further on to look at,
    // and the next loop takes the last 8. With 8 or fewer it does not run at all.
    for (; Slot != Fetching; ++Slot)
    {
        if (const auto* Ahead = static_cast<const UMeshComponent*>(Slot[ProbePrefetchDistance].second.VisibilityComponent))
        {
            // Only the address is formed here; the prefetch is a hint and changes nothing in the
            // result.
            __builtin_prefetch(&Ahead->LastRenderTimeOnScreen);
        }
        VisitSlot(*Slot);
    }
    for (; Slot != Last; ++Slot)
    {
        VisitSlot(*Slot);
    }
}

// Collects everything a visibility walk needs and takes over the marks for changed volumes, probe
// sizes and debug drawing. The marks are cleared here, so the walk has to follow each call, or the
// change would be lost.
UPopulationSystemImpl::FVisibilityFrame UPopulationSystemImpl::BeginVisibility(float DeltaTime)
{
    using namespace PopulationCVars;
    FVisibilityFrame Frame;
    const FVector Default(DefaultStubExtentXY, DefaultStubExtentXY, DefaultStubExtentZ);
    const FVector Large(LargeStubExtentXY, LargeStubExtentXY, LargeStubExtentZ);
    // Compared with the sizes of the last walk, so a console change is noticed once.
    Frame.bRescale = !(Default == DefaultStubExtent) || !(Large == LargeStubExtent);
    DefaultStubExtent = Default;
    LargeStubExtent = Large;
    Frame.bZonesChanged = bForcedVisibilityDirty;
    bForcedVisibilityDirty = false;
    Frame.bDebugDrawChanged = bDebugDrawVisibility != PopulationCVars::bDebugDrawVisibility;
    bDebugDrawVisibility = PopulationCVars::bDebugDrawVisibility;
    Frame.Now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    // A probe counts as seen if it was rendered within about three frames, but never less than 0.1
    // s. At 60 frames a second three frames are 0.05 s, so 0.1 applies; at 10 frames a second the
    // window is 0.3 s.
    Frame.SeenWindow = std::max(3.0 * DeltaTime + 0.0001, 0.1);
    Frame.FarSquared = FarRange * FarRange;
    Frame.SeenRecentlySeconds = SeenRecentlySeconds;
    Frame.DebugVisibleRange = DebugVisibleRange;
    // Kept in the frame: the records' writes would otherwise have the view read again for every record.
    Frame.View = ViewLocation;
    return Frame;
}

// Updates one record's probe, visibility and score. The quiet form leaves out the checks for
// changed volumes, probe sizes, debug drawing and the debug range, so it may be used only when the
// frame has none of them.
template <bool bQuiet>
[[gnu::always_inline]] inline void UPopulationSystemImpl::UpdateRecordVisibility(FRegEntry& Record, double Planar, double Vertical, bool bInRange,
                                                                                  const FVisibilityFrame& Frame)
{
    const bool bHasLocation = HasLocation(Record.Location);
    if ((Record.SpawnFlags & ERegEntrySpawnFlags::ForcedVisible) && bHasLocation)
    {
        // The pawn is told and the importance worked out only on the change, while the score is
        // written each time.
        if (Record.Visibility != EVisibilityType::Visible)
        {
            Record.Visibility = EVisibilityType::Visible;
            Record.Importance = ComputeImportance(Record);
            TellVisibility(Record.Pawn, EVisibilityType::Visible);
        }
        // Scored as if almost at the view, 28349.9 in all, which puts the pawn near the top when
        // movement quality is shared out.
        Record.Score = VisibilityScore(EVisibilityType::Visible, 0.1);
        return;
    }
    // Only the pool's static-mesh probes are stored there.
    auto* Probe = static_cast<UStaticMeshComponent*>(Record.VisibilityComponent);
    // Without a pawn a stub out of range or without a place needs no probe, and its probe goes
    // back for others to use. A stub with a pawn keeps its probe beyond the range too.
    if (!Record.Pawn && (!bInRange || !bHasLocation))
    {
        ReleaseVisibilityProbe(Probe);
        Record.VisibilityComponent = nullptr;
        Record.Visibility = EVisibilityType::NotVisibleAndNotSeenRecently;
        return;
    }
    if (!bQuiet && Frame.bZonesChanged)
    {
        Record.ForcedVisibilityVolume = bHasLocation ? FindForcedVisibilityVolume(Record.Location) : int16(-1);
        Record.Importance = ComputeImportance(Record);
    }
    const auto Scale = [&]() -> const FVector& {
        return (Record.RecordFlags & ERegEntryRecordFlags::LargeExtent) ? LargeStubExtent : DefaultStubExtent;
    };
    // A stub gets its probe on its first update with a known place, already scaled and placed.
    if (bHasLocation && !Probe)
    {
        Probe = AcquireVisibilityProbe(Scale(), Record.Location);
        Record.VisibilityComponent = Probe;
    }
    else if (Probe && ((!bQuiet && Frame.bRescale) || (Record.RecordFlags & ERegEntryRecordFlags::Changed)))
    {
        // The stub marks its record changed when it moves or takes up a torch.
        Probe->SetWorldLocation(Record.Location);
        Probe->SetRelativeScale3D(Scale());
    }
    if (!bQuiet && Probe && Frame.bDebugDrawChanged)
    {
        MatchProbeMaterial(*Probe);
    }
    // Cleared only now that the probe has the new place and size.
    Record.RecordFlags = uint8(Record.RecordFlags & ~ERegEntryRecordFlags::Changed);
    // The sum is the true squared distance in metres. The range test, in contrast, takes the
    // larger of the two parts.
    const double DistanceSquared = Planar + Vertical;
    const EVisibilityType Was = Record.Visibility;
    // Inside a forced visibility volume the probe is not asked: the volume's two settings decide,
    // by whether the player is inside. The size check guards against an index without a row.
    if (Record.ForcedVisibilityVolume >= 0 && size_t(Record.ForcedVisibilityVolume) < ForcedVisibilityVolumes.size())
    {
        const FForcedVisibilityVolume& Zone = ForcedVisibilityVolumes[size_t(Record.ForcedVisibilityVolume)];
        Record.Visibility = Zone.bPlayerInside ? Zone.WhenInside : Zone.WhenOutside;
        TellVisibility(Record.Pawn, Record.Visibility);
        Record.Score = VisibilityScore(Record.Visibility, DistanceSquared);
        return;
    }
    // Without a probe the time since rendering is as long as possible, so the stub can be neither
    // seen nor seen recently.
    const double SinceRendered = Probe ? Frame.Now - double(Probe->LastRenderTimeOnScreen) : DBL_MAX;
    const bool bSeen = SinceRendered <= Frame.SeenWindow;
    const bool bNearEnough = bQuiet || Frame.DebugVisibleRange < 0.0f || std::sqrt(DistanceSquared) < Frame.DebugVisibleRange;
    if (bSeen && bNearEnough)
    {
        // BecomesVisible lasts for one update: a stub seen now but not before gets it, and if it
        // is seen again next time it turns Visible.
        Record.Visibility = IsSeen(Was) ? EVisibilityType::Visible : EVisibilityType::BecomesVisible;
    }
    else
    {
        // With the default of 1 s, a probe last rendered 0.5 s ago gives seen recently and one
        // rendered 2 s ago gives not seen.
        Record.Visibility = SinceRendered < Frame.SeenRecentlySeconds ? EVisibilityType::NotVisibleButSeenRecently : EVisibilityType::NotVisibleAndNotSeenRecently;
    }
    if (Record.Visibility != Was)
    {
        // Told only on a change, which spares the pawn a call per frame.
        TellVisibility(Record.Pawn, Record.Visibility);
    }
    Record.Score = VisibilityScore(Record.Visibility, DistanceSquared);
}

// Shares out movement quality from 0 to 1 among the spawned pawns, best score first. It reads the
// visibility and scores of this frame's walk, so it has to run after that.
void UPopulationSystemImpl::UpdateMovementQuality()
{
    using namespace PopulationCVars;
    // A limit that is off or 0 counts as 100, which also keeps the divisions below from dividing
    // by zero.
    const int32 Limit = PawnLimit >= 1 ? PawnLimit : 100;
    const double CloseDistance = MovementCloseDist * Limit * 0.01;
    const double CloseSquared = CloseDistance * CloseDistance;
    int32 FarFullQuality = int32(MovementMinFullQualityPawns * float(Limit));
    const int32 NearFullQuality = int32(MovementMaxFullQualityPawns * float(Limit));
    const float Step = (100.0f / float(Limit)) * MovementQualitySlope;
    // Passes a quality on only when it differs by more than 0.001 from the last one given, which
    // PawnTimer holds.
    const auto Give = [this](FRegEntry& Record, float Quality) {
        FRegEntryCold& Cold = Registry.ColdOf(Record);
        if (std::abs(Cold.PawnTimer - Quality) > 0.001f)
        {
            Cold.PawnTimer = Quality;
            if (auto* Budgeted = Cast<IBudgetedMovementInterface>(Record.Pawn))
            {
                Budgeted->SetMovementBudget(Quality);
            }
        }
    };
    MovementNear.clear();
    MovementFar.clear();
    for (uint32 Id : SpawnedIds)
    {
        auto Found = Registry.find(Id);
        if (Found == Registry.end() || !Found->second.Pawn)
        {
            continue;
        }
        FRegEntry& Record = Found->second;
        if (Record.Visibility == EVisibilityType::Visible)
        {
            MovementNear.push_back(Id);
        }
        else if (Record.Visibility == EVisibilityType::BecomesVisible)
        {
            // A pawn just coming into view moves at full quality at once, and the far pawns pay
            // for it with one of their places.
            --FarFullQuality;
            Give(Record, 1.0f);
        }
        else
        {
            (RangeDistanceSquared(ViewLocation, Record.Location) >= CloseSquared ? MovementFar : MovementNear).push_back(Id);
        }
    }
    const auto ByScore = [this](uint32 A, uint32 B) { return Registry.at(A).Score > Registry.at(B).Score; };
    // The best scores are served first, as the quality only falls from here on.
    std::sort(MovementNear.begin(), MovementNear.end(), ByScore);
    std::sort(MovementFar.begin(), MovementFar.end(), ByScore);
    // Both loops share the count and the quality. With a limit of 100 and 45 near pawns, 40 get
    // 1.0 and the next five 0.95, 0.90, 0.85, 0.80 and 0.75. The far pawns then go on from 0.70,
    // because 40 already exceeds their own share of 20.
    int32 Full = 0;
    float Quality = 1.0f;
    for (uint32 Id : MovementNear)
    {
        if (Full < NearFullQuality)
        {
            ++Full;
        }
        else
        {
            Quality = std::max(Quality - Step, 0.0f);
        }
        Give(Registry.at(Id), Quality);
    }
    for (uint32 Id : MovementFar)
    {
        // With only 5 near pawns the count stands at 5, so the first 15 far pawns still get full
        // quality. The share may have fallen below zero through pawns coming into view and is then
        // taken as 0.
        if (Full < std::max(FarFullQuality, 0))
        {
            ++Full;
        }
        else
        {
            Quality = std::max(Quality - Step, 0.0f);
        }
        Give(Registry.at(Id), Quality);
    }
    NumBestMovementQualityPawns = Full;
}

// --- decisions ---------------------------------------------------------------------------------------------------

namespace
{
// The player's stub: its pawn is the game mode's, never the population's to spawn or despawn.
constexpr uint32 PlayerStubId = 1;

bool IsSeenLately(EVisibilityType Visibility) { return IsSeen(Visibility) || Visibility == EVisibilityType::NotVisibleButSeenRecently; }
} // namespace

bool UPopulationSystemImpl::IsWanted(const FRegEntry& Record, double DistanceSquared) const
{
    using namespace PopulationCVars;
    const double FarSquared = FarRange * FarRange;
    // A stub seen lately stays wanted up to the far range, so its pawn does not vanish while
    // someone may be looking. With ranges of 50 and 150 m, a stub at 60 m is wanted when seen and
    // not wanted when unseen.
    const bool bKeep = DistanceSquared < FarSquared && IsSeenLately(Record.Visibility);
    const bool bAlways = Record.SpawnPriority == ESpawnPriority::AlwaysSpawned;
    if (Record.ForcedVisibilityVolume >= 0)
    {
        // Within a forced visibility volume the near range does not count: an unseen stub there is
        // not wanted, however close it is, unless it is always spawned.
        return bAlways || bKeep;
    }
    // In cutscene mode background stubs get a fixed near range, so neither the adaptive range nor
    // a forced one changes them.
    if (bCutsceneModeAllowed && bCutsceneMode && Record.SpawnPriority == ESpawnPriority::Background)
    {
        const double Near = CutsceneModeBackgroundSpawnRangeNear;
        return DistanceSquared < Near * Near || bKeep;
    }
    // Priorities ordered before Background use the near range, and Background and those after it
    // use the background range.
    const double Near = Record.SpawnPriority < ESpawnPriority::Background ? NearRange : NearRangeBackground;
    return bAlways || DistanceSquared < Near * Near || bKeep;
}

UPopulationSystemImpl::FDecisionFrame UPopulationSystemImpl::BeginDecisions()
{
    // The lists are kept between ticks, because GetStats and IsPopulationPending read the queue,
    // and are emptied only when new decisions begin.
    SpawnQueue.clear();
    DespawnCandidates.clear();
    OutOfRange.clear();
    ExcessCandidates.clear();
    FDecisionFrame Frame;
    Frame.View = ViewLocation;
    Frame.Extent = DefaultStubExtent;
    Frame.FarSquared = FarRange * FarRange;
    // Hands the refresh of the importances to the walk that follows. The mark can be cleared here
    // because that walk visits every record.
    Frame.bRecomputeImportance = bImportanceStale;
    bImportanceStale = false;
    return Frame;
}

// Puts a record on at most one list: the spawn queue when it has no pawn and is wanted, or else
// one of the three lists for removal. Only ids are collected and nothing is spawned or released,
// so the walk that calls this is not disturbed.
template <bool bRecomputeImportance>
[[gnu::always_inline]] inline void UPopulationSystemImpl::DecideRecord(uint32 Id, FRegEntry& Record, double PlanarCm, double Vertical, bool bInRange,
                                                                        const FDecisionFrame& Frame)
{
    if (bRecomputeImportance)
    {
        // Done before the player's stub is passed over, so that its importance is refreshed as
        // well.
        Record.Importance = ImportanceAt(Record, PlanarCm);
    }
    if (Id == PlayerStubId)
    {
        return;
    }
    const double Planar = PlanarCm * 0.0001;
    const bool bResolvable = Record.RecordFlags & ERegEntryRecordFlags::Resolvable;
    if (!Record.Pawn)
    {
        // Most records have no pawn and cannot be resolved: the wanted test is asked only of the others.
        if (bResolvable && !(Record.RecordFlags & ERegEntryRecordFlags::Dead) && bInRange && IsWanted(Record, Planar + Vertical))
        {
            SpawnQueue.push_back(Id);
        }
        return;
    }
    const bool bWanted = IsWanted(Record, Planar + Vertical);
    if (!bInRange)
    {
        // Kept apart from the other candidates because these pawns go even when the count is at or
        // below the number to keep.
        OutOfRange.push_back(Id);
    }
    else if (!((bResolvable || IsBoxInViewFrustum(Record.Location, Frame.Extent)) && bWanted) || (Record.SpawnFlags & ERegEntrySpawnFlags::ForcedDespawn))
    {
        // In range, a pawn stays only while it is wanted and its stub is either resolvable or
        // within the view frustum. A pawn whose stub can no longer be resolved is thus not taken
        // away while its box is in view.
        DespawnCandidates.push_back(Id);
    }
    else if (Record.SkipOrder != 0)
    {
        // Nothing is wrong with these pawns. FinishDecisions removes the least important of them
        // only when there are more pawns than the limit allows.
        ExcessCandidates.push_back(Id);
    }
}

// Makes the decisions alone, from the visibility the records already have, and answers whether
// there is anything to spawn or despawn.
bool UPopulationSystemImpl::RunDecisionPass()
{
    const FDecisionFrame Frame = BeginDecisions();
    const auto Walk = [&]<bool bRecomputeImportance>() {
        WalkRecords(Frame.View, Frame.FarSquared,
                    [&](uint32 Id, FRegEntry& Record, double PlanarCm, double Vertical, bool bInRange) __attribute__((always_inline)) {
            DecideRecord<bRecomputeImportance>(Id, Record, PlanarCm, Vertical, bInRange, Frame);
        });
    };
    // The flag is tested once here instead of once per record.
    Frame.bRecomputeImportance ? Walk.template operator()<true>() : Walk.template operator()<false>();
    return FinishDecisions();
}

// Updates visibility without decisions, for ticks whose budget is already spent. The lists of the
// last decisions stay as they are.
void UPopulationSystemImpl::UpdateVisibility(float DeltaTime)
{
    const FVisibilityFrame Frame = BeginVisibility(DeltaTime);
    const auto Walk = [&]<bool bQuiet>() {
        WalkRecords(Frame.View, Frame.FarSquared,
                    [&](uint32, FRegEntry& Record, double PlanarCm, double Vertical, bool bInRange) __attribute__((always_inline)) {
            UpdateRecordVisibility<bQuiet>(Record, PlanarCm * 0.0001, Vertical, bInRange, Frame);
        });
    };
    Frame.IsQuiet() ? Walk.template operator()<true>() : Walk.template operator()<false>();
}

void UPopulationSystemImpl::UpdateVisibilityAndDecide(float DeltaTime)
{
    const FVisibilityFrame Visibility = BeginVisibility(DeltaTime);
    // Must follow BeginVisibility, which sets the stub extent that this frame copies for the
    // frustum test.
    const FDecisionFrame Decisions = BeginDecisions();
    // Both frames take the far range of the same moment.
    const auto Walk = [&]<bool bQuiet, bool bRecomputeImportance>() {
        WalkRecords(Visibility.View, Visibility.FarSquared,
                    [&](uint32 Id, FRegEntry& Record, double PlanarCm, double Vertical, bool bInRange) __attribute__((always_inline)) {
            // The visibility comes first, since the decision on the next line reads the value it
            // has just written.
            UpdateRecordVisibility<bQuiet>(Record, PlanarCm * 0.0001, Vertical, bInRange, Visibility);
            DecideRecord<bRecomputeImportance>(Id, Record, PlanarCm, Vertical, bInRange, Decisions);
        });
    };
    // The usual frame moves the view and changes nothing else: the lean walk.
    if (Visibility.IsQuiet())
    {
        Decisions.bRecomputeImportance ? Walk.template operator()<true, true>() : Walk.template operator()<true, false>();
    }
    else
    {
        Decisions.bRecomputeImportance ? Walk.template operator()<false, true>() : Walk.template operator()<false, false>();
    }
}

bool UPopulationSystemImpl::FinishDecisions()
{
    using namespace PopulationCVars;
    // Ties fall to the id, so that the order never depends on the map's.
    const auto LessImportant = [this](uint32 A, uint32 B) {
        const float ImportanceA = Registry.at(A).Importance;
        const float ImportanceB = Registry.at(B).Importance;
        return ImportanceA != ImportanceB ? ImportanceA < ImportanceB : A < B;
    };
    // The swapped arguments turn the order round: the queue starts with the most important stub,
    // so the budget is spent on that one first.
    std::sort(SpawnQueue.begin(), SpawnQueue.end(), [&](uint32 A, uint32 B) { return LessImportant(B, A); });
    std::sort(OutOfRange.begin(), OutOfRange.end(), LessImportant);
    if (PawnLimit >= 0)
    {
        // With a limit of 100 and 105 pawns the excess is 5, and the five least important
        // skippable pawns join the candidates. If only 3 are skippable, just those 3 do.
        const size_t Excess = size_t(std::max(0, NumSpawnedPawns - PawnLimit));
        const size_t Taken = std::min(Excess, ExcessCandidates.size());
        // Only the part that is taken has to be in order.
        std::partial_sort(ExcessCandidates.begin(), ExcessCandidates.begin() + ptrdiff_t(Taken), ExcessCandidates.end(), LessImportant);
        DespawnCandidates.insert(DespawnCandidates.end(), ExcessCandidates.begin(), ExcessCandidates.begin() + ptrdiff_t(Taken));
    }
    // The order matters here because RunDespawns may stop as soon as few enough pawns are left.
    if (PawnLimitKeep > 0)
    {
        // The least important pawns go first.
        std::sort(DespawnCandidates.begin(), DespawnCandidates.end(), LessImportant);
    }
    return !SpawnQueue.empty() || !OutOfRange.empty() || !DespawnCandidates.empty();
}

void UPopulationSystemImpl::RunDespawns()
{
    using namespace PopulationCVars;
    const auto Despawn = [this](uint32 Id) {
        const double Start = FPlatformTime::Seconds();
        // Looked up by id each time, since releasing a pawn may have changed the registry.
        if (auto Found = Registry.find(Id); Found != Registry.end())
        {
            ReleasePawn(Id, Found->second);
        }
        SpawnBudget -= FPlatformTime::Seconds() - Start;
        // False once the budget is used up, so the pawn that exceeds it is still released in full.
        return SpawnBudget > 0.0;
    };
    for (uint32 Id : DespawnCandidates)
    {
        // With a limit of 100 and 80 to keep, candidates are released until 80 pawns are left.
        // Those out of range are not spared by this and follow in the next loop.
        if (PawnLimit >= 0 && PawnLimitKeep >= NumSpawnedPawns)
        {
            break;
        }
        if (!Despawn(Id))
        {
            // The rest is not remembered: the next decisions list those pawns again if they still
            // have to go.
            bWorkLeft = true;
            return;
        }
    }
    for (uint32 Id : OutOfRange)
    {
        if (!Despawn(Id))
        {
            bWorkLeft = true;
            return;
        }
    }
}

// --- the spawn pass ----------------------------------------------------------------------------------------------

bool UPopulationSystemImpl::IsHeldByPawnLimit(const FRegEntry& Record) const
{
    using namespace PopulationCVars;
    // A skip order of 0 is never held. A skippable stub just coming into view through a forced
    // visibility volume is let past the limit too, unless its priority is Last.
    const bool bSkippable = Record.SkipOrder != 0 &&
                            (!(Record.ForcedVisibilityVolume >= 0 && Record.Visibility == EVisibilityType::BecomesVisible) || Record.SpawnPriority == ESpawnPriority::Last);
    return bSkippable && PawnLimit >= 0 && NumSpawnedPawns >= PawnLimit;
}

UClass* UPopulationSystemImpl::LoadDefinitionClass(FRegEntry& Record, bool& bOutWaiting)
{
    FRegEntryCold& Cold = Registry.ColdOf(Record);
    // Null with this at false means that waiting will not help now; null with true means that a
    // load is under way. The caller uses the difference to decide whether work is left.
    bOutWaiting = false;
    if (Cold.LoadedDefinitionClass)
    {
        return Cold.LoadedDefinitionClass;
    }
    const FSoftObjectPath& Path = Cold.Stub->Row ? Cold.Stub->Row->PawnDefinition.ToSoftObjectPath() : FSoftObjectPath();
    if (Path.IsNull())
    {
        return nullptr;
    }
    // A class already in memory is taken at once, without a load request.
    if (UClass* Class = QSPrivate::ResolveSoftClass(Path, false))
    {
        // A definition of another kind never becomes one: the stub waits without holding the population back.
        Cold.LoadedDefinitionClass = Class->IsChildOf(UPawnDefinitionBase::StaticClass()) ? Class : nullptr;
        return Cold.LoadedDefinitionClass;
    }
    FRegEntryLoad& Load = Cold.GetLoad();
    // One request per stub at a time: while the handle is there, later calls only ask whether it
    // is done.
    if (!Load.LoadHandle)
    {
        Load.LoadHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(Path, FStreamableDelegate(), FStreamableManager::DefaultAsyncLoadPriority, false,
                                                                                   QS::Printf("Population %u", Cold.Stub->GetStubId()));
    }
    // A finished load that brought no class leaves nothing to wait for.
    bOutWaiting = !Load.LoadHandle->HasLoadCompleted();
    if (!bOutWaiting)
    {
        // Dropped so that a later call can ask for the class again.
        Load.LoadHandle.reset();
    }
    return nullptr;
}

bool UPopulationSystemImpl::LoadPrerequisites(uint32 StubId, FRegEntry& Record)
{
    FRegEntryCold& Cold = Registry.ColdOf(Record);
    FRegEntryLoad& Load = Cold.GetLoad();
    // This mark stays until the record's assets are unloaded, so a stub that spawns again need not
    // load anything anew.
    if (Load.bPrerequisitesLoaded)
    {
        return true;
    }
    const auto* Definition = static_cast<const UPawnDefinitionBase*>(Cold.LoadedDefinitionClass->GetDefaultObject());
    // The first call prepares the stub and starts the load; the calls of later frames skip this
    // and only look at the handle.
    if (!Load.bPrepared)
    {
        Load.bPrepared = true;
        // Comes before the gathering below, which is given the same stub.
        Definition->ApplyToStub(*Cold.Stub);
        Load.PrerequisitePaths.clear();
        Definition->GatherAssetsToLoad(Cold.Stub, Load.PrerequisitePaths);
        // Null paths name nothing to load. If no path is left no request is made, and the stub can
        // be ready in this very call.
        std::erase_if(Load.PrerequisitePaths, [](const FSoftObjectPath& Path) { return Path.IsNull(); });
        if (!Load.PrerequisitePaths.empty())
        {
            Load.LoadHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(Load.PrerequisitePaths, FStreamableDelegate(),
                                                                                       FStreamableManager::DefaultAsyncLoadPriority, false,
                                                                                       QS::Printf("Population %u", StubId));
        }
    }
    if (Load.LoadHandle && !Load.LoadHandle->HasLoadCompleted())
    {
        return false;
    }
    // When there was nothing to request, the handle may still be the one from LoadDefinitionClass,
    // and its assets are taken over here too.
    if (Load.LoadHandle)
    {
        // The record takes the loaded objects before the handle is let go.
        Load.LoadHandle->GetLoadedAssets(Load.LoadedPrerequisites);
        Load.LoadHandle.reset();
    }
    Load.bPrerequisitesLoaded = true;
    Record.RecordFlags |= ERegEntryRecordFlags::AssetsHeld;
    // RunMemorySaving walks this list, so each id is entered only once.
    if (std::find(LoadedAssets.begin(), LoadedAssets.end(), StubId) == LoadedAssets.end())
    {
        LoadedAssets.push_back(StubId);
    }
    return true;
}

void UPopulationSystemImpl::GetStreamingTestSegment(const FRegEntry& Record, FVector& OutStart, FVector& OutEnd) const
{
    const FRegEntryCold& Cold = Registry.ColdOf(Record);
    using namespace PopulationCVars;
    const UActorStub& Stub = *Cold.Stub;
    const UCommunityNPCDefinitionBase* Definition = nullptr;
    if (Cold.LoadedDefinitionClass && Cold.LoadedDefinitionClass->IsChildOf(UCommunityNPCDefinitionBase::StaticClass()))
    {
        Definition = static_cast<const UCommunityNPCDefinitionBase*>(Cold.LoadedDefinitionClass->GetDefaultObject());
    }
    // Used when neither the definition nor the pawn class's capsule gives a height.
    float HalfHeight = 96.0f;
    if (float Answer = 0.0f; Definition && Definition->GetCapsuleHalfHeightForStub(Stub, Answer))
    {
        HalfHeight = Answer;
    }
    else if (const auto* Pawn = Cold.LoadedPawnClass ? Cast<AActor>(Cold.LoadedPawnClass->GetDefaultObject()) : nullptr)
    {
        // The pawn class's own capsule, when it has a whole one.
        if (const auto* Capsule = Cast<UCapsuleComponent>(Pawn->GetRootComponent());
            Capsule && Capsule->GetScaledCapsuleRadius() > 0.0f && Capsule->GetScaledCapsuleHalfHeight() > 0.0f)
        {
            HalfHeight = Capsule->GetScaledCapsuleHalfHeight();
        }
    }
    // A place the spawn check settled stands on the ground already; the others are raised by the half-height.
    const bool bPlaced = Stub.HasRecordFlag(EActorStubRecordFlag::PlacedBySpawnCheck);
    const FVector Location = Record.Location;
    // An unplaced stub at height 1000 with a half-height of 96 has its base at 1096. With the
    // default settings and no extra height the trace runs from 1115.2 down to 942.4. For a placed
    // stub at the same height it runs from 1019.2 to 846.4.
    const double Base = Location.Z + (bPlaced ? 0.0 : double(HalfHeight));
    const double Extra = Definition ? Definition->AdditionSpawnTraceHeight : 0.0;
    OutStart = FVector(Location.X, Location.Y, Base + StreamingTestUpFactor * HalfHeight);
    OutEnd = FVector(Location.X, Location.Y, Base - (StreamingTestDownLength + HalfHeight + Extra));
}

// Answers whether there is ground below the stub. The asynchronous method needs several calls: the
// first starts a trace and answers false, and a later one reads the result.
bool UPopulationSystemImpl::PassesStreamingTest(FRegEntry& Record)
{
    FRegEntryCold& Cold = Registry.ColdOf(Record);
    const int32 Method = PopulationCVars::StreamingTestMethod;
    if (Method == 0 || Method == 1)
    {
        return Method == 1;
    }
    UWorld* World = GetWorld();
    // Only a stub sent to a community object stands where the ground may not be streamed in yet (and one whose
    // community updates are held stays where it is).
    const uint8 State = Cold.Stub->GetCommunityAssignmentState();
    if (!World || State == 0)
    {
        return true;
    }
    FVector Start;
    FVector End;
    GetStreamingTestSegment(Record, Start, End);
    if (Method == 2)
    {
        FHitResult Hit;
        // The synchronous trace answers within the call, so nothing is stored for it.
        return World->LineTraceSingleByChannel(Hit, Start, End, ECollisionChannel::ECC_WorldStatic);
    }
    // A stub at the object its record names (state 2) shares that object's last result: its stubs stand on the
    // same ground. A failed result is tried again, so that ground streamed in later is seen.
    const int32 ObjectId = State == 2 ? Cold.Stub->PersistentRecord->CommunityObjectId : 0;
    if (ObjectId != 0)
    {
        if (const auto Found = StreamingResultsByObject.find(ObjectId); Found != StreamingResultsByObject.end() && Found->second)
        {
            return true;
        }
    }
    const uint64 Frame = World->GetFrameCounter();
    FRegEntryLoad& Load = Cold.GetLoad();
    const FVector Delta = Record.Location - Load.StreamingTestLocation;
    const bool bSamePlace = std::abs(Delta.X) <= 0.01 && std::abs(Delta.Y) <= 0.01 && std::abs(Delta.Z) <= 0.01;
    // A trace is used only for the place it was made for and while it is fewer than 62 frames old.
    // When the stub has moved or the trace has aged, a new one is started below, so ground that
    // was missing is looked for again.
    if (Load.StreamingTrace.IsValid() && bSamePlace && Frame - Load.StreamingTestFrame < 62)
    {
        FTraceDatum Datum;
        if (!World->QueryTraceData(Load.StreamingTrace, Datum))
        {
            // Not done yet.
            return false;
        }
        const bool bGround = std::any_of(Datum.OutHits.begin(), Datum.OutHits.end(), [](const FHitResult& Hit) { return Hit.bBlockingHit; });
        if (ObjectId != 0)
        {
            StreamingResultsByObject[ObjectId] = bGround;
        }
        return bGround;
    }
    Load.StreamingTrace = World->AsyncLineTraceByChannel(EAsyncTraceType::Single, Start, End, ECollisionChannel::ECC_WorldStatic);
    Load.StreamingTestLocation = Record.Location;
    Load.StreamingTestFrame = Frame;
    // The answer is not known yet. The caller marks work as left, and a stub still wanted is asked
    // again on a later tick.
    return false;
}

UPopulationExtension* UPopulationSystemImpl::GetRowExtension(const UActorStub& Stub) const
{
    // Null when the stub has no row, its config is of another type or names no class, or that
    // class has no instance.
    const auto* Config = Stub.Row ? Stub.Row->PopulationExtensionConfig.GetPtr<FPopulationExtensionConfig>() : nullptr;
    return Config && Config->ExtensionClass.Get() ? GetExtension(Config->ExtensionClass.Get()) : nullptr;
}

// 2 means that the stub's place is not known, and SpawnPawn then creates no pawn.
int32 UPopulationSystemImpl::CheckSpawnPlacement(const FRegEntry& Record) const { return HasLocation(Record.Location) ? 1 : 2; }

// Runs the checks a queued stub must pass before its pawn is made. Those that need the definition
// or the pawn class come after the loading. A false answer only ends this tick's attempt, since a
// stub still wanted is queued again. Where waiting will help, bWorkLeft is set, which keeps the
// initial population from counting as complete.
bool UPopulationSystemImpl::IsReadyToSpawn(uint32 StubId, FRegEntry& Record, float DeltaTime, bool bAggressiveMemorySaving, bool bNormalMode)
{
    FRegEntryCold& Cold = Registry.ColdOf(Record);
    using namespace PopulationCVars;
    UActorStub& Stub = *Cold.Stub;
    if (!Stub.IsReady())
    {
        bWorkLeft = true;
        return false;
    }
    // A failed spawn waits 0.5 to 3 seconds, drawn anew at every look.
    if (Cold.FailedSpawns > 0 && GetWorldSeconds() - Cold.LastFailureTime < 0.5 + 2.5 * double(FMath::FRand()))
    {
        return false;
    }
    // Aggressive memory saving asks before loading, so a stub held by the limit loads nothing.
    // Otherwise the same test comes after the loading, and the stub is prepared by the time a
    // place is free.
    if (bAggressiveMemorySaving && IsHeldByPawnLimit(Record))
    {
        return false;
    }
    // Set until the pawn is spawned or the assets are unloaded. CanReleaseCrowdPawn answers false
    // in the meantime.
    Cold.GetLoad().bLoading = true;
    bool bWaiting = false;
    if (!LoadDefinitionClass(Record, bWaiting))
    {
        bWorkLeft = bWorkLeft || bWaiting;
        return false;
    }
    if (!LoadPrerequisites(StubId, Record))
    {
        bWorkLeft = true;
        return false;
    }
    if (!Cold.LoadedPawnClass)
    {
        const auto* Community = Cast<UCommunityNPCDefinitionBase>(Cold.LoadedDefinitionClass->GetDefaultObject());
        Cold.LoadedPawnClass = Community ? Community->PawnClass.Get() : nullptr;
        if (!Cold.LoadedPawnClass)
        {
            // No pawn class to spawn: nothing will change by waiting.
            return false;
        }
    }
    if (!bAggressiveMemorySaving && IsHeldByPawnLimit(Record))
    {
        return false;
    }
    // Behind a loading screen nobody sees a pawn appear, so the rule applies in normal mode only.
    if (Record.SkipOrder != 0 && bNormalMode && PopRange > 0.0f && Record.Visibility == EVisibilityType::Visible)
    {
        // A skippable pawn would pop up in plain view.
        if (RangeDistanceSquared(ViewLocation, Record.Location) < double(PopRange) * double(PopRange))
        {
            return false;
        }
    }
    if (!bTeleportWaitElapsed || !Stub.StateFlags.Has(EActorStubStateFlag::RegisteredWithPopulation))
    {
        // IsPopulationPending reads this to tell that queued stubs are being held back rather than
        // still loading.
        bSpawningHeld = true;
        bWorkLeft = true;
        return false;
    }
    // AnimatedSpawnStagger is shared by all stubs and counted down in Tick, while SpawnDelay
    // belongs to this record.
    if (UCommunityNPCDefinitionBase::UpdateAnimatedSpawnDelay(AnimatedSpawnStagger, Cold.SpawnDelay, Cold.LoadedDefinitionClass, &Stub, DeltaTime))
    {
        bWorkLeft = true;
        return false;
    }
    if (!PassesStreamingTest(Record))
    {
        bWorkLeft = true;
        return false;
    }
    // Tested last on purpose: once the budget is spent, the remaining stubs of the queue still go
    // through the steps above, so their loads and traces move on.
    if (SpawnBudget <= 0.0)
    {
        bWorkLeft = true;
        return false;
    }
    return true;
}

// Takes a pawn from the pool or spawns one, ties it to the record and the stub, and sets it up.
// The caller must have passed the stub through IsReadyToSpawn, which makes sure that the classes
// used here are loaded.
bool UPopulationSystemImpl::SpawnPawn(uint32 StubId, FRegEntry& Record)
{
    FRegEntryCold& Cold = Registry.ColdOf(Record);
    const double Start = FPlatformTime::Seconds();
    PrerequisitesLoaded.push_back(StubId);
    UActorStub* Stub = Cold.Stub;
    UWorld* World = GetWorld();
    const int32 Placement = CheckSpawnPlacement(Record);
    const FVector Location = Record.Location;
    const FRotator Rotation(0.0, Stub->GetStubYaw(), 0.0);
    APawn* Pawn = nullptr;
    bool bReused = false;
    if (Placement != 2 && World)
    {
        if (Stub->StateFlags.Has(EActorStubStateFlag::Poolable) && !PawnsPool.empty())
        {
            Pawn = PawnsPool.back();
            PawnsPool.pop_back();
            Pawn->SetActorLocationAndRotation(Location, Rotation);
            // A pooled pawn was set up at its first spawn, so applying the definition and
            // finishing the construction are skipped for it below.
            bReused = true;
        }
        else if (Cold.LoadedPawnClass->IsChildOf(APawn::StaticClass()))
        {
            FActorSpawnParameters Params;
            // The stub's name, made unique when another actor has it.
            Params.Name = Stub->GetFName();
            if (StaticFindObject(nullptr, World->GetCurrentLevel(), Params.Name))
            {
                Params.Name = MakeUniqueObjectName(World->GetCurrentLevel(), Cold.LoadedPawnClass, Params.Name);
            }
            Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
            // Construction is held open so that the definition can be applied to the pawn before
            // FinishSpawning completes it.
            Params.bDeferConstruction = true;
            Pawn = Cast<APawn>(World->SpawnActor(Cold.LoadedPawnClass, FTransform(Rotation, Location), Params));
        }
    }
    // The budget is charged in two parts, the creation here and the set-up at the end, so a failed
    // attempt costs its time too.
    SpawnBudget -= FPlatformTime::Seconds() - Start;
    if (!Pawn)
    {
        OnSpawnFinished.Broadcast(true, StubId);
        StubNotifiedThisFrame.push_back(StubId);
        if (SimpleSpawnerStubs.count(StubId) != 0)
        {
            SimpleSpawnFailedThisFrame.push_back(StubId);
        }
        ++Cold.FailedSpawns;
        Cold.LastFailureTime = GetWorldSeconds();
        return false;
    }
    const double SetUpStart = FPlatformTime::Seconds();
    Cold.GetLoad().bLoading = false;
    // Set before the events below go out, so that listeners can already find the pawn through the
    // stub's id.
    Record.Pawn = Pawn;
    SpawnedIds.push_back(StubId);
    // Copied before the broadcast. From there on callbacks may register stubs and so move the
    // records, which is why Record and Cold are not used again in this method.
    const UClass* DefinitionClass = Cold.LoadedDefinitionClass;
    FPopulationSpawnRequest Request;
    Request.RegistryHandle = StubId;
    OnSpawnStarted.Broadcast(Request);
    Stub->OnPawnAssigned(Pawn);
    UPopulationExtension* Extension = GetRowExtension(*Stub);
    FPopulationExtensionContext Context;
    Context.Subject = Pawn;
    Context.Other = Stub->GetAssignedCommunityObject();
    Context.Config = Stub->Row ? &Stub->Row->PopulationExtensionConfig : nullptr;
    if (Extension)
    {
        // The extension is called twice: here, before the definition is applied to the pawn, and
        // again after the stub's set-up is done.
        Extension->DispatchStubEvent(Context);
    }
    if (!bReused && DefinitionClass)
    {
        static_cast<const UPawnDefinitionBase*>(DefinitionClass->GetDefaultObject())->ApplyToPawn(*Pawn, Stub);
    }
    // Read again from the stub, since the steps above may have changed whether it can be resolved.
    PushStubResolvable(*Stub);
    if (Placement == 0)
    {
        Stub->SetPersistentRecordFlag(EActorStubRecordFlag::PlacedBySpawnCheck, true);
    }
    if (!bReused && !Pawn->IsActorInitialized())
    {
        Pawn->FinishSpawning(FTransform(Rotation, Location));
    }
    // Is handed the id list that RunPostSpawnUpdates works through in the same tick and the
    // following ones.
    Stub->SetupAfterSpawn(PostSpawnUpdateIds);
    if (Extension)
    {
        Extension->DispatchPawnEvent(Context);
    }
    // A pawn released and spawned again within one frame reports its spawn only, the counterpart
    // of the rule in ReleasePawn.
    RemoveId(DespawnedThisFrame, StubId);
    SpawnedThisFrame.push_back(StubId);
    ++NumSpawnedPawns;
    OnSpawnFinished.Broadcast(false, StubId);
    const double Spent = FPlatformTime::Seconds() - SetUpStart;
    SpawnBudget -= Spent;
    if (!LoadingSystem || !LoadingSystem->IsInLoadingState())
    {
        // Time spent behind a loading screen is left out of this sum.
        SpawnTimeMs += Spent * 1000.0;
    }
    return true;
}

void UPopulationSystemImpl::ForEachSpawnedPawn(const std::function<void(APawn&, UActorStub&)>& Callback) const
{
    // Walks the list itself and not a copy, so the callback must not spawn or release pawns.
    // ForEachSpawnedStub is the one that allows releases.
    for (const uint32 Id : SpawnedIds)
    {
        const FRegEntry* Record = FindRecord(Id);
        const FRegEntryCold* Cold = Record ? &Registry.ColdOf(*Record) : nullptr;
        if (Record && Cold->Stub && Record->Pawn && IsValid(Record->Pawn))
        {
            Callback(*Record->Pawn, *Cold->Stub);
        }
    }
}

void UPopulationSystemImpl::RunPostSpawnUpdates()
{
    PostSpawnUpdateIds.erase(std::remove_if(PostSpawnUpdateIds.begin(), PostSpawnUpdateIds.end(),
                                            [&](uint32 Id) {
                                                FRegEntry* Record = FindRecord(Id);
                                                FRegEntryCold* Cold = Record ? &Registry.ColdOf(*Record) : nullptr;
                                                // An id leaves the list when its stub or pawn is
                                                // gone, or when the reveal update answers 2. The
                                                // pointers are tested in this order because each
                                                // depends on the one before.
                                                return !Record || !Cold->Stub || !Cold->Stub->GetPawn() || UpdatePostSpawnReveal(*Cold->Stub) == 2;
                                            }),
                             PostSpawnUpdateIds.end());
}

void UPopulationSystemImpl::RunSpawnPass(float DeltaTime)
{
    const bool bAggressive = PopulationCVars::MemorySavingMode > 1;
    const bool bNormalMode = !(LoadingSystem && LoadingSystem->IsInLoadingState());
    // Cleared for this pass; IsReadyToSpawn sets it again if a stub is held back.
    bSpawningHeld = false;
    // By index: a spawn's callbacks may register stubs, which never touches the queue, but keep it safe.
    for (size_t Index = 0; Index < SpawnQueue.size(); ++Index)
    {
        const uint32 Id = SpawnQueue[Index];
        FRegEntry* Record = FindRecord(Id);
        FRegEntryCold* Cold = Record ? &Registry.ColdOf(*Record) : nullptr;
        // The record is looked up afresh, as an earlier spawn's callbacks may have removed the
        // stub or given it a pawn since the decisions were made.
        if (!Record || !Cold->Stub || Record->Pawn || !IsReadyToSpawn(Id, *Record, DeltaTime, bAggressive, bNormalMode))
        {
            continue;
        }
        SpawnPawn(Id, *Record);
    }
    // Despawns get what the spawns have left of the budget. Behind a loading screen they run even
    // when nothing is left, and then one pawn goes before RunDespawns stops.
    if (!bNormalMode || SpawnBudget > 0.0)
    {
        RunDespawns();
    }
    bOverBudget = SpawnBudget <= 0.0;
}

void UPopulationSystemImpl::RunMemorySaving()
{
    const int32 Mode = PopulationCVars::MemorySavingMode;
    if (Mode < 1)
    {
        return;
    }
    const double FarSquared = FarRange * FarRange;
    // A copy: unloading takes the id out of the list.
    const std::vector<uint32> Ids = LoadedAssets;
    for (uint32 Id : Ids)
    {
        FRegEntry* Record = FindRecord(Id);
        if (!Record)
        {
            continue;
        }
        bool bKeep = false;
        if (Mode == 1)
        {
            // Mode 1 keeps the assets of every stub in range, so that a pawn can return without
            // loading.
            bKeep = Record->SpawnPriority == ESpawnPriority::AlwaysSpawned || RangeDistanceSquared(ViewLocation, Record->Location) < FarSquared;
        }
        else
        {
            // The higher modes keep assets only for stubs that the last decisions put into the
            // queue.
            bKeep = std::find(SpawnQueue.begin(), SpawnQueue.end(), Id) != SpawnQueue.end();
        }
        if (!bKeep)
        {
            UnloadRecordAssets(Id, *Record);
        }
    }
}

void UPopulationSystemImpl::ServePawnUnhides()
{
    for (size_t Index = 0; Index < PawnUnhides.size();)
    {
        auto& [Id, Frames] = PawnUnhides[Index];
        // The count is tested before it is lowered: an entry of 2 waits through two calls and is
        // shown on the third.
        if (Frames-- > 0)
        {
            ++Index;
            continue;
        }
        if (APawn* Pawn = GetStubPawn(Id))
        {
            Pawn->SetActorHiddenInGame(false);
        }
        // The last entry fills the gap, and the index is not moved on, so that entry is served in
        // this call as well.
        PawnUnhides[Index] = PawnUnhides.back();
        PawnUnhides.pop_back();
    }
}

void UPopulationSystemImpl::ServePendingStubCallbacks()
{
    // Only the rows there at the start; a callback may add more.
    const size_t Count = PendingStubCallbacks.Ids.size();
    std::vector<bool> Done(Count, false);
    for (size_t Index = 0; Index < Count; ++Index)
    {
        const FRegEntry* Record = FindRecord(PendingStubCallbacks.Ids[Index]);
        const FRegEntryCold* Cold = Record ? &Registry.ColdOf(*Record) : nullptr;
        // Without a stub or a pawn the row is dropped and its callback is never run.
        if (!Record || !Cold->Stub || !Record->Pawn)
        {
            Done[Index] = true;
            continue;
        }
        // A copy: the callback may add rows, which moves the list.
        const FPendingStubCallbacks::FCallback Callback = PendingStubCallbacks.Callbacks[Index];
        // An answer of 2 means the callback is finished. Any other answer keeps it for the next
        // tick.
        Done[Index] = Callback(Cold->Stub) == 2;
    }
    size_t Kept = 0;
    for (size_t Index = 0; Index < PendingStubCallbacks.Ids.size(); ++Index)
    {
        // Rows from Count on were added by the callbacks just run and have no entry in Done, so
        // they are always kept.
        if (Index < Count && Done[Index])
        {
            continue;
        }
        // Ids and callbacks belong together by index, so both lists are closed up in the same
        // steps.
        PendingStubCallbacks.Ids[Kept] = PendingStubCallbacks.Ids[Index];
        PendingStubCallbacks.Callbacks[Kept] = std::move(PendingStubCallbacks.Callbacks[Index]);
        ++Kept;
    }
    PendingStubCallbacks.Ids.resize(Kept);
    PendingStubCallbacks.Callbacks.resize(Kept);
}

// --- the probes --------------------------------------------------------------------------------------------------

namespace
{
// The asset at the path, when the content holds it; none (and nothing reported) otherwise.
template <typename T>
T* FindVisibilityAsset(const char* Path)
{
    const FSoftObjectPath Found(Path);
    return FAssetRegistry::Get().DoesAssetExist(Found) ? Cast<T>(Found.TryLoad()) : nullptr;
}
} // namespace

UStaticMeshComponent* UPopulationSystemImpl::CreateVisibilityProbe()
{
    if (!bVisibilityAssetsResolved)
    {
        // Set before the search, so that a missing asset is looked for once and not for every
        // probe.
        bVisibilityAssetsResolved = true;
        VisibilityMesh = FindVisibilityAsset<UStaticMesh>("/Engine/BasicShapes/Cube.Cube");
        VisibilityMaterial = FindVisibilityAsset<UMaterialInterface>("/Game/_Quillstone/Shaders/Visibility/MAT_Visibility.MAT_Visibility");
        DebugVisibilityMaterial = FindVisibilityAsset<UMaterialInterface>("/Game/_Quillstone/Shaders/Visibility/MAT_DebugVisibility.MAT_DebugVisibility");
    }
    ++NumProbesCreated;
    auto* Probe = NewObject<UStaticMeshComponent>(VisibilityActor);
    Probe->SetStaticMesh(VisibilityMesh);
    Probe->SetMaterial(0, bDebugDrawVisibility ? DebugVisibilityMaterial : VisibilityMaterial);
    // Handed back unregistered, so that the callers can set visibility, scale or place before they
    // register it.
    return Probe;
}

void UPopulationSystemImpl::MatchProbeMaterial(UStaticMeshComponent& Probe) const
{
    UMaterialInterface* Wanted = bDebugDrawVisibility ? DebugVisibilityMaterial : VisibilityMaterial;
    if (Probe.GetMaterial(0) != Wanted)
    {
        Probe.SetMaterial(0, Wanted);
    }
}

UStaticMeshComponent* UPopulationSystemImpl::AcquireVisibilityProbe(const FVector& Scale, const FVector& Location)
{
    // Counts probes from the pool and newly created ones alike; the maximum shows how large the
    // pool would have had to be.
    MaxProbesInUse = std::max(MaxProbesInUse, ++NumProbesInUse);
    const uint64 Frame = GetWorld() ? GetWorld()->GetFrameCounter() : 0;
    if (PopulationCVars::bVisibilityComponentsPoolEnable)
    {
        // Goes round the pool once at most, starting where the last search ended. In a pool of 3
        // with the cursor at 2 the rows are tried in the order 2, 0, 1. This finds the
        // longest-free probes sooner than starting at 0 each time.
        for (size_t Tried = 0; Tried < ProbePool.size(); ++Tried)
        {
            FProbeRow& Row = ProbePool[ProbeCursor];
            ProbeCursor = (ProbeCursor + 1) % ProbePool.size();
            // A probe released in the last 5 frames may still carry its last stub's render time.
            if (!Row.Probe || Row.ReleaseFrame + 5 >= Frame)
            {
                continue;
            }
            UStaticMeshComponent* Probe = Row.Probe;
            // The empty row is where ReleaseVisibilityProbe can later put a probe back. The
            // pointer was copied out first.
            Row = FProbeRow();
            Probe->SetVisibility(true);
            // Far in the past, so that the new stub is not taken for seen because of the probe's
            // former one.
            Probe->SetLastRenderTime(-1000.0f);
            MatchProbeMaterial(*Probe);
            Probe->SetRelativeScale3D(Scale);
            Probe->SetWorldLocation(Location);
            return Probe;
        }
    }
    // Reached when the pool is off or has no probe ready. Such a probe moves into an empty pool
    // row on its release, if there is one.
    UStaticMeshComponent* Probe = CreateVisibilityProbe();
    Probe->SetRelativeScale3D(Scale);
    Probe->SetWorldLocation(Location);
    Probe->RegisterComponent();
    return Probe;
}

void UPopulationSystemImpl::ReleaseVisibilityProbe(UStaticMeshComponent* Probe)
{
    if (!Probe)
    {
        return;
    }
    --NumProbesInUse;
    Probe->SetVisibility(false);
    // Any empty row will do, since the rows do not belong to particular probes.
    const auto Free = std::find_if(ProbePool.begin(), ProbePool.end(), [](const FProbeRow& Row) { return Row.Probe == nullptr; });
    if (PopulationCVars::bVisibilityComponentsPoolEnable && Free != ProbePool.end())
    {
        *Free = {Probe, GetWorld() ? GetWorld()->GetFrameCounter() : 0};
        return;
    }
    // With the pool off or full the probe is not needed any more.
    Probe->DestroyComponent();
}

void UPopulationSystemImpl::FlushEvents()
{
    for (uint32 Id : PrerequisitesLoaded)
    {
        // The record may have been removed since the id was listed.
        if (const FRegEntry* Record = FindRecord(Id))
        {
            OnPrerequisitesLoaded.Broadcast(Registry.ColdOf(*Record).Stub, std::vector<UObject*>());
        }
    }
    for (uint32 Id : SpawnedThisFrame)
    {
        OnSpawnEvent.Broadcast(ESpawnEventType::Spawn, Id);
    }
    for (uint32 Id : DespawnedThisFrame)
    {
        OnSpawnEvent.Broadcast(ESpawnEventType::Despawn, Id);
    }
    for (uint32 Id : StubNotifiedThisFrame)
    {
        OnStubNotified.Broadcast(Id);
    }
    if (!UnregisteredThisFrame.empty())
    {
        // Sent once with all ids of the frame, unlike the events above, which are sent per id.
        OnStubsUnregistered.Broadcast(UnregisteredThisFrame);
    }
    // A spawner's answer may start or stop spawns, which fill the lists again: they are taken first.
    std::vector<uint32> Spawned;
    std::vector<uint32> Failed;
    // Without bound stubs nobody would be answered, so the copy is saved.
    if (!SimpleSpawnerStubs.empty())
    {
        Spawned = SpawnedThisFrame;
        Failed = std::move(SimpleSpawnFailedThisFrame);
    }
    PrerequisitesLoaded.clear();
    SpawnedThisFrame.clear();
    DespawnedThisFrame.clear();
    StubNotifiedThisFrame.clear();
    UnregisteredThisFrame.clear();
    SimpleSpawnFailedThisFrame.clear();
    // Runs after the lists are emptied, so whatever the spawners start or stop now is reported at
    // the next flush.
    NotifySimpleSpawners(Spawned, Failed);
}

void UPopulationSystemImpl::NotifySimpleSpawners(const std::vector<uint32>& Spawned, const std::vector<uint32>& Failed)
{
    // Each answer looks its binding up again: an earlier answer may have stopped a spawner.
    const auto BoundSpawner = [this](uint32 Id) -> APopulationSimpleSpawner* {
        const auto Found = SimpleSpawnerStubs.find(Id);
        return Found != SimpleSpawnerStubs.end() ? Found->second.Get() : nullptr;
    };
    for (const uint32 Id : Spawned)
    {
        const FRegEntry* Record = FindRecord(Id);
        UActorStub* Stub = Record ? Registry.ColdOf(*Record).Stub : nullptr;
        // The pawn is tested too, because it may have been released by an earlier answer.
        if (APopulationSimpleSpawner* Spawner = BoundSpawner(Id); Spawner && Stub && Record->Pawn)
        {
            Spawner->OnStubPawnSpawned(*Stub, *Record->Pawn);
        }
    }
    for (const uint32 Id : Failed)
    {
        const FRegEntry* Record = FindRecord(Id);
        UActorStub* Stub = Record ? Registry.ColdOf(*Record).Stub : nullptr;
        if (APopulationSimpleSpawner* Spawner = BoundSpawner(Id); Spawner && Stub)
        {
            Spawner->OnStubSpawnFailed(*Stub);
        }
    }
}

uint32 UPopulationSystemImpl::RequestSimpleSpawn(APopulationSimpleSpawner& Spawner, const FTransform& Transform, std::vector<UActorStub*>& OutStubs)
{
    // 0 means that no request was made: the spawner refused to start or brought no stubs.
    if (!Spawner.StartEntry(Transform, OutStubs) || OutStubs.empty())
    {
        return 0;
    }
    // Numbers count up from request to request and go from the largest value back to 1, so 0 is
    // never given to a real one.
    LastSimpleSpawnRequest = LastSimpleSpawnRequest == std::numeric_limits<uint32>::max() ? 1 : LastSimpleSpawnRequest + 1;
    return LastSimpleSpawnRequest;
}

void UPopulationSystemImpl::BindStubToSpawner(UActorStub& Stub, APopulationSimpleSpawner& Spawner)
{
    // A stub has one spawner at a time, and binding it again replaces the former one.
    SimpleSpawnerStubs[Stub.GetStubId()] = &Spawner;
}

void UPopulationSystemImpl::DespawnSimpleSpawnerStub(uint32 StubId)
{
    const auto Found = SimpleSpawnerStubs.find(StubId);
    if (Found == SimpleSpawnerStubs.end())
    {
        return;
    }
    APopulationSimpleSpawner* Spawner = Found->second.Get();
    // The binding is removed before Stop runs, so a call from there back into this system finds it
    // gone, and the iterator is not used after the map may have changed.
    SimpleSpawnerStubs.erase(Found);
    if (Spawner)
    {
        Spawner->Stop();
    }
}

// --- the remaining service operations ----------------------------------------------------------------------------

bool UPopulationSystemImpl::GetReferenceLocation(FVector& OutLocation)
{
    if (!bReferenceLocationValid)
    {
        bReferenceLocationValid = UpdateSpawnRanges();
    }
    // On a false answer OutLocation is left as the caller set it.
    if (bReferenceLocationValid)
    {
        OutLocation = ViewLocation;
    }
    return bReferenceLocationValid;
}

bool UPopulationSystemImpl::UnbindStubListeners(FDelegateHandle Registered, FDelegateHandle Unregistered)
{
    // Both removals run: a half-bound pair still loses the half that is there.
    const bool bRegistered = OnStubRegistered.Remove(Registered);
    const bool bUnregistered = OnStubUnregistered.Remove(Unregistered);
    return bRegistered && bUnregistered;
}

float UPopulationSystemImpl::GetStubLastRenderTime(const UActorStub& Stub) const
{
    const FRegEntry* Record = FindRecord(Stub.GetStubId());
    const auto* Probe = Record ? Cast<UMeshComponent>(Record->VisibilityComponent) : nullptr;
    // -1 stands for no probe, that is, for a stub that is not registered or has not been given
    // one.
    return Probe ? Probe->LastRenderTimeOnScreen : -1.0f;
}

void UPopulationSystemImpl::PrepareCrowdPawn(UActorStub& Stub)
{
    // Registers the stub with the flag off: its assets are loaded, but IsReadyToSpawn holds the
    // pawn back until SpawnCrowdPawn sets the flag.
    Stub.StateFlags.Remove(EActorStubStateFlag::RegisteredWithPopulation);
    RegisterStub(&Stub);
}

void UPopulationSystemImpl::SpawnCrowdPawn(UActorStub& Stub) { Stub.StateFlags |= EActorStubStateFlag::RegisteredWithPopulation; }

void UPopulationSystemImpl::ReleaseCrowdPawn(UActorStub& Stub)
{
    Stub.StateFlags.Remove(EActorStubStateFlag::RegisteredWithPopulation);
    // Only a registered stub is unregistered, so releasing twice sends no second event.
    if (FindRecord(Stub.GetStubId()))
    {
        UnregisterStub(&Stub);
    }
}

bool UPopulationSystemImpl::CanReleaseCrowdPawn(const UActorStub& Stub) const
{
    const uint32 Id = Stub.GetStubId();
    const auto Found = Registry.find(Id);
    if (Found == Registry.end())
    {
        // A stub without a record has nothing here that would have to finish first.
        return true;
    }
    const FRegEntryCold& Cold = Registry.ColdOf(Found->second);
    // True from the first look of the spawn pass until the pawn is there or the assets are
    // dropped.
    const bool bLoading = Cold.Load && Cold.Load->bLoading;
    // A released pawn stays in this list until a tick destroys it, even though its record no
    // longer points to it.
    const bool bDestroying = std::any_of(PendingDestructions.begin(), PendingDestructions.end(), [Id](const auto& Pending) { return Pending.first == Id; });
    return !bLoading && !bDestroying;
}

bool UPopulationSystemImpl::IsCrowdPawnSeen(const UActorStub& Stub) const
{
    const FRegEntry* Record = FindRecord(Stub.GetStubId());
    // Stubs seen a moment ago count too, which IsStubVisibleById does not grant.
    return Record && (Record->Visibility == EVisibilityType::Visible || Record->Visibility == EVisibilityType::BecomesVisible ||
                      Record->Visibility == EVisibilityType::NotVisibleButSeenRecently);
}

bool UPopulationSystemImpl::RegisterCommunityObject(ACommunityObject* Object)
{
    if (!Object)
    {
        return false;
    }
    const FGameplayTagContainer& Tags = Object->GetCommunityTags();
    for (const FGameplayTag& Tag : Tags)
    {
        // An object registered later under the same tag takes the place of the earlier one.
        CommunityObjects[Tag] = Object;
    }
    return !Tags.IsEmpty();
}

bool UPopulationSystemImpl::UnregisterCommunityObject(ACommunityObject* Object)
{
    if (!Object)
    {
        return false;
    }
    bool bRemoved = false;
    for (const FGameplayTag& Tag : Object->GetCommunityTags())
    {
        // A later object of the tag keeps its entry.
        if (const auto Found = CommunityObjects.find(Tag); Found != CommunityObjects.end() && Found->second.Get() == Object)
        {
            CommunityObjects.erase(Found);
            bRemoved = true;
        }
    }
    return bRemoved;
}

ACommunityObject* UPopulationSystemImpl::FindCommunityObject(const FGameplayTag& Tag) const
{
    const auto Found = CommunityObjects.find(Tag);
    ACommunityObject* Object = Found != CommunityObjects.end() ? Found->second.Get() : nullptr;
    // An object that is being destroyed may still be in the map, but it is not handed out.
    return Object && !Object->HasAnyFlags(EObjectFlags::BeginDestroyed) && !Object->IsActorBeingDestroyed() ? Object : nullptr;
}

UObject* UPopulationSystemImpl::FindGuardArea(const FGameplayTag& Tag, int32 Index) const
{
    const auto Found = GuardAreas.find({Tag, Index});
    return Found != GuardAreas.end() ? Found->second : nullptr;
}

bool UPopulationSystemImpl::RequestGuardArea(UActorStub* Stub, const FGameplayTag& Tag)
{
    if (!Stub)
    {
        return false;
    }
    if (UObject* Area = FindGuardArea(Tag, 0))
    {
        // False here means that the stub has no pawn, or that the pawn or the area lacks the
        // interface needed. Such a request is not kept for later.
        return HandGuardArea(Stub->GetPawn(), Area);
    }
    // Kept under the tag asked for: a phase's own guard-area tag must not be served its row's default area.
    DeferredGuardAreaRequests.insert({{Tag, 0}, Stub->GetStubId()});
    // The area was not handed over now, but the request waits and is served by RegisterGuardArea
    // when an area comes in under the tag.
    return false;
}

bool UPopulationSystemImpl::HandGuardArea(APawn* Pawn, UObject* Area)
{
    auto* Receiver = Cast<IGuardAreaReceiver>(Pawn);
    // Both sides have to implement their interface. A stub without a pawn ends here too, as the
    // cast of null gives null.
    if (!Receiver || !Cast<IGuardAreaInterface>(Area))
    {
        return false;
    }
    Receiver->SetGuardArea(Area);
    return true;
}

bool UPopulationSystemImpl::RegisterGuardArea(ACommunityObject* GuardArea)
{
    if (!GuardArea)
    {
        return false;
    }
    const FGameplayTagContainer& Tags = GuardArea->GetCommunityTags();
    for (const FGameplayTag& Tag : Tags)
    {
        const std::pair<FGameplayTag, int32> Key{Tag, 0};
        // The area registered last under a tag is the one that is found.
        GuardAreas[Key] = GuardArea;
        // The waiting requests of the key are adjacent in the ordered set.
        auto Waiting = DeferredGuardAreaRequests.lower_bound({Key, 0});
        // The search started at stub id 0, the lowest possible for the key, so the loop meets
        // every waiting stub and ends where the next key begins.
        while (Waiting != DeferredGuardAreaRequests.end() && Waiting->first == Key)
        {
            const FRegEntry* Record = FindRecord(Waiting->second);
            const FRegEntryCold* Cold = Record ? &Registry.ColdOf(*Record) : nullptr;
            if (Record && Cold->Stub)
            {
                HandGuardArea(Cold->Stub->GetPawn(), GuardArea);
            }
            // A request is used up whether or not the area could be handed over. The erase returns
            // the next entry, which keeps the loop's iterator valid.
            Waiting = DeferredGuardAreaRequests.erase(Waiting);
        }
    }
    return !Tags.IsEmpty();
}

bool UPopulationSystemImpl::UnregisterGuardArea(ACommunityObject* GuardArea)
{
    if (!GuardArea)
    {
        return false;
    }
    const FGameplayTagContainer& Tags = GuardArea->GetCommunityTags();
    // True in the end only if the area has tags and held the key of every one of them.
    bool bAllFound = !Tags.IsEmpty();
    for (const FGameplayTag& Tag : Tags)
    {
        const auto Found = GuardAreas.find({Tag, 0});
        // Another area registered later under the tag keeps its key.
        if (Found == GuardAreas.end() || Found->second != GuardArea)
        {
            bAllFound = false;
            continue;
        }
        GuardAreas.erase(Found);
    }
    return bAllFound;
}

bool UPopulationSystemImpl::IsPopulationPending() const
{
    // Pending while the hold after a jump lasts, or while queued stubs are held back by it or by a
    // missing registration flag. Stubs that only wait for their assets do not count.
    return bActive && (!bTeleportWaitElapsed || (!SpawnQueue.empty() && bSpawningHeld));
}

int32 UPopulationSystemImpl::AddTrackedObject(UObject* Object)
{
    const auto Found = std::find(TrackedObjects.begin(), TrackedObjects.end(), Object);
    if (Found != TrackedObjects.end())
    {
        // Adding an object twice gives its first index and no second entry.
        return int32(Found - TrackedObjects.begin());
    }
    TrackedObjects.push_back(Object);
    return int32(TrackedObjects.size()) - 1;
}

// Later objects move down to close the gap, so an index from AddTrackedObject holds only until
// something is removed.
int32 UPopulationSystemImpl::RemoveTrackedObject(UObject* Object) { return int32(std::erase(TrackedObjects, Object)); }

FBox2D UPopulationSystemImpl::ForcedVisibilityBox(const UPrimitiveComponent& Component)
{
    // The planar box gets 100 cm more on each side, so a volume 400 cm wide has a box 600 cm wide.
    // It is taken at registration and does not follow a component that moves later.
    const FBox Bounds = Component.CalcWorldBounds();
    const FVector Origin = Bounds.GetCenter();
    const FVector Extent = Bounds.GetExtent();
    return FBox2D(FVector2D(Origin.X - Extent.X - 100.0, Origin.Y - Extent.Y - 100.0), FVector2D(Origin.X + Extent.X + 100.0, Origin.Y + Extent.Y + 100.0));
}

double UPopulationSystemImpl::GetWorldSeconds() const { return GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0; }

// Before there is a valid view, the origin stands in for the player.
FVector UPopulationSystemImpl::PlayerLocationForVolumes() const { return bReferenceLocationValid ? ViewLocation : FVector(); }


void UPopulationSystemImpl::SetForcedSpawnRanges(float NearInMeters, float FarInMeters)
{
    // Zero or a negative value lifts an override, as UpdateSpawnRanges heeds only positive ones.
    NearRangeOverride = NearInMeters;
    FarRangeOverride = FarInMeters;
}

int16 UPopulationSystemImpl::RegisterForcedVisibilityVolume(UPrimitiveComponent* Volume, EVisibilityType WhenOutside, EVisibilityType WhenInside)
{
    if (!Volume)
    {
        return -1;
    }
    // Stubs already registered have to be tested against the new volume at the next visibility
    // update.
    bForcedVisibilityDirty = true;
    const int16 Index = FreeRow(ForcedVisibilityVolumes);
    FForcedVisibilityVolume& Row = ForcedVisibilityVolumes[size_t(Index)];
    Row.Box = ForcedVisibilityBox(*Volume);
    Row.Component = Volume;
    Row.WhenOutside = WhenOutside;
    Row.WhenInside = WhenInside;
    // A first answer from the box alone. UpdateForcedVisibilityPlayerInside makes the finer test
    // the next time the view moves.
    Row.bPlayerInside = HoldsPoint(Row.Box, PlayerLocationForVolumes());
    return Index;
}

void UPopulationSystemImpl::UnregisterForcedVisibilityVolume(int16 Index)
{
    // Records may still name this row, and the next update has to search their volumes again.
    bForcedVisibilityDirty = true;
    if (Index >= 0 && size_t(Index) < ForcedVisibilityVolumes.size())
    {
        // The null component marks the row as free for FreeRow, while all other rows keep their
        // indices.
        ForcedVisibilityVolumes[size_t(Index)].Component = nullptr;
        ForcedVisibilityVolumes[size_t(Index)].bPlayerInside = false;
    }
}

int16 UPopulationSystemImpl::RegisterForcedVisibilityActivator(UPrimitiveComponent* Activator, int16 VolumeIndex)
{
    if (!Activator)
    {
        return -1;
    }
    const int16 Index = FreeRow(ForcedVisibilityActivators);
    FForcedVisibilityActivator& Row = ForcedVisibilityActivators[size_t(Index)];
    Row.Box = ForcedVisibilityBox(*Activator);
    Row.Component = Activator;
    // Takes effect when the view next moves, since only then are the activators looked at.
    Row.VolumeIndex = VolumeIndex;
    return Index;
}

void UPopulationSystemImpl::UnregisterForcedVisibilityActivator(int16 Index)
{
    if (Index >= 0 && size_t(Index) < ForcedVisibilityActivators.size())
    {
        ForcedVisibilityActivators[size_t(Index)].Component = nullptr;
        // Unlike a volume, an activator is named by no record, so nothing has to be marked as
        // changed.
        ForcedVisibilityActivators[size_t(Index)].VolumeIndex = -1;
    }
}

UPopulationExtension* UPopulationSystemImpl::GetExtension(const UClass* ExtensionClass) const
{
    const auto Found = ExtensionInstances.find(ExtensionClass);
    return Found != ExtensionInstances.end() ? Found->second : nullptr;
}

void UPopulationSystemImpl::ForEachSpawnedStub(const FSpawnedStubVisitor& Visitor) const
{
    // A copy: the visitor may release pawns.
    const std::vector<uint32> Ids = SpawnedIds;
    for (uint32 Id : Ids)
    {
        // Pawns released by the visitor since the copy was made are passed over.
        if (const FRegEntry* Record = FindRecord(Id); Record && Record->Pawn)
        {
            Visitor(Record->Pawn, Registry.ColdOf(*Record).Stub);
        }
    }
}

bool UPopulationSystemImpl::IsStubVisibleById(uint32 StubId) const
{
    const FRegEntry* Record = FindRecord(StubId);
    return Record && (Record->Visibility == EVisibilityType::Visible || Record->Visibility == EVisibilityType::BecomesVisible);
}

bool UPopulationSystemImpl::IsBoxInViewFrustum(const FVector& Origin, const FVector& Extent) const
{
    // Nothing is seen before the first view arrives.
    if (!bViewValid)
    {
        return false;
    }
    for (const FPlane& Plane : ViewFrustum.Planes)
    {
        // How far the box reaches towards the plane's outside.
        const double Reach = std::abs(Plane.X * Extent.X) + std::abs(Plane.Y * Extent.Y) + std::abs(Plane.Z * Extent.Z);
        // The box is outside as soon as it lies wholly beyond one plane. With a plane facing +X
        // and a half-size of 4 the reach is 4: a centre 5 beyond the plane is out, one 3 beyond
        // still touches. A box near a corner may lie outside and still pass, so the test errs
        // towards seen.
        if (Plane.PlaneDot(Origin) > Reach)
        {
            return false;
        }
    }
    return true;
}

bool UPopulationSystemImpl::IsStubInView(uint32 StubId) const
{
    const FRegEntry* Record = FindRecord(StubId);
    using namespace PopulationCVars;
    return Record && IsBoxInViewFrustum(Record->Location, FVector(DefaultStubExtentXY, DefaultStubExtentXY, DefaultStubExtentZ));
}

// --- population areas ---------------------------------------------------------------------------------------------------

void UPopulationSystemImpl::SetPopulationAreaEnabled(const FGuid& AreaGuid, bool bEnabled)
{
    const UWorld* World = GetWorld();
    const UPopulationAreaManagerInterface* Manager = GetPopulationAreaManager(World ? World->GetGameInstance() : nullptr);
    if (!Manager)
    {
        return;
    }
    // Only streamed-in areas are visited, so a guid that matches none of them changes nothing.
    Manager->ForEachStreamedInPopulationArea([&AreaGuid, bEnabled](APopulationArea* Area) {
        if (Area->PersistentActorGuid != AreaGuid)
        {
            return true;
        }
        // The permission is set first, as the update on the next line is to act on it.
        Area->bActivationAllowed = bEnabled;
        Area->UpdateActivation();
        // Stops the walk, as the area with the guid has been found.
        return false;
    });
}

void UPopulationSystemImpl::NotifyDayPhaseChanged(uint8)
{
    const UWorld* World = GetWorld();
    const UPopulationAreaManagerInterface* Manager = GetPopulationAreaManager(World ? World->GetGameInstance() : nullptr);
    if (!Manager)
    {
        return;
    }
    Manager->ForEachStreamedInPopulationArea([](APopulationArea* Area) {
        // Areas that have not started are left alone, and every area is visited, since the answer
        // is true each time.
        if (Area->bStarted)
        {
            Area->ScheduleSpawnActivator();
        }
        return true;
    });
}
