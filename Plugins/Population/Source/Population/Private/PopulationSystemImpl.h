#pragma once
// The world's population service: one registry record per registered actor stub, the player's view it builds the
// population around, and the frame's lists of what changed, told to the listeners once per frame at the end of
// the tick (prerequisites loaded, spawns, despawns, failed spawns, then the unregistered batch).
//
// Tick, in order: the first tick raises InitialTickDone and InitialPopulationPending; pending pawn destructions run;
// the spawn ranges follow the pawn count; without view data the population is inactive and only the flush runs;
// otherwise the post-teleport hold counts down, a view that jumped more than 50 m in the plane holds spawning for
// 0.5 s to 5 s, and the frame ends with the flush. Game thread only.
#include "CommunityRow.h"
#include "Core/Delegate.h"
#include "Framework/Tickable.h"
#include "PopulationSystemInterface.h"
#include "PopulationTypes.h"

#include <cfloat>
#include <limits>
#include <set>
#include <unordered_map>
#include <vector>

class AActor;
class APawn;
class UClass;
class UPrimitiveComponent;

// Bits of FRegEntry::RecordFlags.
namespace ERegEntryRecordFlags
{
// The stub carries a torch: its probe has the large extent.
constexpr uint8 LargeExtent = 0x2;
// The stub changed its record since the last tick.
constexpr uint8 Changed = 0x4;
constexpr uint8 Dead = 0x8;
// The stub can be resolved (UActorStub::CanBeResolved): it may get a pawn.
constexpr uint8 Resolvable = 0x10;
// The stub's classes and prerequisites are held in memory.
constexpr uint8 AssetsHeld = 0x40;
// The pawn's state flag was pushed (SetRecordPawnFlag).
constexpr uint8 PawnFlag = 0x80;
} // namespace ERegEntryRecordFlags

// Bits of FRegEntry::SpawnFlags.
namespace ERegEntrySpawnFlags
{
constexpr uint8 ForcedVisible = 0x1;
constexpr uint8 ForcedDespawn = 0x2;
} // namespace ERegEntrySpawnFlags

// One registered stub.
struct FRegEntry
{
    UActorStub* Stub = nullptr;
    // Null while despawned.
    APawn* Pawn = nullptr;
    uint8 RecordFlags = 0;
    uint8 SpawnFlags = 0;
    // The forced-visibility volume that holds the stub's place; -1 for none.
    int16 ForcedVisibilityVolume = -1;
    EVisibilityType Visibility = EVisibilityType::Unknown;
    ESpawnPriority SpawnPriority = ESpawnPriority::Background;
    // 0 for stubs the pawn limit never drops; 1..100 for Background and Last stubs.
    uint8 SkipOrder = 0;
    uint8 SpawnRoll = 0;
    float Score = FLT_MIN;
    // The movement quality last given to the pawn; -1 while it has none.
    float PawnTimer = -1.0f;
    FVector Location;
    float Importance = -1.0f;
    // Seconds an animated spawn still waits; FLT_MAX while not decided.
    float SpawnDelay = -1.0f;
    int32 FailedSpawns = 0;
    double LastFailureTime = 0.0;
    FVector LastPawnLocation{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    UClass* LoadedPawnClass = nullptr;
    UClass* LoadedDefinitionClass = nullptr;
    UPrimitiveComponent* VisibilityComponent = nullptr;
};

class UPopulationSystemImpl : public UPopulationSystemInterface, public FTickableGameObject
{
    QS_CLASS(UPopulationSystemImpl, UPopulationSystemInterface)
public:
    using FOnSpawnEvent = TMulticastDelegate<void(ESpawnEventType, uint32)>;
    using FOnStubNotified = TMulticastDelegate<void(uint32)>;
    using FOnStubRegistration = TMulticastDelegate<void(UActorStub*)>;
    using FOnStubsUnregistered = TMulticastDelegate<void(const std::vector<uint32>&)>;
    using FOnPrerequisitesLoaded = TMulticastDelegate<void(UActorStub*, const std::vector<UObject*>&)>;

    // Makes sure the persistency service is initialised first; ends by spawning the visibility actor.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Destroys the pawns whose destruction is pending and the visibility actor; forgets every record.
    void Deinitialize() override;
    // Spawns the transient plain actor "PopulationVisibility" at the world origin into VisibilityActor (null when
    // the spawn fails).
    void SpawnVisibilityActor();

    void Tick(float DeltaTime) override;
    UWorld* GetTickableGameObjectWorld() const override { return GetWorld(); }
    // Only the world's service ticks (never the default object).
    bool IsTickable() const override { return IsInitialized(); }

