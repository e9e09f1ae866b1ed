/*
 * Runs collision queries and keeps the outcome of each as a record in one growing list; floor,
 * edge, landing, ledge and surface normal searches are built from them. Searches hand results to
 * one another as record indices, with negative values for failure, and read the newest query from
 * the back of the list. Reset supplies the world and empties the list, which ends the life of all
 * earlier indices, while Configure sets the channel and filters that later queries use. Because
 * nearly every helper adds records, an index or a copy must be taken before the next query runs.
 * Searches that step across a surface work relative to a given normal, so they also serve walls
 * and ceilings.
 */
#include "Traversal/OstraGeomProcessor.h"
#include "Framework/Actor.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Traversal/QuillstoneTraversalMetaData.h"
#include "QuillstoneSharedHelpers.h"
#include "TraversalConsoleVariables.h"

#include <cmath>
#include <numbers>

QS_IMPLEMENT_STRUCT(FOstraGeomFloorTestFlags, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, bSlopeDownTest);
    QS_PROPERTY(S, bSlopeUpTest);
})

namespace OstraGeom
{
// A vector of exactly unit length is returned untouched, which spares it a rounding error. Lengths
// under 0.0001 give zero and avoid dividing by almost nothing.
FVector UnitOrZero(const FVector& V)
{
    const double SizeSq = V.SizeSquared();
    if (SizeSq == 1.0)
    {
        return V;
    }
    if (SizeSq < 1e-8)
    {
        return FVector();
    }
    return V / std::sqrt(SizeSq);
}

// Builds two axes across N. The seed is X when Z dominates and Z otherwise, so it is never
// parallel to a unit N. For N (0, 0, 1) the result is (1, 0, 0) and (0, -1, 0).
void BestAxisVectors(const FVector& N, FVector& OutA1, FVector& OutA2)
{
    const double NX = std::abs(N.X);
    const double NY = std::abs(N.Y);
    const double NZ = std::abs(N.Z);
    const FVector Seed = (NZ > NX && NZ > NY) ? FVector(1, 0, 0) : FVector(0, 0, 1);
    OutA1 = (Seed - N * Seed.Dot(N)).GetSafeNormal();
    OutA2 = OutA1.Cross(N);
}

// Turns V by a quarter within the plane of D and N and drops whatever lies outside that plane. V
// equal to D gives N, and V equal to N gives -D, so a direction along a surface becomes its
// normal.
FVector RotateInProbePlane(const FVector& V, const FVector& D, const FVector& N)
{
    const float DV = float(D.Dot(V));
    const float NV = float(N.Dot(V));
    return N * double(DV) - D * double(NV);
}

FQuat FindBetweenNormals(const FVector& A, const FVector& B) { return FQuat::FindBetweenNormals(A, B); }

// Judged on world Z. Ground needs a Z strictly above the limit and is tested first, so it wins
// over the ceiling test; what is left between the two limits is a wall.
EQuillstoneAntiGravSurfaceType ClassifySurface(const FVector& Normal, float WalkableFloorZ)
{
    if (Normal.Z > double(WalkableFloorZ))
    {
        return EQuillstoneAntiGravSurfaceType::Ground;
    }
    return Normal.Z <= CeilingZ ? EQuillstoneAntiGravSurfaceType::Ceiling : EQuillstoneAntiGravSurfaceType::Wall;
}
} // namespace OstraGeom

using namespace OstraGeom;

namespace
{
// Stands in for indices out of range, so the getters can chain without checking and simply read a
// record with no hit.
const FOstraGeomTraceRecord EmptyRecord;

// Shapes with no real size are sent as line traces by Trace. A capsule or box counts only when
// every dimension is tiny.
bool IsNearlyLine(const FCollisionShape& Shape)
{
    switch (Shape.Shape)
    {
    case FCollisionShape::EShape::Line: return true;
    case FCollisionShape::EShape::Sphere: return Shape.Radius <= 0.0001f;
    case FCollisionShape::EShape::Capsule: return Shape.Radius <= 0.0001f && Shape.HalfHeight <= 0.0001f;
    case FCollisionShape::EShape::Box:
        return std::abs(Shape.HalfExtent.X) <= 0.0001 && std::abs(Shape.HalfExtent.Y) <= 0.0001 && std::abs(Shape.HalfExtent.Z) <= 0.0001;
    }
    return true;
}

// The eight probe directions of the flat-surface test: the axes, then the diagonals.
std::array<FVector, 8> AxesThenDiagonals(const FVector& A1, const FVector& A2)
{
    // Opposite directions sit four places apart, and the first two are at right angles;
    // FindSurfaceNormalSimple relies on the latter to span its plane.
    return {A1, A2, (A1 + A2) * Diagonal, (A2 - A1) * Diagonal, -A1, -A2, (A1 + A2) * -Diagonal, (A2 - A1) * -Diagonal};
}
} // namespace

FOstraGeomQuerySetup FOstraGeomQuerySetup::FromCapsule(const UPrimitiveComponent* Capsule)
{
    FOstraGeomQuerySetup Setup;
    if (!Capsule)
    {
        return Setup;
    }
    // Channel and responses are the capsule's own, so the queries are stopped by what would stop
    // the capsule. Its owner and the capsule itself are left out, as traces start inside them.
    Setup.TraceChannel = Capsule->GetCollisionObjectType();
    Setup.QueryParams = FCollisionQueryParams(FName("OstraGeom"), false, Capsule->GetOwner());
    Setup.QueryParams.AddIgnoredComponent(Capsule);
    Setup.ResponseParams = FCollisionResponseParams(Capsule->GetCollisionResponseToChannels());
    return Setup;
}

void FOstraGeomProcessor::Reset(UWorld* InWorld, float InWalkableFloorZ)
{
    World = InWorld;
    WalkableFloorZ = InWalkableFloorZ;
    // Indices from before this call no longer refer to their old records. Channel, query and
    // response settings are left alone; those belong to Configure.
    Records.clear();
    DebugEntry = -1;
    DebugCounters[0] = DebugCounters[1] = 0;
}

void FOstraGeomProcessor::Configure(const FOstraGeomQuerySetup& Setup)
{
    TraceChannel = Setup.TraceChannel;
    QueryParams = Setup.QueryParams;
    ResponseParams = Setup.ResponseParams;
}

// Adds exactly one record, hit or not. The return value is true only for a blocking hit that did
// not start inside geometry, so callers who care about the latter must also look at
// bStartPenetrating in the record. Without a world it counts as a miss.
bool FOstraGeomProcessor::Trace(const FVector& Start, const FVector& End, const FCollisionShape& Shape, const FQuat& Rotation)
{
    FOstraGeomTraceRecord& Record = Records.emplace_back();
    Record.Shape = Shape;
    Record.Rotation = Rotation;
    Record.Hit = FHitResult(Start, End);
    bool bHit = false;
    if (World)
    {
        if (IsNearlyLine(Shape))
        {
            // The record shows the shape that was really used, which is a line here.
            Record.Shape = FCollisionShape();
            bHit = World->LineTraceSingleByChannel(Record.Hit, Start, End, TraceChannel, QueryParams, ResponseParams);
        }
        else
        {
            bHit = World->SweepSingleByChannel(Record.Hit, Start, End, Rotation, TraceChannel, Shape, QueryParams, ResponseParams);
        }
    }
    if (!bHit && !Record.Hit.bBlockingHit)
    {
        Record.Hit = FHitResult(Start, End);
        // After a miss the location is the end of the trace, so callers can read where the shape
        // came to rest in either case.
        Record.Hit.Location = End;
    }
    // Written after the query so that later code can rely on both ends whatever the query left
    // there; GetTraceDirection and FindEdgeFace read them.
    Record.Hit.TraceStart = Start;
    Record.Hit.TraceEnd = End;
    return Record.Hit.IsValidBlockingHit();
}

