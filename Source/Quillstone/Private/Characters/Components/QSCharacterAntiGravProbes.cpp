// The anti-gravity component's surface, corner, ground, ledge and landing tests. They run inside a power's
// background step on that power's processor and capsule, read only this component's settings and write only the
// candidate they are given, so they take no lock of their own.
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "QuillstoneSharedHelpers.h"

#include <cmath>

using namespace OstraGeom;

namespace
{
using QuillstoneShared::Up;

// The point of the infinite line through A and B nearest to P.
FVector NearestOnLine(const FVector& A, const FVector& B, const FVector& P)
{
    // The factor is not clamped to the segment. With A at the origin, B at (10,0,0) and P at
    // (15,3,0) it is 150 / 100 = 1.5, giving (15,0,0), a point past B.
    const FVector AB = B - A;
    const double LengthSq = AB.SizeSquared();
    // When A and B coincide there is no direction to project on, so A itself is the answer and the
    // division by zero is skipped.
    return LengthSq > 0.0 ? A + AB * ((P - A).Dot(AB) / LengthSq) : A;
}

// Names a corner by the surface it leads to and by its kind. Ground reached round an outside
// corner counts as a roof, while ground reached at an inside corner is the floor at the foot of
// the wall.
EQuillstoneAntiGravTransitionType CornerType(EQuillstoneAntiGravSurfaceType Target, bool bInside)
{
    switch (Target)
    {
    case EQuillstoneAntiGravSurfaceType::Ground: return bInside ? EQuillstoneAntiGravTransitionType::InsideGround : EQuillstoneAntiGravTransitionType::OutsideRoof;
    case EQuillstoneAntiGravSurfaceType::Wall: return bInside ? EQuillstoneAntiGravTransitionType::InsideCorner : EQuillstoneAntiGravTransitionType::OutsideCorner;
    case EQuillstoneAntiGravSurfaceType::Ceiling:
        return bInside ? EQuillstoneAntiGravTransitionType::InsideCeiling : EQuillstoneAntiGravTransitionType::OutsideCeiling;
    }
    // Reached only by a value outside the three surface types, since each case above returns.
    return EQuillstoneAntiGravTransitionType::Failure;
}
} // namespace

EQuillstoneAntiGravSurfaceType UQSCharacterAntiGravComponent::ClassifySurface(const FVector& Normal, float WalkableFloorZ)
{
    // The namespace must be spelled out. Inside this class the bare name finds this member first,
    // and the call would recurse without end.
    return OstraGeom::ClassifySurface(Normal, WalkableFloorZ);
}

// Reads a trace record's surface and snaps its normal to the ideal for its kind: straight up,
// straight down or exactly horizontal. OutSurfaceType tells which. The outputs can be relied on
// only when it returns true.
bool UQSCharacterAntiGravComponent::GetSnappedSurfaceNormal(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Index, FVector& OutLocation,
                                                            FVector& OutNormal, EQuillstoneAntiGravSurfaceType& OutSurfaceType, FVector* OutRawNormal,
                                                            const FVector* Other) const
{
    // The simple reading is tried first, and the fuller one, which also takes the caller's
    // fallback direction, runs only when that fails.
    if (!Geom.FindSurfaceNormalSimple(Capsule, Index, OutLocation, OutNormal, AntiGravMaxSlopeHeight) &&
        !Geom.FindSurfaceNormal(Capsule, Index, OutLocation, OutNormal, Other))
    {
        return false;
    }
    // Has to be copied before the switch below overwrites OutNormal with the snapped one.
    if (OutRawNormal)
    {
        *OutRawNormal = OutNormal;
    }
    // The kind is judged from the unsnapped normal against the processor's walkable limit, so the
    // limit must match the character being tested.
    OutSurfaceType = ClassifySurface(OutNormal, Geom.WalkableFloorZ);
    switch (OutSurfaceType)
    {
    case EQuillstoneAntiGravSurfaceType::Wall:
    {
        // A wall normal loses its vertical part and is brought back to unit length: (0.96, 0,
        // 0.28) becomes (1, 0, 0). Z ends up exactly zero, which the exact comparison in
        // TestOutsideRoof depends on.
        const FVector Flat(OutNormal.X, OutNormal.Y, 0.0);
        // The limit is on the squared length, so a flat part shorter than 0.0001 is left as it is
        // and not divided by a length near zero.
        OutNormal = Flat.SizeSquared() > 1e-8 ? Flat / Flat.Size() : Flat;
        break;
    }
    case EQuillstoneAntiGravSurfaceType::Ceiling: OutNormal = FVector(0, 0, -1); break;
    case EQuillstoneAntiGravSurfaceType::Ground: OutNormal = Up; break;
    }
    return true;
}

