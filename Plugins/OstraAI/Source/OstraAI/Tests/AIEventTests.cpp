/*
 * Drives the AI subsystem's event queue by hand and checks who hears each event, in which order
 * and with which time stamp and payload. A report tells the observers of OnEventReported at once
 * and otherwise waits; ProcessEvents then stamps the queued events and hands them to
 * subscriptions, tag listeners and the recipient's ReceiveEvent. Recorders, listeners and stub
 * doubles gather what arrived, so a test reports, processes and then compares. The console switch
 * outlives a test, so the fixture sets it before and resets it after. A second fixture adds boards
 * to check the combat records made during processing.
 */
#include "AIDoubles.h"
#include "ActorStubDoubles.h"
#include "OstraAIPayloads.h"
#include "OstraAIService.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "TestSupport/AllocationCounter.h"

#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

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
        // Stored before the reaction runs, so an event whose reaction unsubscribes this recorder
        // is still counted. Recipient is the event's recipient, not the stub subscribed to: a
        // subscription to a stub records null for an event addressed to no one.
        Received.push_back({Event.EventTag, Recipient});
        // Calling an empty std::function throws, and tests that only count events set no reaction.
        if (React)
        {
            React(Event);
        }
    }
    // Builds a new delegate on each call, bound to this recorder, so one recorder can serve
    // several subscriptions. The name given has to stay that of the bound method.
    FOstraAIEventDelegate Delegate() { return FOstraAIEventDelegate::Create(this, FName("OnEvent"), &UAIEventRecorder::OnEvent); }

    std::vector<std::pair<FGameplayTag, UOstraAIStub*>> Received;
    std::function<void(const FOstraAIEvent&)> React;
};
QS_IMPLEMENT_CLASS(UAIEventRecorder, "OstraAITests")

// An agent that keeps the agent's own delivery, with a service tree the test builds.
class UServiceTreeTestStub : public UOstraAIStub
{
    QS_CLASS(UServiceTreeTestStub, UOstraAIStub)
public:
    // Hands out the agent's tree by reference so that a test can build a service in place and keep
    // a reference to it. Initialising the tree again would leave that earlier reference dangling.
    FInstancedStruct& ServiceTree() { return Services; }
};
QS_IMPLEMENT_CLASS(UServiceTreeTestStub, "OstraAITests")

// An agent that runs the test's reaction to each event delivered to it.
class UReactingTestStub : public UTestAIStub
{
    QS_CLASS(UReactingTestStub, UTestAIStub)
public:
    // Does not call the parent's version, so the reaction is all that a delivery to this agent
    // does.
    void ReceiveEvent(const FOstraAIEvent& Event) override
    {
        if (React)
        {
            React(Event);
        }
    }
    std::function<void(const FOstraAIEvent&)> React;
};
QS_IMPLEMENT_CLASS(UReactingTestStub, "OstraAITests")

// A service that keeps the tags of the events it hears.
struct FHearingTestService : FOstraAIService
{
    QS_DERIVED_STRUCT(FHearingTestService, FOstraAIService)
    void OnEvent(const FOstraAIEvent& Event) override { Heard.push_back(Event.EventTag); }
    // In the order heard. Tags outside SubscribedEvents are filtered out before OnEvent, so they
    // do not show up here.
    std::vector<FGameplayTag> Heard;
};
QS_IMPLEMENT_STRUCT(FHearingTestService, "OstraAITests")

namespace
{
// GoogleTest builds a new fixture for each test and initialises its members before SetUp, so the
// subsystem and stubs below exist before the switch is turned on.
class AIEventTest : public ::testing::Test
{
protected:
    // At console priority: an engine test before this one leaves the switch set from the console.
    void SetUp() override { FConsoleManager::Get().FindVariable("ov.ai.Subsystem")->Set("1", EConsoleSetBy::Console); }
    // The variable is shared by the whole process, so a value left here would carry over into
    // later tests. FindVariable's result is used directly, so the variable must be registered by
    // then.
    void TearDown() override { FConsoleManager::Get().FindVariable("ov.ai.Subsystem")->ResetToDefault(); }

