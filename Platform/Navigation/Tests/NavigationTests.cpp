// The navigation mesh: what of the world's geometry it is built from, the build at map load and its refusals, the
// polygon queries and the raycast along the mesh, and queries from task-system workers while the game thread builds.
#include "Core/Log.h"
#include "Core/Tasks.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Pawn.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "GeneratedContent.h"
#include "NavigationTestScene.h"

#include <gmock/gmock.h>

#include <atomic>
#include <vector>

namespace
{
// A 600 x 600 floor with its top at Z 0, within the tile about the origin: on the grid of 10 cm cells, half a cell off
// the floor's edges, the floor's outer cells are a ledge, and the default agent (radius 34, four cells) walks on
// the square of +-255.
class NavMeshTest : public FNavigationTest
{
protected:
    // The cells reach 305, half a cell past the floor's edge at 300. Less the ledge's cell of 10
    // and the radius of 34 rounded up to four cells, that is 305 - 10 - 40 = 255.
    static constexpr double Edge = 255.0;

    void SetUp() override
    {
        FNavigationTest::SetUp();
        Floor = AddBox(FVector(0, 0, -50), FVector(300, 300, 50));
    }
    // The raycast's answer along the floor, at a character's height above it.
    FNavMeshRaycastResult Raycast(ARecastNavMesh* Nav, double FromX, double ToX, double Y = 0.0)
    {
        // The return value tells whether the query could be answered at all, and bHit whether an
        // edge was met. A ray that hits still returns true.
        FNavMeshRaycastResult Result;
        EXPECT_TRUE(Nav->NavMeshRaycast(FVector(FromX, Y, 90), FVector(ToX, Y, 90), Result));
        return Result;
    }