// Accepts a record only if its surface snaps to ground and the capsule has standing room there.
bool UQSCharacterAntiGravComponent::CheckAntiGravFloor(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Index, FVector& InOutLocation,
                                                       FVector& InOutNormal) const
{
    // Works on copies so that the caller's location and normal change only on success.
    FVector Location = InOutLocation;
    FVector Normal = InOutNormal;
    EQuillstoneAntiGravSurfaceType Type = EQuillstoneAntiGravSurfaceType::Wall;
    if (!GetSnappedSurfaceNormal(Geom, Capsule, Index, Location, Normal, Type) || Type != EQuillstoneAntiGravSurfaceType::Ground ||
        !Geom.TestStandingRoom(Capsule, Location, Normal, AntiGravMaxSlopeHeight, 3))
    {
        return false;
    }
    InOutLocation = Location;
    InOutNormal = Normal;
    return true;
}

// Looks for a roof edge ahead of Point in a horizontal direction. A thin probe must fall freely
// behind the edge, a thin upright post swept forward must then meet the edge, and a full-width
// sphere dropped beyond it must find floor. OutLocation and OutNormal are written by the last step
// alone.
bool UQSCharacterAntiGravComponent::TestRoofEdge(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FAntiGravCornerTestParams& Params,
                                                 const FVector& Point, const FVector& Direction, FVector& OutLocation, FVector& OutNormal) const
{
    // An exact test: even a slightly tilted direction is refused, as the steps below treat
    // Direction and Up as perpendicular.
    if (Direction.Dot(Up) != 0.0)
    {
        return false;
    }
    const double R = Capsule.Radius;
    const double M = AntiGravMaxSlopeHeight;
    // With Point at the origin, Direction (1,0,0), R = 30 and M = 10, the probe starts at (-30, 0,
    // 30) and falls 70 to a height of -40. A hit means there is something below on the near side,
    // so this is no edge.
    const FVector S1 = Point + (Up - Direction) * R;
    if (Geom.Trace(S1, S1 - Up * (2.0 * R + M), FCollisionShape::MakeSphere(1.0f)))
    {
        return false;
    }
    // The post covers the same height the probe has just found free. In the example above the half
    // height is 35 and the middle lies at -5, so the post spans -40 to 30.
    const float HalfHeight = float(2.0 * R + M) * 0.5f;
    const FVector Middle = S1 - Up * double(HalfHeight);
    if (!Geom.Trace(Middle, Middle + Direction * (2.0 * R), FCollisionShape::MakeCapsule(1.0f, HalfHeight)))
    {
        return false;
    }
    const FVector I = Geom.GetRecord(Geom.Num() - 1).ImpactPoint;
    const double F = Params.OutsideDistance;
    // The drop starts far enough past the edge for the whole sphere plus the ledge probe to clear
    // it, and 2R + F above it. The sweep ends M below the edge's height, so a roof that slopes
    // down a little is still found.
    const FVector Q = I + Direction * (double(LedgeProbeRadius) + R + 1.0) + Up * (2.0 * R + F);
    Geom.Trace(Q, Q - Up * (2.0 * R + F + M), FCollisionShape::MakeSphere(Capsule.Radius));
    return CheckAntiGravFloor(Geom, Capsule, Geom.Num() - 1, OutLocation, OutNormal);
}