    // A null recipient makes an event addressed to no stub in particular. The time stamp keeps its
    // default, since processing writes it.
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
    // A null stub subscribes to the tag whoever the recipient is.
    AI->SubscribeToStubEvent(nullptr, TAG_OstraAI_Event_Alarm, Recorder->Delegate());
    // Counts reports, not calls. It starts at 1 for the report made below, outside the handler, so
    // the handler adds ten more and stops at 11.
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
    // Report 1 runs in pass 1 and queues report 2 for pass 2, and so on. Pass 10 runs report 10
    // and queues report 11, but the update ends there, so ten were heard.
    EXPECT_EQ(Recorder->Received.size(), 10u);
    AI->ProcessEvents(2.0f);
    // The eleventh report was kept, not dropped, and opens the next update. Its handler call finds
    // Reports at 11 and queues nothing more.
    EXPECT_EQ(Recorder->Received.size(), 11u);
    AI->ProcessEvents(3.0f);
    EXPECT_EQ(Recorder->Received.size(), 11u);
}

TEST_F(AIEventTest, SubscriptionsMatchTheExactTagAndTheirStub)
{
    UAIEventRecorder* Everyone = NewObject<UAIEventRecorder>();
    AI->SubscribeToStubEvent(Stub, TAG_OstraAI_Event_Combat, Recorder->Delegate());
    AI->SubscribeToStubEvent(nullptr, TAG_OstraAI_Event_Combat, Everyone->Delegate());
    // The casts give the braced list one element type, which it needs to be deduced from a null
    // pointer and two UTestAIStub pointers.
    for (UOstraAIStub* Recipient : {static_cast<UOstraAIStub*>(nullptr), static_cast<UOstraAIStub*>(Stub), static_cast<UOstraAIStub*>(Other)})
    {
        AI->ReportEvent(Event(TAG_OstraAI_Event_Combat, Recipient));
        // Sent beside the shorter tag for each recipient. Neither subscription may hear it,
        // because a subscription to Combat does not cover Combat_Started.
        AI->ReportEvent(Event(TAG_OstraAI_Event_Combat_Started, Recipient));
    }
    AI->ProcessEvents(0.0f);

    using FReceived = std::vector<std::pair<FGameplayTag, UOstraAIStub*>>;
    // Of the six events the stub's subscription hears two: the one addressed to the stub and the
    // one addressed to nobody. The one addressed to Other is held back.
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
        // The handler drops its own subscription while it is being called, so the subsystem must
        // not depend on that record once the call returns.
        AI->UnsubscribeEventById(First);
        // This subscription is next in line for the same event, so it has to be skipped although
        // the walk has already begun.
        AI->UnsubscribeEventById(Second);
        // An id that was never given out; unsubscribing it must change nothing.
        AI->UnsubscribeEventById(Second + 100);
    };
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    // A second event in the same pass: if removal waited for the end of the pass, Recorder would
    // hear two events instead of one.
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    AI->ProcessEvents(0.0f);
    EXPECT_EQ(Recorder->Received.size(), 1u);
    EXPECT_TRUE(Later->Received.empty());

    // Gone for good, and a new subscription takes a new id.
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    AI->ProcessEvents(0.0f);
    EXPECT_EQ(Recorder->Received.size(), 1u);
    // Ids keep rising after a removal, so an old id kept by a caller cannot come to name someone
    // else's subscription.
    EXPECT_GT(AI->SubscribeToStubEvent(nullptr, TAG_OstraAI_Event_Alarm, Later->Delegate()), Second);
}

TEST_F(AIEventTest, AListenerOfTwoTagsKeepsOneHandlerAndItsOwnStateForBoth)
{
    std::vector<int32> Counts;
    // The qualified name calls the subsystem's own version instead of the test double's override.
    // The counter lives inside the handler, so it shows whether both tags share one handler: with
    // a copy for each tag, Alarm, Pain, Alarm would count 1, 1, 2.
    AI->UOstraAISubsystem::RegisterTagListener(nullptr, FGameplayTagContainer::CreateFromArray({FGameplayTag(TAG_OstraAI_Event_Alarm), FGameplayTag(TAG_OstraAI_Event_Pain)}),
                                               [&Counts, Count = 0](const FOstraAIEvent&) mutable { Counts.push_back(++Count); });
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    AI->ReportEvent(Event(TAG_OstraAI_Event_Pain));
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    AI->ProcessEvents(0.0f);
    EXPECT_EQ(Counts, (std::vector<int32>{1, 2, 3}));
}

