// Situation signals, running reactions and their end, the police sent away and the random draw of reaction times.
#include "AIAgentFixture.h"
#include "AllocationCounter.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAIControllers.h"
#include "OstraAIReactionCondition.h"
#include "Reactions/OstraAIReactionConditions.h"
#include "Tags/GameplayTagsManager.h"
#include "OstraAIService_LogicTree.h"
#include "Reactions/OstraAIHandledSituations.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "Reactions/OstraAISituationProcessor_DeadStubIsNear.h"
#include "Framework/PlayerController.h"
#include "OstraAITags.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"
#include "OstraAISettings.h"
#include "OstraAISubsystem.h"

#include <gmock/gmock.h>

// A processor that records what it is asked to signal.
class UReactionTestProcessor : public UOstraAISituationProcessor
{
    QS_CLASS(UReactionTestProcessor, UOstraAISituationProcessor)
public:
    // Replaces the base's delivery without calling it, so no registered entry is tried. Each call
    // becomes one line of text, which lets a test compare every argument and the order of
    // deliveries at once.
    void ExecuteForStub(UOstraAIStub* Stub, UOstraAIStub* Instigator, bool bResumed, const FGameplayTag& SignalSituation, const FInstancedStruct& OverrideReaction,
                        bool bIgnoreConditions) override
    {
        Heard.push_back(QS::Printf("%s by %s resumed %d signal %s override %d ignore %d", Stub ? Stub->GetName().c_str() : "none",
                                   Instigator ? Instigator->GetName().c_str() : "none", int32(bResumed), SignalSituation.ToString().c_str(),
                                   int32(OverrideReaction.IsValid()), int32(bIgnoreConditions)));
    }
    std::vector<std::string> Heard;
};
QS_IMPLEMENT_CLASS(UReactionTestProcessor, "OstraAITests")

// The dead-body watch with the signal answered per agent.
class UDeadBodyTestProcessor : public UOstraAISituationProcessor_DeadStubIsNear
{
    QS_CLASS(UDeadBodyTestProcessor, UOstraAISituationProcessor_DeadStubIsNear)
public:
    // Only agents listed in Reacting count as having reacted. The answer decides whether the watch
    // asks the same agent about the same body again. The instigator of the signal is the dead
    // agent.
    bool TryReact(const FOstraAIRegisteredReaction& Registered, const std::vector<const FOstraAIHandledSituations*>& Situations,
                  const FExecuteReactionParams& Situation) override
    {
        const UOstraAIStub* Stub = Registered.Stub.Get();
        Signalled.push_back(QS::Printf("%s about %s", Stub ? Stub->GetName().c_str() : "none", Situation.Instigator.IsValid() ? Situation.Instigator->GetName().c_str() : "none"));
        return std::find(Reacting.begin(), Reacting.end(), Stub) != Reacting.end();
    }
    std::vector<std::string> Signalled;
    std::vector<const UOstraAIStub*> Reacting;
    // The test's stand-in for the spatial index: the candidates by their stored locations.
    std::vector<UOstraAIStub*> Candidates;

protected:
    // Goes together with FindStubsNear below, which answers from the test's own list, so no
    // spatial index has to be filled.
    bool HasStubLayer() const override { return true; }
    // The limit is inclusive and the distance is taken from the stored stub locations. Nothing
    // else is filtered: the body itself is returned at distance 0, so narrowing the result to
    // registered agents is left to the base class.
    void FindStubsNear(const FVector& Location, float Distance, std::vector<UOstraAIStub*>& OutStubs) const override
    {
        for (UOstraAIStub* Candidate : Candidates)
        {
            if (FVector::Dist(Candidate->GetStubLocation(), Location) <= Distance)
            {
                OutStubs.push_back(Candidate);
            }
        }
    }
};
QS_IMPLEMENT_CLASS(UDeadBodyTestProcessor, "OstraAITests")

// A processor of the base's signal operations whose reaction attempts and registration hooks are recorded.
class UAttemptTestProcessor : public UOstraAISituationProcessor
{
    QS_CLASS(UAttemptTestProcessor, UOstraAISituationProcessor)
public:
    // The base's ExecuteForStub, ForceExecuteForStub and Execute are left as they are and end up
    // here. Each line therefore shows which parameters they built and how many entries they handed
    // over. Returning true reports every attempt as a reaction.
    bool TryReact(const FOstraAIRegisteredReaction& Registered, const std::vector<const FOstraAIHandledSituations*>& Situations,
                  const FExecuteReactionParams& Params) override
    {
        const UOstraAIStub* Stub = Registered.Stub.Get();
        const UOstraAIStub* By = Params.Instigator.Get();
        Attempts.push_back(QS::Printf("%s by %s entries %d resumed %d signal %s override %d ignore %d", Stub ? Stub->GetName().c_str() : "none",
                                      By ? By->GetName().c_str() : "none", int32(Situations.size()), int32(Params.bResumed),
                                      Params.SignalSituation.ToString().c_str(), int32(Params.OverrideReaction.IsValid()), int32(Params.bIgnoreParams)));
        return true;
    }
    // One line per call, with plus for entering and minus for leaving, so the list shows how often
    // and in what order the base calls the two hooks.
    void OnStubRegistered(UOstraAIStub* Stub) override { Hooks.push_back("+" + Stub->GetName()); }
    void OnStubUnregistered(UOstraAIStub* Stub) override { Hooks.push_back("-" + (Stub ? Stub->GetName() : FString("none"))); }
    std::vector<std::string> Attempts;
    std::vector<std::string> Hooks;
};
QS_IMPLEMENT_CLASS(UAttemptTestProcessor, "OstraAITests")