// Lists the actor of each hit in order, so an actor hit twice appears twice. The whole query
// leaves a single record, made from the last hit, and it uses the given channel and not the
// configured one.
bool FOstraGeomProcessor::TraceMultiActors(const FVector& Start, const FVector& End, ECollisionChannel Channel, std::vector<AActor*>& OutActors)
{
    OutActors.clear();
    std::vector<FHitResult> Hits;
    bool bBlocked = false;
    if (World)
    {
        bBlocked = World->LineTraceMultiByChannel(Hits, Start, End, Channel, QueryParams, ResponseParams);
    }
    for (const FHitResult& Hit : Hits)
    {
        if (AActor* Actor = Hit.GetActor())
        {
            OutActors.push_back(Actor);
        }
    }
    FOstraGeomTraceRecord& Record = Records.emplace_back();
    Record.Hit = Hits.empty() ? FHitResult(Start, End) : Hits.back();
    if (Hits.empty())
    {
        Record.Hit.Location = End;
    }
    Record.Hit.TraceStart = Start;
    Record.Hit.TraceEnd = End;
    return bBlocked;
}

const FOstraGeomTraceRecord& FOstraGeomProcessor::GetTraceRecord(int32 Index) const
{
    return IsValidIndex(Index) ? Records[size_t(Index)] : EmptyRecord;
}

FOstraGeomRecordView FOstraGeomProcessor::GetRecord(int32 Index) const
{
    const FHitResult& Hit = GetTraceRecord(Index).Hit;
    return {Hit.Location, Hit.ImpactPoint, Hit.Normal, Hit.bBlockingHit, Hit.bStartPenetrating};
}

// Folds three outcomes into one number: the distance of a hit, -1 for a start inside geometry, and
// Fallback for a miss. ProbeSurfaceBend passes the full sweep length as Fallback, so a miss reads
// as the farthest distance.
float FOstraGeomProcessor::GetHitDistanceOr(int32 Index, float Fallback) const
{
    const FHitResult& Hit = GetTraceRecord(Index).Hit;
    if (Hit.bBlockingHit && !Hit.bStartPenetrating)
    {
        return float(Hit.Distance);
    }
    return Hit.bStartPenetrating ? -1.0f : Fallback;
}

FVector FOstraGeomProcessor::GetTraceDirection(int32 Index) const
{
    const FHitResult& Hit = GetTraceRecord(Index).Hit;
    return UnitOrZero(Hit.TraceEnd - Hit.TraceStart);
}

TWeakObjectPtr<UPrimitiveComponent> FOstraGeomProcessor::GetRecordComponent(int32 Index) const
{
    return TWeakObjectPtr<UPrimitiveComponent>(GetTraceRecord(Index).Hit.GetComponent());
}

bool FOstraGeomProcessor::IsRecordStandable(int32 Index) const
{
    const FHitResult& Hit = GetTraceRecord(Index).Hit;
    const UPrimitiveComponent* Component = Hit.IsValidBlockingHit() ? Hit.GetComponent() : nullptr;
    return Component && Component->CanCharacterStepUp(nullptr);
}

// Four line traces, one unit to each side of the point, run from 10 above to 10 below along
// Normal. Each must hit a surface within about one degree of Compare, as 0.999847 is the cosine of
// one degree. Up to four records are added, so the caller's last record is no longer at the back.
bool FOstraGeomProcessor::IsFlatAround(const FVector& Point, const FVector& Normal, const FVector& Compare)
{
    FVector A1, A2;
    BestAxisVectors(Normal, A1, A2);
    for (const FVector& Axis : {A1, -A1, A2, -A2})
    {
        const FVector P = Point + Axis;
        if (!Trace(P + Normal * 10.0, P - Normal * 10.0, FCollisionShape()) || Records.back().Hit.Normal.Dot(Compare) < 0.9998470)
        {
            return false;
        }
    }
    return true;
}

namespace
{
using QuillstoneShared::AcrossPlane;

// The length of V across the plane of unit normal N.
double PlanarDistance(const FVector& V, const FVector& N) { return (V - N * V.Dot(N)).Size(); }

double Lift(const FCollisionShape& Capsule) { return 2.0 * double(Half(Capsule)); }

// Hits, or starts inside geometry.
bool IsBlocked(const FHitResult& Hit) { return Hit.bBlockingHit || Hit.bStartPenetrating; }
} // namespace

void FOstraGeomProcessor::SetFloorFlags(int32 Index, const FVector& N)
{
    if (!IsValidIndex(Index))
    {
        return;
    }
    // Copied because IsFlatAround adds records; the reference to write through is taken only after
    // it has finished.
    const FHitResult Hit = Records[size_t(Index)].Hit;
    const bool bFlat = IsFlatAround(Hit.ImpactPoint, N, Hit.Normal);
    FOstraGeomTraceRecord& Record = Records[size_t(Index)];
    const double Dot = Hit.Normal.Dot(N);
    // The walkable limit is applied to the angle against N, not to world Z. OwnSurfaceNormal marks
    // a hit whose surroundings do not share its normal, such as one at a corner.
    Record.Flags.Set(EOstraGeomRecordFlag::FloorAligned, Dot > 0.9998470)
        .Set(EOstraGeomRecordFlag::OwnSurfaceNormal, !bFlat)
        .Set(EOstraGeomRecordFlag::FloorWalkable, Dot > double(WalkableFloorZ));
}

// Follows the link to another record one step only. FindEdgeFace therefore stores the face normal
// on the linked record as well.
FVector FOstraGeomProcessor::GetEdgeNormal(int32 Index) const
{
    const FOstraGeomTraceRecord& Record = GetTraceRecord(Index);
    if (Record.Flags.Has(EOstraGeomRecordFlag::OwnSurfaceNormal) || Record.NormalSourceIndex == -1)
    {
        return Record.SurfaceNormal;
    }
    return GetTraceRecord(Record.NormalSourceIndex).SurfaceNormal;
}

// Sweeps the same column down and then up, and either a hit or a start inside geometry means there
// is no room. The column begins 2 off P so that the floor P rests on does not count.
bool FOstraGeomProcessor::TestRoomAbove(const FCollisionShape& Capsule, const FVector& P, const FVector& N)
{
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capsule.Radius);
    const FVector Top = P + N * (2.0 + Lift(Capsule));
    const FVector Bottom = P + N * 2.0;
    Trace(Top, Bottom, Sphere);
    if (IsBlocked(Records.back().Hit))
    {
        return false;
    }
    Trace(Bottom, Top, Sphere);
    return !IsBlocked(Records.back().Hit);
}