TEST_F(AIEventTest, AListenerWithAnOwnerHearsEventsOnlyWhileItsOwnerLives)
{
    std::vector<FString> Heard;
    const auto Listen = [&](UObject* Owner, const char* Name) {
        // Name is captured as a pointer, which is fine for the string literals passed here. Heard
        // is captured by reference and must outlive the listeners' last event.
        AI->UOstraAISubsystem::RegisterTagListener(Owner, FGameplayTagContainer(TAG_OstraAI_Event_Alarm), [&Heard, Name](const FOstraAIEvent&) { Heard.push_back(Name); });
    };
    UAIEventRecorder* Marked = NewObject<UAIEventRecorder>();
    UAIEventRecorder* Collected = NewObject<UAIEventRecorder>();
    Listen(Recorder, "live");
    Listen(Marked, "marked");
    Listen(Collected, "collected");
    Listen(Stub, "stub");
    Listen(nullptr, "none");
    // Clears the list first and returns a copy, so each call yields just the names heard for its
    // own single event.
    const auto Dispatch = [&] {
        Heard.clear();
        AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
        AI->ProcessEvents(0.0f);
        return Heard;
    };
    // With all owners alive, listeners are called in the order they registered. The one without an
    // owner takes its turn like the others.
    EXPECT_EQ(Dispatch(), (std::vector<FString>{"live", "marked", "collected", "stub", "none"}));

    // A collected owner's slot may hold a new object by now; a marked one is still there, as garbage.
    Collected->MarkAsGarbage();
    CollectGarbage();
    // Never read: it exists to take the freed slot if the allocator reuses it. A listener that
    // checked its owner by slot alone would then find an object there and wrongly stay live.
    [[maybe_unused]] const UAIEventRecorder* const InItsPlace = NewObject<UAIEventRecorder>();
    // Marked after the collection, not before it, so the object is still in memory when the next
    // event is dispatched.
    Marked->MarkAsGarbage();
    // The order of the remaining listeners is unchanged. The one registered with a null owner has
    // no lifetime to follow and stays.
    EXPECT_EQ(Dispatch(), (std::vector<FString>{"live", "stub", "none"}));
}

TEST_F(AIEventTest, ListenersAddedByAHandlerHearTheSameEventAfterItAndTheHandlerRunsOnUntouched)
{
    // Gathers all that the handler needs behind one pointer, which keeps the handler's capture
    // down to that pointer.
    struct FContext
    {
        UOstraAISubsystem* AI = nullptr;
        std::vector<FString> Heard;
        std::vector<FOstraAITagListenerHandle> Added;
    } Context{AI};
    // A handler small enough to live inside its record, reading its capture after adding enough listeners that its
    // tag's records would have to grow several times.
    AI->UOstraAISubsystem::RegisterTagListener(nullptr, FGameplayTagContainer(TAG_OstraAI_Event_Alarm), [Self = &Context](const FOstraAIEvent&) {
        // Adds twelve listeners on the first event. On the second, Added already holds twelve
        // handles, so the loop adds none and the counts of the two events can be compared.
        for (int32 Index = 0; Self->Added.size() < 12 && Index < 12; ++Index)
        {
            Self->Added.push_back(Self->AI->UOstraAISubsystem::RegisterTagListener(
                nullptr, FGameplayTagContainer(TAG_OstraAI_Event_Alarm), [Self, Index](const FOstraAIEvent&) { Self->Heard.push_back(QS::Printf("added %d", Index)); }));
        }
        // The last one leaves before it is called.
        Self->AI->UOstraAISubsystem::UnregisterTagListener(Self->Added.back());
        // Reads the capture again after the adds and the removal, which works only if the running
        // handler has not been moved or destroyed by them. It is pushed before any added listener
        // is called, so it comes first.
        Self->Heard.push_back("first");
    });
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    AI->ProcessEvents(0.0f);
    // One from the first handler plus eleven of the twelve added: indices 0 to 10 are called,
    // while index 11 was unregistered before the walk reached it.
    ASSERT_EQ(Context.Heard.size(), 12u);
    EXPECT_EQ(Context.Heard.front(), "first");
    EXPECT_EQ(Context.Heard[1], "added 0");
    EXPECT_EQ(Context.Heard.back(), "added 10");

    Context.Heard.clear();
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    AI->ProcessEvents(0.0f);
    // The handler also unregisters the same handle a second time here, and that must not remove
    // another listener.
    EXPECT_EQ(Context.Heard.size(), 12u) << "the first, then the eleven that stayed";
}