    // --- the registry ---
    bool RegisterStub(UActorStub* Stub) override;
    void UnregisterStub(UActorStub* Stub) override;
    UActorStub* FindStub(uint32 StubId) const override;
    int32 GetStats(FPopulationStats& OutStats) const override;
    // The pawn of the stub's record; null for an unregistered id or a despawned stub.
    APawn* GetStubPawn(uint32 StubId) const;
    FString GetStubDebugName(uint32 StubId) const;
    const FRegEntry* FindRecord(uint32 StubId) const;
    // The spawn priority the stub's record takes: always-spawned for a stub kept spawned or of an always-spawned
    // row, Default for a high-importance stub, else by the row's role (Default without a row).
    static ESpawnPriority GetEffectiveSpawnPriority(const UActorStub& Stub);
    // The skip order of a new record of the priority (N: "pop.PawnLimit.SkipOrderNonOverlappingPart"): Background
    // 1..100-N, Last N..100, the others 0; drawn from the shared generator.
    static uint8 DrawSkipOrder(ESpawnPriority Priority);
    // The record's spawn importance around the view: the forced-visibility bonus, the priority's weight, less the
    // larger of its skip order and spawn roll and its planar distance in metres.
    float ComputeImportance(const FRegEntry& Record) const;

    // --- the view ---
    void SetViewFrustum(const FConvexVolume& ViewFrustum) override;
    // Where the population is built around; ignored while a teleport is in progress.
    void SetViewLocation(const FVector& Location);
    void SetPlayerLocation(const FVector& Location) override { SetViewLocation(Location); }
    // While set, view locations are ignored, so that a fast travel's destination stays the place the population
    // builds around.
    void SetTeleportInProgress(bool bInProgress) { bTeleportInProgress = bInProgress; }
    // The seconds spawning waits after the view jumped by the squared planar distance (cm²); 0 for a jump of 50 m
    // or less.
    static float GetTeleportHoldSeconds(double PlanarDistanceSquared);
    // Follows the pawn count: the adaptive near range moves by its step once per call. Answers whether the
    // population is active (view data arrived and a far range above 0).
    bool UpdateSpawnRanges();

    // --- the remaining service operations ---
    void SetActorLabelFunction(std::function<FString(const AActor*)> LabelFunction) override;
    // Nothing until the population areas exist.
    void SetPopulationAreaEnabled(const FGuid& AreaGuid, bool bEnabled) override {}
    void NotifyDayPhaseChanged(uint8 DayPhase) override {}
    void AddActorStubDebugDrawRequester(FName Requester, const FActorStubDebugDrawOptions& Options) override { DebugDrawRequesters.insert(Requester); }
    void RemoveActorStubDebugDrawRequester(FName Requester) override { DebugDrawRequesters.erase(Requester); }
    bool SetStubStateFlag(uint32 StubId, uint8 Flag) override;
    AActor* FindSpawnedActor(uint32 Id) const override;

    AActor* VisibilityActor = nullptr;
    std::unordered_map<uint32, FRegEntry> Registry;

    FOnPrerequisitesLoaded OnPrerequisitesLoaded;
    FOnSpawnEvent OnSpawnEvent;
    FOnStubNotified OnStubNotified;
    FOnStubRegistration OnStubRegistered;
    FOnStubRegistration OnStubUnregistered;
    FOnStubsUnregistered OnStubsUnregistered;

    // The frame's lists, emptied by the flush (their capacity kept).
    std::vector<uint32> PrerequisitesLoaded;
    std::vector<uint32> SpawnedThisFrame;
    std::vector<uint32> DespawnedThisFrame;
    std::vector<uint32> StubNotifiedThisFrame;
    std::vector<uint32> UnregisteredThisFrame;
    // Stubs that have a pawn, in spawn order.
    std::vector<uint32> SpawnedIds;
    // Pawns released by the spawn pass or an unregistration, destroyed by the next tick.
    std::vector<std::pair<uint32, APawn*>> PendingDestructions;
    int32 NumSpawnedPawns = 0;
    int32 NumBestMovementQualityPawns = 0;

    // The view.
    FVector ViewLocation;
    FConvexVolume ViewFrustum;
    bool bViewValid = false;
    FVector LastViewLocation;
    bool bLastViewKnown = false;
    bool bTeleportInProgress = false;
    // Seconds spawning still waits after a teleport.
    float TeleportHold = 0.0f;
    bool bHoldOver = true;

    // Spawn ranges in metres; the near ones -1 until the first update.
    double FarRange = 0.0;
    double NearRange = -1.0;
    double NearRangeBackground = -1.0;
    // Per-world overrides; above 0 they replace the console variables.
    float FarRangeOverride = 0.0f;
    float NearRangeOverride = 0.0f;

    bool bActive = false;
    bool bInitialTickDone = false;
    bool bInitialPopulationPending = false;

private:
    // Takes the record's pawn away: destroyed by the next tick, the frame's lists and the count updated.
    void ReleasePawn(uint32 StubId, FRegEntry& Record);
    // Drops what the record holds before it goes: its pawn (and, later, its probe and loads).
    void ReleaseRecord(uint32 StubId, FRegEntry& Record);
    void DestroyPendingPawns();
    void FlushEvents();

    std::function<FString(const AActor*)> PawnDescriber;
    std::set<FName> DebugDrawRequesters;
};
