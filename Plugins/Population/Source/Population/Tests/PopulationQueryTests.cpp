// The community NPCs' query tests run in a query over fixed points: keeping away from the places the NPC's
// population area handed out, and keeping inside the area's boxes; a querier whose stub has no living area.
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "ActorStubComponent.h"
#include "ActorStubDoubles.h"
#include "CommunityEntry.h"
#include "EngineTestFixture.h"
#include "EnvironmentQuery/EnvQueryTest_NotTooCloseToUsedLocation.h"
#include "EnvironmentQuery/EnvQueryTest_StayInPopulationArea.h"
#include "Framework/Actor.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationDoubles.h"

#include <gmock/gmock.h>

#include <functional>

// Points along X at the height of the area's centre.
class UEnvQueryGenerator_PointsAlongX : public UEnvQueryGenerator
{
    QS_CLASS(UEnvQueryGenerator_PointsAlongX, UEnvQueryGenerator)
public:
    // Y and Z stay 0, like the area's centre, so the distance to the used place and the position
    // in the box depend on X alone.
    void GenerateItems(FEnvQueryInstance& QueryInstance) const override
    {
        for (const double X : Xs)
        {
            QueryInstance.AddItemLocation(FVector(X, 0.0, 0.0));
        }
    }
    std::vector<double> Xs;
};
QS_IMPLEMENT_CLASS(UEnvQueryGenerator_PointsAlongX, "PopulationTests")

namespace
{
// What the stub's entry leads to: an area that exists, one destroyed after it was linked, or
// nothing.
enum class EQuerierArea
{
    Living,
    Destroyed,
    None,
};

// Builds the chain that the query tests follow from the querier: actor, stub component, stub,
// entry record, and the entry's Source, which is the area. Each case changes just the far end of
// it.
class FPopulationQueryTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Manager = UEnvQueryManager::GetCurrent(World());
        ASSERT_NE(Manager, nullptr);
        Querier = World()->SpawnActor(AActor::StaticClass(), FTransform());
        // A bare AActor comes without a root component, and without a root it has no position of
        // its own.
        Querier->SetRootComponent(Cast<USceneComponent>(Querier->AddComponentByClass(USceneComponent::StaticClass())));
        auto* Component = Cast<UActorStubComponent>(Querier->AddComponentByClass(UActorStubComponent::StaticClass()));
        Stub = NewObject<UTestActorStub>(World());
        Component->SetStub(Stub);
    }

    // A fresh area: its inner box 96 each way, its outer box 160, around (1000, 0, 0); one place in use at its centre.
    void PlaceQuerier(EQuerierArea Kind)
    {
        // The area is made for None as well. The case then shows that the link through the entry
        // counts, and not that an area happens to be nearby.
        Area = World()->SpawnActor<ATestPopulationArea>();
        Area->SetActorLocation(FVector(1000.0, 0.0, 0.0));
        Area->UsedLocations = {FVector(1000.0, 0.0, 0.0)};
        Entry.Source = Kind == EQuerierArea::None ? nullptr : static_cast<UObject*>(Area);
        // The stub gets the address of the fixture's member, so later changes to Entry reach it at
        // once. Entry has to live as long as the stub uses it.
        Stub->EntryRecord = &Entry;
        // Destroyed after linking, so Source was set to a real area first and the lookup has to
        // notice that it is no longer alive.
        if (Kind == EQuerierArea::Destroyed)
        {
            Area->Destroy();
        }
    }

    UEnvQueryManager* Manager = nullptr;
    ATestPopulationArea* Area = nullptr;
    AActor* Querier = nullptr;
    UTestActorStub* Stub = nullptr;
    FCommunityEntry Entry;
};

// Makes the distance test. A place is free only beyond MinDistance: with 100 and a used place at
// 1000, X 1100 is too close and 1100.5 is free. Param names a request parameter that replaces the
// default: with 20 in place of 100, X 1050 is kept and 1010, only 10 away, is dropped.
UEnvQueryTest* NotTooClose(float MinDistance, EEnvTestPurpose Purpose, FName Param = FName())
{
    auto* Test = NewObject<UEnvQueryTest_NotTooCloseToUsedLocation>();
    Test->MinDistance.DefaultValue = MinDistance;
    Test->MinDistance.ParamName = Param;
    Test->TestPurpose = Purpose;
    return Test;
}

// Makes the box test. The proportion shrinks the box around its centre: half of the inner 96 is
// 48, so X 1040 and 953 are inside, while 1060 and 951, at 60 and 49, are outside. At full size
// the edge itself, 1096, still counts as inside. The outer box reaches 160, which takes in 1150
// but not 1170.
UEnvQueryTest* StayIn(float Proportion, bool bScoreOnly, bool bInner = true)
{
    auto* Test = NewObject<UEnvQueryTest_StayInPopulationArea>();
    Test->PopulationAreaSearchProportion = Proportion;
    Test->bScoreOnly = bScoreOnly;
    Test->bUseInnerPopulationArea = bInner;
    // Scoring too, so that a kept item shows the value it got.
    Test->TestPurpose = EEnvTestPurpose::FilterAndScore;
    return Test;
}
} // namespace

