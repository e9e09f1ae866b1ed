/*
 * Joins road paths and navmesh paths into one hybrid path. Points and their road information are
 * gathered in a splice, where neighbours that nearly coincide merge, and the positions of the two
 * road/mesh joins are noted. FillLocationsAndDistances has to run after the last point is added,
 * because the later steps address the splice by horizontal distance along it. FillFromSplice then
 * copies the splice into the navigation path, either as it stands or with the joins rounded inside
 * transition windows. One builder replaces a stretch of a finished mesh path, the other searches
 * mesh legs to and from the road.
 */
#include "OstraRoadsHybridPath.h"

#include "Framework/CollisionQueries.h"
#include "Framework/Controller.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Navigation/NavigationData.h"
#include "Navigation/RecastNavMesh.h"
#include "OstraRoadsAgentInterface.h"
#include "OstraRoadsNavMeshAreas.h"
#include "OstraRoadsUtils.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Slack for comparing distances along a path, and the shortest step that is still divided by when
// interpolating.
constexpr float DistanceTolerance = 1e-4f;
// How far outside a window the path is sampled to learn the direction in which it arrives and
// leaves.
constexpr float HintDistance = 200.0f;
// Each level halves the section again: depth 1 gives one corner between the ends, depth 2 up to
// three, so five points at most.
constexpr int32 SmoothingDepth = 2;
// The only flags that a merged joint takes over from its second point.
constexpr uint8 JointBits = EOstraRoadsPointFlags::OnRoad | EOstraRoadsPointFlags::InLanes;
// The low five bits are rebuilt when AppendPathPoint merges two points; higher bits stay as the
// earlier point had them.
constexpr uint8 RoadBits = 0x1F;
// Segment index -1 stands for no road segment, so a merge can fill it in from a road point.
const FOstraRoadsPointInfo NavMeshInfo{-1, EOstraRoadsPointFlags::NavMesh};

// Height is ignored, so points directly above one another count as near. Squared values are
// compared to save the square root.
bool IsNearHorizontally(const FVector& A, const FVector& B)
{
    return FVector::DistSquared2D(A, B) <= OstraRoads::HybridMergeDistance * OstraRoads::HybridMergeDistance;
}

std::span<const FVector> AsSpan(const FOstraPolyline& Polyline) { return {Polyline.begin(), Polyline.end()}; }
std::span<const float> AsSpan(const TInlineArray<float, 64>& Distances) { return {Distances.begin(), Distances.end()}; }

// Each window polyline as path points: the first takes the information at the window's start, the last the one at
// its end, every other one the two merged.
void AppendWindowPoints(const FOstraHybridPathSplice& Splice, const FOstraPolyline& Window, float A, float B, std::vector<FNavPathPoint>& OutPoints,
                        std::vector<FOstraRoadsPointInfo>& OutInfos)
{
    // Only the road information is wanted from the two lookups; the points themselves come from
    // the window.
    FNavPathPoint Ignored;
    FOstraRoadsPointInfo AtA, AtB;
    OstraRoads::PointAndRoadInfoAtDistance(Splice, A, Ignored, AtA);
    OstraRoads::PointAndRoadInfoAtDistance(Splice, B, Ignored, AtB);
    const FOstraRoadsPointInfo Between = OstraRoads::MergeJointInfo(AtA, AtB);
    for (int32 Index = 0; Index < Window.Num(); ++Index)
    {
        // A window of five points gets AtA, three times Between, then AtB.
        const FOstraRoadsPointInfo& Info = Index == 0 ? AtA : Index + 1 == Window.Num() ? AtB : Between;
        OstraRoads::AppendPathPoint(OutPoints, OutInfos, FNavPathPoint(Window[Index]), Info);
    }
}

// A mesh search of the query from Start to End with the filter.
FPathFindingResult SearchLeg(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query, const std::shared_ptr<const FNavigationQueryFilter>& Filter,
                             const FVector& Start, const FVector& End)
{
    // The endpoints and filter are changed on a copy, so the caller's query can serve for the next
    // leg too.
    FPathFindingQuery Leg = OstraRoads::CopyQueryWithEndpoints(Query, Start, End);
    Leg.QueryFilter = Filter;
    return ARecastNavMesh::FindPath(AgentProperties, Leg);
}

// A new road record for the query, carrying its data.
std::shared_ptr<FOstraRoadsNavigationPath> MakeHybridRecord(const ANavigationData& NavData, const FPathFindingQuery& Query)
{
    std::shared_ptr<FOstraRoadsNavigationPath> Path = OstraRoads::CreateOrReuseRoadPath(NavData, Query);
    Path->SetQueryData(&NavData, Query.Querier.Get(), Query.NavDataFlags);
    return Path;
}
} // namespace