// Defers a signal of another situation from inside each delivery it hears.
class UDeferringTestProcessor : public UOstraAISituationProcessor
{
    QS_CLASS(UDeferringTestProcessor, UOstraAISituationProcessor)
public:
    // Signals from inside a delivery, while the controller is still working through its pending
    // signals. The first flag asks for deferral, so the new signal is queued rather than delivered
    // in the nested call.
    void ExecuteForStub(UOstraAIStub* Stub, UOstraAIStub* Instigator, bool, const FGameplayTag&, const FInstancedStruct&, bool) override
    {
        ++Heard;
        Controller->SignalSituationToStub(Stub, Then, Instigator, true, false, FGameplayTag(), FInstancedStruct(), false);
    }
    // The situation signalled in turn. If it equals the processor's own situation, each delivery
    // queues the next one and the chain goes on for as long as the controller ticks.
    FGameplayTag Then;
    int32 Heard = 0;
};
QS_IMPLEMENT_CLASS(UDeferringTestProcessor, "OstraAITests")

// Records its life: initialisation, the blueprint events and what it heard, by its situation's name.
class ULifeTestProcessor : public UOstraAISituationProcessor
{
    QS_CLASS(ULifeTestProcessor, UOstraAISituationProcessor)
public:
    // Also records whether the controller was already assigned, since an initialisation may need
    // it.
    void Initialize() override { Log().push_back("init " + Situation.ToString() + (Controller ? " with controller" : "")); }
    void BP_OnInitialize() override { Log().push_back("bp init " + Situation.ToString()); }
    void Tick(float) override { Log().push_back("tick " + Situation.ToString()); }
    void OnEvent(const FOstraAIEvent& Event) override { Log().push_back("event " + Situation.ToString()); }
    void BP_OnEvent(const FOstraAIEvent& Event) override { Log().push_back("bp event " + Situation.ToString()); }
    void OnPlayerStubInitialized(UOstraAIStub* Stub) override { Log().push_back("player " + Situation.ToString()); }
    // Shared by all instances, because the controller creates its own copies of a template and a
    // test holds no pointer to them beforehand. The lines outlive a test, so clear them before
    // use.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> Lines;
        return Lines;
    }
};
QS_IMPLEMENT_CLASS(ULifeTestProcessor, "OstraAITests")

// A controller whose walk-away hook is logged.
class UReactionTestController : public UOstraAIReactionsController
{
    QS_CLASS(UReactionTestController, UOstraAIReactionsController)
public:
    void OnSendPoliceAway() override { ++WalkAwayCalls; }
    int32 WalkAwayCalls = 0;
};
QS_IMPLEMENT_CLASS(UReactionTestController, "OstraAITests")

// A condition that answers what it is told and records how it was asked.
struct FReactionTestCondition : FOstraAIReactionCondition
{
    QS_DERIVED_STRUCT(FReactionTestCondition, FOstraAIReactionCondition)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    // Answers true only when every argument is empty, which lets a test prove that preconditions
    // are asked without an agent, entry or situation. Asked must point at a counter before the
    // first call, as it is dereferenced unchecked.
    bool Check(const UOstraAIStub* Owner, const FOstraAIHandledSituations* Entry, const UOstraAIStub* Instigator, const UOstraAIStub* AbilityTarget,
               const FGameplayTag& SignalSituation) const override
    {
        ++*Asked;
        return bAnswer && !Owner && !Entry && !Instigator && !AbilityTarget && !SignalSituation.IsValid();
    }
    bool bAnswer = true;
    // A pointer, so that the copies stored in instanced structs all count into the same variable
    // of the test. It also lets the const Check do the counting.
    int32* Asked = nullptr;
};
QS_IMPLEMENT_STRUCT(FReactionTestCondition, "OstraAITests")

namespace
{
using testing::ElementsAre;

FOstraAIParams_Reaction_AlertGuard AlertGuardParams() { return FOstraAIParams_Reaction_AlertGuard(); }
} // namespace

class AIReactionTest : public AIAgentTest
{
protected:
    // Builds a separate controller under the AI instead of using the AI's own, so it holds just
    // the processors added by hand and the tests tick it themselves. The two agents appear as
    // Agent7 and Agent9 in the recorded lines, after their ids.
    void SetUp() override
    {
        AIAgentTest::SetUp();
        GiveServices();
        Controller = NewObject<UReactionTestController>(AI());
        Processor = NewObject<UReactionTestProcessor>(Controller);
        // Any tag names a situation here; the situation tags come from the project configuration.
        Processor->Situation = TAG_OstraAI_Event_Pain;
        Controller->AddProcessor(Processor);
        Stub = MakeStub(7);
        GivePawn(Stub);
        AI()->RegisterStub(Stub);
        Instigator = MakeStub(9);
        GivePawn(Instigator);
        AI()->RegisterStub(Instigator);
    }

