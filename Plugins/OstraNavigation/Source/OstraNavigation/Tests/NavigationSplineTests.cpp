/*
 * Feeds hand-made convex pieces to a spline actor's export component and checks the modifiers,
 * fill flag and bounds it gives the navigation. One fixture helper spawns the actor and fills the
 * component's cache, the other reads the component's answer into a fresh struct. The later tests
 * go through the whole engine: one builds a mesh over a box floor twice, without and with the
 * spline, and compares the paths, and one loads maps made from edited copies of the demo map's
 * spline.
 */
#include "EngineTestFixture.h"
#include "GeneratedContent.h"
#include "Framework/BoxComponent.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/NavRelevantInterface.h"
#include "OstraNavigationSpline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Corners run in order round the outline, flat at z 0 and in the actor's local space, so a Half of
// 1000 gives a square 2000 across.
std::vector<FVector> Square(double Half) { return {{-Half, -Half, 0}, {Half, -Half, 0}, {Half, Half, 0}, {-Half, Half, 0}}; }

class NavigationSplineTest : public FEngineTest
{
protected:
    // The cache is filled after SpawnActor has returned, so nothing that happens during spawning
    // sees these pieces. Tests must read the component, or build, afterwards.
    AOstraNavigationSpline* SpawnSpline(const FVector& Location, std::vector<std::vector<FVector>> Pieces, bool bFilled)
    {
        auto* Spline = World()->SpawnActor<AOstraNavigationSpline>(nullptr, FTransform(FRotator(), Location));
        for (auto& Piece : Pieces)
        {
            Spline->SplineExportComponent->CachedConvexMeshes.push_back({std::move(Piece)});
        }
        Spline->SplineExportComponent->bCachedIsFilled = bFilled;
        return Spline;
    }
    static FNavigationRelevantData DataOf(const AOstraNavigationSpline* Spline)
    {
        FNavigationRelevantData Data;
        Spline->SplineExportComponent->GetNavigationData(Data);
        return Data;
    }
};

TEST_F(NavigationSplineTest, EachPieceOfThreeOrMoreVerticesBecomesOneModifierAndTheFillFlagNeedsPieces)
{
    AOstraNavigationSpline* Empty = SpawnSpline(FVector(), {}, true);
    FNavigationRelevantData Data = DataOf(Empty);
    EXPECT_TRUE(Data.Modifiers.Areas.empty());
    EXPECT_FALSE(Data.bFillCollisionUnderneathForNavmesh);
    EXPECT_FALSE(Empty->SplineExportComponent->GetNavigationBounds().bIsValid);

    // The two-vertex piece spans no area and must be dropped, which leaves the triangle as the one
    // modifier.
    AOstraNavigationSpline* Spline = SpawnSpline(FVector(1000, 0, 0), {{{0, 0, 0}, {10, 0, 0}}, {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}}, true);
    Spline->SplineExportComponent->CachedAreaClassToReplace = UNavArea_Default::StaticClass();
    Data = DataOf(Spline);
    ASSERT_EQ(Data.Modifiers.Areas.size(), 1u);
    const FAreaNavModifier& Modifier = Data.Modifiers.Areas[0];
    EXPECT_EQ(Modifier.GetShape(), FAreaNavModifier::EShape::Convex);
    EXPECT_EQ(Modifier.GetAreaClass().Get(), UNavArea_Null::StaticClass());
    EXPECT_EQ(Modifier.GetAreaClassToReplace().Get(), UNavArea_Default::StaticClass());
    EXPECT_TRUE(Modifier.ShouldIncludeAgentHeight());
    // The query is in world space: with the actor at x 1000 the point is (10, 10) locally, inside
    // the triangle because 10 + 10 is less than its leg of 100.
    EXPECT_TRUE(Modifier.ContainsHorizontally(1010, 10));
    EXPECT_TRUE(Data.bFillCollisionUnderneathForNavmesh);
}

TEST_F(NavigationSplineTest, TheComponentBoundsStayAboutTheActorWhileTheNavigationBoundsFollowThePieces)
{
    AOstraNavigationSpline* Spline = SpawnSpline(FVector(500, 0, 20), {Square(1000)}, true);
    // 100 each way about the location (500, 0, 20), although the piece reaches out 1000.
    EXPECT_EQ(Spline->SplineExportComponent->CalcBounds(), FBox(FVector(400, -100, -80), FVector(600, 100, 120)));
    // The piece moved by the location: x runs from 500 - 1000 to 500 + 1000, and the flat outline
    // leaves both z values at 20.
    EXPECT_EQ(Spline->SplineExportComponent->GetNavigationBounds(), FBox(FVector(-500, -1000, 20), FVector(1500, 1000, 20)));
    // The spline is the closed root.
    EXPECT_EQ(Spline->GetRootComponent(), Spline->SplineComponent);
    EXPECT_TRUE(Spline->SplineComponent->bClosedLoop);
    EXPECT_EQ(Spline->AreaClass.Get(), UNavArea_Null::StaticClass());
}

