/*
 * Tests the cooldowns and counters that decorators, filters and tasks of the logic tree write and
 * read under a name or a tag. An entry lives on the agent's board or, when global, in the
 * controller, and a reader takes the agent's own entry into account before the global one. Tests
 * write through a decorator, a task or the controller and check through a filter, the controller
 * or the raw map. World time moves by Advance, so the remaining length of a cooldown is its
 * EndTime minus Now. The last test covers labels, validation errors and the upgrade of data from
 * older versions.
 */
#include "LogicTree/Decorators/OstraAILogicNodeDecorator_Cooldowns.h"
#include "LogicTree/Nodes/OstraAILogicNode_Filter_Cooldowns.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task_Counters.h"
#include "LogicTreeDecoratorFixture.h"
#include "OstraAIControllers.h"
#include "OstraAITags.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

#include <set>

// Stays until removed.
class UCounterTestLastingEffect : public UGameplayEffect
{
    QS_CLASS(UCounterTestLastingEffect, UGameplayEffect)
public:
    UCounterTestLastingEffect() { DurationPolicy = EGameplayEffectDurationType::Infinite; }
};
QS_IMPLEMENT_CLASS(UCounterTestLastingEffect, "OstraAITests")

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;
using EMode = EOstraAILogicNodeDecorator_SetCooldown_CooldownApplyMode;
using ECounterMode = EOstraAILogicNodeDecorator_Counter_CounterApplyMode;

// Adds a clock and short builders to the decorator fixture. The builders return loose structs that
// belong to no tree; the tests call them directly with Main, so no node has to run to start or
// query a cooldown.
class LogicTreeCooldownTest : public LogicTreeDecoratorTest
{
protected:
    // The time is narrowed to float before it is widened again, so it carries float precision.
    // Comparisons with an EndTime after an Advance therefore allow a small tolerance.
    double Now() const { return double(float(World()->GetTimeSeconds())); }
    // Ticks the whole world in one step of the given length. Without a call to it Now stands
    // still, so several cooldowns set in a row share the same start time.
    void Advance(float Seconds) { World()->Tick(ELevelTick::LEVELTICK_All, Seconds); }
    // The apply mode stays at its default, which does not matter as long as a test calls
    // ActivateCooldown itself. A Deflection of 0 gives a fixed length.
    static FOstraAILogicNodeDecorator_SetCooldown Cooldown(const char* Name, float Duration, float Deflection = 0.0f)
    {
        FOstraAILogicNodeDecorator_SetCooldown Decorator;
        Decorator.CooldownName = Name;
        Decorator.CooldownDuration = Duration;
        Decorator.CooldownDeflection = Deflection;
        return Decorator;
    }
    // The filter passes while no cooldown of that name is running; bNot turns the answer round.
    static FOstraAILogicNode_Filter_Cooldown Ready(const char* Name)
    {
        FOstraAILogicNode_Filter_Cooldown Filter;
        Filter.CooldownName = Name;
        return Filter;
    }
    UOstraAICooldownController* Cooldowns() const { return AI()->GetCooldownController(); }
};

TEST_F(LogicTreeCooldownTest, ADeflectedCooldownLastsWithinItsSpreadAndAZeroDrawStartsNone)
{
    // The checks for 3.3 and 6.7 below depend on what is drawn, so a fixed seed keeps the result
    // the same on every run.
    FMath::SRand(9);
    double Shortest = 100.0, Longest = 0.0;
    for (int32 Draw = 0; Draw < 200; ++Draw)
    {
        Cooldown("Dodge", 5.0f, 2.0f).ActivateCooldown(*Main);
        // Each activation replaces the entry of the one before, since adding is off. The
        // difference is thus the length of this draw alone and does not pile up over the 200
        // rounds.
        const double Length = Board()->Cooldowns.Cooldowns.at(FName("Dodge")).EndTime - Now();
        Shortest = std::min(Shortest, Length);
        Longest = std::max(Longest, Length);
    }
    // 5 with a deflection of 2 may give 3 to 7 seconds. The second pair of limits checks that the
    // draws really spread: with an even spread, each outer strip of 0.3 covers 7.5 percent of the
    // range, about 15 of 200 draws.
    EXPECT_GE(Shortest, 3.0);
    EXPECT_LE(Longest, 7.0);
    EXPECT_LT(Shortest, 3.3);
    EXPECT_GT(Longest, 6.7);
    // A draw clamped at 0 starts no cooldown.
    EXPECT_FALSE(Cooldowns()->SetCooldown(Stub, FName("Rest"), 0.0f, false, false));
    EXPECT_FALSE(Board()->Cooldowns.Cooldowns.contains(FName("Rest")));
}

