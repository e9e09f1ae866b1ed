// The processor kinds that look periodically at positions and perception: their timers and whom they signal.
#include "AIGuardAreaDoubles.h"
#include "Actors/GuardArea.h"
#include "AIAgentFixture.h"
#include "OstraAIControllers.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAITags.h"
#include "Reactions/OstraAIHandledSituations.h"
#include "ActorStubComponent.h"
#include "RecordingSituationProcessor.h"
#include "Cinematic/CinematicSubsystem.h"
#include "GuardAreaInterface.h"
#include "OstraAIPayloads.h"
#include "Reactions/Processors/OstraAISituationProcessor_FriendInSameGuardAreaIsInCombat.h"
#include "Reactions/Processors/OstraAISituationProcessor_HostileDetected.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubBumpedMe.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubEventReceived.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubIsInSight.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubIsInsideGuardArea.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Reactions/Processors/OstraAISituationProcessor_ObservedTargetInCombat.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubIsNear.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubWithTagIsInSight.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <gmock/gmock.h>

#include <deque>

namespace
{
// "<agent> <- <instigator>" for each attempt.
FString Attempt(const FOstraAIRegisteredReaction& Registered, const FExecuteReactionParams& Params)
{
    // The result is one string per attempt, so a test can compare whole logs. A weak pointer that
    // is unset or stale prints as "none", which is how an attempt without an instigator shows up.
    return QS::Printf("%s <- %s", Registered.Stub.IsValid() ? Registered.Stub->GetName().c_str() : "none",
                      Params.Instigator.IsValid() ? Params.Instigator->GetName().c_str() : "none");
}
} // namespace

// Binds the shared format and the module name, so each class below logs its attempts to Tried in
// the same "<agent> <- <instigator>" form.
#define QS_RECORDING_PROCESSOR(Name, Base) QS_RECORDING_SITUATION_PROCESSOR(Name, Base, Attempt, "OstraAITests")

QS_RECORDING_PROCESSOR(URecordingHostileDetected, UOstraAISituationProcessor_HostileDetected)
QS_RECORDING_PROCESSOR(URecordingObservedTargetInCombat, UOstraAISituationProcessor_ObservedTargetInCombat)
QS_RECORDING_PROCESSOR(URecordingStubWithTagIsInSight, UOstraAISituationProcessor_StubWithTagIsInSight)
QS_RECORDING_PROCESSOR(URecordingStubIsInSight, UOstraAISituationProcessor_StubIsInSight)
QS_RECORDING_PROCESSOR(URecordingStubEventReceived, UOstraAISituationProcessor_StubEventReceived)
QS_RECORDING_PROCESSOR(URecordingStubIsInsideGuardArea, UOstraAISituationProcessor_StubIsInsideGuardArea)
QS_RECORDING_PROCESSOR(URecordingFriendInSameGuardArea, UOstraAISituationProcessor_FriendInSameGuardAreaIsInCombat)

// The bump kind notes whether the bumped agent already sensed the instigator when its attempt came.
class URecordingStubBumpedMe : public UOstraAISituationProcessor_StubBumpedMe
{
    QS_CLASS(URecordingStubBumpedMe, UOstraAISituationProcessor_StubBumpedMe)
public:
    bool TryReact(const FOstraAIRegisteredReaction& Registered, const std::vector<const FOstraAIHandledSituations*>&, const FExecuteReactionParams& Params) override
    {
        const UOstraAIBoard* Board = Registered.Stub.IsValid() ? Registered.Stub->GetAIBoard() : nullptr;
        // Looked up at the moment of the attempt, not afterwards, so the log catches the order:
        // sensing has to come before the attempt for it to read "sensed". An agent without a board
        // counts as not having sensed.
        const bool bSensed = Board && Board->HasSensedObject(Params.Instigator.Get());
        Tried.push_back(Attempt(Registered, Params) + (bSensed ? " sensed" : " unsensed"));
        // Success is reported whatever the entries are, so no attempt in these tests counts as
        // refused.
        return true;
    }
    std::vector<FString> Tried;
};
QS_IMPLEMENT_CLASS(URecordingStubBumpedMe, "OstraAITests")

