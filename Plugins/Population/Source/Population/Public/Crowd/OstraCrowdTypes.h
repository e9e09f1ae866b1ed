#pragma once
// What the crowd controller works on besides its stub records: its settings, the hierarchical grid of spawn cells
// around the player, the cells, and the contexts that count crowd stubs per population area, per area entry and
// per crowd modifier volume. Crowd times are world seconds; -1 (or -2000 for a record's last sighting) is never.
#include "Core/Box.h"
#include "Core/EnumFlags.h"
#include "Core/InlineArray.h"
#include "Core/Math.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <memory>
#include <memory_resource>
#include <optional>
#include <unordered_map>
#include <vector>

class APopulationArea;
class AOstraCrowdModifierVolume;
class UCurveFloat;
class UMeshComponent;
struct FPopulationAreaEntry;

// The weights of the terms that rank a cell for the next spawn (each term lies in [-1, 1] before its factor).
struct FOstraCrowdCellImportanceFactors
{
    float FrustumFactor = 1.0f;
    float ProximityFactor = 0.1f;
    float CloseProximityFactor = 1.0f;
    float PreferredSpawnRangeFactor = 1.6f;
    float DistToCameraXFactor = 2.0f;
    float DistToCameraYFactor = -0.2f;
    float ForwardFactor = 1.0f;
    float MoveDirFactor = 2.0f;
    float OffRoadFactor = -0.15f;
    float RoadAcrossViewFactor = 0.2f;
    float SideEntryFactor = 0.2f;
    float RoadAlongReferenceDirectionFactor = 0.0f;
    float ClusterFactor = 0.6f;
    float ClusterDirectionFactor = 0.4f;
};

// The weights that rank a placed stub, which decides who is replaced first.
struct FOstraCrowdStubImportanceFactors
{
    float DirectionFactor = 1.0f;
    float DotToStubFactor = 0.75f;
    float CellFactor = 2.0f;
};

// One set of the crowd's tunables; distances in world units, times in seconds.
struct FOstraCrowdSettingsValues
{
    // No spawn closer than this to the player.
    float RangeMin = 650.0f;
    // The crowd's reach in front of the view and behind it.
    float RangeFront = 4200.0f;
    float RangeBack = 1500.0f;
    // Added to the reach before a shown NPC is sent back, so that spawning and leaving do not flicker.
    float RangeDespawnOffset = 500.0f;
    // Within this the player's view of a place decides, and cinematic dialogue tags stubs.
    float RangeCloseProximity = 1500.0f;
    // A stub not seen beyond this does not spawn its pawn (0 or less: no limit).
    float RangeInvisibleSpawn = 3500.0f;
    float PreferredSpawnMin = 1000.0f;
    float PreferredSpawnMax = 2900.0f;
    FOstraCrowdCellImportanceFactors CellImportance;
    FOstraCrowdStubImportanceFactors StubImportance;
    // Recent spawns lower the importance of cells this close to them for this long; at most this many are kept.
    float CellClusterRadius = 450.0f;
    float CellClusterLifetime = 8.0f;
    int32 CellClusterHistorySize = 8;
    // Threat stubs (attacking soldiers, torch bearers) never spawn closer than ThreatMinSpawnDistance.
    bool bThreatEnable = true;
    float ThreatMinSpawnDistance = 2000.0f;
    // How long a place must be out of view to count as unseen, in the quick test and the test before a reveal.
    float VisibilityShortTestTimeout = 0.12f;
    float VisibilityLongTestTimeout = 0.35f;
    // Bounds of the waits of a record (below 0: no bound).
    float WaitForPawnStallTimeout = 13.0f;
    float InitPawnStallTimeout = 13.0f;
    float PawnUnhideTimeout = 15.0f;
    // How long a place must have been unseen before a spawn (near to far), and how long a record out of range
    // stays after it was last seen (near to far); linear between the two distances.
    bool bSpawnDespawnTimeouts = true;
    float SpawnNearTimeout = 9.0f;
    float SpawnFarTimeout = 2.0f;
    float SpawnNearDistance = 1200.0f;
    float SpawnFarDistance = 3000.0f;
    float DespawnNearTimeout = 18.0f;
    float DespawnFarTimeout = 9.0f;
    float DespawnNearDistance = 1200.0f;
    float DespawnFarDistance = 3000.0f;
    // A cell with more than DeclusteringAllowedStubs ready stubs within DeclusteringRadius takes no spawn; its
    // answer is kept for the cooldown (a refusal for the reject cooldown).
    bool bSpatialDeclustering = true;
    float DeclusteringCooldown = 1.5f;
    float DeclusteringRejectCooldown = 3.5f;
    float DeclusteringRadius = 300.0f;
    int32 DeclusteringAllowedStubs = 1;
    // The player's move that makes the roads around it sampled again.
    float RelocationMoveThreshold = 50.0f;
};

// The crowd's tunables: read once from the "ov.ai.Crowd." console variables when a controller is made, kept as
// read and as applied (the spawn and despawn distances clamped to the crowd's reach). A later change of a
// variable does not reach an existing controller.
struct FOstraCrowdSettings
{
    FOstraCrowdSettingsValues Read;
    FOstraCrowdSettingsValues Applied;

