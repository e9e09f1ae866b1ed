// The unified path following: the follow plan built through hand-made sections (its points, radii and the rules
// that keep or drop it), and characters walked by it on meshes that Recast builds, past a pillar and other agents.
#include "RoadsAgentTestProxy.h"
#include "RoadsNavMeshScene.h"

#include "AI/AIController.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Navigation/RecastNavMesh.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsUnifiedNavigationSettings.h"
#include "OstraRoadsUnifiedNavigationTags.h"
#include "OstraRoadsUnifiedPathFollowingComponent.h"
#include "OstraSpatialSubsystem.h"
#include "Tags/GameplayTagContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

// Opens the component's state and steps to the test.
class UUnifiedFollowingProbe : public UOstraRoadsUnifiedPathFollowingComponent
{
    QS_CLASS(UUnifiedFollowingProbe, UOstraRoadsUnifiedPathFollowingComponent)
public:
    // Both accessors return the component's own state by reference, so a test can change the
    // analysis or the plan between two calls and see how the next call takes it.
    FOstraUnifiedPathAnalysis& MutableAnalysis() { return Analysis; }
    FOstraUnifiedFollowPlan& MutablePlan() { return FollowPlan; }
    void Follow(float DeltaTime) { FollowPathSegment(DeltaTime); }
    void MoveSegment(int32 Index) { SetMoveSegment(Index); }
};
QS_IMPLEMENT_CLASS(UUnifiedFollowingProbe, "OstraRoadsTests")

class AUnifiedFollowingController : public AAIController
{
    QS_CLASS(AUnifiedFollowingController, AAIController)
};
// The initialiser below runs at program start and names the probe as the path following component
// of this controller class. SpawnWalker's cast to the probe relies on it.
QS_IMPLEMENT_CLASS(AUnifiedFollowingController, "OstraRoadsTests")
const bool bUnifiedFollowingProbe =
    AActor::SetDefaultSubobjectClass(AUnifiedFollowingController::StaticClass(), AAIController::PathFollowingComponentName, UUnifiedFollowingProbe::StaticClass());

namespace
{
using namespace OstraRoadsUnified;

struct FSectionAt
{
    float Distance;
    // 0 for a section without gaps.
    float GapWidth;
};

// The straight path (0, 0, 0) to (1000, 0, 0) analysed with the pawn at X 200, its sections cut by hand: one gap per
// section, centred on the path.
FOstraUnifiedPathAnalysis StraightAnalysis(const std::vector<FSectionAt>& At)
{
    // Geometry and location come from the real steps, with a window of 0 to 500 around X 200. The
    // sections are written by hand, so a test knows exactly which gaps it plans through. As the
    // path starts at X 0, a section's distance along it is also its X.
    FOstraUnifiedPathAnalysis Analysis;
    FOstraUnifiedPathData Data;
    Data.Points = {FNavPathPoint(FVector(0, 0, 0)), FNavPathPoint(FVector(1000, 0, 0))};
    BuildPathGeometry(Data, Analysis.Geometry);
    EXPECT_TRUE(LocateOnPath(Analysis.Geometry, FVector(200, 0, 0), FOstraUnifiedPathTuning(), Analysis.Location));
    Analysis.bHasPath = true;
    // WallsBuilt is left out although the other stages are claimed: a test that adds a wall has to
    // set that bit itself, or the wall is not looked at.
    Analysis.StageFlags = EOstraUnifiedAnalysisStage::Located | EOstraUnifiedAnalysisStage::RegionBuilt | EOstraUnifiedAnalysisStage::SectionsBuilt;
    for (const FSectionAt& Section : At)
    {
        FOstraUnifiedPathSection& Made = Analysis.Sections.Sections.emplace_back();
        Made.Distance = Section.Distance;
        Made.Point = FVector(Section.Distance, 0, 0);
        Made.Direction = FVector(1, 0, 0);
        Made.Lateral = FVector(0, 1, 0);
        // A width of 300 at distance 350 makes a gap from (350, -150, 0) to (350, 150, 0). A width
        // of 0 leaves the section without a gap, which is how a test closes the way.
        if (Section.GapWidth > 0)
        {
            FOstraUnifiedPathGap& Gap = Made.Gaps.emplace_back();
            Gap.Left = FVector(Section.Distance, -Section.GapWidth / 2, 0);
            Gap.Right = FVector(Section.Distance, Section.GapWidth / 2, 0);
            Gap.Center = FVector(Section.Distance, 0, 0);
            Gap.Width = Section.GapWidth;
            Gap.GapIndex = 0;
            Gap.GapCount = 1;
        }
    }
    return Analysis;
}

// Needs no mesh: building, keeping and stepping through a plan work from the stored analysis and
// the positions passed in, so a component on an empty actor will do.
class UnifiedFollowPlan : public RoadsService
{
protected:
    void SetUp() override
    {
        RoadsService::SetUp();
        Following = NewObject<UUnifiedFollowingProbe>(World()->SpawnActor<AActor>());
    }
    const FOstraUnifiedFollowPlan& Plan() const { return Following->GetFollowPlan(); }
    std::vector<float> Radii() const
    {
        std::vector<float> Made;
        for (const FOstraUnifiedFollowPoint& Point : Plan().Points)
            Made.push_back(Point.Radius);
        return Made;
    }

