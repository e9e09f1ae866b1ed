/*
 * Checks the order and reach of event delivery on the event bus, and the behaviour tree nodes that
 * send events to it. A sent event goes first to the listeners of its exact class, newest first,
 * and then to the any-event delegate; the bus tests log both into one list, so the order between
 * them is checked too. Several tests change the listeners or send again from inside a callback,
 * which pins down that a running send keeps the listeners it started with. The node tests put a
 * bus and a behaviour tree on one AI controller and record the events that arrive there.
 */
#include "EventBus/BTDecorator_SendEvent.h"
#include "EventBus/BTTask_SendEvent.h"
#include "EventBus/EventBusComponent.h"
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
class UTestParentEvent : public UBaseEvent
{
    QS_CLASS(UTestParentEvent, UBaseEvent)
public:
    int32 Payload = 0;
};

// Derives from the other test event, so tests can show that delivery goes by exact class and not
// by inheritance.
class UTestChildEvent : public UTestParentEvent
{
    QS_CLASS(UTestChildEvent, UTestParentEvent)
};

// More classes, so that finding a class's listeners is tried among several.
class UTestEventC : public UBaseEvent
{
    QS_CLASS(UTestEventC, UBaseEvent)
};
class UTestEventD : public UBaseEvent
{
    QS_CLASS(UTestEventD, UBaseEvent)
};
class UTestEventE : public UBaseEvent
{
    QS_CLASS(UTestEventE, UBaseEvent)
};

class EventBusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Owner = NewObject<AActor>();
        Bus = NewObject<UEventBusComponent>(Owner);
        Parent = NewObject<UTestParentEvent>();
        Child = NewObject<UTestChildEvent>();
        // Bound for every test, so each expected list ends a send with an "any:" entry, even when
        // the event's class has no listeners. Class names are logged without their leading U.
        Bus->OnAnyEventReceived.AddLambda([this](UBaseEvent* Event) { Heard.push_back("any:" + Event->GetClass()->GetName()); });
    }
    void TearDown() override
    {
        // Objects from NewObject stay until a collection, so they are marked and collected here to
        // keep them out of the next test. The casts give the list a single element type.
        for (UObject* Object : {static_cast<UObject*>(Owner), static_cast<UObject*>(Parent), static_cast<UObject*>(Child)})
        {
            Object->MarkAsGarbage();
        }
        CollectGarbage();
    }
    template <typename TEvent>
    FDelegateHandle Listen(const FString& Name)
    {
        // A plain lambda belongs to no object, so it stays bound until its handle is unregistered
        // or the bus goes.
        return Bus->RegisterListener<TEvent>(FEventBusListener::CreateLambda([this, Name](UBaseEvent*) { Heard.push_back(Name); }));
    }

    AActor* Owner = nullptr;
    UEventBusComponent* Bus = nullptr;
    UTestParentEvent* Parent = nullptr;
    UTestChildEvent* Child = nullptr;
    std::vector<FString> Heard;
};
} // namespace

QS_IMPLEMENT_CLASS(UTestParentEvent, "VantrelSystemTests")
QS_IMPLEMENT_CLASS(UTestChildEvent, "VantrelSystemTests")
QS_IMPLEMENT_CLASS(UTestEventC, "VantrelSystemTests")
QS_IMPLEMENT_CLASS(UTestEventD, "VantrelSystemTests")
QS_IMPLEMENT_CLASS(UTestEventE, "VantrelSystemTests")

TEST_F(EventBusTest, DeliversToTheExactClassNewestFirstThenToAnyEvent)
{
    Listen<UTestParentEvent>("first");
    Listen<UTestParentEvent>("second");
    Bus->SendEvent(Parent);
    EXPECT_EQ(Heard, (std::vector<FString>{"second", "first", "any:TestParentEvent"}));
}

TEST_F(EventBusTest, ListenersOfAParentClassDoNotHearSubclassEvents)
{
    Listen<UTestParentEvent>("parent");
    Bus->SendEvent(Child);
    EXPECT_EQ(Heard, (std::vector<FString>{"any:TestChildEvent"}));
}