// The proximity kind over the agents the test places, in place of the spatial layer.
class URecordingStubIsNear : public UOstraAISituationProcessor_StubIsNear
{
    QS_CLASS(URecordingStubIsNear, UOstraAISituationProcessor_StubIsNear)
public:
    bool TryReact(const FOstraAIRegisteredReaction& Registered, const std::vector<const FOstraAIHandledSituations*>&, const FExecuteReactionParams& Params) override
    {
        Tried.push_back(Attempt(Registered, Params));
        return true;
    }
    std::vector<FString> Tried;
    // Raw pointers to the fixture's agents. The test fills this list before it calls
    // OnPeriodicCheck, and an empty list means nobody is near.
    std::vector<UOstraAIStub*> Placed;

protected:
    bool HasStubLayer() const override { return true; }
    void FindStubsNear(const FVector& Location, float Distance, std::vector<UOstraAIStub*>& OutStubs) const override
    {
        // The limit is inclusive and measured from the agent's own location. With a distance of
        // 1000 around the origin, agents at 300 and 600 are returned and one at 2000 is not.
        for (UOstraAIStub* Stub : Placed)
            if (FVector::Dist(Stub->GetStubLocation(), Location) <= Distance)
                OutStubs.push_back(Stub);
    }
};
QS_IMPLEMENT_CLASS(URecordingStubIsNear, "OstraAITests")

class AISituationProcessorTest : public AIAgentTest
{
protected:
    // The base fixture and its services come first because the controller is created with AI() as
    // its outer. Each agent gets its pawn before it is registered, and a service that names it as
    // owner, which is what Register passes on as the identity of the reacting agent.
    void SetUp() override
    {
        AIAgentTest::SetUp();
        GiveServices();
        Controller = NewObject<UOstraAIReactionsController>(AI());
        // The tests share these four ids. Agent 9 is mostly the instigator, the others mostly the
        // ones that react, and the logs name them Agent3 to Agent9.
        for (uint32 Id : {3u, 5u, 7u, 9u})
        {
            UAgentTestStub* Made = MakeStub(Id);
            GivePawn(Made);
            AI()->RegisterStub(Made);
            Agents[Id] = Made;
            Services[Id].Owner = Made;
        }
    }
    // The processor is handed back without Initialize. A test that wants the timer, or an
    // instigator looked up at the start, calls Initialize itself; the others drive OnPeriodicCheck
    // or OnEvent directly.
    template <typename T>
    T* Make()
    {
        auto* Made = NewObject<T>(Controller);
        Made->Controller = Controller;
        return Made;
    }
    // Returns a reference into Entries. A negative distance leaves the reaction empty, which means
    // no distance limit, while 0 would be a real limit. Set the distance through the argument,
    // since it travels inside the engage-in-combat parameters.
    FOstraAIHandledSituations& Entry(int32 Priority, float ActivationDistance = -1.0f)
    {
        // Entries is a deque because appending to one leaves references to its existing elements
        // valid. In a vector a later Entry call could move the entries that were already handed to
        // RegisterReaction.
        FOstraAIHandledSituations& Made = Entries.emplace_back();
        Made.Priority = Priority;
        if (ActivationDistance >= 0.0f)
        {
            FOstraAIParams_Reaction_EngageInCombat Engage;
            Engage.ActivationDistance = ActivationDistance;
            Made.Reaction = FInstancedStruct::Make(Engage);
        }
        return Made;
    }
    // Indexing the map with an id that SetUp did not create would silently add a service without
    // an owner, so use 3, 5, 7 or 9.
    void Register(UOstraAISituationProcessor* Processor, uint32 Id, const FOstraAIHandledSituations& Made) { Processor->RegisterReaction(Services[Id], Made); }
    // All agents stand on the X axis, so the distance between two of them is simply the difference
    // of their X values.
    void Place(uint32 Id, double X) { Agents[Id]->Location = FVector(X, 0.0, 0.0); }
    void TickWorld(float Seconds) { World()->Tick(ELevelTick::LEVELTICK_All, Seconds); }

    UOstraAIReactionsController* Controller = nullptr;
    std::map<uint32, UAgentTestStub*> Agents;
    std::map<uint32, FOstraAIService_LogicTree> Services;
    std::deque<FOstraAIHandledSituations> Entries;
};