// Turns the record a corner sweep hit into a transition candidate. Fields of OutTransition may
// already be written when it returns false, so the candidate means something only on true.
bool UQSCharacterAntiGravComponent::ReadCornerTarget(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Record, const FVector& N,
                                                     const FVector& Direction, const FVector& Fallback, const FAntiGravCornerTestParams& Params,
                                                     bool bInside, FAntiGravTransitionCandidate& OutTransition) const
{
    FVector Location;
    FVector Snapped;
    FVector Raw;
    EQuillstoneAntiGravSurfaceType Type = EQuillstoneAntiGravSurfaceType::Wall;
    // Refuses a surface facing nearly the same way as the current one, as that is no corner. With
    // a limit of 0.7, normals (1,0,0) and (0.8,0.6,0) give 0.8 and are refused, while
    // perpendicular ones give 0.
    if (!GetSnappedSurfaceNormal(Geom, Capsule, Record, Location, Snapped, Type, &Raw, &Fallback) || Snapped.Dot(N) > double(Geom.WalkableFloorZ))
    {
        return false;
    }
    // Filled in before the landing check because ValidateTransitionLanding may replace this point
    // with one further from an edge.
    OutTransition.TargetPoint = Location;
    OutTransition.TargetNormal = Snapped;
    OutTransition.TargetRawNormal = Raw;
    // The turn that carries the old normal onto the new one also carries the direction of travel.
    // Going up a wall with normal (1,0,0) onto a ceiling (0,0,-1), the facing becomes (1,0,0),
    // away from the wall.
    OutTransition.TargetFacing = FindBetweenNormals(N, Snapped).RotateVector(Direction);
    const FVector HitLocation = Geom.GetRecord(Record).Location;
    if (ValidateTransitionLanding(Geom, Capsule, Record, LedgeTransitionRange, Params.Flags, HitLocation, OutTransition.TargetNormal,
                                  OutTransition.TargetFacing, OutTransition) == EQuillstoneAntiGravTransitionType::Failure)
    {
        return false;
    }
    OutTransition.FromSurface = ClassifySurface(N, Geom.WalkableFloorZ);
    OutTransition.ToSurface = Type;
    OutTransition.Type = CornerType(Type, bInside);
    return true;
}

