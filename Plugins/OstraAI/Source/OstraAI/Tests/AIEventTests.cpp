#include "AIDoubles.h"
#include "ActorStubDoubles.h"
#include "OstraAIPayloads.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"

#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// A payload that says it is broken.
struct FBrokenTestPayload : FOstraAI_Payload
{
    QS_DERIVED_STRUCT(FBrokenTestPayload, FOstraAI_Payload)
    bool IsValid() const override { return false; }
};
QS_IMPLEMENT_STRUCT(FBrokenTestPayload, "OstraAITests")

// Records each event its delegate receives, then runs the test's reaction to it.
class UAIEventRecorder : public UObject
{
    QS_CLASS(UAIEventRecorder, UObject)
public:
    void OnEvent(UOstraAIStub* Recipient, FOstraAIEvent Event)
    {
        Received.push_back({Event.EventTag, Recipient});
        if (React)
        {
            React(Event);
        }
    }
    FOstraAIEventDelegate Delegate() { return FOstraAIEventDelegate::Create(this, FName("OnEvent"), &UAIEventRecorder::OnEvent); }

    std::vector<std::pair<FGameplayTag, UOstraAIStub*>> Received;
    std::function<void(const FOstraAIEvent&)> React;
};
QS_IMPLEMENT_CLASS(UAIEventRecorder, "OstraAITests")

namespace
{
class AIEventTest : public ::testing::Test
{
protected:
    void SetUp() override { FConsoleManager::Get().FindVariable("ov.ai.Subsystem")->Set("1"); }
    void TearDown() override { FConsoleManager::Get().FindVariable("ov.ai.Subsystem")->ResetToDefault(); }

    FOstraAIEvent Event(const FGameplayTag& Tag, UOstraAIStub* Recipient = nullptr) const
    {
        FOstraAIEvent Result;
        Result.EventTag = Tag;
        Result.Recipient = Recipient;
        return Result;
    }

