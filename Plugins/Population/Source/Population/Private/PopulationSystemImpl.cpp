#include "PopulationSystemImpl.h"
#include "ActorStub.h"
#include "CommunityRow.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationConsoleVariables.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UPopulationSystemImpl, "Population", [](auto& C) {
    QS_PROPERTY(C, VisibilityActor, EPropertyFlags::Transient);
})

namespace
{
// Squared planar view movement (cm²) above which the view counts as teleported: 50 m.
constexpr double TeleportDistanceSquared = 25000000.0;

double PlanarDistanceSquared(const FVector& A, const FVector& B)
{
    const double X = A.X - B.X;
    const double Y = A.Y - B.Y;
    return X * X + Y * Y;
}

float SpawnDelayFor(const UActorStub& Stub)
{
    const bool bAnimated = Stub.Row && (Stub.Row->SpawnStyle == ESpawnStyle::Animation || Stub.Row->SpawnStyle == ESpawnStyle::Auto);
    return bAnimated ? FLT_MAX : 0.0f;
}

void RemoveId(std::vector<uint32>& Ids, uint32 Id) { std::erase(Ids, Id); }
} // namespace

void UPopulationSystemImpl::Initialize(FSubsystemCollectionBase& Collection)
{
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
    PendingDestructions.reserve(16);
    SpawnVisibilityActor();
}

void UPopulationSystemImpl::Deinitialize()
{
    DestroyPendingPawns();
    Registry.clear();
    SpawnedIds.clear();
    if (VisibilityActor)
    {
        VisibilityActor->Destroy();
        VisibilityActor = nullptr;
    }
}

void UPopulationSystemImpl::SpawnVisibilityActor()
{
    UWorld* World = GetWorld();
    FActorSpawnParameters Params;
    Params.Name = FName("PopulationVisibility");
    // Never saved with a level.
    Params.ObjectFlags = EObjectFlags::Transient;
    VisibilityActor = World ? World->SpawnActor<AActor>(AActor::StaticClass(), FTransform(), Params) : nullptr;
}

// --- the registry ------------------------------------------------------------------------------------------------

