// The game's navigation mesh over a floor that Recast builds: crowd path labelling, aborting an asynchronous query
// whose result a worker already holds, the placed dynamic obstacle, and the temporary obstacle of a character.
#include "VantrelDynamicObstacle.h"
#include "VantrelNavMesh.h"
#include "VantrelTemporaryObstacle.h"
#include "Core/Locks.h"
#include "Core/Tasks.h"
#include "Crowd/OstraCrowdPathFindingQueryOwnerWithContext.h"
#include "Crowd/OstraCrowdRoadOptions.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/Character.h"
#include "Framework/SphereComponent.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavModifierComponent.h"
#include "Navigation/NavigationSystem.h"
#include "OstraBypassingSystem.h"
#include "OstraRoadsAsyncQueryContext.h"
#include "OstraRoadsNavMeshAreas.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsSubsystemImpl.h"

#include <gtest/gtest.h>


namespace
{
class VantrelNavMeshTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The mesh class is chosen through configuration and not spawned by the test, so the cast
        // to AVantrelNavMesh in SetUp rests on this entry.
        return {{"Engine", "[/Script/NavigationSystem.NavigationSystemV1]\nNavigationDataClass=/Script/VantrelAI.VantrelNavMesh\n"}};
    }
    void SetUp() override
    {
        FEngineTest::SetUp();
        System = UNavigationSystemV1::GetCurrent(World());
        ASSERT_NE(System, nullptr);
        auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Floor->SetBoxExtent(FVector(1000, 1000, 50));
        // The extent is half the size, so a box 50 high each way centred at -50 has its top at z =
        // 0. The floor spans -1000 to 1000 in x and y, and the test locations at z = 0 lie on its
        // surface.
        Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
        // The build comes after the floor is in place, since the floor is the geometry the mesh is
        // made from.
        System->Build();
        Mesh = Cast<AVantrelNavMesh>(System->GetDefaultNavDataInstance());
        ASSERT_NE(Mesh, nullptr) << "the configured class is the main navigation data";
        ASSERT_TRUE(Mesh->IsReady());
    }
    UOstraCrowdPathFindingQueryOwnerWithContext* CrowdOwner()
    {
        auto* Owner = NewObject<UOstraCrowdPathFindingQueryOwnerWithContext>(World());
        // The request type is what the label comes from: the tests expect the context name
        // "CrowdPath" for this owner.
        Owner->RequestType = EOstraCrowdPathFindingRequestType::CrowdPath;
        return Owner;
    }
    FPathFindingQuery Query(const UObject* Querier) const
    {
        FPathFindingQuery Made;
        Made.NavData = Mesh;
        // The querier is the one part that varies between tests, so a difference in labelling
        // comes from it and not from the route.
        Made.Querier = Querier;
        Made.StartLocation = FVector(-600, 0, 0);
        Made.EndLocation = FVector(600, 100, 0);
        return Made;
    }
    const UClass* AreaAt(const FVector& Location) const
    {
        // The search box is narrow sideways and tall, so the polygon found lies within 10 units in
        // x and y of the location asked for.
        const NavNodeRef Poly = Mesh->FindNearestPoly(Location, FVector(10, 10, 100));
        uint8 AreaId = 0;
        // The null check comes first, so no area is asked of a missing polygon, and AreaId is used
        // only after it was filled. A spot without a polygon gives null, which fails a comparison
        // with an area class.
        return Poly && Mesh->GetPolyAreaID(Poly, AreaId) ? Mesh->GetAreaClass(AreaId) : nullptr;
    }
    void Settle()
    {
        // The first tick lets queued work reach the workers, the wait lets them finish, and the
        // second tick lets the game thread take up their results.
        Loop.Tick();
        FTasks::WaitUntilIdle();
        Loop.Tick();
    }
    std::vector<uint32> PendingIds() const
    {
        std::vector<FAsyncPathFindingQuery> Pending;
        System->GetPendingAsyncQueries(Pending);
        std::vector<uint32> Ids;
        for (const FAsyncPathFindingQuery& Entry : Pending)
            Ids.push_back(Entry.QueryID);
        return Ids;
    }

    UNavigationSystemV1* System = nullptr;
    AVantrelNavMesh* Mesh = nullptr;
};

