#pragma once
// The last step of the unified follower's path analysis: free space cut across the path at sample distances into
// lateral gaps, less what nearby agents occupy, and the choice of one gap per section that makes a short, wide chain
// clear of walls. Pure functions of their inputs; nothing logs.
#include "Core/InlineArray.h"
#include "OstraRoadsUnifiedPathAnalysis.h"

#include <vector>

struct FOstraUnifiedNearbyAgent
{
    FVector Location;
    float AvoidanceRadius = 0.0f;
    float AgentHalfHeight = 0.0f;
    float OccupancyRadius = 0.0f;
    int32 Index = -1;
};

struct FOstraUnifiedNearbyAgents
{
    int32 Count = 0;
    std::vector<FOstraUnifiedNearbyAgent> Agents;
};

namespace EOstraUnifiedSampleKind
{
enum Type : uint8
{
    Regular = 0,
    BesideCorner = 1,
    Corner = 2,
    Agent = 3,
    WallEnd = 4,
};
}

struct FOstraUnifiedPathSample
{
    float Distance = 0.0f;
    uint8 Kind = EOstraUnifiedSampleKind::Regular;
    bool bHasDirection = false;
    // Replaces the path's direction when bHasDirection.
    FVector Direction;
};

// The path point a section is cut at.
struct FOstraUnifiedSamplePoint
{
    FVector Point;
    FVector Direction;
    float Distance = 0.0f;
    int32 SegmentIndex = -1;
};

namespace EOstraUnifiedFailedSampleCode
{
enum Type : uint8
{
    NoRegionOrSamples = 1,
    NotOnWindow = 2,
    NoGap = 3,
};
}

struct FOstraUnifiedFailedSample
{
    FVector Location;
    float Distance = 0.0f;
    int32 SegmentIndex = -1;
    uint8 Code = 0;
};

namespace EOstraUnifiedHitSource
{
enum Type : int32
{
    None = 0,
    RegionEdge = 1,
    Wall = 2,
    Agent = 3,
};
}

struct FOstraUnifiedCrossingHit
{
    FVector Point;
    // Of the crossed edge or wall; zero for an agent's bound.
    FVector Normal;
    float Lateral = 0.0f;
    int32 SourceIndex = -1;
    int32 SourceKind = EOstraUnifiedHitSource::None;
};

struct FOstraUnifiedHitCluster
{
    FVector Point;
    float Lateral = 0.0f;
    bool bOpensBackward = false;
    bool bOpensForward = false;
    // Into the section's Hits; -1 when none.
    int32 RepresentativeHit = -1;
    int32 BackwardHit = -1;
    int32 ForwardHit = -1;
    // A cluster rarely gathers more than a few hits; inline, the per-frame rebuild allocates none.
    TInlineArray<int32, 4> HitIndices;
};

struct FOstraUnifiedPathGap
{
    FVector Left;
    FVector Right;
    // The follow point.
    FVector Center;
    // Zero on a side bounded by the section's end.
    FVector LeftNormal;
    FVector RightNormal;
    float Width = 0.0f;
    int32 GapIndex = -1;
    int32 GapCount = 0;
    int32 LeftSourceIndex = -1;
    int32 RightSourceIndex = -1;
    uint8 LeftSourceKind = 0;
    uint8 RightSourceKind = 0;
};

namespace EOstraUnifiedSpanCode
{
enum Type : uint8
{
    // The bound on its right does not open towards it.
    RightClosed = 1,
    NeitherOpen = 2,
    // The bound on its left does not open towards it.
    LeftClosed = 3,
    TooNarrow = 5,
    OccupiedByAgent = 6,
};
}

struct FOstraUnifiedRejectedSpan
{
    FVector Left;
    FVector Right;
    FVector Center;
    float Width = 0.0f;
    int32 LeftSourceIndex = -1;
    int32 RightSourceIndex = -1;
    uint8 LeftSourceKind = 0;
    uint8 RightSourceKind = 0;
    uint8 Code = 0;
};

// Lateral coordinates grow along Lateral, the left of Direction; a gap's Left end is its lower one.
struct FOstraUnifiedPathSection
{
    uint8 SampleKind = EOstraUnifiedSampleKind::Regular;
    FVector Point;
    FVector Direction;
    FVector Lateral;
    float Distance = 0.0f;
    int32 SampleIndex = -1;
    int32 SegmentIndex = -1;
    std::vector<FOstraUnifiedCrossingHit> Hits;
    std::vector<FOstraUnifiedHitCluster> Clusters;
    std::vector<FOstraUnifiedPathGap> Gaps;
    std::vector<FOstraUnifiedRejectedSpan> RejectedSpans;
};

