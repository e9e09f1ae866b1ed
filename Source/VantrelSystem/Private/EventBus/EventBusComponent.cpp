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

void UEventBusComponent::SendEvent(UBaseEvent* Event)
{
    if (!Event)
    {
        return;
    }
    if (const auto It = ListenersByEventClass.find(Event->GetClass()); It != ListenersByEventClass.end())
    {
        // The listeners of this moment: those added meanwhile wait for the next send, those removed are still called.
        const std::shared_ptr<const FListenerList> Snapshot = It->second;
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
    std::shared_ptr<const FListenerList>& Listeners = ListenersByEventClass[AsEventClass(EventClass)];
    auto Changed = Listeners ? std::make_shared<FListenerList>(*Listeners) : std::make_shared<FListenerList>();
    const FDelegateHandle Handle = FDelegateHandle::Generate();
    Changed->push_back({Handle, std::move(Listener)});
    Listeners = std::move(Changed);
    return Handle;
}

void UEventBusComponent::UnregisterListenerForClass(const UClass* EventClass, FDelegateHandle Handle)
{
    const auto It = ListenersByEventClass.find(AsEventClass(EventClass));
    if (It == ListenersByEventClass.end() || !Handle.IsValid())
    {
        return;
    }
    const FListenerList& Listeners = *It->second;
    const auto Found = std::find_if(Listeners.begin(), Listeners.end(), [Handle](const FListener& Listener) { return Listener.Handle == Handle; });
    if (Found == Listeners.end())
    {
        return;
    }
    if (Listeners.size() == 1)
    {
        ListenersByEventClass.erase(It);
        return;
    }
    auto Changed = std::make_shared<FListenerList>();
    Changed->reserve(Listeners.size() - 1);
    Changed->insert(Changed->end(), Listeners.begin(), Found);
    Changed->insert(Changed->end(), std::next(Found), Listeners.end());
    It->second = std::move(Changed);
}

int32 UEventBusComponent::NumListeners(const UClass* EventClass) const
{
    const auto It = ListenersByEventClass.find(AsEventClass(EventClass));
    return It != ListenersByEventClass.end() ? int32(It->second->size()) : 0;
}