TEST_F(AIEventTest, ListenersAddedInAPassOutsideTheWalkOfTheirTagHearItsLaterEventsInThatPass)
{
    UReactingTestStub* Agent = NewObject<UReactingTestStub>();
    std::vector<FString> Heard;
    const auto ListenToPain = [&](const char* Name) {
        AI->UOstraAISubsystem::RegisterTagListener(nullptr, FGameplayTagContainer(TAG_OstraAI_Event_Pain), [&Heard, Name](const FOstraAIEvent&) { Heard.push_back(Name); });
    };
    // Registers for Pain while Alarm's listeners are being walked, so the new listener belongs to
    // a different tag than the walk in progress.
    AI->UOstraAISubsystem::RegisterTagListener(nullptr, FGameplayTagContainer(TAG_OstraAI_Event_Alarm), [&](const FOstraAIEvent&) { ListenToPain("by a handler"); });
    Agent->React = [&](const FOstraAIEvent& Received) {
        // Registers from the agent's own delivery, which is a second place in the pass where no
        // walk of Pain's listeners is under way.
        if (Received.EventTag == TAG_OstraAI_Event_Alarm)
        {
            ListenToPain("by the agent");
        }
    };
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm, Agent));
    // Queued before the pass starts, behind the alarm, so both listeners are registered while this
    // event is still waiting.
    AI->ReportEvent(Event(TAG_OstraAI_Event_Pain));
    AI->ProcessEvents(0.0f);
    // The order also shows that an event's tag listeners run before its recipient's ReceiveEvent.
    EXPECT_EQ(Heard, (std::vector<FString>{"by a handler", "by the agent"}));
}

TEST_F(AIEventTest, AHandlerThatProcessesEventsItselfProcessesNoneAndItsReportWaitsForTheNextPass)
{
    std::vector<FString> Heard;
    AI->UOstraAISubsystem::RegisterTagListener(nullptr, FGameplayTagContainer(TAG_OstraAI_Event_Alarm), [&](const FOstraAIEvent&) {
        Heard.push_back("alarm");
        // True for the first alarm only, because the second one arrives with more entries in
        // Heard. Without this the second alarm would report and process again.
        if (Heard.size() == 1)
        {
            AI->ReportEvent(Event(TAG_OstraAI_Event_Pain));
            // A nested call must return without touching the queue. If it processed, "pain" or the
            // second "alarm" would stand before "processed within".
            AI->ProcessEvents(0.0f);
            Heard.push_back("processed within");
        }
    });
    AI->UOstraAISubsystem::RegisterTagListener(nullptr, FGameplayTagContainer(TAG_OstraAI_Event_Pain), [&](const FOstraAIEvent&) { Heard.push_back("pain"); });
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
    AI->ProcessEvents(0.0f);
    // Both alarms were queued before the pass, so both run in it. The pain reported from inside
    // the first alarm comes after them, in the next pass of the same ProcessEvents call.
    EXPECT_EQ(Heard, (std::vector<FString>{"alarm", "processed within", "alarm", "pain"}));
}

TEST_F(AIEventTest, EventsOfManyTagsReachTheirOwnListenersAlsoAfterOthersLeave)
{
    constexpr int32 NumTags = 40;
    std::vector<FGameplayTag> Tags;
    for (int32 Index = 0; Index < NumTags; ++Index)
    {
        // Tags go into the process-wide manager and stay there after the test, so the names carry
        // their own prefix to keep clear of real tags.
        Tags.push_back(UGameplayTagsManager::Get().AddTag(QS::Printf("Tests.AIEvent.Many%d", Index), "", EGameplayTagSourceType::Native, FName("AIEventTests")));
    }
    std::vector<int32> Heard;
    std::vector<FOstraAITagListenerHandle> Handles;
    for (int32 Index = 0; Index < NumTags; ++Index)
    {
        // Each tag gets a listener that reports its own index, so an event that reaches the wrong
        // tag's listener shows up as a wrong number.
        Handles.push_back(AI->UOstraAISubsystem::RegisterTagListener(nullptr, FGameplayTagContainer(Tags[size_t(Index)]),
                                                                     [&Heard, Index](const FOstraAIEvent&) { Heard.push_back(Index); }));
    }
    const auto ReportAll = [&] {
        Heard.clear();
        for (const FGameplayTag& Tag : Tags)
        {
            AI->ReportEvent(Event(Tag));
        }
        // A tag that has no listener here. It must reach none of the forty, in the full set and
        // again after half have left.
        AI->ReportEvent(Event(TAG_OstraAI_Event_Alarm));
        AI->ProcessEvents(0.0f);
    };
    ReportAll();
    std::vector<int32> Expected(NumTags);
    std::iota(Expected.begin(), Expected.end(), 0);
    // Events run in the order they were reported, so the forty indices come back as 0 to 39.
    EXPECT_EQ(Heard, Expected);

    // Every other tag loses its listener; the tags left are found in their new places.
    for (int32 Index = 0; Index < NumTags; Index += 2)
    {
        AI->UOstraAISubsystem::UnregisterTagListener(Handles[size_t(Index)]);
    }
    ReportAll();
    // Removing 0, 2, up to 38 leaves the twenty odd indices, still in ascending order.
    std::erase_if(Expected, [](int32 Index) { return Index % 2 == 0; });
    EXPECT_EQ(Heard, Expected);
}

