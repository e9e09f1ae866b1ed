/*
 * Signals single entries to situation processors and checks what the attempt leaves on the agent's
 * board, in the controller's counts and in the log. The fixture starts a tree that holds the
 * reaction tasks, then hangs two processors on one controller. Signal registers an entry and calls
 * TryReact; a start puts a running context on the board, and further ticks carry its task to the
 * end. The attempts of a test share board, controller and registrations, so whatever one leaves
 * running or registered affects the next until it is stopped or unregistered. Entries are tracked
 * by address and must outlive their use.
 */
#include "AIDoubles.h"
// The reaction attempt of a situation processor against a real logic-tree service: its gates, the priority rule,
// refreshes, the choice of the reaction, the start as a task of the runner and the end of the reaction.
#include "LogicTreeServiceFixture.h"
#include "LogicTree/Nodes/OstraAILogicNode_Task.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIControllers.h"
#include "OstraAIPayloads.h"
#include "OstraAIReactionCondition.h"
#include "Reactions/OstraAIReactionConditions.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Reactions/OstraAIHandledSituations.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>

// A task that runs the reaction its parameters name, for RunningTicks ticks.
struct FReactionTestTask : FOstraAILogicNode_Task
{
    QS_DERIVED_STRUCT(FReactionTestTask, FOstraAILogicNode_Task)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    FString GetLabel() const override { return "Task " + Params.GetScriptStruct()->GetName(); }
    // The test tasks differ in nothing but Params, so these parameters are what ties a task to its
    // reaction.
    FInstancedStruct GetParams(const FOstraAILogicTree_ExecutionContext*) const override { return Params; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext&) const override
    {
        // The same node is started again and again by some tests. Without the reset a second run
        // would begin at 3, count to 4 and succeed on its first tick.
        Ticks = 0;
        return EOstraAILogicTree_TaskRunStatus::Running;
    }
    EOstraAILogicTree_TaskRunStatus OnTick(float, FOstraAILogicTree_ExecutionContext&) const override
    {
        // With RunningTicks at 3 the first two ticks answer Running and the third answers
        // Succeeded.
        return ++Ticks >= RunningTicks ? EOstraAILogicTree_TaskRunStatus::Succeeded : EOstraAILogicTree_TaskRunStatus::Running;
    }
    FInstancedStruct Params;
    int32 RunningTicks = 3;
    // Mutable because the run methods are const. The count lives in the node and not in the
    // execution context, so two runs of one node at the same time would share it.
    mutable int32 Ticks = 0;
};
QS_IMPLEMENT_STRUCT(FReactionTestTask, "OstraAITests")

// Answers what it is told and counts the starts it hears of.
struct FAttemptTestCondition : FOstraAIReactionCondition
{
    QS_DERIVED_STRUCT(FAttemptTestCondition, FOstraAIReactionCondition)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    bool Check(const UOstraAIStub*, const FOstraAIHandledSituations*, const UOstraAIStub*, const UOstraAIStub*, const FGameplayTag&) const override { return bAnswer; }
    // Instanced structs hold copies of the condition, so the count goes through a pointer: copies
    // in several lists add to one counter, even from a const method.
    void OnReactionStarted(const UOstraAIStub*, const FOstraAIHandledSituations*) const override { ++*Started; }
    bool bAnswer = true;
    // Has to point at a living counter before a reaction with this condition starts, since it is
    // dereferenced without a test for null.
    int32* Started = nullptr;
};
QS_IMPLEMENT_STRUCT(FAttemptTestCondition, "OstraAITests")

class UInterruptTestProcessor : public UOstraAISituationProcessor
{
    QS_CLASS(UInterruptTestProcessor, UOstraAISituationProcessor)
public:
    void OnReactionInterrupted(const FOstraAIRunningReactionContext& Running) override { Interrupted.push_back(Running.HandledSituations); }
    void OnStubRegistered(UOstraAIStub*) override { ++Registrations; }
    // Holds the addresses of the entries, so a test can tell two entries with equal contents
    // apart.
    std::vector<const FOstraAIHandledSituations*> Interrupted;
    int32 Registrations = 0;
};
QS_IMPLEMENT_CLASS(UInterruptTestProcessor, "OstraAITests")

