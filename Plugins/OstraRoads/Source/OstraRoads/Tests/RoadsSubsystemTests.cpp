/*
 * Tests the services behind the roads in a running world: the registry of graphs and its
 * identifiers, the agent lookup through spatial layers, the loading of the configuration, and the
 * checks a graph passes when it is loaded. Spawned graphs register themselves, and the queries
 * then read the data of the registered graphs, which is why several tests change that data after
 * spawning and expect the answers to follow. A graph turned down on load keeps its place in the
 * registry but plays as a network without segments. The last test compares the demo map on disk
 * with a fresh bake of the same town.
 */
#include "RoadsWorldTest.h"

#include "Core/CustomVersion.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "GeneratedContent.h"
#include "OstraRoadsDemoTown.h"

#include "Object/Class.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsAgentSubsystem.h"
#include "OstraRoadsConfig.h"
#include "OstraRoadsGraph.h"
#include "OstraRoadsProfiles.h"
#include "OstraRoadsSettings.h"
#include "OstraRoadsSubsystemImpl.h"
#include "AI/AIController.h"
#include "Framework/Pawn.h"
#include "OstraRoadsUnifiedNavigationTags.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSubsystem.h"
#include "Tags/GameplayTagContainer.h"
#include "RoadsAgentTestProxy.h"
#include "RoadsTestGraphs.h"