// Tests for a corner along Direction from a point on a surface. An inside corner, a face standing
// in the way, is decided by the first sweep. Otherwise the sweeps feel their way past the end of
// the surface, locate its edge and come back onto the face behind it. ReadCornerTarget judges
// whichever face was found.
EQuillstoneAntiGravTransitionType UQSCharacterAntiGravComponent::TestCorner(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FVector& Point,
                                                                            const FVector& Normal, const FVector& Direction,
                                                                            const FAntiGravCornerTestParams& Params,
                                                                            FAntiGravTransitionCandidate& OutTransition) const
{
    const double R = Capsule.Radius;
    const double M = Half(Capsule);
    const double L = 2.0 * M;
    // One sweep serves both kinds of corner, so it takes the longer reach. With R = 30, an outside
    // distance of 50 and an inside distance of 60, it is max(80, 60) = 80.
    const double Reach = std::max(R + double(Params.OutsideDistance), double(Params.InsideDistance));
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capsule.Radius);
    const FVector S0 = Point + Normal * L;
    const bool bInsideHit = Geom.Trace(S0, S0 + Direction * Reach, Sphere);
    const int32 Inside = Geom.Num() - 1;
    // The face's distance is the travelled distance plus the sphere's radius. With R = 30 and a
    // limit of 60, a hit after 20 gives 50 and is an inside corner, while one after 40 gives 70
    // and goes on to the outside search.
    if (bInsideHit && R + double(Geom.GetHitDistanceOr(Inside, 0.0f)) < double(Params.InsideDistance))
    {
        return ReadCornerTarget(Geom, Capsule, Inside, Normal, Direction, -Direction, Params, true, OutTransition) ? OutTransition.Type
                                                                                                                 : EQuillstoneAntiGravTransitionType::Failure;
    }
    // A distance of zero or less switches the outside search off.
    if (Params.OutsideDistance <= 0.0f)
    {
        return EQuillstoneAntiGravTransitionType::Failure;
    }
    // Past the end of the surface: down behind it, then back along the direction onto the face round the corner.
    const FHitResult InsideSweep = Geom.GetTraceRecord(Inside).Hit;
    // A face that was too far off for an inside corner still blocks the way, so the descent starts
    // a little short of it and not at the end of the sweep.
    const FVector X0 = bInsideHit ? InsideSweep.Location - Direction * M : InsideSweep.TraceEnd;
    // The start lies L off the surface, so with R = 30 and L = 100 a descent of 161 ends 61 behind
    // it, enough for the whole sphere to pass. Any direction that is not steeply upward descends a
    // further L.
    const double Down = 2.0 * R + L + 1.0 + (Direction.Z > double(Geom.WalkableFloorZ) ? 0.0 : L);
    Geom.Trace(X0, X0 - Normal * Down, Sphere);
    const FHitResult DownSweep = Geom.GetTraceRecord(Geom.Num() - 1).Hit;
    // A descent that begins inside geometry says nothing about the space behind the edge.
    if (DownSweep.bStartPenetrating)
    {
        return EQuillstoneAntiGravTransitionType::Failure;
    }
    FVector Beyond = DownSweep.Location;
    // If something stopped the descent, its stopping place is used as it is. If it fell freely, a
    // sweep back along the direction must find the hidden face, or there is nothing to go round
    // to.
    if (!DownSweep.bBlockingHit)
    {
        if (!Geom.Trace(DownSweep.TraceEnd, DownSweep.TraceEnd - Direction * (2.0 * R + Reach), Sphere))
        {
            return EQuillstoneAntiGravTransitionType::Failure;
        }
        Beyond = Geom.GetRecord(Geom.Num() - 1).Location;
    }
    const FVector Middle = (InsideSweep.TraceStart + InsideSweep.TraceEnd) * 0.5;
    // The thin capsule lies along the direction and covers all that the first sphere sweep
    // covered, rounded ends included. A reach of 80 and R = 30 give 40 + 30 - 1 = 69. Moved down
    // onto the surface it touches the edge region first.
    const float PostHalf = float((InsideSweep.TraceEnd - InsideSweep.TraceStart).Size() * 0.5 + R - 1.0);
    if (!Geom.Trace(Middle, Middle - Normal * Down, FCollisionShape::MakeCapsule(1.0f, PostHalf), FindBetweenNormals(Up, Direction)))
    {
        return EQuillstoneAntiGravTransitionType::Failure;
    }
    const FVector Corner = Geom.GetRecord(Geom.Num() - 1).ImpactPoint;
    // The place found must lie behind the corner as seen along the normal, and at least a radius
    // from it. The negated comparison also turns away a result that is not a number.
    if (!((Beyond - Corner).Dot(Normal) < 0.0) || (Beyond - Corner).Size() < R)
    {
        return EQuillstoneAntiGravTransitionType::Failure;
    }
    // Takes the spot on the line of descent level with the corner, then goes deeper until sphere
    // and ledge probe clear the edge. The sweep back from there meets the new face and not the
    // corner itself.
    const FVector K = NearestOnLine(DownSweep.TraceStart, DownSweep.TraceEnd, Corner) - Normal * (double(LedgeProbeRadius) + R + 1.0);
    if (!Geom.Trace(K, K - Direction * Reach, Sphere))
    {
        return EQuillstoneAntiGravTransitionType::Failure;
    }
    return ReadCornerTarget(Geom, Capsule, Geom.Num() - 1, Normal, Direction, Direction, Params, false, OutTransition)
               ? OutTransition.Type
               : EQuillstoneAntiGravTransitionType::Failure;
}

