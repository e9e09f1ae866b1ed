// The designers' navigation test actors on the road navigation mesh: the road testing actor's road options and
// drawing, the unified testing actor's request, and test characters walking between waypoints under their
// controller while they stand in the roads' test layer.
#include "RoadsNavMeshScene.h"

#include "Framework/CapsuleComponent.h"
#include "Framework/DebugDraw.h"
#include "Framework/DebugDrawService.h"
#include "Framework/MaterialInterface.h"
#include "Framework/PrimitiveSceneProxy.h"
#include "Framework/SceneView.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "OstraNavigationTestingActor.h"
#include "OstraRoadsAgentSubsystem.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"
#include "OstraRoadsTestPathDrawing.h"
#include "OstraRoadsUnifiedNavigationTestAIController.h"
#include "OstraRoadsUnifiedNavigationTestCharacter.h"
#include "OstraRoadsUnifiedNavigationTestWaypoint.h"
#include "OstraRoadsUnifiedNavigationTestingActor.h"
#include "OstraRoadsUnifiedPathFollowingComponent.h"
#include "OstraSpatialSubsystem.h"

#include <gmock/gmock.h>

namespace
{
using FOptions = FOstraRoadsPathFindingOptions;

// Fixture with one straight road and a navigation mesh built over it. The debug show flags are
// reached through static calls and so outlive a single test, which is why they are reset both
// before and after each one.
class NavigationTestActors : public RoadsNavMeshScene
{
protected:
    void SetUp() override
    {
        RoadsNavMeshScene::SetUp();
        // The road has to be there before the mesh is built, as the mesh is built from the scene
        // as it stands.
        AddStraightRoad();
        Mesh = BuildMesh();
        ASSERT_NE(Mesh, nullptr);
        UDebugDrawService::ResetShowFlags();
    }
    void TearDown() override
    {
        UDebugDrawService::ResetShowFlags();
        RoadsNavMeshScene::TearDown();
    }
    // Spawns the goal first and then the testing actor, deferred, so that its goal and the
    // switches made by Set are in place before FinishSpawning. Set after that, they would come too
    // late for anything the actor does while it finishes spawning, such as the first path search
    // whose result the tests read straight away.
    template <typename T>
    T* SpawnPair(const FVector& From, const FVector& To, const std::function<void(T&)>& Set = {})
    {
        auto* Goal = World()->SpawnActor<T>(T::StaticClass(), FTransform(To));
        auto* Made = World()->SpawnActorDeferred<T>(T::StaticClass(), FTransform(From));
        Made->GoalActor = Goal;
        if (Set)
            Set(*Made);
        Made->FinishSpawning(FTransform(From));
        return Made;
    }
};

// Runs one switch combination per case and compares the option bits that end up in the query
// owner. 0x08 is set in each case, roads add 0x13, the mesh adds 0x04, hybrid adds 0x80 and the
// zone adds 0x40. Hybrid with both sources is therefore 0x08 + 0x13 + 0x04 + 0x80 = 0x9F.
TEST_F(NavigationTestActors, TheRoadTestingActorAsksWithTheRoadOptionsOfItsSwitches)
{
    struct FCase
    {
        const char* Name;
        std::function<void(AOstraNavigationTestingActor&)> Set;
        uint8 Flags;
        uint8 Flags2;
        int32 HybridVariable;
    };
    // Smoothing sets its bit in Flags2 only together with hybrid; with roads alone the switch has
    // no effect. The console variable adds the hybrid bit without the actor's own switch, giving
    // 0x1B + 0x80 = 0x9B, and does not bring in the mesh bit 0x04.
    const std::vector<FCase> Cases = {
        {"nothing on", [](AOstraNavigationTestingActor&) {}, 0x08, 0, 0},
        {"roads", [](AOstraNavigationTestingActor& A) { A.bCanUseRoads = true; }, 0x1B, 0, 0},
        {"the mesh", [](AOstraNavigationTestingActor& A) { A.bCanUseNavMesh = true; }, 0x0C, 0, 0},
        {"hybrid", [](AOstraNavigationTestingActor& A) { A.bCanUseRoads = A.bCanUseNavMesh = A.bUseHybridPath = true; }, 0x9F, 0, 0},
        {"hybrid smoothed", [](AOstraNavigationTestingActor& A) { A.bCanUseRoads = A.bCanUseNavMesh = A.bUseHybridPath = A.bUseHybridPathSmoothing = true; }, 0x9F, 1, 0},
        {"smoothing without hybrid", [](AOstraNavigationTestingActor& A) { A.bCanUseRoads = A.bUseHybridPathSmoothing = true; }, 0x1B, 0, 0},
        {"roads with the hybrid variable", [](AOstraNavigationTestingActor& A) { A.bCanUseRoads = true; }, 0x9B, 0, 1},
        {"the zone", [](AOstraNavigationTestingActor& A) { A.bCanUseRoads = A.bUseNavigationZoneConstraint = true; }, 0x5B, 0, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Set before the actor is spawned, so that the value holds for the search at spawning as
        // well as for the query built below.
        FScopedRoadsVariable Hybrid("ov.Roads.EnableHybridPath", Case.HybridVariable);
        auto* Actor = SpawnPair<AOstraNavigationTestingActor>(FVector(-700, 0, 0), FVector(700, 0, 0), [&](AOstraNavigationTestingActor& A) {
            Case.Set(A);
            // The extent is given in each case, so the check below also shows that it is left out
            // of the options while the zone is off.
            A.NavigationZoneExtent = FVector(300, 200, 100);
        });
        const FPathFindingQuery Query = Actor->BuildPathFindingQuery(*Actor->GoalActor.Get());
        // The query names this owner object as its querier, not the actor, and the road options
        // travel on it. The actor is reached through the owner's own Owner.
        const UOstraRoadsPathFindingQueryOwnerWithContext* Owner = Actor->PathFindingQueryOwnerWithContext;
        ASSERT_NE(Owner, nullptr);
        EXPECT_EQ(Owner->GetFName(), FName("QueryOwnerWithContext"));
        EXPECT_EQ(Query.Querier.Get(), Owner);
        EXPECT_EQ(Query.NavData.Get(), Mesh);
        EXPECT_EQ(Owner->Owner.Get(), Actor);
        EXPECT_EQ(Owner->Options.ContextName, FName("AOstraNavigationTestingActor"));
        EXPECT_EQ(Owner->Options.Flags, Case.Flags);
        EXPECT_EQ(Owner->Options.Flags2, Case.Flags2);
        EXPECT_EQ(Owner->Options.ZoneExtent, Case.Flags & FOptions::bUseZone ? FVector(300, 200, 100) : FVector());
    }
}

// Draws the same scene without and with the Navigation show flag, then picks the path's lines out
// of the world's debug lines and compares them one by one with the path found.
TEST_F(NavigationTestActors, TheRoadTestingActorDrawsItsRoadPathRaisedInTheColoursOfItsStretches)
{
    auto* Actor = SpawnPair<AOstraNavigationTestingActor>(FVector(-700, 60, 0), FVector(700, -60, 0), [](AOstraNavigationTestingActor& A) { A.bCanUseRoads = true; });
    ASSERT_EQ(Actor->GetLastResult(), ENavigationQueryResult::Success);
    const auto* Road = Actor->GetLastPath()->CastPath<FOstraRoadsNavigationPath>();
    ASSERT_NE(Road, nullptr);
    // Built from the same path, this gives the raised points by which the actor's lines are
    // recognised below.
    const FOstraRoadsTestPathDrawing Expected = FOstraRoadsTestPathDrawing::FromPath(Road);

    const FSceneView View = MakeSceneView(FVector(-3000, 0, 800), FRotator(-10, 0, 0));
    EXPECT_EQ(DrawScenePrimitives(*World(), {View}), 0) << "Navigation is off unless set";
    UDebugDrawService::SetShowFlag(FName("Navigation"), true);
    // The lines are read from the world only after a tick and another draw with the flag on.
    Loop.Tick();
    DrawScenePrimitives(*World(), {View});
    std::vector<FDebugLine> Stretches;
    // Other debug lines may be in the world too. A line counts as a stretch only if both its ends
    // are points of the expected drawing, and the comparison is exact, so the raised points have
    // to match to the last bit.
    for (const FDebugLine& Line : GetDebugLines(World()))
        if (std::find(Expected.Points.begin(), Expected.Points.end(), Line.Start) != Expected.Points.end() &&
            std::find(Expected.Points.begin(), Expected.Points.end(), Line.End) != Expected.Points.end())
            Stretches.push_back(Line);
    // A path of N points has N - 1 stretches. Checking this first also keeps Index + 1 below
    // within the path's points.
    ASSERT_EQ(Stretches.size(), Road->PathPoints.size() - 1);
    for (size_t Index = 0; Index < Stretches.size(); ++Index)
    {
        // Stretches are expected in path order, lifted 18 units off the path.
        EXPECT_EQ(Stretches[Index].Start, Road->PathPoints[Index].Location + FVector(0, 0, 18));
        EXPECT_EQ(Stretches[Index].Style.Thickness, 5.0f);
        // A stretch takes its colour from the flags at both of its ends, not from its start alone.
        EXPECT_EQ(Stretches[Index].Color, FOstraRoadsTestPathDrawing::StretchColor(Road->RoadPointInfos[Index].PointFlags, Road->RoadPointInfos[Index + 1].PointFlags));
    }
    EXPECT_THAT(Expected.StretchColors, testing::Contains(FOstraRoadsTestPathDrawing::RoadColor)) << "a stretch along the road";
}

// Here the actor itself is the querier, unlike the road testing actor with its separate owner
// object. The first part reads the request the actor hands out for each preset; the second runs a
// search and then checks that drawing can be turned off.
TEST_F(NavigationTestActors, TheUnifiedTestingActorIsItsOwnQueriersRequestProvider)
{
    struct FCase
    {
        EOstraRoadsUnifiedNavigationTestingActorProfile Preset;
        bool bRoadData;
        bool bMeshData;
        const char* Profile;
        uint8 Availability;
    };
    using P = EOstraRoadsUnifiedNavigationTestingActorProfile;
    // Availability has 1 for road data and 2 for mesh data, so both together give 3. It follows
    // the two data switches and not the preset: Unified with mesh data alone gives 2.
    for (const FCase& Case : std::vector<FCase>{{P::Recast, true, true, "Recast", 3}, {P::RoadOnly, true, false, "Roads", 1}, {P::Unified, false, true, "Unified", 2}})
    {
        SCOPED_TRACE(Case.Profile);
        auto* Actor = SpawnPair<AOstraRoadsUnifiedNavigationTestingActor>(FVector(-700, 60, 0), FVector(700, -60, 0), [&](AOstraRoadsUnifiedNavigationTestingActor& A) {
            A.NavProfilePreset = Case.Preset;
            A.bHasRoadGraphData = Case.bRoadData;
            A.bHasNavMeshData = Case.bMeshData;
            A.bShouldAvoidUTurns = true;
        });
        const FOstraRoadsUnifiedNavigationRequest Request = Actor->GetUnifiedNavigationRequest();
        EXPECT_EQ(Request.Profile.Name, FName(Case.Profile));
        EXPECT_EQ(Request.AvailabilityFlags, Case.Availability);
        EXPECT_TRUE(Request.RoadOptions.bShouldAvoidUTurns);
        // Only the U-turn option was switched on, so the zone constraint has to stay off.
        EXPECT_FALSE(Request.RoadOptions.bUseNavigationZoneConstraint);
        EXPECT_EQ(Actor->BuildPathFindingQuery(*Actor->GoalActor.Get()).Querier.Get(), Actor);
    }

    // Through the unified hook, a unified request gets a road path record.
    FScopedRoadsVariable Unified("ov.Roads.EnableUnifiedNavigation", 1);
    auto* Actor = SpawnPair<AOstraRoadsUnifiedNavigationTestingActor>(FVector(-700, 60, 0), FVector(700, -60, 0));
    ASSERT_EQ(Actor->GetLastResult(), ENavigationQueryResult::Success);
    EXPECT_NE(Actor->GetLastPath()->CastPath<FOstraRoadsNavigationPath>(), nullptr);
    Actor->bDrawPath = false;
    // The drawing state was made while bDrawPath was still on. Marking it dirty lets the scene
    // proxy asked for below reflect the change.
    Actor->RenderingComponent->MarkRenderStateDirty();
    // With the show flag on, the missing relevance below can only come from bDrawPath and not from
    // navigation drawing being off altogether.
    UDebugDrawService::SetShowFlag(FName("Navigation"), true);
    const FBox Hidden = Actor->RenderingComponent->CalcBounds(Actor->RenderingComponent->GetComponentTransform());
    // The path runs from -700 to 700, so bounds that still covered it would have an X extent of
    // some 700, far above the limit of 2.
    EXPECT_LT(Hidden.GetExtent().X, 2.0) << "without bDrawPath, a unit box";
    EXPECT_FALSE(Actor->RenderingComponent->GetSceneProxy()->GetViewRelevance(MakeSceneView(FVector(), FRotator())).bDrawRelevance);
}

// Adds walking characters to the road scene. Controller and Ends belong to the character made
// last, so each test makes just one.
class NavigationTestCharacters : public NavigationTestActors
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        std::map<FString, FString> Config = NavigationTestActors::GetConfig();
        // Appended, so that whatever the base fixture put into the Engine config is kept. It
        // defines the Pawn collision profile that the characters' capsules are expected to use.
        Config["Engine"] += "[/Script/Engine.CollisionProfile]\n+Profiles=(Name=\"Pawn\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"Pawn\")\n";
        return Config;
    }
    AOstraRoadsUnifiedNavigationTestWaypoint* Waypoint(const FVector& Location)
    {
        return World()->SpawnActor<AOstraRoadsUnifiedNavigationTestWaypoint>(AOstraRoadsUnifiedNavigationTestWaypoint::StaticClass(), FTransform(Location));
    }
    // Takes the position of the feet and spawns the actor 90.2 above it. Spawning is deferred so
    // that WaypointClass is known before the character finishes spawning; the controller is
    // fetched only afterwards, because possession takes place during the spawn. Controller stays
    // null if there was none, which the tests that need it assert first.
    AOstraRoadsUnifiedNavigationTestCharacter* Character(const FVector& Feet)
    {
        auto* Made = World()->SpawnActorDeferred<AOstraRoadsUnifiedNavigationTestCharacter>(AOstraRoadsUnifiedNavigationTestCharacter::StaticClass(),
                                                                                            FTransform(Feet + FVector(0, 0, 90.2)));
        Made->WaypointClass = AOstraRoadsUnifiedNavigationTestWaypoint::StaticClass();
        Made->FinishSpawning(FTransform(Feet + FVector(0, 0, 90.2)));
        Controller = Cast<AOstraRoadsUnifiedNavigationTestAIController>(Made->GetController());
        if (Controller)
            Controller->ReceiveMoveCompleted.AddLambda([this](FAIRequestID, EPathFollowingResult Result) {
                Ends.emplace_back(Controller->GetCurrentGoal(), Result);
            });
        return Made;
    }
    // Collects the pawns the agent subsystem reports within 300 units of the asking pawn. The
    // asking pawn itself is not among them, as the empty results in the test layer test show.
    std::vector<APawn*> AgentsNear(const APawn* Asking) const
    {
        FOstraRoadsNearbyAgents Found;
        World()->GetSubsystem<UOstraRoadsAgentSubsystem>()->QueryAgentsInRadius(Asking, 300.0f, Found);
        std::vector<APawn*> Pawns;
        for (const TWeakObjectPtr<APawn>& Pawn : Found)
            Pawns.push_back(Pawn.Get());
        return Pawns;
    }

