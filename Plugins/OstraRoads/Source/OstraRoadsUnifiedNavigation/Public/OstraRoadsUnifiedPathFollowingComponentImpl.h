#pragma once
// The path following of controllers whose pawns walk road, mesh and hybrid paths: the engine's following (moves,
// segments, acceptance, block detection, finishes) with local steering on top. Every frame it analyses the path
// around the pawn into cross-sections of free space, keeps or rebuilds a plan of one gap per section, and steers
// at the gaps' centres (so the pawn passes walls and other agents) instead of at the next path point. Whenever the
// analysis or the plan fails, that frame steers exactly as the engine's component does.
//
//   no plan (0) ── BuildFollowPlan ──► active (1) ── CanKeepFollowPlan fails, a build fails,
//        ▲                               │            a new move segment, end of play ──► no plan
//        └───────────────────────────────┘
//   Within a plan only CurrentIndex moves forward; a plan whose points are all passed stays active (the engine's
//   destination is steered at) until it is dropped.
//
// Game thread only (inside the tick); nothing is saved.
#include "AI/PathFollowingComponent.h"
#include "OstraRoadsUnifiedPathSections.h"

#include <vector>

// One point the pawn steers through.
struct FOstraUnifiedFollowPoint
{
    // The chosen gap's centre, or the projected destination for the last point.
    FVector Location;
    // The point counts as passed once the pawn is within this 2D distance.
    float Radius = 0.0f;
    // Path distance of its section (of the destination for the last point).
    float PathDistance = 0.0f;
    // Into the analysis' Sections, and the gap within it; -1 for the last point.
    int32 SectionIndex = -1;
    int32 GapIndex = -1;
    bool bFinal = false;
};

struct FOstraUnifiedFollowPlan
{
    // 0 none, 1 active.
    int32 Status = 0;
    // The engine's current destination when the plan was built, and where it lies on the analysed path.
    FVector Destination;
    FVector ProjectedDestination;
    float DestinationDistance = 0.0f;
    // The path segment holding ProjectedDestination; -1 for none.
    int32 DestinationSegment = -1;
    // The point steered at.
    int32 CurrentIndex = 0;
    std::vector<FOstraUnifiedFollowPoint> Points;

    bool IsActive() const { return Status == 1 && !Points.empty(); }
};

// What one analysis runs on, filled afresh each time.
struct FOstraUnifiedPathInput
{
    const FNavigationPath* Path = nullptr;
    FOstraUnifiedPathData PathData;
    // The pawn's root location; zero without a root.
    FVector AgentLocation;
    const APawn* Pawn = nullptr;
    // Optional steps allowed: bit 0 region, bit 1 walls, bit 2 sections.
    uint8 StageMask = 0;
    FOstraUnifiedPathTuning Tuning;
};

class UOstraRoadsUnifiedPathFollowingComponentImpl : public UPathFollowingComponent
{
    QS_CLASS(UOstraRoadsUnifiedPathFollowingComponentImpl, UPathFollowingComponent)
public:
    ~UOstraRoadsUnifiedPathFollowingComponentImpl() override = default;

    void BeginPlay() override;

    void ResetAnalysis();
    void ReserveRoom();
    void ResetFollowPlan();
    // Runs the analysis and keeps or rebuilds the plan; true when a plan is active afterwards.
    bool UpdateUnifiedFollowing(const APawn* Pawn, const FNavigationPath* InPath, const FVector& Destination);
    // The whole analysis of the path around the pawn, from scratch; true when any step succeeded.
    bool AnalysePath(const APawn* Pawn, const FNavigationPath* InPath);
    // The sections again with the agents near the pawn in them; false when there were none (or no sections).
    bool AnalyseWithNearbyAgents(const APawn* Pawn);
    // Whether the active plan still fits this frame's analysis, destination and the pawn's place.
    bool CanKeepFollowPlan(const FVector& AgentLocation, const FVector& Destination) const;
    // A new plan through this frame's sections to the destination.
    bool BuildFollowPlan(const FVector& AgentLocation, const FVector& Destination, float InAcceptanceRadius);
    // The first point not yet reached (passing the reached ones); false with no plan or every point passed.
    bool GetNextFollowTarget(const FVector& CurrentLocation, FVector& OutTarget);

    const FOstraUnifiedPathAnalysis& GetAnalysis() const { return Analysis; }
    const FOstraUnifiedFollowPlan& GetFollowPlan() const { return FollowPlan; }

protected:
    void EndPlay(EEndPlayReason Reason) override;
    void SetMoveSegment(int32 SegmentStartIndex) override;
    void FollowPathSegment(float DeltaTime) override;

    // Rebuilt every frame the pawn follows a path; between frames the last result.
    FOstraUnifiedPathAnalysis Analysis;
    FOstraUnifiedFollowPlan FollowPlan;

private:
    bool RunAnalysis(const FOstraUnifiedPathInput& Input);

    // Scratch of the per-frame analysis, members only so that their arrays keep their storage between frames.
    FOstraUnifiedPathInput AnalysisInput;
    FOstraUnifiedNearbyAgents NearbyAgents;
    void CollectNearbyAgents(const APawn& Pawn, FOstraUnifiedNearbyAgents& OutAgents) const;
};