TEST_F(EventBusTest, EachOfManyClassesReachesOnlyItsOwnListenersAsClassesComeAndGo)
{
    UBaseEvent* Events[] = {Parent, Child, NewObject<UTestEventC>(), NewObject<UTestEventD>(), NewObject<UTestEventE>()};
    // Clears the log and sends one event of each class in a fixed order, so each result shows the
    // current listeners alone.
    auto SendAll = [this, &Events] {
        Heard.clear();
        for (UBaseEvent* Event : Events)
        {
            Bus->SendEvent(Event);
        }
        return Heard;
    };
    // The classes are registered in another order than they are sent, so a lookup that went by
    // position would reach the wrong listeners.
    const FDelegateHandle C = Listen<UTestEventC>("C");
    Listen<UTestParentEvent>("Parent");
    Listen<UTestEventE>("E");
    // From here on Child names this handle and hides the fixture's event, which the Events array
    // already holds.
    const FDelegateHandle Child = Listen<UTestChildEvent>("Child");
    Listen<UTestEventD>("D");
    EXPECT_EQ(SendAll(), (std::vector<FString>{"Parent", "any:TestParentEvent", "Child", "any:TestChildEvent", "C", "any:TestEventC", "D",
                                               "any:TestEventD", "E", "any:TestEventE"}));
    // Removes the last listener of two classes, one registered first and one between others. The
    // remaining classes must still be found.
    Bus->UnregisterListener<UTestEventC>(C);
    Bus->UnregisterListener<UTestChildEvent>(Child);
    EXPECT_EQ(SendAll(), (std::vector<FString>{"Parent", "any:TestParentEvent", "any:TestChildEvent", "any:TestEventC", "D", "any:TestEventD", "E",
                                               "any:TestEventE"}));
    // A class that lost all its listeners can be registered again and is found as before.
    Listen<UTestEventC>("C again");
    EXPECT_EQ(SendAll(), (std::vector<FString>{"Parent", "any:TestParentEvent", "any:TestChildEvent", "C again", "any:TestEventC", "D",
                                               "any:TestEventD", "E", "any:TestEventE"}));
    // Only the events made in this test are marked here, as TearDown takes care of Parent and
    // Child.
    for (UBaseEvent* Event : {Events[2], Events[3], Events[4]})
    {
        Event->MarkAsGarbage();
    }
}

TEST_F(EventBusTest, ANullEventReachesNobody)
{
    Listen<UTestParentEvent>("parent");
    // Not even the any-event delegate is called, which matters because the fixture's lambda
    // dereferences the event.
    Bus->SendEvent(nullptr);
    EXPECT_TRUE(Heard.empty());
}

TEST_F(EventBusTest, AListenerRemovedDuringASendIsStillCalledByThatSendOnly)
{
    FDelegateHandle Victim = Listen<UTestParentEvent>("victim");
    // Registered after the victim and so called before it, which puts the removal ahead of the
    // victim's turn in the same send.
    Bus->RegisterListener<UTestParentEvent>(FEventBusListener::CreateLambda([this, &Victim](UBaseEvent*) {
        Heard.push_back("remover");
        Bus->UnregisterListener<UTestParentEvent>(Victim);
    }));
    Bus->SendEvent(Parent);
    EXPECT_EQ(Heard, (std::vector<FString>{"remover", "victim", "any:TestParentEvent"}));
    Heard.clear();
    Bus->SendEvent(Parent);
    EXPECT_EQ(Heard, (std::vector<FString>{"remover", "any:TestParentEvent"}));
}

TEST_F(EventBusTest, ASendGoesOnToTheEndWhenItsFirstListenerRemovesTheWholeClass)
{
    const FDelegateHandle Older = Listen<UTestParentEvent>("older");
    // Declared before the registration because the lambda needs its own handle. The capture by
    // reference sees the value assigned once RegisterListener has returned.
    FDelegateHandle Newest;
    Newest = Bus->RegisterListener<UTestParentEvent>(FEventBusListener::CreateLambda([this, &Older, &Newest](UBaseEvent*) {
        Heard.push_back("newest");
        Bus->UnregisterListener<UTestParentEvent>(Newest);
        Bus->UnregisterListener<UTestParentEvent>(Older);
    }));
    Bus->SendEvent(Parent);
    EXPECT_EQ(Heard, (std::vector<FString>{"newest", "older", "any:TestParentEvent"}));
    // The removal itself takes effect at once; only the send already under way still reached the
    // older listener.
    EXPECT_EQ(Bus->NumListeners(UTestParentEvent::StaticClass()), 0);
    Heard.clear();
    Bus->SendEvent(Parent);
    EXPECT_EQ(Heard, (std::vector<FString>{"any:TestParentEvent"}));
}

