/*
 * Delivers events to listeners registered by event class, then to those that take any event.
 * Listener lists sit in an open-addressed table keyed by class, each list owned through a pointer
 * so that it stays put when slots move. During a send, changes go to a copy of the list while the
 * old one is retired, and retired lists are freed when the outermost send ends.
 */
#include "EventBus/EventBusComponent.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UBaseEvent, "VantrelSystem")
QS_IMPLEMENT_CLASS(UEventBusComponent, "VantrelSystem")

namespace
{
// Only event classes are keys; anything else reads as none.
const UClass* AsEventClass(const UClass* Class)
{
    return Class && Class->IsChildOf(UBaseEvent::StaticClass()) ? Class : nullptr;
}
} // namespace

void UEventBusComponent::Rehash(size_t NumSlots)
{
    // Moving an entry moves only the pointer to its list, so a list that Deliver is walking stays
    // valid through a rehash.
    std::vector<FClassListeners> Old = std::move(Slots);
    Slots.clear();
    Slots.resize(NumSlots);
    SlotData = Slots.data();
    // A mask works only for a power of two, for example 8 slots and mask 7. Callers keep to that:
    // they pass 8, double the size or leave it unchanged.
    SlotMask = NumSlots - 1;
    for (FClassListeners& Entry : Old)
    {
        if (Entry.EventClass)
        {
            Slots[SlotOf(Entry.EventClass)] = std::move(Entry);
        }
    }
}

void UEventBusComponent::Deliver(const FListenerList& Listeners, UBaseEvent* Event)
{
    // Listeners stays as it is until the outermost send ends: those added meanwhile wait for the next send,
    // those removed are still called. So its bounds can be held in registers across the calls.
    ++SendDepth;
    const FListener* const Oldest = Listeners.data();
    // Runs from newest to oldest: three listeners are called at index 2, 1, 0, and an empty list
    // calls none.
    for (const FListener* Listener = Oldest + Listeners.size(); Listener-- != Oldest;)
    {
        Listener->Call(Event);
    }
    if (--SendDepth == 0 && !RetiredLists.empty())
    {
        ReleaseRetiredLists();
    }
    return SendToAnyEventListeners(Event);
}

void UEventBusComponent::ReleaseRetiredLists() { RetiredLists.clear(); }

void UEventBusComponent::SendToAnyEventListeners(UBaseEvent* Event) { OnAnyEventReceived.Broadcast(Event); }

// The returned reference holds only until the next change to this slot, which may retire the list
// again.
UEventBusComponent::FListenerList& UEventBusComponent::ListToChange(size_t Slot)
{
    std::unique_ptr<FListenerList>& Current = Slots[Slot].Listeners;
    if (SendDepth > 0)
    {
        auto Changed = std::make_unique<FListenerList>(*Current);
        RetiredLists.push_back(std::move(Current));
        Current = std::move(Changed);
    }
    return *Current;
}

FDelegateHandle UEventBusComponent::RegisterListenerForClass(const UClass* EventClass, FEventBusListener Listener)
{
    if (!Listener.IsBound())
    {
        return FDelegateHandle();
    }
    EventClass = AsEventClass(EventClass);
    if (!EventClass)
    {
        return FDelegateHandle();
    }
    if (Slots.empty())
    {
        Rehash(8);
    }
    size_t Slot = SlotOf(EventClass);
    if (!Slots[Slot].EventClass)
    {
        // Keeps at least half the slots free so that probes end. Of 8 slots, 4 classes fit; the
        // fifth gives 10 > 8 and grows the table to 16.
        if (2 * (NumClasses + 1) > Slots.size())
        {
            Rehash(2 * Slots.size());
            Slot = SlotOf(EventClass);
        }
        Slots[Slot] = {EventClass, std::make_unique<FListenerList>()};
        ++NumClasses;
    }
    const FDelegateHandle Handle = FDelegateHandle::Generate();
    FEventBusListener::FFunction Call = Listener.GetFunction();
    if (Listener.GetOwner().HasOwnerCheck())
    {
        // Ownership is tested at call time, so a listener whose owner has died is skipped rather
        // than called.
        Call = [Owner = Listener.GetOwner(), Function = std::move(Call)](UBaseEvent* Event) {
            if (Owner.IsAlive())
            {
                Function(Event);
            }
        };
    }
    ListToChange(Slot).push_back({std::move(Call), Handle});
    return Handle;
}

void UEventBusComponent::UnregisterListenerForClass(const UClass* EventClass, FDelegateHandle Handle)
{
    EventClass = AsEventClass(EventClass);
    if (!Find(EventClass) || !Handle.IsValid())
    {
        return;
    }
    const size_t Slot = SlotOf(EventClass);
    const FListenerList& Listeners = *Slots[Slot].Listeners;
    const auto Found = std::find_if(Listeners.begin(), Listeners.end(), [Handle](const FListener& Listener) { return Listener.Handle == Handle; });
    if (Found == Listeners.end())
    {
        return;
    }
    if (Listeners.size() == 1)
    {
        if (SendDepth > 0)
        {
            RetiredLists.push_back(std::move(Slots[Slot].Listeners));
        }
        // A freed slot could cut another class's probe off from it: the classes are placed afresh.
        Slots[Slot] = FClassListeners();
        --NumClasses;
        Rehash(Slots.size());
        return;
    }
    // Taken as an index because ListToChange may return a copy, in which Found would be no valid
    // iterator.
    const std::ptrdiff_t Position = Found - Listeners.begin();
    FListenerList& Changed = ListToChange(Slot);
    Changed.erase(Changed.begin() + Position);
}

int32 UEventBusComponent::NumListeners(const UClass* EventClass) const
{
    const FListenerList* Listeners = Find(AsEventClass(EventClass));
    return Listeners ? int32(Listeners->size()) : 0;
}
