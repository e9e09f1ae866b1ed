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

std::pair<size_t, bool> UEventBusComponent::Locate(const UClass* EventClass) const
{
    const auto It = std::lower_bound(ListenersByEventClass.begin(), ListenersByEventClass.end(), EventClass,
                                     [](const FClassListeners& Entry, const UClass* Key) { return std::less<const UClass*>()(Entry.EventClass, Key); });
    return {size_t(It - ListenersByEventClass.begin()), It != ListenersByEventClass.end() && It->EventClass == EventClass};
}

void UEventBusComponent::SendEvent(UBaseEvent* Event)
{
    if (!Event)
    {
        return;
    }
    if (const auto [Index, bFound] = Locate(Event->GetClass()); bFound)
    {
        // The listeners of this moment: those added meanwhile wait for the next send, those removed are still called.
        const std::shared_ptr<const FListenerList> Snapshot = ListenersByEventClass[Index].Listeners;
        for (auto Listener = Snapshot->rbegin(); Listener != Snapshot->rend(); ++Listener)
        {
            Listener->Delegate.ExecuteIfBound(Event);
        }
    }
    OnAnyEventReceived.Broadcast(Event);
}

FDelegateHandle UEventBusComponent::RegisterListenerForClass(const UClass* EventClass, FEventBusListener Listener)
{
    if (!Listener.IsBound())
    {
        return FDelegateHandle();
    }
    EventClass = AsEventClass(EventClass);
    const auto [Index, bFound] = Locate(EventClass);
    auto Changed = bFound ? std::make_shared<FListenerList>(*ListenersByEventClass[Index].Listeners) : std::make_shared<FListenerList>();
    const FDelegateHandle Handle = FDelegateHandle::Generate();
    Changed->push_back({Handle, std::move(Listener)});
    if (bFound)
    {
        ListenersByEventClass[Index].Listeners = std::move(Changed);
    }
    else
    {
        ListenersByEventClass.insert(ListenersByEventClass.begin() + std::ptrdiff_t(Index), {EventClass, std::move(Changed)});
    }
    return Handle;
}

void UEventBusComponent::UnregisterListenerForClass(const UClass* EventClass, FDelegateHandle Handle)
{
    const auto [Index, bFound] = Locate(AsEventClass(EventClass));
    if (!bFound || !Handle.IsValid())
    {
        return;
    }
    const FListenerList& Listeners = *ListenersByEventClass[Index].Listeners;
    const auto Found = std::find_if(Listeners.begin(), Listeners.end(), [Handle](const FListener& Listener) { return Listener.Handle == Handle; });
    if (Found == Listeners.end())
    {
        return;
    }
    if (Listeners.size() == 1)
    {
        ListenersByEventClass.erase(ListenersByEventClass.begin() + std::ptrdiff_t(Index));
        return;
    }
    auto Changed = std::make_shared<FListenerList>();
    Changed->reserve(Listeners.size() - 1);
    Changed->insert(Changed->end(), Listeners.begin(), Found);
    Changed->insert(Changed->end(), std::next(Found), Listeners.end());
    ListenersByEventClass[Index].Listeners = std::move(Changed);
}

int32 UEventBusComponent::NumListeners(const UClass* EventClass) const
{
    const auto [Index, bFound] = Locate(AsEventClass(EventClass));
    return bFound ? int32(ListenersByEventClass[Index].Listeners->size()) : 0;
}