    AOstraRoadsUnifiedNavigationTestAIController* Controller = nullptr;
    std::vector<std::pair<AActor*, EPathFollowingResult>> Ends;
};

// Follows one walker over a full round trip, from the waypoint it starts beside to the other and
// back, then takes the controller away and checks that nothing of the walk is remembered.
TEST_F(NavigationTestCharacters, ACharacterWalksFromWaypointToWaypointOnUnifiedFollowing)
{
    AOstraRoadsUnifiedNavigationTestWaypoint* West = Waypoint(FVector(-600, 0, 0));
    AOstraRoadsUnifiedNavigationTestWaypoint* East = Waypoint(FVector(600, 0, 0));
    AOstraRoadsUnifiedNavigationTestCharacter* Walker = Character(FVector(-600, 40, 0));
    ASSERT_NE(Controller, nullptr) << "possessed as it is spawned";
    EXPECT_EQ(Controller->GetTestCharacter(), Walker);
    EXPECT_NE(Cast<UOstraRoadsUnifiedPathFollowingComponent>(Controller->GetPathFollowingComponent()), nullptr);
    const FOstraRoadsUnifiedNavigationRequest Request = Controller->GetUnifiedNavigationRequest();
    EXPECT_EQ(Request.Profile.Name, FName("Unified"));
    EXPECT_EQ(Request.AvailabilityFlags, 3);
    EXPECT_EQ(Controller->GetUnifiedNavigationRequestOwner(), Walker);

    // The limit of 2400 frames, 40 s at 60 frames a second, keeps a walker that gets stuck from
    // looping for ever. The assertion after the loop then reports how many moves did end.
    for (int32 Frame = 0; Frame < 60 * 40 && Ends.size() < 2; ++Frame)
        Loop.Tick();
    ASSERT_EQ(Ends.size(), 2u);
    // The West waypoint is within 3 x 50 of where it starts, so it walks East first, then back.
    EXPECT_EQ(Ends[0], std::make_pair(static_cast<AActor*>(East), EPathFollowingResult::Success));
    EXPECT_EQ(Ends[1], std::make_pair(static_cast<AActor*>(West), EPathFollowingResult::Success));
    EXPECT_EQ(Controller->GetLastReachedWaypoint(), West);
    // The walker stops once its edge is within reach: 50 for the waypoint's radius, 34 for its own
    // and 1 of slack, so at most 85 between centres.
    EXPECT_LT(FVector::Dist2D(Walker->GetActorLocation(), West->GetActorLocation()), 50.0 + 34.0 + 1.0) << "within the radius and its own";
    EXPECT_EQ(Controller->GetWaypoints().size(), 2u);

    Controller->UnPossess();
    // Without a pawn the controller drops its character, its list of waypoints and the last one
    // reached, so none of them leaks into a later possession.
    EXPECT_EQ(Controller->GetTestCharacter(), nullptr);
    EXPECT_TRUE(Controller->GetWaypoints().empty());
    EXPECT_EQ(Controller->GetLastReachedWaypoint(), nullptr);
}