TEST_F(AISituationProcessorTest, EachKindChecksOnItsPeriodFromOnePeriodAfterInitialiseUntilDeinitialise)
{
    Agents[7]->GetAIBoard()->Hostiles = {Agents[9]};
    auto* Hostile = Make<URecordingHostileDetected>();
    Register(Hostile, 7, Entry(1));
    // The expected period is computed by making the same random draw that Initialize will make.
    // The result lies between 0.25 and 0.35 seconds, as the masked number divided by 32767 runs
    // from 0 to 1.
    FMath::SRand(21);
    const float Spread = 0.25f + 0.1f * (float(FMath::Rand() & 0x7FFF) / 32767.0f);
    // Seeding again rewinds the sequence, so Initialize gets the number drawn above. Any other
    // draw between this line and Tagged->Initialize() would make the two periods differ.
    FMath::SRand(21);
    auto* Tagged = Make<URecordingStubWithTagIsInSight>();
    Tagged->Initialize();
    EXPECT_FLOAT_EQ(Tagged->CheckPeriod, Spread);
    auto* Observed = Make<URecordingObservedTargetInCombat>();
    Observed->Initialize();
    EXPECT_FLOAT_EQ(Observed->CheckPeriod, 0.26f);

    // Initialised last, so its 0.25 seconds count from here. After 0.2 nothing is due; after 0.3
    // in total the first check has run once, and the next would be due at 0.5.
    Hostile->Initialize();
    EXPECT_FLOAT_EQ(Hostile->CheckPeriod, 0.25f);
    TickWorld(0.2f);
    EXPECT_TRUE(Hostile->Tried.empty());
    TickWorld(0.1f);
    EXPECT_THAT(Hostile->Tried, testing::ElementsAre("Agent7 <- Agent9"));
    Hostile->Deinitialize();
    // This tick would carry the timer from 0.3 to 0.8, past the checks due at 0.5 and 0.75, so a
    // log that still holds one attempt shows that the timer is gone.
    TickWorld(0.5f);
    EXPECT_EQ(Hostile->Tried.size(), 1u);
    Tagged->Deinitialize();
    Observed->Deinitialize();
}

TEST_F(AISituationProcessorTest, HostileDetectedTakesTheNearestTargetableHostileWithinEachEntrysActivationDistance)
{
    auto* Processor = Make<URecordingHostileDetected>();
    // The two entries separate choosing the hostile from filtering the entries. Agent 5 at 600 is
    // nearer than agent 3 at 800, yet beyond 500, so the first entry drops out and the one without
    // a limit gives the single attempt.
    Register(Processor, 7, Entry(2, 500.0f));
    Register(Processor, 7, Entry(1));
    Place(7, 0.0);
    Place(3, 800.0);
    Place(5, 600.0);
    // Nearer than both hostiles but not in the board's hostile list, so being close is not enough
    // to be picked.
    Agents[9]->Location = FVector(100.0, 0.0, 0.0);
    UOstraAIBoard* Board = Agents[7]->GetAIBoard();
    Board->Hostiles = {Agents[3], Agents[5]};
    Processor->OnPeriodicCheck();
    EXPECT_THAT(Processor->Tried, testing::ElementsAre("Agent7 <- Agent5")) << "the nearest, once: only the entry without distance passes";

    Processor->Tried.clear();
    // With this flag the 500 limit no longer filters, so both entries lead to an attempt against
    // agent 5, still the nearest.
    Board->AddTag(TAG_OstraAI_Flag_ForceCombat);
    Processor->OnPeriodicCheck();
    EXPECT_THAT(Processor->Tried, testing::ElementsAre("Agent7 <- Agent5", "Agent7 <- Agent5")) << "forced to fight, distance is ignored";

    Processor->Tried.clear();
    // The flag is still set here: being forced to fight does not produce an attempt when there is
    // no hostile.
    Board->Hostiles.clear();
    Processor->OnPeriodicCheck();
    EXPECT_TRUE(Processor->Tried.empty());
}

TEST_F(AISituationProcessorTest, StubIsNearMakesEachEntryBeforeTheFirstOutOfReachACandidateInARandomRotation)
{
    // The tag has to be on the board before Initialize, because this kind looks its instigator up
    // there and keeps the result. The late case at the end of the test shows the other order.
    Agents[9]->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsPolice);
    auto* Processor = Make<URecordingStubIsNear>();
    Processor->Instigator = TAG_OstraAI_Def_IsPolice;
    Processor->Range = 1000.0f;
    Processor->Placed = {Agents[3], Agents[5], Agents[7]};
    Processor->Initialize();
    ASSERT_EQ(Processor->InstigatorPtr.Get(), Agents[9]);
    Place(9, 0.0);
    Place(3, 600.0);
    Place(5, 300.0);
    Place(7, 2000.0);
    // Agent 3 stands at 600, so its first entry fails the 500 limit and the walk over its entries
    // stops there: the second, which has no limit, is not reached. Agent 5 at 300 passes both and
    // gives two candidates.
    Register(Processor, 3, Entry(2, 500.0f));
    Register(Processor, 3, Entry(1));
    Register(Processor, 5, Entry(2, 500.0f));
    Register(Processor, 5, Entry(1));
    Register(Processor, 7, Entry(1));
    // The rotation start is random. The seed makes the run repeatable, and the expectation below
    // does not depend on the order.
    FMath::SRand(4);
    Processor->OnPeriodicCheck();
    EXPECT_THAT(Processor->Tried, testing::UnorderedElementsAre("Agent5 <- Agent9", "Agent5 <- Agent9"))
        << "600 away the first entry's 500 stops agent 3; agent 7 is out of range";

    // Tagged after the start: not found, so the kind stays idle.
    auto* Late = Make<URecordingStubIsNear>();
    Late->Instigator = TAG_OstraAI_Def_IsCivilian;
    Late->Initialize();
    Agents[9]->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsCivilian);
    // Neither an instigator nor a timer exists after a failed lookup, and adding the tag later
    // does not start the kind.
    EXPECT_FALSE(Late->InstigatorPtr.IsValid());
    EXPECT_FALSE(Late->CheckTimer.IsValid());
    Processor->Deinitialize();
}