TEST_F(VantrelNavMeshTest, InstancesLabelCrowdQueriesAndLeaveOtherQueriersToTheDefaultFilter)
{
    EXPECT_EQ(Mesh->RoadOptionsProvider, &OstraCrowd::FillCrowdRoadOptions);
    EXPECT_EQ(GetDefault<AVantrelNavMesh>()->RoadOptionsProvider, nullptr) << "the class default object has no hook";

    FOstraRoadsPathFindingOptions Crowd;
    ASSERT_TRUE(Mesh->GetRoadPathOptions(Query(CrowdOwner()), Crowd));
    EXPECT_EQ(Crowd.ContextName, FName("CrowdPath"));
    EXPECT_TRUE(Crowd.Has(FOstraRoadsPathFindingOptions::bRoadPath));

    AActor* Other = World()->SpawnActor<AActor>();
    FOstraRoadsPathFindingOptions Plain;
    // Other is no crowd owner, so the call returns false and leaves the options without a context
    // name.
    EXPECT_FALSE(Mesh->GetRoadPathOptions(Query(Other), Plain));
    EXPECT_TRUE(Plain.ContextName.IsNone());
    const FPathFindingResult Found = System->FindPathSync(FNavAgentProperties(), Query(Other));
    ASSERT_EQ(Found.Result, ENavigationQueryResult::Success);
    ASSERT_NE(Found.Path, nullptr);
    EXPECT_FALSE(Found.Path->IsA(FOstraRoadsNavigationPath::Type)) << "a plain recast path";
}

TEST_F(VantrelNavMeshTest, AbortingAQueryAWorkerHoldsDropsItsResultAndASecondAbortChangesNothing)
{
    auto* Roads = World()->GetSubsystem<UOstraRoadsSubsystemImpl>();
    ASSERT_NE(Roads, nullptr);
    // The delegate holds this counter by reference, so it has to outlive a possible delivery; the
    // test settles before it returns.
    int32 Deliveries = 0;
    const auto Count = FNavPathQueryDelegate::CreateLambda([&Deliveries](uint32, ENavigationQueryResult, std::shared_ptr<FNavigationPath>) { ++Deliveries; });
    const uint32 Id = Mesh->FindPathAsync(System, FNavAgentProperties(), Query(CrowdOwner()), Count, nullptr, 0);
    ASSERT_NE(Id, 0u);
    // The shared pointer keeps the context alive after its registry entry is gone, so the cancel
    // flag can still be read after the abort.
    const std::shared_ptr<FOstraRoadsAsyncQueryContext> Context = OstraRoads::FindRoadQueryContext(Id);
    ASSERT_NE(Context, nullptr);
    EXPECT_EQ(Context->Options.ContextName, FName("CrowdPath"));
    // The worker's search is done and its result waits for the game thread's delivery.
    Loop.Tick();
    // This stops halfway through what Settle does: one more tick would deliver the result and
    // leave nothing to abort.
    FTasks::WaitUntilIdle();
    ASSERT_EQ(PendingIds(), std::vector<uint32>{Id});

    Mesh->AbortAsyncFindPathRequest(System, Id);
    EXPECT_EQ(Context->bCancelled.load(), 1);
    EXPECT_TRUE(PendingIds().empty());
    EXPECT_EQ(OstraRoads::FindRoadQueryContext(Id), nullptr) << "the registry entry goes last";

    // The id is no longer pending or registered, so this call has to cope with an unknown query.
    Mesh->AbortAsyncFindPathRequest(System, Id);
    EXPECT_TRUE(PendingIds().empty());
    EXPECT_EQ(OstraRoads::FindRoadQueryContext(Id), nullptr);
    // Settling twice gives a result that was merely postponed further ticks in which to arrive and
    // be counted.
    Settle();
    Settle();
    EXPECT_EQ(Deliveries, 0) << "the worker's result is dropped";
}