class USuppressingTestController : public UOstraAIReactionsController
{
    QS_CLASS(USuppressingTestController, UOstraAIReactionsController)
public:
    bool AreReactionsSuppressed() const override { return bSuppressed; }
    bool bSuppressed = false;
};
QS_IMPLEMENT_CLASS(USuppressingTestController, "OstraAITests")

namespace
{
using EStatus = EOstraAILogicTree_TaskRunStatus;

// Wraps a task in an instanced struct, the form in which the tree takes its nodes. RunningTicks
// stays at its default of 3.
FInstancedStruct ReactionTask(FInstancedStruct Params)
{
    FReactionTestTask Task;
    Task.Params = std::move(Params);
    return FInstancedStruct::Make(Task);
}
FInstancedStruct AlertGuard() { return FInstancedStruct::Make(FOstraAIParams_Reaction_AlertGuard()); }
FInstancedStruct Alerted() { return FInstancedStruct::Make(FOstraAIParams_Reaction_Alerted()); }
FInstancedStruct BackToOrigin() { return FInstancedStruct::Make(FOstraAIParams_Reaction_BackToOrigin()); }

// Leaves cooldown, conditions and situations at their defaults. The result must be stored in a
// variable before it is signalled, because processors and board refer to the entry by its address.
FOstraAIHandledSituations Entry(int32 Priority, FInstancedStruct Reaction)
{
    FOstraAIHandledSituations Made;
    Made.Priority = Priority;
    Made.Reaction = std::move(Reaction);
    return Made;
}
} // namespace

class AIReactionAttemptTest : public LogicTreeServiceTest
{
protected:
    void SetUp() override
    {
        LogicTreeServiceTest::SetUp();
        // The tree has to be complete before Start, which takes the roots over by move; a task
        // added to Roots later would not reach the service.
        std::vector<FInstancedStruct> Roots = StandardRoots();
        // The reaction tasks sit in a phase that never runs; the runner finds them by their reactions' names.
        Roots.push_back(LTServiceFixture::Phase("Reactions", false,
                                                {LTServiceFixture::Behavior("Tasks", true, {ReactionTask(AlertGuard()), ReactionTask(Alerted()), ReactionTask(AlertGuard())})}));
        Service = &Start(std::move(Roots));
        Tick();
        // A controller of the fixture's own, beside the one AI()->GetReactionsController()
        // returns, so that a test can switch suppression on.
        Controller = NewObject<USuppressingTestController>(AI());
        First = MakeProcessor(Situation);
        Second = MakeProcessor(SituationTwo);
        Instigator = MakeStub(9);
        GivePawn(Instigator);
        AI()->RegisterStub(Instigator);
        // This place comes back as the origin of a reaction that was signalled without an event.
        Instigator->Location = FVector(100.0, 200.0, 0.0);
        // Who is the reacting stub and not the instigator: the notes read Agent7, while the
        // instigator has the id 9.
        Started = AI()->OnReactionStarted.AddLambda([this](const FGameplayTag& Tag, UOstraAIStub* Who) { Notified.push_back(Tag.ToString() + " " + Who->GetName()); });
    }
    void TearDown() override
    {
        // The console variable outlives the fixture, so it is set back here too, whatever state a
        // test ended in.
        CVarOstraAILTSetSuspension.AsVariable()->Set("0");
        // The lambda captures this fixture, so it has to be unhooked before the fixture is gone.
        AI()->OnReactionStarted.Remove(Started);
        LogicTreeServiceTest::TearDown();
    }
    UInterruptTestProcessor* MakeProcessor(const FGameplayTag& Tag)
    {
        auto* Made = NewObject<UInterruptTestProcessor>(Controller);
        // The tag is set first, so the controller receives a processor that already knows its
        // situation.
        Made->Situation = Tag;
        Controller->AddProcessor(Made);
        return Made;
    }
    // Registers the entry and signals it; the attempt's answer.
    bool Signal(UOstraAISituationProcessor* Processor, const FOstraAIHandledSituations& Entry, FExecuteReactionParams Params = {})
    {
        // Registering the same entry again is fine: several tests signal one entry repeatedly. The
        // call also makes sure that at(Stub) below finds a record, as it would throw without one.
        Processor->RegisterReaction(*Service, Entry);
        // An instigator the caller chose is kept; the default parameters get the fixture's.
        if (!Params.Instigator.IsValid())
        {
            Params.Instigator = Instigator;
        }
        // The candidate list holds this one entry, so the answer concerns it alone, even when the
        // stub has others registered.
        return Processor->TryReact(Processor->RegisteredReactions.at(Stub), {&Entry}, Params);
    }
    // Null when no reaction runs. Ask again after a signal, a stop or a tick instead of keeping
    // the pointer, since the board's reaction may have been replaced or ended.
    FOstraAIRunningReactionContext* Running() const { return Board()->GetRunningReaction(); }
    int32 RunningCoroutines() const
    {
        int32 Count = 0;
        // The comparison yields 0 or 1, which is added to the count. The main context is left out,
        // so what remains are the coroutines that run beside it.
        for (const auto& Context : Service->Executor->GetCoroutines())
            Count += Context->RunStatus == EOstraAILogicTree_ExecutionContextRunStatus::Running && !Context->IsMainContext();
        return Count;
    }

