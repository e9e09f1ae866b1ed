// The binding step of a quest condition's wait utility over a test component held in a fixed member of a test actor:
// the objects that stop the visit, and the records kept for the components bound in turn.
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/ActorComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestComponentEventWait.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// The wait is instantiated on this class and on the address of its OnSignal member, so the
// delegate's signature must agree with the int32 handlers the tests create.
class UWaitTestComponent : public UActorComponent
{
    QS_CLASS(UWaitTestComponent, UActorComponent)
public:
    TMulticastDelegate<void(int32)> OnSignal;
};

// Shares only the UActorComponent base with UWaitTestComponent: it fits into Held, yet a cast to
// the awaited class gives null.
class UWaitTestOtherComponent : public UActorComponent
{
    QS_CLASS(UWaitTestOtherComponent, UActorComponent)
};

class AWaitTestActor : public AActor
{
    QS_CLASS(AWaitTestActor, AActor)
public:
    // Typed as the base component so that a test can store a component of the wrong class, or
    // leave it null. Its address is a template argument of FWait, so renaming or retyping it
    // changes that alias too.
    UActorComponent* Held = nullptr;
};

using FWait = TQuestComponentEventWait<UWaitTestComponent, &AWaitTestActor::Held, &UWaitTestComponent::OnSignal>;
} // namespace

QS_IMPLEMENT_CLASS(UWaitTestComponent, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UWaitTestOtherComponent, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AWaitTestActor, "QuillstoneTests")

namespace
{
class QuestComponentEventWaitTest : public FEngineTest
{
protected:
    // The template argument picks the class put into Held, and the default is the one the wait can
    // bind. The actor is the component's outer.
    template <typename TComponent = UWaitTestComponent>
    AWaitTestActor* SpawnHolding()
    {
        auto* Actor = World()->SpawnActor<AWaitTestActor>();
        Actor->Held = NewObject<TComponent>(Actor);
        return Actor;
    }
};

// A true result from Bind means the visit stops there. Each case must give that result and leave
// no record behind, whichever precondition is missing: the object, its class, the component, the
// component's class or the handler.
TEST_F(QuestComponentEventWaitTest, ObjectsWithoutABindableComponentStopTheVisitAndRecordNothing)
{
    struct FCase
    {
        const char* Name;
        // A function rather than a pointer, so each object is spawned only when its case runs.
        std::function<UObject*()> Visited;
        bool bHandlerBound;
    };
    const std::vector<FCase> Cases = {
        {"no object", []() -> UObject* { return nullptr; }, true},
        {"an object of another class", [this]() -> UObject* { return World()->SpawnActor<AActor>(); }, true},
        {"no component held", [this]() -> UObject* { return World()->SpawnActor<AWaitTestActor>(); }, true},
        {"a component of another class", [this]() -> UObject* { return SpawnHolding<UWaitTestOtherComponent>(); }, true},
        {"a binding with no handle", [this]() -> UObject* { return SpawnHolding(); }, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A default-constructed handler is unbound. Only the last case uses it, with an otherwise
        // bindable component, so the missing handler alone must stop the visit.
        FWait Wait(Case.bHandlerBound ? FWait::FHandler::CreateLambda([](int32) {}) : FWait::FHandler());
        UObject* Visited = Case.Visited();
        EXPECT_TRUE(Wait.Bind(Visited));
        EXPECT_TRUE(Wait.GetBindings().empty());
        // Only the last case gets past both casts; the others have no actor of this class, no
        // component or one of another class. There the delegate must still be empty, not merely
        // the record list.
        if (auto* Actor = Cast<AWaitTestActor>(Visited); Actor && Cast<UWaitTestComponent>(Actor->Held))
        {
            EXPECT_EQ(Cast<UWaitTestComponent>(Actor->Held)->OnSignal.Num(), 0);
        }
    }
}

TEST_F(QuestComponentEventWaitTest, ComponentsVisitedInTurnAreBoundAndRecordedWithTheirHandles)
{
    std::vector<int32> Heard;
    FWait Wait(FWait::FHandler::CreateLambda([&Heard](int32 Value) { Heard.push_back(Value); }));
    AWaitTestActor* First = SpawnHolding();
    AWaitTestActor* Second = SpawnHolding();

    // False lets the visit go on, so one wait can bind several components in turn.
    EXPECT_FALSE(Wait.Bind(First));
    EXPECT_FALSE(Wait.Bind(Second));

    const auto& Bindings = Wait.GetBindings();
    ASSERT_EQ(Bindings.size(), 2u);
    // Listed in the order of the Bind calls, since the loop pairs each record with its actor by
    // index.
    AWaitTestActor* const Visited[] = {First, Second};
    for (size_t Index = 0; Index < Bindings.size(); ++Index)
    {
        auto* Component = Cast<UWaitTestComponent>(Visited[Index]->Held);
        EXPECT_EQ(Bindings[Index].Component.Get(), Component);
        EXPECT_TRUE(Bindings[Index].Handle.IsValid());
        EXPECT_FALSE(Bindings[Index].bFlag);
        EXPECT_EQ(Component->OnSignal.Num(), 1);
    }
    EXPECT_NE(Bindings[0].Handle, Bindings[1].Handle);

    // Fired in the reverse of the binding order: 2 then 1 in Heard shows that each component's own
    // delegate reaches the shared handler at the moment it is broadcast.
    Cast<UWaitTestComponent>(Second->Held)->OnSignal.Broadcast(2);
    Cast<UWaitTestComponent>(First->Held)->OnSignal.Broadcast(1);
    EXPECT_EQ(Heard, (std::vector<int32>{2, 1}));

    // The record's handle is the one that unbinds the handler.
    EXPECT_TRUE(Cast<UWaitTestComponent>(First->Held)->OnSignal.Remove(Bindings[0].Handle));
}
} // namespace
