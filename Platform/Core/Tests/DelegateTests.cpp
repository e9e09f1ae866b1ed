/*
 * Checks single delegates, multicast delegates, scoped bindings and the inline function type for
 * call order, lifetime and allocation. The tests bind closures and methods that record their calls
 * in a vector or a total, run them, and compare the record. The use count of a captured shared
 * pointer shows when a closure is released. Allocation scopes open only after a first use has made
 * the entries, so they measure repeated work alone.
 */
#include "Core/Delegate.h"
#include "Core/InlineFunction.h"

#include "AllocationCounter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace
{
// Stands in for an object with a life of its own, as UObject provides it.
struct FLivingThing
{
    // The owner's check reads this when asked, so a test can end the object's life while its
    // memory stays valid.
    bool bAlive = true;
    // Not owned, and Handle does not check it. It may be null only where Handle is never reached,
    // as with an object that is dead before it is bound.
    std::vector<int>* Calls = nullptr;
    FDelegateOwner GetDelegateOwner() const
    {
        FDelegateOwner Owner;
        Owner.Object = this;
        // Captures nothing: the object comes in as the first argument, and the second is unused
        // because bAlive alone decides.
        Owner.IsAliveFn = [](const void* Object, uint64) { return static_cast<const FLivingThing*>(Object)->bAlive; };
        return Owner;
    }
    void Handle(int Value) { Calls->push_back(Value); }
};
} // namespace

TEST(MulticastDelegate, BroadcastsNewestBindingFirst)
{
    TMulticastDelegate<void(int)> Event;
    std::vector<int> Order;
    Event.AddLambda([&](int) { Order.push_back(1); });
    Event.AddLambda([&](int) { Order.push_back(2); });
    Event.AddLambda([&](int) { Order.push_back(3); });
    Event.Broadcast(0);
    EXPECT_THAT(Order, testing::ElementsAre(3, 2, 1));
}

TEST(MulticastDelegate, BroadcastRunsOverTheBindingsThatExistedWhenItStarted)
{
    TMulticastDelegate<void()> Event;
    std::vector<int> Calls;
    // Declared ahead of the closures because the third captures it by reference; it has its value
    // before the first broadcast.
    FDelegateHandle Second;
    Event.AddLambda([&] { Calls.push_back(1); });
    Second = Event.AddLambda([&] { Calls.push_back(2); });
    Event.AddLambda([&] {
        Calls.push_back(3);
        Event.Remove(Second);                          // removed: not called in this broadcast
        Event.AddLambda([&] { Calls.push_back(4); }); // added: waits for the next one
    });
    Event.Broadcast();
    EXPECT_THAT(Calls, testing::ElementsAre(3, 1));
    Calls.clear();
    Event.Broadcast();
    // Closure 3 runs again here and adds another 4, which waits in its turn, so a single 4 is
    // recorded.
    EXPECT_THAT(Calls, testing::ElementsAre(4, 3, 1));
}

TEST(MulticastDelegate, RemovesByHandleAndByObject)
{
    TMulticastDelegate<void(int)> Event;
    std::vector<int> Calls;
    Calls.reserve(16);
    FLivingThing Thing{true, &Calls};
    const FDelegateHandle Handle = Event.AddLambda([&](int V) { Calls.push_back(-V); });
    Event.AddUObject(&Thing, &FLivingThing::Handle);
    Event.AddWeakLambda(&Thing, [&](int V) { Calls.push_back(V * 10); });
    EXPECT_FALSE(Event.Remove(FDelegateHandle()));
    EXPECT_TRUE(Event.Remove(Handle));
    EXPECT_FALSE(Event.Remove(Handle));
    // The method and the weak lambda both name Thing as their owner, so both go. The plain lambda
    // has no owner and was removed by its handle.
    EXPECT_EQ(Event.RemoveAll(&Thing), 2);
    Event.Broadcast(1);
    EXPECT_TRUE(Calls.empty());
}