    UBoxComponent* Floor = nullptr;
};

TEST_F(NavMeshTest, TheFloorBecomesOnePolygonInsetByTheAgentWithItsCentreAndClosestPoints)
{
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    EXPECT_EQ(Nav->GetNumPolys(), 1);
    bool bOver = false;
    FVector Nearest;
    const NavNodeRef Poly = Nav->FindNearestPoly(FVector(10, 20, 90), FVector(200, 200, 400), nullptr, &Nearest, &bOver);
    ASSERT_NE(Poly, INVALID_NAVNODEREF);
    EXPECT_TRUE(bOver);
    EXPECT_THAT(Nearest, IsNear2D(FVector(10, 20, 0), 1e-3));

    FNavPolyVertices Vertices;
    ASSERT_TRUE(Nav->GetPolyVerts(Poly, Vertices));
    ASSERT_EQ(Vertices.Num, 4);
    for (int32 Index = 0; Index < Vertices.Num; ++Index)
    {
        // Comparing absolute values leaves the order of the corners open. The equality is exact,
        // as the corners lie on whole cells of the grid.
        EXPECT_EQ(std::abs(Vertices.Vertices[size_t(Index)].X), Edge) << Index;
        EXPECT_EQ(std::abs(Vertices.Vertices[size_t(Index)].Y), Edge) << Index;
    }
    // The height of 1000 is there to show that the test looks at X and Y alone; half a centimetre
    // either side of the edge decides it.
    EXPECT_TRUE(Vertices.ContainsHorizontally(FVector(Edge - 0.5, 0, 1000)));
    EXPECT_FALSE(Vertices.ContainsHorizontally(FVector(Edge + 0.5, 0, 0)));
    FVector Centre;
    ASSERT_TRUE(Nav->GetPolyCenter(Poly, Centre));
    EXPECT_THAT(Centre, IsNear2D(FVector(), 1e-9));
    FVector Closest;
    // The point lies 20 beyond the edge: X is brought back to 255, while Y, already within the
    // polygon, stays 30.
    ASSERT_TRUE(Nav->GetClosestPointOnPoly(Poly, FVector(Edge + 20, 30, 90), Closest));
    EXPECT_THAT(Closest, IsNear2D(FVector(Edge, 30, 0), 1e-3));

    // Off the floor: nothing within a small box; over the floor's ledge: the polygon, but not over it.
    EXPECT_EQ(Nav->FindNearestPoly(FVector(Edge + 100, 0, 90), FVector(50, 50, 250)), INVALID_NAVNODEREF);
    // X 275 less the search extent of 50 reaches 225, inside the edge at 255, so the polygon is
    // found though the point is not above it. From X 355 the search ends at 305 and finds nothing.
    EXPECT_EQ(Nav->FindNearestPoly(FVector(Edge + 20, 0, 90), FVector(50, 50, 250), nullptr, nullptr, &bOver), Poly);
    EXPECT_FALSE(bOver);
    // Polygons that are not the mesh's, and a filter that takes none.
    EXPECT_FALSE(Nav->GetPolyVerts(INVALID_NAVNODEREF, Vertices));
    EXPECT_FALSE(Nav->GetPolyCenter(Poly + (NavNodeRef(1) << 40), Centre));
    FNavigationQueryFilter NoWalking;
    // The floor's polygon carries this flag, so excluding it leaves the search with no candidate
    // even right above the floor.
    NoWalking.SetExcludeFlags(1);
    EXPECT_EQ(Nav->FindNearestPoly(FVector(0, 0, 90), FVector(200, 200, 400), &NoWalking), INVALID_NAVNODEREF);
}

TEST_F(NavMeshTest, TheRaycastStopsAtTheEdgeWithItsNormalAndCorridor)
{
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    struct FCase
    {
        const char* Name;
        double From, To;
        bool bHit;
        // The fraction of the ray travelled before the hit, 1 when nothing is met.
        float Time;
        int32 Corridor;
    };
    // The times follow from the edge at 255: from 200 to 400 it is met after 55 of 200, which is
    // 0.275, and from 0 to -500 after 255 of 500, which is 0.51. A ray that starts at 265 is off
    // the mesh, so it hits at once with time 0 and an empty corridor.
    const FCase Cases[] = {
        {"within the polygon", -100, 200, false, 1.0f, 1},
        {"across the edge", 200, 400, true, 0.275f, 1},
        {"towards the far edge", 0, -500, true, 0.51f, 1},
        {"from off the mesh", 265, 0, true, 0.0f, 0},
    };
    for (const FCase& Case : Cases)
    {
        const FNavMeshRaycastResult Result = Raycast(Nav, Case.From, Case.To);
        EXPECT_EQ(Result.bHit, Case.bHit) << Case.Name;
        EXPECT_NEAR(Result.HitTime, Case.Time, 1e-5) << Case.Name;
        EXPECT_EQ(Result.CorridorPolysCount, Case.Corridor) << Case.Name;
        EXPECT_FALSE(Result.bCorridorTruncated) << Case.Name;
        // The hit location has to agree with the time: 200 + 200 * 0.275 = 255. Without a hit the
        // time of 1 puts it at the ray's end.
        EXPECT_THAT(Result.EdgeHitLocation, IsNear2D(FVector(Case.From + (Case.To - Case.From) * Case.Time, 0, 0), 1e-3)) << Case.Name;
        if (Case.Corridor > 0 && Case.bHit)
        {
            // Back into the mesh, away from the edge that was met.
            EXPECT_THAT(Result.EdgeNormal, IsNear2D(FVector(Case.To > Case.From ? -1.0 : 1.0, 0, 0), 1e-6)) << Case.Name;
            EXPECT_EQ(Result.EdgeNormal.Z, 0.0) << Case.Name;
        }
        else
        {
            // No edge was met here, either because the ray ran to its end or because it never
            // entered the mesh, so there is no normal to give.
            EXPECT_TRUE(Result.EdgeNormal.IsZero()) << Case.Name;
        }
    }
    FNavMeshRaycastResult Untouched;
    // A mark to recognise afterwards: a start polygon that the mesh doesn't know makes the query
    // return false and must leave the caller's result as it was.
    Untouched.HitTime = 0.5f;
    EXPECT_FALSE(Nav->NavMeshRaycast(FVector(), FVector(10, 0, 0), Untouched, nullptr, NavNodeRef(12345)));
    EXPECT_EQ(Untouched.HitTime, 0.5f);
}

TEST_F(NavMeshTest, OnlyGeometryThatBlocksWalkingCharactersShapesTheMesh)
{
    // Each stands across the ray's path between X 0 and 200; only a blocker of the world cuts the mesh there.
    struct FCase
    {
        const char* Name;
        bool bCuts;
        std::function<void(UBoxComponent&)> Change;
    };
    const FCase Cases[] = {
        {"a blocking box", true, [](UBoxComponent&) {}},
        {"an overlap-only trigger", false, [](UBoxComponent& Box) { Box.SetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn, ECollisionResponse::ECR_Overlap); }},
        {"a box without collision", false, [](UBoxComponent& Box) { Box.SetCollisionEnabled(ECollisionEnabled::NoCollision); }},
        {"a box kept out of navigation", false, [](UBoxComponent& Box) { Box.SetCanEverAffectNavigation(false); }},
        {"a dynamic obstacle, which only marks its area", false, [](UBoxComponent& Box) { Box.bDynamicObstacle = true; }},
    };
    for (const FCase& Case : Cases)
    {
        // The box spans Y -400 to 400, wider than the walkable square of +-255, and stands on the
        // floor from Z 0 to 200, so a blocking one cuts the ray's way completely.
        UBoxComponent* Box = AddBox(FVector(100, 0, 100), FVector(10, 400, 100));
        Case.Change(*Box);
        ARecastNavMesh* Nav = Build();
        ASSERT_NE(Nav, nullptr) << Case.Name;
        // The ray ends at X 200, short of the edge at 255, so a hit can come from the box alone.
        EXPECT_EQ(Raycast(Nav, 0, 200).bHit, Case.bCuts) << Case.Name;
        // The box has to go before the next case is built, or a blocking one would cut the mesh
        // for the cases after it.
        Box->GetOwner()->Destroy();
    }
    // A pawn's capsule is no part of the world's geometry.
    APawn* Pawn = World()->SpawnActor<APawn>();
    auto* Capsule = Cast<UCapsuleComponent>(Pawn->AddComponentByClass(UCapsuleComponent::StaticClass()));
    // Far wider than the pillar below, which does cut the mesh, so the missing hit is due to the
    // owner being a pawn and not to the size.
    Capsule->SetCapsuleSize(80.0f, 100.0f);
    Capsule->SetWorldTransform(FTransform(FQuat(), FVector(100, 0, 100)));
    EXPECT_FALSE(Raycast(Build(), 0, 200).bHit);
    // A capsule of the world is.
    AActor* Post = World()->SpawnActor<AActor>();
    auto* Pillar = Cast<UCapsuleComponent>(Post->AddComponentByClass(UCapsuleComponent::StaticClass()));
    Pillar->SetCapsuleSize(30.0f, 100.0f);
    Pillar->SetWorldTransform(FTransform(FQuat(), FVector(100, 0, 100)));
    EXPECT_TRUE(Raycast(Build(), 0, 200).bHit);
    // With the pillar gone, the hull is the one thing left that can stop the last ray.
    Post->Destroy();
    // And so is a mesh's convex hull: a wall of eight corners.
    auto* Hull = NewObject<UStaticMesh>(World());
    FKConvexElem Wall;
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        // The corner's bits choose its side: bit 0 for X, bit 1 for Y, bit 2 for Z. Corner 5,
        // binary 101, becomes (10, -400, 200).
        Wall.VertexData.push_back(FVector(Corner & 1 ? 10 : -10, Corner & 2 ? 400 : -400, Corner & 4 ? 200 : 0));
    }
    Hull->AggGeom.ConvexElems.push_back(Wall);
    auto* WallActor = World()->SpawnActor<AActor>();
    auto* WallMesh = Cast<UStaticMeshComponent>(WallActor->AddComponentByClass(UStaticMeshComponent::StaticClass()));
    WallMesh->SetStaticMesh(Hull);
    // The hull's corners already start at Z 0, so it is placed at floor level, where the boxes
    // above need their centre at half height.
    WallMesh->SetWorldTransform(FTransform(FVector(100, 0, 0)));
    EXPECT_TRUE(Raycast(Build(), 0, 200).bHit);
}