    static FOstraCrowdSettings FromConsoleVariables();
    // Applied = Read with the clamps.
    void Apply();

    // The time a place must have been unseen before a spawn at that 2D distance from the player, and the time a
    // record out of range stays after its last sighting.
    float GetSpawnTimeout(float Distance) const;
    float GetDespawnTimeout(float Distance) const;
};

// The near value at or below the near distance, the far one at or beyond the far distance, linear between; with the
// distances closer than 1e-8 the far value holds from the far distance on.
float OstraCrowdDistanceTimeout(float Distance, float NearDistance, float FarDistance, float NearTimeout, float FarTimeout);

// "ov.ai.Crowd.OffRoad.Enable", "ov.ai.Crowd.RainModifier" and the two automatic-quantity multipliers, read as they
// are used.
namespace OstraCrowdLiveSwitches
{
bool IsOffRoadEnabled();
bool IsRainModifierEnabled();
// Below 0: quantities are drawn from the entry's bounds.
float GetAutoQuantityDayMultiplier();
float GetAutoQuantityNightMultiplier();
} // namespace OstraCrowdLiveSwitches

// A cell's kinds (also the first two bits of its evaluation flags).
enum class EOstraCrowdCellKind : uint8
{
    Road = 0x1,
    OffRoad = 0x2,
};
using FOstraCrowdCellKinds = TEnumFlags<EOstraCrowdCellKind>;

// Why a cell was or was not a candidate in the last candidate pass (for the debug listing and tests), after the
// cell's kinds copied in.
enum class EOstraCrowdCellEval : uint8
{
    Road = 0x1,
    OffRoad = 0x2,
    Candidate = 0x4,
    CloseProximity = 0x8,
    OutOfRange = 0x10,
    NoSpawnLocation = 0x20,
    NoArea = 0x40,
    ProxyLost = 0x80,
};
using FOstraCrowdCellEvals = TEnumFlags<EOstraCrowdCellEval>;
static_assert(FOstraCrowdCellEvals::FromBits(FOstraCrowdCellKinds{EOstraCrowdCellKind::Road, EOstraCrowdCellKind::OffRoad}.GetBits()) ==
                  FOstraCrowdCellEvals{EOstraCrowdCellEval::Road, EOstraCrowdCellEval::OffRoad},
              "a cell's evaluation flags begin with its kinds");

enum class EOstraCrowdCellReject : uint8
{
    SeenTooRecently = 0x1,
    CrowdStubLimit = 0x2,
    OtherStubLimit = 0x4,
    Cooldown = 0x8,
    Declustering = 0x10,
    ModifierVolumeFull = 0x20,
    NoPendingRecordPlaced = 0x40,
    ParentRejected = 0x80,
};
using FOstraCrowdCellRejects = TEnumFlags<EOstraCrowdCellReject>;

// A square of the ground around the player where crowd NPCs may appear.
struct FOstraCrowdCell
{
    static constexpr int32 MaxSpawnLocations = 4;

    FIntPoint Coords;
    uint8 Level = 0;
    // The cell's core square, its height spanning its spawn positions.
    FBox Bounds;
    // The cell of the next level that contains this one; null on the top level.
    FOstraCrowdCell* Parent = nullptr;
    // The visibility subsystem's proxy for the box: its last render time says when the player last saw the place.
    TWeakObjectPtr<UMeshComponent> VisibilityProxy;
    float CreatedOrTestedTime = 0.0f;
    float LastSpawnTime = -1.0f;
    float DeclusterCheckTime = -1.0f;
    float DeclusterRejectTime = -1.0f;
    float Importance = 0.0f;
    std::array<FVector, MaxSpawnLocations> SpawnLocations{};
    int32 NumSpawnLocations = 0;
    // The road segments (graph id high, segment index low) whose samples gave the cell spawn positions, each once.
    TInlineArray<int64, 4> RoadSegments;
    FOstraCrowdCellKinds Kind;
    // Stubs placed here turn along it; the road terms of the importance read it.
    FVector RoadDirection = FVector(1.0, 0.0, 0.0);
    TInlineArray<TWeakObjectPtr<APopulationArea>, 4> Areas;
    // The keys of the modifier volumes that contain the cell.
    TInlineArray<uint64, 4> ModifierVolumes;
    // Stubs standing in the cell or its sub-cells this frame; saturate at 127, never below 0.
    int8 CrowdStubsInCell = 0;
    int8 OtherStubsInCell = 0;
    FOstraCrowdCellEvals EvalFlags;
    FOstraCrowdCellRejects RejectFlags;

    bool HasSpawnLocation() const { return NumSpawnLocations > 0; }
    // Adds one to the counter of this cell and every parent (saturating), or takes one (stopping at 0).
    void AddCrowdStub();
    void RemoveCrowdStub();
    void AddOtherStub();
};

