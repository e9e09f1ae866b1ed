// The behaviour-tree task that hands agents road way points: at random, or the nearest that no agent of the node
// took lately, within the zone of the agent's context, written through the node's resolved key selector.
#include "RoadsWorldTest.h"

#include "AI/AIController.h"
#include "AI/AITypes.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "BTTask_GenerateLocationOnRoads.h"
#include "Core/Random.h"
#include "Framework/Pawn.h"
#include "TaskContext_GenerateLocationOnRoads.h"

#include <gmock/gmock.h>

#include <deque>
#include <set>
#include <utility>

namespace
{
using EMode = EGenerateLocationOnRoads_Mode;

// Each test gets its own graph, blackboard layout and node from SetUp, then makes agents and runs
// nodes on them directly through Run, with no behaviour tree started. The results are read from
// the blackboard and from the node's candidate lists.
class GenerateLocationOnRoads : public RoadsService
{
protected:
    struct FAgent
    {
        AAIController* Controller = nullptr;
        APawn* Pawn = nullptr;
        UBlackboardComponent* Blackboard = nullptr;
        UBehaviorTreeComponent* Tree = nullptr;
    };

    void SetUp() override
    {
        RoadsService::SetUp();
        // Ten way points 100 apart along X at Y 0, and, far off, two more at Y 5000.
        FOstraRoadsGraphBuilder Builder;
        // Previous carries the last way point into the loop, which adds nine more, so the row has
        // ten way points joined by nine segments.
        int32 Previous = Builder.AddWayPoint(FVector(0, 0, 0));
        for (int32 Index = 1; Index < 10; ++Index)
        {
            const int32 Next = Builder.AddWayPoint(FVector(100.0 * Index, 0, 0));
            Builder.AddSegment(Previous, Next, FOstraRoadsGraphBuilder::MakeLanes(1, 50.0f));
            Previous = Next;
        }
        // C++ leaves the order of the two AddWayPoint calls open, so which end of the far road has
        // the lower index is not fixed. Tell the two apart by location, as the tests do.
        Builder.AddSegment(Builder.AddWayPoint(FVector(0, 5000, 0)), Builder.AddWayPoint(FVector(300, 5000, 0)), FOstraRoadsGraphBuilder::MakeLanes(1, 50.0f));
        SpawnGraph(Builder);

        auto* Keys = NewObject<UBlackboardData>(World());
        // "Actor" is an object key so that a test can name it as an output key of the wrong kind.
        Keys->Keys = {{FName("Context"), EBlackboardKeyType::Object, UObject::StaticClass()},
                      {FName("Out"), EBlackboardKeyType::Vector, nullptr},
                      {FName("Actor"), EBlackboardKeyType::Object, UObject::StaticClass()}};
        Asset = NewObject<UBehaviorTree>(World());
        // The layout has to be on the asset before MakeTask runs, because the node's selectors are
        // initialized from this asset.
        Asset->BlackboardAsset = Keys;
        Task = MakeTask(EMode::NearestUnusedShared);
    }
    // Every call gives a node with candidate and used lists of its own, so a test that must not
    // see earlier picks makes a new one.
    UBTTask_GenerateLocationOnRoads* MakeTask(EMode Mode, const char* OutputKey = "Out", bool bZone = false) const
    {
        auto* Made = NewObject<UBTTask_GenerateLocationOnRoads>(World());
        Made->Mode = Mode;
        Made->bZoneFromContext = bZone;
        Made->ContextKey.SelectedKeyName = FName("Context");
        Made->OutputLocationKey.SelectedKeyName = FName(OutputKey);
        // The key names must be set before this call: a selector that only has a name, without
        // this step, is refused by the blackboard.
        Made->InitializeFromAsset(*Asset);
        return Made;
    }
    // At is where the pawn stands, and the nearest mode measures from there. Nothing in these
    // tests moves the pawn afterwards, so repeated picks all measure from the same place.
    FAgent& Agent(const FVector& At = FVector())
    {
        FAgent& Made = Agents.emplace_back();
        Made.Controller = World()->SpawnActor<AAIController>();
        Made.Blackboard = Cast<UBlackboardComponent>(Made.Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
        Made.Tree = Cast<UBehaviorTreeComponent>(Made.Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
        Made.Pawn = World()->SpawnActor<APawn>(nullptr, FTransform(At));
        Made.Controller->Possess(Made.Pawn);
        return Made;
    }
    // Runs the task for the agent: the location written, or none when it failed.
    std::optional<FVector> Run(UBTTask_GenerateLocationOnRoads& Node, const FAgent& Who) const
    {
        // Any result but Succeeded counts as no location, so the node has to finish within this
        // one call.
        if (Node.ExecuteTask(*Who.Tree, nullptr) != EBTNodeResult::Succeeded)
            return std::nullopt;
        // The value is read by the fixed name "Out", whatever output key the node was made with.
        return Who.Blackboard->GetValueAsVector(FName("Out"));
    }
    // Extent holds half sizes: centre X 450 with extent 500 covers X from -50 to 950. With bValid
    // false the box is filled in all the same, so only the flag can make a node refuse it.
    UTaskContext_GenerateLocationOnRoads* Zone(const FVector& Center, const FVector& Extent, bool bValid = true) const
    {
        auto* Context = NewObject<UTaskContext_GenerateLocationOnRoads>(World());
        Context->ZoneTransform = FTransform(Center);
        Context->ZoneExtent = Extent;
        Context->bZoneValid = bValid;
        return Context;
    }

    UBehaviorTree* Asset = nullptr;
    UBTTask_GenerateLocationOnRoads* Task = nullptr;
    // A deque keeps every agent where it is as more are made.
    std::deque<FAgent> Agents;
};

TEST_F(GenerateLocationOnRoads, TheBlackboardTakesValuesOnlyThroughASelectorOfTheirKind)
{
    FAgent& Who = Agent();
    EXPECT_EQ(Who.Blackboard->GetValueAsVector(Task->OutputLocationKey), AIInvalidLocation) << "unset";
    EXPECT_TRUE(Who.Blackboard->SetValueAsVector(Task->OutputLocationKey, FVector(1, 2, 3)));
    EXPECT_EQ(Who.Blackboard->GetValueAsVector(Task->OutputLocationKey), FVector(1, 2, 3));
    // A setter of the wrong kind must report false and leave the key alone, which the reads
    // further down confirm for both keys.
    EXPECT_FALSE(Who.Blackboard->SetValueAsObject(Task->OutputLocationKey, Who.Pawn));
    EXPECT_FALSE(Who.Blackboard->SetValueAsVector(Task->ContextKey, FVector(4, 5, 6)));
    EXPECT_EQ(Who.Blackboard->GetValueAsObject(Task->ContextKey), nullptr);
    EXPECT_TRUE(Who.Blackboard->SetValueAsObject(Task->ContextKey, Who.Pawn));
    EXPECT_EQ(Who.Blackboard->GetValueAsObject(Task->ContextKey), Who.Pawn);
    // This selector names an existing vector key but was never initialized from the asset; the
    // name alone must not be enough for a read or a write.
    FBlackboardKeySelector Unresolved;
    Unresolved.SelectedKeyName = FName("Out");
    EXPECT_FALSE(Who.Blackboard->SetValueAsVector(Unresolved, FVector()));
    EXPECT_EQ(Who.Blackboard->GetValueAsVector(Unresolved), AIInvalidLocation);

    // A node whose output key is no vector key writes nothing and fails.
    EXPECT_EQ(Run(*MakeTask(EMode::Random, "Actor"), Who), std::nullopt);
    // This is still the value written through the selector above, so the failed run left the
    // output untouched.
    EXPECT_EQ(Who.Blackboard->GetValueAsVector(Task->OutputLocationKey), FVector(1, 2, 3));
}

TEST_F(GenerateLocationOnRoads, NearestUnusedGivesEachWayPointOnceThenStartsAfresh)
{
    // From X -10 the row is picked in order, 0, 100 and so on up to 900, and then (0, 5000), which
    // is nearer than (300, 5000).
    FAgent& Who = Agent(FVector(-10, 0, 0));
    std::vector<std::pair<double, double>> Picked;
    for (int32 Pick = 0; Pick < 12; ++Pick)
    {
        const std::optional<FVector> Got = Run(*Task, Who);
        ASSERT_TRUE(Got) << Pick;
        Picked.emplace_back(Got->X, Got->Y);
    }
    // Twelve candidates: eleven distinct picks (the far pair's first among them) fill the used list past nine tenths
    // (10), so the twelfth pick empties it first and gives the nearest again.
    using FPoints = std::set<std::pair<double, double>>;
    // The range leaves out the twelfth pick, which repeats the first and would hide a repeat among
    // the other eleven.
    EXPECT_EQ(FPoints(Picked.begin(), Picked.end() - 1).size(), 11u);
    EXPECT_EQ(Picked.front(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(Picked.back(), std::make_pair(0.0, 0.0));
    // Two nulls ask for the list without a zone, the one this node fills because it was made with
    // bZone false.
    const auto* List = Task->FindCandidateList(nullptr, nullptr);
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(List->Candidates.size(), 12u);
    EXPECT_EQ(List->UsedCandidates.size(), 1u) << "emptied at the start of the pick that found it holding eleven";
}

TEST_F(GenerateLocationOnRoads, ACandidateExactlyMinDistanceFromTheLastOutputIsEligible)
{
    struct FCase
    {
        double LastOutputX;
        double Expected;
    };
    // The pawn stands on the way point at 300; the last output lies 50 or 49.9 beyond it. (Of the two then nearest,
    // 200 and 400, the first in order wins.)
    for (const FCase& Case : std::vector<FCase>{{350.0, 300.0}, {349.9, 200.0}})
    {
        // With a shared node the second case would skip 300 because the first had used it, and the
        // distance rule would go untested.
        UBTTask_GenerateLocationOnRoads* Fresh = MakeTask(EMode::NearestUnusedShared);
        FAgent& Who = Agent(FVector(300, 0, 0));
        // The task takes the current value of its output key as the last output, so writing it
        // here stands for an earlier pick.
        Who.Blackboard->SetValueAsVector(FName("Out"), FVector(Case.LastOutputX, 0, 0));
        const std::optional<FVector> Got = Run(*Fresh, Who);
        ASSERT_TRUE(Got);
        EXPECT_EQ(Got->X, Case.Expected) << Case.LastOutputX;
    }
}

TEST_F(GenerateLocationOnRoads, TwoAgentsOfOneNodeNeverShareAWayPointUntilTheListEmpties)
{
    FAgent& First = Agent(FVector(0, 0, 0));
    FAgent& Second = Agent(FVector(900, 0, 0));
    std::set<std::pair<double, double>> Taken;
    // Five rounds of two agents make ten picks. The used list is emptied only when a pick finds
    // more than ten entries, and the tenth pick finds nine, so no reset falls within the test.
    for (int32 Round = 0; Round < 5; ++Round)
        for (const FAgent* Who : {&First, &Second})
        {
            const std::optional<FVector> Got = Run(*Task, *Who);
            ASSERT_TRUE(Got);
            EXPECT_TRUE(Taken.insert({Got->X, Got->Y}).second) << "given twice: " << Got->X << ", " << Got->Y;
        }
}

TEST_F(GenerateLocationOnRoads, RandomWithOneCandidateAlwaysGivesIt)
{
    UBTTask_GenerateLocationOnRoads* Random = MakeTask(EMode::Random, "Out", true);
    // From the second pick on, the single candidate is also the last output, at distance 0, and
    // random mode must still give it.
    FAgent& Who = Agent();
    // Only the way point at (300, 5000) lies in the zone.
    Who.Blackboard->SetValueAsObject(FName("Context"), Zone(FVector(300, 5000, 0), FVector(50, 50, 50)));
    for (const int32 Seed : {1, 7, 12345})
    {
        FMath::SRand(Seed);
        for (int32 Pick = 0; Pick < 5; ++Pick)
            EXPECT_EQ(Run(*Random, Who), std::optional<FVector>(FVector(300, 5000, 0)));
    }
}

TEST_F(GenerateLocationOnRoads, EachZoneHasItsOwnCandidatesAndAnInvalidContextAsksNothing)
{
    UBTTask_GenerateLocationOnRoads* Zoned = MakeTask(EMode::NearestUnusedShared, "Out", true);
    FAgent& Near = Agent(FVector(0, 0, 0));
    FAgent& Far = Agent(FVector(0, 5000, 0));
    // The near box spans X -50 to 950 and holds the whole row of ten; the far one spans X -50 to
    // 350 around Y 5000 and holds both far way points.
    UTaskContext_GenerateLocationOnRoads* NearZone = Zone(FVector(450, 0, 0), FVector(500, 100, 100));
    UTaskContext_GenerateLocationOnRoads* FarZone = Zone(FVector(150, 5000, 0), FVector(200, 100, 100));

    // Without a valid context the node fails before it asks the roads service for anything.
    EXPECT_EQ(Run(*Zoned, Near), std::nullopt) << "no context";
    Near.Blackboard->SetValueAsObject(FName("Context"), Zone(FVector(450, 0, 0), FVector(500, 100, 100), false));
    EXPECT_EQ(Run(*Zoned, Near), std::nullopt) << "a zone not valid";
    // The refused runs must not have created a list, even though the invalid context described
    // this very box.
    EXPECT_EQ(Zoned->FindCandidateList(&NearZone->ZoneTransform, &NearZone->ZoneExtent), nullptr);

    Near.Blackboard->SetValueAsObject(FName("Context"), NearZone);
    Far.Blackboard->SetValueAsObject(FName("Context"), FarZone);
    // Both agents run the same node, so its lists have to be kept apart by zone: the first run
    // must not decide what the second may pick.
    const std::optional<FVector> First = Run(*Zoned, Near);
    const std::optional<FVector> Second = Run(*Zoned, Far);
    ASSERT_TRUE(First && Second);
    EXPECT_EQ(First->Y, 0.0);
    EXPECT_EQ(Second->Y, 5000.0) << "the second zone is not held to the first agent's";
    EXPECT_EQ(Zoned->FindCandidateList(&NearZone->ZoneTransform, &NearZone->ZoneExtent)->Candidates.size(), 10u);
    EXPECT_EQ(Zoned->FindCandidateList(&FarZone->ZoneTransform, &FarZone->ZoneExtent)->Candidates.size(), 2u);

    // A zone with no way point fails.
    Near.Blackboard->SetValueAsObject(FName("Context"), Zone(FVector(0, 2500, 0), FVector(10, 10, 10)));
    // The box covers Y 2490 to 2510, between the two roads, so there is no candidate and the run
    // must fail rather than write a location.
    EXPECT_EQ(Run(*Zoned, Near), std::nullopt);
}
} // namespace