#include <gmock/gmock.h>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace
{
// Identifiers count up from 1 and are separate from slots. A freed slot is filled again, but with
// a new identifier, so an old one kept by a caller cannot come to mean another graph.
TEST_F(RoadsService, GivesIdentifiersInBeginPlayOrderAndNeverReusesThem)
{
    ASSERT_NE(Roads(), nullptr);
    // With no graph registered there is no data to hand out, and the answer is null.
    EXPECT_EQ(Roads()->GetGraphData(), nullptr);
    AOstraRoadsGraph* A = SpawnGraph(1000.0);
    AOstraRoadsGraph* B = SpawnGraph(2000.0);
    // A has registered itself already on spawning, so this second call must change nothing.
    Roads()->RegisterGraph(A);
    EXPECT_EQ(Roads()->GetGraphs(), (std::vector<std::pair<AOstraRoadsGraph*, uint32>>{{A, 1}, {B, 2}})) << "registered twice, kept once";
    EXPECT_EQ(Roads()->GetGraphData(), &A->Data);

    // Destroying the actor takes it out of the registry, and the graph data handed out by default
    // moves on to the next one left.
    A->Destroy();
    EXPECT_EQ(ListedIds(), std::vector<uint32>{2});
    EXPECT_EQ(Roads()->GetGraphData(), &B->Data);
    AOstraRoadsGraph* C = SpawnGraph(3000.0);
    // The order is that of the slots and not of the identifiers, so C with 3 stands before B with
    // 2 and supplies the default data.
    EXPECT_EQ(Roads()->GetGraphs(), (std::vector<std::pair<AOstraRoadsGraph*, uint32>>{{C, 3}, {B, 2}})) << "C takes A's slot";
    EXPECT_EQ(Roads()->GetGraphData(), &C->Data);
    EXPECT_EQ(ListedIds(), (std::vector<uint32>{3, 2}));
    EXPECT_EQ(Roads()->FindGraphById(2), B);
    EXPECT_EQ(Roads()->FindGraphById(1), nullptr);
}

TEST_F(RoadsService, LeavesGraphsMarkedAsGarbageOutOfTheListAndTheLookup)
{
    AOstraRoadsGraph* A = SpawnGraph();
    AOstraRoadsGraph* B = SpawnGraph();
    // Marking does not take the graph out by itself: its slot stays in use until it is
    // unregistered, and readers must pass over it.
    A->MarkAsGarbage();
    SpawnGraph(); // republishes the list
    EXPECT_EQ(ListedIds(), (std::vector<uint32>{2, 3}));
    EXPECT_EQ(Roads()->FindGraphById(1), nullptr);
    EXPECT_EQ(Roads()->FindGraphById(2), B);
    // The pointer is still registered, and taking out a graph already marked as garbage has to
    // work as well.
    Roads()->UnregisterGraph(A);
}

TEST_F(RoadsService, DeinitializeEmptiesTheRegistryUnderTheLock)
{
    SpawnGraph();
    // Holding the shared pointer keeps the lock object alive past the shutdown, so the test can
    // see that the list inside it was emptied and not merely let go.
    const std::shared_ptr<FOstraRoadsGraphLock> Lock = Roads()->GetGraphLock();
    Roads()->Deinitialize();
    EXPECT_TRUE(Roads()->GetGraphs().empty());
    EXPECT_TRUE(Lock->GraphDataList.empty());
    // A second shutdown finds nothing left and must pass without harm.
    Roads()->Deinitialize();
}

// The first successful load is kept for good, while failed attempts are not remembered, so a
// setting corrected later still takes effect.
TEST_F(RoadsService, LoadsTheConfigurationOnceAndOnlyOfItsClass)
{
    // The assets get packages with names of their own, so that the soft paths in the settings can
    // find them by name.
    auto* Package = NewObject<UPackage>(nullptr, nullptr, FName("/Game/Tests/DA_RoadsTestConfig"));
    auto* First = NewObject<UOstraRoadsConfig>(Package, nullptr, FName("DA_RoadsTestConfig"));
    auto* OtherPackage = NewObject<UPackage>(nullptr, nullptr, FName("/Game/Tests/DA_RoadsTestLanes"));
    auto* Lanes = NewObject<UOstraRoadsLaneProfileDataAsset>(OtherPackage, nullptr, FName("DA_RoadsTestLanes"));
    UOstraRoadsSettings* Settings = ChangeDefaults<UOstraRoadsSettings>();

    EXPECT_EQ(Roads()->GetConfig(), nullptr) << "the settings name none";
    // The path leads to a real object of the wrong class. It must count as no configuration and
    // must not be kept.
    Settings->Config = TSoftObjectPtr<UOstraRoadsConfig>(FSoftObjectPath(Lanes));
    EXPECT_EQ(Roads()->GetConfig(), nullptr) << "the settings name a lane profile";
    Settings->Config = TSoftObjectPtr<UOstraRoadsConfig>(First);
    EXPECT_EQ(Roads()->GetConfig(), First);
    // Clearing the setting shows that the next answer comes from the kept object and not from the
    // settings.
    Settings->Config.Reset();
    EXPECT_EQ(Roads()->GetConfig(), First) << "kept from the first load";
    Package->MarkAsGarbage();
    OtherPackage->MarkAsGarbage();
}

TEST_F(RoadsService, TheAgentServiceHoldsTheStubAndTestLayersOnceEach)
{
    auto* Agents = World()->GetSubsystem<UOstraRoadsAgentSubsystem>();
    ASSERT_NE(Agents, nullptr);
    const UOstraSpatialSubsystem* Spatial = World()->GetSubsystem<UOstraSpatialSubsystem>();
    const std::vector<UOstraSpatialLayer*> Expected = {Spatial->FindLayer(FName("OstraSpatialSystem.Layers.Population.ActorStubs")),
                                                       Spatial->FindLayer(FName("OstraSpatialSystem.Layers.OstraRoads.Test"))};
    // Without this check two layers that were not found would be null on both sides and could
    // compare as equal.
    ASSERT_THAT(Expected, testing::Each(testing::NotNull()));
    EXPECT_EQ(Agents->AgentsSpatialLayers, Expected);
    // Beginning play a second time must not append the same layers again.
    Agents->OnWorldBeginPlay(*World());
    EXPECT_EQ(Agents->AgentsSpatialLayers, Expected);
}

// Four pawns stand at 0, 200, 290 and 600 from the first one, and a radius of 300 takes in the
// second and the third. The question may come from the pawn or from the controller that possesses
// it.
TEST_F(RoadsService, AgentsAroundAPawnOrItsControllerAreTheOtherPawnsOfTheLayersWithinTheRadius)
{
    auto* Agents = World()->GetSubsystem<UOstraRoadsAgentSubsystem>();
    auto* Spatial = World()->GetSubsystem<UOstraSpatialSubsystem>();
    std::vector<APawn*> Pawns;
    std::vector<FOstraSpatialElement*> Elements;
    for (const FVector& Location : {FVector(0, 0, 0), FVector(200, 0, 0), FVector(0, 290, 0), FVector(600, 0, 0)})
    {
        APawn* Pawn = World()->SpawnActor<APawn>();
        Pawn->SetActorLocation(Location);
        auto* Proxy = NewObject<URoadsAgentTestProxy>(Pawn);
        Proxy->Pawn = Pawn;
        // The query sees pawns through the spatial layers, so each pawn needs an element in one of
        // the layers the agent service holds. Spawning it is not enough.
        Elements.push_back(Spatial->AddProxyElement(Proxy, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_OstraRoads_Test)));
        Pawns.push_back(Pawn);
    }
    auto* Controller = World()->SpawnActor<AAIController>();
    Controller->Possess(Pawns[0]);
    const auto Found = [&](const AActor* Asking) {
        FOstraRoadsNearbyAgents Out;
        // The output starts with the pawn at 600, outside the radius, so leftovers from an earlier
        // call would show up in every result.
        Out.Add(Pawns[3]);
        Agents->QueryAgentsInRadius(Asking, 300.0f, Out);
        std::vector<APawn*> Result;
        for (const TWeakObjectPtr<APawn>& Pawn : Out)
            Result.push_back(Pawn.Get());
        return Result;
    };
    // The far pawn left in the output is emptied first; the asking pawn is never its own neighbour.
    EXPECT_THAT(Found(Pawns[0]), testing::UnorderedElementsAre(Pawns[1], Pawns[2]));
    EXPECT_THAT(Found(Controller), testing::UnorderedElementsAre(Pawns[1], Pawns[2]));
    // An actor that is neither a pawn nor a controller has no neighbours, and neither has null.
    EXPECT_THAT(Found(World()->SpawnActor<AActor>()), testing::IsEmpty());
    EXPECT_THAT(Found(nullptr), testing::IsEmpty());
    // Once it has let go of its pawn the controller has no place to search around, so it finds
    // nobody.
    Controller->UnPossess();
    EXPECT_THAT(Found(Controller), testing::IsEmpty());
    // The elements were added by hand and refer to proxies of this test, so they are taken out by
    // hand as well.
    for (FOstraSpatialElement* Element : Elements)
        Spatial->RemoveElement(Element);
}

