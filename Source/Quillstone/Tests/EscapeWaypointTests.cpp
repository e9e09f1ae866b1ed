// Choosing the escape spot of a fleeing NPC: the spot whose direction is closest to the direction away from the
// threat, not the last one chosen, only quest spots of exactly the tag.
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/Legacy/Tasks/BTTask_ChooseEscapeWaypoint.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"
#include "QuestComponent.h"
#include "QuestSpot.h"
#include "QuestSystemDouble.h"
#include "VantrelCharacterTags.h"

#include <gmock/gmock.h>

namespace
{
// Carries a quest component without being a quest spot, to show that the component alone does not
// make an actor a candidate.
class AOtherQuestActor : public AActor
{
    QS_CLASS(AOtherQuestActor, AActor)
public:
    AOtherQuestActor()
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        Quest = CreateDefaultSubobject<UQuestComponent>("Quest");
    }
    UQuestComponent* Quest = nullptr;
};

// The members are public because the case table further down reaches them through an
// EscapeWaypointTest reference from lambdas inside a derived test class, where protected access
// would not compile.
class EscapeWaypointTest : public FEngineTest
{
public:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Controller = World()->SpawnActor<AQuillstoneAIControllerBase>();
        Blackboard = Cast<UBlackboardComponent>(Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
        Tree = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
        Npc = World()->SpawnActor<APawn>();
        Controller->Possess(Npc);
        // The NPC stands at the origin and the threat at X = -100, so "away" points along +X and a
        // spot at (300, 0, 0) is exactly aligned.
        Threat = World()->SpawnActor<APawn>(nullptr, FTransform(FVector(-100, 0, 0)));
        Blackboard->SetValueAsObject(Controller->EscapeTargetActorBBKey, Threat);
        // The tag is stored by name and has to match the default tag of AddSpot, or the task would
        // find no spots.
        Blackboard->SetValueAsName(Controller->EscapeWaypointTagBBKey, FName("Character.Main.Bram"));
        Blackboard->SetValueAsFloat(Controller->EscapeReactionDistanceBBKey, 500.0f);
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestQuestSystem* Quests() const { return GameInstance()->GetSubsystem<UTestQuestSystem>(); }
    // Registers the spot in the observer's list by hand. The order of the calls is the order of
    // the candidates, and that decides between equal angles.
    AQuestSpot* AddSpot(const FVector& Location, const FGameplayTag& Tag = TAG_Character_Main_Bram)
    {
        auto* Spot = World()->SpawnActor<AQuestSpot>(nullptr, FTransform(Location));
        Quests()->Observer->TaggedQuestComponents[FQuestActorKey{Tag}].Components.emplace_back(Spot->QuestComponent);
        return Spot;
    }
    // Uses a new task object for each run, so anything remembered between runs, such as the last
    // choice, has to come from the blackboard.
    EBTNodeResult Run() { return NewObject<UBTTask_ChooseEscapeWaypoint>(Controller)->ExecuteTask(*Tree, nullptr); }
    FVector Chosen() const { return Blackboard->GetValueAsVector(Controller->EscapeWaypointLocationBBKey); }

    AQuillstoneAIControllerBase* Controller = nullptr;
    UBlackboardComponent* Blackboard = nullptr;
    UBehaviorTreeComponent* Tree = nullptr;
    APawn* Npc = nullptr;
    APawn* Threat = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(AOtherQuestActor, "QuillstoneTests")

TEST_F(EscapeWaypointTest, ChoosesTheSpotStraightAwayFromTheThreatThenTheFirstOfTheEqualOthers)
{
    // The two diagonal spots lie 45 degrees to either side of +X. The aligned one is added second,
    // so it cannot win merely by being first.
    AddSpot(FVector(300, 300, 0));
    AddSpot(FVector(300, 0, 0)); // exactly aligned: angle 0
    AddSpot(FVector(300, -300, 0));

    EXPECT_EQ(Run(), EBTNodeResult::Succeeded);
    EXPECT_EQ(Chosen(), FVector(300, 0, 0));
    EXPECT_EQ(Blackboard->GetValueAsVector(Controller->LastEscapeWaypointLocationBBKey), FVector(300, 0, 0));

    // The aligned spot is now the last one chosen and is left out. The other two tie at 45
    // degrees, and the one added first wins.
    EXPECT_EQ(Run(), EBTNodeResult::Succeeded);
    EXPECT_EQ(Chosen(), FVector(300, 300, 0));
}

TEST_F(EscapeWaypointTest, WithTheThreatOnTheNpcEverySpotIsARightAngleAndTheFirstWins)
{
    // Straight above the NPC, the threat leaves no horizontal direction to flee in. The dot
    // product with either spot's direction is 0, which makes both angles 90 degrees.
    Threat->SetActorLocation(FVector(0, 0, 50));
    AddSpot(FVector(-300, 0, 0));
    AddSpot(FVector(300, 0, 0));
    EXPECT_EQ(Run(), EBTNodeResult::Succeeded);
    EXPECT_EQ(Chosen(), FVector(-300, 0, 0));
}

TEST_F(EscapeWaypointTest, AThreatExactlyAtTheReactionDistanceIsFledFromAndOneBeyondIsNot)
{
    AddSpot(FVector(300, 0, 0));
    Threat->SetActorLocation(FVector(-300, 0, 400)); // 500 away, in three dimensions
    EXPECT_EQ(Run(), EBTNodeResult::Succeeded);

    // Both values must go. With the last choice kept, the only spot would be excluded and the run
    // would fail for the wrong reason; with the old result kept, the check that nothing was
    // written could not pass.
    Blackboard->ClearValue(Controller->LastEscapeWaypointLocationBBKey);
    Blackboard->ClearValue(Controller->EscapeWaypointLocationBBKey);
    // The square root of 300² + 401² is about 500.8, just over the limit of 500.
    Threat->SetActorLocation(FVector(-300, 0, 401));
    EXPECT_EQ(Run(), EBTNodeResult::Failed);
    EXPECT_FALSE(Blackboard->IsVectorValueSet(Controller->EscapeWaypointLocationBBKey));
}

TEST_F(EscapeWaypointTest, FailsWithoutWritingWhenAnInputIsMissingOrNoSpotIsLeft)
{
    struct FCase
    {
        const char* What;
        std::function<void(EscapeWaypointTest&)> Change;
    };
    // Each case spoils one thing in a setup that would otherwise succeed, so the failure can be
    // put down to that change.
    const FCase Cases[] = {
        {"the only spot was chosen last time",
         [](EscapeWaypointTest& T) { T.Blackboard->SetValueAsVector(T.Controller->LastEscapeWaypointLocationBBKey, FVector(300, 0, 0)); }},
        {"no threat", [](EscapeWaypointTest& T) { T.Blackboard->ClearValue(T.Controller->EscapeTargetActorBBKey); }},
        {"the threat is not an actor", [](EscapeWaypointTest& T) { T.Blackboard->SetValueAsObject(T.Controller->EscapeTargetActorBBKey, T.Tree); }},
        {"the threat is gone", [](EscapeWaypointTest& T) { T.Threat->Destroy(); }},
        {"no tag name", [](EscapeWaypointTest& T) { T.Blackboard->ClearValue(T.Controller->EscapeWaypointTagBBKey); }},
        {"a parent of the spots' tag",
         [](EscapeWaypointTest& T) { T.Blackboard->SetValueAsName(T.Controller->EscapeWaypointTagBBKey, FName("Character.Main")); }},
        {"a name that is no tag", [](EscapeWaypointTest& T) { T.Blackboard->SetValueAsName(T.Controller->EscapeWaypointTagBBKey, FName("No.Such.Tag")); }},
        {"no pawn", [](EscapeWaypointTest& T) { T.Controller->UnPossess(); }},
    };
    for (const FCase& Case : Cases)
    {
        // The framework has already run SetUp once, so every case first takes that world down and
        // builds a new one. The last world is left for the framework's own TearDown.
        TearDown();
        SetUp();
        AddSpot(FVector(300, 0, 0));
        Case.Change(*this);
        FLogCapture Silence;
        EXPECT_EQ(Run(), EBTNodeResult::Failed) << Case.What;
        EXPECT_FALSE(Blackboard->IsVectorValueSet(Controller->EscapeWaypointLocationBBKey)) << Case.What;
    }
}

TEST_F(EscapeWaypointTest, OnlyLiveQuestSpotsOfExactlyTheTagAreCandidatesAndDeadEntriesAreDropped)
{
    // The destroyed spot, the actor that is no quest spot and the spot with another tag all stand
    // at the perfectly aligned place. Kept is at a right angle and can win only if all three are
    // ruled out.
    AQuestSpot* Gone = AddSpot(FVector(300, 0, 0));
    auto* Other = World()->SpawnActor<AOtherQuestActor>(nullptr, FTransform(FVector(300, 0, 0)));
    // A reference, not a copy, so the size check below sees what the collection removed from the
    // observer's own list.
    auto& Components = Quests()->Observer->TaggedQuestComponents[FQuestActorKey{TAG_Character_Main_Bram}].Components;
    Components.emplace_back(Other->Quest);
    AQuestSpot* Kept = AddSpot(FVector(0, 300, 0));
    AddSpot(FVector(300, 0, 0), TAG_Character_State_Dead);
    Gone->Destroy();

    const auto Candidates = UBTTask_ChooseEscapeWaypoint::CollectQuestSpotComponents(*Quests()->Observer, TAG_Character_Main_Bram);
    ASSERT_EQ(Candidates.size(), 1u);
    EXPECT_EQ(Candidates[0].Get(), Kept->QuestComponent);
    // Of the three entries under this tag only the destroyed one is removed. The other actor's
    // component is no candidate but is alive, so it stays listed.
    EXPECT_EQ(Components.size(), 2u);

    EXPECT_EQ(Run(), EBTNodeResult::Succeeded);
    EXPECT_EQ(Chosen(), FVector(0, 300, 0));
}
