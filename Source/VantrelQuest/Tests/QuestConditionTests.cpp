// The condition frame: the logical condition's table and its kept final children, the day-phase transition
// condition with its controller and the clock's list, and the observer kind's leaving of the actor observer.
#include "Conditions/QuestConditionLogicalType.h"
#include "Conditions/QuestConditionObserverType.h"
#include "Conditions/QuestConditionPhaseTransition.h"
#include "EngineTestFixture.h"
#include "QuestBlockSystemInterface.h"
#include "QuestActorObserver.h"
#include "QuestHelperInterface.h"
#include "QuestSystemDouble.h"
#include "QuestSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// A child whose value the test sets; final ones latch when forced.
class UFixedCondition : public UQuestConditionType
{
    QS_CLASS(UFixedCondition, UQuestConditionType)
public:
    bool EvaluateCondition() const override { return bValue; }
    bool IsFinal() const override { return bFinal; }
    // Forcing writes the same value that EvaluateCondition returns, so a test can see from bValue
    // that a restore has reached this child.
    void ForceEvaluatingConditionToTrue() override { bValue = true; }
    void ForceEvaluatingConditionToFalse() override { bValue = false; }
    bool bValue = false;
    bool bFinal = false;
};

// Adds nothing to its base; it gives the conditions a waiting node to live under, through which
// they find their node and quest system.
class UWaitingTestNode : public UQuestNodeWaitingBase
{
    QS_CLASS(UWaitingTestNode, UQuestNodeWaitingBase)
};

// The outer matters: a condition finds its node by way of it, so a nested child is created inside
// its logical condition. Id becomes part of the child's runtime id.
UFixedCondition* Child(UObject* Outer, bool bValue, bool bFinal = false, int32 Id = 0)
{
    auto* Condition = NewObject<UFixedCondition>(Outer);
    Condition->bValue = bValue;
    Condition->bFinal = bFinal;
    Condition->ConditionId = Id;
    return Condition;
}

class QuestConditionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Node = NewObject<UWaitingTestNode>(World());
        // This number returns as the middle part of the runtime id that the latch test expects.
        Node->GUID = 5;
        Context = {World(), GameInstance(), EQuestActivationMode::Normal};
    }
    UQuestSystemInterface* Quests() const { return Node->GetQuestSystem(); }
    UQuestHelperInterface* Helper() const { return Cast<UQuestHelperInterface>(GameInstance()->GetSubsystemBase(UQuestHelperInterface::StaticClass())); }
    UTimeSystemInterface* Clock() const { return Cast<UTimeSystemInterface>(GameInstance()->GetSubsystemBase(UTimeSystemInterface::StaticClass())); }

    UWaitingTestNode* Node = nullptr;
    FQuestRunContext Context;
};
} // namespace

QS_IMPLEMENT_CLASS(UFixedCondition, "VantrelQuestTests")
QS_IMPLEMENT_CLASS(UWaitingTestNode, "VantrelQuestTests")

TEST(QuestLogicalConditionTest, CombinesItsChildrenByItsOperation)
{
    using enum ELogicalOperationType;
    struct FCase
    {
        ELogicalOperationType Operation;
        // Ints rather than bools, because a child has a third state: a null entry in the list.
        std::vector<int> Children; // 1 true, 0 false, -1 missing
        bool bExpected;
    };
    // With no children AND, OR and XOR are false and their negations true. XOR is true for an odd
    // number of true children, so 1,1,1 gives true and 1,1 false. A missing child makes the result
    // false whatever the operation: NAND of 0 and a missing one is false, though the 0 alone would
    // make it true.
    const FCase Cases[] = {
        {AND, {}, false}, {NAND, {}, true},         {OR, {}, false},         {NOR, {}, true},       {XOR, {}, false},
        {NXOR, {}, true}, {XOR, {1, 1, 1}, true},   {XOR, {1, 1}, false},    {NXOR, {1, 0}, false}, {AND, {1, 1}, true},
        {AND, {1, 0}, false}, {OR, {0, 1}, true},   {NOR, {0, 0}, true},     {NAND, {1, 1}, false}, {AND, {1, -1}, false},
        {NAND, {0, -1}, false}, {NOR, {-1}, false}, {OR, {1, -1, 1}, false},
    };
    for (const FCase& Case : Cases)
    {
        auto* Logical = NewObject<UQuestConditionLogicalType>();
        Logical->Operation = Case.Operation;
        for (int Value : Case.Children)
        {
            Logical->Conditions.push_back(Value < 0 ? nullptr : Child(Logical, Value == 1));
        }
        EXPECT_EQ(Logical->EvaluateCondition(), Case.bExpected) << int(Case.Operation) << " of " << testing::PrintToString(Case.Children);
        // This test has no engine fixture whose world could own the object, so each one is marked
        // for collection by hand.
        Logical->MarkAsGarbage();
    }
}