// A world in which the stub layer is the one layer set up, to show what the agent service does
// when the test layer is absent.
class RoadsAgentsWithStubsOnly : public RoadsService
{
protected:
    void SetUp() override
    {
        // The layers are put in place before the set-up below, so that they are already there when
        // the services look them up.
        Layers = std::make_unique<FSpatialTestLayers>(std::vector<std::pair<const char*, UOstraSpatialLayer*>>{
            {"OstraSpatialSystem.Layers.Population.ActorStubs", FSpatialTestLayers::GameRows()[0].second}});
        // Names the engine fixture directly, so no set-up of a class in between runs and replaces
        // the layers chosen above.
        FEngineTest::SetUp();
    }
};

// The absent layer must be left out of the list and not be held as a null entry, hence the exact
// size of 1.
TEST_F(RoadsAgentsWithStubsOnly, HoldsJustThatLayer)
{
    auto* Agents = World()->GetSubsystem<UOstraRoadsAgentSubsystem>();
    ASSERT_EQ(Agents->AgentsSpatialLayers.size(), 1u);
    EXPECT_EQ(Agents->AgentsSpatialLayers[0], World()->GetSubsystem<UOstraSpatialSubsystem>()->FindLayer(FName("OstraSpatialSystem.Layers.Population.ActorStubs")));
}