    FOstraAIService_LogicTree* Service = nullptr;
    USuppressingTestController* Controller = nullptr;
    UInterruptTestProcessor* First = nullptr;
    UInterruptTestProcessor* Second = nullptr;
    UAgentTestStub* Instigator = nullptr;
    FDelegateHandle Started;
    std::vector<std::string> Notified;
    // Built with the fixture object and so ready before SetUp makes the processors. A new fixture
    // is built for each test, so AddTag runs again with the same name.
    const FGameplayTag Situation = UGameplayTagsManager::Get().AddTag("OstraAI.Situation.AttemptTest", "", EGameplayTagSourceType::DataTable, FName("OstraAITests"));
    const FGameplayTag SituationTwo = UGameplayTagsManager::Get().AddTag("OstraAI.Situation.AttemptTestTwo", "", EGameplayTagSourceType::DataTable, FName("OstraAITests"));
};

TEST_F(AIReactionAttemptTest, TheRunnerFindsEachReactionsTaskByNameAndKeepsTheFirstOfTwo)
{
    // Three tasks were put into the tree, but two of them carry AlertGuard, which leaves two
    // names.
    ASSERT_EQ(Service->ReactionTasks.size(), 2u);
    const FOstraAILogicNode* Guard = Service->FindReactionTask(FName("Reaction_AlertGuard"));
    ASSERT_NE(Guard, nullptr);
    // Ids follow the order in the tree: with the first AlertGuard at n, Alerted is n + 1 and the
    // second AlertGuard n + 2. Had the second been kept, the left side would be n + 3.
    EXPECT_EQ(Guard->Id.Id + 1, Service->FindReactionTask(FName("Reaction_Alerted"))->Id.Id) << "the first AlertGuard task is kept";
    EXPECT_EQ(Service->FindReactionTask(FName("Reaction_BackToOrigin")), nullptr);
}