TEST_F(EventBusTest, AListenerAddedDuringASendIsFirstCalledByTheNext)
{
    bool bAdded = false;
    Bus->RegisterListener<UTestParentEvent>(FEventBusListener::CreateLambda([this, &bAdded](UBaseEvent*) {
        Heard.push_back("adder");
        // Without this flag the second send would add another "late" listener.
        if (!bAdded)
        {
            bAdded = true;
            Listen<UTestParentEvent>("late");
        }
    }));
    Bus->SendEvent(Parent);
    EXPECT_EQ(Heard, (std::vector<FString>{"adder", "any:TestParentEvent"}));
    Heard.clear();
    Bus->SendEvent(Parent);
    // The late listener is now the newest, so it comes before the one that added it.
    EXPECT_EQ(Heard, (std::vector<FString>{"late", "adder", "any:TestParentEvent"}));
}

TEST_F(EventBusTest, ASendFromInsideAListenerIsDeliveredBeforeTheOuterSendGoesOn)
{
    // Registered first and so called last, which leaves it waiting while the nested send runs.
    Listen<UTestParentEvent>("outer-last");
    Bus->RegisterListener<UTestParentEvent>(FEventBusListener::CreateLambda([this](UBaseEvent*) {
        Heard.push_back("outer-first");
        Bus->SendEvent(Child);
    }));
    Listen<UTestChildEvent>("inner");
    Bus->SendEvent(Parent);
    // The nested send runs to its own any-event call before the outer one reaches its remaining
    // listener.
    EXPECT_EQ(Heard, (std::vector<FString>{"outer-first", "inner", "any:TestChildEvent", "outer-last", "any:TestParentEvent"}));
}

TEST_F(EventBusTest, UnknownHandlesAndClassesUnregisterNothing)
{
    Listen<UTestParentEvent>("parent");
    // Tries an unset handle, a handle that was never registered, and a class that has no listeners
    // at all.
    Bus->UnregisterListener<UTestParentEvent>(FDelegateHandle());
    Bus->UnregisterListener<UTestParentEvent>(FDelegateHandle::Generate());
    Bus->UnregisterListener<UTestChildEvent>(FDelegateHandle::Generate());
    EXPECT_EQ(Bus->NumListeners(UTestParentEvent::StaticClass()), 1);
    Bus->SendEvent(Parent);
    EXPECT_EQ(Heard, (std::vector<FString>{"parent", "any:TestParentEvent"}));
}

TEST_F(EventBusTest, ASendStartedInsideAListenerSeesTheChangesMadeBeforeIt)
{
    const FDelegateHandle Victim = Listen<UTestParentEvent>("victim");
    bool bChanged = false;
    Bus->RegisterListener<UTestParentEvent>(FEventBusListener::CreateLambda([this, &Victim, &bChanged](UBaseEvent*) {
        Heard.push_back("changer");
        // Lets only the first call change the listeners and send, which also ends the recursion:
        // the nested send calls this listener again.
        if (!bChanged)
        {
            bChanged = true;
            Bus->UnregisterListener<UTestParentEvent>(Victim);
            Listen<UTestParentEvent>("late");
            Bus->SendEvent(Parent);
        }
    }));
    Bus->SendEvent(Parent);
    // The nested send uses the changed list: late, changer, any. The outer send then goes on with
    // the list it started with, so it still calls the victim and never calls the late listener.
    EXPECT_EQ(Heard, (std::vector<FString>{"changer", "late", "changer", "any:TestParentEvent", "victim", "any:TestParentEvent"}));
}

TEST_F(EventBusTest, AListenerWhoseObjectIsGoneIsSkipped)
{
    AActor* Listener = NewObject<AActor>();
    auto Shared = std::make_shared<int32>(0);
    Bus->RegisterListener<UTestParentEvent>(FEventBusListener::CreateWeakLambda(Listener, [this](UBaseEvent*) { Heard.push_back("object"); }));
    Listen<UTestParentEvent>("unowned");
    // Counts its calls instead of logging, so it leaves no entry in Heard although it is the
    // newest and runs first.
    Bus->RegisterListener<UTestParentEvent>(FEventBusListener::CreateSP(Shared, [](int32* Count, UBaseEvent*) { ++*Count; }));
    Bus->SendEvent(Parent);
    EXPECT_EQ(Heard, (std::vector<FString>{"unowned", "object", "any:TestParentEvent"}));
    EXPECT_EQ(*Shared, 1);

    Heard.clear();
    // The object is only marked and not yet collected, so the listener must be skipped from the
    // mark onwards.
    Listener->MarkAsGarbage();
    // Watches the counter without owning it. Once Shared is reset, it has expired only if the bus
    // holds no strong reference.
    std::weak_ptr<int32> Released = Shared;
    Shared.reset();
    Bus->SendEvent(Parent);
    EXPECT_EQ(Heard, (std::vector<FString>{"unowned", "any:TestParentEvent"}));
    EXPECT_TRUE(Released.expired());
    CollectGarbage();
}