// Checks that the capsule can stay at a landing and, if not, looks for a place nearby.
// NoTransition means that the point is good as given and TargetPoint is left alone; ClosestValid
// means that TargetPoint was moved; Failure means that neither worked.
EQuillstoneAntiGravTransitionType UQSCharacterAntiGravComponent::ValidateTransitionLanding(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule,
                                                                                           int32 Record, float Range, const FOstraGeomFloorTestFlags& Flags,
                                                                                           const FVector& Point, const FVector& LandingNormal,
                                                                                           const FVector& Facing,
                                                                                           FAntiGravTransitionCandidate& OutTransition) const
{
    const FOstraGeomFloorTestParams Params{FloorRadius, LedgeProbeRadius, AntiGravMaxSlopeHeight, Flags};
    std::vector<int32> Edges;
    // The standing room test runs only when edges were found, and can still save the landing.
    if (Geom.ProbeFloorEdges(Capsule, Point, LandingNormal, Record, Params, Facing, Edges) == 0 ||
        Geom.TestStandingRoom(Capsule, Point, LandingNormal, AntiGravMaxSlopeHeight, 3))
    {
        OutTransition.TargetRecordIndex = Record;
        OutTransition.TargetHit = Geom.GetRecord(Record);
        return EQuillstoneAntiGravTransitionType::NoTransition;
    }
    // Without a usable first edge there is nothing to step back from.
    if (Edges.empty() || Edges.front() == -1)
    {
        return EQuillstoneAntiGravTransitionType::Failure;
    }
    const int32 Landing = Geom.FindLandingPastEdges(Capsule, Point, LandingNormal, Edges.front(), Params, Range, Facing);
    if (Landing < 0)
    {
        return EQuillstoneAntiGravTransitionType::Failure;
    }
    OutTransition.TargetPoint = Geom.GetRecord(Landing).Location;
    OutTransition.TargetRecordIndex = Landing;
    OutTransition.TargetHit = Geom.GetRecord(Landing);
    return EQuillstoneAntiGravTransitionType::ClosestValid;
}

// Tests for ground close below a point on a surface. It is stricter than TestCorner: any edge
// found round the landing refuses it and no other place is searched for. OutTransition is written
// only on success.
bool UQSCharacterAntiGravComponent::TestGroundCorner(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FVector& Point, const FVector& Normal,
                                                     float Distance, const FOstraGeomFloorTestFlags& Flags,
                                                     FAntiGravTransitionCandidate& OutTransition) const
{
    const double R = Capsule.Radius;
    const FVector Start = Point + Normal * (2.0 * double(Half(Capsule)));
    if (!Geom.Trace(Start, Start - Up * std::max(R, double(Distance)), FCollisionShape::MakeSphere(Capsule.Radius)))
    {
        return false;
    }
    const int32 Ground = Geom.Num() - 1;
    // With R = 30 and Distance = 50, ground met after 20 counts as 50 and is accepted, while
    // ground met after 25 counts as 55 and is refused.
    if (!(R + double(Geom.GetHitDistanceOr(Ground, 0.0f)) <= double(Distance)))
    {
        return false;
    }
    FVector Location;
    FVector Snapped;
    FVector Raw;
    EQuillstoneAntiGravSurfaceType Type = EQuillstoneAntiGravSurfaceType::Wall;
    if (!GetSnappedSurfaceNormal(Geom, Capsule, Ground, Location, Snapped, Type, &Raw, &Up) || Type != EQuillstoneAntiGravSurfaceType::Ground)
    {
        return false;
    }
    // Downward travel is turned along with the surface. Coming down a wall with normal (1,0,0),
    // the facing on the ground is (1,0,0), away from the wall.
    const FVector Facing = FindBetweenNormals(Normal, Snapped).RotateVector(-Up);
    // The downward slope test is forced on in a copy, so the caller's flags stay as they were.
    FOstraGeomFloorTestFlags WithDrop = Flags;
    WithDrop.bSlopeDownTest = true;
    std::vector<int32> Edges;
    if (Geom.ProbeFloorEdges(Capsule, Geom.GetRecord(Ground).Location, Snapped, Ground, {FloorRadius, LedgeProbeRadius, AntiGravMaxSlopeHeight, WithDrop},
                             Facing, Edges) != 0)
    {
        return false;
    }
    OutTransition.TargetPoint = Location;
    OutTransition.TargetNormal = Snapped;
    OutTransition.TargetRawNormal = Raw;
    OutTransition.TargetFacing = Facing;
    OutTransition.TargetRecordIndex = Ground;
    OutTransition.TargetHit = Geom.GetRecord(Ground);
    OutTransition.FromSurface = ClassifySurface(Normal, Geom.WalkableFloorZ);
    OutTransition.ToSurface = EQuillstoneAntiGravSurfaceType::Ground;
    OutTransition.Type = EQuillstoneAntiGravTransitionType::InsideGround;
    return true;
}