TEST_F(AISituationProcessorTest, SightAndCombatKindsReactToExactlyTaggedSensedAgentsAndToAttackedSensedTargets)
{
    // The tags are added at run time for the test. The second name extends the first, which makes
    // it a child, and a hierarchical match would therefore accept agent 3 as well.
    const FGameplayTag Parent = UGameplayTagsManager::Get().AddTag("OstraAI.Test.Sighted", "", EGameplayTagSourceType::DataTable, FName("OstraAITests"));
    const FGameplayTag Child = UGameplayTagsManager::Get().AddTag("OstraAI.Test.Sighted.Child", "", EGameplayTagSourceType::DataTable, FName("OstraAITests"));
    auto* Sight = Make<URecordingStubWithTagIsInSight>();
    Sight->Tag = Parent;
    Register(Sight, 7, Entry(1));
    Agents[3]->GetAIBoard()->AddTag(Child);
    Agents[5]->GetAIBoard()->AddTag(Parent);
    Agents[9]->GetAIBoard()->AddTag(Parent);
    // The order matters. Agent 3 comes first with the child tag and is passed over, agent 5
    // matches, and agent 9 carries the same tag behind it to show that the walk has ended.
    Agents[7]->GetAIBoard()->Sensed = {Agents[3], Agents[5], Agents[9]};
    Sight->OnPeriodicCheck();
    EXPECT_THAT(Sight->Tried, testing::ElementsAre("Agent7 <- Agent5")) << "a child tag does not match; the first match ends the walk";

    auto* Observed = Make<URecordingObservedTargetInCombat>();
    Register(Observed, 7, Entry(1));
    UOstraAIBoard* Board = Agents[7]->GetAIBoard();
    Board->Target = Agents[9];
    // Agent 9 is still sensed from the first half of the test, so the list is emptied to leave a
    // target that is attacked but not sensed.
    Board->Sensed.clear();
    Agents[9]->GetAIBoard()->Aggression.AddAttacker(Agents[3]);
    Observed->OnPeriodicCheck();
    EXPECT_TRUE(Observed->Tried.empty()) << "an attacked target that is not sensed";
    Board->Sensed = {Agents[9]};
    // The opposite case: the target is sensed again but its attackers are removed. Only when both
    // conditions hold, in the last step, does an attempt follow.
    Agents[9]->GetAIBoard()->Aggression.SetAttackers({});
    Observed->OnPeriodicCheck();
    EXPECT_TRUE(Observed->Tried.empty()) << "a sensed target nobody attacks";
    Agents[9]->GetAIBoard()->Aggression.AddAttacker(Agents[3]);
    Observed->OnPeriodicCheck();
    EXPECT_THAT(Observed->Tried, testing::ElementsAre("Agent7 <- Agent9"));
}

