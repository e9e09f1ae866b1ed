// The combat-path filter's prices on meshes that Recast builds from small scenes, and the combat-path test between
// two agents: complete paths only, custom links only when allowed, and the length limit.
#include "AIAgentFixture.h"
#include "Navigation/NavigationQueryFilter_CombatPathCheck.h"
#include "OstraAIPayloads.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavLinkProxy.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastNavMesh.h"

// Each test lays out its boxes and links first, then calls Build, and only then searches or places
// agents, because the mesh is made from what stands in the world at that moment.
class AICombatPathTest : public AIAgentTest
{
protected:
    void SetUp() override
    {
        AIAgentTest::SetUp();
        // The base SetUp must run first, since the navigation system is looked up from the world.
        // A null here is a fatal failure, so the test body is not run with a null Navigation.
        Navigation = UNavigationSystemV1::GetCurrent(World());
        ASSERT_NE(Navigation, nullptr);
    }
    UBoxComponent* AddBox(const FVector& Centre, const FVector& Extent)
    {
        AActor* Actor = World()->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(FQuat(), Centre));
        return Box;
    }
    // Two rooms X -1000..0 and 0..1000 (floor top at Z 0) split by a wall along X = 0; Gap leaves a passage across
    // Y -100..100.
    void AddRooms(bool bGap)
    {
        // Box extents are half sizes: a centre at Z -50 with a half height of 50 puts the top of
        // the floor at Z 0.
        AddBox(FVector(0, 0, -50), FVector(1000, 1000, 50));
        if (bGap)
        {
            // A centre at Y -550 with a half width of 450 covers Y -1000..-100, and its mirror
            // covers 100..1000. Both reach the floor's edge, so the passage is the one way through
            // on foot.
            AddBox(FVector(0, -550, 100), FVector(10, 450, 100));
            AddBox(FVector(0, 550, 100), FVector(10, 450, 100));
        }
        else
        {
            AddBox(FVector(0, 0, 100), FVector(10, 1000, 100));
        }
    }
    // The passage as an obstacle strip X -60..60 that a dynamic obstacle marks.
    void AddObstacleStrip()
    {
        UBoxComponent* Strip = AddBox(FVector(0, 0, 50), FVector(60, 100, 50));
        Strip->bDynamicObstacle = true;
    }
    // A door link over the wall (a custom link of a link proxy), from (-200, 0) to (200, 0).
    void AddDoorLink()
    {
        // The spawn is deferred so that the link's ends and its relevance are set before
        // FinishSpawning completes the actor. The point links are cleared to leave the smart link
        // as the one connection.
        auto* Proxy = World()->SpawnActorDeferred<ANavLinkProxy>(ANavLinkProxy::StaticClass(), FTransform(FVector()));
        Proxy->PointLinks.clear();
        Proxy->bSmartLinkIsRelevant = true;
        Proxy->SmartLinkComp->LinkRelativeStart = FVector(-200, 0, 0);
        Proxy->SmartLinkComp->LinkRelativeEnd = FVector(200, 0, 0);
        Proxy->FinishSpawning(FTransform(FVector()));
    }
    ANavigationData* Build()
    {
        Navigation->Build();
        return Navigation->GetReadyNavData();
    }
    // A null FilterClass searches with the navigation data's default filter. The result may be
    // null or partial, so callers check the pointer, IsValid and IsPartial before they read cost
    // or length.
    std::shared_ptr<FNavigationPath> Search(const FVector& From, const FVector& To, TSubclassOf<UNavigationQueryFilter> FilterClass)
    {
        ANavigationData* NavData = Navigation->GetDefaultNavDataInstance();
        FPathFindingQuery Query;
        Query.NavData = NavData;
        Query.QueryFilter = UNavigationQueryFilter::GetQueryFilter(*NavData, nullptr, FilterClass);
        Query.StartLocation = From;
        Query.EndLocation = To;
        return Navigation->FindPathSync(FNavAgentProperties(), Query).Path;
    }
    // An initialised agent whose pawn stands at the place.
    UAgentTestStub* AgentAt(uint32 Id, const FVector& Location)
    {
        // The pawn is given and placed before the stub is registered, so registration already
        // finds it standing at its location.
        UAgentTestStub* Stub = MakeStub(Id);
        GivePawn(Stub)->SetActorLocation(Location);
        AI()->RegisterStub(Stub);
        return Stub;
    }

    UNavigationSystemV1* Navigation = nullptr;
};