TEST_F(NavMeshTest, TrianglesAreWalkedOnOnlyFromTheSideTheyFace)
{
    Floor->GetOwner()->Destroy();
    ASSERT_EQ(Build(), nullptr) << "no geometry, no mesh";
    // The navigation data exists even without a mesh. Build answered null because it returns the
    // data only when it is ready, so the test fetches the object itself and feeds it triangles.
    ARecastNavMesh* Nav = NavMesh();
    ASSERT_NE(Nav, nullptr);
    FNavMeshTriangles Square;
    Square.Vertices = {FVector(-300, -300, 0), FVector(300, -300, 0), FVector(300, 300, 0), FVector(-300, 300, 0)};
    // In this order the cross product of a triangle's first two edges points up: (600, 0, 0) x
    // (600, 600, 0) has a positive Z. Swapping the last two indices, as done below, turns it down.
    Square.Indices = {0, 1, 2, 0, 2, 3};
    FString Error;
    ASSERT_TRUE(Nav->Build(Square, Error)) << Error;
    EXPECT_TRUE(Nav->IsReady());
    Square.Indices = {0, 2, 1, 0, 3, 2};
    // The build succeeds though nothing is walkable: success means the input was accepted, and
    // IsReady tells whether there is a mesh to query.
    ASSERT_TRUE(Nav->Build(Square, Error)) << Error;
    EXPECT_FALSE(Nav->IsReady()) << "facing down";
    FNavMeshRaycastResult Result;
    EXPECT_FALSE(Nav->NavMeshRaycast(FVector(), FVector(10, 0, 0), Result));
    EXPECT_EQ(Nav->FindNearestPoly(FVector(), FVector(100, 100, 100)), INVALID_NAVNODEREF);
}