// Drops a small sphere beyond the floor radius in one direction and compares the height found with
// the floor. True means an edge whose face was found. OutProbeRecord is -2 when both tests are
// off, and -1 when the sphere starts inside geometry or the edge has no face. Otherwise it is the
// probe's record, even where the floor is level and the result is false.
bool FOstraGeomProcessor::ProbeFloorEdge(const FCollisionShape& Capsule, const FVector& P, const FVector& N, int32 SurfaceRecord,
                                         const FOstraGeomFloorTestParams& Params, const FVector& Direction, int32& OutProbeRecord)
{
    const FOstraGeomFloorTestFlags Flags = Params.Flags;
    if (!Flags.bSlopeDownTest && !Flags.bSlopeUpTest)
    {
        OutProbeRecord = -2;
        return false;
    }
    const double R = Capsule.Radius;
    const double Pr = Params.ProbeRadius;
    const double Depth = Params.Depth;
    const FVector X = P + N * (Lift(Capsule) + R + Pr + 1.0) + Direction * (Pr + double(Params.FloorRadius));
    Trace(X, X - N * (2.0 * double(Capsule.HalfHeight) + Depth + 2.0), FCollisionShape::MakeSphere(Params.ProbeRadius));
    OutProbeRecord = Num() - 1;
    const FHitResult Hit = Records.back().Hit;
    if (Hit.bStartPenetrating)
    {
        OutProbeRecord = -1;
        return false;
    }
    // The surface record must come from a sphere sweep of the capsule's radius: one radius below
    // its location is the floor level.
    const FVector Base = GetTraceRecord(SurfaceRecord).Hit.Location - N * R;
    const float Height = Hit.bBlockingHit ? float((Hit.ImpactPoint - Base).Dot(N)) : -Params.Depth;
    Records.back().FloorHeight = Height;
    // With Depth 30, a height below -29 is a drop and one above 29 a rise, while 10 is still
    // floor. A miss was set to -30 and so counts as a drop.
    const bool bEdge = (Height < 1.0f - Params.Depth && Flags.bSlopeDownTest) || (Height > Params.Depth - 1.0f && Flags.bSlopeUpTest);
    if (!bEdge)
    {
        return false;
    }
    if (Hit.bBlockingHit)
    {
        SetFloorFlags(OutProbeRecord, N);
    }
    if (FindEdgeFace(SurfaceRecord, GetTraceRecord(SurfaceRecord).Hit.ImpactPoint, N, OutProbeRecord))
    {
        return true;
    }
    OutProbeRecord = -1;
    return false;
}

// Finds the face that joins the floor and the probed level and stores its normal, flattened across
// N, on the probe's record. A probe that already struck a sloping side supplies the normal itself;
// otherwise a thin post is swept sideways into the face.
bool FOstraGeomProcessor::FindEdgeFace(int32 SurfaceRecord, const FVector& SurfacePoint, const FVector& N, int32 ProbeRecord)
{
    if (!IsValidIndex(ProbeRecord))
    {
        return false;
    }
    // A copy, since the trace below adds to the list while these values are still needed.
    const FOstraGeomTraceRecord Probe = Records[size_t(ProbeRecord)];
    if (Probe.Flags.Has(EOstraGeomRecordFlag::OwnSurfaceNormal) && !Probe.Flags.Has(EOstraGeomRecordFlag::FloorAligned))
    {
        Records[size_t(ProbeRecord)].SurfaceNormal = AcrossPlane(Probe.Hit.Normal, N);
        return true;
    }
    const FVector Q = Probe.Hit.bBlockingHit ? Probe.Hit.ImpactPoint : SurfacePoint;
    FVector Centre;
    double Length = 0.0;
    FVector LinePoint;
    // For a rise, the post takes the place of the surface sweep and moves towards the probe. For a
    // drop or a miss, it takes the probe's path and moves back towards the floor point.
    if ((Q - SurfacePoint).Dot(N) > 0.0)
    {
        const FHitResult& Surface = GetTraceRecord(SurfaceRecord).Hit;
        Centre = (Surface.TraceStart + Surface.Location) * 0.5;
        Length = (Surface.Location - Surface.TraceStart).Size();
        LinePoint = Probe.Hit.Location;
    }
    else
    {
        Centre = (Probe.Hit.TraceStart + Probe.Hit.TraceEnd) * 0.5;
        Length = (Probe.Hit.TraceEnd - Probe.Hit.TraceStart).Size();
        LinePoint = SurfacePoint;
    }
    // Keeps the centre's height along N, so the post moves purely sideways.
    const FVector Target = LinePoint + N * (Centre - LinePoint).Dot(N);
    // Covers the swept path plus the probe's radius, less 1: a path of 100 and radius 10 give a
    // half height of 59.
    const FCollisionShape Post = FCollisionShape::MakeCapsule(1.0f, float(Length * 0.5 + double(Probe.Shape.Radius) - 1.0));
    if (!Trace(Centre, Target, Post, FindBetweenNormals(FVector::UpVector(), N)))
    {
        return false;
    }
    const FVector Face = AcrossPlane(Records.back().Hit.Normal, N);
    FOstraGeomTraceRecord& Capsule = Records.back();
    Capsule.Flags.Add(EOstraGeomRecordFlag::OwnSurfaceNormal);
    Capsule.SurfaceNormal = Face;
    FOstraGeomTraceRecord& Edge = Records[size_t(ProbeRecord)];
    Edge.SurfaceNormal = Face;
    // Links the probe to the post's record, which is the last one, so later searches can reach the
    // point where the face was hit.
    Edge.NormalSourceIndex = Num() - 1;
    return true;
}

// Probes eight directions around P and returns how many have an edge, with their records in
// OutEdges; -1 there stands for an edge without a usable record. The away direction points back
// from all edges found and equals Direction when there are none.
int32 FOstraGeomProcessor::ProbeFloorEdges(const FCollisionShape& Capsule, const FVector& P, const FVector& N, int32 SurfaceRecord,
                                           const FOstraGeomFloorTestParams& Params, const FVector& Direction, std::vector<int32>& OutEdges,
                                           FVector* OutAwayDirection)
{
    OutEdges.clear();
    FVector Away = Direction;
    auto Finish = [&](int32 Count) {
        if (OutAwayDirection)
        {
            *OutAwayDirection = Away;
        }
        return Count;
    };
    if (!Params.Flags.bSlopeDownTest && !Params.Flags.bSlopeUpTest)
    {
        return Finish(0);
    }
    if (!TestRoomAbove(Capsule, P, N))
    {
        // Lack of room is reported as one unknown edge, so callers that look for a count of zero
        // reject the place.
        OutEdges.push_back(-1);
        return Finish(1);
    }
    FVector A = std::abs(std::abs(N.Dot(Direction)) - 1.0) > 0.0001 ? AcrossPlane(Direction, N) : FVector();
    FVector B;
    if (A.IsZero())
    {
        // Along the normal, or no direction at all: any pair of axes across it.
        BestAxisVectors(N, A, B);
    }
    else
    {
        B = N.Cross(A);
    }
    // The given direction comes first, so when it has an edge, that edge is the front entry which
    // FindLandingPastEdges continues from.
    const std::array<FVector, 8> Directions = {A, -A, B, -B, (A + B) * Diagonal, -(A + B) * Diagonal, (B - A) * Diagonal, (A - B) * Diagonal};
    int32 Count = 0;
    for (const FVector& D : Directions)
    {
        int32 Record = -1;
        // Level floor and disabled tests are skipped, but -1 passes through and counts as an edge.
        if (!ProbeFloorEdge(Capsule, P, N, SurfaceRecord, Params, D, Record) && Record != -1)
        {
            continue;
        }
        OutEdges.push_back(Record);
        FVector Back = -D;
        if (Record >= 0)
        {
            const FVector E = GetEdgeNormal(Record);
            const double Along = E.Dot(D);
            if (std::abs(Along) > 0.0001)
            {
                // The edge normal may point either way, so it is turned against the probe
                // direction to lead away from the edge.
                Back = Along > 0.0 ? -E : E;
            }
        }
        if (Count == 0)
        {
            Away = Back;
        }
        else
        {
            const FVector Sum = Away + Back;
            // Opposite edges cancel out. With edges at A and -A the sum is zero and the first
            // answer, -A, is kept, so the result does not become a zero vector.
            if (std::abs(Sum.X) > 0.0001 || std::abs(Sum.Y) > 0.0001 || std::abs(Sum.Z) > 0.0001)
            {
                Away = Sum;
            }
        }
        ++Count;
    }
    if (Count >= 2 && Away.SizeSquared() > 1e-8)
    {
        Away = Away.GetSafeNormal();
    }
    return Finish(Count);
}