TEST_F(AIReactionAttemptTest, AReactionStartsAsTheRunnersTaskAndEndsWithItsCooldownAndTheRunningSetLeft)
{
    FOstraAIHandledSituations Guard = Entry(5, AlertGuard());
    // Equal bounds take the chance out of the duration: the rest lasts 4 s.
    Guard.Cooldown = FOstraAISimpleFloatRange{4.0f, 4.0f};
    // The capture has to exist before the signal, because the start itself writes the line checked
    // below.
    FLogCapture Log;
    ASSERT_TRUE(Signal(First, Guard));
    ASSERT_NE(Running(), nullptr);
    EXPECT_EQ(Running()->HandledSituations, &Guard);
    EXPECT_EQ(Running()->Processor, First);
    EXPECT_EQ(Running()->Situation, Situation);
    EXPECT_EQ(Running()->Origin, FVector(100.0, 200.0, 0.0)) << "the instigator's place without an event";
    EXPECT_EQ(Running()->RandomReactionIndex, -1);
    EXPECT_FALSE(Running()->Execution.expired());
    EXPECT_EQ(RunningCoroutines(), 1);
    EXPECT_EQ(Controller->CountRunningReactions(FOstraAIParams_Reaction_AlertGuard::StaticStruct()), 1);
    EXPECT_THAT(Notified, testing::ElementsAre("OstraAI.Situation.AttemptTest Agent7"));
    EXPECT_TRUE(Log.Contains("<REACT>  \xE2\xAD\x90 5 \xE2\x9A\xA1 AttemptTest \xE2\x9E\xA1 AlertGuard \xE2\x9D\x94 No conditions for: Agent7"));

    // Six ticks are more than the three the task needs, which leaves room for its end to be
    // noticed and cleaned up.
    for (int32 I = 0; I < 6; ++I)
        Tick();
    EXPECT_EQ(Running(), nullptr) << "the task ended";
    EXPECT_EQ(Controller->CountRunningReactions(FOstraAIParams_Reaction_AlertGuard::StaticStruct()), 0);
    // The cooldown is stored under the entry's address, so another entry with the same reaction
    // would have a record of its own.
    ASSERT_TRUE(Board()->ReactionCooldowns.contains(&Guard));
    EXPECT_FALSE(Signal(First, Guard)) << "the entry rests";
}

TEST_F(AIReactionAttemptTest, OnlyAHigherPriorityReplacesTheRunningReactionAndTheSameEntryIsRenewedInPlace)
{
    FOstraAIHandledSituations Five = Entry(5, AlertGuard()), OtherFive = Entry(5, Alerted()), Six = Entry(6, Alerted());
    Five.Cooldown = FOstraAISimpleFloatRange{2.0f, 2.0f};
    ASSERT_TRUE(Signal(First, Five));
    // The context holds its execution weakly. This shared pointer keeps the first run alive, so
    // its status can still be read after it was replaced.
    const std::shared_ptr<FOstraAILogicTree_ExecutionContext> FirstRun = Running()->Execution.lock();

    EXPECT_FALSE(Signal(Second, OtherFive)) << "an equal priority never replaces";
    EXPECT_EQ(Running()->HandledSituations, &Five);

    // Moves the clock on, so that the check of LastSignalTime can tell the refresh from the
    // original start.
    Tick();
    FOstraAIEvent Event;
    Event.Payload = FInstancedStruct::Make(FOstraAI_HitFromWorldDirection_Payload());
    Event.Payload.GetMutable<FOstraAI_HitFromWorldDirection_Payload>().HitOrigin = FVector(5.0, 6.0, 7.0);
    FExecuteReactionParams Again;
    // The parameters point at the event without owning it, so Event has to live until the signal
    // returns.
    Again.Event = &Event;
    Again.SignalSituation = SituationTwo;
    // False does not mean that nothing changed: the refresh renews signal time, signalling
    // situation and origin, while the execution stays the same.
    EXPECT_FALSE(Signal(First, Five, Again)) << "a refresh starts nothing";
    EXPECT_EQ(Running()->Execution.lock(), FirstRun);
    EXPECT_DOUBLE_EQ(Running()->LastSignalTime, World()->GetTimeSeconds());
    EXPECT_EQ(Running()->SignalSituation, SituationTwo);
    EXPECT_EQ(Running()->Origin, FVector(5.0, 6.0, 7.0)) << "the event's place";
    // Neither the refused equal priority nor the refresh was announced; the one note is from the
    // first start.
    EXPECT_EQ(Notified.size(), 1u);

    ASSERT_TRUE(Signal(Second, Six));
    EXPECT_EQ(Running()->HandledSituations, &Six);
    // The interruption is reported to the processor whose reaction was replaced, not to the one
    // that replaced it.
    EXPECT_THAT(First->Interrupted, testing::ElementsAre(&Five));
    EXPECT_TRUE(Board()->ReactionCooldowns.contains(&Five)) << "the replaced entry rests";
    EXPECT_NE(FirstRun->RunStatus, EOstraAILogicTree_ExecutionContextRunStatus::Running) << "the replaced reaction stopped";
    // The stopped run is wound up during this tick, when the board already holds Six, so the
    // clean-up must not clear a reaction that is not its own.
    Tick();
    EXPECT_EQ(Running()->HandledSituations, &Six) << "the stopped coroutine's end leaves the new reaction alone";
    EXPECT_EQ(RunningCoroutines(), 1);
    EXPECT_EQ(Controller->CountRunningReactions(FOstraAIParams_Reaction_AlertGuard::StaticStruct()), 0);
}