    UReactionTestController* Controller = nullptr;
    UReactionTestProcessor* Processor = nullptr;
    UAgentTestStub* Stub = nullptr;
    UAgentTestStub* Instigator = nullptr;
};

TEST_F(AIReactionTest, SignalsReachTheSituationsProcessorAtOnceOrAtTheNextTickAsNotResumed)
{
    const FInstancedStruct Override = FInstancedStruct::Make(AlertGuardParams());
    // No processor for the tag: nothing is queued or heard.
    Controller->SignalSituationToStub(Stub, TAG_OstraAI_Event, Instigator, true, true, TAG_OstraAI_Event, Override, false);
    EXPECT_TRUE(Controller->PendingSignals.empty());

    // The two flags are deferral and resumption. This signal asks for both: it waits in the queue,
    // and the resumed flag is lost on the way.
    Controller->SignalSituationToStub(Stub, TAG_OstraAI_Event_Pain, Instigator, true, true, TAG_OstraAI_Event_Pain, Override, true);
    ASSERT_EQ(Controller->PendingSignals.size(), 1u);
    EXPECT_TRUE(Processor->Heard.empty());
    // Sent second but not deferred, so it is heard at once and comes first in the list, keeping
    // its resumed flag. The signal already queued is not disturbed.
    Controller->SignalSituationToStub(Stub, TAG_OstraAI_Event_Pain, nullptr, false, true, FGameplayTag(), FInstancedStruct(), false);
    Controller->Tick(0.1f);
    EXPECT_THAT(Processor->Heard, ElementsAre("Agent7 by none resumed 1 signal None override 0 ignore 0",
                                              "Agent7 by Agent9 resumed 0 signal OstraAI.Event.Pain override 1 ignore 1"));
    EXPECT_TRUE(Controller->PendingSignals.empty());
    EXPECT_EQ(Controller->FindProcessor(TAG_OstraAI_Event_Pain), Processor);
    EXPECT_EQ(Controller->FindProcessor(TAG_OstraAI_Event), nullptr) << "exact tags only";
}

TEST_F(AIReactionTest, ASignalDeferredWhileThePendingOnesAreDeliveredArrivesOnTheFollowingTick)
{
    auto* Deferring = NewObject<UDeferringTestProcessor>(Controller);
    Deferring->Situation = TAG_OstraAI_Event_Death;
    // Delivering the Death signal queues a Pain signal, which the fixture's recording processor
    // would hear.
    Deferring->Then = TAG_OstraAI_Event_Pain;
    Controller->AddProcessor(Deferring);
    Controller->SignalSituationToStub(Stub, TAG_OstraAI_Event_Death, Instigator, true, false, FGameplayTag(), FInstancedStruct(), false);
    // The queue grows while it is being delivered. The tick must work on the signals it started
    // with, or the Pain signal would arrive in this same tick.
    Controller->Tick(0.1f);
    EXPECT_EQ(Deferring->Heard, 1);
    EXPECT_TRUE(Processor->Heard.empty()) << "not in the tick that delivered the first";
    Controller->Tick(0.1f);
    EXPECT_THAT(Processor->Heard, ElementsAre("Agent7 by Agent9 resumed 0 signal None override 0 ignore 0"));
    // One more tick shows that a delivered signal is gone from the queue and is not heard twice.
    Controller->Tick(0.1f);
    EXPECT_EQ(Processor->Heard.size(), 1u);
}

TEST_F(AIReactionTest, OnceWarmATickAllocatesNothingWithOrWithoutSignalsToDeliver)
{
    auto* Deferring = NewObject<UDeferringTestProcessor>(Controller);
    Deferring->Situation = TAG_OstraAI_Event_Death;
    // Pointing the processor back at its own situation keeps one signal in flight for good. This
    // processor only counts; the recording one would allocate its text and spoil the measurement.
    Deferring->Then = TAG_OstraAI_Event_Death;
    Controller->AddProcessor(Deferring);
    // Each delivery defers the next, so every tick delivers one signal and queues one.
    Controller->SignalSituationToStub(Stub, TAG_OstraAI_Event_Death, Instigator, true, false, FGameplayTag(), FInstancedStruct(), false);
    // The first ticks may still grow the buffers, so they run before the counting scope opens.
    for (int32 Warm = 0; Warm < 3; ++Warm)
        Controller->Tick(0.1f);
    const QSAllocationCounter::FScope Delivering;
    for (int32 Tick = 0; Tick < 10; ++Tick)
        Controller->Tick(0.1f);
    EXPECT_EQ(Delivering.ThisThread(), 0u);
    // Three warming ticks and ten measured ones, with one delivery each. The signal left in the
    // queue is the one deferred by the last delivery.
    EXPECT_EQ(Deferring->Heard, 13);
    ASSERT_EQ(Controller->PendingSignals.size(), 1u);

    // Without this the measured tick would deliver the remaining signal instead of covering the
    // idle case.
    Controller->PendingSignals.clear();
    const QSAllocationCounter::FScope Quiet;
    Controller->Tick(0.1f);
    EXPECT_EQ(Quiet.ThisThread(), 0u);
}