TEST_F(NavigationSplineTest, TheDebugShapeNeitherCollidesNorShapesTheNavigation)
{
    AOstraNavigationSpline* Spline = SpawnSpline(FVector(), {Square(100)}, true);
    auto* Debug = Cast<UOstraNavigationSplineDebugComponent>(Spline->AddComponentByClass(UOstraNavigationSplineDebugComponent::StaticClass()));
    ASSERT_NE(Debug, nullptr);
    EXPECT_EQ(Debug->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_FALSE(Debug->bCanEverAffectNavigation);
    EXPECT_TRUE(Debug->DebugElements.empty());
}

TEST_F(NavigationSplineTest, AFilledNullAreaSplineCutsAHoleThatAPathGoesAround)
{
    UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(World());
    ASSERT_NE(System, nullptr);
    auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
    Floor->SetBoxExtent(FVector(1000, 1000, 50));
    // With a half height of 50, a centre at z -50 puts the floor's top at z 0, the height of both
    // ends of the query.
    Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
    FPathFindingQuery Query;
    Query.StartLocation = FVector(-800, 0, 0);
    Query.EndLocation = FVector(800, 0, 0);

    // The first build must come before the spline is spawned, since it gives the length that the
    // second path is measured against.
    System->Build();
    const FPathFindingResult Straight = System->FindPathSync(FNavAgentProperties(), Query);
    ASSERT_TRUE(Straight.IsSuccessful());
    const double StraightLength = Straight.Path->GetLength();

    // A 400-wide hole across the straight line: the authored piece is the area's outline extruded 10 up and down.
    SpawnSpline(FVector(0, 0, 0),
                {{{-100, -200, -10}, {100, -200, -10}, {100, 200, -10}, {-100, 200, -10}, {-100, -200, 10}, {100, -200, 10}, {100, 200, 10}, {-100, 200, 10}}},
                true);
    System->Build();
    const FPathFindingResult Around = System->FindPathSync(FNavAgentProperties(), Query);
    ASSERT_TRUE(Around.IsSuccessful());
    // The straight way is 1600. Round the corners at (±100, 200) it is at least 728 + 200 + 728 =
    // 1656, so a margin of 40 tells the two apart with room for the mesh's rounding.
    EXPECT_GT(Around.Path->GetLength(), StraightLength + 40.0);
    for (const FNavPathPoint& Point : Around.Path->GetPathPoints())
    {
        // The tested box is 10 smaller on each side than the hole, so a path point on the rim
        // still passes.
        EXPECT_FALSE(std::abs(Point.Location.X) < 90.0 && std::abs(Point.Location.Y) < 190.0) << Point.Location.X << ", " << Point.Location.Y;
    }
}
TEST_F(NavigationSplineTest, AMapWhosePiecesReachBeyondTheWorldIsRefusedNamingTheActorAndTheProperty)
{
    using FJson = nlohmann::json;
    // Stays null unless the actor is found, which is what the is_object check below detects.
    FJson Spline;
    const FJson Demo = FGeneratedContent::ReadSource("Content/Maps/Demo.json");
    for (const FJson& Actor : Demo["Actors"])
    {
        if (Actor.value("Name", "") == "DemoNavigationSpline")
            Spline = Actor;
    }
    ASSERT_TRUE(Spline.is_object()) << "the demo map's navigation spline";
    FGeneratedContent Content;
    // Each map holds a single actor, which is why the expected messages speak of actor 0.
    const auto WriteMap = [&](const char* Name, const FJson& Actor) { Content.Write(FString("/Game/Maps/") + Name, FJson{{"Actors", {Actor}}}); };
    FJson FarVertex = Spline;
    FarVertex["Components"]["SplineExport"]["CachedConvexMeshes"][0]["Vertices"][2][0] = 9e18;
    FJson FarExtrude = Spline;
    FarExtrude["Components"]["SplineExport"]["CachedExtrudeTop"] = 1e30;
    FJson Scaled = Spline;
    // The pieces keep their values here and only the scaled result is too large: at this scale a
    // vertex 21 from the origin already lands at 2,100,000, past the limit of 2,097,152.
    Scaled["Scale"] = {100000, 100000, 1};
    WriteMap("FarVertex", FarVertex);
    WriteMap("FarExtrude", FarExtrude);
    WriteMap("ScaledSpline", Scaled);
    WriteMap("NearSpline", Spline);
    const struct
    {
        const char* Map;
        // A part of the expected message. The first one is split after its hex escape because the
        // digit 2 that follows would otherwise be read as part of the escape.
        const char* Refusal;
    } Cases[] = {
        {"FarVertex", "FarVertex.json: actor 0: component SplineExport: OstraNavigationSplineExportComponent.CachedConvexMeshes: "
                      "OstraNavigationCachedConvexMesh.Vertices: 9e+18 lies beyond the world's bounds of \xC2\xB1" "2,097,152"},
        {"FarExtrude", "OstraNavigationSplineExportComponent.CachedExtrudeTop: 1e+30 lies beyond the world's bounds"},
        {"ScaledSpline", "ScaledSpline.json: actor 0 (DemoNavigationSpline): what SplineExport gives the navigation reaches "},
    };
    for (const auto& Case : Cases)
    {
        // Fresh for each case, so a message left by an earlier map cannot satisfy this one.
        FString Error;
        EXPECT_FALSE(Loop.LoadMap(FString("/Game/Maps/") + Case.Map, Error)) << Case.Map;
        EXPECT_THAT(Error, testing::HasSubstr(Case.Refusal)) << Case.Map;
    }
    FString Error;
    // The unedited spline in the same one-actor wrapping loads, so the refusals above come from
    // the edited values.
    EXPECT_TRUE(Loop.LoadMap("/Game/Maps/NearSpline", Error)) << Error;
}
} // namespace