TEST_F(AIReactionAttemptTest, GatesConditionsAndMissingTasksDecideWhetherAnythingStarts)
{
    int32 Starts = 0;
    FAttemptTestCondition Fails;
    Fails.bAnswer = false;
    Fails.Started = &Starts;
    FOstraAIHandledSituations Guarded = Entry(5, AlertGuard());
    Guarded.Conditions = {FInstancedStruct::Make(Fails)};

    struct FGate
    {
        const char* What;
        // Close shuts one gate and Open restores it, so a row tests its own gate while the other
        // two stand open.
        std::function<void()> Close, Open;
    };
    const FGate Gates[] = {
        {"reactions suppressed", [&] { Controller->bSuppressed = true; }, [&] { Controller->bSuppressed = false; }},
        {"the logic tree suspended", [] { CVarOstraAILTSetSuspension.AsVariable()->Set("1"); },
         [] { CVarOstraAILTSetSuspension.AsVariable()->Set("0"); }},
        {"the situation blocked", [&] { Controller->SetStubSituationFilter(7, EOstraAISituationsFilterMode::BlockAll, {}); },
         [&] { Controller->SetStubSituationFilter(7, EOstraAISituationsFilterMode::Default, {}); }},
    };
    FOstraAIHandledSituations Plain = Entry(5, AlertGuard());
    for (const FGate& Gate : Gates)
    {
        SCOPED_TRACE(Gate.What);
        Gate.Close();
        EXPECT_FALSE(Signal(First, Plain));
        EXPECT_EQ(Running(), nullptr);
        Gate.Open();
        // Clears the registration, so the next row begins as the first one did.
        First->UnregisterStub(Stub);
    }

    EXPECT_FALSE(Signal(First, Guarded)) << "a failing entry condition";
    // The signal above was refused, but its registration stays, and that gives the forced start an
    // entry to run.
    First->ForceExecuteForStub(Stub, Instigator, false, FGameplayTag(), FInstancedStruct());
    ASSERT_NE(Running(), nullptr) << "forced past the conditions";
    EXPECT_EQ(Starts, 0) << "a forced start tells no condition";
    // Without the stop the next entry, also of priority 5, could not start, since an equal
    // priority does not replace.
    Board()->StopReaction();
    EXPECT_EQ(Running(), nullptr);
    // Guarded has to go before NoTask is registered: of two entries with one priority a processor
    // keeps the first.
    First->UnregisterStub(Stub);

    // A reaction without a task counts as chosen and starts nothing; an entry without one runs its own node.
    FOstraAIHandledSituations NoTask = Entry(5, BackToOrigin());
    // True means that an entry was chosen, not that something runs; the board has to be asked as
    // well.
    EXPECT_TRUE(Signal(First, NoTask));
    EXPECT_EQ(Running(), nullptr);
    First->UnregisterStub(Stub);
    FOstraAIHandledSituations Internal;
    Internal.Priority = 5;
    // The entry names no reaction, so the node to run comes from OwnerNode. Alerted's task is
    // borrowed here as a node the tree already knows.
    Internal.OwnerNode = Service->FindReactionTask(FName("Reaction_Alerted"));
    FLogCapture Log;
    EXPECT_TRUE(Signal(First, Internal));
    ASSERT_NE(Running(), nullptr);
    EXPECT_FALSE(Running()->Params.IsValid());
    EXPECT_TRUE(Log.Contains("\xE2\x9E\xA1 Internal LT Node \xE2\x9D\x94"));
}