TEST_F(AIReactionTest, OnceWarmAnEventReachesEveryProcessorWithoutAllocating)
{
    // A second processor beside the fixture's, so that the event is passed on to more than one.
    auto* Second = NewObject<UReactionTestProcessor>(Controller);
    Second->Situation = TAG_OstraAI_Event_Death;
    Controller->AddProcessor(Second);
    FOstraAIEvent Death;
    Death.EventTag = TAG_OstraAI_Event_Death;
    // The first event is sent outside the counting scope, so anything set up once does not count
    // against the ten that follow.
    Controller->OnEvent(Death);
    const QSAllocationCounter::FScope Warm;
    for (int32 Event = 0; Event < 10; ++Event)
        Controller->OnEvent(Death);
    EXPECT_EQ(Warm.ThisThread(), 0u);
}

TEST_F(AIReactionTest, AFinishedReactionRestsItsEntryStopsItsActionsAndLeavesTheRunningSet)
{
    UOstraAIBoard* Board = Stub->GetAIBoard();
    ASSERT_NE(Board, nullptr);
    FOstraAIHandledSituations Entry;
    Entry.Reaction = FInstancedStruct::Make(AlertGuardParams());
    // Equal ends leave the random draw no room, so the cooldown is exactly 2 seconds and the end
    // time can be compared directly.
    Entry.Cooldown = FOstraAISimpleFloatRange{2.0f, 2.0f};
    FOstraAIHandledSituations Plain;
    Plain.Reaction = Entry.Reaction;
    // The execution's address identifies one run of a reaction. Replaced stands for a run that is
    // no longer the one on the board.
    auto Execution = std::make_shared<FOstraAILogicTree_ExecutionContext>();
    auto Replaced = std::make_shared<FOstraAILogicTree_ExecutionContext>();
    // Puts an agent into the state of a running reaction without starting a logic tree: the
    // context goes on the board and the agent into the set kept for that kind of parameters. The
    // context points at the entry, so the entry must outlive it. The agent is added twice on
    // purpose, to show that it is counted once.
    auto Run = [&](const FOstraAIHandledSituations& From) {
        FOstraAIRunningReactionContext Running;
        Running.Params = From.Reaction;
        Running.Processor = Processor;
        Running.HandledSituations = &From;
        Running.Execution = Execution;
        Board->CurrentReaction = FInstancedStruct::Make(Running);
        Controller->AddRunningReaction(From.Reaction.GetScriptStruct(), Stub);
        Controller->AddRunningReaction(From.Reaction.GetScriptStruct(), Stub);
    };
    const UScriptStruct* Kind = FOstraAIParams_Reaction_AlertGuard::StaticStruct();

    Run(Entry);
    EXPECT_EQ(Controller->CountRunningReactions(Kind), 1) << "entered once";
    EXPECT_EQ(Board->GetRunningReactionParamsType(), Kind);
    // The coroutine of a reaction that another has replaced: nothing changes, not even the cooldown.
    UOstraAISituationProcessor::OnReactionFinished(Processor, Replaced.get(), Board, Stub);
    EXPECT_TRUE(Board->ReactionCooldowns.empty());
    EXPECT_TRUE(Board->HasActiveReaction());
    EXPECT_EQ(Controller->CountRunningReactions(Kind), 1);

    // Moves the clock on, so that the stored end time of Now + 2 cannot be confused with the bare
    // duration of 2.
    World()->Tick(ELevelTick::LEVELTICK_All, 0.5f);
    const double Now = World()->GetTimeSeconds();
    UOstraAISituationProcessor::OnReactionFinished(Processor, Execution.get(), Board, Stub);
    // Cooldowns are keyed by the entry's address, not by its contents, so an equal copy of the
    // entry would not be found here.
    ASSERT_TRUE(Board->ReactionCooldowns.contains(&Entry));
    EXPECT_DOUBLE_EQ(Board->ReactionCooldowns.at(&Entry), Now + 2.0);
    EXPECT_FALSE(Board->HasActiveReaction());
    EXPECT_EQ(Controller->CountRunningReactions(Kind), 0);
    EXPECT_TRUE(Controller->RunningReactionsByType.contains(Kind)) << "the kind's entry stays";

    // An entry without a cooldown leaves the map as it is.
    Run(Plain);
    // The one cooldown still in the map belongs to Entry from the first run.
    UOstraAISituationProcessor::OnReactionFinished(Processor, Execution.get(), Board, Stub);
    EXPECT_EQ(Board->ReactionCooldowns.size(), 1u);
    EXPECT_FALSE(Board->HasActiveReaction());

    // A deinitialised agent leaves every running set, and empty sets go.
    Run(Plain);
    // Unlike a finished reaction, which leaves the kind's empty set in the map, this removes the
    // set along with its last agent.
    Controller->OnStubDeinitialized(Stub);
    EXPECT_FALSE(Controller->RunningReactionsByType.contains(Kind));
}