namespace
{
class SendEventNodeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Controller = NewObject<AAIController>();
        Tree = NewObject<UBehaviorTreeComponent>(Controller);
        // Both components are added to the controller's owned components, where a node that starts
        // from the tree can find the bus through the tree's owner.
        Controller->AddOwnedComponent(Tree);
        Bus = NewObject<UEventBusComponent>(Controller);
        Controller->AddOwnedComponent(Bus);
        // Stores the pointers themselves, so a test can check that the very same event object
        // arrived and not a copy.
        Bus->OnAnyEventReceived.AddLambda([this](UBaseEvent* Event) { Received.push_back(Event); });
        Event = NewObject<UTestParentEvent>();
    }
    void TearDown() override
    {
        Controller->MarkAsGarbage();
        Event->MarkAsGarbage();
        CollectGarbage();
    }
    AAIController* Controller = nullptr;
    UBehaviorTreeComponent* Tree = nullptr;
    UEventBusComponent* Bus = nullptr;
    UTestParentEvent* Event = nullptr;
    std::vector<UBaseEvent*> Received;
};
} // namespace

TEST_F(SendEventNodeTest, TheTaskSendsItsEventToTheControllersBusAndSucceeds)
{
    auto* Task = NewObject<UBTTask_SendEvent>(Controller);
    Task->Event = Event;
    EXPECT_EQ(Task->ExecuteTask(*Tree, nullptr), EBTNodeResult::Succeeded);
    EXPECT_EQ(Received, (std::vector<UBaseEvent*>{Event}));
    EXPECT_EQ(Task->NodeName, "Send Event");
    EXPECT_FALSE(Task->bNotifyTick);
}

TEST_F(SendEventNodeTest, TheTaskSucceedsWithoutAnEventOrAController)
{
    auto* Task = NewObject<UBTTask_SendEvent>(Controller);
    // The event is still unset here, and the task succeeds without sending anything.
    EXPECT_EQ(Task->ExecuteTask(*Tree, nullptr), EBTNodeResult::Succeeded);
    EXPECT_TRUE(Received.empty());

    // A tree owned by a plain actor has no AI controller. The event is set this time, so only the
    // missing controller can hold the send back.
    AActor* NotAController = NewObject<AActor>();
    auto* OrphanTree = NewObject<UBehaviorTreeComponent>(NotAController);
    Task->Event = Event;
    EXPECT_EQ(Task->ExecuteTask(*OrphanTree, nullptr), EBTNodeResult::Succeeded);
    EXPECT_TRUE(Received.empty());
    // Only marked here, as the collection in TearDown does the rest.
    NotAController->MarkAsGarbage();
}

TEST_F(SendEventNodeTest, TheDecoratorSendsOnlyOnTheTransitionItsModeNames)
{
    auto* Decorator = NewObject<UBTDecorator_SendEvent>(Controller);
    Decorator->Event = Event;
    EXPECT_TRUE(Decorator->bNotifyActivation);
    EXPECT_TRUE(Decorator->bNotifyDeactivation);
    // The decorator's condition holds even without node memory, so it sends events without
    // blocking its branch.
    EXPECT_TRUE(Decorator->CalculateRawConditionValue(*Tree, nullptr));
    FBehaviorTreeSearchData Search(*Tree);

    // Each case gives a mode and the number of events expected from one activation and from one
    // deactivation.
    struct FCase
    {
        ESendEventDecoratorMode Mode;
        size_t OnActivation;
        size_t OnDeactivation;
    };
    for (const FCase& Case : {FCase{ESendEventDecoratorMode::None, 0, 0}, FCase{ESendEventDecoratorMode::OnActivation, 1, 0},
                              FCase{ESendEventDecoratorMode::OnDeactivation, 0, 1}})
    {
        Decorator->Mode = Case.Mode;
        Received.clear();
        Decorator->OnNodeActivation(Search);
        EXPECT_EQ(Received.size(), Case.OnActivation) << int(Case.Mode);
        Received.clear();
        // Deactivates with both results to show that the outcome does not matter, hence the factor
        // of two below: OnDeactivation expects 2 * 1 = 2 events, the other modes none.
        Decorator->OnNodeDeactivation(Search, EBTNodeResult::Succeeded);
        Decorator->OnNodeDeactivation(Search, EBTNodeResult::Failed);
        EXPECT_EQ(Received.size(), 2 * Case.OnDeactivation) << int(Case.Mode);
    }
}