TEST_F(AISituationProcessorTest, StubIsInSightOffersEachObserverOnceForEveryEntryWithinItsActivationDistance)
{
    Agents[9]->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsPolice);
    auto* Processor = Make<URecordingStubIsInSight>();
    Processor->Instigator = TAG_OstraAI_Def_IsPolice;
    FMath::SRand(8);
    Processor->Initialize();
    ASSERT_EQ(Processor->InstigatorPtr.Get(), Agents[9]);
    // Just the bounds of the random period are checked here.
    EXPECT_GE(Processor->CheckPeriod, 0.25f);
    EXPECT_LE(Processor->CheckPeriod, 0.35f);
    Place(9, 0.0);
    Place(3, 600.0);
    Place(5, 300.0);
    // Unlike the proximity kind, an entry out of reach does not end the walk. Agent 3 at 600 fails
    // the 500 limit, then its second entry passes, so it is offered once.
    Register(Processor, 3, Entry(2, 500.0f));
    Register(Processor, 3, Entry(1));
    Register(Processor, 5, Entry(1));
    Register(Processor, 7, Entry(1));
    // The list is read from the instigator's board, so it says who sees agent 9. Agent 7 is
    // registered but missing from it, and gets no attempt.
    Agents[9]->GetAIBoard()->Observers = {Agents[3], Agents[5]};
    Processor->CheckSight();
    EXPECT_THAT(Processor->Tried, testing::UnorderedElementsAre("Agent3 <- Agent9", "Agent5 <- Agent9"))
        << "agent 3's entry beyond 500 is skipped but its next one counts; agent 7 does not observe";
    Processor->Deinitialize();
    EXPECT_FALSE(World()->GetTimerManager().IsTimerActive(Processor->CheckTimer));
}

TEST_F(AISituationProcessorTest, StubEventReceivedReactsForTheRecipientOrToTheTaggedRecipientNearestFirst)
{
    const FGameplayTag Shout = UGameplayTagsManager::Get().AddTag("OstraAI.Event.Test.Shout", "", EGameplayTagSourceType::DataTable, FName("OstraAITests"));
    auto* Plain = Make<URecordingStubEventReceived>();
    Plain->EventTag = Shout;
    Register(Plain, 7, Entry(1));
    FOstraAIEvent Event;
    Event.EventTag = Shout;
    // Three events are sent and one counts: agent 7 is registered, agent 5 is not, and the last
    // event has the right recipient but another tag. Without an instigator tag the attempt carries
    // no instigator, hence "none".
    Event.Recipient = Agents[7];
    Plain->OnEvent(Event);
    Event.Recipient = Agents[5];
    Plain->OnEvent(Event);
    FOstraAIEvent Other = Event;
    Other.EventTag = TAG_OstraAI_Event_Death;
    Other.Recipient = Agents[7];
    Plain->OnEvent(Other);
    EXPECT_THAT(Plain->Tried, testing::ElementsAre("Agent7 <- none")) << "only a registered recipient, only of the exact tag";

    auto* Tagged = Make<URecordingStubEventReceived>();
    Tagged->EventTag = Shout;
    Tagged->Instigator = TAG_OstraAI_Def_IsPolice;
    // Registered in the order 3, 5, 7 but placed at 300, 100 and 200 from agent 9, so the expected
    // order 5, 7, 3 can come from distance alone.
    Place(9, 0.0);
    Place(3, 300.0);
    Place(5, 100.0);
    Place(7, 200.0);
    for (uint32 Id : {3u, 5u, 7u})
    {
        Register(Tagged, Id, Entry(1));
    }
    Event.Recipient = Agents[9];
    Tagged->OnEvent(Event);
    EXPECT_TRUE(Tagged->Tried.empty()) << "a recipient without the instigator tag";
    // The processor was not initialised, and the tag works as soon as it is added: for this kind
    // the recipient's tag is checked with each event, not looked up once at the start.
    Agents[9]->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsPolice);
    Tagged->OnEvent(Event);
    EXPECT_THAT(Tagged->Tried, testing::ElementsAre("Agent5 <- Agent9", "Agent7 <- Agent9", "Agent3 <- Agent9"));
}