TEST_F(FPopulationQueryTest, ItemsKeepAwayFromUsedPlacesAndInsideTheAreaAsTheTestsAsk)
{
    using testing::Pair;
    using EPurpose = EEnvTestPurpose;
    struct FCase
    {
        const char* Name;
        std::function<UEnvQueryTest*()> MakeTest;
        EQuerierArea Where;
        std::vector<double> Xs;
        // The kept items by X with their final scores (normalised over the kept items, 1 when all agree; a filter
        // alone scores nothing).
        std::vector<std::pair<double, float>> Kept;
        // A request parameter "MinDist" when not negative.
        float MinDistParam = -1.0f;
    };
    // The two tests differ when there is no area. The distance test leaves the items unscored, so
    // they end at 0, while the box test gives each of them 1. Neither drops an item in that case.
    const FCase Cases[] = {
        {"exactly MinDistance from a used place is too close", [] { return NotTooClose(100.0f, EPurpose::Score); }, EQuerierArea::Living,
         {1100.0, 1100.5, 1050.0}, {{1100.0, 0.0f}, {1100.5, 1.0f}, {1050.0, 0.0f}}},
        {"filtering keeps only the free places", [] { return NotTooClose(100.0f, EPurpose::FilterAndScore); }, EQuerierArea::Living,
         {1100.0, 1100.5, 1050.0, 900.0}, {{1100.5, 1.0f}}},
        {"the query's parameter sets MinDistance", [] { return NotTooClose(100.0f, EPurpose::Filter, FName("MinDist")); }, EQuerierArea::Living,
         {1100.0, 1050.0, 1010.0}, {{1100.0, 0.0f}, {1050.0, 0.0f}}, 20.0f},
        {"no area leaves every item untouched", [] { return NotTooClose(100.0f, EPurpose::FilterAndScore); }, EQuerierArea::None,
         {1000.0, 1050.0}, {{1000.0, 0.0f}, {1050.0, 0.0f}}},
        {"a destroyed area is no area", [] { return NotTooClose(100.0f, EPurpose::FilterAndScore); }, EQuerierArea::Destroyed,
         {1000.0, 1050.0}, {{1000.0, 0.0f}, {1050.0, 0.0f}}},
        {"inside the inner box", [] { return StayIn(1.0f, false); }, EQuerierArea::Living, {1000.0, 1096.0, 1097.0, 903.0}, {{1000.0, 1.0f}, {1096.0, 1.0f}}},
        {"half the extent keeps the central half", [] { return StayIn(0.5f, false); }, EQuerierArea::Living, {1040.0, 1060.0, 953.0, 951.0}, {{1040.0, 1.0f}, {953.0, 1.0f}}},
        {"score-only filters nothing", [] { return StayIn(0.5f, true); }, EQuerierArea::Living, {1040.0, 1060.0, 2000.0},
         {{1040.0, 1.0f}, {1060.0, 0.0f}, {2000.0, 0.0f}}},
        {"the outer box", [] { return StayIn(1.0f, false, false); }, EQuerierArea::Living, {1150.0, 1170.0}, {{1150.0, 1.0f}}},
        {"no area scores every item 1", [] { return StayIn(0.5f, false); }, EQuerierArea::None, {1000.0, 5000.0}, {{1000.0, 1.0f}, {5000.0, 1.0f}}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        PlaceQuerier(Case.Where);
        auto* Query = NewObject<UEnvQuery>(World());
        auto* Points = NewObject<UEnvQueryGenerator_PointsAlongX>(Query);
        Points->Xs = Case.Xs;
        Query->Generator = Points;
        Query->Tests = {Case.MakeTest()};
        FEnvQueryRequest Request(Query, Querier);
        // Any negative value means that the row passes no parameter. A distance of 0 would still
        // be handed over as a real value.
        if (Case.MinDistParam >= 0.0f)
        {
            Request.SetFloatParam(FName("MinDist"), Case.MinDistParam);
        }
        // The query finishes inside this call, so no frames have to be ticked before reading the
        // result. AllMatching returns every item that was kept and not just the best one.
        const std::shared_ptr<FEnvQueryResult> Result = Manager->RunInstantQuery(Request, EEnvQueryRunMode::AllMatching);
        ASSERT_TRUE(Result && Result->IsSuccessful());
        std::vector<std::pair<double, float>> Kept;
        for (int32 Index = 0; Index < int32(Result->Items.size()); ++Index)
        {
            Kept.emplace_back(Result->GetItemAsLocation(Index).X, Result->GetItemScore(Index));
        }
        // The order of the items is left open, but the pairs must match exactly. That works
        // without a tolerance because the scores come out as 0 or 1 and every X used is a whole or
        // half number.
        EXPECT_THAT(Kept, testing::UnorderedElementsAreArray(Case.Kept));
    }
}

TEST_F(FPopulationQueryTest, TheAreaOfAStubIsTheLivingSourceOfItsCreatingEntry)
{
    // Asked before PlaceQuerier, the one place in this fixture that gives the stub an entry
    // record.
    EXPECT_EQ(Stub->GetCreatingArea(), nullptr) << "no entry record";
    PlaceQuerier(EQuerierArea::Living);
    EXPECT_EQ(Stub->GetCreatingArea(), Area);
    // The new source is alive but of another class, so a check for life alone would not do: the
    // lookup has to test the type too.
    Entry.Source = NewObject<UObject>(World());
    EXPECT_EQ(Stub->GetCreatingArea(), nullptr) << "a source that is no area";
}