namespace
{
// Each pass of the landing searches moves on by at least the probe radius (or the capsule's): without them the
// walk would never end.
bool CanWalk(const FCollisionShape& Capsule, const FOstraGeomFloorTestParams& Params) { return Params.ProbeRadius > 0.0f && Capsule.Radius > 0.0f; }
} // namespace

// Moves a sphere level from one point to the other, which must be clear, then drops it, which must
// hit. The returned index is that of the drop, and it is still the last record when the call
// returns.
int32 FOstraGeomProcessor::StepAndDrop(const FCollisionShape& Capsule, const FVector& From, const FVector& To, const FVector& Drop)
{
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capsule.Radius);
    Trace(From, To, Sphere);
    if (IsBlocked(Records.back().Hit) || !Trace(To, To - Drop, Sphere))
    {
        return -1;
    }
    return Num() - 1;
}

// Walks along Direction until it lands on floor with no edges around it, and returns that drop's
// record. It gives up with -1 when a step is blocked, nothing lies below, or the planar distance
// from P exceeds Range.
int32 FOstraGeomProcessor::FindLandingPastEdges(const FCollisionShape& Capsule, const FVector& P, const FVector& N, int32 EdgeRecord,
                                                const FOstraGeomFloorTestParams& Params, float Range, const FVector& Direction)
{
    if (!CanWalk(Capsule, Params))
    {
        return -1;
    }
    const double L = Lift(Capsule);
    const double R = Capsule.Radius;
    FVector S = P + N * L;
    std::vector<int32> Edges;
    while (true)
    {
        FVector X;
        bool bStands = false;
        if (EdgeRecord >= 0)
        {
            FVector G = GetEdgeNormal(EdgeRecord);
            if (!(G.Dot(Direction) > 0.0))
            {
                G = -G;
            }
            double C = G.Dot(Direction);
            if (std::abs(C) <= 0.0001)
            {
                C = 0.5;
            }
            // Dividing by C makes the advance across the edge equal to the floor radius. With an
            // edge turned 60 degrees C is 0.5, so a radius of 20 needs 40 along Direction.
            X = P + Direction * (double(Params.FloorRadius) / C) + G + N * (L + R);
            // The point is measured from the fixed P, so a later edge may put it behind the
            // current position. It is used only if it gains ground; otherwise the walk takes a
            // plain probe step from S.
            bStands = (X - S).Dot(Direction) > 0.0001;
        }
        if (!bStands)
        {
            X = S + Direction * double(Params.ProbeRadius);
        }
        // Written as a negated comparison so that a distance that is not a number also ends the
        // search.
        if (!(PlanarDistance(X - P, N) <= double(Range)))
        {
            return -1;
        }
        const int32 T = StepAndDrop(Capsule, S, X, N * (L + double(Params.Depth)));
        if (T < 0)
        {
            return -1;
        }
        const FVector Location = Records.back().Hit.Location;
        if (ProbeFloorEdges(Capsule, Location, N, T, Params, Direction, Edges) == 0)
        {
            return T;
        }
        S = X;
        // May be -1, in which case the next pass has no edge to aim past and moves by the probe
        // radius.
        EdgeRecord = Edges.front();
    }
}

// Walks out over an edge, down its side and across further steep surfaces until a walkable landing
// turns up. The heading is fixed by the first edge's normal, turned to agree with Direction, so
// the way leads straight off the ledge and not along the given direction.
int32 FOstraGeomProcessor::FindLandingOverLedge(const FCollisionShape& Capsule, const FVector& P, const FVector& N, int32 EdgeRecord,
                                                const FOstraGeomFloorTestParams& Params, float Range, const FVector& Direction)
{
    if (!CanWalk(Capsule, Params))
    {
        return -1;
    }
    const double L = Lift(Capsule);
    const double R = Capsule.Radius;
    FVector S = P + N * L;
    FVector W = Direction;
    int32 E = EdgeRecord;
    for (bool bFirst = true;; bFirst = false)
    {
        if (!IsValidIndex(E))
        {
            return -1;
        }
        FVector G = Records[size_t(E)].SurfaceNormal;
        if (!(G.Dot(W) > 0.0))
        {
            G = -G;
        }
        if (bFirst)
        {
            W = G;
        }
        if (W.IsZero())
        {
            // An edge without a normal gives no way over it.
            return -1;
        }
        double C = G.Dot(W);
        if (std::abs(C) <= 1e-8)
        {
            C = 0.5;
        }
        // A probe that found no floor has no impact point: the walk starts from the edge's face instead.
        const FOstraGeomTraceRecord& Edge = Records[size_t(E)];
        FVector Anchor = Edge.Hit.ImpactPoint;
        if (!Edge.Hit.bBlockingHit)
        {
            const FHitResult& Face = GetTraceRecord(Edge.NormalSourceIndex).Hit;
            Anchor = Face.bBlockingHit ? Face.ImpactPoint : Edge.Hit.TraceEnd;
        }
        // One unit off the face plus a radius measured across it, so the sphere clears the side it
        // is about to drop past.
        const FVector X = Anchor + G + W * (R / C) + N * (L + R);
        if (!(PlanarDistance(X - P, N) <= double(Range)))
        {
            return -1;
        }
        const int32 T = StepAndDrop(Capsule, S, X, N * (2.0 * L + R + double(Params.Depth)));
        if (T < 0)
        {
            return -1;
        }
        SetFloorFlags(T, N);
        FOstraGeomTraceRecord& Landing = Records[size_t(T)];
        if (Landing.Flags.Has(EOstraGeomRecordFlag::OwnSurfaceNormal))
        {
            // Level at the point of contact but not around it: this is neither a floor to stand on
            // nor a side to follow, so the search ends.
            if (Landing.Flags.Has(EOstraGeomRecordFlag::FloorAligned))
            {
                return -1;
            }
            Landing.SurfaceNormal = AcrossPlane(Landing.Hit.Normal, N);
        }
        else if (Landing.Flags.Has(EOstraGeomRecordFlag::FloorWalkable))
        {
            return T;
        }
        else
        {
            // Even ground that is too steep has no edge of its own, so the next pass carries on
            // with the previous normal.
            Landing.SurfaceNormal = G;
        }
        S = X;
        E = T;
    }
}