// Join indices of -1 mean that no join was recorded, and MakeTransitionWindows then makes no
// windows.
void FOstraHybridPathSplice::Reset()
{
    Points.clear();
    PointInfos.clear();
    Locations.Reset();
    Distances.Reset();
    SpliceStartIndex = -1;
    SpliceEndIndex = -1;
}

// Rebuilds both arrays from Points. Call it after the last change to Points: a distance count that
// differs from the point count makes PointAndRoadInfoAtDistance return defaults and
// ApplyTransitionWindows skip the smoothing.
void FOstraHybridPathSplice::FillLocationsAndDistances()
{
    Locations.Reset();
    for (const FNavPathPoint& Point : Points)
    {
        Locations.Add(Point.Location);
    }
    OstraRoads::AccumulateDistances(AsSpan(Locations), Distances);
}

namespace OstraRoads
{
// Gives the running horizontal length at each point, starting at 0 and never falling. Points
// (0,0), (300,0), (300,400) give 0, 300, 700. Climbing adds nothing.
void AccumulateDistances(std::span<const FVector> Points, TInlineArray<float, 64>& OutDistances)
{
    OutDistances.Reset();
    float Total = 0.0f;
    for (size_t Index = 0; Index < Points.size(); ++Index)
    {
        if (Index > 0)
        {
            Total += float(FVector::Dist2D(Points[Index - 1], Points[Index]));
        }
        OutDistances.Add(Total);
    }
}

// Angle at B between the horizontal directions A to B and B to C: 0 is straight on, 180 a full
// reversal. (0,0), (100,0), (100,100) gives 90. If either leg has almost no length there is no
// direction to compare, and the turn counts as 0.
double TurnAngleDegrees(const FVector& A, const FVector& B, const FVector& C)
{
    const FVector AB(B.X - A.X, B.Y - A.Y, 0.0);
    const FVector BC(C.X - B.X, C.Y - B.Y, 0.0);
    if (AB.SizeSquared() <= 1e-8 || BC.SizeSquared() <= 1e-8)
    {
        return 0.0;
    }
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    const double Dot = std::clamp(AB.GetSafeNormal().Dot(BC.GetSafeNormal()), -1.0, 1.0);
    return std::acos(Dot) * 57.29577951308232;
}

// Distance is clamped to the polyline. With distances 0, 300, 700 for (0,0), (300,0), (300,400),
// asking for 400 finds the last step, T is 100 / 400 = 0.25, and the result is (300,100). Height
// is interpolated by the same T, although the distances are horizontal.
FVector PolylinePointAtDistance(std::span<const FVector> Points, std::span<const float> Distances, float Distance)
{
    if (Points.empty() || Points.size() != Distances.size())
    {
        return Points.empty() ? FVector() : Points.front();
    }
    const float X = std::clamp(Distance, 0.0f, Distances.back());
    for (size_t Index = 0; Index < Points.size(); ++Index)
    {
        // Distances never fall, so the first entry that reaches X closes the step containing it.
        if (Distances[Index] >= X)
        {
            // A step of almost no horizontal length returns its end point, which avoids dividing
            // by nearly zero.
            if (Index == 0 || Distances[Index] - Distances[Index - 1] <= DistanceTolerance)
            {
                return Points[Index];
            }
            const double T = (X - Distances[Index - 1]) / (Distances[Index] - Distances[Index - 1]);
            return Points[Index - 1] + (Points[Index] - Points[Index - 1]) * T;
        }
    }
    return Points.back();
}

// Cuts out the part between two distances, with interpolated points at both cuts. With the
// distances 0, 300, 700 above, 100 to 500 gives (100,0), (300,0), (300,200). Valid input yields at
// least two points, which coincide if the range is empty; empty or mismatched input yields none.
void ExtractPolyline(std::span<const FVector> Points, std::span<const float> Distances, float From, float To, FOstraPolyline& OutPolyline)
{
    OutPolyline.Reset();
    if (Points.empty() || Points.size() != Distances.size())
    {
        return;
    }
    const float Start = std::clamp(From, 0.0f, Distances.back());
    // Clamping To from below by Start turns a reversed range into an empty one.
    const float End = std::clamp(To, Start, Distances.back());
    OutPolyline.Add(PolylinePointAtDistance(Points, Distances, Start));
    for (size_t Index = 0; Index < Points.size(); ++Index)
    {
        // Strict comparisons leave out vertices lying exactly on a cut, which the cut points
        // already cover.
        if (Distances[Index] > Start && Distances[Index] < End)
        {
            OutPolyline.Add(Points[Index]);
        }
    }
    OutPolyline.Add(PolylinePointAtDistance(Points, Distances, End));
}

// Of two near points the earlier one stays, so a polyline's start is never displaced by what
// follows.
void AppendPolylinePoint(FOstraPolyline& Polyline, const FVector& Point)
{
    if (Polyline.IsEmpty() || !IsNearHorizontally(Polyline[Polyline.Num() - 1], Point))
    {
        Polyline.Add(Point);
    }
}

// Adds a point, or merges it into the last one when they nearly coincide, and returns the index
// that now stands for it. Callers need that index for the joins, since merging makes splice
// positions differ from source positions.
int32 AppendSplicePoint(FOstraHybridPathSplice& Splice, const FNavPathPoint& Point, const FOstraRoadsPointInfo& Info)
{
    if (!Splice.Points.empty() && IsNearHorizontally(Splice.Points.back().Location, Point.Location))
    {
        FNavPathPoint& Last = Splice.Points.back();
        // The earlier location stays but the later node, flags and information win. A road point
        // thus takes over the mesh point before it, and a mesh point the road point before it.
        Last.NodeRef = Point.NodeRef;
        Last.Flags = Point.Flags;
        Splice.PointInfos.back() = Info;
        return int32(Splice.Points.size()) - 1;
    }
    FNavPathPoint Added = Point;
    // The link id is cleared on the copy; a merge needs no such step, because it keeps the id of
    // the point already in the splice.
    Added.CustomLinkId = 0;
    Splice.Points.push_back(Added);
    Splice.PointInfos.push_back(Info);
    return int32(Splice.Points.size()) - 1;
}

// Merges by the opposite rule to AppendSplicePoint: the earlier point keeps what it has, and the
// later one only fills in a missing node, flags or segment.
void AppendPathPoint(std::vector<FNavPathPoint>& Points, std::vector<FOstraRoadsPointInfo>& Infos, const FNavPathPoint& Point, const FOstraRoadsPointInfo& Info)
{
    if (!Points.empty() && IsNearHorizontally(Points.back().Location, Point.Location))
    {
        FNavPathPoint& Last = Points.back();
        Last.NodeRef = Last.NodeRef != INVALID_NAVNODEREF ? Last.NodeRef : Point.NodeRef;
        Last.Flags = Last.Flags != 0 ? Last.Flags : Point.Flags;
        FOstraRoadsPointInfo& Merged = Infos.back();
        Merged.SegmentIndex = Merged.SegmentIndex != -1 ? Merged.SegmentIndex : Info.SegmentIndex;
        constexpr uint8 Kept = EOstraRoadsPointFlags::OnRoad | EOstraRoadsPointFlags::InLanes | EOstraRoadsPointFlags::NavMesh;
        // The low five bits are cleared, then the three Kept flags are set if either point has
        // them. An OnRoad point merged with a NavMesh point carries both flags.
        Merged.PointFlags = uint8((Merged.PointFlags & ~RoadBits) | ((Merged.PointFlags | Info.PointFlags) & Kept));
        return;
    }
    Points.push_back(Point);
    Infos.push_back(Info);
}

// Replaces the mesh points after FirstIndex up to and including LastIndex with the road. With ten
// mesh points, FirstIndex 2 and LastIndex 6, the splice holds mesh points 0 to 2, the road, then
// mesh points 7 to 9. The joins are the places of mesh points 2 and 7. If LastIndex is the last
// mesh point, SpliceEndIndex stays -1.
void SpliceRoadPath(const FNavigationPath& MeshPath, const FOstraRoadsNavigationPath& RoadPath, int32 FirstIndex, int32 LastIndex, FOstraHybridPathSplice& OutSplice)
{
    OutSplice.Reset();
    const int32 NumMesh = int32(MeshPath.PathPoints.size());
    OutSplice.Points.reserve(size_t(NumMesh) + RoadPath.PathPoints.size() + 2);
    OutSplice.PointInfos.reserve(OutSplice.Points.capacity());
    for (int32 Index = 0; Index <= FirstIndex && Index < NumMesh; ++Index)
    {
        const int32 At = AppendSplicePoint(OutSplice, MeshPath.PathPoints[size_t(Index)], NavMeshInfo);
        if (Index == FirstIndex)
        {
            OutSplice.SpliceStartIndex = At;
        }
    }
    // Both arrays are read with one index, so the shorter one sets the limit.
    const size_t NumRoad = std::min(RoadPath.PathPoints.size(), RoadPath.RoadPointInfos.size());
    for (size_t Index = 0; Index < NumRoad; ++Index)
    {
        AppendSplicePoint(OutSplice, RoadPath.PathPoints[Index], RoadPath.RoadPointInfos[Index]);
    }
    for (int32 Index = std::max(LastIndex + 1, 0); Index < NumMesh; ++Index)
    {
        const int32 At = AppendSplicePoint(OutSplice, MeshPath.PathPoints[size_t(Index)], NavMeshInfo);
        if (Index == LastIndex + 1)
        {
            OutSplice.SpliceEndIndex = At;
        }
    }
    OutSplice.FillLocationsAndDistances();
}

// Places one window after the start join and one before the end join, each at most
// TransitionWindowLength long.
void MakeTransitionWindows(const FOstraHybridPathSplice& Splice, FOstraHybridTransitionWindows& OutWindows)
{
    OutWindows = FOstraHybridTransitionWindows();
    const int32 Num = Splice.Distances.Num();
    if (Splice.SpliceStartIndex < 0 || Splice.SpliceStartIndex >= Num || Splice.SpliceEndIndex < 0 || Splice.SpliceEndIndex >= Num)
    {
        return;
    }
    OutWindows.StartDistance = Splice.Distances[Splice.SpliceStartIndex];
    OutWindows.EndDistance = Splice.Distances[Splice.SpliceEndIndex];
    // Neither window may cross the middle, so they cannot overlap on a short road. With joins at
    // 1000 and 1400, the entry window ends at 1200 at the latest and the exit window starts no
    // earlier than 1200.
    const float Middle = 0.5f * (OutWindows.StartDistance + OutWindows.EndDistance);
    OutWindows.EntryWindowEnd = std::min(OutWindows.StartDistance + TransitionWindowLength, Middle);
    OutWindows.ExitWindowStart = std::max(OutWindows.EndDistance - TransitionWindowLength, Middle);
    // Both windows are smoothed from the same unchanged splice, so neither result depends on the
    // other.
    SmoothTransitionWindow(Splice, OutWindows.StartDistance, OutWindows.EntryWindowEnd, OutWindows.EntryPolyline);
    SmoothTransitionWindow(Splice, OutWindows.ExitWindowStart, OutWindows.EndDistance, OutWindows.ExitPolyline);
}

// Leaves OutPolyline empty when the window is too short or the splice unfit;
// ApplyTransitionWindows reads fewer than two points as no smoothing here.
void SmoothTransitionWindow(const FOstraHybridPathSplice& Splice, float A, float B, FOstraPolyline& OutPolyline)
{
    OutPolyline.Reset();
    if (Splice.Locations.Num() < 2 || Splice.Locations.Num() != Splice.Distances.Num() || B - A < MinTransitionWindowLength)
    {
        return;
    }
    FOstraPolyline Section;
    ExtractPolyline(AsSpan(Splice.Locations), AsSpan(Splice.Distances), A, B, Section);
    if (Section.Num() < 2)
    {
        return;
    }
    const float Total = Splice.Distances[Splice.Distances.Num() - 1];
    // The hints are clamped to the path. Where a window touches an end of the path, the hint falls
    // on the window's own end and the turn there counts as 0.
    const FVector Before = PolylinePointAtDistance(AsSpan(Splice.Locations), AsSpan(Splice.Distances), std::max(A - HintDistance, 0.0f));
    const FVector After = PolylinePointAtDistance(AsSpan(Splice.Locations), AsSpan(Splice.Distances), std::min(B + HintDistance, Total));
    SmoothCorner(AsSpan(Section), Section[0], Section[Section.Num() - 1], Before, After, SmoothingDepth, OutPolyline);
}

// Replaces Section with a line from Start to End through a chosen corner, then refines each half
// until Depth runs out. Section only supplies the halfway point and the hints for the halves; its
// other vertices do not reach the output. Start and End need not be the ends of Section: in the
// recursion, one of them is the moved corner.
void SmoothCorner(std::span<const FVector> Section, const FVector& Start, const FVector& End, const FVector& HintBefore, const FVector& HintAfter,
                  int32 Depth, FOstraPolyline& OutPolyline)
{
    OutPolyline.Reset();
    AppendPolylinePoint(OutPolyline, Start);
    // With no depth left or too little length, the result is the straight line from Start to End.
    if (Depth <= 0 || Section.size() < 2)
    {
        AppendPolylinePoint(OutPolyline, End);
        return;
    }
    TInlineArray<float, 64> Distances;
    AccumulateDistances(Section, Distances);
    const float Length = Distances[Distances.Num() - 1];
    if (Length < MinTransitionWindowLength)
    {
        AppendPolylinePoint(OutPolyline, End);
        return;
    }
    FOstraPolyline FirstHalf, SecondHalf;
    // The halves share the midpoint: it is the last point of FirstHalf and the first of
    // SecondHalf.
    ExtractPolyline(Section, AsSpan(Distances), 0.0f, 0.5f * Length, FirstHalf);
    ExtractPolyline(Section, AsSpan(Distances), 0.5f * Length, Length, SecondHalf);
    if (FirstHalf.Num() < 2 || SecondHalf.Num() < 2)
    {
        AppendPolylinePoint(OutPolyline, End);
        return;
    }
    // The corner point moves from the middle of the section towards the chord's middle, as far as keeps both
    // turns smallest.
    const FVector M = FirstHalf[FirstHalf.Num() - 1];
    const FVector ChordMiddle = (Start + End) * 0.5;
    constexpr int32 NumCandidates = 9;
    std::array<FVector, NumCandidates> Candidates;
    std::array<double, NumCandidates> Worst{}, Sum{};
    double BestWorst = std::numeric_limits<double>::max();
    for (int32 Index = 0; Index < NumCandidates; ++Index)
    {
        // The factor runs from 0 to 0.4 in steps of 0.05. If the chord's middle is 100 away from
        // M, candidate 0 is M itself and candidate 8 lies 40 towards the chord.
        Candidates[size_t(Index)] = M + (ChordMiddle - M) * (Index * 0.125 * 0.4);
        // Only the turns at Start and End are judged, against the path outside the section; the
        // turn at the candidate itself is not weighed.
        const double Alpha = TurnAngleDegrees(HintBefore, Start, Candidates[size_t(Index)]);
        const double Beta = TurnAngleDegrees(Candidates[size_t(Index)], End, HintAfter);
        Worst[size_t(Index)] = std::max(Alpha, Beta);
        Sum[size_t(Index)] = Alpha + Beta;
        BestWorst = std::min(BestWorst, Worst[size_t(Index)]);
    }
    // The sum decides among candidates whose larger turn is equally good: turns of 30 and 10 beat
    // 30 and 30. It needs its own pass, because BestWorst is known only after all candidates are
    // measured.
    double BestSum = std::numeric_limits<double>::max();
    for (int32 Index = 0; Index < NumCandidates; ++Index)
    {
        if (Worst[size_t(Index)] <= BestWorst + 1e-4)
        {
            BestSum = std::min(BestSum, Sum[size_t(Index)]);
        }
    }
    int32 Best = -1;
    double BestDistance = std::numeric_limits<double>::max();
    for (int32 Index = 0; Index < NumCandidates; ++Index)
    {
        if (Worst[size_t(Index)] <= BestWorst + 1e-4 && Sum[size_t(Index)] <= BestSum + 1e-4)
        {
            // Remaining ties go to the candidate nearest M, which departs least from the given
            // path.
            const double Distance = FVector::DistSquared2D(Candidates[size_t(Index)], M);
            if (Distance < BestDistance)
            {
                BestDistance = Distance;
                Best = Index;
            }
        }
    }
    // With finite coordinates Best is set by now, as the candidate that supplied BestSum passes
    // both tests.
    const FVector Corner = Candidates[size_t(Best)];
    if (Depth == 1)
    {
        AppendPolylinePoint(OutPolyline, Corner);
        AppendPolylinePoint(OutPolyline, End);
        return;
    }
    FOstraPolyline First, Second;
    // Each half takes its inner hint from the section's next vertex across the midpoint, so the
    // turn at the shared corner is judged against the path on the other side.
    SmoothCorner(AsSpan(FirstHalf), Start, Corner, HintBefore, SecondHalf[1], Depth - 1, First);
    SmoothCorner(AsSpan(SecondHalf), Corner, End, FirstHalf[FirstHalf.Num() - 2], HintAfter, Depth - 1, Second);
    for (const FVector& Point : First)
    {
        AppendPolylinePoint(OutPolyline, Point);
    }
    // Second begins with the corner that ended First; AppendPolylinePoint drops the repeat.
    for (const FVector& Point : Second)
    {
        AppendPolylinePoint(OutPolyline, Point);
    }
}

// Information for a place between two points. The order matters: Info keeps its segment if it has
// one, while Other gives a segment only where that is missing, and only its JointBits. A NavMesh
// point without a segment merged with an OnRoad point of segment 5 gives segment 5 and OnRoad.
FOstraRoadsPointInfo MergeJointInfo(const FOstraRoadsPointInfo& Info, const FOstraRoadsPointInfo& Other)
{
    FOstraRoadsPointInfo Merged = Info;
    if (Merged.SegmentIndex == -1)
    {
        Merged.SegmentIndex = Other.SegmentIndex;
    }
    // These flags are removed even if both points carry them, so an in-between place is not marked
    // as a way point or virtual node.
    constexpr uint8 Cleared = EOstraRoadsPointFlags::WayPoint | EOstraRoadsPointFlags::VirtualNode | EOstraRoadsPointFlags::NavMesh;
    Merged.PointFlags = uint8((Info.PointFlags | (Other.PointFlags & JointBits)) & ~Cleared);
    return Merged;
}

// Looks up a place on the splice by distance, clamped to its length. At a splice point it returns
// that point whole, with node and flags; between two points it returns a bare interpolated
// location with merged information.
void PointAndRoadInfoAtDistance(const FOstraHybridPathSplice& Splice, float Distance, FNavPathPoint& OutPoint, FOstraRoadsPointInfo& OutInfo)
{
    const int32 Num = int32(Splice.Points.size());
    if (Num == 0 || Num != Splice.Distances.Num() || Splice.PointInfos.size() != Splice.Points.size())
    {
        OutPoint = FNavPathPoint();
        OutInfo = FOstraRoadsPointInfo();
        return;
    }
    const float X = std::clamp(Distance, 0.0f, Splice.Distances[Num - 1]);
    for (int32 Index = 0; Index < Num; ++Index)
    {
        // Exact hits are sought first, so a lookup at a join returns the join's own data. Among
        // points at the same distance, the first wins.
        if (std::abs(Splice.Distances[Index] - X) <= DistanceTolerance)
        {
            OutPoint = Splice.Points[size_t(Index)];
            OutInfo = Splice.PointInfos[size_t(Index)];
            return;
        }
    }
    for (int32 Index = 1; Index < Num; ++Index)
    {
        if (Splice.Distances[Index] > X)
        {
            const float D0 = Splice.Distances[Index - 1], D1 = Splice.Distances[Index];
            const FVector& A = Splice.Points[size_t(Index) - 1].Location;
            const FVector& B = Splice.Points[size_t(Index)].Location;
            OutPoint = FNavPathPoint(D1 - D0 <= DistanceTolerance ? A : A + (B - A) * ((X - D0) / (D1 - D0)));
            OutInfo = MergeJointInfo(Splice.PointInfos[size_t(Index) - 1], Splice.PointInfos[size_t(Index)]);
            return;
        }
    }
    OutPoint = Splice.Points.back();
    OutInfo = Splice.PointInfos.back();
}

// Rebuilds the path in order of distance: original points up to the start join, the entry curve,
// originals between the windows, the exit curve, originals from the end join on. With windows 1000
// to 1200 and 1800 to 2000, original points at 1100 or 1900 give way to the curves. Points on a
// window's edge may be offered twice, and AppendPathPoint merges them.
void ApplyTransitionWindows(const FOstraHybridPathSplice& Splice, const FOstraHybridTransitionWindows& Windows, std::vector<FNavPathPoint>& OutPoints,
                            std::vector<FOstraRoadsPointInfo>& OutInfos)
{
    OutPoints.clear();
    OutInfos.clear();
    const bool bEntry = Windows.EntryPolyline.Num() > 1;
    const bool bExit = Windows.ExitPolyline.Num() > 1;
    // With nothing to smooth, or arrays that do not match, the splice is passed on unchanged.
    if ((!bEntry && !bExit) || Splice.Distances.Num() != int32(Splice.Points.size()) || Splice.PointInfos.size() != Splice.Points.size())
    {
        OutPoints = Splice.Points;
        OutInfos = Splice.PointInfos;
        return;
    }
    OutPoints.reserve(Splice.Points.size() + size_t(Windows.EntryPolyline.Num() + Windows.ExitPolyline.Num()));
    OutInfos.reserve(OutPoints.capacity());
    const int32 Num = int32(Splice.Points.size());
    const auto Add = [&](int32 Index) { AppendPathPoint(OutPoints, OutInfos, Splice.Points[size_t(Index)], Splice.PointInfos[size_t(Index)]); };
    for (int32 Index = 0; Index < Num && Splice.Distances[Index] <= Windows.StartDistance + DistanceTolerance; ++Index)
    {
        Add(Index);
    }
    if (bEntry)
    {
        AppendWindowPoints(Splice, Windows.EntryPolyline, Windows.StartDistance, Windows.EntryWindowEnd, OutPoints, OutInfos);
    }
    for (int32 Index = 0; Index < Num && Splice.Distances[Index] <= Windows.ExitWindowStart + DistanceTolerance; ++Index)
    {
        // The tolerance keeps a point sitting exactly on the window's edge from being lost to
        // rounding.
        if (Splice.Distances[Index] >= Windows.EntryWindowEnd - DistanceTolerance)
        {
            Add(Index);
        }
    }
    if (bExit)
    {
        AppendWindowPoints(Splice, Windows.ExitPolyline, Windows.ExitWindowStart, Windows.EndDistance, OutPoints, OutInfos);
    }
    for (int32 Index = 0; Index < Num; ++Index)
    {
        if (Splice.Distances[Index] >= Windows.EndDistance - DistanceTolerance)
        {
            Add(Index);
        }
    }
}

void FillFromSplice(const FOstraHybridPathSplice& Splice, bool bSmoothing, FOstraRoadsNavigationPath& OutPath)
{
    if (bSmoothing)
    {
        FOstraHybridTransitionWindows Windows;
        MakeTransitionWindows(Splice, Windows);
        ApplyTransitionWindows(Splice, Windows, OutPath.PathPoints, OutPath.RoadPointInfos);
        return;
    }
    OutPath.PathPoints = Splice.Points;
    OutPath.RoadPointInfos = Splice.PointInfos;
}

// Puts RoadPath in place of a stretch of the finished mesh path. If there is no mesh path,
// RoadPath is not a road path, or the indices are -1 or reversed, the mesh result is returned as
// it came.
FPathFindingResult BuildHybridPathFromNavMeshPath(const ANavigationData& NavData, const FPathFindingQuery& Query, const FPathFindingResult& MeshResult,
                                                  const std::shared_ptr<FNavigationPath>& RoadPath, int32 FirstIndex, int32 LastIndex, bool bSmoothing)
{
    const FOstraRoadsNavigationPath* Road = RoadPath ? RoadPath->CastPath<FOstraRoadsNavigationPath>() : nullptr;
    if (!MeshResult.Path || !Road || FirstIndex == -1 || LastIndex == -1 || LastIndex < FirstIndex)
    {
        return MeshResult;
    }
    FOstraHybridPathSplice Splice;
    SpliceRoadPath(*MeshResult.Path, *Road, FirstIndex, LastIndex, Splice);
    FPathFindingQuery ForRecord = Query;
    // The query may name one of the two source paths as the one to fill. Clearing that on the copy
    // keeps the hybrid from being written into a path its holders still use.
    if (ForRecord.PathInstanceToFill == MeshResult.Path || ForRecord.PathInstanceToFill == RoadPath)
    {
        ForRecord.PathInstanceToFill.reset();
    }
    std::shared_ptr<FOstraRoadsNavigationPath> Hybrid = MakeHybridRecord(NavData, ForRecord);
    FillFromSplice(Splice, bSmoothing, *Hybrid);
    FPathFindingResult Result(ENavigationQueryResult::Success);
    // The splice does not extend a mesh path that stops short of its goal, so the result is Fail
    // unless the query allows partial paths. The hybrid is attached either way.
    if (MeshResult.Result != ENavigationQueryResult::Error && MeshResult.Path->IsPartial() && !Query.bAllowPartialPaths)
    {
        Result.Result = ENavigationQueryResult::Fail;
    }
    Result.Path = Hybrid;
    return Result;
}

// Builds mesh leg, road, mesh leg: from the query's start to the first road point, and from the
// last road point to Goal. Apart from the final size check, a false return leaves OutResult
// untouched.
bool BuildHybridPathAroundRoadPath(const ANavigationData& NavData, const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query,
                                   const std::shared_ptr<const FNavigationQueryFilter>& Filter, const std::shared_ptr<FNavigationPath>& RoadPath,
                                   const FVector& Goal, bool bSmoothing, FPathFindingResult& OutResult)
{
    const FOstraRoadsNavigationPath* Road = RoadPath ? RoadPath->CastPath<FOstraRoadsNavigationPath>() : nullptr;
    if (!Query.Querier.Get() || !Road || Road->PathPoints.empty() || Road->RoadPointInfos.empty())
    {
        return false;
    }
    const FPathFindingResult LegA = SearchLeg(AgentProperties, Query, Filter, Query.StartLocation, Road->PathPoints.front().Location);
    const FPathFindingResult LegB = SearchLeg(AgentProperties, Query, Filter, Road->PathPoints.back().Location, Goal);
    const auto Counts = [](const FPathFindingResult& Leg) {
        return (Leg.Path && !Leg.Path->IsPartial()) || Leg.Result == ENavigationQueryResult::Error;
    };
    if (!Counts(LegA) || !Counts(LegB))
    {
        return false;
    }
    FOstraHybridPathSplice Splice;
    if (LegA.Path)
    {
        for (const FNavPathPoint& Point : LegA.Path->PathPoints)
        {
            AppendSplicePoint(Splice, Point, NavMeshInfo);
        }
    }
    const size_t NumRoad = std::min(Road->PathPoints.size(), Road->RoadPointInfos.size());
    for (size_t Index = 0; Index < NumRoad; ++Index)
    {
        const int32 At = AppendSplicePoint(Splice, Road->PathPoints[Index], Road->RoadPointInfos[Index]);
        // Here the joins are the road's own first and last points, not the mesh points beside them
        // as in SpliceRoadPath. A road of one point sets both to the same index.
        if (Index == 0)
        {
            Splice.SpliceStartIndex = At;
        }
        if (Index + 1 == NumRoad)
        {
            Splice.SpliceEndIndex = At;
        }
    }
    if (LegB.Path)
    {
        // The leg's first point is skipped because the search began at the last road point;
        // merging it would overwrite that point's road information with NavMeshInfo.
        for (size_t Index = 1; Index < LegB.Path->PathPoints.size(); ++Index)
        {
            AppendSplicePoint(Splice, LegB.Path->PathPoints[Index], NavMeshInfo);
        }
    }
    Splice.FillLocationsAndDistances();
    if (Splice.Points.size() <= 1 || Splice.SpliceStartIndex < 0 || Splice.SpliceEndIndex < 0)
    {
        return false;
    }
    FPathFindingQuery ForRecord = Query;
    if (ForRecord.PathInstanceToFill == RoadPath)
    {
        ForRecord.PathInstanceToFill.reset();
    }
    std::shared_ptr<FOstraRoadsNavigationPath> Hybrid = MakeHybridRecord(NavData, ForRecord);
    FillFromSplice(Splice, bSmoothing, *Hybrid);
    OutResult = FPathFindingResult(ENavigationQueryResult::Success);
    OutResult.Path = Hybrid;
    return Hybrid->PathPoints.size() > 1;
}

// Finds a new start on the mesh for a query that begins off it. True means OutLocation holds the
// start to use; false means no move is needed or none is possible, and OutLocation is not written.
bool ProjectStartForHybridPath(const ANavigationData& NavData, const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query, FVector& OutLocation)
{
    UWorld* World = NavData.GetWorld();
    if (!World)
    {
        return false;
    }
    const FVector Start = Query.StartLocation;
    FNavLocation Near;
    // A hit in the small box means the start is already close enough to the mesh, so there is
    // nothing to move.
    if (NavData.ProjectPoint(Start, Near, FVector(15, 15, 15), Query.QueryFilter.get()))
    {
        return false;
    }
    FNavLocation Projected;
    if (!NavData.ProjectPoint(Start, Projected, FVector(150, 150, 150), Query.QueryFilter.get()) || !Projected.HasNodeRef())
    {
        return false;
    }
    // The querier learns of the move whatever comes of it.
    UObject* Querier = const_cast<UObject*>(Query.Querier.Get());
    if (auto* Agent = Cast<IOstraRoadsAgentInterface>(Querier))
    {
        Agent->OnStartProjected();
    }
    // Tested after the callback, since agent code has just run and the world and navigation data
    // are used again below.
    if (World->bIsTearingDown || NavData.IsActorBeingDestroyed() || NavData.IsGarbage())
    {
        return false;
    }
    // The search box reaches further at its corners than along its axes: 120 off on both axes is
    // about 170 away. This trims it to a circle.
    if (FVector::Dist2D(Projected.Location, Start) > 150.0)
    {
        return false;
    }
    // The start moves almost only in height, so there is no sideways way to sweep.
    if (std::abs(Projected.Location.X - Start.X) <= 1.0 && std::abs(Projected.Location.Y - Start.Y) <= 1.0)
    {
        OutLocation = Projected.Location;
        return true;
    }
    // The sweep is level, raised above the start by half the agent's height but at least 20: an
    // agent 180 tall gives 90, one 30 tall gives 20. The radius is three quarters of the agent's,
    // but at least 30.
    const double Height = Start.Z + std::max(0.5 * AgentProperties.AgentHeight, 20.0);
    const float Radius = std::max(0.75f * AgentProperties.AgentRadius, 30.0f);
    FCollisionQueryParams Params(GetStartAdjustSweepTag());
    // The querier may be the actor itself or a controller; its own body must not count as an
    // obstacle.
    if (const auto* Actor = Cast<AActor>(Querier))
    {
        Params.AddIgnoredActor(Actor);
    }
    if (const auto* Controller = Cast<AController>(Querier))
    {
        Params.AddIgnoredActor(Controller->GetPawn());
    }
    // An obstacle on the way rejects the projection, so a start is not moved through a wall to
    // mesh on the far side.
    if (World->SweepTestByChannel(FVector(Start.X, Start.Y, Height), FVector(Projected.Location.X, Projected.Location.Y, Height), FQuat(),
                                  ECollisionChannel::ECC_Pawn, FCollisionShape::MakeSphere(Radius), Params))
    {
        return false;
    }
    OutLocation = Projected.Location;
    return true;
}
} // namespace OstraRoads
