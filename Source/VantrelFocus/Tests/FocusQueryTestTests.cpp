/*
 * Runs the three focus query tests one at a time on hand-made query instances and compares the
 * score each gives to every item. The fixture puts a test AI subsystem in place of the real one,
 * gives the world an overlap scene that knows just the actors listed in it, and spawns a player at
 * the origin and a querier at (500, 0, 0). A test then places agents, builds items with Instance,
 * calls RunTest and reads the rounded values through Scores. World, scene list and player agent
 * are shared within a test, so one that loops over cases has to undo each of them.
 */
#include "AIDoubles.h"
#include "ActorStubDoubles.h"
#include "CollisionSceneDouble.h"
#include "FocusAbilityLevelSequence.h"
#include "FocusAbilityTestTypes.h"
#include "FocusEnvQueryTests.h"
#include "Cinematics/LevelSequence.h"
#include "Core/ConsoleManager.h"
#include "Framework/PlayerController.h"
#include "OstraAIBoard.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>

#include <cmath>

namespace
{
// Overlaps are the actors whose location lies within the sphere.
class FActorSphereScene : public FCollisionSceneDouble
{
public:
    // The distance is taken to the actor's location, not to its capsule, and an actor exactly on
    // the radius is still inside.
    bool OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat&, ECollisionChannel Channel,
                               const FCollisionShape& Shape, const FCollisionQueryParams&) override
    {
        Channels.push_back(Channel);
        OutOverlaps.clear();
        for (const TWeakObjectPtr<AActor>& Actor : Actors)
        {
            if (Actor.IsValid() && FVector::Dist(Actor->GetActorLocation(), Position) <= Shape.Radius)
            {
                // Each hit is added twice, as for an actor with two overlapping components. The
                // code under test has to count actors and not overlaps: a lone agent must score 1,
                // not 2.
                FOverlapResult Overlap;
                Overlap.Actor = Actor;
                OutOverlaps.push_back(Overlap);
                // A second component of the same actor.
                OutOverlaps.push_back(Overlap);
            }
        }
        // The result is false even when actors were found, so a caller has to look at OutOverlaps.
        return false;
    }
    // Weak pointers, so an actor destroyed during a test drops out of the overlaps by itself.
    std::vector<TWeakObjectPtr<AActor>> Actors;
    // Collects the channel of every call and is not cleared between runs, so one check at the end
    // covers them all.
    std::vector<ECollisionChannel> Channels;
};