// Every leaf field of the configuration, by its path, with the value its member holds.
std::vector<std::pair<FString, double>> ConfigMembers(const UOstraRoadsConfig& C)
{
    // The list is written by hand from the members and not through reflection. It is the
    // independent side of the comparison: a property bound to the wrong member shows up as a wrong
    // value under its path.
    const FOstraRoadsMoveTargetConfig& T = C.MoveTargets;
    const FOstraRoadsMovementConfig& M = C.Movement;
    const FOstraRoadsMovementParams& P = C.Movement.MovementParams;
    // Everything becomes a double so that one list can hold all kinds. Bools turn into 0 or 1, and
    // floats widen without change, so the tests can compare for exact equality.
    return {
        {"bEnableRoadsFollowing", C.bEnableRoadsFollowing}, {"bForceOrientation", C.bForceOrientation}, {"bUseWalkSpeedCap", C.bUseWalkSpeedCap},
        {"MoveTargets.bUseMoveTargets", T.bUseMoveTargets}, {"MoveTargets.bWaitForFollower", T.bWaitForFollower},
        {"MoveTargets.bTeleportFollower", T.bTeleportFollower}, {"MoveTargets.bDisableCharacterSimulation", T.bDisableCharacterSimulation},
        {"MoveTargets.MaxDistance", T.MaxDistance}, {"MoveTargets.ResumeDistance", T.ResumeDistance}, {"MoveTargets.Radius", T.Radius},
        {"MoveTargets.TotalSpeedMin", T.TotalSpeedMin}, {"MoveTargets.PreferredSpeedMin", T.PreferredSpeedMin},
        {"MoveTargets.PreferredSpeedMax", T.PreferredSpeedMax}, {"MoveTargets.PreferredFastSpeedMin", T.PreferredFastSpeedMin},
        {"MoveTargets.PreferredFastSpeedMax", T.PreferredFastSpeedMax}, {"MoveTargets.SideDevianceScale", T.SideDevianceScale},
        {"MoveTargets.bCollisionControl", T.bCollisionControl}, {"MoveTargets.MoveTargetDetectionRange", T.MoveTargetDetectionRange},
        {"MoveTargets.SeparationDistance", T.SeparationDistance}, {"MoveTargets.SeparationDistanceDeviance", T.SeparationDistanceDeviance},
        {"MoveTargets.MinSeparationDistance", T.MinSeparationDistance}, {"MoveTargets.bCrossingControl", T.bCrossingControl},
        {"MoveTargets.CrossingRange", T.CrossingRange}, {"MoveTargets.MaxTickets", T.MaxTickets},
        {"Movement.bPersonalSpaceFromCollision", M.bPersonalSpaceFromCollision}, {"Movement.PersonalSpace", M.PersonalSpace},
        {"Movement.AdditionalPersonalSpace", M.AdditionalPersonalSpace}, {"Movement.AheadDistance", M.AheadDistance},
        {"Movement.LookAtAheadDistance", M.LookAtAheadDistance}, {"Movement.AheadPointLocationInterpolationSpeed", M.AheadPointLocationInterpolationSpeed},
        {"Movement.LookAtAheadPointLocationInterpolationSpeed", M.LookAtAheadPointLocationInterpolationSpeed},
        {"Movement.AgentDetectionRange", M.AgentDetectionRange}, {"Movement.MaxWalkSpeed", M.MaxWalkSpeed},
        {"Movement.MinStrafingAngle", M.MinStrafingAngle}, {"Movement.StrafingBlendInDelay", M.StrafingBlendInDelay},
        {"Movement.StrafingBlendOutDelay", M.StrafingBlendOutDelay},
        {"Movement.MovementParams.MovingSteeringParams_LookAheadTime", P.MovingSteeringParams_LookAheadTime},
        {"Movement.MovementParams.MovingSteeringParams_ReactionTime", P.MovingSteeringParams_ReactionTime},
        {"Movement.MovementParams.MovementParams_MaxSpeed", P.MovementParams_MaxSpeed},
        {"Movement.MovementParams.MovementParams_MaxAcceleration", P.MovementParams_MaxAcceleration},
        {"Movement.MovementParams.MovementParams_DefaultDesiredSpeed", P.MovementParams_DefaultDesiredSpeed},
        {"Movement.MovementParams.MovementParams_DefaultDesiredSpeedVariance", P.MovementParams_DefaultDesiredSpeedVariance},
        {"Movement.MovementParams.MovingAvoidanceParams_StartOfPathAvoidanceScale", P.MovingAvoidanceParams_StartOfPathAvoidanceScale},
        {"Movement.MovementParams.MovingAvoidanceParams_EndOfPathAvoidanceScale", P.MovingAvoidanceParams_EndOfPathAvoidanceScale},
        {"Movement.MovementParams.MovingAvoidanceParams_EndOfPathDuration", P.MovingAvoidanceParams_EndOfPathDuration},
        {"Movement.MovementParams.MovingAvoidanceParams_ObstacleSeparationDistance", P.MovingAvoidanceParams_ObstacleSeparationDistance},
        {"Movement.MovementParams.MovingAvoidanceParams_ObstacleSeparationStiffness", P.MovingAvoidanceParams_ObstacleSeparationStiffness},
        {"Movement.MovementParams.MovingAvoidanceParams_StandingObstacleAvoidanceScale", P.MovingAvoidanceParams_StandingObstacleAvoidanceScale},
        {"Movement.MovementParams.MovingAvoidanceParams_SeparationRadiusScale", P.MovingAvoidanceParams_SeparationRadiusScale},
        {"Movement.MovementParams.MovingAvoidanceParams_PredictiveAvoidanceRadiusScale", P.MovingAvoidanceParams_PredictiveAvoidanceRadiusScale},
        {"Movement.MovementParams.MovingAvoidanceParams_PredictiveAvoidanceTime", P.MovingAvoidanceParams_PredictiveAvoidanceTime},
        {"Movement.MovementParams.MovingAvoidanceParams_PredictiveAvoidanceDistance", P.MovingAvoidanceParams_PredictiveAvoidanceDistance},
        {"Movement.MovementParams.MovingAvoidanceParams_ObstaclePredictiveAvoidanceStiffness", P.MovingAvoidanceParams_ObstaclePredictiveAvoidanceStiffness},
        {"AvoidanceParams.AvoidanceStartThreshold", C.AvoidanceParams.AvoidanceStartThreshold},
        {"AvoidanceParams.AvoidanceStopThreshold", C.AvoidanceParams.AvoidanceStopThreshold},
    };
}

// Walks the reflected leaves, giving each a value of its own: numbers 1, 2, 3, ... in order, bools the
// opposite of their default; answers the values by path.
void SetEveryLeaf(const UStruct* Struct, void* Container, const FString& Prefix, int32& Next, std::map<FString, double>& Out)
{
    for (const FProperty* Property : Struct->GetAllProperties())
    {
        const FString Path = Prefix + Property->GetName();
        // A struct is not a leaf: its own fields are walked with the path extended by a dot, which
        // gives names such as Movement.MovementParams.MovementParams_MaxSpeed.
        if (const UScriptStruct* Inner = Property->GetType().GetStruct())
        {
            // The counter is passed by reference, so numbering goes on through nested structs and
            // no two number fields share a value.
            SetEveryLeaf(Inner, Property->ContainerPtrToValuePtr(Container), Path + ".", Next, Out);
            continue;
        }
        FPropertyImportContext Context;
        const bool bBool = Property->GetKind() == EPropertyKind::Bool;
        // Bools use up no number. The counter goes up before it is used, so the first number field
        // gets 1.
        const FString Value = bBool ? (Property->ExportText(Container) == "true" ? "false" : "true") : std::to_string(++Next);
        // A failed assertion leaves this function but not its callers, which go on with their next
        // field. It also requires the function to return void.
        ASSERT_TRUE(Property->ImportText(Value, Container, Context)) << Path << ": " << Context.Error;
        Out[Path] = bBool ? (Value == "true" ? 1.0 : 0.0) : double(Next);
    }
}

