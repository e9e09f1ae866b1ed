#pragma once
// An actor's event bus: listeners register for one exact event class and hear only events of that class
// (a listener of a parent class does not hear its subclasses); OnAnyEventReceived hears every event.
//
// A send delivers to a snapshot of the class's listeners, newest first: a listener added during a send
// is first called by the next one, a listener removed during a send is still called by it, and a send
// from inside a listener is delivered completely before the outer send goes on.
#include "EventBus/BaseEvent.h"
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

using FEventBusListener = TDelegate<void(UBaseEvent*)>;

class UEventBusComponent : public UActorComponent
{
    QS_CLASS(UEventBusComponent, UActorComponent)
public:
    // Delivers Event to the listeners of its exact class, then to OnAnyEventReceived. A null event
    // reaches nobody.
    void SendEvent(UBaseEvent* Event);

    // Adds Listener for events of class TEvent; the same function added twice is called twice.
    template <typename TEvent>
        requires std::is_base_of_v<UBaseEvent, TEvent>
    FDelegateHandle RegisterListener(FEventBusListener Listener)
    {
        return RegisterListenerForClass(TEvent::StaticClass(), std::move(Listener));
    }
    // Removes the listener of that handle from TEvent's listeners; an unknown handle or class does nothing.
    template <typename TEvent>
        requires std::is_base_of_v<UBaseEvent, TEvent>
    void UnregisterListener(FDelegateHandle Handle)
    {
        UnregisterListenerForClass(TEvent::StaticClass(), Handle);
    }

    // How many listeners a class has (tests and debug views).
    int32 NumListeners(const UClass* EventClass) const;

    // Hears every event sent through this bus, after the class listeners.
    TMulticastDelegate<void(UBaseEvent*)> OnAnyEventReceived;

private:
    FDelegateHandle RegisterListenerForClass(const UClass* EventClass, FEventBusListener Listener);
    void UnregisterListenerForClass(const UClass* EventClass, FDelegateHandle Handle);

    struct FListener
    {
        FEventBusListener Delegate;
        // Tied to an owner, whose life a send tests; most listeners are not, and skip the test.
        bool bOwnerCheck = false;
        FDelegateHandle Handle;
    };
    // Listeners in the order they were added. Outside a send a change edits the list in place; during one it
    // puts a changed copy in its place and keeps the old list, which the sends under way still walk, until the
    // outermost send ends. So a send borrows its list: no reference count, no copy.
    using FListenerList = std::vector<FListener>;
    // The classes that have listeners, ordered by the class object's address, and each one's list at the same
    // index: a bus hears a handful of event classes, and a binary search over a few addresses beats a hash
    // table's division and its chain of nodes.
    std::vector<const UClass*> EventClasses;
    std::vector<std::unique_ptr<FListenerList>> ListenerLists;
    std::vector<std::unique_ptr<FListenerList>> RetiredLists;
    int32 SendDepth = 0;

    // Where the class's entry is, or would go; and whether it is there.
    std::pair<size_t, bool> Locate(const UClass* EventClass) const;
    // The list to change at Index: the list itself, or a copy that replaces it while a send walks it.
    FListenerList& ListToChange(size_t Index);
    // Calls Listeners, then OnAnyEventReceived.
    void Deliver(const FListenerList& Listeners, UBaseEvent* Event);
    void SendToAnyEventListeners(UBaseEvent* Event);
    [[gnu::noinline]] void ReleaseRetiredLists();
};