class FocusQueryTests : public FFocusMapTest
{
public:
    void SetUp() override
    {
        // The doubles go in before the base set-up creates the world, so that the world gets the
        // test subsystem. AI() depends on this: it asks for UOstraAISubsystem and casts the
        // answer.
        FServiceDoubles::Install({UTestAISubsystem::StaticClass()}, {UOstraAISubsystem::StaticClass()});
        FFocusMapTest::SetUp();
        // The console manager outlives the world, so TearDown sets the variable back to 0.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        World()->SetCollisionScene(Scene);
        Player = Spawn(FVector(0, 0, 0));
        World()->GetFirstPlayerController()->Possess(Player);
        PlayerAgent = NewObject<UTestAIStub>(World());
        PlayerAgent->Pawn = Player;
        AI()->PlayerStub = PlayerAgent;
        Querier = Spawn(FVector(500, 0, 0));
    }
    void TearDown() override
    {
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
        FFocusMapTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    AFocusTestCharacter* Spawn(const FVector& Location, float Yaw = 0.0f)
    {
        auto* Actor = World()->SpawnActor<AFocusTestCharacter>();
        Actor->SetActorLocation(Location);
        Actor->SetActorRotation(FRotator(0, Yaw, 0));
        Actor->AbilitySystem->InitAbilityActorInfo(Actor, Actor);
        return Actor;
    }
    // An NPC with an agent in the sphere scene.
    UTestAIStub* SpawnAgent(const FVector& Location)
    {
        // The agent starts out as one that counts: in combat, with a board, and neither tagged nor
        // flagged dead. Each case then changes what it is about.
        AFocusTestCharacter* Npc = Spawn(Location);
        auto* Agent = NewObject<UTestAIStub>(World());
        Agent->Pawn = Npc;
        Agent->TowardsPlayer = PlayerAgent;
        Agent->Board = NewObject<UTestAIBoard>(World());
        Agent->bInCombat = true;
        // The component links the actor to its agent; the scene list below is what lets the
        // overlap find the actor. An NPC needs both to be counted.
        UTestStubComponent::AddTo(*Npc, Agent);
        Scene->Actors.push_back(Npc);
        return Agent;
    }
    UTestAISubsystem* AI() const { return Cast<UTestAISubsystem>(World()->GetSubsystem<UOstraAISubsystem>()); }
    FEnvQueryInstance Instance(std::initializer_list<FVector> Locations) const
    {
        FEnvQueryInstance Made;
        Made.Owner = Querier;
        for (const FVector& Location : Locations)
        {
            Made.AddItemLocation(Location);
        }
        return Made;
    }
    static std::vector<float> Scores(const FEnvQueryInstance& Run)
    {
        std::vector<float> Rounded;
        for (float Value : Run.TestValues)
        {
            // Rounds to three decimals so that float noise doesn't break exact comparisons:
            // 0.99999994 becomes 1. A tiny negative value rounds to -0, and adding 0.0f turns that
            // into plain 0.
            Rounded.push_back(std::round(Value * 1000.0f) / 1000.0f + 0.0f);
        }
        return Rounded;
    }

    std::shared_ptr<FActorSphereScene> Scene = std::make_shared<FActorSphereScene>();
    AFocusTestCharacter* Player = nullptr;
    UTestAIStub* PlayerAgent = nullptr;
    AFocusTestCharacter* Querier = nullptr;
};
} // namespace