TEST_F(AIReactionAttemptTest, AnOverrideReplacesTheReactionOnceAndEntryConditionsHearEachStart)
{
    int32 Starts = 0;
    FAttemptTestCondition Passes;
    Passes.Started = &Starts;
    FOstraAIHandledSituations Guard = Entry(5, AlertGuard());
    Guard.Conditions = {FInstancedStruct::Make(Passes)};
    // The processor has a condition list of its own beside the entry's. Both copies point at the
    // same counter, so a start adds 2.
    First->Conditions = {FInstancedStruct::Make(Passes)};
    FExecuteReactionParams Override;
    Override.OverrideReaction = Alerted();
    ASSERT_TRUE(Signal(First, Guard, Override));
    EXPECT_EQ(Running()->Params.GetScriptStruct(), FOstraAIParams_Reaction_Alerted::StaticStruct());
    EXPECT_EQ(Running()->OverridenReaction, Override.OverrideReaction);
    EXPECT_EQ(Starts, 2) << "the processor's and the entry's conditions";
    EXPECT_FALSE(Signal(First, Guard, Override)) << "the same override is skipped";
    EXPECT_FALSE(Signal(First, Guard)) << "a refresh without override starts nothing";
    // The sum is 2 from the start, 0 from the skipped override and 2 from the refresh.
    EXPECT_EQ(Starts, 4) << "and tells both lists again";
}

TEST_F(AIReactionAttemptTest, ARandomEntryDrawsByChanceWithinItsLimits)
{
    FOstraAIHandledSituations Random;
    Random.Priority = 5;
    Random.bRandomReaction = true;
    // The fields are chance, limited, limit and reaction. Chances are weights: 3 out of 1 + 3
    // gives the second element 0.75.
    Random.RandomReaction = {{1.0f, false, 0, AlertGuard()}, {3.0f, false, 0, Alerted()}};
    // A fixed seed makes the 400 draws the same on each run.
    FMath::SRand(17);
    int32 Second_ = 0;
    for (int32 Draw = 0; Draw < 400; ++Draw)
    {
        ASSERT_TRUE(Signal(First, Random));
        Second_ += Running()->RandomReactionIndex == 1;
        // Otherwise the next signal would refresh the running reaction and draw nothing.
        Board()->StopReaction();
    }
    // The tolerance admits 276 to 324 hits out of 400, with 300 expected.
    EXPECT_NEAR(Second_ / 400.0, 0.75, 0.06);

    // One available element is taken without a roll.
    Random.RandomReaction[1].bLimited = true;
    Random.RandomReaction[1].Limit = 1;
    // Enters one running Alerted by hand, which uses up the limit of 1 and leaves the first
    // element as the sole choice.
    Controller->AddRunningReaction(FOstraAIParams_Reaction_Alerted::StaticStruct(), Instigator);
    FMath::SRand(5);
    const int32 Next = FMath::Rand();
    // Seeding again rewinds the generator. If the signal drew a number, the next Rand would be the
    // second of the sequence and differ from Next.
    FMath::SRand(5);
    ASSERT_TRUE(Signal(First, Random));
    EXPECT_EQ(Running()->RandomReactionIndex, 0);
    EXPECT_EQ(FMath::Rand(), Next) << "no roll was made";
    Board()->StopReaction();

    // With the limited element's kind free again it can be drawn; with nothing available the entry is skipped.
    Controller->RemoveRunningReaction(FOstraAIParams_Reaction_Alerted::StaticStruct(), Instigator);
    // A chance of zero takes the first element out, so the second is certain. The entry is edited
    // in place and keeps its address and registration.
    Random.RandomReaction[0].Chance = 0.0f;
    ASSERT_TRUE(Signal(First, Random));
    EXPECT_EQ(Running()->RandomReactionIndex, 1);
    Board()->StopReaction();
    // Limited with a limit of 0 leaves no room even when no AlertGuard is running.
    Random.RandomReaction = {{1.0f, true, 0, AlertGuard()}};
    EXPECT_FALSE(Signal(First, Random));
    Random.RandomReaction.clear();
    EXPECT_FALSE(Signal(First, Random)) << "no alternative offers nothing";
}