TEST_F(AIReactionTest, RegistrationsKeepOneEntryPerPriorityHighestFirstAndPreconditionsGate)
{
    FOstraAIHandledSituations Low, High, SameAsLow;
    Low.Priority = 1;
    High.Priority = 5;
    SameAsLow.Priority = 1;
    FOstraAIService_LogicTree Service;
    Service.Owner = Stub;
    // Low comes first, High is then sorted in front of it by priority 5, and SameAsLow finds
    // priority 1 taken and is dropped.
    for (const FOstraAIHandledSituations* Entry : {&Low, &High, &SameAsLow})
    {
        Processor->RegisterReaction(Service, *Entry);
    }
    // Refers to the element inside the map, so it must not be used once the last entry is
    // unregistered below. The owner is stored as the address of the service, which therefore has
    // to outlive the registration.
    const FOstraAIRegisteredReaction& Registered = Processor->RegisteredReactions.at(Stub);
    EXPECT_THAT(Registered.HandledSituations, ElementsAre(&High, &Low)) << "the first of one priority stays";
    EXPECT_EQ(Registered.Owner, &Service);
    Processor->UnregisterReaction(Stub, High);
    // Removing the last entry removes the agent's whole record rather than leaving one with an
    // empty list.
    Processor->UnregisterReaction(Stub, Low);
    EXPECT_FALSE(Processor->RegisteredReactions.contains(Stub));

    int32 Asked = 0;
    FReactionTestCondition Passes;
    Passes.Asked = &Asked;
    // Copies the counter pointer as well, so both conditions count into Asked.
    FReactionTestCondition Fails = Passes;
    Fails.bAnswer = false;
    EXPECT_TRUE(Processor->ArePreConditionsMet()) << "an empty list passes";
    // Three kinds of slot: a real condition, an empty one, and a struct that is not a condition at
    // all. The last two are passed over and do not block.
    Processor->PreConditions = {FInstancedStruct::Make(Passes), FInstancedStruct(), FInstancedStruct::Make(AlertGuardParams())};
    EXPECT_TRUE(Processor->ArePreConditionsMet()) << "asked with nothing; empty and foreign slots pass";
    Processor->PreConditions.push_back(FInstancedStruct::Make(Fails));
    EXPECT_FALSE(Processor->ArePreConditionsMet());
    // The empty list asked nobody, the second call asked Passes once, and the last call asked
    // Passes and then Fails: 0 + 1 + 2 = 3.
    EXPECT_EQ(Asked, 3);
}

TEST_F(AIReactionTest, TheSignalOperationsTryARegisteredAgentsEntriesWithTheSignalledParams)
{
    // Never added to the controller, since its operations are called directly here.
    auto* Attempting = NewObject<UAttemptTestProcessor>(Controller);
    FOstraAIHandledSituations Low, High;
    Low.Priority = 1;
    High.Priority = 5;
    FOstraAIService_LogicTree Service, InstigatorService;
    // The service's owner decides under which agent an entry is registered, so the same entry,
    // Low, can serve both agents.
    Service.Owner = Stub;
    InstigatorService.Owner = Instigator;
    const FInstancedStruct Override = FInstancedStruct::Make(AlertGuardParams());

    Attempting->ExecuteForStub(Stub, Instigator, true, TAG_OstraAI_Event_Pain, Override, false);
    EXPECT_TRUE(Attempting->Attempts.empty()) << "an agent without entries";
    Attempting->RegisterReaction(Service, Low);
    Attempting->RegisterReaction(Service, High);
    Attempting->RegisterReaction(InstigatorService, Low);
    Attempting->ExecuteForStub(Stub, Instigator, true, TAG_OstraAI_Event_Pain, Override, false);
    // The forced variant takes no ignore argument and sets that flag itself, which is the only way
    // the second line gets its ignore 1.
    Attempting->ForceExecuteForStub(Stub, nullptr, false, FGameplayTag(), FInstancedStruct());
    EXPECT_THAT(Attempting->Attempts, ElementsAre("Agent7 by Agent9 entries 2 resumed 1 signal OstraAI.Event.Pain override 1 ignore 0",
                                                  "Agent7 by none entries 2 resumed 0 signal None override 0 ignore 1"));
    Attempting->Attempts.clear();
    // Without an instigator no agent is tried, although two are registered by now.
    Attempting->Execute(nullptr);
    EXPECT_TRUE(Attempting->Attempts.empty());
    // Goes through all registered agents, including the instigator itself. The comparison ignores
    // order, so the test does not depend on how the registrations are iterated.
    Attempting->Execute(Instigator);
    EXPECT_THAT(Attempting->Attempts, testing::UnorderedElementsAre("Agent7 by Agent9 entries 2 resumed 0 signal None override 0 ignore 0",
                                                                    "Agent9 by Agent9 entries 1 resumed 0 signal None override 0 ignore 0"));
    Attempting->UnregisterReaction(Stub, Low);
    Attempting->UnregisterReaction(Stub, High);
    // Entering is reported for each entry, so Agent7 appears twice, but leaving is reported once,
    // when the agent's last entry goes. Agent9 is still registered and has no leaving line.
    EXPECT_THAT(Attempting->Hooks, ElementsAre("+Agent7", "+Agent7", "+Agent9", "-Agent7"));
}

