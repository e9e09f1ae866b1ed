#pragma once
// The traversal geometry processor: runs the sweeps of one traversal or power step against the world, keeps every
// sweep as a trace record in order (later steps look back at earlier hits by index), and offers the surface and
// floor tests built on those records.
//
// Threads: one step owns a processor at a time (its owner's lock). The world's queries may run on any thread;
// everything else the processor reads was copied in on the game thread (Reset, Configure).
#include "Core/EnumFlags.h"
#include "Core/Math.h"
#include "Framework/CollisionQueries.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <vector>

class AActor;
class UPrimitiveComponent;
class UQuillstoneTraversalMetaData;
class UWorld;

// The kind of search a processor runs: the ledge walls (Traversal), the floor and slide test (Movement), the three
// ledge searches, and the powers' own.
QS_ENUM(EOstraGeomProcessorType, uint8, None = 0, Shadowstep = 1, Traversal = 2, AntiGrav = 3, ClawRide = 4, Movement = 5, Vaulting = 6, Climbing = 7,
        LedgeCatching = 8)

// A surface's kind for the vampiric powers.
QS_ENUM(EQuillstoneAntiGravSurfaceType, uint8, Ground, Wall, Ceiling)

// The two switches of the floor-edge probes: a drop below the probed surface (bit 0), a rise above it (bit 1)
// counts as an edge.
struct FOstraGeomFloorTestFlags
{
    QS_STRUCT(FOstraGeomFloorTestFlags)
    bool bSlopeDownTest = false;
    bool bSlopeUpTest = false;

    static FOstraGeomFloorTestFlags FromBits(uint8 Bits) { return {(Bits & 1) != 0, (Bits & 2) != 0}; }
    uint8 ToBits() const { return uint8((bSlopeDownTest ? 1 : 0) | (bSlopeUpTest ? 2 : 0)); }
};

// The floor-edge probes around a surface point: how far out they look, their sphere, the height step that makes
// an edge (also the probes' extra reach), and which steps count.
struct FOstraGeomFloorTestParams
{
    float FloorRadius = 0.0f;
    float ProbeRadius = 0.0f;
    float Depth = 0.0f;
    FOstraGeomFloorTestFlags Flags;
};

// The bits of a trace record, cleared when it is made.
enum class EOstraGeomRecordFlag : uint8
{
    None = 0,
    // Floor probes: the probe floor's normal lies within 1 degree of the probed surface's.
    FloorAligned = 1,
    // The record's SurfaceNormal is its own; a floor probe sets it when its floor is not flat around its hit.
    OwnSurfaceNormal = 2,
    // Floor probes: the probe floor is walkable relative to the probed surface.
    FloorWalkable = 4,
};

// One sweep of a step.
struct FOstraGeomTraceRecord
{
    FCollisionShape Shape;
    FQuat Rotation;
    FHitResult Hit;
    // The probe floor's height above the probed surface (landing probes), 0 otherwise.
    float FloorHeight = 0.0f;
    // The horizontal wall normal at this hit, or the edge normal of a floor probe (its own with OwnSurfaceNormal).
    FVector SurfaceNormal;
    // The record whose normal stands for this one, -1 for none.
    int32 NormalSourceIndex = -1;
    TEnumFlags<EOstraGeomRecordFlag> Flags;
};

// The flat view of a record's hit.
struct FOstraGeomRecordView
{
    FVector Location;
    FVector ImpactPoint;
    FVector Normal;
    bool bBlockingHit = false;
    bool bStartPenetrating = false;

    bool IsGoodHit() const { return bBlockingHit && !bStartPenetrating; }
};

// What the processor's queries are made with, taken from the owner's capsule on the game thread.
struct FOstraGeomQuerySetup
{
    ECollisionChannel TraceChannel = ECollisionChannel::ECC_WorldStatic;
    FCollisionQueryParams QueryParams;
    FCollisionResponseParams ResponseParams;

    // The capsule's object type and responses, its owner ignored. Game thread.
    static FOstraGeomQuerySetup FromCapsule(const UPrimitiveComponent* Capsule);
};

// One candidate normal of the surface-normal vote.
struct FSurfaceNormalVote
{
    FVector Normal;
    int32 Count = 0;
};