// Values go in as text through the reflected properties and are read back through the C++ members.
TEST(RoadsConfig, EveryFieldLoadsIntoItsOwnMember)
{
    auto* Config = NewObject<UOstraRoadsConfig>();
    int32 Next = 0;
    std::map<FString, double> Given;
    SetEveryLeaf(UOstraRoadsConfig::StaticClass(), Config, "", Next, Given);
    const auto Members = ConfigMembers(*Config);
    // A field added to the configuration but not to ConfigMembers makes the sizes differ, so it
    // cannot slip past the loop below.
    EXPECT_EQ(Given.size(), Members.size()) << "every field is listed below";
    for (const auto& [Path, Value] : Members)
    {
        ASSERT_TRUE(Given.count(Path)) << Path;
        EXPECT_EQ(Value, Given[Path]) << Path;
    }
    Config->MarkAsGarbage();
}

TEST(RoadsConfig, StartsWithItsDefaults)
{
    // Fractions carry the f suffix because the members are floats: 0.2f widened to double is not
    // the same number as 0.2, and the comparison is exact.
    const std::map<FString, double> Defaults = {
        {"bEnableRoadsFollowing", 1}, {"bForceOrientation", 1}, {"bUseWalkSpeedCap", 0}, {"MoveTargets.bUseMoveTargets", 0},
        {"MoveTargets.bWaitForFollower", 1}, {"MoveTargets.bTeleportFollower", 0}, {"MoveTargets.bDisableCharacterSimulation", 0},
        {"MoveTargets.MaxDistance", 350}, {"MoveTargets.ResumeDistance", 100}, {"MoveTargets.Radius", 30}, {"MoveTargets.TotalSpeedMin", 60},
        {"MoveTargets.PreferredSpeedMin", 120}, {"MoveTargets.PreferredSpeedMax", 120}, {"MoveTargets.PreferredFastSpeedMin", 160},
        {"MoveTargets.PreferredFastSpeedMax", 160}, {"MoveTargets.SideDevianceScale", 0}, {"MoveTargets.bCollisionControl", 0},
        {"MoveTargets.MoveTargetDetectionRange", 150}, {"MoveTargets.SeparationDistance", 60}, {"MoveTargets.SeparationDistanceDeviance", 20},
        {"MoveTargets.MinSeparationDistance", 35}, {"MoveTargets.bCrossingControl", 0}, {"MoveTargets.CrossingRange", 180},
        {"MoveTargets.MaxTickets", 3}, {"Movement.bPersonalSpaceFromCollision", 0}, {"Movement.PersonalSpace", 20},
        {"Movement.AdditionalPersonalSpace", 0}, {"Movement.AheadDistance", 180}, {"Movement.LookAtAheadDistance", 600},
        {"Movement.AheadPointLocationInterpolationSpeed", 300}, {"Movement.LookAtAheadPointLocationInterpolationSpeed", 10},
        {"Movement.AgentDetectionRange", 350}, {"Movement.MaxWalkSpeed", 180}, {"Movement.MinStrafingAngle", 95},
        {"Movement.StrafingBlendInDelay", 0.2f}, {"Movement.StrafingBlendOutDelay", 1},
        {"Movement.MovementParams.MovingSteeringParams_LookAheadTime", 1}, {"Movement.MovementParams.MovingSteeringParams_ReactionTime", 0.3f},
        {"Movement.MovementParams.MovementParams_MaxSpeed", 120}, {"Movement.MovementParams.MovementParams_MaxAcceleration", 250},
        {"Movement.MovementParams.MovementParams_DefaultDesiredSpeed", 60}, {"Movement.MovementParams.MovementParams_DefaultDesiredSpeedVariance", 0.1f},
        {"Movement.MovementParams.MovingAvoidanceParams_StartOfPathAvoidanceScale", 0},
        {"Movement.MovementParams.MovingAvoidanceParams_EndOfPathAvoidanceScale", 0.1f},
        {"Movement.MovementParams.MovingAvoidanceParams_EndOfPathDuration", 0.5f},
        {"Movement.MovementParams.MovingAvoidanceParams_ObstacleSeparationDistance", 75},
        {"Movement.MovementParams.MovingAvoidanceParams_ObstacleSeparationStiffness", 250},
        {"Movement.MovementParams.MovingAvoidanceParams_StandingObstacleAvoidanceScale", 0.65f},
        {"Movement.MovementParams.MovingAvoidanceParams_SeparationRadiusScale", 0.9f},
        {"Movement.MovementParams.MovingAvoidanceParams_PredictiveAvoidanceRadiusScale", 0.65f},
        {"Movement.MovementParams.MovingAvoidanceParams_PredictiveAvoidanceTime", 2.5f},
        {"Movement.MovementParams.MovingAvoidanceParams_PredictiveAvoidanceDistance", 75},
        {"Movement.MovementParams.MovingAvoidanceParams_ObstaclePredictiveAvoidanceStiffness", 700},
        {"AvoidanceParams.AvoidanceStartThreshold", 35}, {"AvoidanceParams.AvoidanceStopThreshold", 5},
    };
    auto* Config = NewObject<UOstraRoadsConfig>();
    const auto Members = ConfigMembers(*Config);
    // The values have been copied into the list by now, so the object is no longer needed.
    Config->MarkAsGarbage();
    EXPECT_EQ(Members.size(), Defaults.size());
    // The loop goes over the members, and at() throws for a path without a default. Together with
    // the equal sizes this leaves no default without its member.
    for (const auto& [Path, Value] : Members)
        EXPECT_EQ(Value, Defaults.at(Path)) << Path;
}