TEST_F(VantrelNavMeshTest, ADynamicObstacleMarksNavigationOnlyWhileItsComponentsAreActive)
{
    const FVector Centre(300, 300, 0);
    auto* Obstacle = World()->SpawnActor<AVantrelDynamicObstacle>(nullptr, FTransform(Centre));
    ASSERT_NE(Obstacle, nullptr);
    USphereComponent* Sphere = Obstacle->SphereComponent;
    UNavModifierComponent* Modifier = Obstacle->NavModifier;
    ASSERT_TRUE(Sphere && Modifier);
    EXPECT_EQ(Obstacle->GetRootComponent(), Sphere);
    EXPECT_FALSE(Obstacle->PrimaryActorTick.bCanEverTick);
    EXPECT_FALSE(Sphere->bGenerateOverlapEvents);
    EXPECT_EQ(Sphere->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
    EXPECT_EQ(Sphere->GetCollisionObjectType(), ECollisionChannel::ECC_WorldDynamic);
    for (ECollisionChannel Channel : {ECollisionChannel::ECC_WorldStatic, ECollisionChannel::ECC_Pawn, ECollisionChannel::ECC_Visibility})
        EXPECT_EQ(Sphere->GetCollisionResponseToChannel(Channel), ECollisionResponse::ECR_Ignore) << int32(Channel);
    EXPECT_EQ(Modifier->AreaClass.Get(), UNavArea_Obstacle::StaticClass());
    // Around (300, 300) this radius covers x and y from 180 to 420, far from the spot at (-300,
    // -300) that is checked for staying unmarked.
    Sphere->SetSphereRadius(120.0f);

    // Settling before the check gives a wrongly marked area time to reach the mesh; without it the
    // default area would prove little.
    Settle();
    EXPECT_FALSE(Sphere->IsActive() || Modifier->IsActive());
    EXPECT_EQ(AreaAt(Centre), UNavArea_Default::StaticClass()) << "placed, not yet switched on";

    Sphere->Activate();
    Modifier->Activate();
    // The area changes in the mesh after a rebuild, not at the moment of activation, so the work
    // has to settle first.
    Settle();
    EXPECT_EQ(AreaAt(Centre), UNavArea_Obstacle::StaticClass());
    EXPECT_EQ(AreaAt(FVector(-300, -300, 0)), UNavArea_Default::StaticClass());

    std::vector<FString> Deactivated;
    Sphere->OnComponentDeactivated.AddLambda([&Deactivated](UActorComponent*) { Deactivated.push_back("sphere"); });
    Modifier->OnComponentDeactivated.AddLambda([&Deactivated](UActorComponent*) { Deactivated.push_back("modifier"); });
    Obstacle->Destroy();
    // The list is read straight after Destroy, so both components are switched off within that
    // call, the sphere first.
    EXPECT_EQ(Deactivated, (std::vector<FString>{"sphere", "modifier"}));
    Settle();
    EXPECT_EQ(AreaAt(Centre), UNavArea_Default::StaticClass());
}

TEST_F(VantrelNavMeshTest, ATemporaryObstacleIsKeptByTheBypassingAndTheRoadsUntilItsRadiusIsZero)
{
    auto* Bypassing = World()->GetSubsystem<UOstraBypassingSystem>();
    auto* Roads = World()->GetSubsystem<UOstraRoadsSubsystemImpl>();
    ASSERT_TRUE(Bypassing && Roads);
    auto* Fighter = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(0, 0, 100)));
    auto* Opponent = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(150, 0, 100)));
    ASSERT_TRUE(Fighter && Opponent);

    // The obstacle lies at x = 75, halfway between the characters at 0 and 150, so a stored
    // location taken from either character would show.
    VantrelAI::SetTemporaryObstacle(Fighter, FVector(75, 0, 0), 96.0f, Opponent);
    const FBypassingRequest* Request = Bypassing->FindRequest(Fighter);
    ASSERT_NE(Request, nullptr);
    EXPECT_EQ(Request->Location, FVector(75, 0, 0));
    EXPECT_EQ(Request->Radius, 96.0f);
    EXPECT_EQ(Request->IgnoredActor.Get(), Opponent);
    // Asserting the size first makes it valid to dereference begin() below. Mark refers into that
    // container, so it must not be read once the obstacle is removed.
    ASSERT_EQ(Roads->GetAgentMarks().size(), 1u);
    const auto& Mark = Roads->GetAgentMarks().begin()->second;
    EXPECT_EQ(Mark.Actor.Get(), Fighter);
    EXPECT_EQ(Mark.Location, FVector(75, 0, 0));
    EXPECT_EQ(Mark.Radius, 96.0f);
    EXPECT_EQ(Mark.Object.Get(), Opponent);

    // Location and opponent stay the same, so the zero radius alone is what removes the entry from
    // both systems.
    VantrelAI::SetTemporaryObstacle(Fighter, FVector(75, 0, 0), 0.0f, Opponent);
    EXPECT_EQ(Bypassing->FindRequest(Fighter), nullptr);
    EXPECT_TRUE(Roads->GetAgentMarks().empty());

    // An obstacle is placed again so that the clear has something to remove; this time no actor is
    // ignored.
    VantrelAI::SetTemporaryObstacle(Fighter, FVector(), 50.0f, nullptr);
    VantrelAI::ClearTemporaryObstacle(Fighter);
    EXPECT_EQ(Bypassing->FindRequest(Fighter), nullptr);
    EXPECT_TRUE(Roads->GetAgentMarks().empty());

    // Opponent is still alive here, so the null character is the sole reason for placing nothing.
    // It is destroyed afterwards to serve as the second case.
    VantrelAI::SetTemporaryObstacle(nullptr, FVector(), 50.0f, Opponent);
    Opponent->Destroy();
    VantrelAI::SetTemporaryObstacle(Opponent, FVector(), 50.0f, nullptr);
    EXPECT_TRUE(Bypassing->GetBypassRequests().empty()) << "a null or destroyed character places nothing";
    EXPECT_TRUE(Roads->GetAgentMarks().empty());
}
} // namespace