TEST_F(QuestConditionTest, AFinalChildIsKeptUnderItsIdForcedBackOnRestoreAndForgottenWhenTheControllerStops)
{
    ASSERT_NE(Helper(), nullptr);
    ASSERT_NE(Quests(), nullptr);
    auto* Logical = NewObject<UQuestConditionLogicalType>(Node);
    Logical->ConditionId = 1;
    Logical->Operation = ELogicalOperationType::OR;
    // Created inside Logical and not inside Node, so the node lookup below has to pass through the
    // logical condition.
    UFixedCondition* Latch = Child(Logical, false, true, 3);
    // The first child stays false and is not final, so under OR the result follows the latch
    // alone.
    Logical->Conditions = {Child(Logical, false), Latch};
    // The id is made of the node's path hash, the node's GUID 5 and the child's ConditionId 3, so
    // it can be built again after a load.
    const FQuestNodeRuntimeId LatchId{Node->GetPathHash(), 5, 3};
    EXPECT_EQ(Latch->GetRuntimeId(), LatchId);
    EXPECT_EQ(Latch->GetQuestNode(), Node) << "through the logical condition";

    EXPECT_FALSE(Logical->EvaluateCondition());
    Latch->bValue = true;
    // This evaluation also has a side effect: it finds a final child true and stores that in the
    // helper under the child's id, which the next line reads back.
    EXPECT_TRUE(Logical->EvaluateCondition());
    EXPECT_TRUE(Helper()->GetLogicalConditionSaveData(LatchId).bValue);

    // As after a load: the latch is gone from the object, the helper's record brings it back before evaluating.
    Latch->bValue = false;
    // A copy is changed, so the shared Context stays in normal mode for StartWatching below.
    FQuestRunContext Restore = Context;
    Restore.Mode = EQuestActivationMode::Restore;
    // The helper's record for id 3 is true, so the restore forces the latch back to true even
    // though its own value was lost.
    Logical->OnRestore(Restore, nullptr);
    EXPECT_TRUE(Latch->bValue);

    Logical->StartWatching(Context, nullptr);
    auto* Controller = Cast<UQuestConditionLogicalType_Controller>(Logical->FindWaitController());
    ASSERT_NE(Controller, nullptr);
    // The controller reaches the waiting node through its outers, so it has to be created
    // somewhere beneath that node.
    EXPECT_EQ(FindOuterWaitingNode(Controller), Node);
    Logical->StopWatching(Context);
    EXPECT_EQ(Logical->FindWaitController(), nullptr);
    // The logical count is back to 0, although the latch had a record before: stopping removes the
    // children's records, so a later run does not begin with an old result.
    EXPECT_EQ(Helper()->DescribeRecords(), "Quest helper: AND 0, OR 0, closed gates 0, inspection 0, logical 0, dialogue 0");
}

