// The roads' debug rendering: the authoring actors' drawing under "OstraRoads", the test path drawing with its
// stretch colours and arrow heads, and the roads' debug service.
#include "RoadsWorldTest.h"

#include "Framework/DebugDraw.h"
#include "Framework/DebugDrawService.h"
#include "Framework/PrimitiveDrawInterface.h"
#include "Framework/PrimitiveSceneProxy.h"
#include "Framework/SceneView.h"
#include "OstraRoadsDebugSubsystemInterface.h"
#include "OstraRoadsGraph.h"
#include "OstraRoadsGraphRenderingComponent.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsSegment.h"
#include "OstraRoadsSegmentRenderingComponent.h"
#include "OstraRoadsTestPathDrawing.h"
#include "OstraRoadsWayPoint.h"
#include "OstraRoadsWayPointRenderingComponent.h"

#include <gmock/gmock.h>

namespace
{
// Colour is how the tests tell which part drew a line: white for a segment's arrow, red for
// whatever marks a needed rebuild.
const FColor Red{255, 0, 0, 255};
const FColor White{255, 255, 255, 255};

// Fixture with both show flags on and a fixed view. The flags are set through static calls and so
// outlive a single test, which is why they are reset on the way in and on the way out.
class RoadsDebugRendering : public RoadsService
{
protected:
    void SetUp() override
    {
        RoadsService::SetUp();
        UDebugDrawService::ResetShowFlags();
        UDebugDrawService::SetShowFlag(FName("OstraRoads"), true);
        UDebugDrawService::SetShowFlag(FName("Navigation"), true);
    }
    void TearDown() override
    {
        UDebugDrawService::ResetShowFlags();
        RoadsService::TearDown();
    }
    // Spawns a way point in the test's world, which owns it. The rebuild flag is set after
    // spawning, so it takes effect from the next Draw on.
    AOstraRoadsWayPoint* WayPoint(const FVector& Location, bool bNeedsRebuild = false)
    {
        auto* Made = World()->SpawnActor<AOstraRoadsWayPoint>(nullptr, FTransform(Location));
        Made->bNeedsRebuild = bNeedsRebuild;
        return Made;
    }
    // A frame of its own, then one pass over the view.
    std::vector<FDebugLine> Draw(const FSceneView& View)
    {
        Loop.Tick();
        DrawScenePrimitives(*World(), {View});
        return GetDebugLines(World());
    }
    // Keeps the lines in the order they were drawn, so index 0 of the white lines is still the
    // arrow's shaft.
    static std::vector<FDebugLine> OfColor(const std::vector<FDebugLine>& Lines, const FColor& Color)
    {
        std::vector<FDebugLine> Kept;
        for (const FDebugLine& Line : Lines)
            if (Line.Color == Color)
                Kept.push_back(Line);
        return Kept;
    }
    // Looking along X from behind the origin.
    const FSceneView View = MakeSceneView(FVector(-2000, 0, 300), FRotator());
};

TEST_F(RoadsDebugRendering, ASegmentDrawsItsArrowAndWhileItNeedsARebuildARedDashedLineAndTheMarker)
{
    // One row for each reason to draw red: the segment's own flag or that of one of its way
    // points. Either alone is enough.
    struct FCase
    {
        const char* Name;
        bool bSegmentRebuild;
        bool bWayPointRebuild;
        bool bRedLines;
    };
    for (const FCase& Case : std::vector<FCase>{{"built", false, false, false}, {"the segment", true, false, true}, {"a way point", false, true, true}})
    {
        SCOPED_TRACE(Case.Name);
        // The segment stands at 100, halfway between its way points at 0 and 200, so the arrow's
        // start and the marker are both expected at X 100.
        auto* Segment = World()->SpawnActor<AOstraRoadsSegment>(nullptr, FTransform(FVector(100, 0, 0)));
        Segment->bNeedsRebuild = Case.bSegmentRebuild;
        Segment->WayPoint1 = WayPoint(FVector(0, 0, 0));
        Segment->WayPoint2 = WayPoint(FVector(200, 0, 0), Case.bWayPointRebuild);
        const std::vector<FDebugLine> Lines = Draw(View);
        const std::vector<FDebugLine> Arrow = OfColor(Lines, White);
        ASSERT_EQ(Arrow.size(), 3u);
        EXPECT_EQ(Arrow[0].Start, FVector(100, 0, 0)) << "from the middle";
        EXPECT_EQ(Arrow[0].End, FVector(140, 0, 0)) << "towards the second way point";
        // The head line ends 20 back from the tip at 140 and 10 to one side. Either side may come
        // first, so both signs are accepted.
        EXPECT_TRUE(Arrow[1].End.Equals(FVector(120, 10, 0), 1e-6) || Arrow[1].End.Equals(FVector(120, -10, 0), 1e-6)) << "a head of 20";
        EXPECT_EQ(Arrow[0].Style.Thickness, 2.0f);
        const std::vector<FDebugLine> RedLines = OfColor(Lines, Red);
        EXPECT_EQ(RedLines.empty(), !Case.bRedLines);
        // The dashes along the segment (dash 5) and the marker's lines 120 above its middle (a way point that needs
        // a rebuild draws its own above itself).
        int32 Dashes = 0;
        int32 MarkerLines = 0;
        for (const FDebugLine& Line : RedLines)
        {
            // Height separates the two kinds of red line: the dashes lie on the segment at Z 0,
            // the marker's lines around Z 120.
            if (Line.Start.Z == 0 && Line.End.Z == 0)
            {
                ++Dashes;
                EXPECT_LE(FVector::Dist(Line.Start, Line.End), 5.0 + 1e-9);
            }
            else
            {
                EXPECT_NEAR((Line.Start.Z + Line.End.Z) / 2, 120, 13) << "near 120 above";
                // In the third case the way point at X 200 draws a red marker as well. Only lines
                // within 13 of X 100 count as the segment's own.
                MarkerLines += std::abs(Line.Start.X - 100) < 13 ? 1 : 0;
            }
        }
        // The segment is 200 long and 20 dashes of at most 5 are expected, one for each 10 units,
        // so dashes and gaps take equal shares.
        EXPECT_EQ(Dashes, Case.bRedLines ? 20 : 0);
        EXPECT_EQ(MarkerLines > 0, Case.bRedLines);
        // The actors go before the next case, or their lines would be drawn again and break its
        // count of three white lines.
        Segment->WayPoint1->Destroy();
        Segment->WayPoint2->Destroy();
        Segment->Destroy();
    }
}

TEST_F(RoadsDebugRendering, ASegmentWithoutBothWayPointsOrOutOfViewDrawsNothing)
{
    auto* Segment = World()->SpawnActor<AOstraRoadsSegment>(nullptr, FTransform(FVector(100, 0, 0)));
    // Without way points the box reaches 100 to each side of the segment's location (100, 0, 0).
    // The transform passed in is the identity, so the location does not come from the argument.
    const FBox Unset = Segment->DrawComponent->CalcBounds(FTransform());
    EXPECT_EQ(Unset, FBox(FVector(0, -100, -100), FVector(200, 100, 100)));
    EXPECT_TRUE(Draw(View).empty());
    Segment->WayPoint1 = WayPoint(FVector(0, 0, 0));
    EXPECT_TRUE(Draw(View).empty()) << "one way point";
    Segment->WayPoint2 = WayPoint(FVector(300, 0, 0));
    // The way points are 300 apart, so the box reaches 150 each way. It is centred on the
    // segment's location at X 100, not on the middle between the way points at X 150.
    EXPECT_EQ(Segment->DrawComponent->CalcBounds(FTransform()), FBox(FVector(-50, -150, -150), FVector(250, 150, 150))) << "half the way points' distance";
    EXPECT_FALSE(Draw(View).empty());
    // The view stays at X -2000 but is turned by 180 degrees, so it looks along -X and the segment
    // lies behind it.
    EXPECT_TRUE(Draw(MakeSceneView(FVector(-2000, 0, 300), FRotator(0, 180, 0))).empty()) << "behind the view";
    // This comes last because the flag stays off until TearDown resets it; a later Draw in this
    // test would find nothing for that reason alone.
    UDebugDrawService::SetShowFlag(FName("OstraRoads"), false);
    EXPECT_TRUE(Draw(View).empty()) << "the show flag off";
}

TEST_F(RoadsDebugRendering, AWayPointShowsTheMarkerAboveItOnlyWhileItNeedsARebuild)
{
    AOstraRoadsWayPoint* Point = WayPoint(FVector(50, 20, 0), true);
    // A fixed 100 to each side of the way point's location: X from 50 - 100 to 50 + 100, Y from 20
    // - 100 to 20 + 100.
    EXPECT_EQ(Point->DrawComponent->CalcBounds(FTransform()), FBox(FVector(-50, -80, -100), FVector(150, 120, 100)));
    const std::vector<FDebugLine> Marker = Draw(View);
    ASSERT_FALSE(Marker.empty());
    for (const FDebugLine& Line : Marker)
    {
        EXPECT_EQ(Line.Color, Red);
        EXPECT_NEAR(Line.Start.Z, 120, 13);
        EXPECT_NEAR(Line.Start.Y, 20, 13);
    }
    // The same actor is used again, which shows that the flag is read when drawing and not just
    // once at spawning.
    Point->bNeedsRebuild = false;
    EXPECT_TRUE(Draw(View).empty());
}

TEST_F(RoadsDebugRendering, TheGraphsPrimitiveHasTheBakedBoundsAndDrawsNothing)
{
    AOstraRoadsGraph* Graph = SpawnGraph(800.0);
    ASSERT_TRUE(Graph->Data.Bounds.bIsValid);
    // With the identity transform the component's bounds must equal the baked ones exactly; there
    // is no margin around them.
    EXPECT_EQ(Graph->GraphRenderingComponent->CalcBounds(FTransform()), Graph->Data.Bounds);
    // No proxy means nothing to draw. The checks after it make sure that the component neither
    // collides nor affects navigation.
    EXPECT_EQ(Graph->GraphRenderingComponent->GetSceneProxy(), nullptr);
    EXPECT_EQ(Graph->GraphRenderingComponent->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(Graph->GraphRenderingComponent->bCanEverAffectNavigation);
    EXPECT_NE(World()->GetSubsystem<UOstraRoadsDebugSubsystemInterface>(), nullptr) << "the roads' debug service";
}

// Builds a road path from pairs of location and flags. PathPoints and RoadPointInfos are parallel
// arrays, so each point adds one entry to both.
std::shared_ptr<FOstraRoadsNavigationPath> RoadPath(const std::vector<std::pair<FVector, uint8>>& Points)
{
    auto Path = std::make_shared<FOstraRoadsNavigationPath>();
    for (const auto& [Location, Flags] : Points)
    {
        Path->PathPoints.emplace_back(Location);
        FOstraRoadsPointInfo Info;
        Info.PointFlags = Flags;
        Path->RoadPointInfos.push_back(Info);
    }
    return Path;
}

// The cases give road colour where both ends carry 0x01, 0x04 or 0x08 without 0x10, and nav mesh
// colour where both are 0x10 alone. Everything else is mixed, including no flags, 0x02 at one end,
// and a point that carries 0x10 together with a road flag.
TEST(RoadsTestPathDrawing, ColoursEachStretchFromTheRoadFlagsOfItsTwoPoints)
{
    using D = FOstraRoadsTestPathDrawing;
    struct FCase
    {
        uint8 From;
        uint8 To;
        FColor Expected;
    };
    const std::vector<FCase> Cases = {
        {0x01, 0x04, D::RoadColor}, {0x08, 0x08, D::RoadColor},    {0x10, 0x10, D::NavMeshColor}, {0x05, 0x14, D::MixedColor},
        {0x10, 0x01, D::MixedColor}, {0x00, 0x00, D::MixedColor}, {0x02, 0x04, D::MixedColor},   {0x11, 0x11, D::MixedColor},
    };
    for (const FCase& Case : Cases)
        EXPECT_EQ(D::StretchColor(Case.From, Case.To), Case.Expected) << int(Case.From) << " to " << int(Case.To);

    // Four points make three stretches: 0x05 to 0x05 is road, 0x05 to 0x10 is mixed and 0x10 to
    // 0x10 is nav mesh.
    const D Road = D::FromPath(RoadPath({{FVector(0, 0, 0), 0x05}, {FVector(100, 0, 0), 0x05}, {FVector(200, 0, 0), 0x10}, {FVector(300, 0, 0), 0x10}}).get());
    EXPECT_EQ(Road.StretchColors, (std::vector<FColor>{D::RoadColor, D::MixedColor, D::NavMeshColor}));
    EXPECT_EQ(Road.Points[1], FVector(100, 0, 18)) << "raised by 18";
    EXPECT_EQ(Road.Thickness, 5.0f);
    // The box is taken around the raised points and grown by 40 on each side: X from 0 - 40 to 300
    // + 40, Z from 18 - 40 to 18 + 40.
    EXPECT_EQ(Road.GetBounds(), FBox(FVector(-40, -40, -22), FVector(340, 40, 58)));

    // A plain nav mesh path has no road infos to read, so its stretch gets a colour of its own
    // instead of the mixed one.
    auto Plain = std::make_shared<FNavMeshPath>();
    Plain->PathPoints = {FNavPathPoint(FVector(0, 0, 0)), FNavPathPoint(FVector(50, 0, 0))};
    EXPECT_EQ(D::FromPath(Plain.get()).StretchColors, std::vector<FColor>{D::PlainColor}) << "no road flags";
    // A null path gives an empty drawing, and an empty drawing gives an invalid box rather than a
    // box around the origin.
    EXPECT_TRUE(D::FromPath(nullptr).Points.empty());
    EXPECT_FALSE(D::FromPath(nullptr).GetBounds().bIsValid);
}

TEST_F(RoadsDebugRendering, ATestPathDrawsPointsLinesAndArrowHeadsOfHalfTheStretchAtMost54)
{
    // Lines counts the stretches alone. HeadLengths holds one entry for each stretch that gets a
    // head, and each such head adds two lines.
    struct FCase
    {
        const char* Name;
        std::vector<FVector> Points;
        size_t Lines;
        std::vector<double> HeadLengths;
    };
    // Half of 60 is 30, below the limit. Half of 500 would be 250 and is cut to 54.
    const std::vector<FCase> Cases = {
        {"one point", {FVector(0, 0, 0)}, 0, {}},
        {"two coincident points", {FVector(5, 5, 0), FVector(5, 5, 0)}, 1, {}},
        {"a short and a long stretch", {FVector(0, 0, 0), FVector(60, 0, 0), FVector(60, 500, 0)}, 2, {30, 54}},
    };
    const FPrimitiveDrawInterface PDI(World());
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Loop.Tick();
        FOstraRoadsTestPathDrawing Drawing;
        Drawing.Points = Case.Points;
        // One colour fewer than points. The test for empty is needed because size() is unsigned,
        // and 0 - 1 would wrap to a huge count.
        Drawing.StretchColors.assign(Case.Points.empty() ? 0 : Case.Points.size() - 1, FOstraRoadsTestPathDrawing::MixedColor);
        Drawing.PointColors.assign(Case.Points.size(), FOstraRoadsTestPathDrawing::NavMeshColor);
        FPrimitiveDrawInterface Recording(World());
        Drawing.Draw(Recording);
        EXPECT_EQ(GetDebugPoints(World()).size(), Case.Points.size());
        const std::vector<FDebugLine> Lines = GetDebugLines(World());
        // For the last case this is 2 + 2 * 2 = 6 lines; for the coincident points it is 1 + 0.
        ASSERT_EQ(Lines.size(), Case.Lines + 2 * Case.HeadLengths.size());
        // Walks the lines in drawing order: a stretch, then its two head lines if it has any, then
        // the next stretch.
        size_t Next = 0;
        for (size_t Stretch = 1; Stretch < Case.Points.size(); ++Stretch)
        {
            const FDebugLine& Line = Lines[Next++];
            EXPECT_EQ(Line.Start, Case.Points[Stretch - 1]);
            EXPECT_EQ(Line.End, Case.Points[Stretch]);
            EXPECT_EQ(Line.Style.Thickness, 5.0f);
            // Coincident points give no direction and so no head. The skip also keeps the empty
            // HeadLengths of that case from being indexed.
            if (FVector::Dist(Line.Start, Line.End) <= 1e-4)
                continue;
            const double Head = Case.HeadLengths[Stretch - 1];
            const FVector Direction = (Line.End - Line.Start).GetSafeNormal();
            for (int32 Side = 0; Side < 2; ++Side, ++Next)
            {
                EXPECT_EQ(Lines[Next].Start, Line.End);
                // The length here is measured back along the stretch, not along the slanting head
                // line itself.
                EXPECT_NEAR((Line.End - Lines[Next].End).Dot(Direction), Head, 1e-6);
            }
        }
    }
}

// Relevance needs both the drawing's own visibility and the show flag, so each is turned off in
// its own step.
TEST_F(RoadsDebugRendering, ATestPathProxyIsRelevantOnlyWhileVisibleAndShown)
{
    auto* Actor = World()->SpawnActor<AActor>();
    auto* Component = Cast<UPrimitiveComponent>(Actor->AddComponentByClass(UPrimitiveComponent::StaticClass()));
    FOstraRoadsTestPathDrawing Drawing;
    Drawing.Points = {FVector(0, 0, 0), FVector(100, 0, 0)};
    FOstraRoadsTestPathSceneProxy Proxy(*Component, Drawing);
    EXPECT_EQ(Proxy.GetShowFlag(), FName("Navigation"));
    const FPrimitiveViewRelevance Shown = Proxy.GetViewRelevance(View);
    EXPECT_TRUE(Shown.bDrawRelevance);
    // The path counts as dynamic and not static, so it is drawn anew for each view.
    EXPECT_TRUE(Shown.bDynamicRelevance);
    EXPECT_FALSE(Shown.bStaticRelevance);
    Drawing.bVisible = false;
    // A new proxy is built from the hidden drawing; the first one was made while the drawing was
    // visible.
    EXPECT_FALSE(FOstraRoadsTestPathSceneProxy(*Component, Drawing).GetViewRelevance(View).bDrawRelevance);
    UDebugDrawService::SetShowFlag(FName("Navigation"), false);
    EXPECT_FALSE(Proxy.GetViewRelevance(View).bDrawRelevance);
}
} // namespace