TEST(MulticastDelegate, SkipsAndDropsBindingsWhoseObjectIsGone)
{
    TMulticastDelegate<void(int)> Event;
    std::vector<int> Calls;
    Calls.reserve(16);
    FLivingThing Thing{true, &Calls};
    Event.AddUObject(&Thing, &FLivingThing::Handle);
    Event.Broadcast(7);
    Thing.bAlive = false;
    // Finding the owner dead, the broadcast skips the binding and also drops it, so Num is 0
    // without any call to Remove.
    Event.Broadcast(8);
    EXPECT_THAT(Calls, testing::ElementsAre(7));
    EXPECT_EQ(Event.Num(), 0);
}

TEST(Delegate, WeakSharedBindingStopsWhenTheOwnerIsReleased)
{
    struct FCounter
    {
        int Count = 0;
        void Bump() { ++Count; }
    };
    auto Counter = std::make_shared<FCounter>();
    TDelegate<void()> Delegate = TDelegate<void()>::CreateSP(Counter, &FCounter::Bump);
    EXPECT_TRUE(Delegate.ExecuteIfBound());
    EXPECT_EQ(Counter->Count, 1);
    // The delegate keeps no strong reference, so this frees the counter and the binding must
    // notice.
    Counter.reset();
    EXPECT_FALSE(Delegate.IsBound());
    EXPECT_FALSE(Delegate.ExecuteIfBound());
}

TEST(DelegateDeathTest, ExecutingAnUnboundDelegateIsFatal)
{
    TDelegate<int()> Delegate;
    EXPECT_DEATH(Delegate.Execute(), "not bound");
}

namespace
{
struct FCounterBase
{
    virtual ~FCounterBase() = default;
    virtual void Step(int Value) { Total += Value; }
    void Twice(int Value) { Total += 2 * Value; }
    void WithPayload(int Value, int Extra) { Total += Value * Extra; }
    int Total = 0;
    // Names the object but sets no IsAliveFn, unlike FLivingThing; the objects here outlive the
    // delegates bound to them.
    FDelegateOwner GetDelegateOwner() const { return FDelegateOwner{this}; }
};
struct FCounterDerived : FCounterBase
{
    void Step(int Value) override { Total += 100 * Value; }
};
} // namespace

TEST(Delegate, MethodBindingsCallTheirOwnMethodAndAllocateNothingOnceTheMethodIsKnown)
{
    using FStep = TDelegate<void(int)>;
    FCounterBase Base;
    FCounterDerived Derived;
    // Distinct methods of one type, a virtual one through both classes, and a payload.
    FStep::CreateUObject(&Base, &FCounterBase::Step).Execute(1);
    FStep::CreateUObject(&Base, &FCounterBase::Twice).Execute(1);
    // Virtual dispatch still applies through a base pointer: the derived Step adds 100 * 1, where
    // the base one would add 1.
    FStep::CreateRaw(static_cast<FCounterBase*>(&Derived), &FCounterBase::Step).Execute(1);
    // The 10 is stored with the binding and passed after the call's own argument, which gives 1 *
    // 10.
    FStep::CreateRaw(&Base, &FCounterBase::WithPayload, 10).Execute(1);
    EXPECT_EQ(Base.Total, 1 + 2 + 10);
    EXPECT_EQ(Derived.Total, 100);

    // Both methods used in the loop were bound above, so what a method's first binding may
    // allocate stays out of the count.
    const QSAllocationCounter::FScope Scope;
    for (int Index = 0; Index < 8; ++Index)
    {
        FStep Step = FStep::CreateUObject(&Base, Index % 2 ? &FCounterBase::Step : &FCounterBase::Twice);
        const FStep Copy = Step;
        Copy.Execute(1);
    }
    EXPECT_EQ(Scope.ThisThread(), 0u);
    // On top of 13, the four odd rounds add 1 each through Step and the four even ones 2 each
    // through Twice, 25 in all.
    EXPECT_EQ(Base.Total, 13 + 4 * 1 + 4 * 2);
}