// The vote's candidates: 17 inspected records × 4 probes at most, kept without allocating.
struct FSurfaceNormalVotes
{
    static constexpr int32 Capacity = 68;
    std::array<FSurfaceNormalVote, Capacity> Votes{};
    int32 Num = 0;
};

// The settings of one ledge search (cm, degrees), built per run from the traversal component's settings.
struct FQuillstoneLedgeTestParams
{
    float MaxDistance = 0.0f;
    float MinHeight = 0.0f;
    float MaxHeight = 0.0f;
    // -1: the top's depth is not checked.
    float LedgeDepth = -1.0f;
    float SphereTestRadius = 5.0f;
    // -1: the kind never jumps over.
    float MaxJumpOverDistance = -1.0f;
    float MaxStepHeight = 45.0f;
    float MinSlopeAngle = 55.0f;
    int32 FloorTestNoCollisions = 3;
    ECollisionChannel TraceChannel = ECollisionChannel(20);
    bool bUseActorForward = false;
};

// What a ledge search found; distances -1 when there is no ledge.
struct FQuillstoneLedgeTestResult
{
    float LedgeDistance = -1.0f;
    float LedgeHeight = -1.0f;
    float JumpOverDistance = -1.0f;
    float ActorLedgeAngle = 0.0f;
    float InputLedgeAngle = 0.0f;
    FVector TestDirection;
    FVector UpDirection;
    FVector WallNormal;
    FVector LedgePoint;
    FVector FacingNormal;
    FVector LedgeEdge;
    FVector FarNormal;
    FVector LandingPoint;
    FVector LandingNormal;
    // A traversal montage started from this result runs: the result is neither reset nor overwritten.
    bool bHeld = false;

    void Reset() { *this = FQuillstoneLedgeTestResult(); }
    bool IsValid() const { return LedgeDistance != -1.0f; }
    // The actor's and the input's yaw against the yaw of the reversed wall normal, both in gravity space,
    // in (-180, 180].
    void SetAngles(const FVector& ActorForward, float InputYaw, const FQuat& GravityToWorld);
};

class FOstraGeomProcessor
{
public:
    // Empties the records (keeping their storage) and the debug state; the walkable floor cosine is the movement
    // component's. Game thread or the owning step.
    void Reset(UWorld* InWorld, float InWalkableFloorZ);
    // Channel, query and response parameters from the capsule (its owner ignored). Game thread.
    void ConfigureFromCapsule(const UPrimitiveComponent* Capsule) { Configure(FOstraGeomQuerySetup::FromCapsule(Capsule)); }
    // The same from a copy taken on the game thread.
    void Configure(const FOstraGeomQuerySetup& Setup);

    // Appends a record of a single-hit sweep by TraceChannel (a line trace for a line or a shape of no extent);
    // answers whether it is a good hit (blocking, not start-penetrating). Without a world nothing is hit.
    bool Trace(const FVector& Start, const FVector& End, const FCollisionShape& Shape, const FQuat& Rotation = FQuat());
    // A multi line trace on the channel along the segment: the actors it meets go to OutActors; the last hit is
    // recorded as a further record. Answers whether anything blocked.
    bool TraceMultiActors(const FVector& Start, const FVector& End, ECollisionChannel Channel, std::vector<AActor*>& OutActors);