TEST_F(LogicTreeCooldownTest, AddingToARunningCooldownExtendsItAndTheFilterSeesIt)
{
    FOstraAILogicNodeDecorator_SetCooldown Decorator = Cooldown("Taunt", 5.0f);
    Decorator.ActivateCooldown(*Main);
    EXPECT_FALSE(Ready("Taunt").MeetsCriteria(*Main));
    FOstraAILogicNode_Filter_Cooldown Running = Ready("Taunt");
    Running.bNot = true;
    EXPECT_TRUE(Running.MeetsCriteria(*Main));
    Advance(3.0f);
    Decorator.bAddToExisting = true;
    Decorator.ActivateCooldown(*Main);
    // After 3 of 5 seconds 2 are left, and adding 5 makes 7. A plain restart would give 5, as the
    // next step shows.
    EXPECT_NEAR(Board()->Cooldowns.Cooldowns.at(FName("Taunt")).EndTime - Now(), 7.0, 1e-3);
    Decorator.bAddToExisting = false;
    Decorator.ActivateCooldown(*Main);
    // With adding off the length counts from now again, so the 7 seconds still left are cut down
    // to 5 and not extended to 12.
    EXPECT_NEAR(Board()->Cooldowns.Cooldowns.at(FName("Taunt")).EndTime - Now(), 5.0, 1e-3);
    Advance(5.5f);
    // Nothing removes the entry here. The filter has to compare its end with the world time and
    // must not take the mere presence of an entry for a running cooldown.
    EXPECT_TRUE(Ready("Taunt").MeetsCriteria(*Main)) << "ended by time alone";
}

TEST_F(LogicTreeCooldownTest, AGlobalCooldownIsSeenByEveryAgentAndAnExpiredOwnEntryDoesNotHideIt)
{
    UDecoratedStub* Other = MakeDecoratedStub(12);
    // The fourth argument chooses the place: false stores the entry on the agent, true stores it
    // for everyone.
    Cooldowns()->SetCooldown(Stub, FName("Horn"), 1.0f, false, false);
    Advance(2.0f);
    Cooldowns()->SetCooldown(Other, FName("Horn"), 10.0f, true, false);
    // Stub still has its own Horn of 1 second, which ran out after the 2 seconds. A lookup that
    // stopped at the own entry would answer false here, although the global Horn runs for 10
    // seconds.
    EXPECT_TRUE(Cooldowns()->IsCooldownActive(Stub, FName("Horn")));
    EXPECT_TRUE(Cooldowns()->IsCooldownActive(Other, FName("Horn")));
    Cooldowns()->SetCooldown(Other, FName("Own"), 10.0f, false, false);
    // An entry on one agent stays invisible to another, and the empty name on the next line never
    // counts as active.
    EXPECT_FALSE(Cooldowns()->IsCooldownActive(Stub, FName("Own")));
    EXPECT_FALSE(Cooldowns()->IsCooldownActive(Stub, FName()));
}