TEST_F(NavMeshTest, BuildsThatCannotBeMadeAreRefusedWithTheirReasonAndLeaveNoMesh)
{
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    FNavMeshTriangles Triangles;
    Triangles.Vertices = {FVector(0, 0, 0), FVector(100, 0, 0), FVector(0, 100, 0)};
    struct FCase
    {
        const char* Name;
        std::vector<int32> Indices;
        FVector Far;
        float CellSize;
        const char* Reason;
    };
    // Each case spoils one thing and keeps the rest valid. For the tile limit, 2e5 cm over tiles
    // of 1600 cm is 125 along each side, or about 15,600 tiles against 4096.
    const FCase Cases[] = {
        {"a vertex out of range", {0, 1, 5}, FVector(0, 100, 0), 10.0f, "triangle 0 names vertex 5 of 3"},
        {"a zero cell", {0, 1, 2}, FVector(0, 100, 0), 0.0f, "out of range"},
        {"more tiles than a mesh holds", {0, 1, 2}, FVector(2e5, 2e5, 0), 10.0f, "the geometry spans more than the 4096 tiles of 1600 cm"},
        {"a vertex that is not finite", {0, 1, 2}, FVector(0, std::nan(""), 0), 10.0f, "vertex 2 is not finite"},
    };
    for (const FCase& Case : Cases)
    {
        // The zero cell of an earlier case would make the next good build fail, so the size is put
        // back first. The good build then gives the refused one a mesh to lose, without which
        // IsReady being false would show nothing.
        Nav->CellSize = 10.0f;
        ASSERT_NE(Build(), nullptr) << Case.Name;
        Nav->CellSize = Case.CellSize;
        Triangles.Indices = Case.Indices;
        // Vertex 2 is set anew in each case, so a far or non-finite value does not carry over into
        // the next.
        Triangles.Vertices[2] = Case.Far;
        FString Error;
        EXPECT_FALSE(Nav->Build(Triangles, Error)) << Case.Name;
        EXPECT_THAT(Error, testing::HasSubstr(Case.Reason)) << Case.Name;
        EXPECT_FALSE(Nav->IsReady()) << Case.Name;
    }
}

TEST_F(NavMeshTest, EachBuildTellsItsListenersWithTheData)
{
    std::vector<UObject*> Finished;
    // The list is checked right after two calls of Build with no frame in between, so the delegate
    // has to fire within Build, once for each call.
    System->OnNavigationGenerationFinishedDelegate.AddLambda([&](UObject* Data) { Finished.push_back(Data); });
    System->Build();
    System->Build();
    EXPECT_THAT(Finished, testing::ElementsAre(System->GetDefaultNavDataInstance(), System->GetDefaultNavDataInstance()));
}

