// The stub-condition decorator base: its per-tree cache of pawn, stub component and AI stub, the AI-activity
// test, and one re-search per change of its result while its branch is relevant; the kinds on it.
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/Legacy/Decorators/BTDecorator_CheckFollowerMode.h"
#include "AI/Legacy/Decorators/BTDecorator_CheckLeaderMode.h"
#include "AI/Legacy/Decorators/BTDecorator_CheckNewCombat.h"
#include "ActorStubComponent.h"
#include "OstraAIBoard.h"
#include "AI/Legacy/Decorators/BTDecorator_StubConditionBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "OstraAISubsystem.h"
#include "VantrelCharacterTags.h"
#include "ActorStubDoubles.h"
#include "Core/ConsoleManager.h"
#include "EngineTestFixture.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
// A condition whose answer the test sets and which notes its calls. The count separates a false
// given by the condition from a false the base gave without asking it, which the value alone
// cannot show. The notes are mutable because evaluation is const.
class UTestStubDecorator : public UBTDecorator_StubConditionBase
{
    QS_CLASS(UTestStubDecorator, UBTDecorator_StubConditionBase)
public:
    bool EvaluateStubCondition(UBehaviorTreeComponent&, AAIController*, APawn* Pawn, UActorStubComponent*, UOstraAIStub* Stub,
                               FStubConditionMemory&) const override
    {
        ++Evaluations;
        LastStub = Stub;
        return bResult;
    }
    FString GetConditionDescription() const override { return Condition; }
    bool bResult = false;
    FString Condition;
    mutable int32 Evaluations = 0;
    mutable const UOstraAIStub* LastStub = nullptr;
};

class StubConditionDecoratorTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The console variable outlives the fixture, so TearDown sets it back to 0; left on, it
        // would reach tests that run later in the same process.
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        Controller = World()->SpawnActor<AAIController>();
        Tree = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
        Npc = SpawnNpc(true);
        Controller->Possess(Npc);
        Decorator = NewObject<UTestStubDecorator>(Controller);
        // PostLoad works out the tick flags from the abort mode and the interval, so it has to run
        // after they are set. With Self the decorator ticks, which the re-search tests depend on.
        Decorator->FlowAbortMode = EBTFlowAbortMode::Self;
        Decorator->PostLoad();
    }
    void TearDown() override
    {
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
        FEngineTest::TearDown();
    }
    // Both kinds of pawn get a stub component with a stub. Without a definition the stub counts as
    // inactive, so the decorator answers false for that pawn however the condition is set.
    APawn* SpawnNpc(bool bHasDefinition)
    {
        auto* Pawn = World()->SpawnActor<APawn>();
        auto* Stub = NewObject<UTestAIStub>(Pawn);
        Stub->bHasDefinition = bHasDefinition;
        UTestStubComponent::AddTo(*Pawn, Stub);
        return Pawn;
    }
    // Views the raw memory the tree keeps for the fixture's decorator, so it is valid just for a
    // node whose memory type is this struct. Other decorators made in a test have their own
    // memory.
    FStubConditionMemory& Memory() { return *reinterpret_cast<FStubConditionMemory*>(Tree->GetNodeMemory(*Decorator)); }
    // A running total: no test empties the list, so a second request shows as 2.
    size_t Requests() const { return Tree->GetExecutionRequests().size(); }

    AAIController* Controller = nullptr;
    UBehaviorTreeComponent* Tree = nullptr;
    APawn* Npc = nullptr;
    UTestStubDecorator* Decorator = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UTestStubDecorator, "QuillstoneTests")

TEST_F(StubConditionDecoratorTest, AChangeOfResultWhileRelevantAsksForExactlyOneReSearch)
{
    // Becoming relevant stores a first result to compare with. That is no change, so it must not
    // ask for a search.
    Tree->BecomeRelevant(*Decorator);
    EXPECT_TRUE(Memory().bHasLastResult);
    EXPECT_FALSE(Memory().bLastResult);
    Tree->TickAuxiliaryNodes(0.1f);
    EXPECT_EQ(Requests(), 0u);

    // The first tick sees false turn to true and asks; the second compares true with true and
    // stays quiet, so the total is 1.
    Decorator->bResult = true;
    Tree->TickAuxiliaryNodes(0.1f);
    Tree->TickAuxiliaryNodes(0.1f);
    ASSERT_EQ(Requests(), 1u);
    EXPECT_EQ(Tree->GetExecutionRequests()[0], Decorator);
    EXPECT_TRUE(Memory().bLastResult);

    // The way back counts as a change too, which makes the total 2.
    Decorator->bResult = false;
    Tree->TickAuxiliaryNodes(0.1f);
    EXPECT_EQ(Requests(), 2u);

    // Leaving relevance stops the ticks and clears the memory, both the last result and the cached
    // pawn. The new true result therefore goes unnoticed, and a later return starts without a
    // stale value to compare with.
    Tree->CeaseRelevant(*Decorator);
    Decorator->bResult = true;
    Tree->TickAuxiliaryNodes(0.1f);
    EXPECT_EQ(Requests(), 2u);
    EXPECT_FALSE(Memory().bHasLastResult);
    EXPECT_FALSE(Memory().Pawn.IsValid());
}