TEST_F(LogicTreeCooldownTest, UnknownNamesReadZeroAndManyGlobalEntriesAreEachKept)
{
    UOstraAICounterController* Counters = AI()->GetCounterController();
    EXPECT_EQ(Counters->GetCounterValue(Stub, FName("NeverCounted")), 0);
    // The value was read just before, so this also shows that reading an unknown name leaves no
    // entry behind.
    EXPECT_EQ(Counters->FindCounter(Stub, FName("NeverCounted")), nullptr);
    // All nine names are written before one is read back, so an entry lost or overwritten while
    // the map grows would show up.
    for (int32 Index = 0; Index < 9; ++Index)
    {
        const FName Name(QS::Printf("Global%d", Index));
        Cooldowns()->SetCooldown(Stub, Name, 10.0f + float(Index), true, false);
        // Counting from 1 keeps the expected values apart from 0, which is what an unknown name
        // reads. For Index 8 the counter is 9 and the cooldown 18 seconds.
        Counters->SetCounter(Stub, Name, true, Index + 1);
    }
    for (int32 Index = 0; Index < 9; ++Index)
    {
        const FName Name(QS::Printf("Global%d", Index));
        EXPECT_TRUE(Cooldowns()->IsCooldownActive(Stub, Name)) << Index;
        EXPECT_EQ(Counters->GetCounterValue(Stub, Name), Index + 1);
        EXPECT_NEAR(Cooldowns()->Cooldowns.at(Name).EndTime - Now(), 10.0 + Index, 1e-3);
    }
    EXPECT_TRUE(Board()->Cooldowns.Cooldowns.empty()) << "global entries stay off the agent's board";
}

TEST_F(LogicTreeCooldownTest, ACounterCountsByItsApplyModeAndTheIfSucceededModeSkipsAFailedNode)
{
    // NodeResult is the status the decorated node ends with, and Expected is the counter after one
    // run: 2 when the decorator counted once, 0 when it did not count. Counting at both begin and
    // end would show as 4.
    struct FCase
    {
        ECounterMode Mode;
        EStatus NodeResult;
        int32 Expected;
    };
    for (const FCase& Case : {FCase{ECounterMode::OnPreBeginExecuteNode, EStatus::Failed, 2}, FCase{ECounterMode::OnPostEndExecuteNode, EStatus::Failed, 2},
                              FCase{ECounterMode::OnPostEndExecuteNode_IfSucceeded, EStatus::Failed, 0},
                              FCase{ECounterMode::OnPostEndExecuteNode_IfSucceeded, EStatus::Succeeded, 2}, FCase{ECounterMode::None, EStatus::Succeeded, 0}})
    {
        // The cases share one agent and one counter name, so without the clearing each case would
        // add to the value of the one before.
        Board()->Counters.Counters.clear();
        FOstraAILogicNodeDecorator_Counter Counter;
        Counter.CounterName = "Attacks";
        Counter.AddedValue = 2;
        Counter.CounterApplyMode = Case.Mode;
        FInstancedStruct Node = LTNode("A", Case.NodeResult);
        Node.GetMutable<FOstraAILogicNode>().Decorators = {FInstancedStruct::Make(Counter)};
        // The run is started with a pointer into this tree, so the tree is stored in the fixture
        // instead of in a temporary.
        FInstancedStruct& Root = Trees.emplace_back(LTNode("Root", std::nullopt, {Node}));
        Main->Start(FOstraAILogicComplexNode::MakeStarted(Root.GetPtr<FOstraAILogicNode>()));
        // The counter is read after the stop, when both the begin and the end of the node have
        // passed.
        Main->Stop();
        EXPECT_EQ(AI()->GetCounterController()->GetCounterValue(Stub, FName("Attacks")), Case.Expected) << int(Case.Mode) << " " << int(Case.NodeResult);
    }
}