TEST_F(NavMeshTest, WorkersQueryAtOnceWhileTheGameThreadBuildsTheSameMeshAgain)
{
    ARecastNavMesh* Nav = Build();
    ASSERT_NE(Nav, nullptr);
    std::atomic<int32> Wrong{0};
    std::atomic<bool> bStop{false};
    std::vector<FTaskHandle> Tasks;
    for (int32 Worker = 0; Worker < 4; ++Worker)
    {
        Tasks.push_back(FTasks::Launch([&, Worker] {
            for (int32 Round = 0; Round < 200 && !bStop; ++Round)
            {
                // The four workers take Y -200, -100, 0 and 100, all within the walkable +-255, so
                // each ray has the same answer: 255 of 400, which is 0.6375.
                const double Y = -200.0 + Worker * 100.0;
                FNavMeshRaycastResult Result;
                // The old mesh or the new one, which are alike: never none, never a part of one.
                if (!Nav->NavMeshRaycast(FVector(0, Y, 90), FVector(400, Y, 90), Result) || !Result.bHit || std::abs(Result.HitTime - 0.6375f) > 1e-5f)
                {
                    ++Wrong;
                }
                bool bOver = false;
                // This search and the raycast before it are separate queries and may fall on
                // either side of a rebuild. That does no harm, as each is judged by itself against
                // the same geometry.
                if (Nav->FindNearestPoly(FVector(10, Y, 90), FVector(50, 50, 250), nullptr, nullptr, &bOver) == INVALID_NAVNODEREF || !bOver)
                {
                    ++Wrong;
                }
            }
        }));
    }
    for (int32 Rebuild = 0; Rebuild < 5; ++Rebuild)
    {
        System->Build();
    }
    // Ends the workers' loops early if the rebuilds are done before their 200 rounds.
    bStop = true;
    for (const FTaskHandle& Task : Tasks)
    {
        // The tasks hold references to this function's locals, so they must have finished before
        // it returns, and before the count of wrong answers is read.
        Task.Wait();
    }
    EXPECT_EQ(Wrong.load(), 0);
    EXPECT_NEAR(Raycast(Nav, 0, 400).HitTime, 0.6375f, 1e-5);
}

class NavMeshAtLoadTest : public FNavigationTest
{
protected:
    FString GetMapUrl() const override { return "/Game/Maps/NavFloor"; }
};

TEST_F(NavMeshAtLoadTest, TheMapsGeometryIsNavigableOnceItIsLoaded)
{
    // No test here calls Build: the mesh has to come from loading the map that GetMapUrl names.
    ARecastNavMesh* Nav = System->GetReadyNavData();
    ASSERT_NE(Nav, nullptr);
    EXPECT_EQ(Nav->GetNumPolys(), 1);
    EXPECT_EQ(Nav->AgentRadius, 34.0f);
    bool bOver = false;
    EXPECT_NE(Nav->FindNearestPoly(FVector(0, 0, 90), Nav->GetDefaultQueryExtent(), nullptr, nullptr, &bOver), INVALID_NAVNODEREF);
    EXPECT_TRUE(bOver);
}