TEST_F(AISituationProcessorTest, StubEventReceivedHoldsEventsDuringADialogueAndReplaysThemASecondAfterItEnds)
{
    const FGameplayTag Shout = UGameplayTagsManager::Get().AddTag("OstraAI.Event.Test.Shout", "", EGameplayTagSourceType::DataTable, FName("OstraAITests"));
    auto* Processor = Make<URecordingStubEventReceived>();
    Processor->EventTag = Shout;
    Processor->bPostboneInCutscenes = true;
    Processor->Initialize();
    Register(Processor, 7, Entry(1));
    UCinematicSubsystem* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    FOstraAIEvent Event;
    Event.EventTag = Shout;
    Event.Recipient = Agents[7];

    Cinematics->OnDialogueStarted.Broadcast();
    Processor->OnEvent(Event);
    EXPECT_TRUE(Processor->Tried.empty());
    // The second argument says that the dialogue keeps its state. Two seconds pass, longer than
    // the one-second delay, and the event is still held.
    Cinematics->OnDialogueFinished.Broadcast(nullptr, true);
    TickWorld(2.0f);
    EXPECT_TRUE(Processor->Tried.empty()) << "a dialogue that keeps its state keeps the hold";
    EXPECT_TRUE(Processor->bInCutscene);

    Cinematics->OnDialogueFinished.Broadcast(nullptr, false);
    // Brackets the delay: 0.9 seconds is too early, and 1.1 in total is past the second. The
    // replayed event leaves the postponed list as it is handled.
    TickWorld(0.9f);
    EXPECT_TRUE(Processor->Tried.empty());
    TickWorld(0.2f);
    EXPECT_THAT(Processor->Tried, testing::ElementsAre("Agent7 <- none"));
    EXPECT_TRUE(Processor->GetPostponedEvents().empty());

    // A dialogue that starts before the replay holds the events on.
    Processor->Tried.clear();
    Cinematics->OnDialogueStarted.Broadcast();
    Processor->OnEvent(Event);
    Cinematics->OnDialogueFinished.Broadcast(nullptr, false);
    // The new dialogue starts within the one-second delay. The 1.5 seconds that follow go past the
    // moment of the replay, but the event has to stay in the list, neither tried nor lost.
    Cinematics->OnDialogueStarted.Broadcast();
    TickWorld(1.5f);
    EXPECT_TRUE(Processor->Tried.empty());
    EXPECT_EQ(Processor->GetPostponedEvents().size(), 1u);

    Processor->Deinitialize();
    // Cleared by hand, so that if the flag is set after the next broadcast, a handler that is
    // still bound must have done it.
    Processor->bInCutscene = false;
    Cinematics->OnDialogueStarted.Broadcast();
    EXPECT_FALSE(Processor->bInCutscene) << "the handlers are gone";
}

TEST_F(AISituationProcessorTest, StubBumpedMeMakesTheBumpedAgentSenseTheInstigatorBeforeItsAttempt)
{
    Agents[9]->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsPolice);
    auto* Processor = Make<URecordingStubBumpedMe>();
    Processor->Instigator = TAG_OstraAI_Def_IsPolice;
    Processor->Initialize();
    // The capsule is read after this registration, since the processor holds it only while at
    // least one agent is registered.
    Register(Processor, 7, Entry(1));
    ASSERT_EQ(Processor->InstigatorPtr.Get(), Agents[9]);
    UCapsuleComponent* Capsule = Processor->InstigatorCapsule.Get();
    ASSERT_NE(Capsule, nullptr);
    // Hit notification is switched on for the capsule before hits are dispatched on it by hand; no
    // physics runs here.
    Capsule->SetNotifyRigidBodyCollision(true);
    for (uint32 Id : {5u, 7u})
    {
        // A hit names a pawn while reactions belong to agents. This component on the pawn leads
        // from the one to the other.
        auto* Component = Cast<UActorStubComponent>(Agents[Id]->GetPawn()->AddComponentByClass(UActorStubComponent::StaticClass()));
        Component->SetStub(Agents[Id]);
    }

    Capsule->DispatchBlockingHit(Agents[7]->GetPawn(), nullptr, FVector(), FHitResult());
    Capsule->DispatchBlockingHit(Agents[5]->GetPawn(), nullptr, FVector(), FHitResult());
    EXPECT_THAT(Processor->Tried, testing::ElementsAre("Agent7 <- Agent9 sensed")) << "agent 5 registered nothing";
    // Sensing does not depend on registration: agent 5 makes no attempt but still learns of the
    // instigator that bumped it.
    EXPECT_TRUE(Agents[5]->GetAIBoard()->HasSensedObject(Agents[9]));

    Processor->Tried.clear();
    // Forgotten again, so "sensed" in the next log has to come from the event and not from the
    // earlier hit.
    Agents[7]->GetAIBoard()->RemoveSensedObject(Agents[9]);
    FOstraAI_WithStub_Payload Bumped;
    Bumped.Stub = Agents[7];
    // Sent to agent 3 on purpose while the payload names agent 7, which shows which of the two is
    // treated as the bumped one.
    AI()->SendEvent(Agents[3], TAG_OstraAI_Event_Bypassing_Bumped, FInstancedStruct::Make(Bumped));
    Frame();
    EXPECT_THAT(Processor->Tried, testing::ElementsAre("Agent7 <- Agent9 sensed")) << "the payload's agent, whoever the event went to";

    Processor->Tried.clear();
    Processor->UnregisterStub(Agents[7]);
    EXPECT_FALSE(Processor->InstigatorCapsule.IsValid());
    Capsule->DispatchBlockingHit(Agents[7]->GetPawn(), nullptr, FVector(), FHitResult());
    EXPECT_TRUE(Processor->Tried.empty()) << "the capsule is let go with the last agent";
    Processor->Deinitialize();
}