ESpawnPriority UPopulationSystemImpl::GetEffectiveSpawnPriority(const UActorStub& Stub)
{
    if (Stub.KeepSpawnedFlags != 0 || (Stub.Row && Stub.Row->SpawnPriority == ESpawnPriority::AlwaysSpawned))
    {
        return ESpawnPriority::AlwaysSpawned;
    }
    if (Stub.Flags & EActorStubFlags::HighImportance)
    {
        return ESpawnPriority::Default;
    }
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

uint8 UPopulationSystemImpl::DrawSkipOrder(ESpawnPriority Priority)
{
    const int32 NonOverlapping = PopulationCVars::PawnLimitSkipOrderNonOverlappingPart;
    if (Priority == ESpawnPriority::Background)
    {
        int32 A = 100 - NonOverlapping;
        A = A > 99 ? 100 : std::max(A, 2);
        return uint8(1 + FMath::RandHelper(A));
    }
    if (Priority == ESpawnPriority::Last)
    {
        const int32 S = std::min(NonOverlapping, 99);
        return S <= 1 ? uint8(1 + FMath::RandHelper(100)) : uint8(S + FMath::RandHelper(101 - S));
    }
    return 0;
}

float UPopulationSystemImpl::ComputeImportance(const FRegEntry& Record) const
{
    float Importance = Record.ForcedVisibilityVolume >= 0 && Record.Visibility == EVisibilityType::BecomesVisible ? 2500.0f : 0.0f;
    switch (Record.SpawnPriority)
    {
    case ESpawnPriority::AlwaysSpawned: Importance += 4000.0f; break;
    case ESpawnPriority::Quest: Importance += 3000.0f; break;
    default: Importance += 1000.0f; break;
    }
    Importance -= float(std::max(Record.SkipOrder, Record.SpawnRoll));
    Importance -= float(std::sqrt(PlanarDistanceSquared(ViewLocation, Record.Location)) * 0.01);
    return Importance;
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
    FRegEntry& Record = Registry[Id] = FRegEntry();
    Record.Stub = Stub;
    if (Stub->CanBeResolved())
    {
        Record.RecordFlags |= ERegEntryRecordFlags::Resolvable;
    }
    if (Stub->Flags & EActorStubFlags::Dead)
    {
        Record.RecordFlags |= ERegEntryRecordFlags::Dead;
    }
    Record.SpawnPriority = GetEffectiveSpawnPriority(*Stub);
    Record.SkipOrder = DrawSkipOrder(Record.SpawnPriority);
    Record.SpawnRoll = Record.SpawnPriority == ESpawnPriority::Default ? uint8(1 + FMath::RandHelper(100)) : DrawSkipOrder(Record.SpawnPriority);
    Record.SpawnDelay = SpawnDelayFor(*Stub);
    Record.Location = Stub->GetStubLocation();
    Record.Importance = ComputeImportance(Record);
    OnStubRegistered.Broadcast(Stub);
    RemoveId(UnregisteredThisFrame, Id);
    return true;
}

void UPopulationSystemImpl::UnregisterStub(UActorStub* Stub)
{
    if (!Stub)
    {
        return;
    }
    OnStubUnregistered.Broadcast(Stub);
    const uint32 Id = Stub->GetStubId();
    Stub->ClearSpawnedPawn();
    if (auto Found = Registry.find(Id); Found != Registry.end())
    {
        ReleaseRecord(Id, Found->second);
        Registry.erase(Found);
    }
    if (bActive)
    {
        UnregisteredThisFrame.push_back(Id);
    }
}

void UPopulationSystemImpl::ReleaseRecord(uint32 StubId, FRegEntry& Record)
{
    ReleasePawn(StubId, Record);
    // The probe and the pending loads go with the visibility pass and the spawn pass.
    Record.VisibilityComponent = nullptr;
}

void UPopulationSystemImpl::ReleasePawn(uint32 StubId, FRegEntry& Record)
{
    if (!Record.Pawn)
    {
        return;
    }
    PendingDestructions.emplace_back(StubId, Record.Pawn);
    RemoveId(SpawnedIds, StubId);
    Record.Pawn = nullptr;
    if (Record.Stub)
    {
        Record.Stub->ClearSpawnedPawn();
        Record.SpawnDelay = SpawnDelayFor(*Record.Stub);
    }
    Record.PawnTimer = -1.0f;
    Record.SpawnFlags = uint8(Record.SpawnFlags & ~ERegEntrySpawnFlags::ForcedVisible);
    // One event per stub and frame: a pawn spawned and released in one frame reports its despawn only.
    RemoveId(SpawnedThisFrame, StubId);
    DespawnedThisFrame.push_back(StubId);
}

void UPopulationSystemImpl::DestroyPendingPawns()
{
    for (const auto& [Id, Pawn] : PendingDestructions)
    {
        if (IsValid(Pawn))
        {
            Pawn->Destroy();
        }
    }
    NumSpawnedPawns -= int32(PendingDestructions.size());
    PendingDestructions.clear();
}

UActorStub* UPopulationSystemImpl::FindStub(uint32 StubId) const
{
    const FRegEntry* Record = FindRecord(StubId);
    return Record ? Record->Stub : nullptr;
}

const FRegEntry* UPopulationSystemImpl::FindRecord(uint32 StubId) const
{
    const auto Found = Registry.find(StubId);
    return Found != Registry.end() ? &Found->second : nullptr;
}

APawn* UPopulationSystemImpl::GetStubPawn(uint32 StubId) const
{
    const FRegEntry* Record = FindRecord(StubId);
    return Record ? Record->Pawn : nullptr;
}

AActor* UPopulationSystemImpl::FindSpawnedActor(uint32 Id) const { return GetStubPawn(Id); }

bool UPopulationSystemImpl::SetStubStateFlag(uint32 StubId, uint8 Flag)
{
    UActorStub* Stub = FindStub(StubId);
    if (!Stub)
    {
        return false;
    }
    Stub->KeepSpawnedFlags = uint8(Stub->KeepSpawnedFlags | Flag);
    return true;
}

int32 UPopulationSystemImpl::GetStats(FPopulationStats& OutStats) const
{
    OutStats = FPopulationStats();
    OutStats.NumRegisteredStubs = int32(Registry.size());
    const double FarSquared = FarRange * FarRange;
    for (const auto& [Id, Record] : Registry)
    {
        if (Record.Stub)
        {
            const double Horizontal = PlanarDistanceSquared(ViewLocation, Record.Location) * 0.0001;
            const double Vertical = (ViewLocation.Z - Record.Location.Z) * (ViewLocation.Z - Record.Location.Z) * 0.0001;
            OutStats.NumStubsInRange += Record.SpawnPriority == ESpawnPriority::AlwaysSpawned || std::max(Horizontal, Vertical) < FarSquared;
            OutStats.NumStubsVisible += Record.Visibility == EVisibilityType::Visible || Record.Visibility == EVisibilityType::BecomesVisible;
            OutStats.NumStubsForcedVis += Record.ForcedVisibilityVolume >= 0;
        }
        if (Record.Pawn)
        {
            ++OutStats.NumSpawnedPawns;
            OutStats.NumSkippablePawns += Record.SkipOrder != 0;
        }
    }
    // The spawn queue joins with the spawn pass.
    OutStats.NumReadyToSpawn = int32(SpawnedThisFrame.size());
    OutStats.NumBestMovementQualityPawns = NumBestMovementQualityPawns;
    return OutStats.NumBestMovementQualityPawns;
}

FString UPopulationSystemImpl::GetStubDebugName(uint32 StubId) const
{
    const FRegEntry* Record = FindRecord(StubId);
    if (Record && Record->Pawn)
    {
        return QS::Printf("Pawn %s", PawnDescriber ? PawnDescriber(Record->Pawn).c_str() : Record->Pawn->GetName().c_str());
    }
    if (Record && Record->Stub)
    {
        return QS::Printf("Stub %s", Record->Stub->GetName().c_str());
    }
    return QS::Printf("ERROR: Stub %u: UNKNOWN", StubId);
}

// --- the view and the tick ---------------------------------------------------------------------------------------

void UPopulationSystemImpl::SetViewFrustum(const FConvexVolume& InViewFrustum)
{
    ViewFrustum = InViewFrustum;
    bViewValid = true;
}

void UPopulationSystemImpl::SetViewLocation(const FVector& Location)
{
    if (!bTeleportInProgress)
    {
        ViewLocation = Location;
    }
}

void UPopulationSystemImpl::SetActorLabelFunction(std::function<FString(const AActor*)> LabelFunction)
{
    PawnDescriber = std::move(LabelFunction);
    bActive = true;
    bInitialTickDone = false;
}

float UPopulationSystemImpl::GetTeleportHoldSeconds(double PlanarDistanceSquared)
{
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
        if (NearRange < 0.0)
        {
            NearRange = SpawnRangeNearAdaptiveMax;
        }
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
    if (NearRangeOverride > 0.0f)
    {
        NearRange = NearRangeBackground = NearRangeOverride;
    }
    return bViewValid && FarRange > 0.0;
}

void UPopulationSystemImpl::Tick(float DeltaTime)
{
    if (!bInitialTickDone)
    {
        bInitialTickDone = true;
        bInitialPopulationPending = true;
    }
    DestroyPendingPawns();
    if (UpdateSpawnRanges())
    {
        bActive = true;
    }
    if (bViewValid)
    {
        if (TeleportHold > 0.0f)
        {
            TeleportHold -= DeltaTime;
        }
        bHoldOver = TeleportHold <= 0.0f;
        if (bLastViewKnown)
        {
            if (const float Hold = GetTeleportHoldSeconds(PlanarDistanceSquared(ViewLocation, LastViewLocation)); Hold > 0.0f)
            {
                TeleportHold = Hold;
                bHoldOver = false;
            }
        }
        if (!bLastViewKnown || PlanarDistanceSquared(ViewLocation, LastViewLocation) > 400.0)
        {
            LastViewLocation = ViewLocation;
            bLastViewKnown = true;
            for (auto& [Id, Record] : Registry)
            {
                Record.Importance = ComputeImportance(Record);
            }
        }
    }
    FlushEvents();
}

void UPopulationSystemImpl::FlushEvents()
{
    for (uint32 Id : PrerequisitesLoaded)
    {
        if (const FRegEntry* Record = FindRecord(Id))
        {
            OnPrerequisitesLoaded.Broadcast(Record->Stub, std::vector<UObject*>());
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
        OnStubsUnregistered.Broadcast(UnregisteredThisFrame);
    }
    PrerequisitesLoaded.clear();
    SpawnedThisFrame.clear();
    DespawnedThisFrame.clear();
    StubNotifiedThisFrame.clear();
    UnregisteredThisFrame.clear();
}
