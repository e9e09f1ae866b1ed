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
        FDelegateHandle Handle;
        FEventBusListener Delegate;
    };
    // Copy on write: a send holds a reference to the list it started with, and an addition or a removal puts a
    // new list in its place, so that a send copies nothing. Listeners in the order they were added.
    using FListenerList = std::vector<FListener>;
    struct FClassListeners
    {
        const UClass* EventClass;
        std::shared_ptr<const FListenerList> Listeners;
    };
    // The classes that have listeners, ordered by the class object's address: a bus hears a handful of event
    // classes, and a binary search over them beats a hash table's division and its chain of nodes.
    std::vector<FClassListeners> ListenersByEventClass;
    // Where the class's entry is, or would go; and whether it is there.
    std::pair<size_t, bool> Locate(const UClass* EventClass) const;
};