TEST_F(LogicTreeCooldownTest, ACounterFilterComparesTheOwnValueThenTheGlobalOne)
{
    UOstraAICounterController* Counters = AI()->GetCounterController();
    FOstraAILogicNode_Filter_Counter Filter;
    Filter.CounterName = "Alarms";
    Filter.Comparison = EOstraAICompareOperation::GreaterOrEqual;
    Filter.ValueToCompare = 3;
    // The third argument makes the entry global. With 3 in it, 3 >= 3 holds, so the filter passes
    // on a value that is not on the agent's board.
    Counters->AddToCounter(Stub, FName("Alarms"), true, 3);
    EXPECT_TRUE(Filter.MeetsCriteria(*Main)) << "only the global entry exists";
    Counters->AddToCounter(Stub, FName("Alarms"), false, 1);
    // The own value of 1 replaces the global 3 and is not added to it: 1 >= 3 is false, while a
    // sum of 4 would pass.
    EXPECT_FALSE(Filter.MeetsCriteria(*Main)) << "the agent's own entry comes first";
    // The first operand is the counter and the second the value to compare with. With 1 and 3 a
    // swapped order would turn the four ordering results round.
    const std::vector<std::pair<EOstraAICompareOperation, bool>> Operations = {
        {EOstraAICompareOperation::Equal, false},   {EOstraAICompareOperation::GreaterThan, false},   {EOstraAICompareOperation::LessThan, true},
        {EOstraAICompareOperation::LessOrEqual, true}, {EOstraAICompareOperation::GreaterOrEqual, false}, {EOstraAICompareOperation::NotEqual, true}};
    for (const auto& [Operation, bExpected] : Operations)
    {
        EXPECT_EQ(OstraAILogicTree::Compare(1, 3, Operation), bExpected) << int(Operation);
    }
}

// The drawn target is stored in the counter entry and not in the filter, so the test reads it
// there before and after each check.
TEST_F(LogicTreeCooldownTest, ARandomCompareTargetIsKeptUntilAPassAndADrawnZeroIsKept)
{
    UOstraAICounterController* Counters = AI()->GetCounterController();
    FOstraAILogicNode_Filter_Counter Filter;
    Filter.CounterName = "Hits";
    Filter.bRandomCompareValue = true;
    Filter.ValueToCompareMin = 2;
    Filter.ValueToCompareMax = 4;
    FMath::SRand(5);
    std::set<int32> Targets;
    for (int32 Value = 0; Value < 40; ++Value)
    {
        // Value % 5 runs through 0 to 4 again and again, so the counter takes values inside and
        // outside the target range of 2 to 4.
        Counters->SetCounter(Stub, FName("Hits"), false, Value % 5);
        const int32 Before = Counters->FindCounter(Stub, FName("Hits"))->DrawnCounterValue;
        const bool bPassed = Filter.MeetsCriteria(*Main);
        const int32 After = Counters->FindCounter(Stub, FName("Hits"))->DrawnCounterValue;
        Targets.insert(After);
        // In the first round Before is read ahead of the first draw and holds no target yet, so it
        // is left out of the comparison.
        if (!bPassed && Value > 0)
        {
            EXPECT_EQ(After, Before) << "kept until a pass";
        }
    }
    // The sets must be equal, so both bounds can be drawn. After values from passing rounds are in
    // it as well, which means that a pass must not leave a number outside 2 to 4 behind.
    EXPECT_EQ(Targets, (std::set<int32>{2, 3, 4}));

    // A range holding 0: a drawn 0 stands, never drawn again while the filter fails.
    Filter.CounterName = "Zero";
    Filter.ValueToCompareMin = 0;
    Filter.ValueToCompareMax = 1;
    // 7 lies outside the range from 0 to 1, and the filter has to fail in all 30 rounds below, so
    // no pass ever allows a new target.
    Counters->SetCounter(Stub, FName("Zero"), false, 7);
    FMath::SRand(1);
    // The answer is not needed here; the call only makes the filter draw its first target.
    Filter.MeetsCriteria(*Main);
    const int32 First = Counters->FindCounter(Stub, FName("Zero"))->DrawnCounterValue;
    for (int32 Test = 0; Test < 30; ++Test)
    {
        EXPECT_FALSE(Filter.MeetsCriteria(*Main));
        // If a stored 0 were taken to mean that nothing has been drawn yet, the filter would draw
        // again and sooner or later switch to 1.
        EXPECT_EQ(Counters->FindCounter(Stub, FName("Zero"))->DrawnCounterValue, First);
    }
}

