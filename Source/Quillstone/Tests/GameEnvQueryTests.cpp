// The game's query tests on small collision scenes: pawns around a point by attitude and formation, roofs, doorways
// and the querier's guard or formation area.
#include "AI/EQS/QuillstoneAIEnvQueryTest_PawnsInAreaCheck.h"
#include "AI/EQS/QuillstoneAIUEnvQueryTest_IsUnderRoof.h"
#include "AI/EQS/QuillstoneAI_EnvQueryTest_IsInDoor.h"
#include "AI/EQS/QuillstoneAI_EnvQueryTest_StayInGuardArea.h"
#include "AI/Transport/QuillstoneFormationGroup.h"
#include "AI/Transport/QuillstoneTransportDefinition.h"
#include "ActorStubDoubles.h"
#include "Doors/Door.h"
#include "EngineTestFixture.h"
#include "GuardAreaDoubles.h"
#include "OstraAIBoard.h"
#include "OstraAIDef.h"
#include "OstraAISubsystem.h"

#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator.h"
#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "Core/ConsoleManager.h"
#include "Framework/BoxComponent.h"
#include "Framework/Pawn.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"
#include "AI/Tests/EnvQueryFixedPoints.h"

#include <gmock/gmock.h>

namespace
{
// Items at fixed places.
QS_FIXED_POINTS_GENERATOR(UEnvQueryGenerator_GameFixedPoints)

// An agent the AI registers.
class UQueryTestStub : public UTestAIStub
{
    QS_CLASS(UQueryTestStub, UTestAIStub)
public:
    void UseDefinition(const UOstraAIDef* Definition) { CachedAIDefinition = Definition; }
};
} // namespace

QS_IMPLEMENT_CLASS(UEnvQueryGenerator_GameFixedPoints, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UQueryTestStub, "QuillstoneTests")

// The AI service on, the player's agent (id 1), and a querier pawn at the origin with an agent of its own.
class GameEnvQueryTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Switched on before the base SetUp, so that whatever it starts already finds the AI
        // enabled; the ASSERT below stops the test if the subsystem is not there.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FEngineTest::SetUp();
        AI = World()->GetSubsystem<UOstraAISubsystem>();
        ASSERT_NE(AI, nullptr);
        Manager = UEnvQueryManager::GetCurrent(World());
        // Made first because NextId starts at 1: the player gets id 1 and the querier 2. At (5000,
        // 5000) it stands about 7071 from the origin, too far to be counted in the scenes around
        // it.
        Player = MakeAgent(FVector(5000, 5000, 0));
        Querier = MakeAgent(FVector());
        QuerierPawn = Querier->GetPawn();
    }
    void TearDown() override
    {
        // The world goes down while the AI is still on. The setting belongs to the console manager
        // and not to the fixture, so it has to be put back by hand for the tests that follow.
        FEngineTest::TearDown();
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }
    // A pawn with a body of 30 on the pawn channel.
    APawn* SpawnPawn(const FVector& Location) const
    {
        auto* Pawn = World()->SpawnActor<APawn>();
        auto* Body = Cast<UBoxComponent>(Pawn->AddComponentByClass(UBoxComponent::StaticClass()));
        Body->SetBoxExtent(FVector(30, 30, 30));
        // The body becomes the root before the pawn is moved, since an actor's location is that of
        // its root component.
        Pawn->SetRootComponent(Body);
        Pawn->SetActorLocation(Location);
        return Pawn;
    }
    // A registered, ready agent with a board and a pawn at Location.
    UQueryTestStub* MakeAgent(const FVector& Location)
    {
        // Id, board and pawn are filled in before RegisterStub, and the state is raised to
        // initialized last. A test that wants an agent that is registered but not ready sets
        // StubState back to 0 afterwards.
        auto* Stub = NewObject<UQueryTestStub>(World());
        Stub->UseDefinition(NewObject<UOstraAIDef>(Stub));
        Stub->Id = NextId++;
        Stub->Board = NewObject<UOstraAIBoard>(Stub);
        Stub->Board->AIStub = Stub;
        Stub->Pawn = SpawnPawn(Location);
        AI->RegisterStub(Stub);
        Stub->StubState = UOstraAIStub::StubStateInitialized;
        return Stub;
    }
    // Builds a query with one generator and one test, and makes it the one Passing() runs. The
    // test is returned for the caller to adjust: a change to it counts from the next Passing() on,
    // with no need to build the query again.
    template <typename T>
    T* MakeQuery(const std::vector<FVector>& Locations)
    {
        Query = NewObject<UEnvQuery>(World());
        auto* Fixed = NewObject<UEnvQueryGenerator_GameFixedPoints>(Query);
        Fixed->Locations = Locations;
        Query->Generator = Fixed;
        auto* Test = NewObject<T>(Query);
        Query->Tests.push_back(Test);
        return Test;
    }
    // The items that pass, in item order.
    std::vector<FVector> Passing() const
    {
        // A null result ends the loop at once, so an empty list means either that no item passed
        // or that the query gave no result.
        const std::shared_ptr<FEnvQueryResult> Result = Manager->RunInstantQuery(FEnvQueryRequest(Query, QuerierPawn), EEnvQueryRunMode::AllMatching);
        std::vector<FVector> Out;
        for (int32 Index = 0; Result && Index < int32(Result->Items.size()); ++Index)
        {
            Out.push_back(Result->GetItemAsLocation(Index));
        }
        // Sorted by X, then Y, then Z, so expected lists have to be written in that order and not
        // in that of Locations: (0, -450, 0) comes before (0, 2000, 0), and both before (450, 0,
        // 0).
        std::sort(Out.begin(), Out.end(), [](const FVector& A, const FVector& B) { return std::tie(A.X, A.Y, A.Z) < std::tie(B.X, B.Y, B.Z); });
        return Out;
    }
    // Without an Owner the box gets a new actor of its own. Extent is half the size on each axis:
    // a centre at 300 with an extent of 10 spans 290 to 310.
    UBoxComponent* AddBox(AActor* Owner, const FVector& Centre, const FVector& Extent) const
    {
        Owner = Owner ? Owner : World()->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Owner->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(FQuat(), Centre));
        return Box;
    }

    UOstraAISubsystem* AI = nullptr;
    UEnvQueryManager* Manager = nullptr;
    // Replaced by each MakeQuery; Passing() needs one to have been made first.
    UEnvQuery* Query = nullptr;
    uint32 NextId = 1;
    UQueryTestStub* Player = nullptr;
    UQueryTestStub* Querier = nullptr;
    APawn* QuerierPawn = nullptr;
};