TEST_F(FocusQueryTests, TheCountTestCountsOtherLivingNonFriendlyAgentsInCombat)
{
    struct FCase
    {
        const char* Name;
        void (*Make)(UTestAIStub& Agent, UTestAIStub& PlayerAgent);
        float Expected;
    };
    // The two friendly cases belong together: an agent that is friendly while the player's side is
    // not still counts, and it drops out once both sides are friendly.
    const FCase Cases[] = {
        {"neutral", [](UTestAIStub&, UTestAIStub&) {}, 1.0f},
        {"hostile", [](UTestAIStub& Agent, UTestAIStub&) { Agent.AttitudeTowardsPlayer = EOstraAIAttitude::Hostile; }, 1.0f},
        {"friendly one way only",
         [](UTestAIStub& Agent, UTestAIStub&) { Agent.AttitudeTowardsPlayer = EOstraAIAttitude::Friendly; }, 1.0f},
        {"friendly both ways",
         [](UTestAIStub& Agent, UTestAIStub& Player) {
             Agent.AttitudeTowardsPlayer = EOstraAIAttitude::Friendly;
             // The player's agent has to point back at this agent, or its attitude would not be
             // about this NPC.
             Player.TowardsPlayer = &Agent;
             Player.AttitudeTowardsPlayer = EOstraAIAttitude::Friendly;
         },
         0.0f},
        {"hostile out of combat",
         [](UTestAIStub& Agent, UTestAIStub&) {
             Agent.AttitudeTowardsPlayer = EOstraAIAttitude::Hostile;
             Agent.bInCombat = false;
         },
         0.0f},
        {"dead by tag",
         [](UTestAIStub& Agent, UTestAIStub&) {
             static_cast<AFocusTestCharacter*>(Agent.GetPawn())->AbilitySystem->AddLooseGameplayTag(TAG_Character_State_Dead);
         },
         0.0f},
        {"flagged dead", [](UTestAIStub& Agent, UTestAIStub&) { Agent.GetAIBoard()->bIsDead = true; }, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        UTestAIStub* Agent = SpawnAgent(FVector(1000, 0, 0));
        Case.Make(*Agent, *PlayerAgent);
        auto* Test = NewObject<UEnvQueryTest_CountActorsInSphere>(World());
        Test->TestPurpose = EEnvTestPurpose::Score;
        // The agent stands 100 units from the first item and 4000 from the second, so the first
        // gets the case's score and the second stays at 0.
        FEnvQueryInstance Run = Instance({FVector(1000, 100, 0), FVector(5000, 0, 0)});
        Test->RunTest(Run);
        EXPECT_THAT(Scores(Run), testing::ElementsAre(Case.Expected, 0.0f)) << Case.Name;
        // The cases share one world. Without this clean-up the agent would be counted again in the
        // next case, and the player's agent would go on pointing at the agent of a finished one.
        Agent->GetPawn()->Destroy();
        Scene->Actors.clear();
        PlayerAgent->TowardsPlayer = nullptr;
    }
    EXPECT_THAT(Scene->Channels, testing::Each(ECollisionChannel::ECC_Pawn));
}

TEST_F(FocusQueryTests, TheCountTestSkipsTheQuerierFiltersByItsBoundsAndScoresNothingWithTheAISwitchOff)
{
    SpawnAgent(FVector(1000, 0, 0));
    SpawnAgent(FVector(1000, 50, 0));
    // Gives the querier an agent in combat and a place in the scene, so that it is left out for
    // being the querier and not for lacking something.
    UTestStubComponent::AddTo(*Querier, NewObject<UTestAIStub>(World()));
    Cast<UTestAIStub>(Querier->FindComponentByClass<UActorStubComponent>()->GetStub())->bInCombat = true;
    Scene->Actors.push_back(Querier);
    auto* Test = NewObject<UEnvQueryTest_CountActorsInSphere>(World());
    Test->MinActors = 1.0f;
    // The first item is 100 and about 112 units from the two agents, which gives 2. The second
    // lies on the querier and 500 units from the nearer agent, so it gives 0 and falls below the
    // minimum.
    FEnvQueryInstance Run = Instance({FVector(900, 0, 0), FVector(500, 0, 0)});
    Test->RunTest(Run);
    EXPECT_THAT(Scores(Run), testing::ElementsAre(2.0f, 0.0f));
    EXPECT_TRUE(Run.Items[0].IsValid());
    EXPECT_FALSE(Run.Items[1].IsValid()) << "no one but the querier around: below MinActors 1";

    // The agents haven't moved, and the item at (900, 0, 0) scored 2 above; with the switch off it
    // scores 0.
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    Test->TestPurpose = EEnvTestPurpose::Score;
    FEnvQueryInstance Off = Instance({FVector(900, 0, 0)});
    Test->RunTest(Off);
    EXPECT_THAT(Scores(Off), testing::ElementsAre(0.0f));
}

TEST_F(FocusQueryTests, TheSequenceDotFacesTheSequenceOrTheQuerier)
{
    // A yaw of 90 turns the querier's forward axis from +X to +Y, so its own direction and the
    // sequence's can't be mistaken for each other below.
    Querier->SetActorRotation(FRotator(0, 90, 0));
    auto* Test = NewObject<UEnvQueryTest_FocusAbilitySequenceCustomDot2D>(World());
    Test->TestPurpose = EEnvTestPurpose::Score;
    EXPECT_EQ(Test->GetDescriptionTitle().ToString(), "Focus Ability Sequence Target Dot2D");

    // No sequence: along the querier's own forward axis (+Y); the origin itself scores 0; height is ignored.
    FEnvQueryInstance Own = Instance({FVector(500, 100, 900), FVector(500, -100, 0), FVector(600, 0, 0), FVector(500, 0, 50)});
    Test->RunTest(Own);
    EXPECT_THAT(Scores(Own), testing::ElementsAre(1.0f, -1.0f, 0.0f, 0.0f));

    FPlayFocusAbilitySequenceParameters Made;
    Made.Sequence = NewObject<UFocusAbilityLevelSequence>(World());
    Made.Sequence->MovieScene = NewObject<UMovieScene>(Made.Sequence);
    // The root stands at (1000, 0, 0), and the yaw of 180 turns its direction to -X. Seen from
    // there, the item at the origin lies straight ahead and scores 1, and the one at (1000, 100,
    // 0) lies to the side and scores 0.
    Made.RootTransform = FTransform(FRotator(0, 0, 0), FVector(1000, 0, 0));
    Made.DirectionToPlayer = FRotator(0, 180, 0);
    Made.TaggedTargetActor = Querier;
    Made.TaggedPlayerActor = Player;
    Focus()->SetAbilityModeActors({Player, Querier});
    Focus()->EnqueueSequence(Made);
    // Without a current sequence the test would fall back to the querier's axis, and the scores
    // below would say nothing about the sequence.
    ASSERT_NE(Focus()->GetCurrentSequenceParameters(), nullptr);

    // The sequence's root turned towards the player (-X).
    FEnvQueryInstance Sequence = Instance({FVector(0, 0, 0), FVector(1000, 100, 0)});
    Test->RunTest(Sequence);
    EXPECT_THAT(Scores(Sequence), testing::ElementsAre(1.0f, 0.0f));

    // The querier's direction from the sequence's origin.
    Test->bUseTargetActorDirection = true;
    // The same two items, still measured from the root but now against the querier's facing, +Y.
    // The one along -X drops to 0 and the one along +Y rises to 1.
    FEnvQueryInstance Turned = Instance({FVector(0, 0, 0), FVector(1000, 100, 0)});
    Test->RunTest(Turned);
    EXPECT_THAT(Scores(Turned), testing::ElementsAre(0.0f, 1.0f));
    Focus()->OnSequenceFromQueueFinished();
}

TEST_F(FocusQueryTests, LeftOrRightIsSeenFromThePlayerOrElseTheQuerierRight)
{
    auto* Test = NewObject<UEnvQueryTest_LeftOrRightOfTargetDot>(World());
    // The target at (500, 0) faces the player at the origin: its right is -Y.
    FEnvQueryInstance Seen = Instance({FVector(500, -100, 0), FVector(500, 100, 0), FVector(400, 0, 0), FVector(500, 0, 0)});
    Test->RunTest(Seen);
    EXPECT_THAT(Scores(Seen), testing::ElementsAre(1.0f, -1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Seen.Items[1].IsValid()) << "bounds -1 and 1 keep every item";

    // Without a player agent the querier's own right counts. At yaw 0 that is +Y, so the signs
    // turn round: y = 100 now scores 1.
    AI()->PlayerStub = nullptr;
    FEnvQueryInstance Own = Instance({FVector(500, 100, 0), FVector(500, -100, 0)});
    Test->RunTest(Own);
    EXPECT_THAT(Scores(Own), testing::ElementsAre(1.0f, -1.0f));
}

TEST_F(FocusQueryTests, NoTestRunsForAQuerierThatIsNoActor)
{
    const std::vector<UEnvQueryTest*> Tests = {NewObject<UEnvQueryTest_CountActorsInSphere>(World()), NewObject<UEnvQueryTest_FocusAbilitySequenceCustomDot2D>(World()),
                                               NewObject<UEnvQueryTest_LeftOrRightOfTargetDot>(World())};
    for (const UEnvQueryTest* Test : Tests)
    {
        // Runs through the base class, so the item type and cost are checked alike for all three
        // tests.
        EXPECT_TRUE(Test->IsSupportedItem(UEnvQueryItemType_Point::StaticClass()));
        EXPECT_EQ(Test->Cost, EEnvTestCost::Low);
        FEnvQueryInstance Run = Instance({FVector(1, 2, 3)});
        // The world is a valid object but no actor. The test must then leave the values empty,
        // which differs from scoring 0, and must not filter the item out.
        Run.Owner = World();
        Test->RunTest(Run);
        EXPECT_TRUE(Run.TestValues.empty()) << Test->GetClass()->GetName();
        EXPECT_TRUE(Run.Items[0].IsValid());
    }
}