TEST_F(LogicTreeCooldownTest, ACooldownWithoutAnApplyModeReportsAtEveryBeginAndNeverStarts)
{
    FOstraAILogicNodeDecorator_SetCooldown Decorator = Cooldown("Roar", 5.0f);
    Decorator.CooldownApplyMode = EMode::None;
    // The two hooks are called by hand, so a plain node is enough and no tree has to run.
    const FOstraAILogicNode Node;
    Decorator.OnPreBeginExecuteNode(Node, *Main);
    Decorator.OnPostEndExecuteNode(Node, *Main);
    EXPECT_FALSE(Board()->Cooldowns.Cooldowns.contains(FName("Roar")));
    const std::vector<FString> Reports(Module()->GetReports().begin(), Module()->GetReports().end());
    // Both hooks have been called, yet exactly one report is expected: the begin hook reports the
    // mode and the end hook stays silent. The text carries the name of Main.
    EXPECT_THAT(Reports, testing::ElementsAre(QS::Printf("[FOstraAILogicNodeDecorator_SetCooldown::OnPreBeginExecuteNode] [Name = %s] Detected cooldown 'Roar' "
                                                         "with invalid mode: None. It will be not activated.",
                                                         Main->Name.ToString().c_str())));
    // Validation words the same problem differently: the decorator type stands in front instead of
    // the method and the name of Main, and a line break ends the text.
    EXPECT_EQ(Decorator.GetValidationErrors(), "[Decorator: OstraAILogicNodeDecorator_SetCooldown] Detected cooldown 'Roar' with invalid mode: None. It will be not activated.\n");
}

// Lower and Upper count only when bRandom is set. Value is what the controller reads afterwards,
// so the failing case expects 0, the reading of a counter that does not exist.
struct FInitCounterCase
{
    const char* Name;
    EOstraAIIdentificationMode Mode;
    bool bRandom;
    int32 Lower;
    int32 Upper;
    bool bGlobal;
    EStatus Status;
    int32 Value;
};