TEST_F(StubConditionDecoratorTest, TicksFollowTheAbortModeAndTheObservationInterval)
{
    struct FCase
    {
        EBTFlowAbortMode Mode;
        float Interval;
        bool bTick;
        bool bIntervals;
    };
    // The mode alone decides whether the node ticks: None with 0.5 s still does not. The interval
    // then decides between a tick per frame and a tick per interval.
    const FCase Cases[] = {
        {EBTFlowAbortMode::None, 0.0f, false, false},
        {EBTFlowAbortMode::None, 0.5f, false, false},
        {EBTFlowAbortMode::Self, 0.0f, true, false},
        {EBTFlowAbortMode::LowerPriority, 0.5f, true, true},
    };
    for (const FCase& Case : Cases)
    {
        // The last row's settings, LowerPriority with 0.5 s, stay on the decorator and are what
        // the timing part below runs with.
        Decorator->FlowAbortMode = Case.Mode;
        Decorator->ObservationInterval = Case.Interval;
        Decorator->PostLoad();
        EXPECT_EQ(Decorator->bNotifyTick, Case.bTick) << int(Case.Mode) << " " << Case.Interval;
        EXPECT_EQ(Decorator->bTickIntervals, Case.bIntervals) << int(Case.Mode) << " " << Case.Interval;
    }

    // Every half second of game time: not before.
    Tree->BecomeRelevant(*Decorator);
    // Read after becoming relevant, so an evaluation made there does not count. The ticks add up
    // to 0.2, 0.4 and 0.6 s, and only the third passes 0.5 s.
    const int32 AtStart = Decorator->Evaluations;
    Tree->TickAuxiliaryNodes(0.2f);
    Tree->TickAuxiliaryNodes(0.2f);
    EXPECT_EQ(Decorator->Evaluations, AtStart);
    Tree->TickAuxiliaryNodes(0.2f);
    EXPECT_EQ(Decorator->Evaluations, AtStart + 1);
}

TEST_F(StubConditionDecoratorTest, ANewPawnRebuildsTheCacheAndTestsAIActivityAgain)
{
    Decorator->bResult = true;
    // Asked without becoming relevant first, so the cache has to be built on demand.
    EXPECT_TRUE(Decorator->CalculateRawConditionValue(*Tree, Tree->GetNodeMemory(*Decorator)));
    const UOstraAIStub* FirstStub = Decorator->LastStub;

    // The condition would still say true, so the false comes from the activity test. Its negative
    // outcome is kept in the memory, marked as checked.
    APawn* Inactive = SpawnNpc(false);
    Controller->Possess(Inactive);
    EXPECT_FALSE(Decorator->CalculateRawConditionValue(*Tree, Tree->GetNodeMemory(*Decorator)));
    EXPECT_EQ(Memory().Pawn.Get(), Inactive);
    EXPECT_TRUE(Memory().bActiveChecked);
    EXPECT_FALSE(Memory().bStubActive);

    // The inactive mark belongs to the other pawn and must not survive the change back. One more
    // evaluation and the same stub as at first show that the cache was rebuilt for this pawn.
    Controller->Possess(Npc);
    const int32 Before = Decorator->Evaluations;
    EXPECT_TRUE(Decorator->CalculateRawConditionValue(*Tree, Tree->GetNodeMemory(*Decorator)));
    EXPECT_EQ(Decorator->Evaluations, Before + 1);
    EXPECT_EQ(Decorator->LastStub, FirstStub);
}

TEST_F(StubConditionDecoratorTest, IsFalseWithoutErrorsForAPawnWithoutAStubOrWithTheAIOff)
{
    Decorator->bResult = true;
    FLogCapture Log;
    // A plain pawn, with no stub component at all.
    Controller->Possess(World()->SpawnActor<APawn>());
    Tree->BecomeRelevant(*Decorator);
    Tree->TickAuxiliaryNodes(0.1f);
    Tree->TickAuxiliaryNodes(0.1f);
    EXPECT_FALSE(Memory().bLastResult);
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(Decorator->Evaluations, 0);

    // This pawn has an active stub, so it is the console variable that turns the answer false.
    // After that the controller has no pawn whatever.
    Controller->Possess(Npc);
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    EXPECT_FALSE(Decorator->CalculateRawConditionValue(*Tree, Tree->GetNodeMemory(*Decorator)));
    Controller->UnPossess();
    EXPECT_FALSE(Decorator->CalculateRawConditionValue(*Tree, Tree->GetNodeMemory(*Decorator)));
    // Still zero over all the cases: the base answered by itself and the condition was not called
    // with missing objects.
    EXPECT_EQ(Decorator->Evaluations, 0);
    // A greater verbosity value is less severe, so this rules out warnings as well as errors.
    for (const FLogLine& Line : Log.GetLines())
    {
        EXPECT_GT(Line.Verbosity, ELogVerbosity::Warning) << Line.Message;
    }
}

