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
    // reaches nobody. Inline: a send to a class nobody listens to is the lookup and the test for no bindings.
    void SendEvent(UBaseEvent* Event)
    {
        if (!Event)
        {
            return;
        }
        if (const FListenerList* Listeners = Find(Event->GetClass()))
        {
            return Deliver(*Listeners, Event);
        }
        OnAnyEventReceived.Broadcast(Event);
    }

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

    // A listener tied to an owner has the test of the owner's life folded into its callable, so that a send makes
    // one call per listener and the many listeners tied to nothing pay for no test.
    struct FListener
    {
        FEventBusListener::FFunction Call;
        FDelegateHandle Handle;
    };
    // Listeners in the order they were added. Outside a send a change edits the list in place; during one it
    // puts a changed copy in its place and keeps the old list, which the sends under way still walk, until the
    // outermost send ends. So a send borrows its list: no reference count, no copy.
    using FListenerList = std::vector<FListener>;
    struct FClassListeners
    {
        const UClass* EventClass = nullptr;
        std::unique_ptr<FListenerList> Listeners;
    };
    // The classes that have listeners, by open addressing: a power of two of slots, at most half of them used, an
    // unused one without a class. A send's lookup is a multiplication and, mostly, one comparison: no division,
    // no chain of nodes, and the same for a class that nobody listens to.
    std::vector<FClassListeners> Slots;
    // Slots' data and its size less one; a bus without classes looks into one unused slot of its own.
    FClassListeners NoClasses;
    const FClassListeners* SlotData = &NoClasses;
    size_t SlotMask = 0;
    size_t NumClasses = 0;
    std::vector<std::unique_ptr<FListenerList>> RetiredLists;
    int32 SendDepth = 0;

    // The slot that holds EventClass, or the unused one where it would go.
    size_t SlotOf(const UClass* EventClass) const
    {
        size_t Slot = size_t((uint64(reinterpret_cast<uintptr_t>(EventClass)) * 0x9E3779B97F4A7C15ull) >> 32) & SlotMask;
        while (SlotData[Slot].EventClass && SlotData[Slot].EventClass != EventClass)
        {
            Slot = (Slot + 1) & SlotMask;
        }
        return Slot;
    }
    const FListenerList* Find(const UClass* EventClass) const
    {
        const FClassListeners& Entry = SlotData[SlotOf(EventClass)];
        return Entry.EventClass ? Entry.Listeners.get() : nullptr;
    }
    // Puts the classes into NumSlots slots afresh; the lists themselves stay where they are.
    void Rehash(size_t NumSlots);
    // The list to change in Slot: the list itself, or a copy that replaces it while a send walks it.
    FListenerList& ListToChange(size_t Slot);
    // Calls Listeners, then OnAnyEventReceived. Out of line, so that a send to a class nobody listens to
    // saves no registers.
    [[gnu::noinline, gnu::aligned(64)]] void Deliver(const FListenerList& Listeners, UBaseEvent* Event);
    void SendToAnyEventListeners(UBaseEvent* Event);
    [[gnu::noinline]] void ReleaseRetiredLists();
};