TEST_F(RoadsService, SegmentInfoGivesTheEndsAndTheNarrowerWidthAndIgnoresUnknownSegments)
{
    AOstraRoadsGraph* Graph = SpawnGraph(1000.0);
    FOstraRoadsSegmentInfo Info;
    // The first graph spawned has identifier 1, and its one road is segment 0. Two lanes of 100
    // give the width of 200 below.
    ASSERT_TRUE(Roads()->GetRoadSegmentInfo(1, 0, Info));
    EXPECT_EQ(Info.Start, FVector(0, 0, 0));
    EXPECT_EQ(Info.End, FVector(1000, 0, 0));
    EXPECT_FLOAT_EQ(Info.Width, 200.0f);
    // Narrow the road's end: the width is the narrower end's.
    const FOstraRoadsLaneData& Lane = Graph->Data.Lanes[0];
    // Index 1 is the boundary's point at the end of the road. Moving it by 20 leaves 180 there and
    // 200 at the start, and the smaller one is reported.
    Graph->Data.LanePoints[Lane.LeftBoundaryIndices[1]].Y -= 20.0;
    ASSERT_TRUE(Roads()->GetRoadSegmentInfo(1, 0, Info));
    EXPECT_FLOAT_EQ(Info.Width, 180.0f);

    const FOstraRoadsSegmentInfo Untouched;
    // The cases are an unknown graph, a segment just past the last one, and the largest index,
    // which would wrap round to 0 if a range check added 1 to it.
    for (const auto& [GraphId, Segment] : {std::pair<uint32, uint32>{2, 0}, {1, 1}, {1, 0xFFFFFFFFu}})
    {
        FOstraRoadsSegmentInfo Out;
        EXPECT_FALSE(Roads()->GetRoadSegmentInfo(GraphId, Segment, Out)) << GraphId << "/" << Segment;
        EXPECT_EQ(Out.Start, Untouched.Start);
        EXPECT_EQ(Out.Width, 0.0f);
    }
}

// A result key holds the graph's identifier in the upper 32 bits and the segment index in the
// lower 32, so segment 0 of graph 2 is 2 << 32.
TEST_F(RoadsService, RadiusQueryFindsSegmentsTouchingTheCircleInEveryGraph)
{
    SpawnGraph(1000.0);
    AOstraRoadsGraph* Second = SpawnGraph(1000.0);
    FOstraRoadsGraphBuilder Builder;
    Builder.AddSegment(Builder.AddWayPoint(FVector(500, 3000, 0)), Builder.AddWayPoint(FVector(500, 2000, 0)));
    Builder.AddSegment(Builder.AddWayPoint(FVector(5000, 0, 0)), Builder.AddWayPoint(FVector(6000, 0, 0)));
    // The data is replaced after the graph has registered, and the query must see the new roads.
    Second->Data = BakeRoads(Builder);
    std::vector<int64> Keys;
    // The first graph's road runs along the centre line; the second's first road ends on the circle.
    ASSERT_TRUE(Roads()->QueryRoadsInRadius(FOstraRoadsAreaQuery{FVector(500, 1000, 0), 1000.0f}, Keys));
    EXPECT_THAT(Keys, testing::UnorderedElementsAre(int64(1) << 32, int64(2) << 32));
    // Both roads lie exactly 1000 from the centre, so a radius one shorter touches neither. This
    // pins the bound as inclusive.
    EXPECT_FALSE(Roads()->QueryRoadsInRadius(FOstraRoadsAreaQuery{FVector(500, 1000, 0), 999.0f}, Keys));
    EXPECT_FALSE(Roads()->QueryRoadsInRadius(FOstraRoadsAreaQuery{FVector(-9000, 0, 0), 100.0f}, Keys));
    // The list held two keys after the first query, so an empty one shows that the query clears
    // its output.
    EXPECT_TRUE(Keys.empty());
}
} // namespace