// Follows the surface from Start along Direction and returns the last good drop before the floor
// ends or gets too steep. It returns -1 if Start itself has no floor, or if no end appears within
// Reach or ten steps.
int32 FOstraGeomProcessor::FindLedgeSlope(const FCollisionShape& Capsule, const FVector& Start, const FVector& Up, const FVector& Direction, float Reach,
                                          float SlopeHeight, float SlopeAngle)
{
    const double Step = 2.0 * Half(Capsule);
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capsule.Radius);
    const double MinFloorZ = std::cos(double(SlopeAngle) * std::numbers::pi / 180.0);
    auto DropAt = [&](const FVector& P) {
        const bool bHit = Trace(P + Up * Step, P - Up * double(SlopeHeight), Sphere);
        // The slope limit is a cosine: an angle of 45 asks for at least 0.707 between the contact
        // normal and Up.
        return bHit && Records.back().Hit.ImpactNormal.Dot(Up) >= MinFloorZ;
    };
    if (!DropAt(Start))
    {
        return -1;
    }
    int32 Last = Num() - 1;
    for (int32 StepIndex = 0; StepIndex < 10; ++StepIndex)
    {
        const FVector From = Records[size_t(Last)].Hit.Location;
        const FVector Along = From - Start;
        // Distance is counted across Up, so height changes do not use up the reach. On level
        // floor, a reach of 100 with steps of 40 tests 40, 80 and 100, and then stops.
        const double Left = double(Reach) - (Along - Up * Along.Dot(Up)).Size();
        if (Left <= 0.0)
        {
            return -1;
        }
        if (!DropAt(From + Direction * std::min(Step, Left)))
        {
            return Last;
        }
        Last = Num() - 1;
    }
    return -1;
}

// Yaws are taken in the gravity frame against the direction into the wall, so 0 means facing it
// squarely. InputYaw is subtracted without rotation and must already be in that frame. WallNormal
// has to be set beforehand.
void FQuillstoneLedgeTestResult::SetAngles(const FVector& ActorForward, float InputYaw, const FQuat& GravityToWorld)
{
    auto GravityYaw = [&](const FVector& V) { return GravityToWorld.UnrotateVector(V).Rotation().Yaw; };
    const double WallYaw = GravityYaw(-WallNormal);
    auto Normalise = [](double Angle) {
        const double A = FRotator::NormalizeAxis(Angle);
        // Folds -180 onto 180, so straight away from the wall has a single value.
        return float(A == -180.0 ? 180.0 : A);
    };
    ActorLedgeAngle = Normalise(GravityYaw(ActorForward) - WallYaw);
    InputLedgeAngle = Normalise(double(InputYaw) - WallYaw);
}

int32 FOstraGeomProcessor::RunLedgeSearch(const FCollisionShape& Capsule, const FVector& Base, const FVector& Up, const FVector& Direction,
                                          const FQuillstoneLedgeTestParams& Params, FQuillstoneLedgeTestResult& Result)
{
    Result.Reset();
    const ECollisionChannel Channel = TraceChannel;
    TraceChannel = Params.TraceChannel;
    const int32 Top = LedgeSearchSteps(Capsule, Base, Up, Direction, Params, Result);
    // The steps leave by many early returns, which is why the channel is swapped and restored out
    // here.
    TraceChannel = Channel;
    if (Top < 0)
    {
        // The steps fill in the result before their last checks, so a late failure would otherwise
        // leave half of it behind.
        Result.Reset();
    }
    return Top;
}