// A counter starts at its value or at a draw over both bounds (the lower one when the upper is below it), on the
// agent or world-wide; without an identifier the task reports and fails.
TEST_F(LogicTreeCooldownTest, AnInitialisedCounterTakesItsValueOrItsDrawAndFailsWithoutAnIdentifier)
{
    // InitValue is 4 in each case, so a 4 shows that the fixed value was used. Equal bounds of 5
    // and the reversed pair 7 and 3 leave just one possible draw, 5 and 7, so the random cases
    // need no seed.
    for (const FInitCounterCase& Case : {FInitCounterCase{"Value", EOstraAIIdentificationMode::Name, false, 0, 0, false, EStatus::Succeeded, 4},
                                         FInitCounterCase{"Single", EOstraAIIdentificationMode::Name, true, 5, 5, false, EStatus::Succeeded, 5},
                                         FInitCounterCase{"Reversed", EOstraAIIdentificationMode::Name, true, 7, 3, false, EStatus::Succeeded, 7},
                                         FInitCounterCase{"Global", EOstraAIIdentificationMode::GameplayTag, false, 0, 0, true, EStatus::Succeeded, 4},
                                         FInitCounterCase{"Auto", EOstraAIIdentificationMode::Auto, false, 0, 0, false, EStatus::Failed, 0}})
    {
        // Reports and the agent's counters are left over from the case before; both are compared
        // exactly below.
        Module()->ClearReports();
        Board()->Counters.Counters.clear();
        FOstraAILogicNode_Task_InitCounter Task;
        Task.CounterIdentificationMode = Case.Mode;
        Task.CounterName = "Hits";
        // Name and tag are both filled in for every case, so the identification mode alone decides
        // which one is used. In Auto mode neither is, and the identifier stays empty.
        Task.CounterTag = TAG_OstraAI_Ticket_Standard;
        Task.InitValue = 4;
        Task.bUseRandomRangeForInitValue = Case.bRandom;
        Task.InclusiveRandomRange.LowerBound.Value = Case.Lower;
        Task.InclusiveRandomRange.UpperBound.Value = Case.Upper;
        Task.bGlobal = Case.bGlobal;
        EXPECT_EQ(Task.OnBeginExecute(*Main), Case.Status) << Case.Name;
        const FName Id = Task.GetIdentifier();
        EXPECT_EQ(AI()->GetCounterController()->GetCounterValue(Stub, Id), Case.Value) << Case.Name;
        // A global counter must not appear on the agent's board, and a failed task must not leave
        // an entry there either.
        EXPECT_EQ(Board()->Counters.Counters.contains(Id), !Case.bGlobal && Case.Status == EStatus::Succeeded) << Case.Name;
        const std::vector<FString> Reports(Module()->GetReports().begin(), Module()->GetReports().end());
        const std::vector<FString> Expected = Case.Status == EStatus::Failed
                                                  ? std::vector<FString>{"FOstraAILogicNode_Task_InitCounter::OnBeginExecute: Invalid cooldown identifier: None"}
                                                  : std::vector<FString>{};
        EXPECT_EQ(Reports, Expected) << Case.Name;
    }
    FMath::SRand(3);
    FOstraAILogicNode_Task_InitCounter Drawn;
    Drawn.CounterName = "Drawn";
    Drawn.bUseRandomRangeForInitValue = true;
    Drawn.InclusiveRandomRange.LowerBound.Value = 2;
    Drawn.InclusiveRandomRange.UpperBound.Value = 4;
    std::set<int32> Seen;
    for (int32 Draw = 0; Draw < 60; ++Draw)
        Seen.insert(Drawn.DrawInitValue());
    // Both bounds belong to the range, so 60 draws over 2 to 4 have to hit all three values and
    // nothing else.
    EXPECT_EQ(Seen, (std::set<int32>{2, 3, 4}));
}

// The counter takes the level of the latest matching effect, truncated; effects started at time 0 count too.
TEST_F(LogicTreeCooldownTest, ACounterTakesTheLevelOfTheLatestMatchingEffect)
{
    FOstraAILogicNode_Task_SetCounterToCurrentEffectLevel Task;
    Task.CounterName = "Rage";
    Task.EffectTags.AddTag(TAG_OstraAI_CharacterState_Untargetable);
    // A missing effect is an ordinary failure: the list of reports is still empty further down.
    EXPECT_EQ(Task.OnBeginExecute(*Main), EStatus::Failed) << "no matching effect";
    auto* Effect = NewObject<UCounterTestLastingEffect>();
    Effect->FindOrAddComponent<UAssetTagsGameplayEffectComponent>().AssetTags.AddTag(TAG_OstraAI_CharacterState_Untargetable);
    auto* Later = NewObject<UCounterTestLastingEffect>();
    Later->FindOrAddComponent<UAssetTagsGameplayEffectComponent>().AssetTags.AddTag(TAG_OstraAI_CharacterState_Untargetable);
    auto* Other = NewObject<UCounterTestLastingEffect>();
    // Level 2.7 is cut to 2; rounding would give 3 and fail the check below.
    Abilities->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Effect, 2.7f));
    const FActiveGameplayEffectHandle LaterHandle = Abilities->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Later, 4.0f));
    // This effect has the highest level but no matching tag, so a 9 in the counter would show that
    // the tags were ignored.
    Abilities->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Other, 9.0f));
    // Started together: the first found is kept.
    EXPECT_EQ(Task.OnBeginExecute(*Main), EStatus::Succeeded);
    EXPECT_EQ(AI()->GetCounterController()->GetCounterValue(Stub, FName("Rage")), 2);
    // Moves the start of the second effect to 1.0 while the first stays at its earlier time. The
    // second is now the latest one, and its level 4 is taken.
    Abilities->ModifyActiveEffectStartTime(LaterHandle, 1.0f);
    Task.bGlobal = true;
    EXPECT_EQ(Task.OnBeginExecute(*Main), EStatus::Succeeded);
    // Read straight from the controller's map, where the global entries are kept. GetCounterValue
    // would return an entry on the agent first.
    EXPECT_EQ(AI()->GetCounterController()->Counters.at(FName("Rage")).CurrentCounter, 4);
    EXPECT_TRUE(Module()->GetReports().empty());
    Task.CounterName = FName();
    EXPECT_EQ(Task.OnBeginExecute(*Main), EStatus::Failed);
    // Unlike a missing effect, a missing identifier is reported, and exactly once.
    EXPECT_EQ(Module()->GetReports().size(), 1u);
}