TEST_F(AIEventTest, QueuedEventsAreObservedAtOnceStampedWhenProcessedAndDeliveredToTheirRecipient)
{
    std::vector<FGameplayTag> Observed;
    // Runs inside ReportEvent, before any processing, which is why the list can be compared ahead
    // of ProcessEvents.
    AI->OnEventReported.AddLambda([&](const FOstraAIEvent& Reported) { Observed.push_back(Reported.EventTag); });
    AI->SubscribeToStubEvent(nullptr, TAG_OstraAI_Event_Pain, Recorder->Delegate());

    FOstraAIEvent Broken = Event(TAG_OstraAI_Event_Pain, Stub);
    Broken.Payload.InitializeAs<FBrokenTestPayload>();
    AI->ReportEvent(Broken);
    FOstraAIEvent Sound = Event(TAG_OstraAI_Event_Pain, Other);
    // Deliberately different from the time passed to ProcessEvents, so the check below tells a
    // stamp made in processing from one kept from the sender.
    Sound.TimeStamp = 7.0f;
    Sound.Payload = FInstancedStruct::Make(FOstraAI_Bool_Payload());
    AI->ReportEvent(Sound);
    // The event is made without a recipient; the call addresses it to the stub.
    AI->UOstraAISubsystem::ReportEventToStub(Stub, Event(TAG_OstraAI_Event_Death));
    // The event with the broken payload is in the list too: observers hear it, and it is dropped
    // later, when the queue is processed.
    EXPECT_EQ(Observed, (std::vector<FGameplayTag>{TAG_OstraAI_Event_Pain, TAG_OstraAI_Event_Pain, TAG_OstraAI_Event_Death}));
    EXPECT_TRUE(Stub->ReceivedEvents.empty());

    AI->ProcessEvents(4.5f);
    // The broken payload reaches no one.
    EXPECT_EQ(Recorder->Received.size(), 1u);
    ASSERT_EQ(Other->ReceivedEvents.size(), 1u);
    EXPECT_EQ(Other->ReceivedEvents[0].TimeStamp, 4.5f);
    // Two events were addressed to this stub, and the one with the broken payload was not
    // delivered.
    ASSERT_EQ(Stub->ReceivedEvents.size(), 1u);
    EXPECT_EQ(Stub->ReceivedEvents[0].EventTag, TAG_OstraAI_Event_Death.GetTag());
}

TEST_F(AIEventTest, EachAgentHearsItsEventsThroughItsOwnClassesDeliveryWhicheverAgentHeardTheOneBefore)
{
    auto* Plain = NewObject<UServiceTreeTestStub>();
    // The reference points into the agent's tree, so what the service hears during processing can
    // be read from it at the end.
    FHearingTestService& Service = Plain->ServiceTree().InitializeAs<FHearingTestService>();
    Service.bRunning = true;
    Service.SubscribedEvents.AddTag(TAG_OstraAI_Event_Pain);
    Service.SubscribedEvents.AddTag(TAG_OstraAI_Event_Alarm);
    // The question is asked of a class, not of an object. A class that does not override the
    // delivery answers true, as does the base class itself.
    EXPECT_TRUE(UOstraAIStub::KeepsOwnReceiveEvent(UServiceTreeTestStub::StaticClass()));
    EXPECT_TRUE(UOstraAIStub::KeepsOwnReceiveEvent(UOstraAIStub::StaticClass()));
    EXPECT_FALSE(UOstraAIStub::KeepsOwnReceiveEvent(UTestAIStub::StaticClass())) << "the double overrides it";

    // The double, which overrides the delivery, in turns with an agent that keeps it: after each other and twice
    // running, in one pass and in the next.
    const std::vector<std::pair<UOstraAIStub*, FGameplayTag>> Reports = {
        {Plain, TAG_OstraAI_Event_Pain}, {Stub, TAG_OstraAI_Event_Alarm},  {Plain, TAG_OstraAI_Event_Alarm}, {Plain, TAG_OstraAI_Event_Pain},
        {Stub, TAG_OstraAI_Event_Pain},  {Stub, TAG_OstraAI_Event_Death},  {Plain, TAG_OstraAI_Event_Death}, {Plain, TAG_OstraAI_Event_Alarm}};
    std::vector<FGameplayTag> ToPlain;
    std::vector<FGameplayTag> ToDouble;
    for (size_t Pass = 0; Pass < 2; ++Pass)
    {
        for (const auto& [Recipient, Tag] : Reports)
        {
            AI->ReportEvent(Event(Tag, Recipient));
            // The double keeps whatever is delivered to it, so Death counts here, while Plain's
            // service has not subscribed to it.
            if (Recipient == Stub)
            {
                ToDouble.push_back(Tag);
            }
            else if (Tag != TAG_OstraAI_Event_Death)
            {
                ToPlain.push_back(Tag);
            }
        }
        AI->ProcessEvents(1.0f);
    }
    EXPECT_EQ(Service.Heard, ToPlain) << "its service hears the tags it subscribed to";
    std::vector<FGameplayTag> DoubleHeard;
    for (const FOstraAIEvent& Received : Stub->ReceivedEvents)
    {
        DoubleHeard.push_back(Received.EventTag);
    }
    EXPECT_EQ(DoubleHeard, ToDouble);
}