// B is treated as the centre of the capsule's lower sphere, one radius above the foot, and the
// height limits count from the foot. The steps run from cheap to specific: wall, slope, headroom,
// top, then a landing on the far side if the top offers no standing room. Returns the record of
// the drop onto the top, or -1.
int32 FOstraGeomProcessor::LedgeSearchSteps(const FCollisionShape& Capsule, const FVector& B, const FVector& U, const FVector& D,
                                            const FQuillstoneLedgeTestParams& Params, FQuillstoneLedgeTestResult& Result)
{
    const double R = Capsule.Radius;
    const double H = Capsule.HalfHeight;
    const FQuat TestRotation = FQuat::FromXZ(D, U);
    const double HalfWindow = (double(Params.MaxHeight) - double(Params.MinHeight)) / 2.0;

    // The wall: a thin capsule over the height window, swept ahead.
    const FVector WallStart = B + U * ((double(Params.MinHeight) + double(Params.MaxHeight)) / 2.0 - R) + D * (2.0 - R);
    const FVector WallEnd = WallStart + D * (2.0 * (R - 1.0) + double(Params.MaxDistance) + 1.0);
    if (!Trace(WallStart, WallEnd, FCollisionShape::MakeCapsule(1.0f, float(std::max(HalfWindow, 1.0))), TestRotation))
    {
        return -1;
    }
    const int32 WallIndex = Num() - 1;
    const FHitResult WallHit = Records.back().Hit;
    const FVector WallNormal = UnitOrZero(WallHit.Normal - U * WallHit.Normal.Dot(U));
    Records.back().SurfaceNormal = WallNormal;
    Records.back().Flags.Add(EOstraGeomRecordFlag::OwnSurfaceNormal);
    // Points into the wall whichever side the hit normal is on, and serves below as the way across
    // the top.
    const FVector Facing = WallNormal.Dot(D) < 0.0 ? -WallNormal : WallNormal;
    // Fails for a wall parallel to the test direction and for a purely vertical normal, which
    // flattens to zero.
    if (std::abs(Facing.Dot(D)) <= 1e-8)
    {
        return -1;
    }

    // The ground before the wall must not rise steeper than the slope angle: a capsule tilted towards the wall,
    // swept down to the foot of the window, must stay clear.
    const double Slope = double(Params.MinSlopeAngle) * std::numbers::pi / 180.0;
    const FVector Tilted = (U * std::cos(Slope) + D * std::sin(Slope)).GetSafeNormal();
    const FQuat TiltRotation = FQuat::FindBetweenNormals(FVector::UpVector(), Tilted);
    const FVector SlopeStart = WallStart - Tilted * (R / 2.0 + 1.0);
    const FVector SlopeEnd = WallHit.Location - U * (HalfWindow - 1.0) - Tilted * (R / 2.0 + 2.0);
    // Trace also returns false for a start inside geometry, so that case has to be ruled out
    // separately.
    if (Trace(SlopeStart, SlopeEnd, FCollisionShape::MakeCapsule(1.0f, float(R / 2.0)), TiltRotation) || Records.back().Hit.bStartPenetrating)
    {
        return -1;
    }

    // Room above the wall, then over its top.
    const FCollisionShape HalfSphere = FCollisionShape::MakeSphere(float(R / 2.0));
    const double TopHeight = B.Dot(U) + double(Params.MaxHeight) + 1.0;
    // Adding U times the wanted height less the point's own height moves a point to that height
    // without shifting it sideways; the same form is used for the edge and landing points below.
    const FVector Above = WallHit.Location + U * (TopHeight - WallHit.Location.Dot(U)) - Facing * (R + 1.0);
    auto Blocked = [this] { return Records.back().Hit.bBlockingHit; };
    Trace(B + U * (2.0 * (H - R)), Above, HalfSphere);
    if (Blocked())
    {
        return -1;
    }
    const FVector Over = Above + Facing * (2.0 * (R + 1.0));
    Trace(Above, Over, HalfSphere);
    if (Blocked())
    {
        return -1;
    }

    // The top: a sphere of the capsule's radius dropped onto it.
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capsule.Radius);
    // Starts one radius plus 1 past the wall and ends just under the level of B. The component hit
    // must also allow characters to step onto it.
    if (!Trace(Over, Over - U * (double(Params.MaxHeight) + 2.0), Sphere) || !IsRecordStandable(Num() - 1))
    {
        return -1;
    }
    const int32 TopIndex = Num() - 1;
    const FVector TopPoint = Records.back().Hit.Location;
    const double SurfaceHeight = TopPoint.Dot(U) - R;
    const FVector WallAtTop = WallHit.Location + U * (SurfaceHeight - WallHit.Location.Dot(U));

    double JumpOver = -1.0;
    FVector LandingProbe;
    if (!TestStandingRoom(Capsule, TopPoint, U, Params.MaxStepHeight, Params.FloorTestNoCollisions))
    {
        // No standing on top: look for the far face, one capsule diameter further each step.
        const FCollisionShape Post = FCollisionShape::MakeCapsule(1.0f, std::max(Params.MaxStepHeight - 2.0f, 1.0f));
        bool bLanded = false;
        // Each pass sweeps back towards the wall over one diameter. With radius 30 the first goes
        // from 63 to 3 past the wall and the next from 123 to 63. Where the obstacle is still
        // solid the post starts inside it, Trace returns false and the search moves on.
        for (double X = 0.0; X <= double(Params.MaxJumpOverDistance); X += 2.0 * R)
        {
            const FVector From = WallAtTop + Facing * (X + 2.0 * R + 3.0);
            if (!Trace(From, From - Facing * (2.0 * R), Post, TestRotation))
            {
                continue;
            }
            FOstraGeomTraceRecord& Far = Records.back();
            Far.SurfaceNormal = UnitOrZero(Far.Hit.Normal - U * Far.Hit.Normal.Dot(U));
            Far.Flags.Add(EOstraGeomRecordFlag::OwnSurfaceNormal);
            LandingProbe = Far.Hit.Location + Facing * (R + 1.0) + U * R;
            if (!Trace(LandingProbe, LandingProbe - U * (double(Params.MaxHeight) + double(Params.MaxStepHeight) + 1.0), Sphere) ||
                !IsRecordStandable(Num() - 1))
            {
                // The first far face decides: a bad landing behind it ends the search and no later
                // face is tried.
                return -1;
            }
            const FVector Landing = Records.back().Hit.Location;
            // The landing drop lies one radius plus 1 beyond the far face, so taking that off
            // leaves the span between the two wall contacts.
            JumpOver = (Landing - WallHit.Location).Dot(Facing) - (R + 1.0);
            if (!TestStandingRoom(Capsule, Landing, U, Params.MaxStepHeight, Params.FloorTestNoCollisions))
            {
                return -1;
            }
            bLanded = true;
            break;
        }
        if (!bLanded)
        {
            return -1;
        }
    }

    // Removes the part of the sweep that lay within the capsule. With radius 30, a hit after 78
    // leaves 20. Contact is kept just above zero.
    Result.LedgeDistance = float(std::max(double(GetTraceRecord(WallIndex).Hit.Distance) - 2.0 * (R - 1.0), 0.0001));
    // Both points are sphere centres one radius above their surfaces, so the difference is the
    // height of the top over the foot.
    Result.LedgeHeight = float((TopPoint - B).Dot(U));
    Result.TestDirection = D;
    Result.UpDirection = U;
    Result.WallNormal = WallNormal;
    Result.FacingNormal = Facing;
    Result.LedgeEdge = WallHit.ImpactPoint + U * (SurfaceHeight - WallHit.ImpactPoint.Dot(U));
    // Raised from the sphere's centre to the centre of a capsule standing there.
    Result.LedgePoint = TopPoint + U * (H - R);

    if (Params.LedgeDepth > 0.0f)
    {
        const FVector Edge = Result.LedgeEdge;
        if (!Trace(Edge + U * (double(Params.LedgeDepth) / 2.0), Edge - U * double(Params.LedgeDepth), FCollisionShape::MakeSphere(Params.SphereTestRadius)))
        {
            return -1;
        }
        // Takes only the height from the finer probe; the sideways position still comes from the
        // wall hit.
        Result.LedgeEdge = Edge + U * (Records.back().Hit.ImpactPoint.Dot(U) - Edge.Dot(U));
    }

    // Holds only when a far landing was found, as the value starts at -1.
    if (JumpOver > 0.0)
    {
        // The way over the top to the far side must be clear.
        Trace(TopPoint, LandingProbe + U * (TopPoint.Dot(U) - LandingProbe.Dot(U)), HalfSphere);
        if (Blocked())
        {
            return -1;
        }
        Result.JumpOverDistance = float(JumpOver);
        Result.FarNormal = Facing;
        Result.LandingNormal = Facing;
        Result.LandingPoint = Result.LedgeEdge + D * (JumpOver - 2.0 * R);
    }
    return TopIndex;
}

// Near-vertical and downward surfaces are refused before the component's slope override is asked,
// so an override cannot make them walkable.
bool FOstraGeomProcessor::IsWalkableHit(int32 Index) const
{
    const FHitResult& Hit = GetTraceRecord(Index).Hit;
    if (!Hit.IsValidBlockingHit() || Hit.ImpactNormal.Z < FMath::KindaSmallNumber)
    {
        return false;
    }
    float TestWalkableZ = WalkableFloorZ;
    if (const UPrimitiveComponent* Component = Hit.GetComponent())
    {
        TestWalkableZ = Component->GetWalkableSlopeOverride().ModifyWalkableFloorZ(TestWalkableZ);
    }
    return Hit.ImpactNormal.Z >= double(TestWalkableZ);
}

UQuillstoneTraversalMetaData* FOstraGeomProcessor::GetSurfaceMetaData(int32 Index) const
{
    const FHitResult& Hit = GetTraceRecord(Index).Hit;
    const UPrimitiveComponent* Component = Hit.IsValidBlockingHit() ? Hit.GetComponent() : nullptr;
    if (!Component)
    {
        return nullptr;
    }
    // Data on the component wins over data on its mesh asset, which lets one placed instance
    // differ from the others.
    if (auto* Data = Component->GetAssetUserData<UQuillstoneTraversalMetaData>())
    {
        return Data;
    }
    if (const auto* MeshComponent = Cast<UStaticMeshComponent>(Component))
    {
        if (const UStaticMesh* Mesh = MeshComponent->GetStaticMesh())
        {
            return static_cast<UQuillstoneTraversalMetaData*>(Mesh->GetAssetUserDataOfClass(UQuillstoneTraversalMetaData::StaticClass()));
        }
    }
    return nullptr;
}