TEST_F(AIReactionAttemptTest, TwoEntriesOfOnePriorityKeepTheFirstAndRegisterTheStubOnce)
{
    FOstraAIHandledSituations Low = Entry(1, AlertGuard()), High = Entry(5, AlertGuard()), SameAsLow = Entry(1, Alerted());
    for (const FOstraAIHandledSituations* Each : {&Low, &SameAsLow, &High})
        First->RegisterReaction(*Service, *Each);
    // Kept from the highest priority down, whatever the order of registration. SameAsLow came
    // after Low with the same priority and was dropped.
    EXPECT_THAT(First->RegisteredReactions.at(Stub).HandledSituations, testing::ElementsAre(&High, &Low));
    // Three registrations give two calls, as many as there are entries kept.
    EXPECT_EQ(First->Registrations, 2);
}

TEST_F(AIReactionAttemptTest, AnAgentRegistersTheEnabledEntriesOfItsReactionTypeWithTheirSituationsProcessors)
{
    // The stub registers through the world's controller, so the watching processor has to sit
    // there and not in the fixture's Controller.
    UOstraAIReactionsController* WorldReactions = AI()->GetReactionsController();
    auto* Watching = NewObject<UInterruptTestProcessor>(WorldReactions);
    Watching->Situation = Situation;
    WorldReactions->AddProcessor(Watching);
    auto* Config = NewObject<UTestReactionsConfig>(World());
    // Three fates: the first entry fits Watching, the second belongs to a situation Watching does
    // not handle, and the third fits but is disabled.
    Config->Reactions = {Entry(1, AlertGuard()), Entry(2, Alerted()), Entry(3, Alerted())};
    Config->Reactions[0].Situations.AddTag(Situation);
    Config->Reactions[1].Situations.AddTag(SituationTwo);
    Config->Reactions[2].Situations.AddTag(Situation);
    Config->Reactions[2].bEnabled = false;
    // The config has to be applied before RegisterReactions, which takes its entries from it.
    Stub->ApplyReactionsConfig(Config);
    FOstraAILogicTree_ExecutionContext* Main = Service->Executor->GetMainContext();
    Stub->RegisterReactions(TAG_OstraAI_ReactionType_Community, Main);
    ASSERT_TRUE(Watching->RegisteredReactions.contains(Stub));
    // The processor points into the config's own array, so that array must not be resized while
    // the entries are registered.
    EXPECT_THAT(Watching->RegisteredReactions.at(Stub).HandledSituations, testing::ElementsAre(&Config->Reactions[0]));
    EXPECT_TRUE(Board()->HasTag(TAG_OstraAI_ReactionType_Community));
    Stub->UnregisterReactions(TAG_OstraAI_ReactionType_Community, Main);
    EXPECT_FALSE(Watching->RegisteredReactions.contains(Stub));
    EXPECT_FALSE(Board()->HasTag(TAG_OstraAI_ReactionType_Community));
    // Counted per listed entry, the disabled one among them, while registration logging is on.
    EXPECT_THAT(Lines, testing::IsSupersetOf({Stub->GetName() + " registered 3 reactions", Stub->GetName() + " unregistered 3 reactions"}));
}

TEST_F(AIReactionAttemptTest, ACooldownConditionOnAnEntryRefusesASecondStartWithinItsDuration)
{
    FOstraAIReactionCondition_Cooldown Rest;
    Rest.Duration = 2.0f;
    FOstraAIHandledSituations Guard = Entry(5, AlertGuard());
    Guard.Conditions = {FInstancedStruct::Make(Rest)};
    ASSERT_TRUE(Signal(First, Guard));
    // With the reaction still running, the next signals would be refreshes and would not test the
    // condition.
    Board()->StopReaction();
    Tick(1.0f);
    EXPECT_FALSE(Signal(First, Guard)) << "1 s after the start";
    // 1.0 + 1.1 = 2.1 s since the start, past the 2 s. It also shows that the refused signal did
    // not restart the wait, which would then stand at 1.1 s.
    Tick(1.1f);
    EXPECT_TRUE(Signal(First, Guard)) << "2.1 s after it";
}