// The walker starts 10 units from the only waypoint, so there is nowhere to go. Two things have to
// hold over 120 frames: no goal is ever taken, and the tries are spaced out instead of running on
// each frame.
TEST_F(NavigationTestCharacters, AtItsOnlyWaypointItTakesNoGoalAndTriesAgainEveryFifthOfASecond)
{
    Waypoint(FVector(0, 0, 0));
    Character(FVector(10, 0, 0));
    ASSERT_NE(Controller, nullptr);
    int32 GoalFrames = 0;
    for (int32 Frame = 0; Frame < 120; ++Frame)
    {
        Loop.Tick();
        // Sampled after each tick, so a goal held at the end of even a single frame would be
        // counted.
        GoalFrames += Controller->GetCurrentGoal() ? 1 : 0;
    }
    EXPECT_EQ(GoalFrames, 0);
    // Already there every other try (a try, its finish on the next frame, 0.2 s): some 2 s of them.
    EXPECT_THAT(int32(Ends.size()), testing::AllOf(testing::Ge(3), testing::Le(10)));
}

// Uses a second, plain pawn at X = 900 that asks for agents within 300. The character is out of
// reach at 0, within reach at 800, and gone once destroyed.
TEST_F(NavigationTestCharacters, ACharacterStandsInTheTestLayerWhereItIsUntilItIsRemoved)
{
    AOstraRoadsUnifiedNavigationTestCharacter* Walker = Character(FVector(0, 0, 0));
    auto* Asking = World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform(FVector(900, 0, 90)));
    ASSERT_NE(Walker->GetSpatialElement(), nullptr);
    EXPECT_EQ(Walker->GetProxyExtent(), FVector(Walker->GetCapsuleComponent()->GetScaledCapsuleRadius(), Walker->GetCapsuleComponent()->GetScaledCapsuleRadius(),
                                               Walker->GetCapsuleComponent()->GetScaledCapsuleHalfHeight()));
    EXPECT_THAT(AgentsNear(Asking), testing::IsEmpty());
    // No tick runs between the move and the query, so the move itself has to bring the spatial
    // element along.
    Walker->SetActorLocation(FVector(800, 0, 90.2));
    EXPECT_THAT(AgentsNear(Asking), testing::ElementsAre(Walker)) << "the element follows the root";
    // Counted before Destroy, while the character's element is still registered. Exactly one
    // element may go with it, and at once, again without a tick.
    const size_t Before = World()->GetSubsystem<UOstraSpatialSubsystem>()->GetElements().size();
    Walker->Destroy();
    EXPECT_THAT(AgentsNear(Asking), testing::IsEmpty());
    EXPECT_EQ(World()->GetSubsystem<UOstraSpatialSubsystem>()->GetElements().size(), Before - 1);
}