TEST_F(AICombatPathTest, TheFilterPricesTheObstacleStripAtFivePerUnitAndLeavesOtherAreasAlone)
{
    AddRooms(true);
    AddObstacleStrip();
    ASSERT_NE(Build(), nullptr);
    const FVector West(-500, 0, 0);
    const FVector East(500, 0, 0);
    const auto Combat = Search(West, East, UNavigationQueryFilter_CombatPathCheck::StaticClass());
    const auto Plain = Search(West, East, nullptr);
    ASSERT_TRUE(Combat && Combat->IsValid() && !Combat->IsPartial());
    ASSERT_TRUE(Plain && Plain->IsValid() && !Plain->IsPartial());
    // The stretch over the strip (about its 120 units, as the mesh's cells draw it) costs four more per unit than
    // ordinary ground and nothing to enter; the default filter prices the same stretch at the area's own 1000000.
    const double Stretch = (Combat->GetCost() - Combat->GetLength()) / 4.0;
    EXPECT_NEAR(Stretch, 120.0, 15.0);
    // Both filters must yield the same stretch. A charge for entering the strip would break this:
    // 10 extra in the combat cost would shift its figure by 2.5, far beyond the tolerance of 0.01.
    EXPECT_NEAR((Plain->GetCost() - Plain->GetLength()) / 999999.0, Stretch, 0.01);

    // This path stays in the west room and never touches the strip, so any difference in cost
    // would come from the price of ordinary ground.
    const FVector NorthWest(-500, 600, 0);
    const auto CombatInside = Search(West, NorthWest, UNavigationQueryFilter_CombatPathCheck::StaticClass());
    const auto PlainInside = Search(West, NorthWest, nullptr);
    ASSERT_TRUE(CombatInside && PlainInside);
    EXPECT_DOUBLE_EQ(CombatInside->GetCost(), PlainInside->GetCost());
}

TEST_F(AICombatPathTest, TheCombatPathTestAcceptsOnlyCompletePathsWithinTheLimit)
{
    AddRooms(true);
    AddObstacleStrip();
    ASSERT_NE(Build(), nullptr);
    UAgentTestStub* West = AgentAt(3, FVector(-500, 0, 100));
    UAgentTestStub* East = AgentAt(5, FVector(500, 0, 100));
    // X 3000 lies well past the floor's edge at 1000, so a path towards this agent can only be
    // partial.
    UAgentTestStub* Outside = AgentAt(7, FVector(3000, 0, 100));
    // The next two stubs each lack one precondition: this one has a pawn but is never registered,
    // the other is registered without a pawn.
    UAgentTestStub* Waiting = MakeStub(9);
    GivePawn(Waiting);
    UAgentTestStub* Pawnless = MakeStub(11);
    AI()->RegisterStub(Pawnless);

    struct FCase
    {
        const char* What;
        UOstraAIStub* From;
        UOstraAIStub* To;
        double MaxLength;
        bool bExpected;
    };
    // The way from West to East is about 1000 units, so 1200 admits it and 900 does not. Its cost
    // is well above 1200 because of the strip, so the second case also shows that length is
    // compared, not cost. Were 0.0001 taken as a real limit, it would refuse this path.
    for (const FCase& Case : {FCase{"across the strip, no limit", West, East, 0.0, true}, FCase{"within the limit", West, East, 1200.0, true},
                              FCase{"longer than the limit", West, East, 900.0, false}, FCase{"a limit at the threshold counts as none", West, East, 0.0001, true},
                              FCase{"a partial path", West, Outside, 0.0, false}, FCase{"no target", West, nullptr, 0.0, false},
                              FCase{"not initialised", Waiting, East, 0.0, false}, FCase{"no pawn", Pawnless, East, 0.0, false}})
    {
        EXPECT_EQ(AI()->TestCombatPathBetweenActors(Case.From, Case.To, float(Case.MaxLength), false, FName("Test")), Case.bExpected) << Case.What;
    }
}

TEST_F(AICombatPathTest, APathThroughADoorLinkCountsOnlyWhenTheLinkTestIsSkipped)
{
    AddRooms(false);
    AddDoorLink();
    ASSERT_NE(Build(), nullptr);
    UAgentTestStub* West = AgentAt(3, FVector(-500, 0, 100));
    UAgentTestStub* East = AgentAt(5, FVector(500, 0, 100));
    // The search first proves that a complete path exists and uses the link. Without that, the
    // refusal below could just as well mean that no path was found.
    const auto Path = Search(FVector(-500, 0, 0), FVector(500, 0, 0), UNavigationQueryFilter_CombatPathCheck::StaticClass());
    ASSERT_TRUE(Path && Path->IsValid() && !Path->IsPartial());
    ASSERT_TRUE(Path->ContainsCustomLink());
    // The two calls differ in the fourth argument alone, so the link test decides the outcome.
    EXPECT_FALSE(AI()->TestCombatPathBetweenActors(West, East, 0.0f, false, FName("Test")));
    EXPECT_TRUE(AI()->TestCombatPathBetweenActors(West, East, 0.0f, true, FName("Test")));
}

TEST(AIPayloadAccessTest, TheAttackHitPayloadIsAnsweredForItsStructAndDerivedOnes)
{
    FInstancedStruct Hit;
    Hit.InitializeAs<FOstraAI_AttackHit_Payload>();
    FInstancedStruct Other;
    Other.InitializeAs<FOstraAI_AttitudeChanged_Payload>();
    // Equal pointers mean that the accessor hands out the payload held inside the instance, not a
    // copy, so the pointer is good no longer than the instance. Another payload type and an empty
    // instance both answer null.
    EXPECT_EQ(GetAttackHitPayload(Hit), Hit.GetPtr<FOstraAI_AttackHit_Payload>());
    EXPECT_EQ(GetAttackHitPayload(Other), nullptr);
    EXPECT_EQ(GetAttackHitPayload(FInstancedStruct()), nullptr);
}