TEST_F(AIEventTest, EachQueuedEventKeepsItsOwnPayloadAmongEventsWithoutOne)
{
    const auto WithPayload = [this](bool bValue) {
        FOstraAIEvent Result = Event(TAG_OstraAI_Event_Pain);
        FOstraAI_Bool_Payload Payload;
        Payload.Value = bValue;
        Result.Payload = FInstancedStruct::Make(Payload);
        return Result;
    };
    // What each event carried: nothing, or its payload's value.
    std::vector<std::optional<bool>> Heard;
    AI->UOstraAISubsystem::RegisterTagListener(nullptr, FGameplayTagContainer(TAG_OstraAI_Event_Pain), [&](const FOstraAIEvent& Received) {
        // Null when the event carries no payload, which separates an empty event from one whose
        // payload holds false.
        const FOstraAI_Bool_Payload* Payload = Received.Payload.GetPtr<FOstraAI_Bool_Payload>();
        Heard.push_back(Payload ? std::optional<bool>(Payload->Value) : std::nullopt);
        // Reports two more events while the pass is running, with three of its events still to
        // come. One has no payload and one has false, so a payload mixed up between the passes
        // would show.
        if (Heard.size() == 2)
        {
            AI->ReportEvent(Event(TAG_OstraAI_Event_Pain));
            AI->ReportEvent(WithPayload(false));
        }
    });
    AI->ReportEvent(Event(TAG_OstraAI_Event_Pain));
    AI->ReportEvent(WithPayload(true));
    AI->ReportEvent(WithPayload(false));
    AI->ReportEvent(Event(TAG_OstraAI_Event_Pain));
    AI->ReportEvent(WithPayload(true));
    AI->ProcessEvents(0.0f);
    // The first five entries are the events queued beforehand. The last two, empty and false, are
    // the reports made during the second event, heard in the next pass.
    EXPECT_EQ(Heard, (std::vector<std::optional<bool>>{std::nullopt, true, false, std::nullopt, true, std::nullopt, false}));
}