struct FOstraUnifiedPathSections
{
    float Distance = 0.0f;
    float WindowStart = 0.0f;
    float WindowEnd = 0.0f;
    int32 SampleCount = 0;
    int32 AgentCount = 0;
    int32 GapCount = 0;
    int32 OccupiedCount = 0;
    int32 BlockedGapCount = 0;
    double BuildMilliseconds = 0.0;
    std::vector<FOstraUnifiedPathSection> Sections;
    std::vector<FOstraUnifiedFailedSample> FailedSamples;
    // Sections of earlier builds, kept only for their arrays' storage; never read.
    std::vector<FOstraUnifiedPathSection> Spare;
};

namespace EOstraUnifiedAnalysisStage
{
enum Type : uint8
{
    Located = 0x01,
    RegionBuilt = 0x02,
    WallsBuilt = 0x04,
    SectionsBuilt = 0x08,
};
}

// The latest analysis of the followed path, rebuilt every frame; nothing of it is saved.
struct FOstraUnifiedPathAnalysis
{
    bool bHasPath = false;
    // EOstraUnifiedAnalysisStage bits of the steps that succeeded.
    uint8 StageFlags = 0;
    FOstraUnifiedPathLocation Location;
    FOstraUnifiedPathRegion Region;
    FOstraUnifiedPathWalls Walls;
    FOstraUnifiedPathSections Sections;
    FOstraUnifiedPathGeometry Geometry;

    bool HasStage(uint8 Stage) const { return (StageFlags & Stage) == Stage; }
    // No analysis; the records keep their arrays' storage for the next frame's rebuild.
    void Reset();
    // Room for what the analysis of a walk usually holds, so that a walk that starts late in a game (or reaches a
    // wider stretch) seldom allocates.
    void ReserveRoom();
};

namespace OstraRoadsUnified
{
// Fresh sections; the earlier ones become spares whose storage the next build reuses.
void ResetSections(FOstraUnifiedPathSections& Sections);
// Step D: sections at the window's sample distances (regular, corners, agents, wall ends). Fails only when it gave
// neither a section nor a failed sample.
bool BuildSections(const FOstraUnifiedPathLocation& Location, const FOstraUnifiedPathRegion& Region, const FOstraUnifiedPathWalls* Walls,
                   const FOstraUnifiedNearbyAgents* Agents, const FOstraUnifiedSectionTuning& Tuning, FOstraUnifiedPathSections& OutSections);
// One section across the path at the sample point: the region edges and walls it crosses, and the gaps between them.
bool BuildSection(const FOstraUnifiedSamplePoint& SamplePoint, uint8 SampleKind, const FOstraUnifiedPathRegion& Region, const FOstraUnifiedPathWalls* Walls,
                  const FOstraUnifiedSectionTuning& Tuning, int32 SampleIndex, FOstraUnifiedPathSection& OutSection, FOstraUnifiedFailedSample& OutFailure);
// Takes what the agents occupy out of the section's gaps, counting into Sections.
void SubtractAgents(const FOstraUnifiedNearbyAgents& Agents, const FOstraUnifiedSectionTuning& Tuning, FOstraUnifiedPathSection& Section,
                    FOstraUnifiedPathSections& Sections);
// One gap index per selected section (indices into Sections.Sections), the chain of least cost from Start to End.
bool FindGapPath(const FOstraUnifiedPathSections& Sections, const std::vector<int32>& SelectedSectionIndices, const FVector& Start, const FVector& End,
                 const FOstraUnifiedPathWalls* Walls, std::vector<int32>& OutGapIndices);
// 0 from 180 wide, rising to 220 as the gap closes.
float GapCost(const FOstraUnifiedPathGap& Gap);
// The gaps overlap (within 5) along their shared axis.
bool AreGapsConnected(const FOstraUnifiedPathGap& A, const FOstraUnifiedPathGap& B);
bool CrossesWall(const FVector& From, const FVector& To, const FOstraUnifiedPathWalls* Walls);
} // namespace OstraRoadsUnified