    UTestAISubsystem* AI = NewObject<UTestAISubsystem>();
    UTestAIStub* Stub = NewObject<UTestAIStub>();
    UTestAIStub* Other = NewObject<UTestAIStub>();
    UAIEventRecorder* Recorder = NewObject<UAIEventRecorder>();
};

TEST_F(AIEventTest, ReportsMadeWhileProcessingRunInTheNextPassAndTenPassesEndAnUpdate)
{
    AI->SubscribeToStubEvent(nullptr, TAG_OstraAI_Event_Alarm, Recorder->Delegate());
    int32 Reports = 1;
    Recorder->React = [&](const FOstraAIEvent&) {
        if (Reports < 11)
        {
            ++Reports;
            AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
        }
    };
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    AI->ProcessEvents(1.0f);
    EXPECT_EQ(Recorder->Received.size(), 10u);
    AI->ProcessEvents(2.0f);
    EXPECT_EQ(Recorder->Received.size(), 11u);
    AI->ProcessEvents(3.0f);
    EXPECT_EQ(Recorder->Received.size(), 11u);
}

TEST_F(AIEventTest, SubscriptionsMatchTheExactTagAndTheirStub)
{
    UAIEventRecorder* Everyone = NewObject<UAIEventRecorder>();
    AI->SubscribeToStubEvent(Stub, TAG_OstraAI_Event_Combat, Recorder->Delegate());
    AI->SubscribeToStubEvent(nullptr, TAG_OstraAI_Event_Combat, Everyone->Delegate());
    for (UOstraAIStub* Recipient : {static_cast<UOstraAIStub*>(nullptr), static_cast<UOstraAIStub*>(Stub), static_cast<UOstraAIStub*>(Other)})
    {
        AI->ReportEvent(Event(TAG_OstraAI_Event_Combat, Recipient));
        AI->ReportEvent(Event(TAG_OstraAI_Event_Combat_Started, Recipient));
    }
    AI->ProcessEvents(0.0f);

    using FReceived = std::vector<std::pair<FGameplayTag, UOstraAIStub*>>;
    EXPECT_EQ(Recorder->Received, (FReceived{{TAG_OstraAI_Event_Combat, nullptr}, {TAG_OstraAI_Event_Combat, Stub}}));
    EXPECT_EQ(Everyone->Received,
              (FReceived{{TAG_OstraAI_Event_Combat, nullptr}, {TAG_OstraAI_Event_Combat, Stub}, {TAG_OstraAI_Event_Combat, Other}}));
}

TEST_F(AIEventTest, UnsubscribingInsideAHandlerStopsCallsAtOnce)
{
    UAIEventRecorder* Later = NewObject<UAIEventRecorder>();
    const int32 First = AI->SubscribeToStubEvent(nullptr, TAG_OstraAI_Event_Alarm, Recorder->Delegate());
    const int32 Second = AI->SubscribeToStubEvent(nullptr, TAG_OstraAI_Event_Alarm, Later->Delegate());
    Recorder->React = [&](const FOstraAIEvent&) {
        AI->UnsubscribeEventById(First);
        AI->UnsubscribeEventById(Second);
        AI->UnsubscribeEventById(Second + 100);
    };
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    AI->ProcessEvents(0.0f);
    EXPECT_EQ(Recorder->Received.size(), 1u);
    EXPECT_TRUE(Later->Received.empty());

    // Gone for good, and a new subscription takes a new id.
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    AI->ProcessEvents(0.0f);
    EXPECT_EQ(Recorder->Received.size(), 1u);
    EXPECT_GT(AI->SubscribeToStubEvent(nullptr, TAG_OstraAI_Event_Alarm, Later->Delegate()), Second);
}

TEST_F(AIEventTest, QueuedEventsAreObservedAtOnceStampedWhenProcessedAndDeliveredToTheirRecipient)
{
    std::vector<FGameplayTag> Observed;
    AI->OnEventReported.AddLambda([&](const FOstraAIEvent& Reported) { Observed.push_back(Reported.EventTag); });
    AI->SubscribeToStubEvent(nullptr, TAG_OstraAI_Event_Pain, Recorder->Delegate());

    FOstraAIEvent Broken = Event(TAG_OstraAI_Event_Pain, Stub);
    Broken.Payload.InitializeAs<FBrokenTestPayload>();
    AI->ReportEvent(Broken);
    FOstraAIEvent Sound = Event(TAG_OstraAI_Event_Pain, Other);
    Sound.TimeStamp = 7.0f;
    Sound.Payload = FInstancedStruct::Make(FOstraAI_Bool_Payload());
    AI->ReportEvent(Sound);
    AI->UOstraAISubsystem::ReportEventToStub(Stub, Event(TAG_OstraAI_Event_Death));
    EXPECT_EQ(Observed, (std::vector<FGameplayTag>{TAG_OstraAI_Event_Pain, TAG_OstraAI_Event_Pain, TAG_OstraAI_Event_Death}));
    EXPECT_TRUE(Stub->ReceivedEvents.empty());

    AI->ProcessEvents(4.5f);
    // The broken payload reaches no one.
    EXPECT_EQ(Recorder->Received.size(), 1u);
    ASSERT_EQ(Other->ReceivedEvents.size(), 1u);
    EXPECT_EQ(Other->ReceivedEvents[0].TimeStamp, 4.5f);
    ASSERT_EQ(Stub->ReceivedEvents.size(), 1u);
    EXPECT_EQ(Stub->ReceivedEvents[0].EventTag, TAG_OstraAI_Event_Death.GetTag());
}

TEST_F(AIEventTest, WithTheSwitchOffNothingIsQueued)
{
    FConsoleManager::Get().FindVariable("ov.ai.Subsystem")->Set("0");
    int32 Observed = 0;
    AI->OnEventReported.AddLambda([&](const FOstraAIEvent&) { ++Observed; });
    AI->ReportEvent(Event(TAG_OstraAI_Event_Pain, Stub));
    AI->SendEvent(Stub, TAG_OstraAI_Event_Pain, FInstancedStruct());
    FConsoleManager::Get().FindVariable("ov.ai.Subsystem")->Set("1");
    AI->ProcessEvents(0.0f);
    EXPECT_EQ(Observed, 0);
    EXPECT_TRUE(Stub->ReceivedEvents.empty());
}
// The two stubs with boards; Player is the player's stub.
class AICombatRecordsTest : public AIEventTest
{
protected:
    void SetUp() override
    {
        AIEventTest::SetUp();
        Stub->Board = NewObject<UTestAIBoard>(Stub);
        Other->Board = NewObject<UTestAIBoard>(Other);
        Player->Id = 1;
        Player->Board = NewObject<UTestAIBoard>(Player);
        AI->OnEventReported.AddLambda([this](const FOstraAIEvent& Reported) { Queued.push_back({Reported.EventTag, Reported.Recipient.Get()}); });
    }
    UTestAIStub* Player = NewObject<UTestAIStub>();
    std::vector<std::pair<FGameplayTag, UOstraAIStub*>> Queued;
};

TEST_F(AICombatRecordsTest, ADefendedAttackReportsItsOutcomeOnlyWhenAddressedToTheAttacker)
{
    FOstraAI_AttackDefended_Payload Defended;
    Defended.Attacker = Stub;
    Defended.Defender = Other;
    for (UOstraAIStub* Recipient : {static_cast<UOstraAIStub*>(Other), static_cast<UOstraAIStub*>(Stub)})
    {
        SCOPED_TRACE(Recipient == Stub ? "to the attacker" : "to the defender");
        Queued.clear();
        Stub->Board->RecentEvents.MyAttackWasDefended = FOstraAIEvent();
        FOstraAIEvent Reported = Event(TAG_OstraAI_Event_AttackDefended, Recipient);
        Reported.Payload = FInstancedStruct::Make(Defended);
        AI->ReportEvent(Reported);
        AI->ProcessEvents(2.0f);

        EXPECT_EQ(Stub->Board->RecentEvents.MyAttackWasDefended.EventTag, TAG_OstraAI_Event_AttackDefended.GetTag());
        EXPECT_EQ(Stub->Board->RecentEvents.MyAttackWasDefended.TimeStamp, 2.0f);
        using FQueued = std::vector<std::pair<FGameplayTag, UOstraAIStub*>>;
        if (Recipient == Stub)
        {
            EXPECT_EQ(Queued, (FQueued{{TAG_OstraAI_Event_AttackDefended, Stub},
                                      {TAG_OstraAI_Event_Combat_MyAttackDefended, Stub},
                                      {TAG_OstraAI_Event_Combat_AttackOnMeDefended, Other}}));
        }
        else
        {
            EXPECT_EQ(Queued, (FQueued{{TAG_OstraAI_Event_AttackDefended, Other}}));
        }
    }
}

TEST_F(AICombatRecordsTest, HitsAndStartedAttacksAreKeptOnTheBoardsInvolved)
{
    Stub->Board->Target = Other;
    Stub->Board->CharacterPose = TAG_OstraAI_CharacterPose_Right;
    FOstraAI_Attack_Payload Attack;
    Attack.Attacker = Stub;
    FOstraAIEvent Started = Event(TAG_OstraAI_Event_AttackStarted);
    Started.Payload = FInstancedStruct::Make(Attack);
    FOstraAI_AttackHit_Payload Hit;
    Hit.Attacker = Stub;
    Hit.Target = Other;
    FOstraAIEvent Landed = Event(TAG_OstraAI_Event_AttackHit);
    Landed.Payload = FInstancedStruct::Make(Hit);
    AI->ReportEvent(Started);
    AI->ReportEvent(Landed);
    AI->ProcessEvents(3.0f);

    const FOstraAIBoardFragment_Combat& Attacker = Stub->Board->Combat;
    ASSERT_EQ(Attacker.RecentAttacks.size(), 1u);
    EXPECT_EQ(Attacker.RecentAttacks[0].StartTime, 3.0);
    EXPECT_EQ(Attacker.LastAttackCombatPose, TAG_OstraAI_CharacterPose_Right.GetTag());
    EXPECT_EQ(Stub->Board->RecentEvents.MyAttackHitEnemy.EventTag, TAG_OstraAI_Event_AttackHit.GetTag());
    const UOstraAIBoard& Target = *Other->Board;
    EXPECT_EQ(Target.RecentEvents.AttackStartedAgainstMe.EventTag, TAG_OstraAI_Event_AttackStarted.GetTag());
    EXPECT_EQ(Target.RecentEvents.AttackHitMe.EventTag, TAG_OstraAI_Event_AttackHit.GetTag());
    EXPECT_EQ(Target.Combat.RecentAttacker.Get(), Stub);
    EXPECT_EQ(Target.Combat.RecentDamager.Get(), Stub);
    ASSERT_EQ(Other->ReceivedEvents.size(), 1u);
    EXPECT_EQ(Other->ReceivedEvents[0].EventTag, TAG_OstraAI_Event_AttackStarted.GetTag());
}

TEST_F(AICombatRecordsTest, TheDeathOfACivilianThePlayerHitLastIsRecorded)
{
    struct FCase
    {
        const char* Name;
        bool bCivilian;
        UTestAIStub* LastAttacker;
        float Expected;
    };
    for (const FCase& Case : {FCase{"civilian hit by the player", true, Player, 5.0f}, FCase{"civilian hit by another", true, Other, 0.0f},
                              FCase{"not a civilian", false, Player, 0.0f}})
    {
        SCOPED_TRACE(Case.Name);
        AI->LastTimePlayerKilledCivilian = 0.0f;
        Stub->Tags = Case.bCivilian ? FGameplayTagContainer(TAG_OstraAI_Def_IsCivilian) : FGameplayTagContainer();
        FOstraAI_AttackHit_Payload Hit;
        Hit.Attacker = Case.LastAttacker;
        Stub->Board->RecentEvents.AttackHitMe.Payload = FInstancedStruct::Make(Hit);
        AI->ReportEvent(Event(TAG_OstraAI_Event_Death, Stub));
        AI->ProcessEvents(5.0f);
        EXPECT_EQ(AI->LastTimePlayerKilledCivilian, Case.Expected);
    }
}
} // namespace