namespace
{
// One way a saved graph can arrive: what the map recorded, what was done to the data, and what
// loading must make of it.
struct FLoadCase
{
    const char* Name;
    std::optional<int32> Layout; // the map's recorded RoadsGraph version
    // The version stored in the graph data itself, apart from the layout version that the map
    // records. 1 is the current one, and 0 stands for a graph that was not built.
    uint32 GraphVersion;
    // Makes the test point a segment's end at a node that does not exist.
    bool bBreak;
    bool bKept;
    // Text the log must contain beside the graph's name, or null where no message is checked.
    const char* Line;
};

// Every case but the first spoils one thing, so the reason in the log can be traced to it.
TEST_F(RoadsService, PostLoadKeepsOnlyCurrentSoundRecords)
{
    const FLoadCase Cases[] = {
        {"current and sound", 0, 1, false, true, nullptr},
        {"no RoadsGraph version recorded", std::nullopt, 1, false, false, "it records no RoadsGraph layout version"},
        {"another layout version", 1, 1, false, false, "its RoadsGraph layout version is 1, not 0"},
        {"never built", 0, 0, false, false, "its graph version is 0, not 1"},
        {"a broken index", 0, 1, true, false, "is broken at Segments[1].EndNodeIdx"},
    };
    for (const FLoadCase& Case : Cases)
    {
        auto* Graph = World()->SpawnActor<AOstraRoadsGraph>();
        Graph->Data = BakeRoads(CrossroadsBuilder());
        Graph->Data.GraphVersion = Case.GraphVersion;
        // The crossroads have far fewer than 78 nodes, so the index 77 points past the end of the
        // list.
        if (Case.bBreak)
            Graph->Data.Segments[1].EndNodeIdx = 77;
        // Counted before loading, as the load may empty the tree.
        const size_t TreeNodes = Graph->Data.QuadTree.Nodes.size();
        FCustomVersionContainer Versions;
        // Without a value the container stays empty, which stands for a map that records no
        // version for this key.
        if (Case.Layout)
            Versions.SetVersion(FGuid(0xCE00448E, 0xCC004618, 0x9A171EBC, 0xE4107C63), *Case.Layout);
        FLogCapture Log;
        {
            // The recorded versions hold just inside this block, so PostLoad has to run within it.
            FScopedLoadCustomVersions Scope(Versions);
            Graph->PostLoad();
        }
        // A graph that was turned down asks to be rebuilt and loses its segments, while a kept one
        // does neither and has its four.
        EXPECT_EQ(Graph->Data.bShouldRebuildRoads, !Case.bKept) << Case.Name;
        EXPECT_EQ(Graph->Data.Segments.size(), Case.bKept ? 4u : 0u) << Case.Name;
        // Out of date: the quad tree stays; broken: it goes too, so that nothing walks it.
        EXPECT_EQ(Graph->Data.QuadTree.Nodes.size(), Case.bBreak ? 0u : TreeNodes) << Case.Name;
        if (Case.Line)
        {
            EXPECT_TRUE(Log.Contains(Case.Line)) << Case.Name;
            EXPECT_TRUE(Log.Contains(Graph->GetName())) << Case.Name;
        }
        Graph->Destroy();
    }
}

TEST_F(RoadsService, ABrokenGraphPlaysAsAnEmptyNetwork)
{
    auto* Graph = World()->SpawnActor<AOstraRoadsGraph>();
    Graph->Data = StraightRoad();
    // The road has a single segment, so a lane that names segment 5 belongs to nothing.
    Graph->Data.Lanes[0].SegmentIdx = 5;
    FCustomVersionContainer Versions;
    // The version is the current one, so the graph can be turned down for its broken lane alone.
    Versions.SetVersion(FGuid(0xCE00448E, 0xCC004618, 0x9A171EBC, 0xE4107C63), 0);
    {
        FScopedLoadCustomVersions Scope(Versions);
        Graph->PostLoad();
    }
    std::vector<int64> Keys;
    // The circle covers the whole road, so a false answer means that the segments are gone and not
    // that they are out of reach.
    EXPECT_FALSE(Roads()->QueryRoadsInRadius(FOstraRoadsAreaQuery{FVector(500, 0, 0), 5000.0f}, Keys));
    FVector Nearest;
    EXPECT_FALSE(Roads()->FindNearestPointOnSegments(FVector(500, 0, 0), Nearest));
    FOstraRoadsSegmentInfo Info;
    EXPECT_FALSE(Roads()->GetRoadSegmentInfo(1, 0, Info));
}

// A lane whose centre line or boundary names no lane point passed the check and crashed the followers' lane pieces.
TEST_F(RoadsService, AMapsGraphWhoseLaneNamesNoLanePointPlaysAsNoRoadsNamingTheDocumentAndTheLane)
{
    using FJson = nlohmann::json;
    const FJson Demo = FGeneratedContent::ReadSource("Content/Maps/Demo.json");
    FJson Graph;
    // The damaged maps start from the demo map's own graph, so everything in them but one index is
    // sound.
    for (const FJson& Actor : Demo["Actors"])
        if (Actor.value("Name", "") == "DemoRoads")
            Graph = Actor;
    ASSERT_TRUE(Graph.is_object());
    FGeneratedContent Content;
    // Each case breaks one end of one index pair of lane 3, with 0 for the first end and 1 for the
    // second. A null text marks the case that must load as sound.
    const struct
    {
        const char* Field;
        int32 End;
        const char* Broken;
    } Cases[] = {
        {"LaneIndices", 1, "Lanes[3].LaneIndices[1]"},
        {"LeftBoundaryIndices", 0, "Lanes[3].LeftBoundaryIndices[0]"},
        {"RightBoundaryIndices", 1, "Lanes[3].RightBoundaryIndices[1]"},
        {"WaitPointIndices", 0, nullptr},
    };
    for (const auto& Case : Cases)
    {
        // Every case damages a fresh copy, so the breaks do not add up from one case to the next.
        FJson Damaged = Graph;
        Damaged["Properties"]["Data"]["Lanes"][3][Case.Field][Case.End] = OstraRoads::IndexNone;
        // The demo map's recorded versions go along, since without them the graph would be turned
        // down for its version before the lane mattered.
        Content.Write("/Game/Maps/BrokenRoads", FJson{{"CustomVersions", Demo["CustomVersions"]}, {"Actors", FJson::array({Damaged})}});
        // Capturing starts before the map loads, because the message is written during the load.
        FLogCapture Log;
        FString Error;
        ASSERT_TRUE(Loop.LoadMap("/Game/Maps/BrokenRoads", Error)) << Error;
        ASSERT_NE(Roads(), nullptr);
        // The graph is still registered after being turned down, so there is data to look at even
        // when it holds no roads.
        const FOstraRoadsGraphData* Data = Roads()->GetGraphData();
        ASSERT_NE(Data, nullptr) << Case.Field;
        if (!Case.Broken)
        {
            EXPECT_EQ(Data->Segments.size(), 15u) << "a lane may lack its wait points";
            continue;
        }
        EXPECT_TRUE(Data->Segments.empty()) << Case.Field;
        // Exactly one line is expected, with the map, the actor and the field in it, so that the
        // broken record can be found from the log alone.
        EXPECT_EQ(Log.Count(FString("/Game/Maps/BrokenRoads: DemoRoads: the road graph is broken at ") + Case.Broken), 1) << Case.Field;
        FVector Nearest;
        EXPECT_FALSE(Roads()->FindNearestPointOnSegments(FVector(0, 0, 10), Nearest));
    }
}

// The map holds the result of a bake, so it goes stale when the town or the baking changes. This
// test bakes again and compares everything, which makes a forgotten bake fail here.
TEST(RoadsDemoMap, HoldsAFreshBakeOfTheDemoTown)
{
    std::ifstream File(FPaths::SourceRoot() + "/Content/Maps/Demo.json");
    ASSERT_TRUE(File.good());
    const FJson Map = FJson::parse(File);
    ASSERT_TRUE(Map.contains("CustomVersions"));
    // The fallback of -1 keeps a missing entry from passing as version 0.
    EXPECT_EQ(Map["CustomVersions"].value("CE00448E-CC004618-9A171EBC-E4107C63", -1), 0);
    // Points into Map, which stays unchanged to the end of the test, so the large record need not
    // be copied.
    const FJson* Record = nullptr;
    std::vector<FJson> Chunks;
    for (const FJson& Actor : Map["Actors"])
    {
        if (Actor.value("Name", "") == "DemoRoads")
            Record = &Actor["Properties"]["Data"];
        // Chunks are collected in the order of the map, and the comparison below covers that order
        // too.
        if (Actor.value("Class", "") == "/Script/OstraRoads.OstraRoadsNavDataChunk")
            Chunks.push_back(Actor["Properties"]);
    }
    ASSERT_NE(Record, nullptr) << "tools/bake-demo-roads.sh writes it";
    FOstraRoadsGraphData Fresh;
    FString Error;
    ASSERT_TRUE(OstraRoadsDemoTown::MakeBuilder().Build(Fresh, Error)) << Error;
    FJson FreshJson;
    // The fresh graph is exported through its reflected properties, so both sides are JSON and can
    // be compared as a whole.
    PropertyTypeOf<FOstraRoadsGraphData>().ExportJson(FreshJson, &Fresh);
    EXPECT_EQ(*Record, FreshJson) << "bake the demo roads again: tools/bake-demo-roads.sh";
    EXPECT_EQ(Chunks, OstraRoadsDemoTown::BakeChunkProperties(Fresh)) << "and its navigation data chunks";
    // Two empty lists would be equal as well, so the check above needs this one beside it.
    EXPECT_FALSE(Chunks.empty());
    EXPECT_EQ(Fresh.FindBrokenField(), "");
    EXPECT_EQ(Fresh.Nodes.size(), 12u);
}
} // namespace

// Registers the proxy class with the interface it implements. The agent test creates the proxies
// with NewObject and hands them to the spatial subsystem as elements.
QS_IMPLEMENT_CLASS(URoadsAgentTestProxy, "OstraRoadsTests", [](auto& C) { C.template Interface<IOstraSpatialElementProxyInterface>(); })
