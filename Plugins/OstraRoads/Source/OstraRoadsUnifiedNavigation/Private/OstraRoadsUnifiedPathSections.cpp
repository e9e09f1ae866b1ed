/*
 * Cuts a windowed path with section lines laid across it and finds the free stretches, the gaps,
 * on each line. BuildSections gathers sample distances, turns them into path points and hands them
 * to BuildSection, which crosses the line with region edges and walls, sorts the hits, groups them
 * into clusters and reads gaps from the way the clusters open. SubtractAgents then carves occupied
 * stretches out of those gaps. FindGapPath works on the finished sections, picking one gap in each
 * selected section for the cheapest way through. Sections are recycled through Spare so that their
 * arrays keep their storage between builds.
 */
#include "OstraRoadsUnifiedPathSections.h"

#include "Core/InlineArray.h"
#include "Core/PlatformTime.h"
#include "OstraRoadsUnifiedPathMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace OstraRoadsUnified
{
namespace
{
// Marks a gap that no route has reached yet. Infinity loses to every finite candidate and can be
// tested with a plain equality.
constexpr float NoCost = std::numeric_limits<float>::infinity();

using FSamples = TInlineArray<FOstraUnifiedPathSample, 24>;
// Written straight into the section's own array, whose storage outlives the frame.
using FHits = std::vector<FOstraUnifiedCrossingHit>;

// Z part of the cross product: zero for parallel vectors, which is how CrossEdge and CrossesWall
// recognise lines that have no single crossing point.
double Cross2D(const FVector& A, const FVector& B) { return A.X * B.Y - A.Y * B.X; }
double Dot2D(const FVector& A, const FVector& B) { return A.X * B.X + A.Y * B.Y; }

// Decides which kind survives when two samples merge in AddSample. A corner ranks highest because
// it carries its own direction, which a section on the bend needs.
int32 SamplePriority(uint8 Kind)
{
    switch (Kind)
    {
        case EOstraUnifiedSampleKind::Corner: return 3;
        case EOstraUnifiedSampleKind::BesideCorner: return 2;
        case EOstraUnifiedSampleKind::Agent:
        case EOstraUnifiedSampleKind::WallEnd: return 1;
        default: return 0;
    }
}

// Ranks hits that fall on the same spot: a region edge beats a wall, and a wall beats other
// sources. AddHit, OfferSideHit and BuildClusters share this order.
int32 SourcePriority(int32 Kind)
{
    if (Kind == EOstraUnifiedHitSource::RegionEdge)
        return 2;
    return Kind == EOstraUnifiedHitSource::Wall ? 1 : 0;
}

void AddSample(FSamples& Samples, const FOstraUnifiedPathSample& Sample)
{
    for (FOstraUnifiedPathSample& Existing : Samples)
    {
        if (std::abs(Existing.Distance - Sample.Distance) > 1.0f)
            continue;
        if (SamplePriority(Existing.Kind) < SamplePriority(Sample.Kind))
        {
            Existing.Kind = Sample.Kind;
            Existing.bHasDirection = Sample.bHasDirection;
            Existing.Direction = Sample.Direction;
        }
        else if (Sample.bHasDirection && !Existing.bHasDirection)
        {
            // The existing kind ranks at least as high and stays, but the direction would be lost
            // if it were not taken over here.
            Existing.bHasDirection = true;
            Existing.Direction = Sample.Direction;
        }
        return;
    }
    Samples.Add(Sample);
}

void AddSample(FSamples& Samples, float Distance, uint8 Kind) { AddSample(Samples, FOstraUnifiedPathSample{Distance, Kind, false, FVector()}); }

bool HasSampleWithin(const FSamples& Samples, float Distance, float Tolerance)
{
    return std::any_of(Samples.begin(), Samples.end(), [&](const FOstraUnifiedPathSample& Sample) { return std::abs(Sample.Distance - Distance) <= Tolerance; });
}

// Fills Out with ascending distances: the window's ends, the current path distance, the ends of
// the segments clipped to the window, and the multiples of Spacing inside them. Returns false for
// an invalid location, an inverted window or a spacing near zero, which could not be divided by or
// stepped with.
bool CollectRegularDistances(const FOstraUnifiedPathLocation& Location, float Spacing, TInlineArray<float, 24>& Out)
{
    if (!Location.IsValid() || Spacing <= 1.0e-4f || Location.WindowStart > Location.WindowEnd)
        return false;
    Out.Add(Location.WindowStart);
    Out.Add(Location.Distance);
    Out.Add(Location.WindowEnd);
    for (const FOstraUnifiedWindowSegment& Segment : Location.WindowSegments)
    {
        const float From = std::max(Segment.StartDistance, Location.WindowStart);
        const float To = std::min(Segment.EndDistance, Location.WindowEnd);
        if (From > To)
            continue;
        Out.Add(From);
        Out.Add(To);
        // Multiples are counted from distance zero of the path and not from the segment's start,
        // so samples stay at the same places while the window slides. A segment from 130 to 350
        // with a spacing of 100 gets 200 and 300.
        for (float Multiple = std::ceil(From / Spacing) * Spacing; Multiple < To; Multiple += Spacing)
            if (Multiple > From + 1.0f)
                Out.Add(Multiple);
    }
    // Neighbouring segments share an end and the window's ends often coincide with segment ends,
    // so duplicates are normal. After sorting, a value is compared with the one just before it,
    // whether that was kept or not: 100, 100.8 and 101.6 leave 100.
    std::sort(Out.begin(), Out.end());
    TInlineArray<float, 24> Kept;
    for (int32 Index = 0; Index < Out.Num(); ++Index)
        if (Index == 0 || Out[Index] - Out[Index - 1] > 1.0f)
            Kept.Add(Out[Index]);
    Out = Kept;
    return true;
}

// Adds a sample at each bend sharper than CornerAngle, and one on either side of it where no other
// sample is close. An angle near zero turns corner samples off, and a single segment has no bend
// to sample.
void AddCornerSamples(const FOstraUnifiedPathLocation& Location, const FOstraUnifiedSectionTuning& Tuning, FSamples& Samples)
{
    if (Location.WindowSegments.size() < 2 || Tuning.CornerAngle <= 1.0e-4f)
        return;
    const double MaxCosine = std::cos(double(Tuning.CornerAngle) * FMath::Pi / 180.0);
    const float Offset = std::max(Tuning.CornerOffset, 1.0f);
    const float Tolerance = std::max(Tuning.SampleMergeTolerance, 1.0f);
    for (size_t Index = 1; Index < Location.WindowSegments.size(); ++Index)
    {
        const FOstraUnifiedWindowSegment& Previous = Location.WindowSegments[Index - 1];
        const FOstraUnifiedWindowSegment& Current = Location.WindowSegments[Index];
        const FVector PreviousDirection = SafeNormal2D(Previous.Direction);
        const FVector CurrentDirection = SafeNormal2D(Current.Direction);
        // The cosine falls as the angle grows, so a cosine at or above the limit means too slight
        // a bend. With a CornerAngle of 30 degrees the limit is about 0.866, and a 20 degree bend,
        // about 0.94, is skipped. The clamp absorbs rounding just outside -1 to 1.
        if (PreviousDirection.IsZero() || CurrentDirection.IsZero() || std::clamp(Dot2D(PreviousDirection, CurrentDirection), -1.0, 1.0) >= MaxCosine)
            continue;
        const float PreviousEnd = std::min(Previous.EndDistance, Location.WindowEnd);
        const float PreviousStart = std::max(Previous.StartDistance, Location.WindowStart);
        const float Corner = std::max(PreviousEnd, PreviousStart);
        // The neighbours stay on their own segments and inside the window. With a corner at 500
        // and an offset of 60 they lie at 440 and 560, but if the previous segment starts at 470,
        // the first one moves to 470.
        const float Before = std::max(std::min(Corner - Offset, PreviousEnd), PreviousStart);
        const float After =
            std::max(std::min({Current.EndDistance, Location.WindowEnd, Corner + Offset}), std::max(Current.StartDistance, Location.WindowStart));
        // The sum of two unit vectors points along the bisector, so the section line cuts the bend
        // evenly: (1, 0) and (0, 1) give about (0.71, 0.71). For a full reversal the sum vanishes
        // and the direction after the bend is used.
        FVector Direction = SafeNormal2D(PreviousDirection + CurrentDirection);
        if (Direction.IsZero())
            Direction = CurrentDirection;
        AddSample(Samples, FOstraUnifiedPathSample{Corner, EOstraUnifiedSampleKind::Corner, true, Direction});
        // Clamping can push the neighbour onto the corner itself, in which case it adds nothing.
        // The tolerance applies to the neighbours alone; the corner sample is offered whatever
        // lies nearby.
        if (Before < Corner - 1.0f && !HasSampleWithin(Samples, Before, Tolerance))
            AddSample(Samples, Before, EOstraUnifiedSampleKind::BesideCorner);
        if (After > Corner + 1.0f && !HasSampleWithin(Samples, After, Tolerance))
            AddSample(Samples, After, EOstraUnifiedSampleKind::BesideCorner);
    }
}

// Looks up by the stored SegmentIndex, which is not the position in WindowSegments. The pointer
// leads into Location and is null when the window holds no such segment.
const FOstraUnifiedWindowSegment* WindowSegmentOf(const FOstraUnifiedPathLocation& Location, int32 SegmentIndex)
{
    for (const FOstraUnifiedWindowSegment& Segment : Location.WindowSegments)
        if (Segment.SegmentIndex == SegmentIndex)
            return &Segment;
    return nullptr;
}

// Samples the path at the near edge, centre and far edge of each agent close enough to touch a
// section line, so that sections fall where the agent narrows the way. Agents with a radius of 1
// or less are ignored, as they are in SubtractAgents.
void AddAgentSamples(const FOstraUnifiedPathLocation& Location, const FOstraUnifiedNearbyAgents& Agents, const FOstraUnifiedSectionTuning& Tuning, FSamples& Samples)
{
    for (const FOstraUnifiedNearbyAgent& Agent : Agents.Agents)
    {
        const float Radius = Agent.OccupancyRadius;
        if (Radius <= 1.0f)
            continue;
        FVector Projected;
        float Distance = 0.0f;
        int32 SegmentIndex = -1;
        if (!ProjectOntoWindow(Location, Agent.Location, Projected, Distance, SegmentIndex))
            continue;
        // A section line extends SectionHalfWidth to the side, so an agent whose centre is farther
        // away than that plus its radius cannot reach it.
        const double Reach = double(Radius) + Tuning.SectionHalfWidth;
        const FOstraUnifiedWindowSegment* Segment = WindowSegmentOf(Location, SegmentIndex);
        if (!Segment || FVector::DistSquared2D(Projected, Agent.Location) > Reach * Reach)
            continue;
        const float From = std::max(Location.WindowStart, Segment->StartDistance);
        const float To = std::min(Location.WindowEnd, Segment->EndDistance);
        // Besides skipping segments outside the window, this keeps the bounds in order, which
        // std::clamp below requires.
        if (From > To)
            continue;
        // The three distances are held on the segment the agent projects onto. An agent at 400
        // with radius 50 on a segment from 380 to 600 gives 380, 400 and 450; values clamped to
        // the same end merge in AddSample.
        for (const float At : {Distance - Radius, Distance, Distance + Radius})
            AddSample(Samples, std::clamp(At, From, To), EOstraUnifiedSampleKind::Agent);
    }
}

// Puts a sample where a wall begins or ends, since the free width can change there. An end with a
// sample already within the merge tolerance adds none, which keeps rows of short walls from
// flooding the list.
void AddWallSamples(const FOstraUnifiedPathLocation& Location, const FOstraUnifiedPathWalls& Walls, const FOstraUnifiedSectionTuning& Tuning, FSamples& Samples)
{
    const float Tolerance = std::max(Tuning.SampleMergeTolerance, 1.0f);
    for (const FOstraUnifiedWall& Wall : Walls.Walls)
    {
        if (Wall.bOutsideWindow)
            continue;
        for (const FVector& End : {Wall.Start, Wall.End})
        {
            FVector Projected;
            float Distance = 0.0f;
            int32 SegmentIndex = -1;
            if (ProjectOntoWindow(Location, End, Projected, Distance, SegmentIndex) && !HasSampleWithin(Samples, Distance, Tolerance))
                AddSample(Samples, Distance, EOstraUnifiedSampleKind::WallEnd);
        }
    }
}

// Regular samples go in first and walls last, because beside-corner and wall-end samples are
// dropped near samples already present. Walls and Agents may be null and then contribute nothing.
bool CollectSamples(const FOstraUnifiedPathLocation& Location, const FOstraUnifiedPathWalls* Walls, const FOstraUnifiedNearbyAgents* Agents,
                    const FOstraUnifiedSectionTuning& Tuning, FSamples& Samples)
{
    TInlineArray<float, 24> Regular;
    if (!CollectRegularDistances(Location, Tuning.SampleSpacing, Regular))
        return false;
    for (const float Distance : Regular)
        AddSample(Samples, Distance, EOstraUnifiedSampleKind::Regular);
    AddCornerSamples(Location, Tuning, Samples);
    if (Agents)
        AddAgentSamples(Location, *Agents, Tuning, Samples);
    if (Walls)
        AddWallSamples(Location, *Walls, Tuning, Samples);
    // The collectors append out of order. Sorting puts the sections in path order and makes
    // SampleIndex rise with the distance.
    std::sort(Samples.begin(), Samples.end(), [](const FOstraUnifiedPathSample& A, const FOstraUnifiedPathSample& B) { return A.Distance < B.Distance; });
    return !Samples.IsEmpty();
}

// Turns a path distance into a point and direction on the window. At a distance shared by two
// segments the earlier one wins, so a sample on a bend takes the incoming direction unless it
// carries its own. Returns false when no segment covers the distance.
bool PathPointAt(const FOstraUnifiedPathLocation& Location, float Distance, FOstraUnifiedSamplePoint& Out)
{
    if (!Location.IsValid())
        return false;
    const float At = std::clamp(Distance, Location.WindowStart, Location.WindowEnd);
    for (const FOstraUnifiedWindowSegment& Segment : Location.WindowSegments)
    {
        if (Segment.StartDistance > At || At > Segment.EndDistance)
            continue;
        // A segment of almost no length would divide by zero, so its start is used.
        const double T = Segment.Length > 1.0e-4f ? std::clamp(double(At - Segment.StartDistance) / Segment.Length, 0.0, 1.0) : 0.0;
        Out.Point = Segment.Start + (Segment.End - Segment.Start) * T;
        Out.Direction = Segment.Direction;
        // Reports the distance that was asked for, while the point comes from the distance clamped
        // to the window.
        Out.Distance = Distance;
        Out.SegmentIndex = Segment.SegmentIndex;
        return true;
    }
    return false;
}

// True for normals facing the same way within about 8 degrees, and when either normal is missing.
// Opposite normals give -1 and do not match, so the two faces of a thin barrier remain separate
// hits.
bool AreParallel(const FVector& A, const FVector& B)
{
    const FVector UnitA = SafeNormal2D(A);
    const FVector UnitB = SafeNormal2D(B);
    return UnitA.IsZero() || UnitB.IsZero() || Dot2D(UnitA, UnitB) >= 0.99;
}

// Same spot: at most 1 unit apart along the section line and at most 2 units in the plane, 4 being
// the squared distance. Height is ignored.
bool IsNearHit(const FOstraUnifiedCrossingHit& A, const FOstraUnifiedCrossingHit& B)
{
    return std::abs(A.Lateral - B.Lateral) <= 1.0f && FVector::DistSquared2D(A.Point, B.Point) <= 4.0;
}

// Adds a hit unless an equivalent one is present, as when the line passes through the point where
// two edges meet. The better source replaces the stored hit in place; between equal sources, a hit
// with a normal replaces one without. It searches the whole list, so Hits need not be sorted yet.
void AddHit(FHits& Hits, const FOstraUnifiedCrossingHit& Hit)
{
    for (FOstraUnifiedCrossingHit& Existing : Hits)
    {
        if (!IsNearHit(Existing, Hit) || !AreParallel(Existing.Normal, Hit.Normal))
            continue;
        const int32 ExistingPriority = SourcePriority(Existing.SourceKind);
        const int32 NewPriority = SourcePriority(Hit.SourceKind);
        if (ExistingPriority < NewPriority || (ExistingPriority == NewPriority && Existing.Normal.IsZero() && !Hit.Normal.IsZero()))
            Existing = Hit;
        return;
    }
    Hits.push_back(Hit);
}

// The section line from LineStart to LineEnd against the edge; the hit at the line's height.
void CrossEdge(const FOstraUnifiedPathSection& Section, const FVector& LineStart, const FVector& LineEnd, const FVector& EdgeStart, const FVector& EdgeEnd,
               const FVector& Normal, int32 SourceIndex, int32 SourceKind, FHits& Hits)
{
    const FVector Line = LineEnd - LineStart;
    const FVector Edge = EdgeEnd - EdgeStart;
    const double Denominator = Cross2D(Line, Edge);
    // Parallel lines, and edges without length, have no single crossing point and would make the
    // divisions below blow up.
    if (std::abs(Denominator) <= 1.0e-4)
        return;
    const FVector ToEdge = EdgeStart - LineStart;
    // T is the position along the section line and U along the edge, both 0 to 1 inside. For a
    // line from (0, -100) to (0, 100) and an edge from (-50, 30) to (50, 30), T is 0.65 and U is
    // 0.5, so the hit lies at (0, 30).
    const double T = Cross2D(ToEdge, Edge) / Denominator;
    const double U = Cross2D(ToEdge, Line) / Denominator;
    // The small margin lets a line through the joint of two edges hit at least one of them despite
    // rounding. The duplicate this can produce is merged in AddHit, and T is clamped so that the
    // point stays on the line.
    if (T < -0.001 || T > 1.001 || U < -0.001 || U > 1.001)
        return;
    FVector Point = LineStart + Line * std::clamp(T, 0.0, 1.0);
    Point.Z = LineStart.Z;
    AddHit(Hits, FOstraUnifiedCrossingHit{Point, Normal, float(Dot2D(Point - Section.Point, Section.Lateral)), SourceIndex, SourceKind});
}

// Chooses the side's hit: the first, one of a more trusted source, or an equal one opening more squarely.
void OfferSideHit(int32& Side, double& SideOpening, int32 HitIndex, double Opening, const std::vector<FOstraUnifiedCrossingHit>& Hits)
{
    const int32 Priority = SourcePriority(Hits[size_t(HitIndex)].SourceKind);
    // An empty side ranks at -1, below every source.
    const int32 SidePriority = Side == -1 ? -1 : SourcePriority(Hits[size_t(Side)].SourceKind);
    if (Side == -1 || SidePriority < Priority || (SidePriority == Priority && Opening > SideOpening))
    {
        Side = HitIndex;
        SideOpening = Opening;
    }
}

// Groups hits at the same spot and records towards which sides the spot opens. Hits must be sorted
// by Lateral, since each hit is compared with the last cluster alone. The cluster keeps the
// position of its first hit even when a better hit becomes its representative.
void BuildClusters(FOstraUnifiedPathSection& Section)
{
    const std::vector<FOstraUnifiedCrossingHit>& Hits = Section.Hits;
    const FVector Lateral = SafeNormal2D(Section.Lateral);
    double ForwardOpening = 0.0;
    double BackwardOpening = 0.0;
    for (int32 Index = 0; Index < int32(Hits.size()); ++Index)
    {
        const FOstraUnifiedCrossingHit& Hit = Hits[size_t(Index)];
        if (Section.Clusters.empty() || !IsNearHit(Hits[size_t(Section.Clusters.back().RepresentativeHit)], Hit))
        {
            FOstraUnifiedHitCluster Cluster;
            Cluster.Point = Hit.Point;
            Cluster.Lateral = Hit.Lateral;
            Section.Clusters.push_back(std::move(Cluster));
            // The best openings belong to the current cluster; carried over, they would let an
            // earlier cluster's hit outbid this one's.
            ForwardOpening = BackwardOpening = 0.0;
        }
        FOstraUnifiedHitCluster& Cluster = Section.Clusters.back();
        Cluster.HitIndices.Add(Index);
        if (Cluster.RepresentativeHit == -1)
            Cluster.RepresentativeHit = Index;
        else
        {
            const FOstraUnifiedCrossingHit& Representative = Hits[size_t(Cluster.RepresentativeHit)];
            const int32 Priority = SourcePriority(Hit.SourceKind);
            const int32 RepresentativePriority = SourcePriority(Representative.SourceKind);
            if (Priority > RepresentativePriority || (Priority == RepresentativePriority && Representative.Normal.IsZero() && !Hit.Normal.IsZero()))
                Cluster.RepresentativeHit = Index;
        }
        const FVector Normal = SafeNormal2D(Hit.Normal);
        // Measures how squarely the normal faces along the line. With a lateral of (0, 1), a
        // normal of (0.6, 0.8) gives 0.8 and opens forward, towards larger lateral values, while
        // (0.6, -0.8) opens backward. Hits without a normal, or facing almost along the path, open
        // neither side.
        const double Opening = Normal.IsZero() || Lateral.IsZero() ? 0.0 : Dot2D(Normal, Lateral);
        if (Opening > 0.01)
        {
            Cluster.bOpensForward = true;
            OfferSideHit(Cluster.ForwardHit, ForwardOpening, Index, Opening, Hits);
        }
        else if (Opening < -0.01)
        {
            Cluster.bOpensBackward = true;
            OfferSideHit(Cluster.BackwardHit, BackwardOpening, Index, -Opening, Hits);
        }
    }
}

// An interval of the section line in lateral coordinates with the hits (into the section's Hits, or agent bounds)
// that close it.
struct FSpanBound
{
    // The defaults describe an end that no hit closes, where the section line simply runs out.
    // SourceIndex is read according to SourceKind: a region edge, a wall or an agent.
    FVector Normal;
    int32 SourceIndex = -1;
    uint8 SourceKind = 0;
};

// From is the smaller lateral value and belongs to Left, To belongs to Right. Zero is the
// section's own point on the path.
struct FInterval
{
    double From = 0.0;
    double To = 0.0;
    FSpanBound Left;
    FSpanBound Right;
};

FSpanBound BoundOf(const FOstraUnifiedPathSection& Section, int32 HitIndex)
{
    if (HitIndex == -1)
        return FSpanBound();
    const FOstraUnifiedCrossingHit& Hit = Section.Hits[size_t(HitIndex)];
    return FSpanBound{Hit.Normal, Hit.SourceIndex, uint8(Hit.SourceKind)};
}

// Bound for an interval that starts at this cluster. Without a hit opening forward the
// representative stands in, so that a rejected span still names what closes it.
FSpanBound ForwardBound(const FOstraUnifiedPathSection& Section, const FOstraUnifiedHitCluster& Cluster)
{
    return BoundOf(Section, Cluster.ForwardHit != -1 ? Cluster.ForwardHit : Cluster.RepresentativeHit);
}

// Counterpart of ForwardBound, for an interval that ends at this cluster.
FSpanBound BackwardBound(const FOstraUnifiedPathSection& Section, const FOstraUnifiedHitCluster& Cluster)
{
    return BoundOf(Section, Cluster.BackwardHit != -1 ? Cluster.BackwardHit : Cluster.RepresentativeHit);
}

FSpanBound AgentBound(int32 AgentIndex) { return FSpanBound{FVector(), AgentIndex, uint8(EOstraUnifiedHitSource::Agent)}; }

// Records why a stretch of the line is not a gap. Slivers of 1 unit or less leave no record.
void RejectSpan(FOstraUnifiedPathSection& Section, const FInterval& Interval, uint8 Code)
{
    if (Interval.To - Interval.From <= 1.0)
        return;
    FOstraUnifiedRejectedSpan Span;
    Span.Left = Section.Point + Section.Lateral * Interval.From;
    Span.Right = Section.Point + Section.Lateral * Interval.To;
    Span.Center = (Span.Left + Span.Right) * 0.5;
    Span.Width = float(FVector::Dist(Span.Left, Span.Right));
    Span.LeftSourceIndex = Interval.Left.SourceIndex;
    Span.RightSourceIndex = Interval.Right.SourceIndex;
    Span.LeftSourceKind = Interval.Left.SourceKind;
    Span.RightSourceKind = Interval.Right.SourceKind;
    Span.Code = Code;
    Section.RejectedSpans.push_back(Span);
}

// A gap when at least MinGapWidth wide, else a narrow span.
void AddGapOrReject(FOstraUnifiedPathSection& Section, const FInterval& Interval, float MinGapWidth)
{
    FOstraUnifiedPathGap Gap;
    Gap.Left = Section.Point + Section.Lateral * Interval.From;
    Gap.Right = Section.Point + Section.Lateral * Interval.To;
    Gap.Width = float(FVector::Dist(Gap.Left, Gap.Right));
    if (Gap.Width < MinGapWidth)
    {
        RejectSpan(Section, Interval, EOstraUnifiedSpanCode::TooNarrow);
        return;
    }
    Gap.Center = (Gap.Left + Gap.Right) * 0.5;
    Gap.LeftNormal = Interval.Left.Normal;
    Gap.RightNormal = Interval.Right.Normal;
    Gap.LeftSourceIndex = Interval.Left.SourceIndex;
    Gap.RightSourceIndex = Interval.Right.SourceIndex;
    Gap.LeftSourceKind = Interval.Left.SourceKind;
    Gap.RightSourceKind = Interval.Right.SourceKind;
    Section.Gaps.push_back(Gap);
}

// Gaps carry their own position and the total, so this has to run again after each change to the
// list; SubtractAgents can both split and remove gaps.
void NumberGaps(FOstraUnifiedPathSection& Section)
{
    for (size_t Index = 0; Index < Section.Gaps.size(); ++Index)
    {
        Section.Gaps[Index].GapIndex = int32(Index);
        Section.Gaps[Index].GapCount = int32(Section.Gaps.size());
    }
}

// Walks the clusters from the negative end of the line to the positive one and sorts the stretches
// between them into free and closed. With a half width of 300, a cluster at -120 opening forward
// and one at 150 opening backward, the middle is free and 270 wide, while both outer stretches are
// rejected.
void BuildGaps(FOstraUnifiedPathSection& Section, const FOstraUnifiedSectionTuning& Tuning)
{
    const double HalfWidth = Tuning.SectionHalfWidth;
    const std::vector<FOstraUnifiedHitCluster>& Clusters = Section.Clusters;
    TInlineArray<FInterval, 8> Free;
    auto Consider = [&](const FInterval& Interval, bool bFree, uint8 Code) {
        if (bFree)
            Free.Add(Interval);
        else
            RejectSpan(Section, Interval, Code);
    };
    // Nothing crosses the line, so its whole width counts as free, with no source at either end.
    if (Clusters.empty())
        Free.Add(FInterval{-HalfWidth, HalfWidth, FSpanBound(), FSpanBound()});
    else
    {
        const FOstraUnifiedHitCluster& First = Clusters.front();
        // A stretch between the line's end and the first cluster is considered when wider than 1
        // unit. It has no hit on its outer side, so the cluster alone decides whether it is free.
        if (First.Lateral > 1.0 - HalfWidth)
            Consider(FInterval{-HalfWidth, First.Lateral, FSpanBound(), BackwardBound(Section, First)}, First.bOpensBackward, EOstraUnifiedSpanCode::RightClosed);
        for (size_t Index = 1; Index < Clusters.size(); ++Index)
        {
            const FOstraUnifiedHitCluster& Low = Clusters[Index - 1];
            const FOstraUnifiedHitCluster& High = Clusters[Index];
            if (High.Lateral - Low.Lateral <= 1.0f)
                continue;
            // Names the side that failed to open. The value matters when the stretch is rejected;
            // if both clusters open towards it, Consider ignores the code.
            const uint8 Code = Low.bOpensForward ? EOstraUnifiedSpanCode::RightClosed
                                                 : (High.bOpensBackward ? EOstraUnifiedSpanCode::LeftClosed : EOstraUnifiedSpanCode::NeitherOpen);
            Consider(FInterval{Low.Lateral, High.Lateral, ForwardBound(Section, Low), BackwardBound(Section, High)}, Low.bOpensForward && High.bOpensBackward, Code);
        }
        const FOstraUnifiedHitCluster& Last = Clusters.back();
        if (HalfWidth > Last.Lateral + 1.0)
            Consider(FInterval{Last.Lateral, HalfWidth, ForwardBound(Section, Last), FSpanBound()}, Last.bOpensForward, EOstraUnifiedSpanCode::LeftClosed);
    }
    for (const FInterval& Interval : Free)
        AddGapOrReject(Section, Interval, Tuning.MinGapWidth);
}

void AddFailure(FOstraUnifiedPathSections& Sections, const FVector& Location, float Distance, int32 SegmentIndex, uint8 Code)
{
    Sections.FailedSamples.push_back(FOstraUnifiedFailedSample{Location, Distance, SegmentIndex, Code});
}

// Room for what a section line usually meets, so that the sections taken in turn from the spares (each having seen
// different lines) rarely outgrow their storage.
void ReserveTypicalSection(FOstraUnifiedPathSection& Section)
{
    Section.Hits.reserve(32);
    Section.Clusters.reserve(16);
    Section.Gaps.reserve(8);
    Section.RejectedSpans.reserve(16);
}

// The stretch of a section line covered by one agent, in the same lateral coordinates as
// FInterval.
struct FAgentInterval
{
    double From = 0.0;
    double To = 0.0;
    int32 AgentIndex = -1;
};
} // namespace

// Empties the result but hands its sections over to Spare, because clearing the vector would
// destroy their inner arrays. Spare is moved out first, as the reset replaces the record with a
// fresh one. The spares still hold old contents until BuildSection clears them.
void ResetSections(FOstraUnifiedPathSections& Sections)
{
    std::vector<FOstraUnifiedPathSection> Spare = std::move(Sections.Spare);
    Spare.reserve(Spare.size() + Sections.Sections.size());
    for (FOstraUnifiedPathSection& Section : Sections.Sections)
        Spare.push_back(std::move(Section));
    ResetKeepingStorage(Sections, &FOstraUnifiedPathSections::Sections, &FOstraUnifiedPathSections::FailedSamples);
    Sections.Spare = std::move(Spare);
}

// Builds one section per sample. Each sample ends either in Sections or in FailedSamples, and a
// true result does not mean there is a usable section: an invalid location or a region without
// edges also returns true, with one failure recorded.
bool BuildSections(const FOstraUnifiedPathLocation& Location, const FOstraUnifiedPathRegion& Region, const FOstraUnifiedPathWalls* Walls,
                   const FOstraUnifiedNearbyAgents* Agents, const FOstraUnifiedSectionTuning& Tuning, FOstraUnifiedPathSections& OutSections)
{
    ResetSections(OutSections);
    OutSections.Distance = Location.Distance;
    OutSections.WindowStart = Location.WindowStart;
    OutSections.WindowEnd = Location.WindowEnd;
    OutSections.AgentCount = Agents ? int32(Agents->Agents.size()) : 0;
    const double StartSeconds = FPlatformTime::Seconds();
    FSamples Samples;
    if (!Location.IsValid() || Region.Edges.empty() || !CollectSamples(Location, Walls, Agents, Tuning, Samples))
    {
        AddFailure(OutSections, Location.Point, Location.Distance, Location.SegmentIndex, EOstraUnifiedFailedSampleCode::NoRegionOrSamples);
        OutSections.BuildMilliseconds = MillisecondsSince(StartSeconds);
        return true;
    }
    OutSections.SampleCount = Samples.Num();
    for (int32 Index = 0; Index < Samples.Num(); ++Index)
    {
        const FOstraUnifiedPathSample& Sample = Samples[Index];
        FOstraUnifiedSamplePoint Point;
        if (!PathPointAt(Location, Sample.Distance, Point))
        {
            AddFailure(OutSections, FVector(), Sample.Distance, -1, EOstraUnifiedFailedSampleCode::NotOnWindow);
            continue;
        }
        // A corner sample brings the bisector of its bend, which must replace the direction of the
        // segment the point was found on.
        if (Sample.bHasDirection)
            Point.Direction = Sample.Direction;
        FOstraUnifiedPathSection Section;
        if (!OutSections.Spare.empty())
        {
            Section = std::move(OutSections.Spare.back());
            OutSections.Spare.pop_back();
        }
        else
            ReserveTypicalSection(Section);
        FOstraUnifiedFailedSample Failure;
        if (!BuildSection(Point, Sample.Kind, Region, Walls, Tuning, Index, Section, Failure))
        {
            OutSections.FailedSamples.push_back(Failure);
            // A failed section returns to the spares, so its storage serves the next sample.
            OutSections.Spare.push_back(std::move(Section));
            continue;
        }
        // This runs after BuildSection has accepted the section, so a section whose gaps are all
        // taken by agents stays in Sections with no gaps. FindGapPath refuses such a section.
        if (Agents)
            SubtractAgents(*Agents, Tuning, Section, OutSections);
        OutSections.GapCount += int32(Section.Gaps.size());
        OutSections.Sections.push_back(std::move(Section));
    }
    OutSections.BuildMilliseconds = MillisecondsSince(StartSeconds);
    return !OutSections.Sections.empty() || !OutSections.FailedSamples.empty();
}

// Builds a section from the region and walls, without agents. On false, OutFailure tells why and
// OutSection may be partly filled. OutSection can be a recycled one, so its arrays are emptied
// first.
bool BuildSection(const FOstraUnifiedSamplePoint& SamplePoint, uint8 SampleKind, const FOstraUnifiedPathRegion& Region, const FOstraUnifiedPathWalls* Walls,
                  const FOstraUnifiedSectionTuning& Tuning, int32 SampleIndex, FOstraUnifiedPathSection& OutSection, FOstraUnifiedFailedSample& OutFailure)
{
    ResetKeepingStorage(OutSection, &FOstraUnifiedPathSection::Hits, &FOstraUnifiedPathSection::Clusters, &FOstraUnifiedPathSection::Gaps,
                        &FOstraUnifiedPathSection::RejectedSpans);
    OutFailure = FOstraUnifiedFailedSample{SamplePoint.Point, SamplePoint.Distance, SamplePoint.SegmentIndex, 0};
    OutSection.SampleKind = SampleKind;
    OutSection.Point = SamplePoint.Point;
    OutSection.Distance = SamplePoint.Distance;
    OutSection.SampleIndex = SampleIndex;
    OutSection.SegmentIndex = SamplePoint.SegmentIndex;
    OutSection.Direction = SafeNormal2D(SamplePoint.Direction);
    // Up crossed with the direction gives the horizontal side vector: a direction of (1, 0, 0)
    // gives (0, 1, 0). A path point whose direction has no horizontal part yields zero and cannot
    // carry a section line.
    OutSection.Lateral = SafeNormal2D(FVector::UpVector().Cross(OutSection.Direction));
    if (OutSection.Lateral.IsZero())
    {
        OutFailure.Code = EOstraUnifiedFailedSampleCode::NotOnWindow;
        return false;
    }

    const FVector LineStart = OutSection.Point - OutSection.Lateral * Tuning.SectionHalfWidth;
    const FVector LineEnd = OutSection.Point + OutSection.Lateral * Tuning.SectionHalfWidth;
    FHits& Hits = OutSection.Hits;
    for (int32 Index = 0; Index < int32(Region.Edges.size()); ++Index)
    {
        const FOstraUnifiedBoundaryEdge& Edge = Region.Edges[size_t(Index)];
        CrossEdge(OutSection, LineStart, LineEnd, Edge.Start, Edge.End, Edge.Normal, Index, EOstraUnifiedHitSource::RegionEdge, Hits);
    }
    if (Walls)
        for (int32 Index = 0; Index < int32(Walls->Walls.size()); ++Index)
        {
            const FOstraUnifiedWall& Wall = Walls->Walls[size_t(Index)];
            if (!Wall.bOutsideWindow)
                CrossEdge(OutSection, LineStart, LineEnd, Wall.Start, Wall.End, Wall.Normal, Index, EOstraUnifiedHitSource::Wall, Hits);
        }
    // BuildClusters and BuildGaps both rely on this order, so it must follow the last CrossEdge
    // call.
    std::sort(Hits.begin(), Hits.end(), [](const FOstraUnifiedCrossingHit& A, const FOstraUnifiedCrossingHit& B) { return A.Lateral < B.Lateral; });
    BuildClusters(OutSection);
    BuildGaps(OutSection, Tuning);
    NumberGaps(OutSection);
    if (OutSection.Gaps.empty())
    {
        OutFailure.Code = EOstraUnifiedFailedSampleCode::NoGap;
        return false;
    }
    return true;
}

// Treats each agent as a circle, cuts its chord on the section line out of the gaps and rebuilds
// the gap list from what is left. The stretches cut out are recorded as rejected spans.
void SubtractAgents(const FOstraUnifiedNearbyAgents& Agents, const FOstraUnifiedSectionTuning& Tuning, FOstraUnifiedPathSection& Section,
                    FOstraUnifiedPathSections& Sections)
{
    if (Agents.Agents.empty() || Section.Gaps.empty())
        return;
    TInlineArray<FAgentInterval, 8> Occupied;
    for (const FOstraUnifiedNearbyAgent& Agent : Agents.Agents)
    {
        const double Radius = Agent.OccupancyRadius;
        if (Radius <= 1.0)
            continue;
        const FVector Offset = Agent.Location - Section.Point;
        const double Along = Offset.Dot(Section.Direction);
        // The circle does not reach the line when its centre is at least a radius ahead or behind.
        if (std::abs(Along) >= Radius)
            continue;
        // Half the chord by Pythagoras. A radius of 50 with the centre 30 ahead gives 40; with the
        // centre 10 to the side, the agent occupies -30 to 50.
        const double HalfChordSquared = Radius * Radius - Along * Along;
        if (HalfChordSquared <= 1.0)
            continue;
        const double Across = Offset.Dot(Section.Lateral);
        const double HalfChord = std::sqrt(HalfChordSquared);
        Occupied.Add(FAgentInterval{Across - HalfChord, Across + HalfChord, Agent.Index});
    }
    if (Occupied.IsEmpty())
        return;
    // Where agents overlap, the one that begins first claims the shared stretch, and later ones
    // cut what remains.
    std::sort(Occupied.begin(), Occupied.end(), [](const FAgentInterval& A, const FAgentInterval& B) { return A.From < B.From; });

    // The gaps are copied because the section's own list is cleared and refilled below.
    TInlineArray<FOstraUnifiedPathGap, 8> OldGaps;
    for (const FOstraUnifiedPathGap& Gap : Section.Gaps)
        OldGaps.Add(Gap);
    Section.Gaps.clear();
    TInlineArray<FInterval, 8> Remaining;
    for (const FOstraUnifiedPathGap& Gap : OldGaps)
    {
        if (Section.Lateral.IsZero())
            continue;
        const double From = (Gap.Left - Section.Point).Dot(Section.Lateral);
        const double To = (Gap.Right - Section.Point).Dot(Section.Lateral);
        if (To <= From + 1.0)
            continue;
        // A gap starts as one part, and each agent may shorten, split or remove the parts left by
        // those before it. A gap from -100 to 100 with an agent on -30 to 50 leaves -100 to -30
        // and 50 to 100. New ends carry the agent as their source, while untouched ends keep the
        // original one.
        TInlineArray<FInterval, 8> Parts;
        Parts.Add(FInterval{From, To, FSpanBound{Gap.LeftNormal, Gap.LeftSourceIndex, Gap.LeftSourceKind},
                            FSpanBound{Gap.RightNormal, Gap.RightSourceIndex, Gap.RightSourceKind}});
        for (const FAgentInterval& Agent : Occupied)
        {
            TInlineArray<FInterval, 8> Kept;
            for (const FInterval& Part : Parts)
            {
                const double Low = std::max(Part.From, Agent.From);
                const double High = std::min(Part.To, Agent.To);
                // An overlap of 1 unit or less does not count as occupied, and the part passes on
                // unchanged.
                if (High <= Low + 1.0)
                {
                    Kept.Add(Part);
                    continue;
                }
                RejectSpan(Section, FInterval{Low, High, AgentBound(Agent.AgentIndex), AgentBound(Agent.AgentIndex)}, EOstraUnifiedSpanCode::OccupiedByAgent);
                // Counts stretches cut out, not agents: one agent reaching into two gaps counts
                // twice.
                ++Sections.OccupiedCount;
                if (Low > Part.From + 1.0)
                    Kept.Add(FInterval{Part.From, Low, Part.Left, AgentBound(Agent.AgentIndex)});
                if (High < Part.To - 1.0)
                    Kept.Add(FInterval{High, Part.To, AgentBound(Agent.AgentIndex), Part.Right});
            }
            Parts = Kept;
            // Nothing is left for further agents to cut. Gaps whose remains merely turn out too
            // narrow are not counted as blocked here.
            if (Parts.IsEmpty())
            {
                ++Sections.BlockedGapCount;
                break;
            }
        }
        for (const FInterval& Part : Parts)
            Remaining.Add(Part);
    }
    // Parts that have become narrower than MinGapWidth end up as rejected spans at this point.
    for (const FInterval& Part : Remaining)
        AddGapOrReject(Section, Part, Tuning.MinGapWidth);
    NumberGaps(Section);
}

// Penalty for narrow gaps, added to travel distances by FindGapPath and so weighed in the same
// units. From a width of 180 it is zero; just below that it starts near 20 and rises to 220 at
// width zero. A width of 90 costs 120, so a detour of up to 120 units to a wide gap is worth it.
float GapCost(const FOstraUnifiedPathGap& Gap)
{
    if (Gap.Width >= 180.0f)
        return 0.0f;
    return 220.0f - 200.0f * std::clamp(Gap.Width / 180.0f, 0.0f, 1.0f);
}

// Tells whether two gaps overlap when seen along their common side direction, with 5 units of
// slack. Stretches of 0 to 100 and 104 to 200 overlap by -4 and are connected; starting the second
// at 110 gives -10 and they are not.
bool AreGapsConnected(const FOstraUnifiedPathGap& A, const FOstraUnifiedPathGap& B)
{
    const FVector SpanA = A.Right - A.Left;
    const FVector SpanB = B.Right - B.Left;
    FVector Axis = SpanA + SpanB;
    // Spans pointing opposite ways cancel out, so one of them serves as the axis. If neither has a
    // length there is no axis to compare on, and the gaps count as connected.
    if (Axis.SizeSquared2D() <= 1.0e-8)
        Axis = SpanA.SizeSquared2D() > 1.0e-8 ? SpanA : SpanB;
    Axis = Axis.SizeSquared2D() > 1.0e-8 ? SafeNormal2D(Axis) : FVector();
    if (Axis.IsNearlyZero(1.0e-4))
        return true;
    const double A0 = Dot2D(A.Left, Axis);
    const double A1 = Dot2D(A.Right, Axis);
    const double B0 = Dot2D(B.Left, Axis);
    const double B1 = Dot2D(B.Right, Axis);
    return std::min(std::max(A0, A1), std::max(B0, B1)) - std::max(std::min(A0, A1), std::min(B0, B1)) >= -5.0;
}

// Tests the straight move against the walls in the plane, including those marked bOutsideWindow.
// Touching a wall's end counts as crossing. A move parallel to a wall, or one without length, does
// not cross it, and null Walls block nothing.
bool CrossesWall(const FVector& From, const FVector& To, const FOstraUnifiedPathWalls* Walls)
{
    if (!Walls)
        return false;
    const FVector Move = To - From;
    for (const FOstraUnifiedWall& Wall : Walls->Walls)
    {
        const FVector Along = Wall.End - Wall.Start;
        if (Along.SizeSquared2D() <= 1.0e-8)
            continue;
        const double Denominator = Cross2D(Move, Along);
        if (std::abs(Denominator) <= FMath::SmallNumber)
            continue;
        const FVector ToWall = Wall.Start - From;
        const double T = Cross2D(ToWall, Along) / Denominator;
        const double U = Cross2D(ToWall, Move) / Denominator;
        if (T >= 0.0 && T <= 1.0 && U >= 0.0 && U <= 1.0)
            return true;
    }
    return false;
}

// Finds the cheapest chain of gaps from Start through the selected sections to End, section by
// section, keeping the best cost for each gap. The indices should follow the order of travel,
// since each section connects only to the one listed before it. On failure OutGapIndices is left
// empty; on success it holds one gap index per selected section.
bool FindGapPath(const FOstraUnifiedPathSections& Sections, const std::vector<int32>& SelectedSectionIndices, const FVector& Start, const FVector& End,
                 const FOstraUnifiedPathWalls* Walls, std::vector<int32>& OutGapIndices)
{
    OutGapIndices.clear();
    if (SelectedSectionIndices.empty())
        return false;
    // The search indexes the sections directly, so one bad index or one section without gaps ends
    // it here.
    for (const int32 Index : SelectedSectionIndices)
        if (Index < 0 || Index >= int32(Sections.Sections.size()) || Sections.Sections[size_t(Index)].Gaps.empty())
            return false;
    auto GapsOf = [&](size_t Selected) -> const std::vector<FOstraUnifiedPathGap>& { return Sections.Sections[size_t(SelectedSectionIndices[Selected])].Gaps; };

    // Costs and predecessors of every selected section's gaps, one flat list with each section's first offset.
    TInlineArray<int32, 16> Offsets;
    TInlineArray<float, 128> Costs;
    TInlineArray<int32, 128> Previous;
    for (size_t Selected = 0; Selected < SelectedSectionIndices.size(); ++Selected)
    {
        // Sections with 2, 3 and 1 gaps get the offsets 0, 2 and 5, so gap 1 of the second section
        // is entry 3.
        Offsets.Add(Costs.Num());
        for (size_t Gap = 0; Gap < GapsOf(Selected).size(); ++Gap)
        {
            Costs.Add(NoCost);
            Previous.Add(-1);
        }
    }
    const std::vector<FOstraUnifiedPathGap>& FirstGaps = GapsOf(0);
    // The first section is reached straight from Start. A gap behind a wall keeps NoCost and is
    // passed over by later steps.
    for (size_t Gap = 0; Gap < FirstGaps.size(); ++Gap)
        if (!CrossesWall(Start, FirstGaps[Gap].Center, Walls))
            Costs[int32(Gap)] = GapCost(FirstGaps[Gap]) + float(FVector::Dist2D(Start, FirstGaps[Gap].Center));
    for (size_t Selected = 1; Selected < SelectedSectionIndices.size(); ++Selected)
    {
        const std::vector<FOstraUnifiedPathGap>& Gaps = GapsOf(Selected);
        const std::vector<FOstraUnifiedPathGap>& EarlierGaps = GapsOf(Selected - 1);
        for (size_t Gap = 0; Gap < Gaps.size(); ++Gap)
        {
            float& Cost = Costs[Offsets[int32(Selected)] + int32(Gap)];
            for (size_t Earlier = 0; Earlier < EarlierGaps.size(); ++Earlier)
            {
                const float EarlierCost = Costs[Offsets[int32(Selected - 1)] + int32(Earlier)];
                if (EarlierCost == NoCost || !AreGapsConnected(EarlierGaps[Earlier], Gaps[Gap]) || CrossesWall(EarlierGaps[Earlier].Center, Gaps[Gap].Center, Walls))
                    continue;
                // An earlier cost of 300, centres 200 apart and a gap 90 wide make 120 + 200 + 300
                // = 620. The strict comparison below keeps the earlier gap on a tie.
                const float Candidate = GapCost(Gaps[Gap]) + float(FVector::Dist2D(EarlierGaps[Earlier].Center, Gaps[Gap].Center)) + EarlierCost;
                if (Candidate < Cost)
                {
                    Cost = Candidate;
                    // Stores the gap's index within the preceding section, not its place in the
                    // flat list; the walk back adds the offset again.
                    Previous[Offsets[int32(Selected)] + int32(Gap)] = int32(Earlier);
                }
            }
        }
    }
    const size_t Last = SelectedSectionIndices.size() - 1;
    const std::vector<FOstraUnifiedPathGap>& LastGaps = GapsOf(Last);
    int32 Best = -1;
    float BestCost = NoCost;
    // The last leg to End also counts, so the cheapest gap of the last section need not be the one
    // chosen.
    for (size_t Gap = 0; Gap < LastGaps.size(); ++Gap)
    {
        const float Cost = Costs[Offsets[int32(Last)] + int32(Gap)];
        if (Cost == NoCost || CrossesWall(LastGaps[Gap].Center, End, Walls))
            continue;
        const float Total = Cost + float(FVector::Dist2D(LastGaps[Gap].Center, End));
        if (Total < BestCost)
        {
            BestCost = Total;
            Best = int32(Gap);
        }
    }
    if (Best == -1)
        return false;
    OutGapIndices.assign(SelectedSectionIndices.size(), -1);
    // Follows the predecessors from the last section back to the first. Gaps of the first section
    // have -1 as predecessor, which is read at the end of the final pass but no longer used as an
    // index.
    for (size_t Selected = Last + 1; Selected-- > 0;)
    {
        OutGapIndices[Selected] = Best;
        Best = Previous[Offsets[int32(Selected)] + Best];
    }
    return true;
}
} // namespace OstraRoadsUnified