// The count the pawns test gives around the origin: the one N for which a filter of exactly N passes the item.
class PawnsInAreaTest : public GameEnvQueryTest
{
protected:
    // Finds the count by trial, as the query only tells whether the item passed. With two pawns
    // near the origin the filters of exactly 0 and exactly 1 reject the item and that of exactly 2
    // lets it through, so 2 is returned.
    int32 CountAtOrigin(ECountActorsTestType Type, bool bOnlyInCombat = false)
    {
        auto* Test = MakeQuery<UQuillstoneAIEnvQueryTest_PawnsInAreaCheck>({FVector()});
        Test->TestType = Type;
        Test->bCheckOnlyPawnsInCombat = bOnlyInCombat;
        Test->TestPurpose = EEnvTestPurpose::Filter;
        for (int32 Count = 0; Count <= 12; ++Count)
        {
            Test->MinActors = Test->MaxActors = float(Count);
            if (!Passing().empty())
            {
                return Count;
            }
        }
        // No filter from 0 to 12 passed the item. This differs from a count of 0, which passes on
        // the first round.
        return -1;
    }
};

TEST_F(PawnsInAreaTest, TheKindsCountThePawnsAroundThePointButNeverTheQuerier)
{
    auto* Member = MakeAgent(FVector(100, 0, 0));
    auto* Stranger = MakeAgent(FVector(0, 100, 0));
    MakeAgent(FVector(900, 0, 0)); // outside the 500
    auto* NotReady = MakeAgent(FVector(-100, 0, 0));
    // Within range but no longer ready, so AnyPawn below expects 2 (member and stranger) and not
    // 3.
    NotReady->StubState = 0;
    auto* Formation = NewObject<UQuillstoneFormationGroup>(World());
    // Sharing one group with the querier is what splits the two counted agents: the member falls
    // under the formation kind, the stranger under the other.
    Querier->Board->Formation = Formation;
    Member->Board->Formation = Formation;
    Member->bInCombat = true;

    struct FCase
    {
        ECountActorsTestType Type;
        int32 Count;
    };
    const FCase Cases[] = {
        {ECountActorsTestType::AnyPawn, 2},
        {ECountActorsTestType::AnyPawnFromFormation, 1},
        {ECountActorsTestType::AnyPawnNotFromFormation, 1},
        {ECountActorsTestType::NotFriendlyToPlayer, 2},
        {ECountActorsTestType::FriendlyToPlayer, 0},
        {ECountActorsTestType::NotFriendlyToQuerier, 1},
        // The member counts as a friend of its formation, whatever its attitude.
        {ECountActorsTestType::FriendlyToQuerier, 1},
    };
    // The scene stays the same through all the cases; only the kind changes, and CountAtOrigin
    // builds a new query for each.
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(CountAtOrigin(Case.Type), Case.Count) << "kind " << int32(Case.Type);
    }
    EXPECT_EQ(CountAtOrigin(ECountActorsTestType::AnyPawn, true), 1) << "only the member is in combat";
    (void)Stranger;

    // With nothing counted the filter of exactly 0 still passes the item, so the answer is 0 and
    // not -1.
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    EXPECT_EQ(CountAtOrigin(ECountActorsTestType::AnyPawn), 0) << "with the AI off nothing counts";
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
}