TEST_F(NavMeshAtLoadTest, AMapWhoseGeometryLiesBeyondTheWorldIsRefusedNamingTheActorBeforeAnyTileIsBuilt)
{
    using FJson = nlohmann::json;
    const FJson Good = FGeneratedContent::ReadSource("Platform/TestSupport/Project/Content/Maps/NavFloor.json");
    const FJson Mesh = FGeneratedContent::ReadSource("Platform/TestSupport/Project/Content/Geo/SM_NavFloor.json");
    FGeneratedContent Content;
    // The maps written below refer to meshes under /Game/Geo, so these have to be there for the
    // cases that change something other than the mesh.
    Content.CopySourceDirectory("Platform/TestSupport/Project/Content/Geo", "/Game/Geo");
    FJson FarBox = Mesh;
    // The box keeps its size and moves its centre, so the refusal has to come from where the shape
    // lies, though the actor's own place is fine.
    FarBox["AggGeom"]["BoxElems"][0]["Center"] = {-1e9, 0, -50};
    Content.Write("/Game/Geo/SM_FarBox", FarBox);
    FJson FarHull = Mesh;
    FarHull["AggGeom"] = {{"ConvexElems", {{{"VertexData", {{0, 0, 0}, {5e8, 0, 0}, {0, 100, 0}, {0, 0, 100}}}}}}};
    Content.Write("/Game/Geo/SM_FarHull", FarHull);
    const struct
    {
        const char* Map;
        const char* Member;
        FJson Value;
        // The plus-minus sign is written as its two UTF-8 bytes, and the literal is split after
        // them because a hex escape would otherwise take the digit 2 that follows as part of
        // itself. In FarScale, -3e+08 is the floor's half size of 300 times the scale of 1e6.
        const char* Refusal;
    } Cases[] = {
        {"FarPlace", "Location", {5e8, 0, 0}, "FarPlace.json: actor 1 (Floor): its place reaches 5e+08, beyond the world's bounds of \xC2\xB1" "2,097,152"},
        {"FarScale", "Scale", {1e6, 1e6, 1}, "FarScale.json: actor 1 (Floor): the shapes of StaticMeshComponent reaches -3e+08, beyond the world's bounds"},
        {"FarBox", "Mesh", "/Game/Geo/SM_FarBox", "FarBox.json: actor 1 (Floor): the shapes of StaticMeshComponent reaches -1e+09, beyond the world's bounds"},
        {"FarHull", "Mesh", "/Game/Geo/SM_FarHull", "KConvexElem.VertexData: 5e+08 lies beyond the world's bounds of \xC2\xB1" "2,097,152"},
    };
    for (const auto& Case : Cases)
    {
        FJson Map = Good;
        // A reference into this case's own copy, so that the good map stays unchanged for the
        // others. Index 1 is the actor that the refusals name.
        FJson& Floor = Map["Actors"][1];
        if (FString(Case.Member) == "Mesh")
            Floor["Components"]["StaticMeshComponent"]["StaticMesh"] = Case.Value;
        else
            Floor[Case.Member] = Case.Value;
        Content.Write(FString("/Game/Maps/") + Case.Map, Map);
        FString Error;
        FLogCapture Log;
        EXPECT_FALSE(Loop.LoadMap(FString("/Game/Maps/") + Case.Map, Error)) << Case.Map;
        // A mesh the map names is refused where its own document is read.
        EXPECT_TRUE(Error.find(Case.Refusal) != FString::npos || Log.Contains(Case.Refusal)) << Case.Map << ": " << Error << "\n" << [&] {
            // Joins the captured log for the failure message; the stream after the macro is
            // evaluated only when the expectation fails.
            FString Lines;
            for (const FLogLine& Line : Log.GetLines())
                Lines += Line.Message + "\n";
            return Lines;
        }();
        EXPECT_EQ(Loop.GetEngine()->GetGameWorld(), nullptr) << "the refused map leaves no world to build tiles for";
    }
    // The unchanged map loads from the same generated content, so the refusals above came from the
    // altered values and not from the way the content was written. It also shows that a refusal
    // does not block a later load.
    Content.Write("/Game/Maps/NearFloor", Good);
    FString Error;
    ASSERT_TRUE(Loop.LoadMap("/Game/Maps/NearFloor", Error)) << Error;
    // Asked for afresh because the loads have replaced the world; the fixture's System belongs to
    // the one that SetUp saw.
    ARecastNavMesh* Nav = UNavigationSystemV1::GetCurrent(World())->GetReadyNavData();
    ASSERT_NE(Nav, nullptr);
    EXPECT_EQ(Nav->GetNumPolys(), 1);
}

class NavMeshSettingsTest : public NavMeshAtLoadTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // AgentHeight is left out on purpose of the check below: a setting that the section
        // doesn't name keeps its default of 176.
        return {{"Engine", "[/Script/NavigationSystem.RecastNavMesh]\nAgentRadius=84.0\nCellSize=20.0\n"}};
    }
};

TEST_F(NavMeshSettingsTest, TheAgentAndGridComeFromTheEngineConfiguration)
{
    ARecastNavMesh* Nav = UNavigationSystemV1::GetCurrent(World())->GetReadyNavData();
    ASSERT_NE(Nav, nullptr);
    EXPECT_EQ(Nav->AgentRadius, 84.0f);
    EXPECT_EQ(Nav->CellSize, 20.0f);
    EXPECT_EQ(Nav->AgentHeight, 176.0f);
    // The floor's cells reach 310; less the ledge's cell and five cells of 20 for the radius.
    FNavMeshRaycastResult Result;
    ASSERT_TRUE(Nav->NavMeshRaycast(FVector(0, 0, 90), FVector(400, 0, 90), Result));
    // 84 over cells of 20 is 4.2, rounded up to five cells, so the edge is at 310 - 20 - 100 =
    // 190. With the default agent and grid it would be at 255.
    EXPECT_NEAR(Result.EdgeHitLocation.X, 190.0, 1e-3);
}
} // namespace