TEST_F(QuestConditionTest, AnEndOfNightTransitionIgnoresTheDaysEndAndIsSeenAgainAfterALoad)
{
    ASSERT_NE(Clock(), nullptr);
    auto* Condition = NewObject<UQuestConditionPhaseTransition>(Node);
    Condition->Type = EPhaseTransitionType::End;
    Condition->TargetPhase = ETransitionTargetPhase::Night;
    Condition->ConditionId = 0;
    Condition->StartWatching(Context, nullptr);
    // The clock stores passed transitions under this key, built from the node and no graph
    // instance. It must match the key the condition builds for itself, or the checks below would
    // look at another entry.
    const uint64 Key = MakeQuestBlockKey(*Node, nullptr);

    // The event names the phase that begins. Night therefore means the end of the day, and the end
    // of Night is reported as Day.
    Clock()->OnDayPhaseTransitionApplied.Broadcast(EDayPhase::Night); // the day ended, the night started
    // A skipped phase comes through its own event, which must be read the same way: skipping to
    // Night does not end a night either.
    Clock()->OnDayPhaseSkipped.Broadcast(EDayPhase::Night);
    EXPECT_FALSE(Condition->EvaluateCondition());
    EXPECT_FALSE(Clock()->HasPassedPhaseTransition(Key));
    Clock()->OnDayPhaseTransitionApplied.Broadcast(EDayPhase::Day); // the night ended
    EXPECT_TRUE(Condition->EvaluateCondition());
    // The transition is held by the clock as well as by the condition, so that it can outlast the
    // condition object.
    EXPECT_TRUE(Clock()->HasPassedPhaseTransition(Key));

    // Stopping forgets the transition; one the clock's loaded list holds is seen at Start without an event.
    Condition->StopWatching(Context);
    EXPECT_FALSE(Clock()->HasPassedPhaseTransition(Key));
    EXPECT_FALSE(Condition->EvaluateCondition());
    // Puts the key into the clock's list by hand, as a load would, with no event sent. The
    // condition must find it when watching starts.
    Clock()->AddPassedPhaseTransition(Key);
    Condition->StartWatching(Context, nullptr);
    EXPECT_TRUE(Condition->EvaluateCondition());
    // Stopping also takes the key out of the clock's list again, as checked above.
    Condition->StopWatching(Context);
}

namespace
{
// Binds both of the actor observer's lists while it watches, as kinds that follow streamed actors do.
class UActorListObserver : public UQuestConditionObserverType
{
    QS_CLASS(UActorListObserver, UQuestConditionObserverType)
public:
    bool IsFinal() const override { return false; }
    // Does its own binding and sets the inherited flag by hand. EndEvaluation is not overridden,
    // so the test exercises the inherited clean-up on these bindings.
    void BeginEvaluation(FQuestRunContext&, UQuestGraphInstance*) override
    {
        UQuestActorObserver* Observer = GetQuestSystem()->GetActorObserver();
        Observer->OnQuestComponentRegistered.AddUObject(this, &UActorListObserver::OnChanged);
        Observer->OnQuestComponentUnregistered.AddUObject(this, &UActorListObserver::OnChanged);
        bRegistered = true;
    }
    // One counter serves both lists, so a binding left on either of them shows up in the total.
    void OnChanged(UQuestComponent*) { ++Heard; }
    bool IsRegistered() const { return bRegistered; }
    int32 Heard = 0;
};

class QuestObserverConditionTest : public QuestConditionTest
{
protected:
    void SetUp() override
    {
        // The double must be in place before the base fixture creates the engine and the node,
        // since Quests() gets its quest system through that node.
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()}, {UQuestSystemInterface::StaticClass()});
        QuestConditionTest::SetUp();
    }
    void TearDown() override
    {
        QuestConditionTest::TearDown();
        FServiceDoubles::Uninstall();
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UActorListObserver, "VantrelQuestTests")

TEST_F(QuestObserverConditionTest, EndingTheWatchLeavesBothActorObserverListsAndClearsTheRegistration)
{
    UQuestActorObserver* Observer = Quests()->GetActorObserver();
    ASSERT_NE(Observer, nullptr);
    auto* Watching = NewObject<UActorListObserver>(Node);
    // A second observer on the same lists shows that leaving removes only the caller's own
    // bindings and does not empty the lists.
    auto* Other = NewObject<UActorListObserver>(Node);
    Watching->BeginEvaluation(Context, nullptr);
    Other->BeginEvaluation(Context, nullptr);
    // A null component is enough, because OnChanged counts the call and never uses its argument.
    Observer->OnQuestComponentRegistered.Broadcast(nullptr);
    EXPECT_EQ(Watching->Heard, 1);

    Watching->EndEvaluation(Context);
    Observer->OnQuestComponentRegistered.Broadcast(nullptr);
    Observer->OnQuestComponentUnregistered.Broadcast(nullptr);
    EXPECT_EQ(Watching->Heard, 1) << "neither list calls it any more";
    EXPECT_FALSE(Watching->IsRegistered());
    // Three calls: one before Watching left, then one from each list afterwards.
    EXPECT_EQ(Other->Heard, 3) << "another condition keeps its bindings";
}