    int32 Num() const { return int32(Records.size()); }
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
    // An out-of-range index reads as an empty record.
    const FOstraGeomTraceRecord& GetTraceRecord(int32 Index) const;
    FOstraGeomTraceRecord* GetMutableTraceRecord(int32 Index) { return IsValidIndex(Index) ? &Records[size_t(Index)] : nullptr; }
    FOstraGeomRecordView GetRecord(int32 Index) const;
    // The record's Distance for a good hit, -1 for a start-penetrating one, else the fallback.
    float GetHitDistanceOr(int32 Index, float Fallback) const;
    // The unit vector from the record's trace start to its trace end (zero for no length).
    FVector GetTraceDirection(int32 Index) const;
    // The hit component of a record (none for a miss or an out-of-range index).
    TWeakObjectPtr<UPrimitiveComponent> GetRecordComponent(int32 Index) const;
    // A good hit on a component that lets a character step up onto it.
    bool IsRecordStandable(int32 Index) const;
    // Four line traces 1 cm from the point along the axes across the normal, 10 cm above to 10 cm below the
    // surface: flat when all hit with normals within 1 degree of it.
    bool IsFlatAround(const FVector& Point, const FVector& Normal) { return IsFlatAround(Point, Normal, Normal); }
    // The same with the traces along Normal and their normals compared against Compare.
    bool IsFlatAround(const FVector& Point, const FVector& Normal, const FVector& Compare);
    // The walkable-floor test of the movement component on a record's hit (the hit component's slope override applies).
    bool IsWalkableHit(int32 Index) const;
    // The traversal metadata of a good hit's surface: the component's asset user data, then its mesh's.
    UQuillstoneTraversalMetaData* GetSurfaceMetaData(int32 Index) const;
    // A good hit on a surface whose metadata refuses anti-gravity, on an actor without the tag "AntiGrav".
    bool IsForbiddenAntiGravSurface(int32 Index) const;

    // --- surface and floor tests (Capsule: the owner's capsule shape, radius and half height) ---
    // The normal of a flat surface around the record's hit, by eight line probes of Depth beyond the capsule radius.
    // Leaves the outputs untouched when it fails.
    bool FindSurfaceNormalSimple(const FCollisionShape& Capsule, int32 Index, FVector& OutLocation, FVector& OutNormal, float Depth);
    // The normal of a bending surface around the record's hit, settled by a vote; Other, when given, is a second
    // reference direction of the vote.
    bool FindSurfaceNormal(const FCollisionShape& Capsule, int32 Index, FVector& OutLocation, FVector& OutNormal, const FVector* Other = nullptr);
    // One pair of probes of FindSurfaceNormal; always true.
    bool ProbeSurfaceBend(const FCollisionShape& Capsule, const FVector& Location, FVector& InOutFallback, FVector& InOutNormal, const FVector& Direction,
                          float Step, float SideStep);
    FVector VoteSurfaceNormal(const FVector& Dir, const FVector* Other);
    // Four line probes around the point along Dir; answers their good hits.
    int32 SampleNeighbourNormals(FSurfaceNormalVotes& Votes, const FVector& Point, const FVector& Dir);
    // Whether the capsule can stand on the floor at the point: a sphere lands there with room above, and a ring of
    // eight probes finds floor within SlopeDepth, missing at most AllowedMisses neighbouring directions (-1 skips
    // the ring).
    bool TestStandingRoom(const FCollisionShape& Capsule, const FVector& Location, const FVector& Normal, float SlopeDepth, int32 AllowedMisses);

    // --- floor-edge probes around a point P on a surface of normal N (L = 2 max(h - r, 0.0001)) ---
    // The body fits above the point: the capsule's sphere swept down from P + N (2 + L) to P + N 2 and back.
    bool TestRoomAbove(const FCollisionShape& Capsule, const FVector& P, const FVector& N);
    // One probe beyond the point along Direction: true when the floor there drops or rises by the depth (as the
    // flags ask), with the probe's record (its edge normal found). OutProbeRecord is -2 with neither flag set, -1
    // for a probe that started inside geometry or an edge whose face was not found.
    bool ProbeFloorEdge(const FCollisionShape& Capsule, const FVector& P, const FVector& N, int32 SurfaceRecord, const FOstraGeomFloorTestParams& Params,
                        const FVector& Direction, int32& OutProbeRecord);
    // The face of the step between the surface and the probe floor of ProbeRecord: its normal across N becomes
    // the probe's edge normal.
    bool FindEdgeFace(int32 SurfaceRecord, const FVector& SurfacePoint, const FVector& N, int32 ProbeRecord);
    // The eight probes around the point (axes from Direction): the number of directions with an edge, 0 for
    // none. OutEdges gets each edge's record (-1 for an edge without one, or alone for no room above the point);
    // OutAwayDirection, when given, points back from the edges.
    int32 ProbeFloorEdges(const FCollisionShape& Capsule, const FVector& P, const FVector& N, int32 SurfaceRecord, const FOstraGeomFloorTestParams& Params,
                          const FVector& Direction, std::vector<int32>& OutEdges, FVector* OutAwayDirection = nullptr);
    // Walks from the point past the edge of EdgeRecord along Direction until a landing without edges: its record,
    // -1 when none lies within Range.
    int32 FindLandingPastEdges(const FCollisionShape& Capsule, const FVector& P, const FVector& N, int32 EdgeRecord, const FOstraGeomFloorTestParams& Params,
                               float Range, const FVector& Direction);
    // Walks over the ledge of EdgeRecord (across its edge normal) to the first flat landing walkable relative to
    // N: its record, -1 when none lies within Range.
    int32 FindLandingOverLedge(const FCollisionShape& Capsule, const FVector& P, const FVector& N, int32 EdgeRecord, const FOstraGeomFloorTestParams& Params,
                               float Range, const FVector& Direction);
    // A record's edge normal: its own with flag bit 1, else that of the record its NormalSourceIndex names.
    FVector GetEdgeNormal(int32 Index) const;
    // Flag bits 0 to 2 of a probe floor's record against the surface normal N.
    void SetFloorFlags(int32 Index, const FVector& N);