// Carries the character over a ledge to a landing on a surface of the same orientation, so normal
// and surface type are the same before and after. It needs an edge in the given direction first;
// without one there is nothing to cross.
EQuillstoneAntiGravTransitionType UQSCharacterAntiGravComponent::TestLedgeTransition(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule,
                                                                                     const FVector& Point, const FVector& Normal, int32 SurfaceRecord,
                                                                                     float Range, const FOstraGeomFloorTestFlags& Flags,
                                                                                     const FVector& Direction,
                                                                                     FAntiGravTransitionCandidate& OutTransition) const
{
    const FOstraGeomFloorTestParams Params{FloorRadius, LedgeProbeRadius, AntiGravMaxSlopeHeight, Flags};
    int32 Probe = -1;
    if (!Geom.ProbeFloorEdge(Capsule, Point, Normal, SurfaceRecord, Params, Direction, Probe))
    {
        return EQuillstoneAntiGravTransitionType::Failure;
    }
    // Zero or less means no limit on how far away the edge may be.
    if (LedgeTransitionDistance > 0.0f)
    {
        const int32 Source = Geom.GetTraceRecord(Probe).NormalSourceIndex;
        // The probe's own impact point is used if it carries its own surface normal or names no
        // source; otherwise the record its normal came from marks the edge.
        const FVector Edge = Geom.GetRecord(Geom.GetTraceRecord(Probe).Flags.Has(EOstraGeomRecordFlag::OwnSurfaceNormal) || Source == -1 ? Probe : Source).ImpactPoint - Point;
        // Only the distance within the surface counts. For an edge at (40, 0, -30) from the point
        // and an upward normal, the height drops out and 40 is compared.
        if ((Edge - Normal * Edge.Dot(Normal)).Size() > double(LedgeTransitionDistance))
        {
            return EQuillstoneAntiGravTransitionType::Failure;
        }
    }
    const int32 Landing = Geom.FindLandingOverLedge(Capsule, Point, Normal, Probe, Params, Range, Direction);
    if (Landing < 0)
    {
        return EQuillstoneAntiGravTransitionType::Failure;
    }
    const EQuillstoneAntiGravSurfaceType Surface = ClassifySurface(Normal, Geom.WalkableFloorZ);
    OutTransition.TargetPoint = Geom.GetRecord(Landing).Location;
    OutTransition.TargetFacing = Direction;
    OutTransition.TargetNormal = Normal;
    OutTransition.TargetRecordIndex = Landing;
    OutTransition.TargetHit = Geom.GetRecord(Landing);
    OutTransition.FromSurface = Surface;
    OutTransition.ToSurface = Surface;
    OutTransition.Type = EQuillstoneAntiGravTransitionType::ClosestValid;
    return OutTransition.Type;
}