TEST_F(PawnsInAreaTest, ElevenPawnsInCombatFailTheDefaultRange)
{
    for (int32 Index = 0; Index < 11; ++Index)
    {
        // X runs from -200 to 200 in steps of 40 at Y 150, so the farthest pawn is 250 from the
        // origin and all eleven are inside the 500. The second item, at Y 3000, has none of them
        // near.
        MakeAgent(FVector(40.0 * Index - 200.0, 150, 0))->bInCombat = true;
    }
    // The returned test is left untouched on purpose: its own default kind and range are what is
    // being checked.
    MakeQuery<UQuillstoneAIEnvQueryTest_PawnsInAreaCheck>({FVector(), FVector(0, 3000, 0)});
    EXPECT_THAT(Passing(), testing::ElementsAre(FVector(0, 3000, 0)));
}

TEST_F(GameEnvQueryTest, UnderARoofAllFiveUpwardTracesMustHit)
{
    // A roof X and Y -500..500 at 300 up, and one beyond the trace distance over (3000, 0).
    AddBox(nullptr, FVector(0, 0, 300), FVector(500, 500, 10));
    AddBox(nullptr, FVector(3000, 0, 1500), FVector(500, 500, 10));
    // (450, 0, 0) and (0, -450, 0) do lie below the first roof but only 50 from its edge, so a
    // trace straight up from the item alone would not tell them from the origin. (3000, 0, 0) has
    // its roof 1490 up.
    const std::vector<FVector> Items = {FVector(), FVector(450, 0, 0), FVector(0, -450, 0), FVector(3000, 0, 0), FVector(0, 2000, 0)};
    auto* Test = MakeQuery<UQuillstoneAIUEnvQueryTest_IsUnderRoof>(Items);
    EXPECT_THAT(Passing(), testing::ElementsAre(FVector())) << "less than CheckSize from the edge, too high, or open sky";
    // Inverting the same test must give exactly the other four of the five items.
    Test->bInvert = true;
    EXPECT_THAT(Passing(), testing::ElementsAre(FVector(0, -450, 0), FVector(0, 2000, 0), FVector(450, 0, 0), FVector(3000, 0, 0)));
}

TEST_F(GameEnvQueryTest, AnItemWithinTwentyFiveOfADoorIsInTheDoorway)
{
    auto* Door = World()->SpawnActor<ADoor>();
    // The frame covers X 990 to 1010, so the item at 1030 is 20 from its face, the one at 1040 is
    // 30 away, and the one at 1000 is inside it.
    AddBox(Door, FVector(1000, 0, 0), FVector(10, 100, 100));
    auto* Test = MakeQuery<UQuillstoneAI_EnvQueryTest_IsInDoor>({FVector(1030, 0, 0), FVector(1040, 0, 0), FVector(1000, 0, 0)});
    EXPECT_THAT(Passing(), testing::ElementsAre(FVector(1040, 0, 0))) << "30 from the frame passes, 20 does not";
    Test->bInvert = true;
    EXPECT_THAT(Passing(), testing::ElementsAre(FVector(1000, 0, 0), FVector(1030, 0, 0)));
}

TEST_F(GameEnvQueryTest, TheFormationsActiveCombatAreaOverridesTheGuardArea)
{
    // The last two items tell a sphere from other shapes: (0, 0, 2001) would pass if height were
    // ignored, and (1500, 1500, 0), about 2121 away, would pass a check made axis by axis.
    const std::vector<FVector> Items = {FVector(100, 0, 0), FVector(0, 0, 1999), FVector(0, 0, 2001), FVector(1500, 1500, 0)};
    MakeQuery<UQuillstoneAI_EnvQueryTest_StayInGuardArea>(Items);
    EXPECT_EQ(Passing().size(), 4u) << "neither formation nor guard area: every item";
    // Set after the query was built: the board is read when the query runs, so the same query now
    // gives another answer.
    Querier->Board->Combat.GuardArea = NewObject<UQuillstoneTestGuardArea>(World());
    EXPECT_TRUE(Passing().empty()) << "the guard area holds nothing";

    auto* Definition = NewObject<UQuillstoneTransportDefinition>(World());
    Definition->TransportActiveCombatAreaSize = 2000.0f;
    auto* Formation = NewObject<UQuillstoneFormationGroup>(World());
    Formation->SetFormationDefinition(Definition);
    Formation->Position = FVector();
    // The guard area that holds nothing is still on the board, so any item passing here shows that
    // the formation's area was used in its place.
    Querier->Board->Formation = Formation;
    EXPECT_THAT(Passing(), testing::ElementsAre(FVector(0, 0, 1999), FVector(100, 0, 0))) << "within 2000 in three dimensions";
}