TEST_F(AIReactionTest, SendingThePoliceAwayGivesEachPoliceAgentTheWalkAwayTaskWithoutAnEvent)
{
    Stub->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsPolice);
    Frame();
    // Empties the record of sent events after the tag change has had its frame, so the check below
    // speaks only of SendPoliceAway.
    Sent.clear();
    Controller->SendPoliceAway();
    EXPECT_EQ(Controller->WalkAwayCalls, 1);
    EXPECT_EQ(Stub->GetAIBoard()->CustomIdleBehaviorLogicTask, TAG_OstraAI_LogicTask_Idle_WalkAwayAndDespawn);
    // The other agent carries no police tag and keeps its idle behaviour.
    EXPECT_FALSE(Instigator->GetAIBoard()->CustomIdleBehaviorLogicTask.IsValid());
    EXPECT_TRUE(Sent.empty());

    // Outside any AI world service nothing happens.
    auto* Loose = NewObject<UReactionTestController>(World());
    FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    Loose->SendPoliceAway();
    EXPECT_EQ(Loose->WalkAwayCalls, 0);
}

TEST_F(AIReactionTest, DeadBodiesNearThePlayerAreSignalledToRegisteredAgentsInRangeUntilTheyReact)
{
    // The player's pawn at the origin; the body 300 away; the registered agents near the body or far from it.
    APlayerController* PlayerController = World()->GetFirstPlayerController();
    // Uses the world's player controller if there is one; otherwise one is spawned and registered,
    // so that the world can name a first player.
    if (!PlayerController)
    {
        PlayerController = World()->SpawnActor<APlayerController>();
        World()->AddController(PlayerController);
    }
    UAgentTestStub* PlayerStub = MakeStub(1);
    PlayerController->Possess(GivePawn(PlayerStub));
    PlayerController->GetPawn()->SetActorLocation(FVector(0.0, 0.0, 0.0));
    // Sets the agent's stored location and its pawn's together. The candidate search reads the
    // stub's location while the player's distance depends on pawns, so moving just one would let
    // the two disagree.
    auto Place = [&](UAgentTestStub* Agent, const FVector& Location) {
        Agent->Location = Location;
        if (APawn* Pawn = Agent->GetPawn())
        {
            Pawn->SetActorLocation(Location);
        }
    };
    auto* Watch = NewObject<UDeadBodyTestProcessor>(Controller);
    Watch->Situation = TAG_OstraAI_Event_Death;
    // Two separate limits: Range is measured from the body to an agent, MaxDistanceFromPlayer from
    // the body to the player.
    Watch->Range = 400.0f;
    Watch->MaxDistanceFromPlayer = 1000.0f;
    Controller->AddProcessor(Watch);
    FMath::SRand(3);
    // The low 15 bits of one draw become a fraction from 0 to 1, so the period lies between 1.0
    // and 1.1 seconds. The generator is seeded again before Initialize, which must make the same
    // single draw; another draw ahead of it would change the result.
    const float Expected = 1.0f + 0.1f * (float(FMath::Rand() & 0x7FFF) / 32767.0f);
    FMath::SRand(3);
    Watch->Initialize();
    EXPECT_FLOAT_EQ(Watch->TimerPeriod, Expected);

    // The body is at 300, Agent7 at 500 and so 200 away, within the range of 400. Agent11 at 2000
    // is 1700 away and out of it.
    Place(Instigator, FVector(300.0, 0.0, 0.0));
    Place(Stub, FVector(500.0, 0.0, 0.0));
    UAgentTestStub* Late = MakeStub(11);
    GivePawn(Late);
    AI()->RegisterStub(Late);
    Place(Late, FVector(2000.0, 0.0, 0.0));
    FOstraAIHandledSituations Entry;
    FOstraAIService_LogicTree StubService, LateService;
    StubService.Owner = Stub;
    LateService.Owner = Late;
    Watch->RegisterReaction(StubService, Entry);
    Watch->RegisterReaction(LateService, Entry);
    // Agent11 will answer that it reacted, Agent7 never will, so the two show both outcomes of a
    // signal.
    Watch->Reacting = {Late};
    Watch->Candidates = {PlayerStub, Instigator, Stub, Late};

    FOstraAIEvent Death;
    Death.EventTag = TAG_OstraAI_Event_Death;
    // The recipient of a death event is the agent that died, and it is the one put on the watch.
    Death.Recipient = Instigator;
    Watch->OnDeathEvent(Death);
    Watch->OnDeathEvent(Death);
    ASSERT_EQ(Watch->DeadStubs.size(), 1u) << "a body is watched once";

    // The near agent answers false, so it is asked again in every pass; the far one is out of range.
    Watch->OnTimer();
    // The passes are called by hand, so the result does not depend on the drawn timer period.
    Watch->OnTimer();
    EXPECT_THAT(Watch->Signalled, ElementsAre("Agent7 about Agent9", "Agent7 about Agent9"));
    // The far agent comes near and reacts: it is not asked again.
    Watch->Signalled.clear();
    // Now 50 and 100 units off the body, about 112 away. The first pass asks both agents and the
    // second only Agent7, which makes three lines in all.
    Place(Late, FVector(350.0, 100.0, 0.0));
    Watch->OnTimer();
    Watch->OnTimer();
    EXPECT_THAT(Watch->Signalled, testing::UnorderedElementsAre("Agent7 about Agent9", "Agent11 about Agent9", "Agent7 about Agent9"));

    // A body beyond MaxDistanceFromPlayer stays watched and waits for the player to come near.
    Watch->Signalled.clear();
    // The agent stays 100 from the body, so only the player's distance of 5000 against the limit
    // of 1000 can hold the signal back.
    Place(Instigator, FVector(5000.0, 0.0, 0.0));
    Place(Stub, FVector(5100.0, 0.0, 0.0));
    Watch->OnTimer();
    EXPECT_TRUE(Watch->Signalled.empty());
    EXPECT_EQ(Watch->DeadStubs.size(), 1u);
    // The player is now 500 from the body. Agent11 stayed behind near the origin, far out of
    // range.
    PlayerController->GetPawn()->SetActorLocation(FVector(4500.0, 0.0, 0.0));
    Watch->OnTimer();
    EXPECT_THAT(Watch->Signalled, ElementsAre("Agent7 about Agent9"));

    // A body without its pawn leaves the watch.
    Instigator->Pawn.Reset();
    Watch->OnTimer();
    EXPECT_TRUE(Watch->DeadStubs.empty());
    Watch->Deinitialize();
}