    // The same spot at which StraightAnalysis locates its pawn; the two have to change together,
    // or the distances in the tests no longer fit.
    const FVector Pawn{200, 0, 0};
    const FVector Destination{500, 0, 0};
    UUnifiedFollowingProbe* Following = nullptr;
};

// Sections 2, 3 and 4 make the plan, since 150 lies behind the pawn and 210 is not beyond the
// margin of 10. Their gap widths of 300, 50 and 400 give the radii 105, 30 and 120, so the radius
// does not grow in step with the width. The last point is the destination and belongs to no
// section or gap, hence its indices of -1.
TEST_F(UnifiedFollowPlan, HasAPointPerSectionBetweenThePawnAndTheDestinationWithRadiiFromTheGapWidths)
{
    // The pawn is at 200 and the destination at 500: sections count from beyond 210 and stop at the first from 490.
    Following->MutableAnalysis() = StraightAnalysis({{150, 300}, {210, 300}, {300, 300}, {350, 50}, {400, 400}, {490, 300}, {495, 300}});
    ASSERT_TRUE(Following->BuildFollowPlan(Pawn, Destination, 5.0f));
    EXPECT_TRUE(Plan().IsActive());
    EXPECT_EQ(Plan().CurrentIndex, 0);
    EXPECT_EQ(Radii(), (std::vector<float>{105, 30, 120, 50})) << "the last point's radius is never below 50";
    std::vector<int32> SectionIndices;
    for (const FOstraUnifiedFollowPoint& Point : Plan().Points)
        SectionIndices.push_back(Point.SectionIndex);
    EXPECT_EQ(SectionIndices, (std::vector<int32>{2, 3, 4, -1}));
    const FOstraUnifiedFollowPoint& Last = Plan().Points.back();
    EXPECT_TRUE(Last.bFinal);
    EXPECT_EQ(Last.GapIndex, -1);
    EXPECT_EQ(Last.Location, Destination);
    EXPECT_FLOAT_EQ(Last.PathDistance, 500);
    EXPECT_FLOAT_EQ(Plan().DestinationDistance, 500);
    EXPECT_EQ(Plan().DestinationSegment, 0);
    EXPECT_EQ(Plan().Points[1].Location, FVector(350, 0, 0));

    // Building again replaces the plan. A last radius of 80 is above the floor of 50 and is taken
    // as given.
    ASSERT_TRUE(Following->BuildFollowPlan(Pawn, Destination, 80.0f));
    EXPECT_FLOAT_EQ(Radii().back(), 80);
}

// The pawn is at distance 200, so a destination at 210 is too close even with two sections in
// between. A section at 350 without gaps refuses the whole plan; it is not just left out. In the
// last case 150 is behind the pawn and 495 is within 10 of the destination at 500, so no section
// remains to plan through.
TEST_F(UnifiedFollowPlan, IsNotBuiltForADestinationTooCloseOrASectionWithoutGaps)
{
    struct FCase
    {
        const char* Name;
        std::vector<FSectionAt> Sections;
        FVector Destination;
    };
    const std::vector<FCase> Cases = {
        {"destination 10 ahead", {{205, 300}, {208, 300}}, FVector(210, 0, 0)},
        {"destination behind", {{300, 300}}, FVector(100, 0, 0)},
        {"a selected section without gaps", {{300, 300}, {350, 0}, {400, 300}}, FVector(500, 0, 0)},
        {"no section between", {{150, 300}, {495, 300}}, FVector(500, 0, 0)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Following->MutableAnalysis() = StraightAnalysis(Case.Sections);
        EXPECT_FALSE(Following->BuildFollowPlan(Pawn, Case.Destination, 5.0f));
        EXPECT_FALSE(Plan().IsActive());
        EXPECT_EQ(Plan().Status, 0);
    }
    Following->MutableAnalysis() = StraightAnalysis({{300, 300}});
    // The complement is computed as an int, so the cast brings it back to the width of the flags.
    // The other stage bits stay set, which leaves the missing sections as the one reason to
    // refuse.
    Following->MutableAnalysis().StageFlags &= uint8(~EOstraUnifiedAnalysisStage::SectionsBuilt);
    EXPECT_FALSE(Following->BuildFollowPlan(Pawn, Destination, 5.0f)) << "without sections";
}

// The limits are inclusive: 50 is kept and 50.1 dropped for the destination, aside as well as
// along the path, and likewise 35 and 35.1 for a gap's centre. The agent's distance counts only
// while a point is still ahead: with CurrentIndex past the last point, an agent at (900, 600, 0)
// does not drop the plan.
TEST_F(UnifiedFollowPlan, IsKeptWhileTheDestinationGapsAndPawnStayCloseEnough)
{
    using FChange = std::function<void(FOstraUnifiedPathAnalysis&, FOstraUnifiedFollowPlan&, FVector& Agent, FVector& Goal)>;
    struct FCase
    {
        const char* Name;
        FChange Change;
        bool bKept;
    };
    // The shift is made after the plan was built, so it sets the live gap centre of section 1
    // apart from the location the plan remembers for it.
    auto MoveGap = [](double By) { return [By](FOstraUnifiedPathAnalysis& A, FOstraUnifiedFollowPlan&, FVector&, FVector&) { A.Sections.Sections[1].Gaps[0].Center.Y += By; }; };
    // Writes the radius straight into the plan, since gaps 300 wide would give 105, and puts the
    // agent 250 to the side of the point it is heading for.
    auto FarFromPoint = [](float Radius) {
        return [Radius](FOstraUnifiedPathAnalysis&, FOstraUnifiedFollowPlan& P, FVector& Agent, FVector&) {
            P.Points[0].Radius = Radius;
            Agent = P.Points[0].Location + FVector(0, 250, 0);
        };
    };
    const std::vector<FCase> Cases = {
        {"unchanged", [](auto&, auto&, auto&, auto&) {}, true},
        {"destination 50 aside", [](auto&, auto&, auto&, FVector& Goal) { Goal.Y += 50; }, true},
        {"destination 50.1 aside", [](auto&, auto&, auto&, FVector& Goal) { Goal.Y += 50.1; }, false},
        {"destination 50 back along the path", [](auto&, auto&, auto&, FVector& Goal) { Goal.X -= 50; }, true},
        {"destination 50.1 back along the path", [](auto&, auto&, auto&, FVector& Goal) { Goal.X -= 50.1; }, false},
        {"a gap centre moved 35", MoveGap(35), true},
        {"a gap centre moved 35.1", MoveGap(35.1), false},
        {"a gap vanished", [](FOstraUnifiedPathAnalysis& A, auto&, auto&, auto&) { A.Sections.Sections[1].Gaps.clear(); }, false},
        {"a section vanished", [](FOstraUnifiedPathAnalysis& A, auto&, auto&, auto&) { A.Sections.Sections.resize(1); }, false},
        // max(4 x 40, 240) = 240 and max(4 x 70, 240) = 280.
        {"250 from a point of radius 40", FarFromPoint(40), false},
        {"250 from a point of radius 70", FarFromPoint(70), true},
        {"a wall across the way on",
         [](FOstraUnifiedPathAnalysis& A, auto&, auto&, auto&) {
             // The wall stands at X 320, between the first point at 300 and the second at 350.
             // From 200 the pawn reaches its current point without meeting it, so the check has to
             // cover the way beyond that point too.
             A.StageFlags |= EOstraUnifiedAnalysisStage::WallsBuilt;
             FOstraUnifiedWall& Wall = A.Walls.Walls.emplace_back();
             Wall.Start = FVector(320, -100, 0);
             Wall.End = FVector(320, 100, 0);
         },
         false},
        {"a wall across the way on, not built",
         [](FOstraUnifiedPathAnalysis& A, auto&, auto&, auto&) { A.Walls.Walls.push_back({FVector(320, -100, 0), FVector(320, 100, 0), FVector(), 200}); }, true},
        {"every point passed", [](auto&, FOstraUnifiedFollowPlan& P, FVector& Agent, auto&) { P.CurrentIndex = int32(P.Points.size()); Agent = FVector(900, 600, 0); }, true},
        {"the sections step failed", [](FOstraUnifiedPathAnalysis& A, auto&, auto&, auto&) { A.StageFlags &= uint8(~EOstraUnifiedAnalysisStage::SectionsBuilt); }, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A case may damage both the analysis and the plan, so both are made anew for the next
        // one.
        Following->MutableAnalysis() = StraightAnalysis({{300, 300}, {350, 300}, {400, 300}});
        ASSERT_TRUE(Following->BuildFollowPlan(Pawn, Destination, 5.0f));
        FVector Agent = Pawn;
        FVector Goal = Destination;
        Case.Change(Following->MutableAnalysis(), Following->MutablePlan(), Agent, Goal);
        EXPECT_EQ(Following->CanKeepFollowPlan(Agent, Goal), Case.bKept);
    }
    Following->ResetFollowPlan();
    EXPECT_FALSE(Following->CanKeepFollowPlan(Pawn, Destination)) << "no plan";
}

// The points are at 300 and 400 with radius 105 and at 500 with radius 50. From X 150 the first is
// 150 away and becomes the target. From 350 both gap points are 50 away and are passed in one
// call. From 460 the last is 40 away and passed as well, so the call returns false and leaves
// Target untouched.
TEST_F(UnifiedFollowPlan, TheNextTargetIsTheFirstPointNotReachedAndNoneOnceAllArePassed)
{
    Following->MutableAnalysis() = StraightAnalysis({{300, 300}, {400, 300}});
    ASSERT_TRUE(Following->BuildFollowPlan(Pawn, Destination, 5.0f));
    FVector Target(-1, -1, -1);
    ASSERT_TRUE(Following->GetNextFollowTarget(FVector(150, 0, 0), Target));
    EXPECT_EQ(Target, FVector(300, 0, 0));
    EXPECT_EQ(Plan().CurrentIndex, 0);
    // Within 105 of both gap points (seen from above): on to the last.
    ASSERT_TRUE(Following->GetNextFollowTarget(FVector(350, 0, 900), Target));
    EXPECT_EQ(Target, Destination);
    EXPECT_EQ(Plan().CurrentIndex, 2);
    Target = FVector(-1, -1, -1);
    EXPECT_FALSE(Following->GetNextFollowTarget(FVector(460, 0, 0), Target));
    EXPECT_EQ(Target, FVector(-1, -1, -1));
    EXPECT_EQ(Plan().Status, 1) << "a plan whose points are all passed stays until it is dropped";
    EXPECT_FALSE(Following->GetNextFollowTarget(FVector(0, 0, 0), Target)) << "passed points stay passed";
    Following->MoveSegment(1);
    EXPECT_EQ(Plan().Status, 0) << "a new segment drops the plan";
    EXPECT_TRUE(Plan().Points.empty());
}

// A pillar (X and Y -100..100) in the open floor, and characters walked by the unified following.
class UnifiedFollowingWalk : public RoadsNavMeshScene
{
protected:
    void SetUp() override
    {
        RoadsNavMeshScene::SetUp();
        SpawnPillar();
        Mesh = BuildMesh();
        ASSERT_NE(Mesh, nullptr);
    }
    void TearDown() override
    {
        // The elements are removed before the base class takes the scene down, while the world's
        // subsystem can still be asked.
        for (FOstraSpatialElement* Element : Elements)
            World()->GetSubsystem<UOstraSpatialSubsystem>()->RemoveElement(Element);
        RoadsNavMeshScene::TearDown();
    }
    // Takes the position of the feet and lifts the actor 90.2 above it; tests that move the walker
    // with SetActorLocation add the same height. With path accelerations off, path following
    // requests velocities, which is what the checks on Velocities expect.
    ACharacter* SpawnCharacter(const FVector& Feet)
    {
        auto* Made = Cast<ACharacter>(World()->SpawnActor(ACharacter::StaticClass(), FTransform(Feet + FVector(0, 0, 90.2))));
        Made->GetCharacterMovement()->bUseAccelerationForPaths = false;
        return Made;
    }
    // Sets up what the tests observe: Results fills when a move ends, which stops the walking
    // loop, and Velocities gets an entry whenever the component issues a move.
    void SpawnWalker(const FVector& Feet)
    {
        Walker = SpawnCharacter(Feet);
        Controller = World()->SpawnActor<AUnifiedFollowingController>();
        Controller->Possess(Walker);
        Controller->ReceiveMoveCompleted.AddLambda([this](FAIRequestID, EPathFollowingResult Result) { Results.push_back(Result); });
        Following = Cast<UUnifiedFollowingProbe>(Controller->GetPathFollowingComponent());
        ASSERT_NE(Following, nullptr);
        // The hook gets the velocity by reference and could change it; here it is recorded and
        // left alone.
        Following->PostProcessMove.BindLambda([this](UPathFollowingComponent*, FVector& Velocity) { Velocities.push_back(Velocity); });
    }
    // A character standing in the roads' test layer, found by the agents' query.
    ACharacter* SpawnAgent(const FVector& Feet)
    {
        // Agents are found through the spatial layer and not by being characters, so the walker,
        // which gets no proxy here, does not count as its own neighbour. The element is kept so
        // that TearDown can remove it.
        ACharacter* Agent = SpawnCharacter(Feet);
        auto* Proxy = NewObject<URoadsAgentTestProxy>(Agent);
        Proxy->Pawn = Agent;
        Elements.push_back(World()->GetSubsystem<UOstraSpatialSubsystem>()->AddProxyElement(Proxy, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_OstraRoads_Test)));
        return Agent;
    }
    FVector Feet() const { return Walker->GetCharacterMovement()->GetActorFeetLocation(); }

    ACharacter* Walker = nullptr;
    AAIController* Controller = nullptr;
    UUnifiedFollowingProbe* Following = nullptr;
    std::vector<EPathFollowingResult> Results;
    std::vector<FVector> Velocities;
    std::vector<FOstraSpatialElement*> Elements;
};

TEST_F(UnifiedFollowingWalk, ACharacterSteersThroughTheGapsPastThePillarToItsGoal)
{
    SpawnWalker(FVector(-700, 30, 0));
    ASSERT_EQ(Controller->MoveToLocation(FVector(700, 30, 0), 20.0f).Code, EPathFollowingRequestResult::RequestSuccessful);
    int32 PlanFrames = 0;
    int32 OffEngineFrames = 0;
    // Allows 20 seconds at 60 frames a second and stops early once the move reports a result.
    for (int32 Frame = 0; Frame < 60 * 20 && Results.empty(); ++Frame)
    {
        const size_t Before = Velocities.size();
        // Position and engine target are read before the tick, because the velocity is worked out
        // from where the walker stood then; afterwards it has already moved.
        const FVector From = Feet();
        const FVector EngineTarget = Following->GetCurrentTargetLocation();
        Loop.Tick();
        EXPECT_FALSE(std::abs(Feet().X) < 100 && std::abs(Feet().Y) < 100) << "in the pillar at " << Feet().X << ", " << Feet().Y;
        if (!Following->GetFollowPlan().IsActive() || Velocities.size() == Before)
            continue;
        // Velocity times the frame time is the step the walker was asked to make. Had it aimed at
        // the engine's target, that step would equal the target minus the old position; a
        // difference of more than 1 means it was steered elsewhere.
        ++PlanFrames;
        // Steered at a gap centre, not at the path point the engine steers at.
        if (!(Velocities.back() * (1.0 / 60.0)).Equals(EngineTarget - From, 1.0))
            ++OffEngineFrames;
    }
    ASSERT_EQ(Results, std::vector<EPathFollowingResult>{EPathFollowingResult::Success});
    EXPECT_LT(FVector::Dist2D(Feet(), FVector(700, 30, 0)), 60.0);
    // A walk on engine steering alone would reach the goal too, so the plan has to lead for more
    // than 30 frames and differ from the engine at least once.
    EXPECT_GT(PlanFrames, 30);
    EXPECT_GT(OffEngineFrames, 0);
}

TEST_F(UnifiedFollowingWalk, FarFromThePathItSteersLikeTheEngineAndAStoppedFrameRequestsNoMove)
{
    SpawnWalker(FVector(-700, 30, 0));
    ASSERT_EQ(Controller->MoveToLocation(FVector(700, 30, 0), 20.0f).Code, EPathFollowingRequestResult::RequestSuccessful);
    // A plan may take some frames to appear, so the test waits for one, up to 120 frames.
    for (int32 Frame = 0; Frame < 120 && !Following->GetFollowPlan().IsActive(); ++Frame)
        Loop.Tick();
    ASSERT_TRUE(Following->GetFollowPlan().IsActive());

    // A frame in which no time passes gives no velocity, with a plan or without.
    for (const float DeltaTime : {0.0f, -0.016f})
    {
        Velocities.clear();
        Following->Follow(DeltaTime);
        EXPECT_TRUE(Velocities.empty()) << DeltaTime;
    }

    // 800 from every segment: no analysis, no plan, the engine's velocity at its current target.
    Walker->SetActorLocation(FVector(-700, 830, 90.2));
    Velocities.clear();
    // With 800 to the nearest segment, past the limit of 750, locating fails and the later steps
    // have nothing to work on. The engine's velocity is the offset to its target divided by the
    // frame time, so 0.5 seconds gives the offset times 2.
    Following->Follow(0.5f);
    EXPECT_FALSE(Following->GetFollowPlan().IsActive());
    EXPECT_EQ(Following->GetAnalysis().StageFlags, 0);
    ASSERT_EQ(Velocities.size(), 1u);
    EXPECT_TRUE(Velocities[0].Equals((Following->GetCurrentTargetLocation() - Feet()) * 2.0, 1e-6));
}

// The agent stands about 250 ahead of the walker, close to its way. AnalysePath cuts the sections
// without agents; AnalyseWithNearbyAgents then works them over with the agent's room taken, so the
// gap centres have to change.
TEST_F(UnifiedFollowingWalk, NearbyAgentsOccupyTheSectionsUnlessTheyTakeNoRoom)
{
    SpawnWalker(FVector(-700, 0, 0));
    SpawnAgent(FVector(-450, 20, 0));
    ASSERT_EQ(Controller->MoveToLocation(FVector(-200, 250, 0), 20.0f).Code, EPathFollowingRequestResult::RequestSuccessful);
    const std::shared_ptr<FNavigationPath> Path = Following->GetPath();
    ASSERT_TRUE(Path);

    auto GapCentres = [this]() {
        std::vector<FVector> Centres;
        for (const FOstraUnifiedPathSection& Section : Following->GetAnalysis().Sections.Sections)
            for (const FOstraUnifiedPathGap& Gap : Section.Gaps)
                Centres.push_back(Gap.Center);
        return Centres;
    };
    ASSERT_TRUE(Following->AnalysePath(Walker, Path.get()));
    ASSERT_TRUE(Following->GetAnalysis().HasStage(EOstraUnifiedAnalysisStage::SectionsBuilt));
    const std::vector<FVector> Alone = GapCentres();
    EXPECT_TRUE(Following->AnalyseWithNearbyAgents(Walker));
    EXPECT_EQ(Following->GetAnalysis().Sections.AgentCount, 1);
    EXPECT_GT(Following->GetAnalysis().Sections.OccupiedCount, 0);
    EXPECT_NE(GapCentres(), Alone);

    // With a radius of 0 an agent takes no room, so AnalyseWithNearbyAgents reports false and
    // leaves the sections as AnalysePath cut them.
    ChangeDefaults<UOstraRoadsUnifiedNavigationSettings>()->CrossPortalOccupancyRadius = 0.0f;
    // Analysed again because the sections still show the agent's share from the checks above.
    ASSERT_TRUE(Following->AnalysePath(Walker, Path.get()));
    EXPECT_FALSE(Following->AnalyseWithNearbyAgents(Walker));
    EXPECT_EQ(GapCentres(), Alone);
    EXPECT_EQ(Following->GetAnalysis().Sections.AgentCount, 0);
}

// Each frame's analysis is rebuilt over the last one's arrays: nothing of an earlier frame may show through.
TEST_F(UnifiedFollowingWalk, AnAnalysisRebuiltOverEarlierFramesEqualsAFreshOne)
{
    SpawnWalker(FVector(-700, 0, 0));
    SpawnAgent(FVector(-450, 20, 0));
    ASSERT_EQ(Controller->MoveToLocation(FVector(700, 0, 0), 20.0f).Code, EPathFollowingRequestResult::RequestSuccessful);
    const std::shared_ptr<FNavigationPath> Path = Following->GetPath();
    ASSERT_TRUE(Path);

    // Boils the analysis down to numbers that can be compared as a whole. Counts show elements
    // left over from an earlier frame, down to the arrays nested in a section, and gap centres
    // show stale values. Comparing doubles exactly works because equal input goes through the same
    // calculation.
    auto Digest = [this]() {
        const FOstraUnifiedPathAnalysis& Analysis = Following->GetAnalysis();
        std::vector<double> Values{double(Analysis.StageFlags), double(Analysis.Location.WindowSegments.size()), double(Analysis.Region.Polygons.size()),
                                   double(Analysis.Region.Edges.size()), double(Analysis.Walls.Walls.size()), double(Analysis.Walls.Markers.size()),
                                   double(Analysis.Sections.Sections.size()), double(Analysis.Sections.FailedSamples.size()),
                                   double(Analysis.Sections.OccupiedCount)};
        for (const FOstraUnifiedPathSection& Section : Analysis.Sections.Sections)
        {
            Values.insert(Values.end(), {double(Section.Hits.size()), double(Section.Clusters.size()), double(Section.RejectedSpans.size())});
            for (const FOstraUnifiedHitCluster& Cluster : Section.Clusters)
                Values.push_back(double(Cluster.HitIndices.Num()));
            for (const FOstraUnifiedPathGap& Gap : Section.Gaps)
                Values.insert(Values.end(), {Gap.Center.X, Gap.Center.Y});
        }
        return Values;
    };
    // Plays one frame with the walker put at Feet. The result of the agents' step is not checked,
    // as the agent need not matter from both places.
    auto AnalyseAt = [&](const FVector& Feet) {
        Walker->SetActorLocation(Feet + FVector(0, 0, 90.2));
        EXPECT_TRUE(Following->AnalysePath(Walker, Path.get()));
        Following->AnalyseWithNearbyAgents(Walker);
        return Digest();
    };
    const std::vector<double> Fresh = AnalyseAt(FVector(-300, 0, 0));
    ASSERT_GT(Following->GetAnalysis().Sections.Sections.size(), 0u);
    // Farther back, with the agent beside the pillar's approach, and then where the first analysis stood.
    const std::vector<double> Elsewhere = AnalyseAt(FVector(-600, 0, 0));
    // If both places gave the same digest, the comparison after this one could not tell a proper
    // rebuild from leftovers.
    EXPECT_NE(Elsewhere, Fresh);
    EXPECT_EQ(AnalyseAt(FVector(-300, 0, 0)), Fresh);
    Following->ResetAnalysis();
    EXPECT_EQ(Following->GetAnalysis().StageFlags, 0);
    EXPECT_TRUE(Following->GetAnalysis().Sections.Sections.empty());
    EXPECT_TRUE(Following->GetAnalysis().Region.Edges.empty());
}

TEST_F(UnifiedFollowingWalk, AWalkStartedLateFitsTheRoomItsWalkerHadFromTheStartOfPlay)
{
    SpawnWalker(FVector(-700, 0, 0));
    SpawnAgent(FVector(-450, 20, 0));
    // Where every array's storage is before the first walk: an analysis that fits it allocates nothing.
    const FOstraUnifiedPathAnalysis& Analysis = Following->GetAnalysis();
    // A vector's storage moves when it has to grow, so equal pointers before and after show that
    // the room reserved earlier was enough. Analysis is captured by reference and read anew at
    // each call. An array added to the analysis is covered only once it is listed here.
    const auto Storage = [&Analysis] {
        return std::vector<const void*>{Analysis.Location.WindowSegments.data(), Analysis.Region.Polygons.data(), Analysis.Region.PolygonCenters.data(),
                                        Analysis.Region.Edges.data(),           Analysis.Walls.Walls.data(),     Analysis.Walls.Markers.data(),
                                        Analysis.Sections.Sections.data(),      Analysis.Geometry.Points.data(), Analysis.Geometry.Segments.data()};
    };
    const std::vector<const void*> Before = Storage();
    // A section has arrays of its own, so one taken from Spare is known by where its Hits are
    // stored, which moving a vector does not change. A set will do, as it does not matter which
    // spare serves which section.
    std::set<const void*> SpareHits;
    for (const FOstraUnifiedPathSection& Section : Analysis.Sections.Spare)
        SpareHits.insert(Section.Hits.data());
    EXPECT_EQ(std::ranges::count(Before, nullptr), 0) << "room from the start of play";

    ASSERT_EQ(Controller->MoveToLocation(FVector(700, 0, 0), 20.0f).Code, EPathFollowingRequestResult::RequestSuccessful);
    const std::shared_ptr<FNavigationPath> Path = Following->GetPath();
    ASSERT_TRUE(Path);
    Walker->SetActorLocation(FVector(-300, 0, 90.2));
    ASSERT_TRUE(Following->AnalysePath(Walker, Path.get()));
    Following->AnalyseWithNearbyAgents(Walker);
    // This check and the next make sure that the analysis wrote something, or unchanged storage
    // would prove nothing.
    ASSERT_FALSE(Analysis.Sections.Sections.empty());
    EXPECT_FALSE(Analysis.Region.Edges.empty());
    EXPECT_EQ(Storage(), Before);
    for (const FOstraUnifiedPathSection& Section : Analysis.Sections.Sections)
        EXPECT_TRUE(SpareHits.contains(Section.Hits.data())) << "section at " << Section.Distance << " made afresh";
}
} // namespace