// One level of the grid: square cells of Pitch, with what each may hold.
struct FOstraCrowdGridLevel
{
    FOstraCrowdGridLevel() = default;
    FOstraCrowdGridLevel(FOstraCrowdGridLevel&&) noexcept = default;
    // Not assigned: its cells live in its own pool.
    FOstraCrowdGridLevel& operator=(FOstraCrowdGridLevel&&) = delete;

    float Pitch = 300.0f;
    // Below 0: unlimited.
    int16 MaxCrowdStubsPerCell = -1;
    int16 MaxOtherStubsPerCell = -1;
    // The time between two spawns in a cell; below 0: none.
    float SpawnCooldown = -1.0f;
    // The cells' nodes come back to this pool when cells go, so that the grid streaming with the player allocates
    // nothing once it has held its most cells.
    std::unique_ptr<std::pmr::unsynchronized_pool_resource> CellPool = std::make_unique<std::pmr::unsynchronized_pool_resource>();
    std::pmr::unordered_map<uint64, FOstraCrowdCell> Cells{CellPool.get()};

    static uint64 MakeKey(FIntPoint Coords) { return (uint64(uint32(Coords.X)) << 32) | uint32(Coords.Y); }
    FIntPoint GetCoords(const FVector& Location) const;
    FOstraCrowdCell* Find(FIntPoint Coords);
    const FOstraCrowdCell* Find(FIntPoint Coords) const;
};

// The per-level parameters that "ov.ai.Crowd.Grid.Override" gives: "core,gap;crowd,...;other,...;cooldown,...".
struct FOstraCrowdGridParameters
{
    float CellCoreSize = 200.0f;
    float CellGap = 100.0f;
    std::vector<int16> MaxCrowdStubsPerCell{1, 1, 4};
    std::vector<int16> MaxOtherStubsPerCell{-1, -1, -1};
    std::vector<float> SpawnCooldown{5.0f, 1.5f, 0.5f};

    // The override's parameters; none (the defaults stay) unless the text has exactly four groups, the first of
    // two numbers giving a positive finite pitch, the other three of one length n >= 1, every value parsed whole and
    // every count within 16 bits.
    static std::optional<FOstraCrowdGridParameters> ParseOverride(std::string_view Text);
    // The override of the console variable, or the defaults (with a warning for a text that does not parse).
    static FOstraCrowdGridParameters FromConsoleVariable();
};

// The hierarchy of square cell levels around the player: level i has pitch (core + gap) x 2^i.
struct FOstraCrowdGrid
{
    // Level-0 cells held without allocating: more than a reach of 4700 with a pitch of 300 holds.
    static constexpr uint64 ReservedLevel0Cells = 1024;

    float CellCoreSize = 200.0f;
    float CellGap = 100.0f;
    std::vector<FOstraCrowdGridLevel> Levels;

    void Configure(const FOstraCrowdGridParameters& Parameters);
    // Makes room for the cells of the crowd's whole reach in each level's pool, once the controller runs: the cells
    // come and go as the player walks, and then allocate nothing.
    void ReserveCells();
    float GetPitch0() const { return Levels.empty() ? CellCoreSize + CellGap : Levels[0].Pitch; }
};

// Which of an area's entries hold more crowd stubs than their quantity.
enum class EOstraCrowdAreaOverload : uint8
{
    SomeEntry = 0x1,
    EveryEntry = 0x2,
};
using FOstraCrowdAreaOverloads = TEnumFlags<EOstraCrowdAreaOverload>;

// Counts the crowd stubs of one population area.
struct FOstraCrowdAreaContext
{

    TWeakObjectPtr<APopulationArea> Area;
    std::vector<const FPopulationAreaEntry*> Entries;
    int32 RegisteredStubs = 0;
    // Crowd stubs of the area standing in cells outside modifier volumes this frame.
    int32 ActiveThisFrame = 0;
    FOstraCrowdAreaOverloads Overloads;
};

// Counts the crowd stubs of one entry of a population area and holds its quantities for day and night.
struct FOstraCrowdEntryContext
{
    TWeakObjectPtr<APopulationArea> Area;
    const FPopulationAreaEntry* Entry = nullptr;
    // Drawn when the entry's first stub registers.
    int32 DayQuantity = 0;
    int32 NightQuantity = 0;
    const UCurveFloat* RainCurve = nullptr;
    int32 RegisteredStubs = 0;
    // Crowd stubs of the entry standing in cells outside modifier volumes this frame.
    int32 ActiveStubs = 0;
    bool bOverloaded = false;
};

enum class EOstraCrowdVolumeState : uint8
{
    // The day and night quantities are drawn.
    QuantitiesDrawn = 0x1,
    // The volume holds its quantity of active stubs.
    Full = 0x2,
};
using FOstraCrowdVolumeStates = TEnumFlags<EOstraCrowdVolumeState>;

// Counts the crowd stubs inside one enabled crowd modifier volume.
struct FOstraCrowdModifierVolumeContext
{

    TWeakObjectPtr<AOstraCrowdModifierVolume> Volume;
    int32 DayQuantity = 0;
    int32 NightQuantity = 0;
    int32 ActiveStubs = 0;
    const UCurveFloat* RainCurve = nullptr;
    FOstraCrowdVolumeStates Flags;
};