TEST_F(StubConditionDecoratorTest, DescribesItselfWithItsConditionAndInterval)
{
    // Name, condition and interval are joined by line breaks, and an empty part or a zero interval
    // drops out together with its break.
    EXPECT_EQ(Decorator->GetStaticDescription(), "Stub Condition Base");
    Decorator->Condition = "GetIsInFollowerMode(Stub)";
    Decorator->ObservationInterval = 0.25f;
    EXPECT_EQ(Decorator->GetStaticDescription(), "Stub Condition Base\nGetIsInFollowerMode(Stub)\nObserve interval: 0.250s");
    // With two parts gone the text must not begin with a line break.
    Decorator->NodeName.clear();
    Decorator->Condition.clear();
    EXPECT_EQ(Decorator->GetStaticDescription(), "Observe interval: 0.250s");
}

TEST_F(StubConditionDecoratorTest, ANewCombatIsTheAgentsCombatOrAListedTagOnThePawnsAbilitySystem)
{
    auto* Check = NewObject<UBTDecorator_CheckNewCombat>(Controller);
    auto* Stub = Cast<UTestAIStub>(UOstraAISubsystem::GetAIStubFromActor(Npc));
    ASSERT_NE(Stub, nullptr);
    // Passes the memory of this decorator; the fixture's Memory() would read that of another node.
    const auto Value = [&] { return Check->CalculateRawConditionValue(*Tree, Tree->GetNodeMemory(*Check)); };
    EXPECT_EQ(Check->GetConditionDescription(), "Stub.IsInCombat()");
    EXPECT_FALSE(Value()) << "no combat and no ability system";
    Stub->bInCombat = true;
    EXPECT_TRUE(Value());
    Stub->bInCombat = false;

    // Added after the decorator has already evaluated this pawn without one. If it had remembered
    // the absence, the tag check further down would fail.
    auto* Abilities = Cast<UAbilitySystemComponent>(Npc->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
    Abilities->AddLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_FALSE(Value()) << "no tags listed: only combat counts";
    Check->HasAnyTags.AddTag(TAG_Character_State_Dead);
    EXPECT_EQ(Check->GetConditionDescription(), "Stub.IsInCombat() or has ANY tags");
    EXPECT_TRUE(Value());
    Abilities->RemoveLooseGameplayTag(TAG_Character_State_Dead);
    EXPECT_FALSE(Value());
}


TEST_F(StubConditionDecoratorTest, TheFollowerAndLeaderKindsReadTheAgentsBoard)
{
    auto* Stub = Cast<UTestAIStub>(Npc->FindComponentByClass<UActorStubComponent>()->GetStub());
    ASSERT_NE(Stub, nullptr);
    auto* Follower = NewObject<UBTDecorator_CheckFollowerMode>(Controller);
    auto* Leader = NewObject<UBTDecorator_CheckLeaderMode>(Controller);
    // The parameter hides the fixture's field of the same name, so either kind is evaluated with
    // its own node memory.
    const auto Evaluate = [this](UBTDecorator_StubConditionBase& Decorator) {
        return Decorator.CalculateRawConditionValue(*Tree, Tree->GetNodeMemory(Decorator));
    };
    EXPECT_FALSE(Evaluate(*Follower)) << "no board";
    Stub->Board = NewObject<UOstraAIBoard>(Stub);
    struct FCase
    {
        bool bFollowing;
        bool bReturnToAP;
        bool bLeading;
        bool bFollower;
        bool bLeader;
    };
    // Three inputs, then the two expected answers. Following counts for the follower kind unless
    // the agent is returning: {true, true, false} gives false. The leader kind goes by its own
    // flag. Both kinds are asked on each row, so one reading the other's flag would fail.
    const FCase Cases[] = {{false, false, false, false, false}, {true, false, false, true, false}, {true, true, false, false, false}, {false, false, true, false, true}};
    for (const FCase& Case : Cases)
    {
        Stub->Board->Follower.bFollowerModeEnabled = Case.bFollowing;
        Stub->Board->Follower.bReturnToAP = Case.bReturnToAP;
        Stub->Board->Leader.bLeaderModeEnabled = Case.bLeading;
        EXPECT_EQ(Evaluate(*Follower), Case.bFollower) << Case.bFollowing << Case.bReturnToAP << Case.bLeading;
        EXPECT_EQ(Evaluate(*Leader), Case.bLeader) << Case.bFollowing << Case.bReturnToAP << Case.bLeading;
    }
}