    // Walks along a floor from the point in at most ten steps of 2 (h - r) (the last one shortened to end at the
    // reach), each a sphere dropped by SlopeHeight that must land on floor no steeper than SlopeAngle (degrees). Answers the
    // record of the last floor before the floor ends (a drop or a steeper slope), -1 when the point has no floor
    // or the floor goes on past the reach or the steps.
    int32 FindLedgeSlope(const FCollisionShape& Capsule, const FVector& Start, const FVector& Up, const FVector& Direction, float Reach, float SlopeHeight,
                         float SlopeAngle);

    // The ledge search of vaulting, climbing and ledge catching from the base point along the direction: answers
    // the record of the ledge-top hit and fills the result, or -1 with the result reset. The traces run on the
    // kind's channel.
    int32 RunLedgeSearch(const FCollisionShape& Capsule, const FVector& Base, const FVector& Up, const FVector& Direction,
                         const FQuillstoneLedgeTestParams& Params, FQuillstoneLedgeTestResult& Result);

    UWorld* World = nullptr;
    ECollisionChannel TraceChannel = ECollisionChannel::ECC_WorldStatic;
    FCollisionQueryParams QueryParams;
    FCollisionResponseParams ResponseParams;
    float WalkableFloorZ = 0.71f;
    std::vector<FOstraGeomTraceRecord> Records;
    // The debug view's current entry (-1 for none) and its two counters.
    int32 DebugEntry = -1;
    int32 DebugCounters[2] = {0, 0};

private:
    // One pass of the landing searches: the capsule's sphere from From to To, then dropped by Drop; the drop's
    // record when both went through and the drop hit, else -1.
    int32 StepAndDrop(const FCollisionShape& Capsule, const FVector& From, const FVector& To, const FVector& Drop);
    int32 LedgeSearchSteps(const FCollisionShape& Capsule, const FVector& Base, const FVector& Up, const FVector& Direction,
                           const FQuillstoneLedgeTestParams& Params, FQuillstoneLedgeTestResult& Result);
};

namespace OstraGeom
{
inline constexpr double Diagonal = 0.70710677;
inline constexpr double CeilingZ = -0.70710677;
// The unit vector; a vector of squared length exactly 1 is kept, one under 1e-8 gives zero.
FVector UnitOrZero(const FVector& V);
// The engine's best axis vectors of a direction.
void BestAxisVectors(const FVector& N, FVector& OutA1, FVector& OutA2);
// v × (N × D), with both dot products in single precision.
FVector RotateInProbePlane(const FVector& V, const FVector& D, const FVector& N);
// The shortest rotation that takes unit normal A to unit normal B.
FQuat FindBetweenNormals(const FVector& A, const FVector& B);
// Ground when the normal's z is above the walkable floor cosine, Ceiling at or below -0.70710677, else Wall.
EQuillstoneAntiGravSurfaceType ClassifySurface(const FVector& Normal, float WalkableFloorZ);
inline float Half(const FCollisionShape& Capsule) { return std::max(Capsule.HalfHeight - Capsule.Radius, 0.0001f); }
} // namespace OstraGeom