// Copies, moves and ends of inline and heap closures: each capture lives exactly as long as its bindings.
TEST(Delegate, AClosureOfFourWordsStaysInsideAndEveryClosureLivesAsLongAsItsCopies)
{
    using FCall = TDelegate<int64(int)>;
    auto Life = std::make_shared<int>(0);
    struct FFourWords
    {
        void* Object;
        int64 Handle;
        int64 UseId;
        int32 InstanceId;
    };
    const FFourWords Ids{Life.get(), 2, 30, 400};
    const auto Small = [Ids](int Value) { return int64(Value) + Ids.Handle + Ids.UseId + Ids.InstanceId; };
    // Three fields of 8 bytes and one of 4 make 28, padded to 32: exactly four words.
    static_assert(sizeof(Small) == 32);
    // Bound before the count starts, so that a one-time cost of this closure type is not counted.
    // It is called at the very end to show that the copies made since left it intact.
    FCall Warm = FCall::CreateLambda(Small);
    {
        const QSAllocationCounter::FScope Scope;
        for (int Index = 0; Index < 4; ++Index)
        {
            FCall Made = FCall::CreateLambda(Small);
            FCall Copy = Made;
            FCall Moved = std::move(Made);
            EXPECT_FALSE(Made.IsBound());
            Copy = Moved;
            // The captured numbers give 2 + 30 + 400 = 432, to which the argument is added.
            EXPECT_EQ(Copy.Execute(Index), Index + 432);
        }
        EXPECT_EQ(Scope.ThisThread(), 0u);
    }

    // Eight numbers of 8 bytes take 64, so a closure that captures them is too large to stay
    // inside.
    std::array<int64, 8> Large{};
    Large[7] = 5;
    {
        FCall Heap = FCall::CreateLambda([Life, Large](int Value) { return Value + Large[7]; });
        FCall Copy = Heap;
        // The local pointer, Heap's capture and Copy's capture: a copied delegate has its own copy
        // of the closure, not a share in one.
        EXPECT_EQ(Life.use_count(), 3);
        Heap.Unbind();
        EXPECT_EQ(Life.use_count(), 2);
        FCall Moved = std::move(Copy);
        // Still the local and one capture, because a move hands the heap closure over instead of
        // copying it.
        EXPECT_EQ(Life.use_count(), 2);
        EXPECT_EQ(Moved.Execute(1), 6);
        FCall Inline = FCall::CreateLambda([Life](int Value) { return int64(Value); });
        Moved = Inline;
        // Counts the local, Inline and Moved; a heap closure left behind by the assignment would
        // make it 4.
        EXPECT_EQ(Life.use_count(), 3) << "the heap closure went with its last binding";
    }
    EXPECT_EQ(Life.use_count(), 1);

    // A null function pointer and an empty std::function both give an unbound delegate, so IsBound
    // can be relied on before a call.
    EXPECT_FALSE(FCall::CreateStatic(nullptr).IsBound());
    EXPECT_FALSE(FCall::CreateLambda(std::function<int64(int)>()).IsBound());
    EXPECT_EQ(Warm.Execute(0), 432);
}

// The call target is kept beside the operations table: every move, copy and reset must carry both.
TEST(InlineFunction, CallsWhatItHoldsNowAfterMovesCopiesAndResets)
{
    using FCopyable = TInlineFunction<int(int), 32, FInlineFunctionNoHeapHook, true>;
    std::array<int64, 8> Large{};
    Large[0] = 100;
    const auto AddOne = [](int Value) { return Value + 1; };
    const auto AddLarge = [Large](int Value) { return Value + int(Large[0]); };

    FCopyable Inline(AddOne);
    FCopyable Heap(AddLarge);
    FCopyable Moved(std::move(Inline));
    EXPECT_EQ(Moved(1), 2);
    EXPECT_THROW(Inline(1), std::bad_function_call) << "a moved-from function is empty";

    FCopyable Assigned(AddOne);
    Assigned = Heap;
    EXPECT_EQ(Assigned(1), 101) << "copied over an inline callable";
    Assigned = std::move(Moved);
    EXPECT_EQ(Assigned(1), 2) << "moved over a heap callable";
    EXPECT_THROW(Moved(1), std::bad_function_call);
    Moved = Assigned;
    EXPECT_EQ(Moved(2), 3) << "copied into an empty one";

    Heap.Reset();
    EXPECT_THROW(Heap(1), std::bad_function_call);
    Heap = nullptr;
    EXPECT_FALSE(Heap);
    // A null function pointer counts as holding nothing, so the call throws instead of jumping to
    // a null address.
    TInlineFunction<int(int)> Pointer(static_cast<int (*)(int)>(nullptr));
    EXPECT_THROW(Pointer(1), std::bad_function_call);
}