TEST_F(AIEventTest, AnEventMovedToAStubIsQueuedWithTheSendersPayloadAndAKeptOneIsCopied)
{
    // Addressed to Other on purpose: ReportEventToStub has to replace that recipient with the stub
    // it is given.
    const auto Made = [this](const FGameplayTag& Tag) {
        FOstraAIEvent Result = Event(Tag, Other);
        Result.TimeStamp = 3.0f;
        Result.Payload = FInstancedStruct::Make(FOstraAI_Bool_Payload());
        return Result;
    };
    // Both queues grown first: what is left to count is the event's own copy.
    for (int32 Pass = 0; Pass < 2; ++Pass)
    {
        // Four events in each pass leave room for the two queued later, so growth of the queue
        // adds nothing to the count.
        for (int32 Index = 0; Index < 4; ++Index)
        {
            AI->UOstraAISubsystem::ReportEventToStub(Stub, Made(TAG_OstraAI_Event_Pain));
        }
        AI->ProcessEvents(1.0f);
    }
    Stub->ReceivedEvents.clear();
    FOstraAIEvent Moved = Made(TAG_OstraAI_Event_Death);
    FOstraAIEvent Kept = Made(TAG_OstraAI_Event_Death);
    // The address of the payload's memory is its identity: it stays the same through a move, while
    // a copy gets memory of its own.
    const void* MovedPayload = Moved.Payload.GetMemory();
    const void* KeptPayload = Kept.Payload.GetMemory();
    uint64 MovedCost = 0;
    {
        const QSAllocationCounter::FScope Scope;
        AI->UOstraAISubsystem::ReportEventToStub(Stub, std::move(Moved));
        // Read inside the scope and kept, so the checks that follow are not counted.
        MovedCost = Scope.ThisThread();
    }
    AI->UOstraAISubsystem::ReportEventToStub(Stub, Kept);
    EXPECT_EQ(MovedCost, 0u);
    EXPECT_EQ(Kept.Payload.GetMemory(), KeptPayload);
    // The recipient is replaced in the queued copy only, so the sender can go on using its event.
    EXPECT_EQ(Kept.Recipient.Get(), Other) << "the sender's event is left as it was";

    // A listener hears the queued events themselves (the service's own listeners, not the double's).
    std::vector<const void*> Queued;
    const FOstraAITagListenerHandle Listener = AI->UOstraAISubsystem::RegisterTagListener(
        nullptr, FGameplayTagContainer(TAG_OstraAI_Event_Death), [&Queued](const FOstraAIEvent& Event) { Queued.push_back(Event.Payload.GetMemory()); });
    AI->ProcessEvents(2.0f);
    AI->UOstraAISubsystem::UnregisterTagListener(Listener);
    ASSERT_EQ(Queued.size(), 2u);
    EXPECT_EQ(Queued[0], MovedPayload) << "the sender's payload itself";
    EXPECT_NE(Queued[1], KeptPayload) << "a copy";
    ASSERT_EQ(Stub->ReceivedEvents.size(), 2u) << "both addressed to the stub";
    for (const FOstraAIEvent& Received : Stub->ReceivedEvents)
    {
        EXPECT_TRUE(Received.Payload.GetPtr<FOstraAI_Bool_Payload>());
        EXPECT_EQ(Received.TimeStamp, 2.0f);
    }
    // Nothing went to the recipient the sender had written into the events.
    EXPECT_TRUE(Other->ReceivedEvents.empty());
}

TEST_F(AIEventTest, AMovedEventIsQueuedWithItsPayloadAndAnObserverThatReportsAgainSeesItWhole)
{
    // Each observed event reports another until the queue has grown past several reallocations.
    std::vector<bool> ObservedValues;
    AI->OnEventReported.AddLambda([&](const FOstraAIEvent& Reported) {
        const FOstraAI_Bool_Payload* Payload = Reported.Payload.GetPtr<FOstraAI_Bool_Payload>();
        // Stored before the nested report, so the list follows the order in which events were
        // observed. It also stops the recursion: each observed event adds one value, and the
        // fortieth reports nothing more.
        ObservedValues.push_back(Payload && Payload->Value);
        if (ObservedValues.size() < 40)
        {
            FOstraAIEvent Again = Event(TAG_OstraAI_Event_Pain, Stub);
            FOstraAI_Bool_Payload Value;
            // With one value stored this gives false, with two it gives true, so the values
            // alternate after the first true. An event queued one place off would fail the
            // comparison.
            Value.Value = ObservedValues.size() % 2 == 0;
            Again.Payload = FInstancedStruct::Make(Value);
            AI->ReportEvent(std::move(Again));
        }
    });
    FOstraAIEvent First = Event(TAG_OstraAI_Event_Pain, Stub);
    FOstraAI_Bool_Payload Value;
    Value.Value = true;
    First.Payload = FInstancedStruct::Make(Value);
    AI->ReportEvent(std::move(First));
    // All forty are observed before the outer ReportEvent returns, since each report runs nested
    // inside the observer of the one before.
    ASSERT_EQ(ObservedValues.size(), 40u);
    AI->ProcessEvents(1.0f);
    ASSERT_EQ(Stub->ReceivedEvents.size(), 40u);
    for (size_t Index = 0; Index < 40; ++Index)
    {
        const FOstraAI_Bool_Payload* Received = Stub->ReceivedEvents[Index].Payload.GetPtr<FOstraAI_Bool_Payload>();
        ASSERT_TRUE(Received) << Index;
        // The order holds only if an event joins the queue before its observers run. Otherwise the
        // innermost report would be queued first and the order reversed.
        EXPECT_EQ(Received->Value, ObservedValues[Index]) << "queued in the order observed, payload intact: " << Index;
    }
    EXPECT_TRUE(ObservedValues[0]);
}