TEST(AIReactionTimes, TheRandomDrawCoversBothEndsOfItsInterval)
{
    // With equal ends the width is 0, so the result is exact and compared with EXPECT_EQ.
    EXPECT_EQ(UOstraAISituationProcessor::GetRandomInInterval({3.5f, 3.5f}), 3.5f);
    FMath::SRand(11);
    const int32 Drawn = FMath::Rand() & 0x7FFF;
    FMath::SRand(11);
    // Dividing by 32767, the largest value of the 15 bits, makes both ends reachable: a draw of 0
    // gives 2.0 and a draw of 32767 gives 6.0. The factor 4.0 is the width of the interval.
    EXPECT_FLOAT_EQ(UOstraAISituationProcessor::GetRandomInInterval({2.0f, 6.0f}), 2.0f + float(Drawn) * (1.0f / 32767.0f) * 4.0f);
}

TEST_F(AIReactionTest, ThePlayersFirstInitialisationLoadsTheEnabledSituationsProcessorsOnce)
{
    auto* Config = NewObject<UOstraAIProjectReactionsConfig>(World());
    auto* Template = NewObject<ULifeTestProcessor>(Config);
    // All definitions share one template object, so the controller has to make a copy for each;
    // otherwise the two enabled entries would end up as the same processor.
    auto Define = [&](bool bEnabled, const FGameplayTag& Tag) {
        FOstraAIProcessedSituation Defined;
        Defined.bEnabled = bEnabled;
        Defined.Situation = Tag;
        Defined.Processor = Template;
        Config->DefinedSituations.push_back(Defined);
    };
    Define(true, TAG_OstraAI_Event_Pain);
    Define(false, TAG_OstraAI_Event);
    Define(true, TAG_OstraAI_Event_Pain);
    // The settings object is shared by the whole process, so the former configuration is kept and
    // put back at the end of the test.
    auto* Settings = const_cast<UOstraAISettings*>(UOstraAISettings::Get());
    const TSoftObjectPtr<UOstraAIProjectReactionsConfig> Before = Settings->ReactionsConfig;
    Settings->ReactionsConfig = Config;

    auto* Loading = NewObject<UOstraAIReactionsController>(AI());
    // The log is static and may hold lines from earlier use.
    ULifeTestProcessor::Log().clear();
    // The tag is one the configuration defines, but its processor does not exist yet, so the
    // signal is dropped rather than kept for later.
    Loading->SignalSituationToStub(Stub, TAG_OstraAI_Event_Pain, Instigator, true, false, FGameplayTag(), FInstancedStruct(), false);
    EXPECT_TRUE(Loading->PendingSignals.empty()) << "before the load nothing is queued";
    Loading->OnStubInitialized(Stub);
    EXPECT_FALSE(Loading->bReactionsConfigLoaded) << "only the player's stub loads";
    // The stub with id 1 is the player's. Its first initialisation triggers the load; the second
    // must change nothing.
    UAgentTestStub* Player = MakeStub(1);
    Loading->OnStubInitialized(Player);
    Loading->OnStubInitialized(Player);
    // Switching the system off after the load does not undo it: the repeated call leaves the two
    // processors in place.
    Config->bSystemEnabled = false;
    Loading->LoadReactionsConfig();
    ASSERT_EQ(Loading->Processors.size(), 2u) << "the disabled entry is not copied, and nothing loads twice";
    EXPECT_NE(Loading->Processors[0], Template);
    EXPECT_EQ(Loading->Processors[0]->GetOuter(), Loading);
    // Both copies carry the same tag, and the lookup returns the one defined last. Events and
    // ticks still reach both.
    EXPECT_EQ(Loading->FindProcessor(TAG_OstraAI_Event_Pain), Loading->Processors[1]) << "the later of one tag";
    Loading->OnEvent(FOstraAIEvent());
    Loading->Tick(0.1f);
    const std::string Pain = FGameplayTag(TAG_OstraAI_Event_Pain).ToString();
    // Each copy is initialised completely, native call first and blueprint event second, before
    // the next one starts. The two player lines are one per processor from the first
    // initialisation, and the second adds none. The event also runs native then blueprint for each
    // processor in turn, followed by one tick each.
    EXPECT_THAT(ULifeTestProcessor::Log(), ElementsAre("init " + Pain + " with controller", "bp init " + Pain, "init " + Pain + " with controller", "bp init " + Pain,
                                                       "player " + Pain, "player " + Pain, "event " + Pain, "bp event " + Pain, "event " + Pain,
                                                       "bp event " + Pain, "tick " + Pain, "tick " + Pain));
    Settings->ReactionsConfig = Before;
}