TEST(MulticastDelegate, BindingsAddedAndRemovedAgainReuseTheirEntriesAndReleaseTheirCaptures)
{
    TMulticastDelegate<void(int)> Event;
    std::vector<int> Calls;
    // Room for the pushes made inside the counted scope, where growth of this vector would count
    // as an allocation.
    Calls.reserve(16);
    auto Life = std::make_shared<int>(0);
    const FDelegateHandle Lasting = Event.AddLambda([&Calls](int Value) { Calls.push_back(Value); });
    // Binds one closure beside Lasting, broadcasts and removes it again. The newer one runs first,
    // so a round records -Value and then Value.
    const auto Round = [&](int Value) {
        const FDelegateHandle Handle = Event.AddLambda([&Calls, Life](int V) { Calls.push_back(-V); });
        Event.Broadcast(Value);
        EXPECT_TRUE(Event.Remove(Handle));
        EXPECT_FALSE(Event.Remove(Handle)) << "removed once";
        return Handle;
    };
    const FDelegateHandle First = Round(1);
    EXPECT_EQ(Life.use_count(), 1) << "a removed binding's capture goes with it";
    {
        const QSAllocationCounter::FScope Scope;
        for (int Value = 2; Value < 5; ++Value)
        {
            // A stale handle must not match the binding that now sits in its old entry, or Remove
            // would end the wrong one.
            EXPECT_NE(Round(Value), First) << "a reused entry takes a new handle";
        }
        EXPECT_EQ(Scope.ThisThread(), 0u);
    }
    EXPECT_THAT(Calls, testing::ElementsAre(-1, 1, -2, 2, -3, 3, -4, 4));

    // Removed while a broadcast runs: not called, released once the broadcast ends.
    Calls.clear();
    FDelegateHandle Later;
    const FDelegateHandle Remover = Event.AddLambda([&](int) { Event.Remove(Later); });
    Later = Event.AddLambda([&Calls, Life](int V) { Calls.push_back(100 + V); });
    // Remover is older than Later and would run after it, too late to stop it. The same closure is
    // bound again as the newest, so that it runs first.
    Event.Remove(Remover);
    const FDelegateHandle Again = Event.AddLambda([&](int) { Event.Remove(Later); });
    Event.Broadcast(7);
    EXPECT_THAT(Calls, testing::ElementsAre(7));
    EXPECT_EQ(Life.use_count(), 1);
    // Lasting and Again are left; Later went during the broadcast.
    EXPECT_EQ(Event.Num(), 2);
    EXPECT_TRUE(Event.Remove(Again));
    EXPECT_TRUE(Event.Remove(Lasting));
    EXPECT_FALSE(Event.IsBound());
}

TEST(MulticastDelegate, ACopyAssignedAgainAndAgainKeepsTheHandlesAndReusesItsEntries)
{
    TMulticastDelegate<void(int)> Source;
    std::vector<int> Calls;
    Calls.reserve(16);
    const FDelegateHandle First = Source.AddLambda([&Calls](int Value) { Calls.push_back(Value); });
    Source.AddLambda([&Calls](int Value) { Calls.push_back(-Value); });
    TMulticastDelegate<void(int)> Copy;
    // The first copy makes the entries, the second keeps them as spares for the next.
    Copy = Source;
    Copy = Source;
    {
        const QSAllocationCounter::FScope Scope;
        for (int Round = 0; Round < 3; ++Round)
        {
            Copy = Source;
        }
        EXPECT_EQ(Scope.ThisThread(), 0u);
    }
    EXPECT_EQ(Copy.Num(), 2);
    Copy.Broadcast(3);
    EXPECT_THAT(Calls, testing::ElementsAre(-3, 3));
    EXPECT_TRUE(Copy.Remove(First)) << "the copy's binding has its source's handle";
    // Removing from the copy leaves both bindings of the source in place.
    EXPECT_EQ(Source.Num(), 2);
}

