/*
 * Exercises a multicast script delegate with listener objects that write down what they hear, so
 * each test reads the calls back from the listeners. The first test covers duplicate adds, removal
 * and a destroyed listener; the second changes the bindings from inside a broadcast. Each ends by
 * marking its objects as garbage and collecting.
 */
#include "Core/ScriptDelegate.h"
#include "Object/ClassRegistration.h"
#include "Object/Object.h"

#include <gtest/gtest.h>

namespace
{
class UScriptListener : public UObject
{
    QS_CLASS(UScriptListener, UObject)
public:
    void OnEvent(int32 Value) { Heard.push_back(Value); }
    // Negated so that one list shows which of the two functions ran: a broadcast of 1 leaves 1
    // from OnEvent and -1 from here.
    void OnOther(int32 Value) { Heard.push_back(-Value); }
    // Action must be set before this is called: an empty std::function throws.
    void OnAct(int32) { Action(); }
    std::vector<int32> Heard;
    std::function<void()> Action;
};
} // namespace

QS_IMPLEMENT_CLASS(UScriptListener, "ObjectTests")

TEST(ScriptMulticastDelegate, KeepsOneBindingPerObjectAndFunctionNameAndCallsInTheOrderAdded)
{
    using FEvent = TScriptMulticastDelegate<void(int32)>;
    FEvent Event;
    auto* A = NewObject<UScriptListener>();
    auto* B = NewObject<UScriptListener>();
    Event.AddUnique(FEvent::FDelegate::Create(A, "OnEvent", &UScriptListener::OnEvent));
    Event.AddUnique(FEvent::FDelegate::Create(A, "OnEvent", &UScriptListener::OnEvent));
    Event.AddUnique(FEvent::FDelegate::Create(A, "OnOther", &UScriptListener::OnOther));
    Event.AddUnique(FEvent::FDelegate::Create(B, "OnEvent", &UScriptListener::OnEvent));
    // Four adds leave three: the second repeats A with OnEvent, while another name or another
    // object makes a new binding.
    EXPECT_EQ(Event.Num(), 3);
    Event.Broadcast(1);
    EXPECT_EQ(A->Heard, (std::vector<int32>{1, -1}));
    EXPECT_EQ(B->Heard, (std::vector<int32>{1}));

    Event.Remove(A, "OnOther");
    EXPECT_FALSE(Event.Contains(A, "OnOther"));
    EXPECT_TRUE(Event.Contains(A, "OnEvent"));

    // A destroyed object's binding is skipped, matches nothing, and is dropped.
    B->MarkAsGarbage();
    EXPECT_FALSE(Event.Contains(B, "OnEvent"));
    Event.Broadcast(2);
    EXPECT_EQ(A->Heard, (std::vector<int32>{1, -1, 2}));
    // Three bindings less A's OnOther and the destroyed B's leave one.
    EXPECT_EQ(Event.Num(), 1);
    Event.RemoveAll(A);
    EXPECT_FALSE(Event.IsBound());
    A->MarkAsGarbage();
    CollectGarbage();
}

TEST(ScriptMulticastDelegate, ABindingRemovedDuringABroadcastIsNotCalledAndOneAddedWaitsForTheNext)
{
    using FEvent = TScriptMulticastDelegate<void(int32)>;
    FEvent Event;
    auto* Driver = NewObject<UScriptListener>();
    auto* Removed = NewObject<UScriptListener>();
    auto* Late = NewObject<UScriptListener>();
    Driver->Action = [&] {
        Event.Remove(Removed, "OnEvent");
        Event.AddUnique(FEvent::FDelegate::Create(Late, "OnEvent", &UScriptListener::OnEvent));
    };
    // Driver goes first so that its action runs while Removed is still waiting for its turn.
    Event.Add(FEvent::FDelegate::Create(Driver, "OnAct", &UScriptListener::OnAct));
    Event.Add(FEvent::FDelegate::Create(Removed, "OnEvent", &UScriptListener::OnEvent));
    Event.Broadcast(1);
    EXPECT_TRUE(Removed->Heard.empty());
    EXPECT_TRUE(Late->Heard.empty());
    Event.Broadcast(2);
    EXPECT_EQ(Late->Heard, (std::vector<int32>{2}));
    for (UObject* O : std::initializer_list<UObject*>{Driver, Removed, Late})
        O->MarkAsGarbage();
    CollectGarbage();
}