// Clears the analysis for a rebuild without giving up the storage of the listed arrays.
void FOstraUnifiedPathAnalysis::Reset()
{
    using OstraRoadsUnified::ResetKeepingStorage;
    bHasPath = false;
    StageFlags = 0;
    ResetKeepingStorage(Location, &FOstraUnifiedPathLocation::WindowSegments);
    ResetKeepingStorage(Region, &FOstraUnifiedPathRegion::Polygons, &FOstraUnifiedPathRegion::PolygonCenters, &FOstraUnifiedPathRegion::Edges);
    ResetKeepingStorage(Walls, &FOstraUnifiedPathWalls::Walls, &FOstraUnifiedPathWalls::Markers);
    // Sections hold arrays of their own, so they go through ResetSections, which saves them as
    // spares instead of destroying them.
    OstraRoadsUnified::ResetSections(Sections);
    ResetKeepingStorage(Geometry, &FOstraUnifiedPathGeometry::Points, &FOstraUnifiedPathGeometry::Segments, &FOstraUnifiedPathGeometry::Corridor,
                        &FOstraUnifiedPathGeometry::CorridorEdges);
}

// Reserves storage ahead of the first build. These are starting sizes and not limits, as the
// vectors can still grow.
void FOstraUnifiedPathAnalysis::ReserveRoom()
{
    Location.WindowSegments.reserve(16);
    Region.Polygons.reserve(64);
    Region.PolygonCenters.reserve(64);
    Region.Edges.reserve(64);
    Walls.Walls.reserve(64);
    Walls.Markers.reserve(32);
    constexpr size_t SectionRoom = 32;
    Sections.Sections.reserve(SectionRoom);
    Sections.FailedSamples.reserve(16);
    Sections.Spare.reserve(Sections.Spare.size() + SectionRoom);
    // Tops spares and sections in use up to 32 together, so a repeated call does not pile up more.
    // Sections already there are not reserved again.
    while (Sections.Spare.size() + Sections.Sections.size() < SectionRoom)
        OstraRoadsUnified::ReserveTypicalSection(Sections.Spare.emplace_back());
    Geometry.Points.reserve(32);
    Geometry.Segments.reserve(32);
    Geometry.Corridor.reserve(32);
    Geometry.CorridorEdges.reserve(32);
}
