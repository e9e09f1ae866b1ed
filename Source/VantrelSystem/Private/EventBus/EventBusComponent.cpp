#include "EventBus/EventBusComponent.h"
#include "Object/Class.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UBaseEvent, "VantrelSystem", [](auto& C) { C.Abstract(); })
QS_IMPLEMENT_CLASS(UEventBusComponent, "VantrelSystem")

namespace
{
// Only event classes are keys; anything else reads as none.
const UClass* AsEventClass(const UClass* Class)
{
    return Class && Class->IsChildOf(UBaseEvent::StaticClass()) ? Class : nullptr;
}
} // namespace

std::pair<size_t, bool> UEventBusComponent::Locate(const UClass* EventClass) const
{
    // Halving without branches: a send's lookup costs a few instructions a step, whatever the classes' order.
    const UClass* const* Classes = EventClasses.data();
    size_t Count = EventClasses.size();
    if (Count == 0)
    {
        return {0, false};
    }
    size_t First = 0;
    while (Count > 1)
    {
        const size_t Half = Count / 2;
        First = std::less<const UClass*>()(Classes[First + Half - 1], EventClass) ? First + Half : First;
        Count -= Half;
    }
    // The class is at First or nowhere; it would go at First or just after it.
    if (Classes[First] == EventClass)
    {
        return {First, true};
    }
    return {std::less<const UClass*>()(Classes[First], EventClass) ? First + 1 : First, false};
}

// Both ways out are tail calls, so that a send to a class nobody listens to is the lookup and a jump.
void UEventBusComponent::SendEvent(UBaseEvent* Event)
{
    if (!Event)
    {
        return;
    }
    if (const auto [Index, bFound] = Locate(Event->GetClass()); bFound)
    {
        return Deliver(*ListenerLists[Index], Event);
    }
    return SendToAnyEventListeners(Event);
}

void UEventBusComponent::Deliver(const FListenerList& Listeners, UBaseEvent* Event)
{
    // Listeners stays as it is until the outermost send ends: those added meanwhile wait for the next send,
    // those removed are still called. So its bounds can be held in registers across the calls.
    ++SendDepth;
    const FListener* const Oldest = Listeners.data();
    for (const FListener* Listener = Oldest + Listeners.size(); Listener-- != Oldest;)
    {
        if (!Listener->bOwnerCheck || Listener->Delegate.GetOwner().IsAlive())
        {
            Listener->Delegate.GetFunction()(Event);
        }
    }
    if (--SendDepth == 0 && !RetiredLists.empty())
    {
        ReleaseRetiredLists();
    }
    return SendToAnyEventListeners(Event);
}

void UEventBusComponent::ReleaseRetiredLists() { RetiredLists.clear(); }

void UEventBusComponent::SendToAnyEventListeners(UBaseEvent* Event) { OnAnyEventReceived.Broadcast(Event); }

UEventBusComponent::FListenerList& UEventBusComponent::ListToChange(size_t Index)
{
    std::unique_ptr<FListenerList>& Current = ListenerLists[Index];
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
    const auto [Index, bFound] = Locate(EventClass);
    if (!bFound)
    {
        EventClasses.insert(EventClasses.begin() + std::ptrdiff_t(Index), EventClass);
        ListenerLists.insert(ListenerLists.begin() + std::ptrdiff_t(Index), std::make_unique<FListenerList>());
    }
    const FDelegateHandle Handle = FDelegateHandle::Generate();
    const bool bOwnerCheck = Listener.GetOwner().HasOwnerCheck();
    ListToChange(Index).push_back({std::move(Listener), bOwnerCheck, Handle});
    return Handle;
}

void UEventBusComponent::UnregisterListenerForClass(const UClass* EventClass, FDelegateHandle Handle)
{
    const auto [Index, bFound] = Locate(AsEventClass(EventClass));
    if (!bFound || !Handle.IsValid())
    {
        return;
    }
    const FListenerList& Listeners = *ListenerLists[Index];
    const auto Found = std::find_if(Listeners.begin(), Listeners.end(), [Handle](const FListener& Listener) { return Listener.Handle == Handle; });
    if (Found == Listeners.end())
    {
        return;
    }
    if (Listeners.size() == 1)
    {
        if (SendDepth > 0)
        {
            RetiredLists.push_back(std::move(ListenerLists[Index]));
        }
        EventClasses.erase(EventClasses.begin() + std::ptrdiff_t(Index));
        ListenerLists.erase(ListenerLists.begin() + std::ptrdiff_t(Index));
        return;
    }
    const std::ptrdiff_t Position = Found - Listeners.begin();
    FListenerList& Changed = ListToChange(Index);
    Changed.erase(Changed.begin() + Position);
}

int32 UEventBusComponent::NumListeners(const UClass* EventClass) const
{
    const auto [Index, bFound] = Locate(AsEventClass(EventClass));
    return bFound ? int32(ListenerLists[Index]->size()) : 0;
}