// Surfaces are allowed unless metadata says otherwise, so a miss or missing metadata gives false.
// A refusal by metadata can still be lifted by the AntiGrav tag on the owning actor.
bool FOstraGeomProcessor::IsForbiddenAntiGravSurface(int32 Index) const
{
    const FHitResult& Hit = GetTraceRecord(Index).Hit;
    if (!Hit.IsValidBlockingHit())
    {
        return false;
    }
    const UQuillstoneTraversalMetaData* Data = GetSurfaceMetaData(Index);
    if (!Data)
    {
        return false;
    }
    if (Data->IsAntiGravable())
    {
        return false;
    }
    const UPrimitiveComponent* Component = Hit.GetComponent();
    const AActor* Owner = Component ? Component->GetOwner() : nullptr;
    return !Owner || !Owner->ActorHasTag(FName("AntiGrav"));
}

// Accepts the surface only if eight line traces around the contact all hit and lie in one plane,
// and then returns that plane's normal. The outputs are not touched on failure.
bool FOstraGeomProcessor::FindSurfaceNormalSimple(const FCollisionShape& Capsule, int32 Index, FVector& OutLocation, FVector& OutNormal, float Depth)
{
    const FHitResult Hit = GetTraceRecord(Index).Hit;
    if (!Hit.bBlockingHit)
    {
        return false;
    }
    const FVector N0 = Hit.Normal;
    const FVector L = Hit.Location;
    const FVector P0 = Hit.ImpactPoint;
    FVector A1, A2;
    BestAxisVectors(N0, A1, A2);
    const float R = Capsule.Radius;
    const float Reach = R + Depth;
    std::array<FVector, 8> Points;
    const std::array<FVector, 8> Directions = AxesThenDiagonals(A1, A2);
    for (size_t I = 0; I < Directions.size(); ++I)
    {
        const FVector Start = L + Directions[I] * double(R);
        if (!Trace(Start, Start - N0 * double(Reach), FCollisionShape()))
        {
            return false;
        }
        Points[I] = Records.back().Hit.ImpactPoint;
    }
    // The contact and the first two hits define the plane, so only the other six need checking
    // against it.
    const FVector PlaneNormal = (Points[0] - P0).Cross(Points[1] - P0).GetSafeNormal();
    const double W = P0.Dot(PlaneNormal);
    const float Tolerance = TraversalCVars::FlatSurfaceTolerance();
    for (size_t I = 2; I < Points.size(); ++I)
    {
        if (std::abs(PlaneNormal.Dot(Points[I]) - W) > double(Tolerance))
        {
            return false;
        }
    }
    // The cross product may point into the surface; it is turned to the side of the original hit
    // normal.
    OutNormal = float(PlaneNormal.Dot(N0)) > 0.0f ? PlaneNormal : -PlaneNormal;
    OutLocation = L;
    return true;
}

// Estimates the normal under a contact by bending a first guess, the reverse of the trace, to the
// surrounding surface and then letting sampled normals vote. The outputs are written even when the
// result is false.
bool FOstraGeomProcessor::FindSurfaceNormal(const FCollisionShape& Capsule, int32 Index, FVector& OutLocation, FVector& OutNormal, const FVector* Other)
{
    const FHitResult Hit = GetTraceRecord(Index).Hit;
    const FVector L = Hit.Location;
    OutLocation = L;
    OutNormal = -GetTraceDirection(Index);
    FVector Fallback = OutNormal;
    if (!Hit.IsValidBlockingHit())
    {
        return false;
    }
    const float S = 2.0f * Half(Capsule);
    // The factor is the square root of 3, so the side probes slope 60 degrees away from the
    // normal.
    const float T = S * 1.7320508f;
    for (int32 I = 0; I < 8; ++I)
    {
        FVector A1, A2;
        // The axes are built again each time because the previous probe may have changed the
        // normal. Eight passes go through the four directions twice.
        BestAxisVectors(OutNormal, A1, A2);
        const FVector Directions[4] = {A1, A2, (A1 + A2) * Diagonal, (A2 - A1) * Diagonal};
        ProbeSurfaceBend(Capsule, L, Fallback, OutNormal, Directions[I % 4], S, T);
    }
    OutNormal = VoteSurfaceNormal(OutNormal, Other);
    const float Lift = Capsule.HalfHeight - Capsule.Radius;
    // Checks that a capsule fits along the new normal. A start inside geometry fails, while an
    // obstacle further up moves the location to where the sphere met it.
    Trace(L, L + OutNormal * double(2.0f * Lift), FCollisionShape::MakeSphere(Capsule.Radius));
    const FHitResult& Clearance = Records.back().Hit;
    if (Clearance.bStartPenetrating)
    {
        return false;
    }
    if (Clearance.bBlockingHit)
    {
        OutLocation = Clearance.Location;
    }
    return true;
}

// Sweeps down to both sides from above the contact and compares the distances with those of a flat
// surface. A difference between the sides tilts the normal towards the slope it reveals.
bool FOstraGeomProcessor::ProbeSurfaceBend(const FCollisionShape& Capsule, const FVector& Location, FVector& InOutFallback, FVector& InOutNormal,
                                           const FVector& Direction, float Step, float SideStep)
{
    const float A = 2.0f * Capsule.HalfHeight + Step;
    const float M = A * SideStep / Step;
    const float Length = std::sqrt(M * M + A * A);
    // The distance at which a slanted sweep meets flat ground, less 1. For Step 100 and SideStep
    // 173.2 that is 199; with a half height of 90 the sweep is 560 long and E is 559. Shorter than
    // W means rising ground, longer than E open space.
    const float W = std::sqrt(Step * Step + SideStep * SideStep) - 1.0f;
    const float E = Length - 1.0f;

    const FVector N = InOutNormal;
    const FVector Start = Location + N * double(Step);
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capsule.Radius);
    Trace(Start, Start - N * double(A) + Direction * double(M), Sphere);
    const int32 Probe1 = Num() - 1;
    Trace(Start, Start - N * double(A) - Direction * double(M), Sphere);
    const int32 Probe2 = Num() - 1;
    const float U = GetHitDistanceOr(Probe1, Length);
    const float V = GetHitDistanceOr(Probe2, Length);
    auto Near = [W](float X) { return X > 0.0f && X < W; };
    auto Open = [E](float X) { return X > E; };
    auto Between = [W, E](float X) { return X > W && X < E; };
    // Both probes started clear, so this normal is good enough to return to if a later one ends up
    // inside geometry.
    if (U > 0.0f && V > 0.0f)
    {
        InOutFallback = N;
    }
    auto FromProbe = [&](int32 Probe, const FVector& D) {
        const FVector ToHit = UnitOrZero(GetTraceRecord(Probe).Hit.Location - Location);
        const FVector C = RotateInProbePlane(ToHit, D, N);
        InOutNormal = C.Dot(N) > 0.0 ? C : -C;
    };
    if (Near(U) && Open(V))
    {
        FromProbe(Probe1, Direction);
    }
    else if (Near(V) && Open(U))
    {
        FromProbe(Probe2, -Direction);
    }
    else if (Near(U) && Between(V))
    {
        FromProbe(Probe2, -Direction);
    }
    else if (Near(V) && Between(U))
    {
        FromProbe(Probe1, Direction);
    }
    else if ((U > W && V > W) || (Near(U) && Near(V)))
    {
        // Flat on both sides, or bent alike on both: the normal holds.
    }
    else
    {
        // Reached among others when a probe starts inside geometry and reports -1: the normal goes
        // back to the last one that had clear starts.
        InOutNormal = InOutFallback;
    }
    return true;
}