TEST(ScopedDelegateBinding, RemovesItsBindingWhenItEndsAndTravelsWithMovesOfItselfAndOfTheDelegate)
{
    TMulticastDelegate<void(int)> Event;
    std::vector<int> Calls;
    Event.AddLambda([&](int V) { Calls.push_back(V); });
    {
        FScopedDelegateBinding Scoped = Event.AddScopedLambda([&](int V) { Calls.push_back(V * 10); });
        EXPECT_TRUE(Scoped.IsBound());
        Event.Broadcast(1);

        // A moved handle keeps the binding; the one it came from removes nothing when it ends.
        FScopedDelegateBinding Moved = std::move(Scoped);
        Scoped.Reset();
        EXPECT_FALSE(Scoped.IsBound());
        Event.Broadcast(2);

        // A moved delegate takes the binding along: the handle removes it from where it now lives.
        TMulticastDelegate<void(int)> MovedEvent = std::move(Event);
        MovedEvent.Broadcast(3);
        Moved.Reset();
        MovedEvent.Broadcast(4);
        Moved.Reset();
        EXPECT_FALSE(Moved.IsBound());
        // Moved back because MovedEvent ends with this block, and the broadcast below still needs
        // the first binding.
        Event = std::move(MovedEvent);
    }
    Event.Broadcast(5);
    // While the scoped binding lives, a value V records V * 10 and then V. The 4 and 5 come after
    // Moved.Reset and stand alone.
    EXPECT_THAT(Calls, testing::ElementsAre(10, 1, 20, 2, 30, 3, 4, 5));

    // Ending by destruction and by being given another binding removes the old one.
    Calls.clear();
    {
        FScopedDelegateBinding Scoped = Event.AddScopedLambda([&](int V) { Calls.push_back(V * 10); });
        // The new binding is added before the assignment removes the old one, so both exist for a
        // moment. The broadcast of 6 then records 600 but no 60.
        Scoped = Event.AddScopedLambda([&](int V) { Calls.push_back(V * 100); });
        Event.Broadcast(6);
    }
    Event.Broadcast(7);
    EXPECT_THAT(Calls, testing::ElementsAre(600, 6, 7));
    EXPECT_EQ(Event.Num(), 1);
}

TEST(ScopedDelegateBinding, OutlivingItsDelegateIsSafeAndAnUnboundAddGivesAnEmptyHandle)
{
    FScopedDelegateBinding Scoped;
    {
        TMulticastDelegate<void()> Event;
        Scoped = Event.AddScopedLambda([] {});
        EXPECT_TRUE(Scoped.IsBound());
    }
    // The handle has to know that its delegate ended, since the Reset that follows would otherwise
    // reach into an object that is gone.
    EXPECT_FALSE(Scoped.IsBound());
    Scoped.Reset();

    // A copy of a delegate holds copies of the bindings: the handle removes only the one it was made on.
    TMulticastDelegate<void()> Original;
    int Calls = 0;
    Scoped = Original.AddScopedLambda([&] { ++Calls; });
    TMulticastDelegate<void()> Copy = Original;
    Scoped.Reset();
    Original.Broadcast();
    Copy.Broadcast();
    // The one call comes from Copy, whose binding the handle does not control.
    EXPECT_EQ(Calls, 1);

    TMulticastDelegate<void(int)> Event;
    FLivingThing Dead{false, nullptr};
    // The owner is already dead when it is bound, so nothing is added and the null Calls pointer
    // is never used.
    const FScopedDelegateBinding Refused = Event.AddScopedUObject(&Dead, &FLivingThing::Handle);
    EXPECT_FALSE(Refused.IsBound());
    EXPECT_FALSE(Refused.GetHandle().IsValid());
}

TEST(ScopedDelegateBinding, ResetDuringABroadcastStopsTheBindingThatBroadcast)
{
    TMulticastDelegate<void()> Event;
    std::vector<int> Calls;
    // Added first and therefore called last, which gives the closure below time to reset it. In
    // the second broadcast that Reset finds nothing to remove.
    FScopedDelegateBinding Later = Event.AddScopedLambda([&] { Calls.push_back(1); });
    Event.AddLambda([&] {
        Calls.push_back(2);
        Later.Reset();
    });
    Event.Broadcast();
    Event.Broadcast();
    EXPECT_THAT(Calls, testing::ElementsAre(2, 2));
}