// Sets agents up so that membership and registration overlap in one place: 3 and 5 are members of
// the area, 3 and 7 are registered, so 3 alone can react. The processor is not initialised, so
// checks run when a test calls them.
class AIGuardAreaProcessorTest : public AISituationProcessorTest
{
protected:
    void SetUp() override
    {
        AISituationProcessorTest::SetUp();
        // Tagged before any registration, because the first Register call below is what binds the
        // instigator's capsule.
        Agents[9]->GetAIBoard()->AddTag(TAG_OstraAI_Def_IsPolice);
        Area = NewObject<UTestGuardArea>(World());
        Volume = NewObject<UBoxComponent>(World());
        // Links the volume to the area, so an overlap that reports the volume can be traced back
        // to the area.
        AI()->EnterGuardAreaComponent(Volume, Area);
        AI()->AddGuardAreaMember(Area, Agents[3]);
        AI()->AddGuardAreaMember(Area, Agents[5]);
        Processor = Make<URecordingStubIsInsideGuardArea>();
        Processor->Instigator = TAG_OstraAI_Def_IsPolice;
        Register(Processor, 3, Entry(1));
        Register(Processor, 7, Entry(1));
        NumChanged = 0;
        Changes = AI()->OnEventReported.AddLambda([this](const FOstraAIEvent& Event) {
            // Adds 1 for a change event addressed to agent 9 and 0 for anything else, so entering
            // and leaving once makes 2.
            NumChanged += Event.EventTag == TAG_OstraAI_Event_RestrictedArea_NumEnteredChanged && Event.Recipient.Get() == Agents[9];
        });
    }
    void TearDown() override
    {
        // The lambda captures this fixture, so it is removed while the AI subsystem and the
        // fixture both still exist.
        AI()->OnEventReported.Remove(Changes);
        AISituationProcessorTest::TearDown();
    }
    // Calls the overlap handler directly with the volume as the other component. It does not move
    // anyone, so the position inside the shape has to be set with Place.
    void Enter() { Processor->OnOverlapBegin(Processor->InstigatorCapsule.Get(), nullptr, Volume, 0, false, FHitResult()); }
    size_t EnteredAreas() const { return Agents.at(9)->GetAIBoard()->EnteredGuardAreas.size(); }

    UTestGuardArea* Area = nullptr;
    UBoxComponent* Volume = nullptr;
    URecordingStubIsInsideGuardArea* Processor = nullptr;
    int32 NumChanged = 0;
    FDelegateHandle Changes;
};

TEST_F(AIGuardAreaProcessorTest, AnInstigatorInsideTheShapeMarksItsBoardAndMakesTheRegisteredMembersReact)
{
    ASSERT_TRUE(Processor->InstigatorCapsule.IsValid()) << "bound at the first registration";
    Place(9, 50.0);
    Enter();
    Processor->OnPeriodicCheck();
    EXPECT_THAT(Processor->Tried, testing::ElementsAre("Agent3 <- Agent9")) << "agent 5 is a member without registration, agent 7 no member";
    EXPECT_EQ(EnteredAreas(), 1u);

    Processor->Tried.clear();
    // The volume overlap has not ended, only the position changed. The test area's shape contains
    // 50 but not 150, and the next check takes the mark off the board again.
    Place(9, 150.0);
    Processor->OnPeriodicCheck();
    EXPECT_TRUE(Processor->Tried.empty()) << "in the volume but outside the shape";
    EXPECT_EQ(EnteredAreas(), 0u);

    Place(9, 50.0);
    // Back inside the shape, but with the members gone the area is not entered again. The change
    // count therefore stays at 2: one for entering, one for leaving.
    AI()->RemoveGuardAreaMember(Area, Agents[3]);
    AI()->RemoveGuardAreaMember(Area, Agents[5]);
    Processor->OnPeriodicCheck();
    EXPECT_TRUE(Processor->Tried.empty());
    EXPECT_EQ(EnteredAreas(), 0u) << "an area without members";
    EXPECT_EQ(NumChanged, 2);
}