// Samples the surface around recorded hits and returns the normal with the best score, or Dir if
// nothing was hit.
FVector FOstraGeomProcessor::VoteSurfaceNormal(const FVector& Dir, const FVector* Other)
{
    FSurfaceNormalVotes Votes;
    // Fixed before sampling, since the samples add records that must not be inspected in turn.
    const int32 Count = Num();
    int32 Total = 0;
    auto Inspect = [&](int32 Index) {
        const FHitResult& Hit = Records[size_t(Index)].Hit;
        if (Hit.IsValidBlockingHit())
        {
            const FVector Point = Hit.ImpactPoint;
            Total += SampleNeighbourNormals(Votes, Point, Dir);
        }
    };
    if (Count > 0)
    {
        Inspect(0);
    }
    // The first record is taken on its own and the loop starts no lower than 1, so it is not
    // counted twice. In FindSurfaceNormal the last 16 are exactly the side probes of its eight
    // passes.
    for (int32 Index = std::max(1, Count - 16); Index < Count; ++Index)
    {
        Inspect(Index);
    }
    if (Votes.Num == 0 || Total <= 0)
    {
        return Dir;
    }
    const float InvTotal = 1.0f / float(Total);
    auto Score = [&](const FSurfaceNormalVote& Vote) {
        float Value = float(Vote.Normal.Dot(Dir));
        if (Other)
        {
            Value = Value * float(Vote.Normal.Dot(*Other));
        }
        // Share of samples times agreement with Dir, and with Other if given. Six of eight samples
        // at 0.7 score 0.525 and beat two of eight at 1.0 with 0.25.
        return float(Vote.Count) * InvTotal * Value;
    };
    int32 Best = 0;
    float BestScore = Score(Votes.Votes[0]);
    for (int32 I = 1; I < Votes.Num; ++I)
    {
        const float Value = Score(Votes.Votes[size_t(I)]);
        if (Value > BestScore)
        {
            Best = I;
            BestScore = Value;
        }
    }
    return Votes.Votes[size_t(Best)].Normal;
}

int32 FOstraGeomProcessor::SampleNeighbourNormals(FSurfaceNormalVotes& Votes, const FVector& Point, const FVector& Dir)
{
    FVector A1, A2;
    BestAxisVectors(Dir, A1, A2);
    const FVector Offsets[4] = {A1, -A1, A2, -A2};
    int32 Hits = 0;
    for (const FVector& Offset : Offsets)
    {
        const FVector P = Point + Offset;
        if (!Trace(P + Dir * 10.0, P - Dir * 10.0, FCollisionShape()))
        {
            continue;
        }
        ++Hits;
        const FVector Normal = Records.back().Hit.Normal;
        FSurfaceNormalVote* Similar = nullptr;
        for (int32 I = 0; I < Votes.Num; ++I)
        {
            // Normals within about one degree share an entry, which keeps the first normal it was
            // given.
            if (Votes.Votes[size_t(I)].Normal.Dot(Normal) > 0.999847)
            {
                Similar = &Votes.Votes[size_t(I)];
                break;
            }
        }
        if (Similar)
        {
            ++Similar->Count;
            continue;
        }
        // Voting inspects at most 17 records with four samples each, so no more than 68 entries
        // can be asked for.
        QS_CHECK(Votes.Num < FSurfaceNormalVotes::Capacity);
        Votes.Votes[size_t(Votes.Num++)] = {Normal, 1};
    }
    return Hits;
}

// Checks that the capsule can stand at Location: floor below, a clear way up, no shift upwards,
// and enough floor around the edge. AllowedMisses is how many of the eight outer probes may find
// nothing; -1 skips them.
bool FOstraGeomProcessor::TestStandingRoom(const FCollisionShape& Capsule, const FVector& Location, const FVector& Normal, float SlopeDepth,
                                           int32 AllowedMisses)
{
    const float R = Capsule.Radius;
    const float M = Half(Capsule);
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(R);
    if (!Trace(Location + Normal * double(2.0f * M + 2.0f), Location - Normal * 2.0, Sphere))
    {
        return false;
    }
    const FVector H = Records.back().Hit.Location;
    const FVector T = Records.back().Hit.TraceStart;
    Trace(H + Normal * 2.0, T, Sphere);
    if (Records.back().Hit.bBlockingHit)
    {
        return false;
    }
    const FVector Delta = H - Location;
    const bool bMoved = std::abs(Delta.X) > 0.01 || std::abs(Delta.Y) > 0.01 || std::abs(Delta.Z) > 0.01;
    // A sweep stops a little short of its contact, by more the steeper it meets the surface: a point found by a
    // slanted sweep lies up to a few hundredths below where the straight one lands.
    const double Along = Delta.Dot(Normal);
    const bool bSweepPrecision = (Delta - Normal * Along).Size() <= 0.01 && Along <= 0.05;
    // Settling lower than Location is accepted. A move upwards or level means something else was
    // hit first, unless it is within the sweep's precision.
    if (bMoved && Along >= 0.0 && !bSweepPrecision)
    {
        return false;
    }
    if (AllowedMisses == -1)
    {
        return true;
    }
    FVector A1, A2;
    BestAxisVectors(Normal, A1, A2);
    // Listed in order around the circle, which the count of runs below depends on.
    const std::array<FVector, 8> Ring = {A1, (A1 + A2) * Diagonal, A2, (A2 - A1) * Diagonal, -A1, (A1 + A2) * -Diagonal, -A2, (A2 - A1) * -Diagonal};
    // Measured from the start of the first sweep, this ends SlopeDepth below the sphere's lowest
    // point at Location.
    const float Reach = R + 2.0f * M + SlopeDepth + 2.0f;
    std::array<bool, 8> Missed{};
    int32 Misses = 0;
    for (size_t I = 0; I < Ring.size(); ++I)
    {
        const FVector Start = T + Ring[I] * double(R - 2.0f);
        Trace(Start, Start - Normal * double(Reach), FCollisionShape());
        const FHitResult& Hit = Records.back().Hit;
        if (!Hit.bBlockingHit)
        {
            Missed[I] = true;
            if (++Misses > AllowedMisses)
            {
                return false;
            }
            continue;
        }
        // Floor higher than the resting sphere's centre is an obstacle, not ground to stand on.
        if (Hit.bStartPenetrating || float((Hit.Location - H).Dot(Normal)) > 0.0f)
        {
            return false;
        }
    }
    int32 Runs = 0;
    for (size_t I = 0; I < Missed.size(); ++I)
    {
        // Counts where a run of misses begins, with the last probe joined to the first. Misses at
        // 7, 0 and 1 are one run and pass as a single overhang; misses at 0 and 4 are two and
        // fail, as the floor is then missing on separate sides.
        if (Missed[I] && !Missed[(I + Missed.size() - 1) % Missed.size()])
        {
            ++Runs;
        }
    }
    return Runs <= 1;
}