// Compares asset paths, material parents and colour parameters. The shapes are coloured through
// dynamic material instances, so the engine's shared materials stay as they are.
TEST_F(NavigationTestCharacters, CharactersAndWaypointsWearTheEngineShapesInTheirColours)
{
    AOstraRoadsUnifiedNavigationTestWaypoint* Post = Waypoint(FVector(0, 300, 0));
    AOstraRoadsUnifiedNavigationTestCharacter* Walker = Character(FVector(0, 0, 0));
    ASSERT_NE(Walker->StaticMeshComponent->GetStaticMesh(), nullptr);
    EXPECT_EQ(Walker->StaticMeshComponent->GetStaticMesh()->GetPathName(), "/Engine/BasicShapes/Cylinder.Cylinder");
    const auto* Body = Cast<UMaterialInstanceDynamic>(Walker->StaticMeshComponent->GetMaterial(0));
    ASSERT_NE(Body, nullptr);
    ASSERT_NE(Body->Parent, nullptr);
    EXPECT_EQ(Body->Parent->GetPathName(), "/Engine/EditorMaterials/ThumbnailSolid.ThumbnailSolid");
    // The colour is expected under all three names, whichever of them the parent material reads.
    for (const char* Parameter : {"Color", "BaseColor", "Tint"})
        EXPECT_EQ(Body->GetVectorParameterValue(FName(Parameter)), AOstraRoadsUnifiedNavigationTestCharacter::BodyColor) << Parameter;
    EXPECT_EQ(Walker->GetCapsuleComponent()->GetCollisionProfileName(), FName("Pawn"));

    // Base and marker are dressed alike, and each has to have its own check of the instance before
    // its parent is read.
    for (UStaticMeshComponent* Shape : {Post->WaypointBaseMeshComponent, Post->WaypointMarkerMeshComponent})
    {
        const auto* Dressed = Cast<UMaterialInstanceDynamic>(Shape->GetMaterial(0));
        ASSERT_NE(Dressed, nullptr);
        EXPECT_EQ(Dressed->Parent->GetPathName(), "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial");
        EXPECT_EQ(Dressed->GetVectorParameterValue(FName("Color")), AOstraRoadsUnifiedNavigationTestWaypoint::Color);
    }
    EXPECT_EQ(Post->WaypointMarkerMeshComponent->GetStaticMesh()->GetPathName(), "/Engine/BasicShapes/Sphere.Sphere");
    EXPECT_EQ(Post->WaypointMarkerMeshComponent->GetRelativeLocation(), FVector(0, 0, 132.5));
}
} // namespace