TEST_F(AIGuardAreaProcessorTest, LeavingTheLastAreaTellsTheInstigatorOnceAndADisabledAreaIsNotEntered)
{
    Place(9, 50.0);
    Enter();
    Processor->OnPeriodicCheck();
    // The repeated check finds the same state and must not send the change event again.
    Processor->OnPeriodicCheck();
    EXPECT_EQ(NumChanged, 1) << "entered once";
    Processor->OnOverlapEnd(Processor->InstigatorCapsule.Get(), nullptr, Volume, 0);
    Processor->OnPeriodicCheck();
    EXPECT_EQ(EnteredAreas(), 0u);
    EXPECT_EQ(NumChanged, 2) << "left once";
    EXPECT_TRUE(Processor->OverlappedAreas.empty());

    // With the area disabled, the overlap leaves nothing in OverlappedAreas once the check has
    // run.
    Area->bEnabled = false;
    Processor->Tried.clear();
    Enter();
    Processor->OnPeriodicCheck();
    EXPECT_TRUE(Processor->OverlappedAreas.empty());
    EXPECT_TRUE(Processor->Tried.empty());

    Processor->UnregisterStub(Agents[3]);
    EXPECT_TRUE(Processor->InstigatorCapsule.IsValid()) << "agent 7 is still registered";
    Processor->UnregisterStub(Agents[7]);
    EXPECT_FALSE(Processor->InstigatorCapsule.IsValid());
}

TEST_F(AIGuardAreaProcessorTest, FriendsOfATargetableAgentInItsEnabledAreaReactToItsEnemy)
{
    auto* Friend = Make<URecordingFriendInSameGuardArea>();
    Friend->Initialize();
    EXPECT_FLOAT_EQ(Friend->CheckPeriod, 0.51f);
    for (uint32 Id : {3u, 5u})
    {
        Register(Friend, Id, Entry(1));
    }
    // Agent 7 fights inside the area; 3 is its friend, 5 is not.
    UOstraAIBoard* Fighter = Agents[7]->GetAIBoard();
    // Agent 7 is tied to the area through its combat data, not through membership. Agent 3 is a
    // member and friendly to it; agent 5 is a member too but gets no attitude, so it stays out.
    Fighter->Combat.GuardArea = Area;
    Agents[3]->SetAttitudeTowards(Agents[7], EOstraAIAttitude::Friendly, true);
    Friend->OnPeriodicCheck();
    EXPECT_THAT(Friend->Tried, testing::ElementsAre("Agent3 <- Agent7")) << "without target or attackers the agent itself";

    Friend->Tried.clear();
    Fighter->Aggression.AddAttacker(Agents[9]);
    Friend->OnPeriodicCheck();
    // The attacker from above is still set, so this also shows the precedence: target first, then
    // first attacker, then the agent itself.
    Fighter->Target = Agents[5];
    Friend->OnPeriodicCheck();
    EXPECT_THAT(Friend->Tried, testing::ElementsAre("Agent3 <- Agent9", "Agent3 <- Agent5")) << "its first attacker, then its target";

    Friend->Tried.clear();
    // Three obstacles follow, and the first two are undone before the next is set, so each check
    // faces exactly one. The fighter keeps its target and attacker throughout, which would
    // otherwise lead to an attempt.
    Agents[3]->GetAIBoard()->SetInCombat(true);
    Friend->OnPeriodicCheck();
    Agents[3]->GetAIBoard()->SetInCombat(false);
    Fighter->AddTag(TAG_OstraAI_CharacterState_PassiveCombat);
    Friend->OnPeriodicCheck();
    Fighter->RemoveTag(TAG_OstraAI_CharacterState_PassiveCombat);
    Area->bEnabled = false;
    Friend->OnPeriodicCheck();
    EXPECT_TRUE(Friend->Tried.empty()) << "a fighting member, a passive fighter, a disabled area";
    Friend->Deinitialize();
}

TEST_F(AIGuardAreaProcessorTest, APlacedGuardAreaIsAlwaysInForceForItsMembers)
{
    auto* Friend = Make<URecordingFriendInSameGuardArea>();
    Friend->Initialize();
    Register(Friend, 3, Entry(1));
    // A real placed area instead of the test double. Nothing enables it, and the reaction has to
    // come all the same.
    auto* Placed = World()->SpawnActor<AGuardArea>();
    AI()->AddGuardAreaMember(Placed, Agents[3]);
    Agents[7]->GetAIBoard()->Combat.GuardArea = Placed;
    Agents[3]->SetAttitudeTowards(Agents[7], EOstraAIAttitude::Friendly, true);
    Friend->OnPeriodicCheck();
    EXPECT_THAT(Friend->Tried, testing::ElementsAre("Agent3 <- Agent7"));
    Friend->Deinitialize();
}