// Searches for a roof above a wall: up along the wall, over its top, then down onto it, with a
// thin post in between to find the rim. TargetFacing and TargetRecordIndex can be written even
// when it returns false.
bool UQSCharacterAntiGravComponent::TestOutsideRoof(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, const FAntiGravCornerTestParams& Params,
                                                    const FVector& Point, const FVector& WallNormal, FAntiGravTransitionCandidate& OutTransition) const
{
    OutTransition.TargetFacing = -WallNormal;
    // The exact test fits wall normals snapped by GetSnappedSurfaceNormal, whose Z is exactly
    // zero; a tilted wall is refused.
    if (WallNormal.Dot(Up) != 0.0)
    {
        return false;
    }
    const double R = Capsule.Radius;
    const double M = Half(Capsule);
    const double F = Params.OutsideDistance;
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Capsule.Radius);
    const FVector S = Point + WallNormal * (2.0 * M);
    const FVector Top = S + Up * (R + F);
    Geom.Trace(S, Top, Sphere);
    // Anything in the way of the climb rules the roof out.
    if (Geom.GetRecord(Geom.Num() - 1).bBlockingHit)
    {
        return false;
    }
    const FHitResult A = Geom.GetTraceRecord(Geom.Num() - 1).Hit;
    // The start is 2M off the wall, so with R = 30 and M = 60 a sweep of 181 ends 61 behind the
    // wall's face.
    Geom.Trace(Top, Top - WallNormal * (2.0 * R + 2.0 * M + 1.0), Sphere);
    const FHitResult B = Geom.GetTraceRecord(Geom.Num() - 1).Hit;
    FHitResult Counted = B;
    // If the way over the top is free, a drop at its far end must find something, or there is no
    // roof behind the wall.
    if (!B.bBlockingHit)
    {
        Geom.Trace(B.TraceEnd, B.TraceEnd - Up * (R + F), Sphere);
        Counted = Geom.GetTraceRecord(Geom.Num() - 1).Hit;
        if (!Counted.bBlockingHit)
        {
            return false;
        }
    }
    if (Counted.bStartPenetrating)
    {
        return false;
    }
    const FVector G = Counted.Location;
    // The post is as tall as the whole climb including the sphere's ends, so that its sweep
    // towards the wall touches the rim wherever it lies within that height.
    const float HalfHeight = float((A.TraceEnd - A.TraceStart).Size()) * 0.5f + Capsule.Radius - 1.0f;
    const FVector Middle = (A.TraceStart + A.TraceEnd) * 0.5;
    if (!Geom.Trace(Middle, Middle - WallNormal * (B.TraceEnd - B.TraceStart).Size(), FCollisionShape::MakeCapsule(1.0f, HalfHeight)))
    {
        return false;
    }
    const FVector E = Geom.GetRecord(Geom.Num() - 1).ImpactPoint;
    // The place found must lie behind the rim and at least a radius from it, or the character
    // would hang over the edge.
    if ((G - E).Dot(WallNormal) >= 0.0 || (G - E).Size() < R)
    {
        return false;
    }
    const FVector Start = NearestOnLine(B.TraceStart, B.TraceEnd, E) - WallNormal * (double(LedgeProbeRadius) + R + 1.0);
    Geom.Trace(Start, Start - Up * (R + F), Sphere);
    OutTransition.TargetRecordIndex = Geom.Num() - 1;
    return CheckAntiGravFloor(Geom, Capsule, Geom.Num() - 1, OutTransition.TargetPoint, OutTransition.TargetNormal);
}

// Sorts an aimed spot on a surface into roof, plain surface or unusable, asking for the roof
// first. The result must be read together with OutTransition, as a return of Failure can still
// come with a filled candidate.
EQuillstoneAntiGravTransitionType UQSCharacterAntiGravComponent::TestAimTransition(FOstraGeomProcessor& Geom, const FCollisionShape& Capsule, int32 Index,
                                                                                   const FAntiGravAimTransitionParams& Params,
                                                                                   const FVector& TargetLocation, const FVector& TargetNormal,
                                                                                   FAntiGravTransitionCandidate& OutTransition) const
{
    if (TestOutsideRoof(Geom, Capsule, {Params.RoofSnappingDistance, 0.0f, Params.RoofCornerTestFlags}, TargetLocation, TargetNormal, OutTransition))
    {
        return EQuillstoneAntiGravTransitionType::OutsideRoof;
    }
    FAntiGravTransitionCandidate Ground;
    // Only TestCorner's inside branch can yield InsideGround. The ground candidate is then handed
    // out although the aimed spot itself is reported as Failure.
    if (TestCorner(Geom, Capsule, TargetLocation, TargetNormal, FVector(0, 0, -1), {0.0f, Params.GroundCornerDistance + 1.0f, Params.GroundTestFlags},
                   Ground) == EQuillstoneAntiGravTransitionType::InsideGround)
    {
        OutTransition = Ground;
        return EQuillstoneAntiGravTransitionType::Failure;
    }
    std::vector<int32> Blocked;
    const FOstraGeomFloorTestParams Landing{FloorRadius, LedgeProbeRadius, AntiGravMaxSlopeHeight,
                                            FOstraGeomFloorTestFlags::FromBits(Params.AimTestFlags.ToBits() & 3)};
    return Geom.ProbeFloorEdges(Capsule, TargetLocation, TargetNormal, Index, Landing, Up, Blocked) == 0 ? EQuillstoneAntiGravTransitionType::NoTransition
                                                                                                            : EQuillstoneAntiGravTransitionType::Failure;
}