TEST(LogicTreeCooldownTexts, DescriptionsLabelsAndDataUpgrades)
{
    FOstraAILogicNode_Task_InitCounter Init;
    Init.CounterName = "Hits";
    Init.InitValue = -2;
    // The label shows a negative start value with its sign, and a random range replaces the value
    // altogether.
    EXPECT_EQ(Init.GetLabel(), "Initialize Counter [Hits] with value -2");
    Init.bUseRandomRangeForInitValue = true;
    Init.InclusiveRandomRange.LowerBound.Value = 1;
    Init.InclusiveRandomRange.UpperBound.Value = 3;
    EXPECT_EQ(Init.GetLabel(), "Initialize Counter [Hits] with random 1-3");
    EXPECT_EQ(Init.ValidateNode(nullptr, false, ""), "");
    Init.CounterName = FName();
    // The same node is valid one step earlier, so the empty name alone causes this error. The
    // message follows the identification mode: in tag mode the missing tag is named instead.
    EXPECT_THAT(Init.ValidateNode(nullptr, false, ""), testing::HasSubstr("Errors:\nCounter is using name mode and has no name set\n"));
    Init.CounterIdentificationMode = EOstraAIIdentificationMode::GameplayTag;
    EXPECT_THAT(Init.ValidateNode(nullptr, false, ""), testing::HasSubstr("Errors:\nCounter is using gameplay tag mode and has no tag set\n"));
    FOstraAILogicNode_Task_SetCounterToCurrentEffectLevel Level;
    Level.CounterName = "Rage";
    Level.EffectTags.AddTag(TAG_OstraAI_CharacterState_Untargetable);
    EXPECT_EQ(Level.GetLabel(), "Set Counter [Rage] to current OstraAI.CharacterState.Untargetable Level");
    FOstraAILogicNodeDecorator_Counter Counter;
    Counter.CounterName = "Attacks";
    Counter.AddedValue = -1;
    // The added value always carries a sign, so 2 is shown as +2. The text in brackets stands for
    // the apply mode.
    EXPECT_EQ(Counter.GetDescription(), "Counter: Attacks -1 [Pre]");
    Counter.AddedValue = 2;
    Counter.CounterApplyMode = ECounterMode::OnPostEndExecuteNode_IfSucceeded;
    EXPECT_EQ(Counter.GetDescription(), "Counter: Attacks +2 [Post Succeeded]");
    FOstraAILogicNodeDecorator_SetCooldown Cooldown;
    Cooldown.CooldownIdentificationMode = EOstraAIIdentificationMode::GameplayTag;
    Cooldown.CooldownTag = TAG_OstraAI_Action_Generic_Wait;
    Cooldown.CooldownDuration = 5.0f;
    Cooldown.CooldownDeflection = 2.0f;
    // Both times are shown with one decimal. The deflection appears only when it is not 0, as the
    // second description shows.
    EXPECT_EQ(Cooldown.GetDescription(), "Set Cooldown: OstraAI.Action.Generic.Wait [5.0 +/- 2.0] s [Pre]");
    Cooldown.CooldownDeflection = 0.0f;
    Cooldown.CooldownApplyMode = EMode::OnPostEndExecuteNode;
    EXPECT_EQ(Cooldown.GetDescription(), "Set Cooldown: OstraAI.Action.Generic.Wait [5.0] s [Post]");
    FOstraAILogicNode_Filter_Cooldown Filter;
    Filter.CooldownName = "Dodge";
    Filter.bNot = true;
    EXPECT_EQ(Filter.GetLabel(), "[NOT] Cooldown: Dodge");
    FOstraAILogicNode_Filter_Counter CounterFilter;
    CounterFilter.CounterName = "Hits";
    CounterFilter.Comparison = EOstraAICompareOperation::GreaterThan;
    CounterFilter.bRandomCompareValue = true;
    CounterFilter.ValueToCompareMin = 2;
    CounterFilter.ValueToCompareMax = 4;
    EXPECT_EQ(CounterFilter.GetLabel(), "Counter Hits GreaterThan 2-4");
    EXPECT_EQ(FOstraAILogicNodeDecorator_Counter{}.GetValidationErrors(), "Counter is using name mode and has no name set\n");
    // Auto gives the empty name even though a name and a tag are both at hand; it does not fall
    // back to either of them.
    EXPECT_EQ(OstraAILogicTree::GetIdentifier(EOstraAIIdentificationMode::Auto, FName("X"), TAG_OstraAI_Action_Generic_Wait), FName());

    // Version is the version the data comes from, and bChanged the return value of UpgradeData.
    // The mode is None before each upgrade, so Expected shows what the upgrade put in its place.
    struct FUpgrade
    {
        int32 Version;
        bool bPostActivation;
        EMode Expected;
        bool bChanged;
    };
    // Versions 0 and 1 take the mode from bPostActivation: true gives the end of the node, false
    // its begin. Version 2 no longer looks at the flag and turns None into the begin mode, yet
    // returns false. From version 3 on None is a valid choice and stays.
    for (const FUpgrade& Case : {FUpgrade{0, true, EMode::OnPostEndExecuteNode, true}, FUpgrade{1, false, EMode::OnPreBeginExecuteNode, true},
                                 FUpgrade{2, true, EMode::OnPreBeginExecuteNode, false}, FUpgrade{3, true, EMode::None, false}})
    {
        FOstraAILogicNodeDecorator_SetCooldown Old;
        Old.CooldownApplyMode = EMode::None;
        Old.bPostActivation = Case.bPostActivation;
        EXPECT_EQ(Old.UpgradeData(Case.Version), Case.bChanged) << Case.Version;
        EXPECT_EQ(Old.CooldownApplyMode, Case.Expected) << Case.Version;
    }
    // Here the result also depends on the stored mode, so each case names the mode before the
    // upgrade.
    struct FCounterUpgrade
    {
        int32 Version;
        ECounterMode Before;
        ECounterMode Expected;
        bool bChanged;
    };
    // Version 0 sets the begin mode whatever was stored and returns true only if that changes
    // something. Version 2 replaces just None, again with a return value of false, and keeps the
    // end mode. Version 3 leaves None alone.
    for (const FCounterUpgrade& Case : {FCounterUpgrade{0, ECounterMode::OnPostEndExecuteNode, ECounterMode::OnPreBeginExecuteNode, true},
                                        FCounterUpgrade{0, ECounterMode::OnPreBeginExecuteNode, ECounterMode::OnPreBeginExecuteNode, false},
                                        FCounterUpgrade{2, ECounterMode::None, ECounterMode::OnPreBeginExecuteNode, false},
                                        FCounterUpgrade{2, ECounterMode::OnPostEndExecuteNode, ECounterMode::OnPostEndExecuteNode, false},
                                        FCounterUpgrade{3, ECounterMode::None, ECounterMode::None, false}})
    {
        FOstraAILogicNodeDecorator_Counter Old;
        Old.CounterApplyMode = Case.Before;
        EXPECT_EQ(Old.UpgradeData(Case.Version), Case.bChanged) << Case.Version;
        EXPECT_EQ(Old.CounterApplyMode, Case.Expected) << Case.Version;
    }
}
} // namespace