TEST(AIReactionTexts, TheEntryLinesNameTheEntrysPiecesWordForWord)
{
    const FGameplayTag Situation = UGameplayTagsManager::Get().AddTag("OstraAI.Situation.TextTest", "", EGameplayTagSourceType::DataTable, FName("OstraAITests"));
    FOstraAIHandledSituations Entry;
    Entry.Priority = 3;
    Entry.Reaction = FInstancedStruct::Make(FOstraAIParams_Reaction_AlertGuard());
    Entry.Situations.AddTag(Situation);
    // Lies outside the situation branch of the tags, so the description prints it in full, while
    // the situation tag is shortened to TextTest.
    Entry.Situations.AddTag(TAG_OstraAI_Event_Pain);
    // The empty slot in the middle is printed as "No condition", whereas a list with nothing in it
    // gives "No conditions".
    Entry.Conditions = {FInstancedStruct::Make(FOstraAIReactionCondition_HasAnyHostile()), FInstancedStruct(),
                        FInstancedStruct::Make(FOstraAIReactionCondition_IsInCombatCheck())};
    const FInstancedStruct Override = FInstancedStruct::Make(FOstraAIParams_Reaction_Alerted());
    // Copied after the entry is filled, so it keeps the priority, the situations and AlertGuard as
    // its own reaction.
    FOstraAIHandledSituations Random = Entry;
    Random.bEnabled = false;
    Random.bRandomReaction = true;
    Random.Conditions.clear();
    // Each choice holds its chance, whether it is limited, the limit and the reaction. The first
    // prints only its chance; the second prints "[Limit: 2]" before it and has no reaction of its
    // own.
    Random.RandomReaction = {{1.0f, false, 0, FInstancedStruct::Make(FOstraAIParams_Reaction_Alerted())}, {0.5f, true, 2, FInstancedStruct()}};
    FOstraAIHandledSituations Empty;

    // Written as escaped bytes so that the comparison does not depend on the encoding of the
    // source. The blanks on both sides belong to the text, which is why the disabled lines have
    // two blanks after DISABLED.
    const std::string Star = " \xE2\xAD\x90 ", Bolt = " \xE2\x9A\xA1 ", Arrow = " \xE2\x9E\xA1 ", Ask = " \xE2\x9D\x94 ";
    // The second argument is the index of the random choice, with -1 for none, and the third is an
    // override, which takes the place of the entry's reaction. Index 0 names the choice's own
    // reaction with the "[Random]" mark. Index 1 has an empty one, so the line falls back to the
    // entry's AlertGuard without the mark.
    const std::pair<FString, std::string> Lines[] = {
        {Entry.GetAttemptLine(Situation, -1, {}), Star + "3" + Bolt + "TextTest" + Arrow + "AlertGuard" + Ask + "HasAnyHostile AND No condition AND IsInCombatCheck"},
        {Entry.GetAttemptLine(Situation, -1, Override), Star + "3" + Bolt + "TextTest" + Arrow + "[Override] Alerted" + Ask +
                                                             "HasAnyHostile AND No condition AND IsInCombatCheck"},
        {Random.GetAttemptLine(Situation, 0, {}), "DISABLED " + Star + "3" + Bolt + "TextTest" + Arrow + "[Random] Alerted" + Ask + "No conditions"},
        {Random.GetAttemptLine(Situation, 1, {}), "DISABLED " + Star + "3" + Bolt + "TextTest" + Arrow + "AlertGuard" + Ask + "No conditions"},
        {Empty.GetAttemptLine(Situation, -1, {}), Star + "0" + Bolt + "TextTest" + Arrow + "No Reaction" + Ask + "No conditions"},
        {Entry.GetDescription(), "TextTest  OR  OstraAI.Event.Pain" + Arrow + "AlertGuard"},
        {Random.GetDescription(), "TextTest  OR  OstraAI.Event.Pain" + Arrow + "[RANDOM] [Chance: 1.00] Alerted & [Limit: 2][Chance: 0.50] No Reaction"},
        {Empty.GetDescription(), "NONE" + Arrow + "No Reaction"},
    };
    for (const auto& [Line, Expected] : Lines)
    {
        EXPECT_EQ(Line, Expected);
    }
}