TEST_F(AIEventTest, WithTheSwitchOffNothingIsQueued)
{
    FConsoleManager::Get().FindVariable("ov.ai.Subsystem")->Set("0", EConsoleSetBy::Console);
    int32 Observed = 0;
    AI->OnEventReported.AddLambda([&](const FOstraAIEvent&) { ++Observed; });
    AI->ReportEvent(Event(TAG_OstraAI_Event_Pain, Stub));
    AI->SendEvent(Stub, TAG_OstraAI_Event_Pain, FInstancedStruct());
    // Turned on again before processing, so that an event queued in spite of the switch would be
    // delivered and fail the test.
    FConsoleManager::Get().FindVariable("ov.ai.Subsystem")->Set("1", EConsoleSetBy::Console);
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
        // Runs first because it turns on the switch, without which no report would be queued.
        AIEventTest::SetUp();
        Stub->Board = NewObject<UTestAIBoard>(Stub);
        Other->Board = NewObject<UTestAIBoard>(Other);
        Player->Id = 1;
        Player->Board = NewObject<UTestAIBoard>(Player);
        // Also sees the events that the subsystem reports by itself during processing, which is
        // how the tests find the follow-up events.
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
        // Emptied for each round, so the second round cannot pass on the record left by the first.
        Stub->Board->RecentEvents.MyAttackWasDefended = FOstraAIEvent();
        FOstraAIEvent Reported = Event(TAG_OstraAI_Event_AttackDefended, Recipient);
        Reported.Payload = FInstancedStruct::Make(Defended);
        AI->ReportEvent(Reported);
        AI->ProcessEvents(2.0f);

        // The payload names the attacker, and the attacker's board is written in both rounds, also
        // when the event is addressed to the defender.
        EXPECT_EQ(Stub->Board->RecentEvents.MyAttackWasDefended.EventTag, TAG_OstraAI_Event_AttackDefended.GetTag());
        EXPECT_EQ(Stub->Board->RecentEvents.MyAttackWasDefended.TimeStamp, 2.0f);
        using FQueued = std::vector<std::pair<FGameplayTag, UOstraAIStub*>>;
        if (Recipient == Stub)
        {
            // The reported event comes first, then one outcome for each side, reported while it
            // was processed. The round for the defender adds neither, so telling both sides of one
            // attack gives a single pair of outcomes.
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
    // The started attack's payload is filled with an attacker only, so the one under attack is
    // found through the target on the attacker's board.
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
    // The hit adds no second entry: an attack is recorded when it starts.
    ASSERT_EQ(Attacker.RecentAttacks.size(), 1u);
    EXPECT_EQ(Attacker.RecentAttacks[0].StartTime, 3.0);
    EXPECT_EQ(Attacker.LastAttackCombatPose, TAG_OstraAI_CharacterPose_Right.GetTag());
    EXPECT_EQ(Stub->Board->RecentEvents.MyAttackHitEnemy.EventTag, TAG_OstraAI_Event_AttackHit.GetTag());
    const UOstraAIBoard& Target = *Other->Board;
    EXPECT_EQ(Target.RecentEvents.AttackStartedAgainstMe.EventTag, TAG_OstraAI_Event_AttackStarted.GetTag());
    EXPECT_EQ(Target.RecentEvents.AttackHitMe.EventTag, TAG_OstraAI_Event_AttackHit.GetTag());
    EXPECT_EQ(Target.Combat.RecentAttacker.Get(), Stub);
    EXPECT_EQ(Target.Combat.RecentDamager.Get(), Stub);
    // Neither event was given a recipient. The start of the attack is still passed on to the
    // target, while the hit changes the boards without being delivered.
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
        // Cleared for each case, since the first one sets it to 5 and the others expect it to stay
        // at 0.
        AI->LastTimePlayerKilledCivilian = 0.0f;
        Stub->Tags = Case.bCivilian ? FGameplayTagContainer(TAG_OstraAI_Def_IsCivilian) : FGameplayTagContainer();
        FOstraAI_AttackHit_Payload Hit;
        Hit.Attacker = Case.LastAttacker;
        // The hit is written straight into the board's record, which is where the last attacker is
        // looked up when the death is processed.
        Stub->Board->RecentEvents.AttackHitMe.Payload = FInstancedStruct::Make(Hit);
        AI->ReportEvent(Event(TAG_OstraAI_Event_Death, Stub));
        AI->ProcessEvents(5.0f);
        EXPECT_EQ(AI->LastTimePlayerKilledCivilian, Case.Expected);
    }
}
} // namespace
